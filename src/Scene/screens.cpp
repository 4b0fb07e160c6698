/*
 * Fills the scene manager's table of screens, pairing each name with a factory for its class. main
 * calls registerScreens once, before runStartup, so that the names are known by the time start-up
 * runs. Registering builds no screen itself; an object comes into being when its factory is
 * called. A new screen needs its header among the includes and an entry here.
 */
#include "screens.h"

#include "about.h"
#include "board.h"
#include "check.h"
#include "languages.h"
#include "historyList.h"
#include "historyPartyList.h"
#include "historyYearList.h"
#include "loading.h"
#include "menu.h"
#include "oauth.h"
#include "offline.h"
#include "offlineChoice.h"
#include "offlineHH.h"
#include "party.h"
#include "partyList.h"
#include "preoauth.h"
#include "puzzles.h"
#include "puzzlesCreate.h"
#include "scenes.h"
#include "seek.h"
#include "settings.h"
#include "ssl.h"
#include "template.h"
#include "top10.h"

// Every screen by its name, as screens open one another and automation
// names them.
void registerScreens()
{
    // make_unique needs the complete class and a constructor without arguments, hence the header
    // of every screen above. The lambdas capture nothing, so they stay valid after this function
    // returns. A screen's parameters reach it later, through create().
    scenes::registerScreen(QStringLiteral("board"), [] { return std::make_unique<BoardScreen>(); });
    scenes::registerScreen(QStringLiteral("check"), [] { return std::make_unique<CheckScreen>(); });
    scenes::registerScreen(QStringLiteral("historyList"), [] { return std::make_unique<HistoryListScreen>(); });
    scenes::registerScreen(QStringLiteral("historyPartyList"), [] { return std::make_unique<HistoryPartyListScreen>(); });
    // This screen, historyPartyListOld, removeDoubles and historyYearListOld have no include of
    // their own name above, but are registered as separate screens.
    scenes::registerScreen(QStringLiteral("historyPartyListCreate"), [] { return std::make_unique<HistoryPartyListCreateScreen>(); });
    scenes::registerScreen(QStringLiteral("historyPartyListOld"), [] { return std::make_unique<HistoryPartyListOldScreen>(); });
    scenes::registerScreen(QStringLiteral("removeDoubles"), [] { return std::make_unique<RemoveDoublesScreen>(); });
    scenes::registerScreen(QStringLiteral("historyYearList"), [] { return std::make_unique<HistoryYearListScreen>(); });
    scenes::registerScreen(QStringLiteral("historyYearListOld"), [] { return std::make_unique<HistoryYearListOldScreen>(); });
    scenes::registerScreen(QStringLiteral("loading"), [] { return std::make_unique<LoadingScreen>(); });
    scenes::registerScreen(QStringLiteral("menu"), [] { return std::make_unique<MenuScreen>(); });
    scenes::registerScreen(QStringLiteral("oauth"), [] { return std::make_unique<OauthScreen>(); });
    scenes::registerScreen(QStringLiteral("offline"), [] { return std::make_unique<OfflineScreen>(); });
    scenes::registerScreen(QStringLiteral("offlineChoice"), [] { return std::make_unique<OfflineChoiceScreen>(); });
    scenes::registerScreen(QStringLiteral("offlineHH"), [] { return std::make_unique<OfflineHHScreen>(); });
    scenes::registerScreen(QStringLiteral("party"), [] { return std::make_unique<PartyScreen>(); });
    // One name covers the user's own games, the favourites and a top player's games, because
    // PartyListScreen holds these as modes of one class.
    scenes::registerScreen(QStringLiteral("partyList"), [] { return std::make_unique<PartyListScreen>(); });
    scenes::registerScreen(QStringLiteral("preoauth"), [] { return std::make_unique<PreoauthScreen>(); });
    scenes::registerScreen(QStringLiteral("puzzles"), [] { return std::make_unique<PuzzlesScreen>(); });
    scenes::registerScreen(QStringLiteral("puzzlesCreate"), [] { return std::make_unique<PuzzlesCreateScreen>(); });
    scenes::registerScreen(QStringLiteral("seek"), [] { return std::make_unique<SeekScreen>(); });
    scenes::registerScreen(QStringLiteral("ssl"), [] { return std::make_unique<SslScreen>(); });
    scenes::registerScreen(QStringLiteral("template"), [] { return std::make_unique<TemplateScreen>(); });
    scenes::registerScreen(QStringLiteral("top10"), [] { return std::make_unique<Top10Screen>(); });
    // The names are plain strings that the compiler cannot check against their uses, so renaming
    // one means searching for the text wherever a screen is opened or automated. No name occurs
    // twice in this list.
    scenes::registerScreen(QStringLiteral("settings"), [] { return std::make_unique<SettingsScreen>(); });
    scenes::registerScreen(QStringLiteral("languages"), [] { return std::make_unique<LanguagesScreen>(); });
    scenes::registerScreen(QStringLiteral("about"), [] { return std::make_unique<AboutScreen>(); });
}
