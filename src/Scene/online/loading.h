#pragma once
// The start screen: checks the stored token with the server and leads to the
// lobby, the sign-in prompt or the certificate prompt; after 2 s it also offers
// the offline hub, the library and the puzzles.
#include "http.h"
#include "scenes.h"

#include <QJsonValue>
#include <QPointer>
#include <vector>

namespace display { class Text; }
namespace widgets { class Button; }

// Where the account answer leads: a screen name, or none (stay, with a status).
struct AccountOutcome {
    QString screen;   // "seek", "preoauth", "ssl" or "" to stay
    QString status;   // the status text when staying
    QJsonValue account; // the account, for "seek"
};
// The decision on the answer of the start screen's account check.
AccountOutcome judgeAccountAnswer(const http::AnswerEvent& answer, bool appleStore);

class LoadingScreen : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject& params) override;
    void destroy() override;

private:
    void onAnswer(const http::AnswerEvent& answer);
    void leaveFor(const QString& screen);

    http::Handle m_request = 0;
    QPointer<display::Text> m_status;
    std::vector<QPointer<widgets::Button>> m_buttons;
};
