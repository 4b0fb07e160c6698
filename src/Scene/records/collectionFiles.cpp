/*
 * Provides usable .db and .pgn files for a collection key, extracting from the key's zip archive
 * when the documents directory has no usable copy. Both prepare functions take the same path:
 * check the key, report true at once for a usable file, else hand over to unpack, which passes the
 * reader's result on to done.
 */
#include "collectionFiles.h"

#include "console.h"
#include "documents.h"
#include "historyDb.h"
#include "storage.h"
#include "zipreader.h"

#include <QRegularExpression>

namespace collectionfiles {

namespace {

void unpack(const QString& key, const QString& entry, std::function<void(bool)> done)
{
    zipreader::unpackAsync(archivePath(key), entry, storage::documentsDir(),
                           [done = std::move(done)](const zipreader::Result& r) {
                               if (!r.ok)
                                   console(QStringLiteral("Error"));
                               done(r.ok);
                           });
}

} // namespace

bool isSafeKey(const QString& key)
{
    // The + refuses an empty key, and the class has no dot or slash, so "../a" does not match.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return safe.match(key).hasMatch();
}

QString archivePath(const QString& key)
{
    return storage::pathFor(documents::CollectionArchives + key + QStringLiteral(".zip"), storage::Base::Resources);
}

QString dbPath(const QString& key) { return storage::pathFor(key + QStringLiteral(".db")); }

QString pgnPath(const QString& key) { return storage::pathFor(key + QStringLiteral(".pgn")); }

void prepareDb(const QString& key, std::function<void(bool ok)> done)
{
    if (!isSafeKey(key)) {
        console(QStringLiteral("Error"));
        done(false);
        return;
    }
    const QString path = dbPath(key);
    const historydb::State state = historydb::checkState(path);
    if (state == historydb::State::Current) {
        done(true);
        return;
    }
    // The stale file goes before the unpack; in the remaining states nothing is deleted here.
    if (state == historydb::State::Stale)
        storage::removeFile(path);
    unpack(key, key + QStringLiteral(".db"), std::move(done));
}

void preparePgn(const QString& key, std::function<void(bool ok)> done)
{
    if (!isSafeKey(key)) {
        console(QStringLiteral("Error"));
        done(false);
        return;
    }
    // Presence is enough here: unlike the database, the content is not checked.
    if (storage::isRegularFile(pgnPath(key))) {
        done(true);
        return;
    }
    unpack(key, key + QStringLiteral(".pgn"), std::move(done));
}

} // namespace collectionfiles
