#include "screens.h"

#include "board.h"
#include "check.h"
#include "loading.h"
#include "menu.h"
#include "oauth.h"
#include "offline.h"
#include "offlineChoice.h"
#include "offlineHH.h"
#include "preoauth.h"
#include "puzzles.h"
#include "puzzlesCreate.h"
#include "scenes.h"
#include "seek.h"
#include "ssl.h"
#include "template.h"

// Each screen module offers one registration function; one line each below.
void registerScreens()
{
    scenes::registerScreen(QStringLiteral("board"), [] { return std::make_unique<BoardScreen>(); });
    scenes::registerScreen(QStringLiteral("check"), [] { return std::make_unique<CheckScreen>(); });
    scenes::registerScreen(QStringLiteral("loading"), [] { return std::make_unique<LoadingScreen>(); });
    scenes::registerScreen(QStringLiteral("menu"), [] { return std::make_unique<MenuScreen>(); });
    scenes::registerScreen(QStringLiteral("oauth"), [] { return std::make_unique<OauthScreen>(); });
    scenes::registerScreen(QStringLiteral("offline"), [] { return std::make_unique<OfflineScreen>(); });
    scenes::registerScreen(QStringLiteral("offlineChoice"), [] { return std::make_unique<OfflineChoiceScreen>(); });
    scenes::registerScreen(QStringLiteral("offlineHH"), [] { return std::make_unique<OfflineHHScreen>(); });
    scenes::registerScreen(QStringLiteral("preoauth"), [] { return std::make_unique<PreoauthScreen>(); });
    scenes::registerScreen(QStringLiteral("puzzles"), [] { return std::make_unique<PuzzlesScreen>(); });
    scenes::registerScreen(QStringLiteral("puzzlesCreate"), [] { return std::make_unique<PuzzlesCreateScreen>(); });
    scenes::registerScreen(QStringLiteral("seek"), [] { return std::make_unique<SeekScreen>(); });
    scenes::registerScreen(QStringLiteral("ssl"), [] { return std::make_unique<SslScreen>(); });
    scenes::registerScreen(QStringLiteral("template"), [] { return std::make_unique<TemplateScreen>(); });
}
