/*
 * Asks the server who the stored token belongs to and moves on according to the answer. create()
 * builds the status text and the offline buttons hidden, sends the account request and starts a
 * timer that reveals them. The answer goes through judgeAccountAnswer(), which touches no screen
 * state, and onAnswer() carries out its outcome: a change of screen or a new status text. The
 * request handle is shared by the answer, leaveFor() and destroy(); it is 0 whenever no answer is
 * awaited, so a late answer cannot pull the user off a screen chosen meanwhile.
 */
#include "loading.h"

#include "L10n.h"
#include "config.h"
#include "console.h"
#include "globals.h"
#include "native.h"
#include "requests.h"
#include "startbar.h"
#include "timers.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr int OfflineButtonsDelayMs = 2000;
constexpr double StatusAt = -2.0; // in c, from the centre
constexpr double ButtonWidth = 4.0;
const char* const CertificateNotice =
    "For the program to work on this device,\nyou need to install an SSL certificate";

} // namespace

AccountOutcome judgeAccountAnswer(const http::AnswerEvent& answer, bool appleStore)
{
    AccountOutcome outcome;
    if (answer.isError) {
        // Only the store build has a screen of its own for certificate trouble; elsewhere the
        // error text stays here with the notice on the line below it.
        if (answer.response.contains(QLatin1String("SSL")) && appleStore)
            outcome.screen = QStringLiteral("ssl");
        else if (answer.response.contains(QLatin1String("SSL")))
            outcome.status = answer.response + QLatin1Char('\n') + runText(QString::fromLatin1(CertificateNotice));
        else
            outcome.status = answer.response;
        return outcome;
    }
    // Only an object that names a user is an account; an error object, an
    // HTML error page or any other JSON means the token is no good.
    const QJsonDocument doc = QJsonDocument::fromJson(answer.response.toUtf8());
    // {"username":"ann"} leads to "seek", while {"error":"..."} or an empty body, which parses to
    // a null document, leads to "preoauth".
    if (doc.isObject() && doc.object().value(QLatin1String("username")).isString()) {
        outcome.screen = QStringLiteral("seek");
        outcome.account = doc.object();
    } else {
        outcome.screen = QStringLiteral("preoauth");
    }
    return outcome;
}

void LoadingScreen::create(display::Group* view, const QJsonObject&)
{
    console(QStringLiteral("LOAD"));
    AccountDecoded = QJsonValue();
    const double c = config::squareUnit();
    const double x = config::CenterX;

    m_status = startbar::newScreenText(view, runText(QStringLiteral("Internet search...")), x,
                                       startbar::belowCentre(StatusAt), config::safeWidth() - c);
    // An error may arrive while the text is still hidden; it is set all the same and appears when
    // the timer fires.
    m_status->setVisible(false);
    struct Entry {
        const char* label;
        double at;
        QString target;
    };
    const Entry entries[] = {{"Play Offline", 1, QStringLiteral("offlineChoice")},
                             {"Historical Games", 2, QStringLiteral("historyList")},
                             {"Puzzles", 3, QStringLiteral("puzzles")}};
    for (const Entry& e : entries) {
        // The button's handler outlives this array, so it captures its own copy of the name.
        const QString target = e.target;
        widgets::Button* button = startbar::newBrownButton(view, runText(QString::fromLatin1(e.label)), x,
                                                           startbar::belowCentre(e.at), ButtonWidth,
                                                           [this, target] { leaveFor(target); });
        button->setVisible(false);
        m_buttons.emplace_back(button);
    }
    startbar::newVersionBar(view);

    http::Headers headers;
    if (!Token.isEmpty()) {
        bearer = QStringLiteral("Bearer ") + Token.chopped(1);
        headers = headerRecord(requestRow(RequestId::LoadingAccount).headers, bearer);
    }
    m_request = http::request(QStringLiteral("GET"), ServerBaseUrl + requestRow(RequestId::LoadingAccount).path,
                              headers, {}, [this](const http::AnswerEvent& answer) {
                                  // Cleared before the answer is handled, because onAnswer() may
                                  // change the screen and the finished request must not be
                                  // cancelled then.
                                  m_request = 0;
                                  onAnswer(answer);
                              });

    // Not cancelled: once the screen is gone its elements are gone too.
    QPointer<display::Text> status = m_status;
    // The timer gets copies of the guarded pointers and not `this`, so firing after the screen is
    // deleted finds nulls and does nothing.
    std::vector<QPointer<widgets::Button>> buttons = m_buttons;
    timers::performWithDelay(OfflineButtonsDelayMs, [status, buttons] {
        if (status)
            status->setVisible(true);
        for (const auto& b : buttons)
            if (b)
                b->setVisible(true);
    });
}

void LoadingScreen::onAnswer(const http::AnswerEvent& answer)
{
    const AccountOutcome outcome = judgeAccountAnswer(answer, native::isAppleStore());
    if (outcome.screen.isEmpty()) {
        if (m_status)
            m_status->setText(outcome.status);
        return;
    }
    // Stored before the change of screen, so that the account is in place when "seek" opens.
    if (outcome.screen == QLatin1String("seek"))
        AccountDecoded = outcome.account;
    scenes::gotoScreen(outcome.screen);
}

void LoadingScreen::leaveFor(const QString& screen)
{
    http::cancel(m_request);
    m_request = 0;
    if (screen == QLatin1String("historyList"))
        FromLoading = true;
    scenes::gotoScreen(screen);
}

void LoadingScreen::destroy()
{
    // A check still running when the screen goes some other way must not move
    // the user later.
    http::cancel(m_request);
    m_request = 0;
}
