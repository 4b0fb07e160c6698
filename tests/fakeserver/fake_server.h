#pragma once
// The fake chess server (tests/fakeserver/fakeserver.py) run as a child
// process on a free port, steered over its plain control port. Every call
// blocks without running the event loop.
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

class FakeServer {
public:
    FakeServer() = default;
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // Starts it, plain HTTP or TLS with a certificate and key; false on failure.
    bool start();
    bool startTls(const QString& certPem, const QString& keyPem);
    void stop();

    // "http://127.0.0.1:PORT/" (https for TLS), ending in "/".
    QString baseUrl() const;
    int port() const { return m_port; }

    // Queues responses for "METHOD path" (the path without a query).
    void script(const QString& method, const QString& path, const QJsonArray& responses,
                bool repeat = false);
    void tokens(const QJsonObject& tokenToUser);
    void push(const QString& channel, const QString& data);
    void end(const QString& channel, const QString& how = QStringLiteral("clean"));
    void reset();
    QJsonArray log();
    // Channels that a held stream follows right now.
    QStringList listening();

    QJsonValue control(const QString& method, const QString& name, const QJsonObject& body = {});

    static QString scriptPath();
    static QString certDir();

private:
    bool launch(const QStringList& args);

    std::unique_ptr<QProcess> m_proc;
    int m_port = 0;
    int m_controlPort = 0;
    bool m_tls = false;
};

// Helpers for a logged request.
QString headerValue(const QJsonObject& entry, const QString& name);
QStringList headerNames(const QJsonObject& entry);
