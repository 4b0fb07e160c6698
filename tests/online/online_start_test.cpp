// The way into the online part as the user meets it: the real binary, its
// start screen, the certificate prompt, the sign-in prompt and the stream
// check, against the fake server.
#include "app_driver.h"
#include "event_loop.h"
#include "fake_server.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// The token as the server knows it. Tests store it with one more character, which the app cuts off
// before it builds the header.
const QString Token = QStringLiteral("lip_e2eToken42");

// Holds no server or app: the tests need different start arguments, and some start several apps
// against one server, so each test makes its own.
class OnlineStart : public ::testing::Test {
protected:
    void SetUp() override { ensureTestApp(); }

    bool startApp(AppDriver& app, const QString& base, QStringList extra = {})
    {
        return app.start(QStringList{"--server", base} + extra);
    }
    // Opens the start screen again once the stored token is in place.
    void reopenWithToken(AppDriver& app, const QString& storedToken)
    {
        // The token has to be set before the screen opens, because opening it starts the account
        // check that uses the token. A failed assertion here ends this helper but not the calling
        // test.
        const QJsonObject set = app.send("set Token \"" + storedToken + "\"");
        ASSERT_TRUE(set["ok"].toBool()) << set["error"].toString().toStdString();
        ASSERT_TRUE(app.send("open loading")["ok"].toBool());
    }
    // The app shows the screen name.
    static bool wentTo(AppDriver& app, const QString& name) { return app.screen() == name; }
    static bool hasText(AppDriver& app, const QString& part)
    {
        for (const QString& t : app.texts())
            if (t.contains(part))
                return true;
        return false;
    }
};

// Gives an address where nothing listens. Port 0 lets the system pick a free port, and the probe
// closes it again on return, so a connection is refused quickly instead of running into a timeout.
QString refusedBase()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return QStringLiteral("http://127.0.0.1:%1/").arg(probe.serverPort());
}

} // namespace

// Each row runs a fresh app against the one server: let the start-up check finish, set up the
// answer, then open the start screen again and look at the single request that follows.
TEST_F(OnlineStart, StoredTokenLeadsWhereTheAnswerSays)
{
    FakeServer server;
    ASSERT_TRUE(server.start());
    struct Row {
        const char* name;
        QString storedToken;
        QJsonArray script; // empty: the server's own answer
        const char* screen;
    };
    // The server's refusal of an unknown token, scripted here so that even the valid token of its
    // row meets a 401.
    const QJsonObject refused{{"status", 401}, {"body", QJsonObject{{"error", "No such token"}}}};
    const std::vector<Row> rows{
        {"accepted token opens the lobby", Token + "1", {}, "seek"},
        {"refused token asks to sign in", Token + "1", QJsonArray{refused}, "preoauth"},
        {"an answer that is no account asks to sign in", Token + "1",
         QJsonArray{QJsonObject{{"status", 200}, {"body", QJsonObject{{"id", "x"}}}}}, "preoauth"},
        {"an HTML error page asks to sign in", Token + "1",
         QJsonArray{QJsonObject{{"status", 500}, {"contentType", "text/html"}, {"body", "<html>oops</html>"}}}, "preoauth"},
        {"no stored token: no header, sign in", "", {}, "preoauth"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AppDriver app;
        ASSERT_TRUE(startApp(app, server.baseUrl()));
        // The first check, with whatever secure storage held, is answered first.
        ASSERT_TRUE(app.waitFor("screen", [&](const QJsonObject&) {
            return wentTo(app, "preoauth") || wentTo(app, "seek");
        }, 5000));
        // Reset only after the first check has been answered; any earlier, that request could land
        // in the new log and the count below would be 2. The token is registered after the reset
        // for the same reason: it belongs to the second check.
        server.reset();
        server.tokens({{Token, "Bobby"}});
        if (!row.script.isEmpty())
            server.script("GET", "/api/account", row.script);
        reopenWithToken(app, row.storedToken);
        EXPECT_TRUE(app.waitFor("screen", [&](const QJsonObject&) { return wentTo(app, row.screen); }, 5000));
        const QJsonArray log = server.log();
        // Exactly one request also proves that a 401, a 500 or an unusable body is not retried. It
        // is an ASSERT because the lines below read the first entry.
        ASSERT_EQ(log.size(), 1);
        const QJsonObject request = log.first().toObject();
        EXPECT_EQ(request["method"].toString(), "GET");
        EXPECT_EQ(request["target"].toString(), "/api/account");
        EXPECT_EQ(request["body"].toString(), "");
        // A stored value of Token plus 1 must arrive as Token alone. With nothing stored the
        // header is absent, which reads as an empty string.
        EXPECT_EQ(headerValue(request, "Authorization"), row.storedToken.isEmpty() ? "" : "Bearer " + Token);
        // A missing username reads as empty, so the rows that end at the sign-in prompt also prove
        // that no account was kept from a bad answer.
        EXPECT_EQ(app.global("AccountDecoded").toObject()["username"].toString(),
                  QString(row.screen) == "seek" ? "Bobby" : "");
        EXPECT_FALSE(app.stderrText().contains(Token)) << "the token never reaches the console";
        EXPECT_FALSE(app.stderrText().contains("Network error"));
        // Stored tokens outlast the process, so it is emptied before the next row starts its app.
        app.send("set Token \"\"");
        app.quit();
    }
}

TEST_F(OnlineStart, UnreachableServerOffersTheOfflineButtonsAfterTwoSeconds)
{
    AppDriver app;
    ASSERT_TRUE(startApp(app, refusedBase()));
    // Looked at right after the start, before the two seconds are up: the buttons must not flash
    // up on a normal start.
    EXPECT_FALSE(hasText(app, "Play Offline"));
    // The limit is twice the expected delay, to leave room for a slow machine.
    EXPECT_TRUE(app.waitFor("texts", [&](const QJsonObject&) { return hasText(app, "Play Offline"); }, 4000));
    EXPECT_TRUE(hasText(app, "Historical Games"));
    EXPECT_TRUE(hasText(app, "Puzzles"));
    EXPECT_TRUE(hasText(app, "refused")) << app.texts().join(" | ").toStdString();
    EXPECT_EQ(app.screen(), "loading");
    EXPECT_FALSE(app.stderrText().contains("Network error")) << "the start screen's check prints nothing";
    EXPECT_TRUE(app.send("press Play Offline")["ok"].toBool());
    EXPECT_TRUE(app.waitFor("screen", [&](const QJsonObject&) { return wentTo(app, "offlineChoice"); }, 3000));
    app.quit();
}

TEST_F(OnlineStart, OfflineButtonCancelsTheCheck)
{
    FakeServer server;
    ASSERT_TRUE(server.start());
    server.tokens({{Token, "Bobby"}});
    // The answer must come after the buttons appear at about 2 s, yet within the wait below.
    // Pressing at 2 s and waiting 2.5 s ends at 4.5 s, past the answer at 3.5 s. Change these
    // times together.
    server.script("GET", "/api/account", {QJsonObject{{"delayMs", 3500}, {"body", QJsonObject{{"username", "Bobby"}}}}}, true);
    AppDriver app;
    ASSERT_TRUE(startApp(app, server.baseUrl()));
    ASSERT_TRUE(app.waitFor("texts", [&](const QJsonObject&) { return hasText(app, "Puzzles"); }, 4000));
    EXPECT_TRUE(app.send("press Puzzles")["ok"].toBool());
    app.send("wait 2500");
    // This account would open the lobby if the cancelled check were still heard, so both screens
    // the check can lead to are ruled out.
    EXPECT_FALSE(wentTo(app, "seek")) << "no later answer moves the user away";
    EXPECT_FALSE(wentTo(app, "preoauth"));
    app.quit();
}

TEST_F(OnlineStart, CertificateFailureByStore)
{
    FakeServer server;
    // The certificate is signed by the test CA, which the app does not know unless it gets
    // --ca-file.
    ASSERT_TRUE(server.startTls(FakeServer::certDir() + "/server.pem", FakeServer::certDir() + "/server.key"));
    // The same failure shows in two ways: with the apple store the app moves to the ssl screen,
    // otherwise it stays on the start screen and shows a message there.
    for (bool apple : {false, true}) {
        SCOPED_TRACE(apple ? "apple store" : "other store");
        AppDriver app;
        ASSERT_TRUE(startApp(app, server.baseUrl(), apple ? QStringList{"--store", "apple"} : QStringList{}));
        if (apple) {
            EXPECT_TRUE(app.waitFor("screen", [&](const QJsonObject&) { return wentTo(app, "ssl"); }, 5000));
        } else {
            EXPECT_TRUE(app.waitFor("texts", [&](const QJsonObject&) {
                return hasText(app, "you need to install an SSL certificate");
            }, 5000)) << app.texts().join(" | ").toStdString();
            EXPECT_EQ(app.screen(), "loading");
        }
        app.quit();
    }
    AppDriver trusted;
    ASSERT_TRUE(startApp(trusted, server.baseUrl(), {"--ca-file", FakeServer::certDir() + "/ca.pem"}));
    EXPECT_TRUE(trusted.waitFor("screen", [&](const QJsonObject&) { return wentTo(trusted, "preoauth"); }, 5000))
        << "with the test CA the TLS check reaches the server (no token: sign in)";
    // The two apps before broke off during the TLS handshake and so sent no request; the one entry
    // is from the app that knows the CA.
    EXPECT_EQ(server.log().size(), 1);
    trusted.quit();
}

TEST_F(OnlineStart, StreamCheckPrintsProgressAndKeepsTheWholeStream)
{
    FakeServer server;
    ASSERT_TRUE(server.start());
    const QString full = QStringLiteral("{\"type\":\"gameFull\",\"id\":\"ab12CD34\"}\n");
    const QString state = QStringLiteral("{\"type\":\"gameState\",\"moves\":\"e2e4\",\"status\":\"mate\"}\n");
    // Four pieces, 200 ms apart: a full line, a bare newline, and a second line cut after 10
    // characters, in the middle of its type. The app has to join them without losing the blank
    // line or the split.
    server.script("GET", "/api/board/game/stream/ab12CD34",
                  {QJsonObject{{"parts", QJsonArray{QJsonObject{{"data", full}}, QJsonObject{{"data", "\n"}, {"delayMs", 200}},
                                                    QJsonObject{{"data", state.left(10)}, {"delayMs", 200}},
                                                    QJsonObject{{"data", state.mid(10)}, {"delayMs", 200}}}}}});
    AppDriver app;
    ASSERT_TRUE(startApp(app, server.baseUrl()));
    ASSERT_TRUE(app.send("set numGame \"ab12CD34\"")["ok"].toBool());
    ASSERT_TRUE(app.send("open check")["ok"].toBool());
    // Counted in bytes, as the app reports them: 36 + 1 + 52 = 89.
    const QString total = QString::number((full + "\n" + state).toUtf8().size());
    // The file is read only after this line appears, since before it the stream may still be
    // partly written.
    EXPECT_TRUE(app.waitFor("screen", [&](const QJsonObject&) {
        return app.stderrText().contains("Download complete, total bytes transferred: " + total);
    }, 5000)) << app.stderrText().toStdString();
    const QString err = app.stderrText();
    EXPECT_TRUE(err.contains("CHECK\n"));
    EXPECT_EQ(err.count("Download starting, size unknown"), 1);
    // Pieces may arrive merged, so the number of progress lines is not fixed at four. The first
    // piece stands alone for 200 ms, which is why its total of 36 is expected by itself.
    EXPECT_GE(err.count("Download progress: "), 2);
    EXPECT_TRUE(err.contains("Download progress: " + QString::number(full.size()) + "\n"));
    QFile zentra(QDir(app.documentsDir()).filePath("zentra.txt"));
    ASSERT_TRUE(zentra.open(QIODevice::ReadOnly));
    EXPECT_EQ(zentra.readAll(), (full + "\n" + state).toUtf8());
    int streams = 0;
    // The log also holds the start screen's account check, so entries are picked by target; each
    // match adds 1.
    for (const QJsonValue& entry : server.log())
        streams += entry["target"].toString() == "/api/board/game/stream/ab12CD34";
    EXPECT_EQ(streams, 1);
    app.quit();
}

TEST_F(OnlineStart, CertificatePromptOpensThePageThenTriesAgain)
{
    FakeServer server;
    ASSERT_TRUE(server.startTls(FakeServer::certDir() + "/server.pem", FakeServer::certDir() + "/server.key"));
    AppDriver app;
    ASSERT_TRUE(startApp(app, server.baseUrl(), {"--store", "apple"}));
    ASSERT_TRUE(app.waitFor("screen", [&](const QJsonObject&) { return app.screen() == "ssl"; }, 5000));
    EXPECT_TRUE(app.send("press Go to install")["ok"].toBool());
    // Asks the app which addresses it has opened; one press must open one page.
    const QJsonArray urls = app.send("opened")["urls"].toArray();
    ASSERT_EQ(urls.size(), 1);
    // A phone's certificate installer takes the DER form, not PEM.
    EXPECT_EQ(urls[0].toString(), "https://letsencrypt.org/certs/isrgrootx1.der");
    EXPECT_FALSE(hasText(app, "you need to install an SSL certificate"));
    EXPECT_TRUE(app.send("press Run the program")["ok"].toBool());
    // Both visits are on the ssl screen, so its name cannot tell them apart. The first button
    // being there again and the second SSL line on the console do.
    EXPECT_TRUE(app.waitFor("texts", [&](const QJsonObject&) { return hasText(app, "Go to install"); }, 5000))
        << "the certificate still fails: a fresh visit of the prompt";
    EXPECT_EQ(app.screen(), "ssl");
    EXPECT_EQ(app.stderrText().count("SSL\n"), 2);
    EXPECT_FALSE(app.stderrText().contains("Network error"));
    app.quit();
}

// A server that misbehaves: an endless answer, a broken chunked answer and a
// redirect to another server are transport errors shown in the status line;
// the user stays on the start screen, and the token goes nowhere else.
TEST_F(OnlineStart, HostileAnswersAreShownAsErrors)
{
    // The second server is only the target of the redirect; its log shows whether the app followed
    // it.
    FakeServer server, other;
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(other.start());
    struct Row {
        const char* name;
        const char* kind; // a hostile answer, or nullptr for the redirect
        const char* status;
    };
    const Row rows[] = {
        {"an endless answer", "endless", "answer too large"},
        {"a chunk size that is no number", "badChunk", "malformed chunked answer"},
        {"a redirect to another server", nullptr, "redirect to another server refused"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears what the previous row set up, so the start-up check of the new app gets a plain
        // answer and reaches the sign-in prompt.
        server.reset();
        AppDriver app;
        ASSERT_TRUE(startApp(app, server.baseUrl()));
        ASSERT_TRUE(app.waitFor("screen", [&](const QJsonObject&) { return wentTo(app, "preoauth"); }, 5000));
        // Set up only now, after the first check, so that the reopened start screen is what meets
        // the bad answer.
        if (row.kind)
            server.control("POST", "hostile", {{"path", "/api/account"}, {"kind", row.kind}});
        else
            server.script("GET", "/api/account",
                          {QJsonObject{{"status", 302}, {"headers", QJsonObject{{"Location", other.baseUrl() + "api/account"}}}}});
        reopenWithToken(app, Token + "1");
        // A longer limit than elsewhere, because the endless answer has to grow until the app
        // gives up on it.
        EXPECT_TRUE(app.waitFor("texts", [&](const QJsonObject&) { return hasText(app, row.status); }, 15000))
            << app.texts().join(" | ").toStdString();
        EXPECT_EQ(app.screen(), "loading");
        EXPECT_TRUE(other.log().isEmpty()) << "nothing reaches the other server";
        EXPECT_FALSE(app.stderrText().contains(Token));
        app.send("set Token \"\"");
        app.quit();
    }
}

// Leaving the start screen at once while the server is unreachable cancels a
// request that may have failed already: no warning of Qt's on the console.
TEST_F(OnlineStart, LeavingAtOnceCancelsWithoutWarnings)
{
    // Whether the refusal or the cancel comes first varies from run to run, so several runs give
    // both orders a chance.
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        AppDriver app;
        ASSERT_TRUE(startApp(app, refusedBase()));
        ASSERT_TRUE(app.send("open offlineChoice")["ok"].toBool());
        // Leaves time for a late reply to be handled and its warning to be printed.
        app.send("wait 300");
        app.quit();
        // Read after quit, so output from shutting down is covered as well.
        EXPECT_FALSE(app.stderrText().contains("must only be called once")) << app.stderrText().toStdString();
    }
}
