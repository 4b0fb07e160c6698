// The OAuth sign-in as the user meets it: the real binary with its web view,
// the fake server's authorization page and token endpoint, and the keyring.
#include "app_driver.h"
#include "event_loop.h"
#include "fake_server.h"
#include "functions.h"
#include "securestore.h"
#include "storage.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Group 1 is the PKCE challenge and group 2 the state. A SHA-256 digest has 32 bytes, which is 43
// characters of base64url without padding; the 64 hex digits of the state also make 32 bytes. The
// anchors fix the order of the parameters and let no other one in.
const QRegularExpression AuthorizationTarget(QStringLiteral(
    "^/oauth\\?response_type=code&client_id=quen_net&redirect_uri=quen-net%3A%2F%2Fapp%2Foauth_redirect"
    "&code_challenge_method=S256&code_challenge=([A-Za-z0-9_-]{43})&scope=board:play&state=([0-9a-f]{64})$"));
// Group 1 is the code and group 2 the verifier. OAuth wants the same redirect_uri here as in the
// authorization request, so the two patterns must change together.
const QRegularExpression TokenBody(QStringLiteral(
    "^grant_type=authorization_code&code=([^&]+)&code_verifier=([A-Za-z0-9_-]{43})"
    "&redirect_uri=quen-net%3A%2F%2Fapp%2Foauth_redirect&client_id=quen_net$"));
// The words in braces are not filled in here: they go to the fake server as they are, as part of a
// plan.
const QString Approve = QStringLiteral("{redirect_uri}?code={code}&state={state}");
// The web engine's first start on a loaded machine.
constexpr int WebTimeoutMs = 30000;
// In seconds, 365 days of 86400. One test below looks for these digits as text in saves.json, so a
// new value has to be changed there as well.
constexpr int TokenLifetime = 31536000;
// How long a test waits before it takes the absence of a request as proven. A shorter wait could
// pass before a wrong request had time to arrive.
constexpr int NothingMoreMs = 1500;

// The path is compared without its query, so "/oauth" finds visits whose target carries
// parameters. Matches keep the order of the log, which callers rely on when they take the first
// one or compare neighbours.
QJsonArray requestsTo(FakeServer& server, const QString& method, const QString& path)
{
    QJsonArray found;
    for (const QJsonValue& entry : server.log())
        if (entry[QLatin1String("method")] == method && entry[QLatin1String("path")] == path)
            found.append(entry);
    return found;
}

// Each call asks the server again, so it can be polled inside a wait; a stored result would not
// change.
QJsonObject oauthState(FakeServer& server) { return server.control("POST", "oauth_state").toObject(); }

void plan(FakeServer& server, const QJsonArray& plans) { server.control("POST", "oauth", {{"plans", plans}}); }

// The steps are addresses the page goes to one after the other. With an empty list it goes
// nowhere, which keeps the sign-in open until the test acts.
QJsonObject page(const QStringList& steps) { return {{"page", QJsonArray::fromStringList(steps)}}; }

// The S256 method of PKCE: SHA-256 of the verifier, in base64url. The padding has to go, since
// with its "=" the text would have 44 characters and never equal a challenge.
QString s256(const QString& verifier)
{
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// What the app keeps in the keyring for its documents directory.
QString keyringToken(const QString& documentsDir)
{
    // This sets the directory for the test process, not for the app, and has to come before the
    // key is made so that the entry read is the one of this directory. A missing entry comes back
    // as an empty string.
    storage::setDocumentsDir(documentsDir);
    return securestore::read(tokenKey()).value_or(QString());
}

// A file that can't be opened gives empty bytes, the same as an empty file, so a caller that needs
// the file must check its content.
QByteArray readDoc(const QString& dir, const QString& name)
{
    QFile f(QDir(dir).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The server's own verdict on a token, asked outside the app.
int accountStatus(const QString& base, const QString& token)
{
    // The base address ends in a slash, so the path is added without one. If no answer comes
    // before the wait ends, the status attribute is unset and the result is 0, which equals
    // neither of the codes the tests expect.
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(base + QStringLiteral("api/account")));
    request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    QNetworkReply* reply = nam.get(request);
    waitUntil([&] { return reply->isFinished(); });
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

bool mapsWebEngine(AppDriver& app)
{
    // Linux lists the libraries mapped into a process in this file, so the check sees whether the
    // engine is really loaded, without the app's help. Where the file can't be read the answer is
    // false.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(app.process().processId()));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// Each test gets its own server, but several tests run many cases on it and must reset it between
// them, because the counts and lists read from it cover everything since the last reset.
class OauthSignIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApp();
        ASSERT_TRUE(server.start());
    }

    // The app on the sign-in prompt: no stored token, so the server refuses.
    void startOnPrompt(AppDriver& app)
    {
        ASSERT_TRUE(app.start({QStringLiteral("--server"), server.baseUrl()}));
        ASSERT_TRUE(app.waitFor("screen", [&](const QJsonObject& a) { return a["screen"] == "preoauth"; }, 15000));
    }
    // Waits until the authorization page had `visits` visits in all.
    bool waitForVisits(AppDriver& app, int visits)
    {
        // The screen answer is ignored: the server's record decides. As visits add up, the second
        // visit of a test is awaited as 2, not as 1.
        return app.waitFor("screen", [&](const QJsonObject&) {
            return oauthState(server)["visits"].toArray().size() >= visits;
        }, WebTimeoutMs);
    }
    // More posts than asked for also end the wait, so a test that allows one exchange has to check
    // the exact count afterwards.
    bool waitForPosts(AppDriver& app, int posts, int timeoutMs = WebTimeoutMs)
    {
        return app.waitFor("screen", [&](const QJsonObject&) {
            return requestsTo(server, "POST", "/api/token").size() >= posts;
        }, timeoutMs);
    }
    // The app shows the screen name.
    static bool wentTo(AppDriver& app, const QString& name) { return app.screen() == name; }
    // The start screen opened since the console had `before` characters.
    static bool startScreenAgain(AppDriver& app, qsizetype before)
    {
        // Lines printed before the mark don't count, since the first start has already printed
        // LOAD. The caller must therefore take the console's size before the action that should
        // open the start screen.
        return app.stderrText().mid(before).contains(QLatin1String("LOAD\n"));
    }
    // A text on the screen has to equal the given one as a whole; a part of it is not enough.
    static bool hasText(AppDriver& app, const QString& text) { return app.texts().contains(text); }

    // As a member of the fixture it outlives the AppDriver that a test body holds, so the app
    // never runs on after its server is gone.
    FakeServer server;
};

} // namespace

TEST_F(OauthSignIn, SignInOpensTheAuthorizationPageWithNewPkceEachVisit)
{
    // Two visits follow, and neither may finish the sign-in by itself, or Close would have nothing
    // to close.
    plan(server, {page({}), page({})}); // pages that wait for the user
    AppDriver app;
    startOnPrompt(app);
    EXPECT_FALSE(mapsWebEngine(app)) << "the web engine is not loaded at start-up";
    ASSERT_TRUE(app.send("press Sign in")["ok"].toBool());
    EXPECT_EQ(app.screen(), "oauth");
    EXPECT_TRUE(app.stderrText().contains("CHECK\n"));
    EXPECT_TRUE(hasText(app, "Authorization on 127.0.0.1")) << app.texts().join(" | ").toStdString();
    ASSERT_TRUE(waitForVisits(app, 1));
    EXPECT_TRUE(mapsWebEngine(app));

    const qsizetype before = app.stderrText().size();
    ASSERT_TRUE(app.send("press Close")["ok"].toBool());
    ASSERT_TRUE(app.waitFor("screen", [&](const QJsonObject& a) { return a["screen"] == "preoauth"; }));
    EXPECT_TRUE(startScreenAgain(app, before)) << "Close opens the start screen";
    ASSERT_TRUE(app.send("press Sign in")["ok"].toBool());
    ASSERT_TRUE(waitForVisits(app, 2));

    const QJsonArray visits = requestsTo(server, "GET", "/oauth");
    ASSERT_EQ(visits.size(), 2);
    QStringList challenges, states;
    for (const QJsonValue& visit : visits) {
        const auto match = AuthorizationTarget.match(visit["target"].toString());
        ASSERT_TRUE(match.hasMatch()) << visit["target"].toString().toStdString();
        challenges << match.captured(1);
        states << match.captured(2);
    }
    // A verifier or state kept from the closed attempt would show up here as an equal pair.
    EXPECT_NE(challenges[0], challenges[1]);
    EXPECT_NE(states[0], states[1]);
    // No page redirected, so there was no code to exchange.
    EXPECT_TRUE(requestsTo(server, "POST", "/api/token").isEmpty());
    EXPECT_EQ(app.quit(), 0);
}

TEST_F(OauthSignIn, FirstSignInStoresTheTokenAndOpensTheLobby)
{
    AppDriver app;
    startOnPrompt(app);
    ASSERT_TRUE(app.send("press Sign in")["ok"].toBool());
    ASSERT_TRUE(waitForPosts(app, 1));
    ASSERT_TRUE(app.waitFor("screen", [&](const QJsonObject&) { return wentTo(app, "seek"); }));
    // Taken only after the lobby is up, so the stored time may be slightly earlier; the check
    // below allows two seconds.
    const qint64 now = QDateTime::currentSecsSinceEpoch();

    const QJsonArray posts = requestsTo(server, "POST", "/api/token");
    ASSERT_EQ(posts.size(), 1);
    const QJsonObject post = posts.first().toObject();
    EXPECT_EQ(headerValue(post, "Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(headerValue(post, "Accept"), "application/json");
    // The client proves itself by the verifier in the body, so no bearer token belongs on this
    // request.
    EXPECT_FALSE(headerNames(post).contains("Authorization", Qt::CaseInsensitive));
    const auto body = TokenBody.match(post["body"].toString());
    ASSERT_TRUE(body.hasMatch()) << post["body"].toString().toStdString();
    const auto visit = AuthorizationTarget.match(requestsTo(server, "GET", "/oauth").first()["target"].toString());
    ASSERT_TRUE(visit.hasMatch());
    // Hashing the verifier that was posted must give the challenge sent earlier with the page,
    // which ties the exchange to this very visit.
    EXPECT_EQ(s256(body.captured(2)), visit.captured(1)) << "the verifier is the challenge's";
    EXPECT_EQ(body.captured(1), oauthState(server)["codes"].toArray().first().toString());

    const QJsonArray tokens = oauthState(server)["tokens"].toArray();
    ASSERT_EQ(tokens.size(), 1) << "the server's own S256 check passed";
    const QString token = tokens.first().toString();
    const QJsonArray saves = QJsonDocument::fromJson(readDoc(app.documentsDir(), "saves.json")).array();
    // The three entries are the token, its lifetime and the time it was stored. The first is empty
    // because the token itself is in the keyring and must not stand in the plain file.
    ASSERT_EQ(saves.size(), 3);
    EXPECT_EQ(saves[0], "");
    EXPECT_EQ(saves[1].toInt(), TokenLifetime);
    EXPECT_NEAR(saves[2].toDouble(), double(now), 2);
    // The stored text is the token with a "1" after it, so a token "abc" is kept as "abc1", while
    // requests carry it without the "1".
    EXPECT_EQ(keyringToken(app.documentsDir()), token + "1");
    EXPECT_TRUE(requestsTo(server, "DELETE", "/api/token").isEmpty()) << "nothing to revoke on a first sign-in";

    if (app.screen() == "seek") { // the lobby's own requests carry the new token
        QJsonObject lobbyRequest;
        // Finds the first API request after the exchange. In a log of /api/account, /oauth,
        // /api/token, /api/account it skips the first, which was sent before there was a token,
        // and takes the last.
        ASSERT_TRUE(app.waitFor("screen", [&](const QJsonObject&) {
            const QJsonArray log = server.log();
            bool afterExchange = false;
            for (const QJsonValue& entry : log) {
                const QString path = entry["path"].toString();
                if (afterExchange && path.startsWith("/api/") && path != "/api/token") {
                    lobbyRequest = entry.toObject();
                    return true;
                }
                // Set only after the entry was looked at, so the flag counts for the entries that
                // follow the exchange.
                afterExchange = afterExchange || path == "/api/token";
            }
            return false;
        }));
        EXPECT_EQ(headerValue(lobbyRequest, "Authorization"), "Bearer " + token);
    }
    EXPECT_EQ(app.quit(), 0);

    // The app is not running here, so after the reset the first log entry is sure to be the
    // restarted app's first request. The token is then registered again for the server to accept
    // it.
    server.reset();
    server.tokens({{token, "Bobby"}});
    ASSERT_TRUE(app.start({QStringLiteral("--server"), server.baseUrl()}));
    ASSERT_TRUE(app.waitFor("screen", [&](const QJsonObject&) { return !server.log().isEmpty(); }));
    EXPECT_EQ(headerValue(server.log().first().toObject(), "Authorization"), "Bearer " + token)
        << "the start screen sends the stored token after a restart";
    EXPECT_TRUE(app.waitFor("screen", [&](const QJsonObject&) { return wentTo(app, "seek"); }));
    EXPECT_EQ(app.quit(), 0);
}

TEST_F(OauthSignIn, ChangePlayerRevokesTheEarlierTokenUnlessStartUpDroppedIt)
{
    const QString oldToken = QStringLiteral("lip_earlierPlayer77");
    struct Row {
        const char* name;
        int lifetime; // of the stored earlier token
        bool revoked;
    };
    // A day has 86400 seconds, so 86399 is just under the limit even when the app starts again at
    // once, and the token is dropped. TokenLifetime is far above it, so that token is still held
    // when the new one arrives.
    const std::vector<Row> rows{{"a stored token is revoked once the new one is there", TokenLifetime, true},
                                {"a token the one-day rule dropped at start-up is left alone", 86399, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server.reset();
        server.tokens({{oldToken, "Alice"}});
        AppDriver app;
        startOnPrompt(app);
        // The same three entries as in saves.json, but with the token written in and followed by
        // its "1". The time is now, so that the lifetime alone decides what happens to it.
        const QString record = QStringLiteral("[\"%1\",%2,%3]").arg(oldToken + "1").arg(row.lifetime)
                                   .arg(QDateTime::currentSecsSinceEpoch());
        ASSERT_TRUE(app.send("set TableSaves " + record)["ok"].toBool());
        // The record is set in the running app, and the rule under test applies at start-up, hence
        // the quit and the second start.
        ASSERT_EQ(app.quit(), 0);
        ASSERT_TRUE(app.start({QStringLiteral("--server"), server.baseUrl()}));
        // The start screen has judged the earlier token (lobby or prompt).
        ASSERT_TRUE(app.waitFor("screen", [&](const QJsonObject& a) {
            // Either screen will do, because the row's lifetime decides which one opens. What
            // matters is that the judgement is over before the sign-in begins.
            return a["screen"] == "preoauth" || wentTo(app, "seek");
        }));
        ASSERT_TRUE(app.send("open oauth")["ok"].toBool()); // as the settings' "Change player" does
        ASSERT_TRUE(app.waitFor("screen", [&](const QJsonObject&) { return wentTo(app, "seek"); },
                                WebTimeoutMs));
        const QString newToken = oauthState(server)["tokens"].toArray().first().toString();
        ASSERT_FALSE(newToken.isEmpty());

        // A request that must come can be awaited, but one that must not come can only be given
        // time to show itself.
        if (row.revoked) {
            ASSERT_TRUE(app.waitFor("screen", [&](const QJsonObject&) {
                return !requestsTo(server, "DELETE", "/api/token").isEmpty();
            }));
        } else {
            app.send(QStringLiteral("wait %1").arg(NothingMoreMs));
        }
        const QJsonArray deletes = requestsTo(server, "DELETE", "/api/token");
        ASSERT_EQ(deletes.size(), row.revoked ? 1 : 0);
        if (row.revoked) {
            // The revocation is sent with the token it ends, not with the new one, which would
            // sign out the new player.
            EXPECT_EQ(headerValue(deletes.first().toObject(), "Authorization"), "Bearer " + oldToken);
            EXPECT_EQ(oauthState(server)["revoked"].toArray(), QJsonArray{oldToken});
        }
        // The server's answer for the old token shows the effect: 401 if it was revoked, 200 if it
        // was left alone.
        EXPECT_EQ(accountStatus(server.baseUrl(), oldToken), row.revoked ? 401 : 200);
        EXPECT_EQ(accountStatus(server.baseUrl(), newToken), 200);
        EXPECT_EQ(keyringToken(app.documentsDir()), newToken + "1") << "only the new token is stored";
        EXPECT_EQ(app.quit(), 0);
    }
}

TEST_F(OauthSignIn, RedirectsThatSendNothingAndThoseThatEndTheSignIn)
{
    // The exchange is made to fail on purpose: an error answer leaves the app on the sign-in
    // screen, so no lobby opens and the same app can serve the next row.
    const QJsonObject refused{{"status", 400}, {"body", QJsonObject{{"error", "invalid_grant"}}}};
    // Each page first goes to the address under test, then to a good redirect:
    // the one exchange must carry the good redirect's code.
    struct Ignored {
        const char* name;
        QString address;
    };
    // Each row spoils one part of a good redirect, and two of them by a single added character: a
    // state with an extra 0 and a scheme with an extra t. A comparison of beginnings alone would
    // accept both.
    const std::vector<Ignored> ignored{
        {"a state that differs", "{redirect_uri}?code={code}&state={state}0"},
        {"no code", "{redirect_uri}?state={state}"},
        {"another scheme", "quen-nett://app/oauth_redirect?code={code}&state={state}"},
        {"another host", "quen-net://evil/oauth_redirect?code={code}&state={state}"},
    };
    AppDriver app;
    startOnPrompt(app);
    for (const Ignored& row : ignored) {
        SCOPED_TRACE(row.name);
        server.reset();
        server.script("POST", "/api/token", {refused}, true);
        plan(server, {page({row.address, Approve})});
        ASSERT_TRUE(app.send("open oauth")["ok"].toBool());
        ASSERT_TRUE(waitForPosts(app, 1));
        // Gives a wrong second exchange time to reach the log before the count is checked.
        app.send("wait 300");
        const QJsonArray posts = requestsTo(server, "POST", "/api/token");
        ASSERT_EQ(posts.size(), 1);
        EXPECT_EQ(TokenBody.match(posts.first()["body"].toString()).captured(1),
                  oauthState(server)["codes"].toArray().last().toString());
    }
    {
        SCOPED_TRACE("the state used again");
        server.reset();
        server.script("POST", "/api/token", {refused}, true);
        // The request for /done marks the end: once it is in the log, the page has been through
        // both redirects. The state is used up by the first, so only the first code may be
        // exchanged.
        plan(server, {page({Approve, Approve, "{base}done"})});
        ASSERT_TRUE(app.send("open oauth")["ok"].toBool());
        ASSERT_TRUE(app.waitFor("screen", [&](const QJsonObject&) {
            return !requestsTo(server, "GET", "/done").isEmpty();
        }, WebTimeoutMs));
        const QJsonArray posts = requestsTo(server, "POST", "/api/token");
        ASSERT_EQ(posts.size(), 1);
        EXPECT_EQ(TokenBody.match(posts.first()["body"].toString()).captured(1),
                  oauthState(server)["codes"].toArray().first().toString());
    }
    {
        SCOPED_TRACE("a web page whose address holds app/oauth_redirect");
        server.reset();
        // The address has the path of the real redirect but the server's own scheme and host. It
        // must load as an ordinary page, which its entry in the server's log shows, and start no
        // exchange.
        plan(server, {page({"{base}app/oauth_redirect?code={code}&state={state}"})});
        ASSERT_TRUE(app.send("open oauth")["ok"].toBool());
        ASSERT_TRUE(app.waitFor("screen", [&](const QJsonObject&) {
            return !requestsTo(server, "GET", "/app/oauth_redirect").isEmpty();
        }, WebTimeoutMs));
        app.send(QStringLiteral("wait %1").arg(NothingMoreMs));
        EXPECT_TRUE(requestsTo(server, "POST", "/api/token").isEmpty());
        EXPECT_EQ(app.screen(), "oauth");
    }

    struct Ending {
        const char* name;
        QJsonObject plan;
    };
    // All of these lead back to the start screen without an exchange. The last carries a valid
    // code and state, so it shows that a cancel is looked for before the code is used.
    const std::vector<Ending> endings{
        {"a refusal", {{"redirect", "{redirect_uri}?error=access_denied&error_description=The%20user%20said%20no"
                                    "&state={state}"}}},
        {"a page that cancels", page({"{base}oauth/cancel"})},
        {"cancel in the right redirect comes first", {{"redirect", Approve + "&why=cancel"}}},
    };
    for (const Ending& row : endings) {
        SCOPED_TRACE(row.name);
        server.reset();
        plan(server, {row.plan});
        // The same app runs through all the rows, so the mark is taken anew each time; otherwise
        // the LOAD of the row before would satisfy the wait.
        const qsizetype before = app.stderrText().size();
        ASSERT_TRUE(app.send("open oauth")["ok"].toBool());
        EXPECT_TRUE(app.waitFor("screen", [&](const QJsonObject&) { return startScreenAgain(app, before); },
                                WebTimeoutMs));
        EXPECT_TRUE(requestsTo(server, "POST", "/api/token").isEmpty());
    }
    EXPECT_EQ(app.quit(), 0);
}

TEST_F(OauthSignIn, CloseAndTokenRequestFailures)
{
    {
        SCOPED_TRACE("Close while the authorization page is slow leads to the start screen");
        plan(server, {QJsonObject{{"delayMs", 3000}, {"redirect", Approve}}});
        AppDriver app;
        startOnPrompt(app);
        ASSERT_TRUE(app.send("press Sign in")["ok"].toBool());
        ASSERT_TRUE(waitForVisits(app, 1));
        const qsizetype before = app.stderrText().size();
        ASSERT_TRUE(app.send("press Close")["ok"].toBool());
        EXPECT_TRUE(app.waitFor("screen", [&](const QJsonObject&) { return startScreenAgain(app, before); }));
        // Longer than the page's delay of 3000 ms, so the redirect would have come by now if the
        // view were still there to follow it.
        app.send("wait 3500");
        EXPECT_EQ(app.screen(), "preoauth");
        EXPECT_TRUE(requestsTo(server, "POST", "/api/token").isEmpty()) << "the late redirect reaches no view";
        EXPECT_EQ(app.quit(), 0);
    }
    {
        server.reset();
        SCOPED_TRACE("an error answer leaves Loading..., Close leads to the start screen");
        server.script("POST", "/api/token",
                      {QJsonObject{{"status", 400}, {"body", QJsonObject{{"error", "invalid_grant"}}}}});
        AppDriver app;
        startOnPrompt(app);
        ASSERT_TRUE(app.send("press Sign in")["ok"].toBool());
        ASSERT_TRUE(waitForPosts(app, 1));
        // The post is in the log before its answer has been handled, so the app gets time to deal
        // with the error.
        app.send("wait 500");
        EXPECT_EQ(app.screen(), "oauth");
        EXPECT_TRUE(hasText(app, "Loading...")) << app.texts().join(" | ").toStdString();
        const qsizetype before = app.stderrText().size();
        ASSERT_TRUE(app.send("press Close")["ok"].toBool());
        EXPECT_TRUE(app.waitFor("screen", [&](const QJsonObject&) { return startScreenAgain(app, before); }));
        EXPECT_TRUE(keyringToken(app.documentsDir()).isEmpty());
        EXPECT_EQ(app.quit(), 0);
    }
    {
        SCOPED_TRACE("a dropped request is resent with the same body after the back-off");
        server.reset();
        // Two drops: Qt itself tries a dropped request once more at times.
        server.script("POST", "/api/token", {QJsonObject{{"abort", true}}, QJsonObject{{"abort", true}}});
        AppDriver app;
        startOnPrompt(app);
        ASSERT_TRUE(app.send("press Sign in")["ok"].toBool());
        ASSERT_TRUE(app.waitFor("screen", [&](const QJsonObject&) { return wentTo(app, "seek"); }, WebTimeoutMs));
        const QJsonArray posts = requestsTo(server, "POST", "/api/token");
        // Two dropped requests and the one that is answered make at least three.
        ASSERT_GE(posts.size(), 3);
        double longestGap = 0;
        for (qsizetype i = 1; i < posts.size(); ++i) {
            EXPECT_EQ(posts[i]["body"], posts[0]["body"]);
            // The longest gap is taken because a repeat by Qt may follow almost at once. With
            // posts at 0, 0.01 and 0.5 s the gaps are 0.01 and 0.49, and the second one shows the
            // app's own back-off.
            longestGap = std::max(longestGap, posts[i]["time"].toDouble() - posts[i - 1]["time"].toDouble());
        }
        EXPECT_GE(longestGap, 0.2) << "sent again after the back-off";
        EXPECT_EQ(oauthState(server)["exchanges"].toInt(), 1);
        EXPECT_TRUE(app.stderrText().contains("Network error Get Token: \t"));
        const QString token = oauthState(server)["tokens"].toArray().first().toString();
        EXPECT_EQ(keyringToken(app.documentsDir()), token + "1");
        EXPECT_EQ(app.quit(), 0);
    }
    {
        SCOPED_TRACE("Close while the server holds the answer: nothing is stored, the user stays");
        server.reset();
        const QJsonObject late{{"token_type", "Bearer"}, {"access_token", "lio_lateAnswer"}, {"expires_in", TokenLifetime}};
        server.script("POST", "/api/token", {QJsonObject{{"delayMs", 2500}, {"body", late}}});
        AppDriver app;
        startOnPrompt(app);
        ASSERT_TRUE(app.send("press Sign in")["ok"].toBool());
        ASSERT_TRUE(waitForPosts(app, 1));
        ASSERT_TRUE(app.send("press Close")["ok"].toBool());
        ASSERT_TRUE(app.waitFor("screen", [&](const QJsonObject& a) { return a["screen"] == "preoauth"; }));
        // Counted once the prompt is back, so what the start screen asks for itself is already
        // included and any increase would come from the late answer.
        const qsizetype accountAsks = requestsTo(server, "GET", "/api/account").size();
        ASSERT_TRUE(app.send("press Play Offline")["ok"].toBool());
        // The answer is held for 2500 ms, so this wait reaches past it and the app has time to
        // react wrongly.
        app.send("wait 3500");
        EXPECT_EQ(app.screen(), "offlineChoice");
        EXPECT_EQ(requestsTo(server, "GET", "/api/account").size(), accountAsks) << "the lobby never opened";
        EXPECT_TRUE(keyringToken(app.documentsDir()).isEmpty());
        EXPECT_FALSE(readDoc(app.documentsDir(), "saves.json").contains("31536000"));
        EXPECT_EQ(app.quit(), 0);
    }
}

TEST_F(OauthSignIn, DeleteAccountOffersTheServersSignInPage)
{
    plan(server, {page({})});
    AppDriver app;
    startOnPrompt(app);
    ASSERT_TRUE(app.send("press Sign in")["ok"].toBool());
    ASSERT_TRUE(app.send("press Delete Account")["ok"].toBool());
    const QJsonObject alert = app.send("alert")["alert"].toObject();
    EXPECT_EQ(alert["title"], "Delete Account");
    EXPECT_EQ(alert["text"], "You will be redirected to 127.0.0.1 to delete your account. Enter your username and "
                             "password on the site and click the sign in button. Then select the Preferences menu "
                             "item and then the Close Account item.");
    EXPECT_EQ(alert["buttons"], (QJsonArray{"Cancel", "OK"}));
    // Buttons are counted from 1 in the order shown, so 1 is Cancel, which must open nothing, and
    // 2 is OK.
    ASSERT_TRUE(app.send("alert-press 1")["ok"].toBool());
    EXPECT_TRUE(app.send("opened")["urls"].toArray().isEmpty());
    ASSERT_TRUE(app.send("press Delete Account")["ok"].toBool());
    ASSERT_TRUE(app.send("alert-press 2")["ok"].toBool());
    EXPECT_EQ(app.send("opened")["urls"], QJsonArray{server.baseUrl() + "login"});
    EXPECT_EQ(app.screen(), "oauth");
    EXPECT_EQ(app.quit(), 0);

    AppDriver unopenable;
    // No server answers at this address, so the sign-in screen is opened directly instead of
    // through the prompt, which needs a refusal from the server. The ftp address then leads to the
    // warning and to no opened page.
    ASSERT_TRUE(unopenable.start({QStringLiteral("--server"), QStringLiteral("ftp://127.0.0.1:1/")}));
    ASSERT_TRUE(unopenable.send("open oauth")["ok"].toBool());
    ASSERT_TRUE(unopenable.send("press Delete Account")["ok"].toBool());
    ASSERT_TRUE(unopenable.send("alert-press 2")["ok"].toBool());
    EXPECT_TRUE(unopenable.stderrText().contains("WARNING: can't Open URL!\n"));
    EXPECT_TRUE(unopenable.send("opened")["urls"].toArray().isEmpty());
    EXPECT_EQ(unopenable.quit(), 0);
}

TEST_F(OauthSignIn, WithoutTheWebViewPluginSignInStaysOnThePrompt)
{
    // The binary is copied alone into an empty directory, so nothing that lies beside the original
    // can be found there. Declared before the app, the directory is removed only after the driver
    // is gone.
    QTemporaryDir bare;
    const QString binary = bare.filePath("quennet");
    ASSERT_TRUE(QFile::copy(AppDriver::binaryPath(), binary));
    AppDriver app;
    app.setBinary(binary);
    startOnPrompt(app);
    ASSERT_TRUE(app.send("press Sign in")["ok"].toBool());
    // The screen is already the prompt before the press, so the wait is what gives a wrong change
    // of screen time to show.
    app.send("wait 300");
    EXPECT_EQ(app.screen(), "preoauth");
    EXPECT_TRUE(app.stderrText().contains("WARNING: Sign in needs the in-app web view, which is missing: "));
    EXPECT_EQ(app.quit(), 0);
}
