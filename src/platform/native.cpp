/*
 * Draws alerts into the scene, passes links to the system and answers questions about the device,
 * all over one shared State. showAlert draws an alert and stacks it; its buttons report their
 * number to pressAlertButton, which closes the top alert and only then runs the handler. Links and
 * mail go through openUrl, which checks the scheme, records the address and launches a browser if
 * that is allowed. Language and locale come from an override when one is set, otherwise from the
 * system. No lock guards the state, so calls belong on one thread.
 */
#include "native.h"

#include "config.h"
#include "console.h"
#include "display.h"
#include "widgets.h"

#include <QDesktopServices>
#include <QLocale>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>
#include <vector>

namespace native {
namespace {

constexpr double AlertWidth = 560;
constexpr double AlertButtonHeight = 64;
constexpr double AlertPadding = 28;
constexpr double TitleSize = 30, TextSize = 24, ButtonSize = 26;

struct ShownAlert {
    AlertState state;
    AlertHandler handler;
    // Null once the group has been deleted elsewhere; closing the alert then skips the removal and
    // still runs the handler.
    QPointer<display::Group> view;
};

struct State {
    std::vector<ShownAlert> alerts; // the last one is on top
    QStringList opened;
    bool appleStore = false;
    QString language, locale;
    bool keepAwake = false;
    QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
};

State& state()
{
    static State s;
    return s;
}

// Tests and automated runs record URLs without launching a browser; so does
// a run without a screen (the offscreen platform).
bool launchesBrowser()
{
    return qEnvironmentVariableIsEmpty("QUENNET_NO_BROWSER") &&
           qgetenv("QT_QPA_PLATFORM") != "offscreen";
}

display::Group* drawAlert(const AlertState& alert)
{
    display::Group* view = display::newGroup(display::alertLayer());
    const double cx = config::CenterX, cy = config::CenterY;
    auto* dim = display::newRect(view, cx, cy, config::ContentWidth * 2, config::ContentHeight * 2);
    dim->setFillColor(0, 0, 0, 0.5);
    dim->setTouchListener([](display::TouchEvent&) { return true; });

    const double inner = AlertWidth - 2 * AlertPadding;
    // Both texts are made before the panel because their heights decide its height. They start at
    // y 0 and get their place once top is known.
    auto* title = display::newText(view, alert.title, cx, 0, display::SystemFontBold, TitleSize, inner);
    auto* text = display::newText(view, alert.text, cx, 0, display::SystemFont, TextSize, inner);
    const double buttonsHeight = alert.buttons.size() * AlertButtonHeight;
    // The three paddings end up as 28 above the title, 14 between title and text and 42 above the
    // buttons. With a title 36 high, a text 60 high and two buttons, height is 84 + 36 + 60 + 128
    // = 308.
    const double height = AlertPadding * 3 + title->height() + text->height() + buttonsHeight;
    const double top = cy - height / 2;

    auto* panel = display::newRoundedRect(view, cx, cy, AlertWidth, height, 16);
    panel->setFillColor(0.15, 0.15, 0.15, 1);
    panel->setStrokeColor(0.4, 0.4, 0.4, 1);
    panel->setStrokeWidth(1);
    // The panel was added after the texts and would otherwise cover them.
    title->toFront();
    text->toFront();
    title->setY(top + AlertPadding + title->height() / 2);
    text->setY(title->y() + title->height() / 2 + AlertPadding / 2 + text->height() / 2);

    double y = top + height - buttonsHeight + AlertButtonHeight / 2;
    for (int i = 0; i < alert.buttons.size(); ++i, y += AlertButtonHeight) {
        widgets::newButton(view, {.label = alert.buttons[i],
                                  .x = cx,
                                  .y = y,
                                  .width = AlertWidth - AlertPadding,
                                  .height = AlertButtonHeight - 8,
                                  .fillDefault = {0.25, 0.25, 0.3, 1},
                                  .fillOver = {0.35, 0.35, 0.45, 1},
                                  .fontSize = ButtonSize,
                                  .labelDefault = {0.55, 0.75, 1, 1},
                                  .labelOver = {1, 1, 1, 1},
                                  .onRelease = [n = i + 1] { pressAlertButton(n); }});
    }
    return view;
}

} // namespace

void showAlert(const QString& title, const QString& text, const QStringList& buttons,
               AlertHandler handler)
{
    ShownAlert alert;
    alert.state = {title, text, buttons};
    alert.handler = std::move(handler);
    alert.view = drawAlert(alert.state);
    display::pushModal(display::alertLayer());
    state().alerts.push_back(std::move(alert));
}

std::optional<AlertState> currentAlert()
{
    if (state().alerts.empty())
        return std::nullopt;
    return state().alerts.back().state;
}

bool pressAlertButton(int n)
{
    auto& alerts = state().alerts;
    if (alerts.empty() || n < 1 || n > alerts.back().state.buttons.size())
        return false;
    // Taken off the stack before the handler runs, so the handler may show or press another alert:
    // the vector can change without touching this local copy, and currentAlert no longer reports
    // it.
    ShownAlert alert = std::move(alerts.back());
    alerts.pop_back();
    if (alert.view)
        alert.view->removeSelf();
    if (alerts.empty())
        display::popModal(display::alertLayer());
    if (alert.handler)
        alert.handler(n);
    return true;
}

bool canOpenUrl(const QString& url)
{
    return state().schemes.contains(QUrl(url).scheme().toLower());
}

// True means that the scheme was accepted and the address recorded, not that a browser came up. A
// refusal prints the scheme alone.
bool openUrl(const QString& url)
{
    if (!canOpenUrl(url)) {
        console(QStringLiteral("Cannot open URL ") + QUrl(url).scheme() + QStringLiteral(":..."));
        return false;
    }
    state().opened << url;
    if (launchesBrowser())
        QDesktopServices::openUrl(QUrl(url));
    return true;
}

QStringList openedUrls() { return state().opened; }

bool hasMailComposer() { return false; }

void composeMail(const QString& to, const QString& subject)
{
    QUrl url(QStringLiteral("mailto:") + to);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), subject);
    url.setQuery(query);
    // FullyEncoded turns a subject such as "Bug report" into "Bug%20report". The scheme check
    // applies here too: with mailto taken out of the schemes, nothing is handed over.
    openUrl(url.toString(QUrl::FullyEncoded));
}

bool hasRateDialog() { return false; }
bool hasShareSheet() { return false; }
bool hasSocialShare() { return false; }

QString platformName() { return QStringLiteral("linux"); }
bool isAppleStore() { return state().appleStore; }
bool isSimulator() { return false; }

QString deviceLanguage()
{
    if (!state().language.isEmpty())
        return state().language;
    // The C locale names no language; read it as English.
    if (QLocale::system().language() == QLocale::C)
        return QStringLiteral("en");
    // The separator depends on the source: uiLanguages writes tags like de-DE, name writes de_DE.
    // Callers must cope with both.
    const QStringList languages = QLocale::system().uiLanguages();
    return languages.isEmpty() ? QLocale::system().name() : languages.first();
}

QString deviceLocale()
{
    if (!state().locale.isEmpty())
        return state().locale;
    if (QLocale::system().language() == QLocale::C)
        return QStringLiteral("en");
    // The territory is dropped: de_AT gives de.
    return QLocale::languageToCode(QLocale::system().language());
}

namespace detail {
void applyKeepAwake(bool awake); // native_keepawake.cpp
}

void setKeepAwake(bool awake)
{
    // keepAwake() returns this last request, whether or not a screen saver was really held off.
    state().keepAwake = awake;
    detail::applyKeepAwake(awake);
}
bool keepAwake() { return state().keepAwake; }

void setAppleStore(bool apple) { state().appleStore = apple; }
void setDeviceLanguage(const QString& language) { state().language = language; }
void setDeviceLocale(const QString& locale) { state().locale = locale; }
void setOpenableSchemes(const QStringList& schemes) { state().schemes = schemes; }

} // namespace native
