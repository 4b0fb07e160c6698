#pragma once
// The OAuth sign-in: the server's authorization page in the in-app web view,
// the exchange of its code for a token, the revocation of the token it
// replaces, the sign-in record, then the lobby.
#include "requests.h"
#include "scenes.h"
#include "timers.h"

#include <QPointer>
#include <memory>

namespace display { class Text; }
namespace webview { class View; }

class OauthScreen : public scenes::Screen {
public:
    OauthScreen();
    ~OauthScreen() override;
    void create(display::Group* view, const QJsonObject& params) override;
    void destroy() override;

private:
    void openAuthorizationPage();
    void onAddress(const QString& url);
    void exchange(const QString& code);
    void onTokenAnswer(const http::AnswerEvent& answer);
    void askDeleteAccount();
    void showWebView(bool visible);
    void leaveFor(const QString& screen);

    // Made anew for every visit; none of them ever reaches a console line.
    QString m_verifier;
    QString m_state;
    bool m_stateUsed = false; // a redirect with the state came: nothing more is sent

    std::unique_ptr<webview::View> m_web;
    QPointer<display::Text> m_loading;
    ResendId m_exchange = 0;
    timers::TimerId m_switch = 0; // the timer that turns the hidden view into the visible one
};
