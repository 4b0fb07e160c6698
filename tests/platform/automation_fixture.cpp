// A small app of test screens driven by the real automation driver, for the
// automation contract's end-to-end tests.
#include "app.h"
#include "appevents.h"
#include "automation.h"
#include "display.h"
#include "native.h"
#include "scenes.h"
#include "widgets.h"

#include <QApplication>
#include <QJsonArray>

namespace {

// Gives the test buttons one size and look. The x of 384 is the middle of the 768 wide area that
// Panel covers, so callers choose only the height at which a button sits.
widgets::ButtonOptions button(const QString& label, double y, std::function<void()> onRelease)
{
    widgets::ButtonOptions o;
    o.label = label;
    o.x = 384;
    o.y = y;
    o.width = 300;
    o.height = 60;
    o.fillDefault = {0.7, 0.53, 0.4, 1};
    o.fillOver = {0.7, 0.53, 0.4, 0.5};
    o.onRelease = std::move(onRelease);
    return o;
}

// The start screen. Its handlers report through the one status text, so a test learns what
// happened by reading the shown texts, and each new report replaces the last.
class Home : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject&) override
    {
        display::newText(view, "Home title", 384, 60, display::SystemFontBold, 40);
        m_status = display::newText(view, "", 384, 120, display::SystemFont, 24);
        display::newImage(view, "Art/dot.svg", 700, 60, 50, 50);
        widgets::newButton(view, button("Next", 200, [] { scenes::gotoScreen("second", scenes::slideLeft(100)); }));
        widgets::newButton(view, button("Panel", 280, [] { scenes::showOverlay("panel", scenes::slideLeft(100)); }));
        widgets::newButton(view, button("Alert", 360, [this] {
            native::showAlert("Title", "Body text", {"OK", "Cancel"},
                              [this](int n) { m_status->setText(QString("alert answered %1").arg(n)); });
        }));
        widgets::newButton(view, button("Link", 440, [] { native::openUrl("https://example.org/page"); }));
        // Made unavailable, "Hint" shows its grey twin and refuses a press, while "Undo" below
        // stays live for comparison.
        widgets::newTwinButton(view, button("Hint", 520, [] {})).setAvailable(false);
        widgets::newTwinButton(view, button("Undo", 600, [this] { m_status->setText("undone"); }));
        addScroller(view);
    }
    void show(scenes::Phase phase) override
    {
        // Registering in one phase only keeps a single listener, which matters because m_listener
        // can hold just one id to remove later.
        if (phase != scenes::Phase::Will)
            return;
        m_listener = appevents::addListener(appevents::SystemEvent, [this](const QJsonObject& e) {
            m_status->setText("event " + e.value("type").toString());
        });
    }
    // The listener captures this, so it must go before the screen does; a later event would
    // otherwise write through a dead object.
    void destroy() override { appevents::removeListener(m_listener); }

private:
    // A scroll view whose "Deep" button lies below its visible part.
    void addScroller(display::Group* view)
    {
        widgets::ScrollOptions o;
        o.x = 384;
        o.y = 800;
        o.width = 600;
        o.height = 200;
        // The content is 800 high in a 200 high window. "Deep" is 60 high around 650, so it spans
        // 620 to 680 and shows only after scrolling; moved up by 500 it spans 120 to 180.
        o.scrollHeight = 800;
        o.background = {0.1, 0.1, 0.1, 1};
        auto* scroll = widgets::newScrollView(view, o);
        auto deep = button("Deep", 650, [this] { m_status->setText("deep pressed"); });
        // Positions inside the scroll view are its own: 300 is the middle of its 600 width,
        // replacing the helper's 384.
        deep.x = 300;
        scroll->insert(widgets::newButton(nullptr, deep));
    }
    display::Text* m_status = nullptr;
    appevents::ListenerId m_listener = 0;
};

class Second : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject& params) override
    {
        // A missing tag, or one that is not a string, shows as "param: none", which is what the
        // "Next" button leads to.
        display::newText(view, "param: " + params.value("tag").toString("none"), 384, 100, display::SystemFont, 30);
        widgets::newButton(view, button("Back", 300, [] { scenes::gotoScreen("home", scenes::slideRight(100)); }));
    }
};

class Panel : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject&) override
    {
        auto* dim = display::newRect(view, 384, 512, 768, 1024);
        dim->setFillColor(0, 0, 0, 0.6);
        // Claims each touch on the full-size dim, so the controls of the screen below stay out of
        // reach while the panel is up.
        dim->setTouchListener([](display::TouchEvent&) { return true; });
        widgets::newButton(view, button("Close", 512, [] { scenes::hideOverlay(scenes::slideRight(100)); }));
    }
};



// Two globals of the kinds the driver must handle: a secret and a value
// mirrored into a settings record.
QString fixtureBearer;
// Holds 24 entries, null except for index 22, which starts at 1 and is the entry behind "SoundOn".
QJsonArray fixtureSettings = [] {
    QJsonArray a;
    for (int i = 0; i < 24; ++i)
        a.append(QJsonValue());
    a[22] = 1;
    return a;
}();

// Returns a pointer into a static table, so it stays valid after the call, or null for an unknown
// name. The closing flag of an entry marks a secret: it can be set, but the driver refuses to read
// it out.
const automation::Global* fixtureGlobal(const QString& name)
{
    static const std::vector<automation::Global> globals = {
        {"bearer", [] { return QJsonValue(fixtureBearer); },
         [](const QJsonValue& v) {
             // The type is checked before anything is stored, so a refused value leaves the old
             // one in place.
             if (!v.isString())
                 return false;
             fixtureBearer = v.toString();
             return true;
         },
         true},
        {"SoundOn", [] { return fixtureSettings.at(22); },
         [](const QJsonValue& v) {
             if (!v.isDouble())
                 return false;
             // Writes straight into the array that the settings record returns, so both views of
             // the value agree at once.
             fixtureSettings[22] = v.toInt();
             return true;
         },
         false},
    };
    for (const auto& g : globals)
        if (g.name == name)
            return &g;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The lookups and screens are registered before the first screen opens, and "home" opens
    // before the driver starts, so the first command already finds a screen to act on.
    automation::setGlobalLookup(fixtureGlobal);
    automation::setSettingsRecord([] { return QJsonValue(fixtureSettings); });
    scenes::registerScreen("home", [] { return std::make_unique<Home>(); });
    scenes::registerScreen("second", [] { return std::make_unique<Second>(); });
    scenes::registerScreen("panel", [] { return std::make_unique<Panel>(); });
    platform::initialize(app, platform::parseOptions(app.arguments()));
    scenes::gotoScreen("home");
    platform::startAutomation();
    return app.exec();
}
