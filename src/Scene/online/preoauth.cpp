/*
 * Shows the prompt for a user who is not signed in: an account block filled with "unknown", a line
 * of text and four buttons that each lead to another screen. Every button goes through leaveFor,
 * which does the extra work two of the targets need before the screen changes.
 */
#include "preoauth.h"

#include "L10n.h"
#include "config.h"
#include "console.h"
#include "globals.h"
#include "startbar.h"
#include "webview.h"

namespace {

constexpr double PromptAt = -2.0; // in c, from the centre
constexpr double ButtonWidth = 4.0;

void leaveFor(const QString& screen)
{
    if (screen == QLatin1String("historyList"))
        FromLoading = true;
    // The sign-in needs the web view, whose plugin is loaded only now.
    QString error;
    // On failure the function returns before the change of screen, so the prompt stays and the
    // other buttons still work.
    if (screen == QLatin1String("oauth") && !webview::available(&error)) {
        console(QStringLiteral("WARNING: Sign in needs the in-app web view, which is missing: ") + error);
        return;
    }
    scenes::gotoScreen(screen);
}

} // namespace

void PreoauthScreen::create(display::Group* view, const QJsonObject&)
{
    console(QStringLiteral("PreOAUTH"));
    const double x = config::CenterX;
    const QString unknown = runText(QStringLiteral("unknown"));
    startbar::newAccountBlock(view, unknown, unknown);
    startbar::newScreenText(view, runText(QStringLiteral("Sign in with Lichess to continue")), x,
                            startbar::belowCentre(PromptAt));
    struct Entry {
        const char* label;
        double at;
        const char* target;
    };
    const Entry entries[] = {{"Sign in", -1, "oauth"},
                             {"Play Offline", 1, "offlineChoice"},
                             {"Historical Games", 2, "historyList"},
                             {"Puzzles", 3, "puzzles"}};
    for (const Entry& e : entries) {
        // The callback keeps its own copy of the name, because entries and e are gone by the time
        // a button is pressed.
        const QString target = QString::fromLatin1(e.target);
        startbar::newBrownButton(view, runText(QString::fromLatin1(e.label)), x, startbar::belowCentre(e.at),
                                 ButtonWidth, [target] { leaveFor(target); });
    }
    startbar::newVersionBar(view);
}
