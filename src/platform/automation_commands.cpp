// The automation commands. Each answers through done exactly once.
#include "automation.h"
#include "automation_internal.h"

#include "appevents.h"
#include "display.h"
#include "native.h"
#include "scenes.h"
#include "window.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <memory>

namespace automation {
namespace {

using Done = std::function<void(const QJsonObject&)>;

// Target spacing of a drag's moves; a drag shorter than two of these makes a single move.
constexpr int DragStepMs = 16;
// Ten minutes, the longest time that wait and drag accept.
constexpr int MaxWaitMs = 600000;

// Holds the lookup in a function-local static, built at first use, and hands out a reference so
// that setGlobalLookup can assign through it.
std::function<const Global*(const QString&)>& globalLookup()
{
    static std::function<const Global*(const QString&)> find;
    return find;
}

// Kept the same way as the lookup; while it is empty, the settings command answers with an empty
// array.
std::function<QJsonValue()>& settingsRecord()
{
    static std::function<QJsonValue()> record;
    return record;
}

const Global* findGlobal(const QString& name)
{
    // Calling an empty std::function throws, so an unset lookup is answered like an unknown name.
    return globalLookup() ? globalLookup()(name) : nullptr;
}

QJsonObject ok() { return {{"ok", true}}; }
QJsonObject fail(const QString& error) { return {{"ok", false}, {"error", error}}; }

// An empty name becomes JSON null, which a reader can tell from a real name.
QJsonValue nameOrNull(const QString& name) { return name.isEmpty() ? QJsonValue() : QJsonValue(name); }

// Any JSON value, scalars too (wrapped in an array to parse).
bool parseJson(const QString& text, QJsonValue* out)
{
    QJsonParseError error;
    // The text 5 becomes [5] and yields one element. Empty text gives [] and "1,2" gives two
    // elements, so the size test refuses both and out keeps its old value.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text.toUtf8() + "]", &error);
    if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
        return false;
    *out = doc.array().at(0);
    return true;
}

// Needs exactly count numbers from words[from] to the end: "tap 10 20" passes as 3 words with from
// 1 and count 2. On failure out may be partly filled, so callers use it only after true.
bool toNumbers(const QStringList& words, int from, int count, double* out)
{
    if (words.size() != from + count)
        return false;
    for (int i = 0; i < count; ++i) {
        bool good = false;
        out[i] = words[from + i].toDouble(&good);
        if (!good)
            return false;
    }
    return true;
}

// The words after the command name, as one text.
QString rest(const QString& line, int words)
{
    QString tail = line;
    // Each pass drops one leading word. Working on the raw line keeps runs of spaces inside the
    // remaining text, which the split words have lost.
    for (int i = 0; i < words; ++i) {
        tail = tail.trimmed();
        const qsizetype space = tail.indexOf(QLatin1Char(' '));
        tail = space < 0 ? QString() : tail.mid(space + 1);
    }
    return tail.trimmed();
}

// Both phases go out in the same call at the same point, with no move between them.
QJsonObject tap(double x, double y)
{
    display::dispatchTouch(QStringLiteral("began"), x, y);
    display::dispatchTouch(QStringLiteral("ended"), x, y);
    return ok();
}

// Sends the start at once and the rest from a timer, so it returns before the drag ends; the last
// tick calls done.
void drag(const double* v, const Done& done)
{
    // The timer's lambda outlives the caller's array, so the values go into locals that it
    // captures by value.
    const double x1 = v[0], y1 = v[1], x2 = v[2], y2 = v[3];
    // For 100 ms this gives 100 / 16 = 6 moves, set 100 / 6 = 16 ms apart. For 0 ms the floors of
    // 1 leave one move after 1 ms.
    const int steps = qMax(1, int(v[4]) / DragStepMs);
    display::dispatchTouch(QStringLiteral("began"), x1, y1);
    // Captured copies are const inside the lambda; the shared pointer lets the ticks advance one
    // count.
    auto step = std::make_shared<int>(0);
    auto* timer = new QTimer;
    timer->setInterval(qMax(1, int(v[4]) / steps));
    QObject::connect(timer, &QTimer::timeout, [=] {
        // t runs from 1/steps to exactly 1, so the last move lands on the end point before the
        // touch ends there.
        const double t = double(++*step) / steps;
        const double x = x1 + (x2 - x1) * t, y = y1 + (y2 - y1) * t;
        display::dispatchTouch(QStringLiteral("moved"), x, y);
        if (*step < steps)
            return;
        display::dispatchTouch(QStringLiteral("ended"), x2, y2);
        timer->stop();
        // The timer owns the lambda now running, and with it done, so it may be destroyed only
        // after this call returns.
        timer->deleteLater();
        done(ok());
    });
    timer->start();
}

QJsonObject global(const QString& name)
{
    const Global* entry = findGlobal(name);
    if (!entry)
        return fail(QStringLiteral("unknown global ") + name);
    // Tested before the getter runs, so a secret value is not even fetched.
    if (entry->secret)
        return fail(QStringLiteral("secret: ") + name + QStringLiteral(" cannot be read"));
    return {{"ok", true}, {"value", entry->get()}};
}

QJsonObject setGlobal(const QString& name, const QString& json)
{
    const Global* entry = findGlobal(name);
    if (!entry)
        return fail(QStringLiteral("unknown global ") + name);
    QJsonValue value;
    if (!parseJson(json, &value))
        return fail(QStringLiteral("bad JSON value"));
    // An entry with an empty setter is refused like one whose setter returns false; the test must
    // precede the call.
    if (!entry->set || !entry->set(value))
        return fail(QStringLiteral("wrong type for ") + name);
    return ok();
}

QJsonObject open(const QString& name, const QString& json)
{
    if (!scenes::isRegistered(name))
        return fail(QStringLiteral("unknown screen ") + name);
    QJsonValue params;
    // Parameters are optional: empty text leaves params null, which toObject turns into an empty
    // object. Valid JSON of another type, such as 5 or [1], is refused.
    if (!json.isEmpty() && (!parseJson(json, &params) || !params.isObject()))
        return fail(QStringLiteral("parameters must be a JSON object"));
    // All checks come before this, so a refused command leaves the current screen in place.
    scenes::removeScreen(scenes::currentName());
    scenes::gotoScreen(name, {}, params.toObject());
    return ok();
}

QJsonObject appEvent(const QString& which)
{
    const char* type = nullptr;
    if (which == QLatin1String("suspend"))
        type = appevents::ApplicationSuspend;
    else if (which == QLatin1String("resume"))
        type = appevents::ApplicationResume;
    else if (which == QLatin1String("exit"))
        type = appevents::ApplicationExit;
    if (!type)
        return fail(QStringLiteral("event must be suspend, resume or exit"));
    appevents::dispatch(QString::fromLatin1(appevents::SystemEvent),
                        QJsonObject{{QStringLiteral("type"), QString::fromLatin1(type)}});
    return ok();
}

QJsonObject alert()
{
    const auto shown = native::currentAlert();
    // Having no alert is a normal answer with a null value, not an error.
    if (!shown)
        return {{"ok", true}, {"alert", QJsonValue()}};
    return {{"ok", true},
            {"alert", QJsonObject{{"title", shown->title}, {"text", shown->text},
                                  {"buttons", QJsonArray::fromStringList(shown->buttons)}}}};
}

QJsonObject alertPress(const QString& word)
{
    bool good = false;
    const int n = word.toInt(&good);
    if (!native::currentAlert())
        return fail(QStringLiteral("no alert"));
    // toInt gives 0 for text that is no number, so good is tested first to keep that 0 from being
    // pressed as a button.
    if (!good || !native::pressAlertButton(n))
        return fail(QStringLiteral("no button ") + word);
    return ok();
}

QJsonObject shot(const QString& path)
{
    platform::Window* w = platform::window();
    if (!w)
        return fail(QStringLiteral("no window"));
    if (path.isEmpty())
        return fail(QStringLiteral("shot needs a path"));
    // The format is named, so the file is a PNG whatever its extension.
    if (!w->grabImage().save(path, "PNG"))
        return fail(QStringLiteral("cannot write ") + path);
    return ok();
}

QJsonObject press(const QString& label)
{
    QPointF centre;
    // The label serves only to find a point; the touch itself goes through tap at the control's
    // centre.
    if (label.isEmpty() || !findLiveControl(label, &centre))
        return fail(QStringLiteral("no live control labelled ") + label);
    return tap(centre.x(), centre.y());
}

// One command line, split into words (the command's name first).
struct Call {
    // Both references hold only while the handler runs, so one that answers later must copy what
    // it needs.
    const QString& line;
    const QStringList& words;
};

// As maxArgs, it lifts the upper limit.
constexpr int AnyCount = -1;

// The commands: name, how many words may follow it (outside that range the
// answer is "bad arguments for NAME"), and the handler, which answers
// through done exactly once.
struct Command {
    const char* name;
    int minArgs;
    int maxArgs;
    // A plain function pointer, so the table's lambdas cannot capture; their input comes through
    // call and done.
    void (*run)(const Call& call, const Done& done);
};

// Commands with the range 0 to AnyCount check their arguments themselves and so can answer with
// their own text, such as "usage: tap X Y".
const Command Commands[] = {
    {"screen", 0, 0,
     [](const Call&, const Done& done) {
         done({{"ok", true}, {"screen", nameOrNull(scenes::currentName())},
               {"overlay", nameOrNull(scenes::overlayName())}});
     }},
    {"scene", 0, 0, [](const Call&, const Done& done) { done(sceneListing()); }},
    {"texts", 0, 0, [](const Call&, const Done& done) { done(textsListing()); }},
    {"tap", 0, AnyCount,
     [](const Call& c, const Done& done) {
         double v[2];
         done(toNumbers(c.words, 1, 2, v) ? tap(v[0], v[1]) : fail(QStringLiteral("usage: tap X Y")));
     }},
    {"press", 0, AnyCount, [](const Call& c, const Done& done) { done(press(rest(c.line, 1))); }},
    {"drag", 0, AnyCount,
     [](const Call& c, const Done& done) {
         double v[5];
         // toNumbers comes first because v holds no values until it succeeds.
         if (!toNumbers(c.words, 1, 5, v) || v[4] < 0 || v[4] > MaxWaitMs)
             return done(fail(QStringLiteral("usage: drag X1 Y1 X2 Y2 MS")));
         drag(v, done);
     }},
    {"wait", 0, AnyCount,
     [](const Call& c, const Done& done) {
         double v[1];
         if (!toNumbers(c.words, 1, 1, v) || v[0] < 0 || v[0] > MaxWaitMs)
             return done(fail(QStringLiteral("usage: wait MS")));
         // done is copied, since the caller's reference may be gone when the timer fires.
         // Fractions are cut: 1.9 waits 1 ms.
         QTimer::singleShot(int(v[0]), [done] { done(ok()); });
     }},
    {"global", 1, 1, [](const Call& c, const Done& done) { done(global(c.words[1])); }},
    {"set", 2, AnyCount, [](const Call& c, const Done& done) { done(setGlobal(c.words[1], rest(c.line, 2))); }},
    {"settings", 0, 0,
     [](const Call&, const Done& done) {
         done({{"ok", true}, {"value", settingsRecord() ? settingsRecord()() : QJsonValue(QJsonArray())}});
     }},
    {"open", 1, AnyCount, [](const Call& c, const Done& done) { done(open(c.words[1], rest(c.line, 2))); }},
    {"event", 1, 1, [](const Call& c, const Done& done) { done(appEvent(c.words[1])); }},
    {"alert", 0, 0, [](const Call&, const Done& done) { done(alert()); }},
    {"alert-press", 1, 1, [](const Call& c, const Done& done) { done(alertPress(c.words[1])); }},
    {"opened", 0, 0,
     [](const Call&, const Done& done) {
         done({{"ok", true}, {"urls", QJsonArray::fromStringList(native::openedUrls())}});
     }},
    {"shot", 0, AnyCount, [](const Call& c, const Done& done) { done(shot(rest(c.line, 1))); }},
    {"quit", 0, 0, [](const Call&, const Done& done) { done(ok()); }},
};

} // namespace

void execute(const QString& line, Done done)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // value(0) gives an empty name for a blank line, where indexing would be out of range; it
    // matches no command.
    const QString name = words.value(0);
    for (const Command& command : Commands) {
        if (name != QLatin1String(command.name))
            continue;
        // The name itself does not count: "global a" has 2 words and 1 argument.
        const int args = int(words.size()) - 1;
        if (args < command.minArgs || (command.maxArgs != AnyCount && args > command.maxArgs))
            return done(fail(QStringLiteral("bad arguments for ") + name));
        return command.run({line, words}, done);
    }
    done(fail(QStringLiteral("unknown command")));
}

void setGlobalLookup(std::function<const Global*(const QString&)> find)
{
    globalLookup() = std::move(find);
}

void setSettingsRecord(std::function<QJsonValue()> record)
{
    settingsRecord() = std::move(record);
}

} // namespace automation
