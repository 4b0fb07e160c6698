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
#include <concepts>
#include <functional>
#include <memory>
#include <utility>

namespace display { class Group; }

namespace scenes {

enum class Phase { Will, Did };

// The life of something that callbacks may outlive (a screen, a display
// object). A guarded callable calls fn with its arguments while the life lasts
// and does nothing once it has ended: end() or the owner's destruction,
// whichever comes first. Copies of the callable share that check; each holds a
// weak reference. What fn returns is dropped.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    template <typename Fn>
    auto guard(Fn fn) const
    {
        return [life = std::weak_ptr<const bool>(m_token), fn = std::move(fn)]<typename... Args>(Args&&... args)
                   requires std::invocable<const Fn&, Args&&...>
        {
            if (!life.expired())
                fn(std::forward<Args>(args)...);
        };
    }
    void end() { m_token.reset(); }

private:
    std::shared_ptr<const bool> m_token = std::make_shared<const bool>(true);
};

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

    // fn as a callable that does nothing once the screen is destroyed (from
    // right after destroy() on): for the timers, answers and alerts that may
    // come after the screen has gone.
    template <typename Fn>
    auto guard(Fn fn) const
    {
        return m_life.guard(std::move(fn));
    }

private:
    friend struct Manager;
    display::Group* m_view = nullptr;
    QString m_name;
    Lifetime m_life;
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
