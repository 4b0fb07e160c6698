#pragma once
// The suite's check that no sign-in secret (token, code, code verifier) ever
// shows up where the app writes. The fake servers write each secret they hand
// out or receive into the audit folder; every app run driven by AppDriver is
// searched for them when it ends and leaves a verdict there; a last test reads
// the verdicts once the whole suite has run.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace secretaudit {

// QUENNET_AUDIT_DIR (set by ctest for every test); "" when not auditing.
QString folder();

struct Secret {
    QString kind; // "token", "code", "verifier"
    QByteArray value;
};
// Every secret written into the folder so far.
QList<Secret> knownSecrets();

// One "<kind> in <place>" line for each known secret found in a place;
// a place is a name and what was written there.
using Place = QPair<QString, QByteArray>;
QStringList findLeaks(const QList<Place>& places);

// Writes the verdict of one app run (its leak lines, none when clean).
void recordRun(const QStringList& leaks);
// The verdicts so far: the number of runs and every leak line with its run.
struct Verdicts {
    int runs = 0;
    QStringList leaks;
};
Verdicts readVerdicts();

} // namespace secretaudit
