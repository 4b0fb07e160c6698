#pragma once
// Drives the real app binary through its automation interface, the way an
// outside check does: one command line in, one JSON answer line out.
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class AppDriver {
public:
    // Documents go to a fresh temporary directory unless documentsDir is given.
    explicit AppDriver(QString documentsDir = QString());
    ~AppDriver();

    // Starts `quennet --automation --documents DIR --resources RES` plus the
    // extra arguments; false when it did not start.
    bool start(const QStringList& extraArgs = {});
    // Sends one command and waits for its answer (a parse failure or a dead
    // process gives {"ok":false,"error":...}).
    QJsonObject send(const QString& command, int timeoutMs = 30000);
    // Sends "quit" and waits for the exit; returns the exit code (-1 on a crash).
    int quit(int timeoutMs = 15000);
    void kill();
    bool isRunning() const;

    // Polls with `command` until pred holds or the deadline passes.
    bool waitFor(const QString& command, const std::function<bool(const QJsonObject&)>& pred,
                 int timeoutMs = 10000, int stepMs = 50);
    // Convenience: the visible texts, the current screen name, a global.
    QStringList texts();
    QString screen();
    QJsonValue global(const QString& name);

    QString documentsDir() const { return m_docs; }
    QString stderrText() const { return m_stderr; }
    QProcess& process() { return *m_proc; }

    static QString binaryPath();
    static QString resourcesPath();
    // Runs another copy of the binary (e.g. one without its plugins).
    void setBinary(const QString& path) { m_binary = path; }

private:
    void keepForAudit();

    QString m_binary;
    QByteArray m_answers; // every answer line, for the secrets audit
    QByteArray m_earlier; // what earlier runs of this driver wrote
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_docs;
    std::unique_ptr<QProcess> m_proc;
    QByteArray m_out;
    QString m_stderr;
};
