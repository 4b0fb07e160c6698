/*
 * Runs delayed one-time calls and a shared frame tick on QTimer, so callbacks come from the event
 * loop. Each delayed call has its own timer, held in a map under its id until it fires or is
 * cancelled. Frame listeners share one repeating timer, started with the first of them, and
 * receive the time from the same clock that nowMs reads.
 */
#include "timers.h"

#include <QElapsedTimer>
#include <QTimer>
#include <map>
#include <memory>

namespace timers {
namespace {

// Integer division drops the fraction: a rate of 60 would give 16 ms.
constexpr int FrameIntervalMs = 1000 / FramesPerSecond;

std::map<TimerId, std::unique_ptr<QTimer>>& pending()
{
    static std::map<TimerId, std::unique_ptr<QTimer>> timers;
    return timers;
}

TimerId nextTimerId = 1;

QElapsedTimer& clock()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

struct FrameDriver {
    std::map<FrameListenerId, std::function<void(double)>> listeners;
    FrameListenerId nextId = 1;
    std::unique_ptr<QTimer> timer;

    void tick()
    {
        // Read once, so that all listeners of a tick get the same time.
        const double now = nowMs();
        // Copy the ids first: a listener may add or remove listeners.
        std::vector<FrameListenerId> ids;
        for (const auto& [id, fn] : listeners)
            ids.push_back(id);
        for (FrameListenerId id : ids) {
            // Looked up again because an earlier listener may have removed this one. A listener
            // added during the tick is not among the ids and waits for the next tick.
            auto it = listeners.find(id);
            if (it != listeners.end()) {
                // Called through a copy: a listener that removes itself would otherwise destroy
                // the function while it runs.
                auto fn = it->second;
                fn(now);
            }
        }
    }
};

FrameDriver& frames()
{
    static FrameDriver driver;
    return driver;
}

} // namespace

TimerId performWithDelay(int ms, std::function<void()> fn)
{
    const TimerId id = nextTimerId++;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, [id, fn = std::move(fn)] {
        auto it = pending().find(id);
        if (it == pending().end())
            return;
        // Keep the timer alive until this slot returns; delete it later.
        it->second.release()->deleteLater();
        // Erased before fn runs, so fn no longer counts as pending and may call cancelAll or
        // cancel its own id without effect on itself.
        pending().erase(it);
        fn();
    });
    // Even a delay of 0 fires from the event loop and not inside start, so the entry added next is
    // there in time.
    timer->start(ms < 0 ? 0 : ms);
    pending().emplace(id, std::move(timer));
    return id;
}

void cancel(TimerId id)
{
    auto it = pending().find(id);
    if (it == pending().end())
        return;
    it->second->stop();
    it->second.release()->deleteLater();
    pending().erase(it);
}

void cancelAll()
{
    for (auto& [id, timer] : pending()) {
        timer->stop();
        timer.release()->deleteLater();
    }
    // nextTimerId is not reset, so an old id kept by a caller cannot cancel a newer timer.
    pending().clear();
}

int pendingCount()
{
    return static_cast<int>(pending().size());
}

FrameListenerId addFrameListener(std::function<void(double)> fn)
{
    auto& driver = frames();
    // The timer keeps running when the last listener goes; a later one joins the ticks already
    // under way.
    if (!driver.timer) {
        driver.timer = std::make_unique<QTimer>();
        driver.timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(driver.timer.get(), &QTimer::timeout, [] { frames().tick(); });
        driver.timer->start(FrameIntervalMs);
    }
    const FrameListenerId id = driver.nextId++;
    driver.listeners.emplace(id, std::move(fn));
    return id;
}

void removeFrameListener(FrameListenerId id)
{
    frames().listeners.erase(id);
}

double nowMs()
{
    return static_cast<double>(clock().nsecsElapsed()) / 1e6;
}

} // namespace timers
