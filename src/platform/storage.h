#pragma once
// The app's documents directory (read-write) and resource directory (read-only).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace storage {

enum class Base { Documents, Resources };

void setDocumentsDir(const QString& dir); // created when missing
QString documentsDir();
void setResourceDir(const QString& dir);
QString resourceDir();

// Absolute path of a name relative to a base directory.
QString pathFor(const QString& name, Base base = Base::Documents);

// The whole file, or nothing when it cannot be opened.
std::optional<QByteArray> readFile(const QString& path);
// Replaces the file atomically (written beside it, then renamed): after a crash
// the file is either the old one or the new one, never a mix. False on failure,
// and then the old file is left whole.
bool writeFile(const QString& path, const QByteArray& data);
// The whole file when it is a regular file of at most maxBytes; nothing for
// anything else (missing, unreadable, a FIFO, a device, a directory, larger).
// Never blocks on what it finds there.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);
// Removes what an interrupted writeFile of the file at path may have left
// beside it (its temporary copies, named after the file); returns how many.
int removeWriteLeftovers(const QString& path);
// Calls fn for each line (without its line break) until fn returns false.
// False when the file cannot be opened.
bool readLines(const QString& path, const std::function<bool(const QString&)>& fn);
bool removeFile(const QString& path);
bool exists(const QString& path);
// File names in a directory, sorted by name.
QStringList list(const QString& dir);

} // namespace storage
