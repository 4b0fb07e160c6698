/*
 * Runs a Python server as a child process and steers it with small blocking HTTP requests.
 * launch() starts the script and reads one line from its output that carries two ports, one for
 * the code under test through baseUrl() and one for control(). The script, token, push, end,
 * reset, log and stream calls all go through control(), so they need a successful start first. The
 * free functions at the end read the headers of a single log entry.
 */
#include "fake_server.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QTcpSocket>

namespace {
constexpr int StartTimeoutMs = 10000;
constexpr int ControlTimeoutMs = 10000;
} // namespace

FakeServer::~FakeServer() { stop(); }

QString FakeServer::scriptPath() { return QStringLiteral(QUENNET_SOURCE_DIR "/tests/fakeserver/fakeserver.py"); }

QString FakeServer::certDir() { return QStringLiteral(QUENNET_SOURCE_DIR "/tests/fakeserver/certs"); }

bool FakeServer::start() { return launch({}); }

bool FakeServer::startTls(const QString& certPem, const QString& keyPem)
{
    m_tls = true;
    return launch({QStringLiteral("--cert"), certPem, QStringLiteral("--key"), keyPem});
}

bool FakeServer::launch(const QStringList& args)
{
    m_proc = std::make_unique<QProcess>();
    // Only stderr is passed through to the test's own output; stdout stays readable here because
    // the port line arrives on it.
    m_proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_proc->start(QStringLiteral(QUENNET_PYTHON), QStringList{scriptPath()} + args);
    if (!m_proc->waitForStarted(StartTimeoutMs))
        return false;
    QDeadlineTimer deadline(StartTimeoutMs);
    // Waiting in 100 ms slices lets the deadline be checked between them, and a partial line is
    // not read early.
    while (!m_proc->canReadLine() && !deadline.hasExpired())
        m_proc->waitForReadyRead(100);
    const QStringList words = QString::fromUtf8(m_proc->readLine()).split(QLatin1Char(' '));
    // The line has the form "PORT 4001 X 4002", with the ports in words 1 and 3. If nothing
    // arrived, the split gives a single empty word and the start fails here.
    if (words.size() < 4 || words[0] != QLatin1String("PORT"))
        return false;
    m_port = words[1].toInt();
    // As the last word it can still carry the line's newline, which toInt() would need removed.
    m_controlPort = words[3].trimmed().toInt();
    return m_port > 0 && m_controlPort > 0;
}

void FakeServer::stop()
{
    // Makes a repeated stop harmless, which matters because the destructor also calls it.
    if (!m_proc)
        return;
    m_proc->kill();
    m_proc->waitForFinished(StartTimeoutMs);
    m_proc.reset();
}

QString FakeServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2/").arg(m_tls ? "https" : "http").arg(m_port);
}

// Opens a new connection per call. A failed connection gives a null value, and an answer that is
// not a JSON array comes back as an object, empty if it cannot be parsed.
QJsonValue FakeServer::control(const QString& method, const QString& name, const QJsonObject& body)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_controlPort));
    if (!socket.waitForConnected(ControlTimeoutMs))
        return {};
    const QByteArray data = QJsonDocument(body).toJson(QJsonDocument::Compact);
    socket.write(method.toLatin1() + " /_control/" + name.toLatin1() + " HTTP/1.1\r\n"
                 "Host: 127.0.0.1\r\nConnection: close\r\nContent-Length: "
                 + QByteArray::number(data.size()) + "\r\n\r\n" + data);
    socket.waitForBytesWritten(ControlTimeoutMs);
    QByteArray answer;
    QDeadlineTimer deadline(ControlTimeoutMs);
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(100);
        answer += socket.readAll();
        const int split = answer.indexOf("\r\n\r\n");
        if (split < 0)
            continue;
        const int at = answer.indexOf("Content-Length: ");
        const int length = answer.mid(at + 16, answer.indexOf("\r\n", at) - at - 16).toInt();
        // Headers and body may arrive in pieces. With the blank line at 60 and a length of 25, the
        // answer is complete at 60 + 4 + 25 = 89 bytes, and the loop need not wait for the close.
        if (answer.size() >= split + 4 + length)
            break;
    }
    answer += socket.readAll();
    const QByteArray json = answer.mid(answer.indexOf("\r\n\r\n") + 4);
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

void FakeServer::script(const QString& method, const QString& path, const QJsonArray& responses,
                        bool repeat)
{
    control(QStringLiteral("POST"), QStringLiteral("script"),
            {{"method", method}, {"path", path}, {"responses", responses}, {"repeat", repeat}});
}

void FakeServer::tokens(const QJsonObject& tokenToUser)
{
    control(QStringLiteral("POST"), QStringLiteral("tokens"), tokenToUser);
}

void FakeServer::push(const QString& channel, const QString& data)
{
    control(QStringLiteral("POST"), QStringLiteral("push"), {{"channel", channel}, {"data", data}});
}

void FakeServer::end(const QString& channel, const QString& how)
{
    control(QStringLiteral("POST"), QStringLiteral("end"), {{"channel", channel}, {"how", how}});
}

void FakeServer::reset() { control(QStringLiteral("POST"), QStringLiteral("reset")); }

QJsonArray FakeServer::log() { return control(QStringLiteral("GET"), QStringLiteral("log")).toArray(); }

QStringList FakeServer::listening()
{
    QStringList names;
    // Indexing a null value gives an undefined one whose array is empty, so a failed call lists no
    // channels.
    for (const QJsonValue& v : control(QStringLiteral("GET"), QStringLiteral("streams"))[QStringLiteral("channels")].toArray())
        names.append(v.toString());
    return names;
}

QString headerValue(const QJsonObject& entry, const QString& name)
{
    // Each header is a [name, value] pair. Names compare without case, the first match wins, and
    // an absent header gives a null string.
    for (const QJsonValue& pair : entry[QStringLiteral("headers")].toArray())
        if (pair[0].toString().compare(name, Qt::CaseInsensitive) == 0)
            return pair[1].toString();
    return QString();
}

QStringList headerNames(const QJsonObject& entry)
{
    QStringList names;
    for (const QJsonValue& pair : entry[QStringLiteral("headers")].toArray())
        names.append(pair[0].toString());
    return names;
}
