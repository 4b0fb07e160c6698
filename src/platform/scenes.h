#pragma once
// The scene manager: screens registered by name, gone to with an optional
// slide, and modal overlays shown over a screen that stays.
//
// Phase order of a go-to: the current screen (and an overlay over it) hides
// (will, did), is destroyed and its view removed; only then is the next one
// created with the parameter record, shown (will), slid in, shown (did).
// Go-tos asked for while one runs (from create or show) run right after it.
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace display { class Group; }

namespace scenes {

enum class Phase { Will, Did };

class Screen {
public:
    virtual ~Screen() = default;
    // Builds the screen's display under view (a group at the content origin,
    // owned by the manager). params is empty when none was given.
    virtual void create(display::Group* view, const QJsonObject& params) = 0;
    virtual void show(Phase) {}
    virtual void hide(Phase) {}
    // Last call before the view and the screen object go. Remove app-wide
    // listeners here. The object is deleted later, when control returns to
    // the event loop, so a handler of the screen may call gotoScreen safely.
    virtual void destroy() {}

    display::Group* view() const { return m_view; }
    QString name() const { return m_name; }

private:
    friend struct Manager;
    display::Group* m_view = nullptr;
    QString m_name;
};

using Factory = std::function<std::unique_ptr<Screen>()>;

// Registers (or replaces) the screen of that name.
void registerScreen(const QString& name, Factory factory);
bool isRegistered(const QString& name);
QStringList registeredNames();

enum class Effect { None, SlideLeft, SlideRight };
struct Transition {
    Effect effect = Effect::None;
    int timeMs = 0;
};
inline constexpr int SlideMs = 400;
inline Transition slideLeft(int ms = SlideMs) { return {Effect::SlideLeft, ms}; }
inline Transition slideRight(int ms = SlideMs) { return {Effect::SlideRight, ms}; }

// SlideLeft brings the new view in from the right, SlideRight from the left.
// An unknown name prints a console line and changes nothing (false).
bool gotoScreen(const QString& name, Transition transition = {}, const QJsonObject& params = {});
// Removes the current screen (and its overlay) when it has that name.
void removeScreen(const QString& name);
// A modal overlay over the current screen, which stays (not hidden). One at a
// time: showing another first hides the one shown. Unknown name: as gotoScreen.
bool showOverlay(const QString& name, Transition transition = {}, const QJsonObject& params = {});
// Hides the overlay (will), slides it out the way the effect says (SlideLeft
// to the left), hides (did) and destroys it. Nothing when none is shown.
void hideOverlay(Transition transition = {});

QString currentName(); // "" when no screen is shown
QString overlayName(); // "" when no overlay is shown
Screen* current();
Screen* overlay();

// Removes screen and overlay at once and forgets nothing registered (tests).
void reset();

} // namespace scenes
