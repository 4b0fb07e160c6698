// The app binary with test stand-ins: screens that other parts of the app
// open by name, replaced by ones that show and print the parameter record
// they were given, and a system that can refuse to open links.
//   QUENNET_FIXTURE_URL_SCHEMES="https,http": the schemes the system opens
//   (unset: the platform's own; empty: none).
#include "appMain.h"
#include "console.h"
#include "display.h"
#include "native.h"
#include "scenes.h"
#include "widgets.h"

#include <QJsonDocument>

namespace {

// Stands in for a screen opened with a parameter record: prints
// "<name> params <JSON>", shows "<name>: <JSON>" and a "Close" button that
// hides it as an overlay.
class RecordingScreen : public scenes::Screen {
public:
    explicit RecordingScreen(QString name) : m_name(std::move(name)) {}
    void create(display::Group* view, const QJsonObject& params) override
    {
        const QString json = QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact));
        console(m_name + QStringLiteral(" params ") + json);
        auto* back = display::newRect(view, 384, 512, 768, 1024);
        back->setFillColor(0, 0, 0.2, 1);
        display::newText(view, m_name + QStringLiteral(": ") + json, 384, 400, display::SystemFont, 16, 700);
        widgets::ButtonOptions close;
        close.label = QStringLiteral("Close");
        close.x = 384;
        close.y = 600;
        close.width = 200;
        close.height = 60;
        close.fillDefault = display::grey(0.3);
        close.onRelease = [] { scenes::hideOverlay(scenes::slideRight()); };
        widgets::newButton(view, close);
    }

private:
    QString m_name;
};

void registerStandIns()
{
    scenes::registerScreen(QStringLiteral("partyList"),
                           [] { return std::make_unique<RecordingScreen>(QStringLiteral("partyList")); });
    if (qEnvironmentVariableIsSet("QUENNET_FIXTURE_URL_SCHEMES"))
        native::setOpenableSchemes(
            qEnvironmentVariable("QUENNET_FIXTURE_URL_SCHEMES").split(QLatin1Char(','), Qt::SkipEmptyParts));
}

} // namespace

int main(int argc, char** argv) { return runApp(argc, argv, registerStandIns); }
