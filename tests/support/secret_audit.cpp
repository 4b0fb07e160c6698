/*
 * Keeps the audit's state as files in one folder, which lets separate test processes share it.
 * Lists of secrets are read from it and searched for in a run's output, and each run's result is
 * written back as a verdict file for a later count.
 */
#include "secret_audit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace secretaudit {
namespace {
const QString VerdictSuffix = QStringLiteral(".verdict");
} // namespace

QString folder() { return qEnvironmentVariable("QUENNET_AUDIT_DIR"); }

QList<Secret> knownSecrets()
{
    // Read afresh on each call, so secrets added during the run are included. An empty folder name
    // would mean the working directory, which is why keepForAudit checks it first.
    QList<Secret> secrets;
    const QDir dir(folder());
    for (const QString& name : dir.entryList({QStringLiteral("secrets-*.txt")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const int space = line.indexOf(' ');
            // An empty value must not get in, since it would be found in every place.
            if (space > 0 && space + 1 < line.size())
                secrets.append({QString::fromLatin1(line.left(space)), line.mid(space + 1)});
        }
    }
    return secrets;
}

QStringList findLeaks(const QList<Place>& places)
{
    // A leak line names the kind and the place but does not repeat the secret.
    QStringList leaks;
    const QList<Secret> secrets = knownSecrets();
    for (const Place& place : places)
        for (const Secret& secret : secrets)
            if (place.second.contains(secret.value))
                leaks << secret.kind + QStringLiteral(" in ") + place.first;
    return leaks;
}

void recordRun(const QStringList& leaks)
{
    if (folder().isEmpty())
        return;
    // The process id and this counter keep names apart: the second run in process 812 writes
    // run-812-2.verdict.
    static int run = 0;
    QDir().mkpath(folder());
    QFile verdict(QDir(folder()).filePath(
        QStringLiteral("run-%1-%2").arg(QCoreApplication::applicationPid()).arg(++run) + VerdictSuffix));
    // Opening creates the file even without leaks, and an empty verdict still counts as a run.
    if (verdict.open(QIODevice::WriteOnly))
        verdict.write(leaks.join(QLatin1Char('\n')).toUtf8());
}

Verdicts readVerdicts()
{
    Verdicts verdicts;
    const QDir dir(folder());
    for (const QString& name : dir.entryList({QStringLiteral("*") + VerdictSuffix}, QDir::Files)) {
        ++verdicts.runs;
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                verdicts.leaks << name + QStringLiteral(": ") + QString::fromUtf8(line);
    }
    return verdicts;
}

} // namespace secretaudit
