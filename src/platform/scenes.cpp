/*
 * Keeps at most one current screen and one overlay, plus an overlay that is still sliding out, and
 * moves them through their phases. Go-tos, removals and overlay changes pass through Manager::run,
 * which finishes one change before it starts the next. bringIn creates and shows a screen, the
 * drop methods hide it, and retire destroys it but leaves the deletion to the event loop. A slide
 * outlasts the change that started it, so its completion callback first checks that its screen is
 * still the one concerned.
 */
#include "scenes.h"

#include "config.h"
#include "console.h"
#include "display.h"
#include "transition.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <deque>
#include <map>

namespace scenes {

struct Manager {
    std::map<QString, Factory> factories;
    std::unique_ptr<Screen> current;
    std::unique_ptr<Screen> overlay;
    std::unique_ptr<Screen> leavingOverlay; // sliding out
    bool busy = false;
    std::deque<std::function<void()>> queued;

    static void attach(Screen& screen, display::Group* view, const QString& name)
    {
        screen.m_view = view;
        screen.m_name = name;
    }

    // The screen object goes once control is back in the event loop: the
    // handler that asked for the change may still be running inside it.
    static void retire(std::unique_ptr<Screen> screen)
    {
        if (!screen)
            return;
        // destroy still finds the view in place. Ending the life next silences guarded callbacks
        // before the view goes.
        screen->destroy();
        screen->m_life.end();
        if (screen->m_view)
            screen->m_view->removeSelf();
        Screen* raw = screen.release();
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), [raw] { delete raw; },
                                      Qt::QueuedConnection);
        else
            delete raw;
    }

    void finishLeavingOverlay()
    {
        if (!leavingOverlay)
            return;
        auto screen = std::move(leavingOverlay);
        display::popModal(screen->view());
        // hideOverlay has already sent hide(Will), so only Did is due.
        screen->hide(Phase::Did);
        retire(std::move(screen));
    }

    void dropOverlayNow()
    {
        finishLeavingOverlay();
        if (!overlay)
            return;
        auto screen = std::move(overlay);
        display::popModal(screen->view());
        screen->hide(Phase::Will);
        screen->hide(Phase::Did);
        retire(std::move(screen));
    }

    void dropCurrentNow()
    {
        dropOverlayNow();
        if (!current)
            return;
        // Emptying the slot first makes current() null while the screen's hide and destroy run.
        auto screen = std::move(current);
        screen->hide(Phase::Will);
        screen->hide(Phase::Did);
        retire(std::move(screen));
    }

    // Creates the screen in layer and shows it; slot holds it from create on.
    void bringIn(std::unique_ptr<Screen>& slot, const QString& name, display::Group* layer,
                 Transition transition, const QJsonObject& params, bool modal)
    {
        // The slot must be empty by now: assigning over a screen would delete it without hide or
        // destroy. at() throws for an unknown name, but callers check known() first and no factory
        // is ever erased.
        slot = factories.at(name)();
        Screen* screen = slot.get();
        display::Group* view = display::newGroup(layer);
        attach(*screen, view, name);
        if (modal)
            display::pushModal(view);
        screen->create(view, params);
        screen->show(Phase::Will);
        if (transition.effect == Effect::None || transition.timeMs <= 0) {
            screen->show(Phase::Did);
            return;
        }
        const double width = config::ContentWidth;
        // SlideLeft starts one content width to the right and SlideRight one to the left; with a
        // width of 640 that is x = 640 or -640, and both end at 0.
        view->setX(transition.effect == Effect::SlideLeft ? width : -width);
        transition::Params slide;
        slide.x = 0;
        slide.timeMs = transition.timeMs;
        slide.easing = transition::Easing::OutQuad;
        QPointer<display::Group> guard(view);
        slide.onComplete = [screen, guard] {
            // A screen dropped in mid-slide has lost its view, so it gets hide without ever
            // getting show(Did).
            if (guard && guard->isVisible() && !guard->isRemoved())
                screen->show(Phase::Did);
        };
        transition::to(view, std::move(slide));
    }

    // Runs fn now, or after the change in progress when called from inside one.
    void run(std::function<void()> fn)
    {
        // If A's create asks for B and then C, both wait until A has had show(Will); then B
        // replaces A and C replaces B. The caller gets true at once, before its screen exists.
        if (busy) {
            queued.push_back(std::move(fn));
            return;
        }
        busy = true;
        fn();
        while (!queued.empty()) {
            auto next = std::move(queued.front());
            queued.pop_front();
            next();
        }
        busy = false;
    }

    bool known(const QString& name)
    {
        if (factories.count(name))
            return true;
        console(QStringLiteral("Unknown screen \"%1\"").arg(name));
        return false;
    }
};

namespace {
Manager& manager()
{
    static Manager m;
    return m;
}
} // namespace

void registerScreen(const QString& name, Factory factory)
{
    manager().factories[name] = std::move(factory);
}

bool isRegistered(const QString& name) { return manager().factories.count(name) > 0; }

QStringList registeredNames()
{
    QStringList names;
    for (const auto& entry : manager().factories)
        names << entry.first;
    return names;
}

bool gotoScreen(const QString& name, Transition transition, const QJsonObject& params)
{
    Manager& m = manager();
    if (!m.known(name))
        return false;
    // name and params are captured by value because the change may run after the caller's
    // references are gone.
    m.run([&m, name, transition, params] {
        m.dropCurrentNow();
        m.bringIn(m.current, name, display::screenLayer(), transition, params, false);
    });
    return true;
}

void removeScreen(const QString& name)
{
    Manager& m = manager();
    m.run([&m, name] {
        // The names are compared when the change runs, not when it was asked for, so go-tos queued
        // earlier count. An overlay already sliding out is not matched.
        if (m.current && m.current->name() == name)
            m.dropCurrentNow();
        else if (m.overlay && m.overlay->name() == name)
            m.dropOverlayNow();
    });
}

bool showOverlay(const QString& name, Transition transition, const QJsonObject& params)
{
    Manager& m = manager();
    if (!m.known(name))
        return false;
    m.run([&m, name, transition, params] {
        m.dropOverlayNow();
        m.bringIn(m.overlay, name, display::overlayLayer(), transition, params, true);
    });
    return true;
}

void hideOverlay(Transition transition)
{
    Manager& m = manager();
    m.run([&m, transition] {
        if (!m.overlay)
            return;
        if (transition.effect == Effect::None || transition.timeMs <= 0) {
            m.dropOverlayNow();
            return;
        }
        // There is one slot for a leaving overlay. An earlier one is finished first, or the move
        // below would delete it without hide(Did) and destroy.
        m.finishLeavingOverlay();
        m.leavingOverlay = std::move(m.overlay);
        Screen* screen = m.leavingOverlay.get();
        screen->hide(Phase::Will);
        transition::Params slide;
        const double width = config::ContentWidth;
        slide.x = transition.effect == Effect::SlideLeft ? -width : width;
        slide.timeMs = transition.timeMs;
        slide.easing = transition::Easing::OutQuad;
        slide.onComplete = [&m, screen] {
            // The overlay may have been finished early by another change. The pointer is only
            // compared, so a screen already deleted does no harm.
            if (m.leavingOverlay.get() == screen)
                m.finishLeavingOverlay();
        };
        transition::to(screen->view(), std::move(slide));
    });
}

QString currentName() { return manager().current ? manager().current->name() : QString(); }
QString overlayName() { return manager().overlay ? manager().overlay->name() : QString(); }
Screen* current() { return manager().current.get(); }
Screen* overlay() { return manager().overlay.get(); }

void reset()
{
    Manager& m = manager();
    // Waiting changes are discarded, not run.
    m.queued.clear();
    m.busy = false;
    m.dropCurrentNow();
}

} // namespace scenes
