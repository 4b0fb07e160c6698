/*
 * Keeps a fake server alive while a suite runs and resets it before each test. The documents
 * directory, the console sink and the stall timeout are process-wide settings, so SetUp sets them
 * again each time. A test must let its requests end: the teardown fails if one still runs after
 * about two seconds.
 */
#pragma once
// One fake server per test suite, a fresh documents directory and a captured
// console per test.
#include "console.h"
#include "event_loop.h"
#include "fake_server.h"
#include "http.h"
#include "storage.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class NetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ensureTestApp();
        server = std::make_unique<FakeServer>();
        ASSERT_TRUE(server->start());
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        ASSERT_NE(server, nullptr);
        server->reset();
        docs = std::make_unique<QTemporaryDir>();
        storage::setDocumentsDir(docs->path());
        lines.clear();
        // The sink captures this fixture, so TearDown has to clear it before the object is
        // destroyed.
        consolelog::setSink([this](const QString& line) { lines.append(line); });
        http::setStallTimeout(http::DefaultStallTimeoutMs);
    }
    void TearDown() override
    {
        consolelog::setSink({});
        // Nothing may run into the next test.
        EXPECT_TRUE(waitUntil([] { return http::runningCount() == 0; }, 2000));
    }

    static QString url(const QString& path) { return server->baseUrl() + path; }
    QStringList partialFiles() const
    {
        return storage::list(docs->path()).filter(QRegularExpression(QStringLiteral("^download")));
    }

    inline static std::unique_ptr<FakeServer> server;
    std::unique_ptr<QTemporaryDir> docs;
    QStringList lines;
};
