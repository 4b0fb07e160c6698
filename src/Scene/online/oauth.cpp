#include "oauth.h"

#include "L10n.h"
#include "config.h"
#include "console.h"
#include "functions.h"
#include "globals.h"
#include "native.h"
#include "oauth_flow.h"
#include "startbar.h"
#include "webview.h"

#include <QDateTime>
#include <QJsonArray>

namespace {

constexpr double TitleBelowTop = 0.5;   // in c
constexpr double TitleAlpha = 0.8;
constexpr double LoadingGrey = 0.9;
constexpr double ViewHeightLess = 3.0;  // in c, from the safe height
constexpr double ViewAboveCentre = 0.5; // in c
constexpr double ButtonWidth = 3.4;     // in c
constexpr double ButtonAboveBottom = 0.5;
constexpr double ButtonFromCentre = 2.0;
constexpr int DeleteAccountOk = 2;      // the alert's second button

QRectF webViewRect()
{
    const double c = config::squareUnit();
    const double h = config::safeHeight() - ViewHeightLess * c;
    const double centreY = config::CenterY - ViewAboveCentre * c;
    return QRectF(config::CenterX - config::safeWidth() / 2, centreY - h / 2, config::safeWidth(), h);
}

// The earlier token's revocation is not read and outlives the screen.
void revoke(const QString& accessToken)
{
    const RequestRow& row = requestRow(RequestId::DeleteToken);
    http::request(row.method, ServerBaseUrl + row.path,
                  headerRecord(row.headers, QStringLiteral("Bearer ") + accessToken), {},
                  [](const http::AnswerEvent& answer) {
                      if (answer.isError)
                          printNetworkError(RequestId::DeleteToken, answer.response);
                  });
}

} // namespace

OauthScreen::OauthScreen() = default;
OauthScreen::~OauthScreen() = default;

void OauthScreen::create(display::Group* view, const QJsonObject&)
{
    console(QStringLiteral("CHECK"));
    m_verifier = oauth::newCodeVerifier();
    m_state = oauth::newState();

    const double c = config::squareUnit();
    display::Text* title = startbar::newScreenText(view, runText(authorizationTitleKey()), config::CenterX,
                                                   config::safeY() + TitleBelowTop * c);
    title->setColor({1, 1, 1, TitleAlpha});
    m_loading = startbar::newScreenText(view, runText(QStringLiteral("Loading...")), config::CenterX,
                                        config::CenterY);
    m_loading->setColor(display::grey(LoadingGrey));
    const double buttonY = config::safeY() + config::safeHeight() - ButtonAboveBottom * c;
    startbar::newBrownButton(view, runText(QStringLiteral("Delete Account")),
                             config::CenterX - ButtonFromCentre * c, buttonY, ButtonWidth,
                             [this] { askDeleteAccount(); });
    startbar::newBrownButton(view, runText(QStringLiteral("Close")), config::CenterX + ButtonFromCentre * c,
                             buttonY, ButtonWidth, [this] { leaveFor(QStringLiteral("loading")); });

    // A hidden view opens the server first; its cookies are deleted, so the
    // sign-in page never sees an earlier user's session.
    QString error;
    m_web = webview::create(webViewRect(), [this](const QString&) {
        // Not from inside the hidden view's own call: the switch deletes it.
        if (!m_switch)
            m_switch = timers::performWithDelay(0, [this] { openAuthorizationPage(); });
    }, &error);
    if (!m_web) {
        console(QStringLiteral("WARNING: no web view for the sign-in: ") + error);
        return;
    }
    m_web->load(ServerBaseUrl);
}

void OauthScreen::openAuthorizationPage()
{
    const QString challenge = oauth::codeChallenge(m_verifier);
    m_web = webview::create(webViewRect(), [this](const QString& url) { onAddress(url); });
    if (!m_web)
        return;
    m_web->load(oauth::authorizationUrl(ServerBaseUrl, challenge, m_state));
    showWebView(true);
}

void OauthScreen::onAddress(const QString& url)
{
    const oauth::AddressJudgement judged = oauth::judgeAddress(url, m_state, m_stateUsed);
    switch (judged.step) {
    case oauth::Step::Nothing:
        return;
    case oauth::Step::Cancel:
        leaveFor(QStringLiteral("loading"));
        return;
    case oauth::Step::Exchange:
        m_stateUsed = true;
        showWebView(false);
        exchange(judged.code);
        return;
    }
}

void OauthScreen::exchange(const QString& code)
{
    const std::optional<QByteArray> body = oauth::tokenRequestBody(code, m_verifier);
    if (!body)
        return;
    const RequestRow& row = requestRow(RequestId::GetToken);
    // Resent with the same body after each transport error, with the back-off.
    m_exchange = sendResent(RequestId::GetToken, ServerBaseUrl + row.path, headerRecord(row.headers, {}), *body,
                            [this](const http::AnswerEvent& answer) {
                                m_exchange = 0;
                                onTokenAnswer(answer);
                            });
}

void OauthScreen::onTokenAnswer(const http::AnswerEvent& answer)
{
    // The answer holds the token: it is never printed.
    const std::optional<oauth::TokenAnswer> token = oauth::readTokenAnswer(answer.response);
    if (!token)
        return; // "Loading..." stays; "Close" leads back to the start screen
    if (!Token.isEmpty())
        revoke(Token.chopped(1));
    Token = token->accessToken + QLatin1Char('1');
    TableSaves = QJsonArray{Token, static_cast<double>(token->expiresIn),
                            static_cast<double>(QDateTime::currentSecsSinceEpoch())};
    saveSaves();
    bearer = QStringLiteral("Bearer ") + token->accessToken;
    leaveFor(QStringLiteral("seek"));
}

void OauthScreen::askDeleteAccount()
{
    // The web view lies over the scene, where the alert is drawn.
    const bool webShown = m_web && m_web->isVisible();
    showWebView(false);
    // The link opens even after the screen has gone; the view comes back only to it.
    auto reshow = guard([this] {
        if (!m_stateUsed)
            showWebView(true);
    });
    native::showAlert(runText(QStringLiteral("Delete Account")), runText(deleteAccountNoticeKey()),
                      {runText(QStringLiteral("Cancel")), runText(QStringLiteral("OK"))},
                      [webShown, reshow](int button) {
                          if (button == DeleteAccountOk)
                              openLink(ServerBaseUrl + QStringLiteral("login"));
                          if (webShown)
                              reshow();
                      });
}

void OauthScreen::showWebView(bool visible)
{
    if (m_web)
        m_web->setVisible(visible);
    // What the view covers is not seen.
    if (m_loading)
        m_loading->setVisible(!(m_web && m_web->isVisible()));
}

void OauthScreen::leaveFor(const QString& screen)
{
    m_web.reset();
    scenes::gotoScreen(screen);
}

void OauthScreen::destroy()
{
    // A token that arrives after the user left is never stored and never
    // pulls them into the lobby.
    cancelResent(m_exchange);
    m_exchange = 0;
    timers::cancel(m_switch);
    m_web.reset();
}
