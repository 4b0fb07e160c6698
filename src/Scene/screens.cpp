#include "screens.h"

#include "offlineChoice.h"
#include "scenes.h"
#include "template.h"

// Each screen module offers one registration function; one line each below.
void registerScreens()
{
    scenes::registerScreen(QStringLiteral("offlineChoice"), [] { return std::make_unique<OfflineChoiceScreen>(); });
    scenes::registerScreen(QStringLiteral("template"), [] { return std::make_unique<TemplateScreen>(); });
}
