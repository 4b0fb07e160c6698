#pragma once
// The certificate prompt: sends the user to the root certificate's download,
// then tries the server again and leads to the sign-in prompt once the
// connection no longer fails on the certificate.
#include "http.h"
#include "scenes.h"

#include <QPointer>
#include <vector>

namespace display { class Text; }
namespace widgets { class Button; }

// Whether the answer of the retry (body or error text) still tells of the
// certificate.
bool certificateStillMissing(const http::AnswerEvent& answer);

class SslScreen : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject& params) override;
    void destroy() override;

private:
    void onPress();

    bool m_pageOpened = false;
    QPointer<display::Text> m_notice;
    QPointer<widgets::Button> m_button;
    std::vector<http::Handle> m_requests;
};
