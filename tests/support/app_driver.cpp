/*
 * Runs the app as a child process and talks to it in lines: send writes a command to its standard
 * input and takes the next line of its standard output as the answer. The other queries and the
 * polling in waitFor are built on send, so start has to come first. Whatever the app prints
 * gathers in the driver's buffers across restarts, and the destructor hands it to the secrets
 * audit.
 */
#include "app_driver.h"

#include "secret_audit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

AppDriver::AppDriver(QString documentsDir)
{
    // A temporary directory is deleted with the driver; a given one stays, so a later driver can
    // open the same documents.
    if (documentsDir.isEmpty()) {
        m_tmp = std::make_unique<QTemporaryDir>();
        m_docs = m_tmp->path();
    } else {
        m_docs = documentsDir;
    }
}

AppDriver::~AppDriver()
{
    // The process must have ended before the audit, so that its output is complete. The audit runs
    // in the destructor's body because m_tmp still holds the documents then.
    if (isRunning())
        kill();
    keepForAudit();
}

namespace {
// Larger documents files are collections unpacked from the resources, never
// written from what the server sent.
constexpr qint64 AuditedFileLimit = 4 << 20;
} // namespace

// Everything this app wrote (answers, console, documents files) is searched
// for the sign-in secrets handed out so far; the verdict stays for the suite.
void AppDriver::keepForAudit()
{
    // A driver that was never started leaves no verdict and so does not count as a run.
    if (secretaudit::folder().isEmpty() || !m_proc)
        return;
    // Picks up what the process wrote after the last read.
    m_out += m_proc->readAllStandardOutput();
    m_stderr += QString::fromUtf8(m_proc->readAllStandardError());
    QList<secretaudit::Place> places{{QStringLiteral("automation answers or standard output"), m_answers + m_out},
                                     {QStringLiteral("standard error"), m_stderr.toUtf8()},
                                     {QStringLiteral("an earlier run's output"), m_earlier}};
    for (const QFileInfo& file : QDir(m_docs).entryInfoList(QDir::Files)) {
        QFile f(file.filePath());
        // The limit is 4 * 1048576 = 4194304 bytes; a file of exactly that size is still read.
        if (file.size() <= AuditedFileLimit && f.open(QIODevice::ReadOnly))
            places.append({QStringLiteral("documents file ") + file.fileName(), f.readAll()});
    }
    secretaudit::recordRun(secretaudit::findLeaks(places));
}

QString AppDriver::binaryPath() { return QStringLiteral(QUENNET_BINARY_DIR "/quennet"); }

QString AppDriver::resourcesPath() { return QStringLiteral(QUENNET_RESOURCES_DIR); }

bool AppDriver::start(const QStringList& extraArgs)
{
    // Has to happen before the buffers are cleared below. All starts of one driver share a single
    // verdict.
    if (m_proc) // an earlier run of this driver: keep what it wrote
        m_earlier += m_answers + m_out + "\n" + m_stderr.toUtf8() + "\n";
    m_answers.clear();
    m_proc = std::make_unique<QProcess>();
    m_out.clear();
    m_stderr.clear();
    QStringList args{QStringLiteral("--automation"), QStringLiteral("--documents"), m_docs,
                     QStringLiteral("--resources"), resourcesPath()};
    // Nothing reaches the internet: without a server of the test's own, the
    // app talks to a closed port on this machine.
    if (!extraArgs.contains(QStringLiteral("--server")))
        args << QStringLiteral("--server") << QStringLiteral("http://127.0.0.1:1/");
    args += extraArgs;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_proc->setProcessEnvironment(env);
    // With the process as context object, the connection ends when the next start replaces it.
    QObject::connect(m_proc.get(), &QProcess::readyReadStandardError, m_proc.get(),
                     [this] { m_stderr += QString::fromUtf8(m_proc->readAllStandardError()); });
    m_proc->start(m_binary.isEmpty() ? binaryPath() : m_binary, args);
    return m_proc->waitForStarted(10000);
}

QJsonObject AppDriver::send(const QString& command, int timeoutMs)
{
    if (!isRunning())
        return {{"ok", false}, {"error", "not running"}};
    // The newline ends the command, so the command must not contain one. Answers carry no number
    // and are matched to commands by order alone.
    m_proc->write(command.toUtf8() + '\n');
    QDeadlineTimer deadline(timeoutMs);
    while (!m_out.contains('\n')) {
        // One last read catches an answer that came just before the exit or the deadline.
        if (deadline.hasExpired() || m_proc->state() != QProcess::Running) {
            m_out += m_proc->readAllStandardOutput();
            if (m_out.contains('\n'))
                break;
            return {{"ok", false}, {"error", "no answer"}};
        }
        // Waits in slices of at most 50 ms, so that the deadline and the process state are checked
        // again even when nothing arrives.
        m_proc->waitForReadyRead(50);
        m_out += m_proc->readAllStandardOutput();
        m_stderr += QString::fromUtf8(m_proc->readAllStandardError());
    }
    // With {"ok":true} and a newline followed by xy in the buffer, nl is 11: the line gets 11
    // bytes, m_answers gets 12 with the newline, and xy stays for the next call.
    const int nl = m_out.indexOf('\n');
    const QByteArray line = m_out.left(nl);
    m_answers += m_out.left(nl + 1);
    m_out.remove(0, nl + 1);
    const QJsonDocument doc = QJsonDocument::fromJson(line);
    if (!doc.isObject())
        return {{"ok", false}, {"error", QStringLiteral("bad answer: ") + QString::fromUtf8(line)}};
    return doc.object();
}

int AppDriver::quit(int timeoutMs)
{
    // After an earlier exit this gives that run's code, and -1 if nothing was ever started.
    if (!isRunning())
        return m_proc ? m_proc->exitCode() : -1;
    send(QStringLiteral("quit"));
    if (!m_proc->waitForFinished(timeoutMs)) {
        kill();
        return -1;
    }
    m_stderr += QString::fromUtf8(m_proc->readAllStandardError());
    // An exit code means something only after a normal exit.
    return m_proc->exitStatus() == QProcess::NormalExit ? m_proc->exitCode() : -1;
}

void AppDriver::kill()
{
    if (!m_proc)
        return;
    m_proc->kill();
    // Waits for the end, so that isRunning turns false and the remaining output can be read.
    m_proc->waitForFinished(5000);
}

bool AppDriver::isRunning() const { return m_proc && m_proc->state() == QProcess::Running; }

bool AppDriver::waitFor(const QString& command, const std::function<bool(const QJsonObject&)>& pred,
                        int timeoutMs, int stepMs)
{
    // The command is sent at least once, even with a timeout of 0. The deadline is checked only
    // between commands, so a slow answer can make the call last longer. pred also sees the error
    // answers of send.
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        const QJsonObject answer = send(command);
        if (pred(answer))
            return true;
        if (deadline.hasExpired() || !isRunning())
            return false;
        // The pause is itself a command, and send blocks until the app has answered it.
        send(QStringLiteral("wait %1").arg(stepMs));
    }
}

QStringList AppDriver::texts()
{
    // A failed send has no "texts" and gives an empty list, just like a screen without texts.
    QStringList out;
    for (const auto& t : send(QStringLiteral("texts")).value(QStringLiteral("texts")).toArray())
        out << t.toString();
    return out;
}

QString AppDriver::screen() { return send(QStringLiteral("screen")).value(QStringLiteral("screen")).toString(); }

QJsonValue AppDriver::global(const QString& name)
{
    return send(QStringLiteral("global ") + name).value(QStringLiteral("value"));
}
