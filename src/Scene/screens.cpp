#include "screens.h"

#include "offline.h"
#include "offlineChoice.h"
#include "offlineHH.h"
#include "puzzles.h"
#include "puzzlesCreate.h"
#include "scenes.h"
#include "template.h"

// Each screen module offers one registration function; one line each below.
void registerScreens()
{
    scenes::registerScreen(QStringLiteral("offline"), [] { return std::make_unique<OfflineScreen>(); });
    scenes::registerScreen(QStringLiteral("offlineChoice"), [] { return std::make_unique<OfflineChoiceScreen>(); });
    scenes::registerScreen(QStringLiteral("offlineHH"), [] { return std::make_unique<OfflineHHScreen>(); });
    scenes::registerScreen(QStringLiteral("puzzles"), [] { return std::make_unique<PuzzlesScreen>(); });
    scenes::registerScreen(QStringLiteral("puzzlesCreate"), [] { return std::make_unique<PuzzlesCreateScreen>(); });
    scenes::registerScreen(QStringLiteral("template"), [] { return std::make_unique<TemplateScreen>(); });
}
