/*
 * Shows a prompt with one button that does two jobs in turn. The first press opens the certificate
 * page and relabels the button; each later press sends a request whose answer picks the next
 * screen. m_pageOpened holds which of the two a press means, and the handles of the requests stay
 * in m_requests until destroy() cancels them.
 */
#include "ssl.h"

#include "L10n.h"
#include "config.h"
#include "console.h"
#include "functions.h"
#include "globals.h"
#include "native.h"
#include "requests.h"
#include "startbar.h"

namespace {

constexpr double ButtonWidth = 5.0;
constexpr double ButtonAtCentreTimes = 1.3;
const char* const CertificateNotice =
    "For the program to work on this device,\nyou need to install an SSL certificate";

} // namespace

// The match is case-sensitive and looks at the response text alone, so an empty response counts as
// no longer missing.
bool certificateStillMissing(const http::AnswerEvent& answer)
{
    return answer.response.contains(QLatin1String("SSL"));
}

void SslScreen::create(display::Group* view, const QJsonObject&)
{
    console(QStringLiteral("SSL"));
    // Back to the first step, so that the first press after each create() opens the page instead
    // of sending a request.
    m_pageOpened = false;
    m_notice = startbar::newScreenText(view, runText(QString::fromLatin1(CertificateNotice)), config::CenterX,
                                       config::CenterY);
    m_button = startbar::newBrownButton(view, runText(QStringLiteral("Go to install")), config::CenterX,
                                        ButtonAtCentreTimes * config::CenterY, ButtonWidth, [this] { onPress(); });
}

void SslScreen::onPress()
{
    if (!m_pageOpened) {
        native::openUrl(RootCertificateUrl);
        if (m_notice)
            m_notice->setText(QString());
        if (m_button)
            m_button->setLabel(runText(QStringLiteral("Run the program")));
        m_pageOpened = true;
        // The first press ends here; the request waits for the next one, after the user has had a
        // chance to install the certificate.
        return;
    }
    const RequestRow& req = requestRow(RequestId::SslAccount);
    // A press doesn't wait for an earlier answer, so several requests can be under way and each
    // handle is kept. The callback captures nothing and so doesn't touch this object.
    m_requests.push_back(http::request(req.method, ServerBaseUrl + req.path, {}, {},
                                       [](const http::AnswerEvent& answer) {
                                           scenes::gotoScreen(certificateStillMissing(answer)
                                                                  ? QStringLiteral("ssl")
                                                                  : QStringLiteral("preoauth"));
                                       }));
}

void SslScreen::destroy()
{
    // The first answer decides; later presses' answers must not move on again.
    for (http::Handle h : m_requests)
        http::cancel(h);
    m_requests.clear();
}
