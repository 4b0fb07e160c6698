/*
 * Starts a fake server and the app for each test, stores a token that the server knows and waits
 * for the seek screen, so a test body begins signed in. Tests then drive the app with text
 * commands and steer or question the server through ctl. The wait helpers look again until their
 * condition holds or the time runs out, and then return false, so their result has to be checked.
 */
#pragma once
// The app binary signed in against the fake server, on the lobby: what the
// lobby's and the game-start step's end-to-end tests share.
#include "app_driver.h"
#include "event_loop.h"
#include "fake_server.h"
#include "screen_helpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

class SignedIn : public ::testing::Test {
protected:
    inline static const QString TestToken = QStringLiteral("lip_lobbyToken7");
    inline static const QString User = QStringLiteral("Bobby");

    void SetUp() override
    {
        ensureTestApp();
        ASSERT_TRUE(server.start());
        server.tokens({{TestToken, User}});
        ASSERT_TRUE(app.start({QStringLiteral("--server"), server.baseUrl()}));
        // Storage may still hold a token from an earlier run, so either screen counts as started.
        ASSERT_TRUE(app.waitFor(QStringLiteral("screen"), [&](const QJsonObject&) {
            return app.screen() == QLatin1String("preoauth") || app.screen() == QLatin1String("seek");
        }, 10000));
        signIn();
    }
    void TearDown() override
    {
        // GoogleTest calls this even after a failed SetUp. The token is emptied before quit, while
        // the app can still take commands, so the next start finds none.
        app.send(QStringLiteral("set Token \"\""));
        app.quit();
    }

    // The start screen with the token, which opens the lobby (as SetUp does).
    void signIn()
    {
        // The stored value is one character longer than the token the server knows: the app drops
        // the last character before sending it.
        ASSERT_TRUE(e2e::ok(app.send(QStringLiteral("set Token \"%1\"").arg(TestToken + QLatin1Char('1')))));
        ASSERT_TRUE(e2e::ok(app.send(QStringLiteral("open loading"))));
        ASSERT_TRUE(app.waitFor(QStringLiteral("screen"), [&](const QJsonObject&) { return app.screen() == QLatin1String("seek"); }, 10000))
            << app.stderrText().toStdString();
    }

    QJsonObject ctl(const QString& name, const QJsonObject& body = {})
    {
        return server.control(QStringLiteral("POST"), name, body).toObject();
    }
    // A missing key reads as 0, so waiting for 0 also succeeds when the key is absent.
    int lobby(const QString& key) { return ctl(QStringLiteral("lobby/info"))[key].toInt(); }
    bool waitLobby(const QString& key, int value, int timeoutMs = 10000)
    {
        return waitUntil([&] { return lobby(key) == value; }, timeoutMs);
    }

    // Logged requests of one method and path.
    QList<QJsonObject> requests(const QString& method, const QString& path)
    {
        QList<QJsonObject> found;
        for (const QJsonValue& v : server.log())
            if (v[QStringLiteral("method")].toString() == method && v[QStringLiteral("path")].toString() == path)
                found.append(v.toObject());
        return found;
    }
    // Extra requests pass too; compare requests().size() where a duplicate must fail.
    bool waitRequests(const QString& method, const QString& path, int count, int timeoutMs = 10000)
    {
        return waitUntil([&] { return requests(method, path).size() >= count; }, timeoutMs);
    }

    bool hasText(const QString& part)
    {
        for (const QString& t : app.texts())
            if (t.contains(part))
                return true;
        return false;
    }
    bool waitText(const QString& part, int timeoutMs = 10000)
    {
        return app.waitFor(QStringLiteral("texts"), [&](const QJsonObject&) { return hasText(part); }, timeoutMs);
    }
    bool waitStderr(const QString& part, int timeoutMs = 10000)
    {
        return app.waitFor(QStringLiteral("screen"), [&](const QJsonObject&) { return app.stderrText().contains(part); },
                           timeoutMs);
    }
    // The app shows the screen name.
    bool wentTo(const QString& name) { return app.screen() == name; }
    bool waitWentTo(const QString& name, int timeoutMs = 10000)
    {
        return app.waitFor(QStringLiteral("screen"), [&](const QJsonObject&) { return wentTo(name); }, timeoutMs);
    }
    void set(const QString& name, const QJsonValue& value)
    {
        // Strings are quoted unescaped, so pass none with quotes or backslashes. Other values are
        // wrapped in an array and lose both brackets: 5 becomes [5], then 5.
        const QString json = value.isString() ? QStringLiteral("\"%1\"").arg(value.toString())
                                              : QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).chopped(1).mid(1);
        const QJsonObject answer = app.send(QStringLiteral("set %1 %2").arg(name, json));
        ASSERT_TRUE(e2e::ok(answer)) << name.toStdString() << ": " << answer[QStringLiteral("error")].toString().toStdString();
    }

    // Declared before app, so it outlives app on destruction.
    FakeServer server;
    AppDriver app;
};
