// The automation contract, end to end against the fixture app of test screens.
#include "event_loop.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Readable failures.
inline void PrintTo(const QJsonObject& o, std::ostream* os)
{
    *os << QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}
// A JSON document can't hold a bare value at its top, so the value is wrapped in an array of one:
// a failing 0 prints as [0].
inline void PrintTo(const QJsonValue& v, std::ostream* os)
{
    *os << QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).toStdString();
}

namespace {

// The limit for one answer, not for a whole test. The first answer also includes the app's start,
// and a "wait" or "drag" has to end within it.
constexpr int AnswerTimeoutMs = 15000;

// The fixture binary with its own documents and the test resources.
class Fixture {
public:
    // The extra arguments come after the fixed ones, as with "--window 300x400". A failed start
    // isn't reported here: the first answer() then finds no running process and gives its "no
    // answer" object.
    explicit Fixture(const QStringList& extra = {})
    {
        ensureTestApp();
        // Starts from a copy of the whole environment, because the one set on the process replaces
        // what the child would otherwise inherit.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        m_proc.setProcessEnvironment(env);
        m_proc.start(QStringLiteral(FIXTURE_PATH),
                     QStringList{"--automation", "--documents", m_docs.path(), "--resources",
                                 QStringLiteral(FIXTURE_RESOURCES)} + extra);
        m_proc.waitForStarted();
    }
    // A failed ASSERT leaves a test before its "quit", so the app may still be running here. It is
    // killed and waited for before the members go.
    ~Fixture()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished();
        }
    }

    // Doesn't wait for the answer, so several commands can be queued. Each one still needs its own
    // answer() call, in the same order, or later answers are matched to the wrong command.
    void write(const QString& line) { m_proc.write(line.toUtf8() + '\n'); }

    // The next answer line, parsed; every stdout line must be one object.
    QJsonObject answer()
    {
        QDeadlineTimer deadline(AnswerTimeoutMs);
        // A line left over from an earlier read is served without waiting. Otherwise the output is
        // read in slices of at most 20 ms, so that an app that has ended is noticed long before
        // the deadline.
        while (!m_out.contains('\n') && !deadline.hasExpired()) {
            m_proc.waitForReadyRead(20);
            m_out += m_proc.readAllStandardOutput();
            m_err += m_proc.readAllStandardError();
            if (m_proc.state() == QProcess::NotRunning) {
                // Output can arrive between the read above and the exit, so it is read once more
                // before giving up.
                m_out += m_proc.readAllStandardOutput();
                break;
            }
        }
        const qsizetype end = m_out.indexOf('\n');
        // A timeout and an app that ended without a full line both come out as an ordinary
        // refusal, so the caller's comparison fails instead of the test hanging.
        if (end < 0)
            return {{"ok", false}, {"error", "no answer"}};
        const QByteArray line = m_out.left(end);
        // Only the first line is taken. Two answers that arrive in one read stay in order: the
        // second waits in m_out for the next call.
        m_out.remove(0, end + 1);
        m_allOut += line + '\n';
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        // This must be an EXPECT: an ASSERT returns without a value, which a function with a
        // result can't do. A line that isn't an object gives an empty object after the failure.
        EXPECT_TRUE(doc.isObject()) << "not an answer line: " << line.toStdString();
        return doc.object();
    }

    // Pairs the command with the next answer, so no earlier answer may still be outstanding when
    // this is called.
    QJsonObject send(const QString& line)
    {
        write(line);
        return answer();
    }

    QStringList texts()
    {
        QStringList out;
        for (const QJsonValue& v : send("texts").value("texts").toArray())
            out << v.toString();
        return out;
    }

    QString screen() { return send("screen").value("screen").toString(); }

    // Polls until the screen has that name.
    bool waitForScreen(const QString& name)
    {
        // Up to 50 rounds with a 20 ms pause each, so at least a second before it gives up. The
        // pause is a command, so it is spent in the app, where slides and timers go on.
        for (int i = 0; i < 50; ++i) {
            if (screen() == name)
                return true;
            send("wait 20");
        }
        return false;
    }

    QProcess& process() { return m_proc; }
    // Joins the lines already answered, the rest still buffered and what the process has not
    // handed over yet. That last part is taken out of the process without being kept, so call this
    // at the end of a test, after the last answer().
    QByteArray allOutput() { return m_allOut + m_out + m_proc.readAllStandardOutput(); }
    QByteArray allErrors() { return m_err + m_proc.readAllStandardError(); }
    QString documents() const { return m_docs.path(); }

private:
    // Declared before the process and so destroyed after it: the app's documents outlast the app.
    QTemporaryDir m_docs;
    QProcess m_proc;
    // m_out holds output that answer() has not returned yet, m_allOut the lines it has returned,
    // and m_err all of stderr read so far.
    QByteArray m_out, m_allOut, m_err;
};

// Gives the first match in the scene's order, or an empty object if there is none. Reading a field
// of that empty object gives undefined, so a test for absence checks isEmpty().
QJsonObject findItem(const QJsonObject& scene, const QString& key, const QString& value)
{
    for (const QJsonValue& v : scene.value("items").toArray())
        if (v.toObject().value(key).toString() == value)
            return v.toObject();
    return {};
}

// Compared as a whole object, so an answer with any further field is not equal to it.
const QJsonObject Ok{{"ok", true}};

TEST(Automation, readsTheScreenAndWhatItShows)
{
    Fixture app;
    // The overlay must be there and null: an answer without that key would not be equal.
    EXPECT_EQ(app.send("screen"), (QJsonObject{{"ok", true}, {"screen", "home"}, {"overlay", QJsonValue()}}));
    const QStringList texts = app.texts();
    EXPECT_EQ(texts.value(0), "Home title");
    EXPECT_TRUE(texts.contains("Next"));

    const QJsonObject scene = app.send("scene");
    EXPECT_TRUE(scene.value("ok").toBool());
    const QJsonObject title = findItem(scene, "text", "Home title");
    EXPECT_EQ(title.value("kind").toString(), "text");
    EXPECT_EQ(title.value("fontSize").toDouble(), 40);
    EXPECT_EQ(title.value("font").toString(), "systemFontBold");
    EXPECT_EQ(title.value("fill").toArray(), (QJsonArray{1, 1, 1, 1}));
    // "x" is the left edge and the width depends on the font, so the centre is checked instead: a
    // title 200 wide would have to start at 284 to be centred on 384.
    EXPECT_NEAR(title.value("x").toDouble() + title.value("w").toDouble() / 2, 384, 0.5);
    EXPECT_EQ(title.value("alpha").toDouble(), 1);
    EXPECT_EQ(title.value("rotation").toDouble(), 0);

    const QJsonObject image = findItem(scene, "image", "Art/dot.svg");
    EXPECT_EQ(image.value("kind").toString(), "image");
    EXPECT_EQ(image.value("w").toDouble(), 50);
    EXPECT_EQ(image.value("x").toDouble(), 675);

    // The button's parts are live; the grey twin under the hidden live "Hint" is not.
    EXPECT_EQ(findItem(scene, "text", "Next").value("live"), QJsonValue(true));
    EXPECT_EQ(findItem(scene, "text", "Hint").value("live"), QJsonValue(false));
    EXPECT_TRUE(findItem(scene, "text", "Deep").isEmpty()) << "scrolled out of view";
    // Plain text has no "live" field at all, which is not the same as false.
    EXPECT_TRUE(findItem(scene, "text", "Home title").value("live").isUndefined());
    EXPECT_EQ(app.send("quit"), Ok);
}

TEST(Automation, pressTapAndOpenChangeScreens)
{
    Fixture app;
    EXPECT_EQ(app.send("press Next"), Ok);
    // The new name counts as soon as the change begins, before the slide has ended, so the texts
    // need the further wait below.
    ASSERT_TRUE(app.waitForScreen("second"));
    EXPECT_FALSE(app.texts().contains("param: none")) << "still sliding in from the right";
    EXPECT_EQ(app.send("wait 250"), Ok);
    EXPECT_TRUE(app.texts().contains("param: none"));

    const QJsonObject back = findItem(app.send("scene"), "text", "Back");
    // The scene gives the top left corner, so 5 is added both ways to land inside the label: an
    // item at 100, 200 is tapped at 105, 205.
    EXPECT_EQ(app.send(QString("tap %1 %2").arg(back.value("x").toDouble() + 5).arg(back.value("y").toDouble() + 5)), Ok);
    ASSERT_TRUE(app.waitForScreen("home"));

    EXPECT_EQ(app.send("open second {\"tag\": \"from open\"}"), Ok);
    EXPECT_EQ(app.screen(), "second");
    EXPECT_TRUE(app.texts().contains("param: from open"));
    EXPECT_FALSE(app.send("open nowhere").value("ok").toBool());
    // Parameters have to be a JSON object. Neither this refusal nor the unknown name above may
    // leave the current screen, as the next line checks.
    EXPECT_FALSE(app.send("open home [1]").value("ok").toBool());
    EXPECT_EQ(app.screen(), "second");

    EXPECT_EQ(app.send("open home"), Ok);
    EXPECT_FALSE(app.send("press Hint").value("ok").toBool()) << "only its grey twin shows";
    EXPECT_FALSE(app.send("press Nothing here").value("ok").toBool());
    EXPECT_EQ(app.send("press Undo"), Ok);
    EXPECT_TRUE(app.texts().contains("undone"));

    EXPECT_EQ(app.send("press Panel"), Ok);
    EXPECT_EQ(app.send("wait 250"), Ok);
    EXPECT_EQ(app.send("screen"), (QJsonObject{{"ok", true}, {"screen", "home"}, {"overlay", "panel"}}));
    EXPECT_FALSE(app.send("press Undo").value("ok").toBool()) << "the overlay is modal";
    EXPECT_EQ(app.send("press Close"), Ok);
    EXPECT_EQ(app.send("screen").value("overlay"), QJsonValue());
    EXPECT_EQ(app.send("quit"), Ok);
}

TEST(Automation, dragScrollsAndWaitHoldsLaterCommands)
{
    Fixture app;
    EXPECT_FALSE(app.send("press Deep").value("ok").toBool());
    // The finger moves up by 500 in 200 ms, which scrolls the content up with it. The answer comes
    // after the drag, so "Deep" can be pressed right away.
    EXPECT_EQ(app.send("drag 384 890 384 390 200"), Ok);
    EXPECT_EQ(app.send("press Deep"), Ok);
    EXPECT_TRUE(app.texts().contains("deep pressed"));

    QElapsedTimer clock;
    clock.start();
    // Both commands are written before any answer is read, so the app itself has to hold back
    // "screen" until the 300 ms are over. The check allows 10 ms less for timer rounding.
    app.write("wait 300");
    app.write("screen");
    EXPECT_EQ(app.answer(), Ok);
    EXPECT_EQ(app.answer().value("screen").toString(), "home");
    EXPECT_GE(clock.elapsed(), 290);
    EXPECT_EQ(app.send("quit"), Ok);
}

TEST(Automation, alertsUrlsAndAppEvents)
{
    Fixture app;
    EXPECT_EQ(app.send("alert"), (QJsonObject{{"ok", true}, {"alert", QJsonValue()}}));
    EXPECT_FALSE(app.send("alert-press 1").value("ok").toBool());
    EXPECT_EQ(app.send("press Alert"), Ok);
    EXPECT_EQ(app.send("alert").value("alert"),
              (QJsonObject{{"title", "Title"}, {"text", "Body text"}, {"buttons", QJsonArray{"OK", "Cancel"}}}));
    EXPECT_FALSE(app.send("press Undo").value("ok").toBool()) << "the alert is modal";
    // Buttons count from 1: "OK" is 1, "Cancel" is 2, so 3 is refused. The alert stays up after
    // the refusal and can still be answered.
    EXPECT_FALSE(app.send("alert-press 3").value("ok").toBool());
    EXPECT_EQ(app.send("alert-press 2"), Ok);
    EXPECT_TRUE(app.texts().contains("alert answered 2"));
    EXPECT_EQ(app.send("alert").value("alert"), QJsonValue());

    EXPECT_EQ(app.send("opened"), (QJsonObject{{"ok", true}, {"urls", QJsonArray{}}}));
    EXPECT_EQ(app.send("press Link"), Ok);
    EXPECT_EQ(app.send("opened"), (QJsonObject{{"ok", true}, {"urls", QJsonArray{"https://example.org/page"}}}));

    for (const char* which : {"suspend", "resume", "exit"}) {
        EXPECT_EQ(app.send(QString("event ") + which), Ok);
        // Builds the event's name from the command's word: "suspend" becomes "S" and "uspend", so
        // the text is "event applicationSuspend".
        EXPECT_TRUE(app.texts().contains(QString("event application") + QChar(which[0]).toUpper() + (which + 1)));
    }
    EXPECT_FALSE(app.send("event sleep").value("ok").toBool());
    EXPECT_EQ(app.send("quit"), Ok);
}

TEST(Automation, globalsAndSettingsButNeverASecret)
{
    Fixture app;
    const QString secret = "Bearer lip_SECRETVALUE123";
    EXPECT_EQ(app.send("set bearer \"" + secret + "\""), Ok);
    const QJsonObject refused = app.send("global bearer");
    EXPECT_FALSE(refused.value("ok").toBool());
    // The refusal has to be for secrecy: a global that was merely unknown would be refused as
    // well.
    EXPECT_TRUE(refused.value("error").toString().contains("secret"));
    EXPECT_FALSE(app.send("global Token").value("ok").toBool());

    EXPECT_EQ(app.send("set SoundOn 0"), Ok);
    EXPECT_EQ(app.send("global SoundOn"), (QJsonObject{{"ok", true}, {"value", 0}}));
    // The value set by name also shows in the settings array, at index 22.
    EXPECT_EQ(app.send("settings").value("value").toArray().at(22), QJsonValue(0));
    // A value of another type than the global's is refused, just like an unknown name or broken
    // JSON below.
    EXPECT_FALSE(app.send("set SoundOn \"loud\"").value("ok").toBool());
    EXPECT_FALSE(app.send("global NoSuchGlobal").value("ok").toBool());
    EXPECT_FALSE(app.send("set NoSuchGlobal 1").value("ok").toBool());
    EXPECT_FALSE(app.send("set SoundOn {broken").value("ok").toBool());
    EXPECT_EQ(app.send("quit"), Ok);
    // Only after the exit is the output complete, so the search below also covers what the app
    // writes while it ends.
    app.process().waitForFinished();
    EXPECT_FALSE(app.allOutput().contains("SECRETVALUE"));
    EXPECT_FALSE(app.allErrors().contains("SECRETVALUE"));
}

TEST(Automation, shotWritesAPngOfTheWindow)
{
    // A fixed window size makes the picture's size known: the shot has the window's pixels.
    Fixture app({"--window", "300x400"});
    const QString path = app.documents() + "/shot.png";
    EXPECT_EQ(app.send("shot " + path), Ok);
    QImage image(path, "PNG");
    EXPECT_EQ(image.size(), QSize(300, 400));
    EXPECT_FALSE(app.send("shot /nonexistent-dir/x.png").value("ok").toBool());
    EXPECT_EQ(app.send("quit"), Ok);
}

TEST(Automation, badCommandsAreAnsweredAndQuitExitsCleanly)
{
    Fixture app;
    // A null error means that the wording is free, but some text is still required.
    struct Row { const char* line; const char* error; };
    const Row rows[] = {{"fly away", "unknown command"},
                        {"tap 1", nullptr},
                        {"tap x y", nullptr},
                        {"wait soon", nullptr},
                        {"drag 1 2 3", nullptr},
                        {"screen please", nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const QJsonObject answer = app.send(row.line);
        // The default of true makes an answer without "ok" fail here instead of passing as a
        // refusal.
        EXPECT_FALSE(answer.value("ok").toBool(true));
        EXPECT_FALSE(answer.value("error").toString().isEmpty());
        if (row.error) {
            EXPECT_EQ(answer.value("error").toString(), row.error);
        }
    }
    EXPECT_EQ(app.send("tap 5 5"), Ok);
    EXPECT_EQ(app.send("quit"), Ok);
    ASSERT_TRUE(app.process().waitForFinished(5000));
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.process().exitCode(), 0);
    // The answer to "quit" must be the last thing on stdout, with nothing printed after it.
    EXPECT_TRUE(app.allOutput().trimmed().endsWith("{\"ok\":true}"));
}

TEST(Automation, theEndOfInputEndsTheApp)
{
    Fixture app;
    app.write("screen");
    // The channel closes only once the pending data is written, so "screen" still reaches the app
    // before the end of input and gets its answer. No "quit" is sent.
    app.process().closeWriteChannel();
    EXPECT_EQ(app.answer().value("screen").toString(), "home");
    ASSERT_TRUE(app.process().waitForFinished(5000));
    EXPECT_EQ(app.process().exitCode(), 0);
}

} // namespace
