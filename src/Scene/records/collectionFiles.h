#pragma once
// The files of a collection key: the archive "Scene/history/<key>.zip" among
// the resources and, in the documents directory, the unpacked "<key>.db" and
// "<key>.pgn". A key names files, so only letters, digits, "_" and "-" pass.
#include <QString>
#include <functional>

namespace collectionfiles {

bool isSafeKey(const QString& key);
QString archivePath(const QString& key); // resource directory
QString dbPath(const QString& key);      // documents directory
QString pgnPath(const QString& key);     // documents directory

// Makes "<key>.db" current: kept when its first row has a fen, else (missing,
// stale, garbage) deleted and unpacked again. done(true) once a current file
// is there, done(false) after "Error" on the console when the unpack failed
// or the key is unsafe; called later on the event thread when it unpacks,
// at once otherwise.
void prepareDb(const QString& key, std::function<void(bool ok)> done);

// "<key>.pgn" for the earlier screens: kept when it is a regular file, else
// unpacked from the archive; done as for prepareDb.
void preparePgn(const QString& key, std::function<void(bool ok)> done);

} // namespace collectionfiles
