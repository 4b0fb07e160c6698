#pragma once
// The app's documents directory (read-write) and resource directory (read-only).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QFile;

namespace storage {

enum class Base { Documents, Resources };

void setDocumentsDir(const QString& dir); // created when missing
QString documentsDir();
void setResourceDir(const QString& dir);
QString resourceDir();

// Absolute path of a name relative to a base directory.
QString pathFor(const QString& name, Base base = Base::Documents);

// Every read of a documents file (and of the app's own text files) goes
// through these two. Only a regular file counts: a link (whatever it points
// to), a FIFO, a device or a directory reads as missing, and nothing found at
// the path can block the read. maxBytes bounds what is held in memory.
inline constexpr qint64 DefaultReadLimit = 64LL * 1024 * 1024;
// A file larger than the bound reads as missing, or as its first maxBytes.
enum class Oversize { Unreadable, FirstPart };
// The whole file (or its first part), or nothing when it cannot be read.
std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes = DefaultReadLimit,
                                   Oversize oversize = Oversize::Unreadable);
// Calls fn for each line (UTF-8, without its "\n" and a "\r" before it) until
// fn returns false. False, and no call, when readFile would give nothing.
bool readLines(const QString& path, const std::function<bool(const QString&)>& fn,
               qint64 maxBytes = DefaultReadLimit);
// Opens the regular file at path for reading under the same rules, for a
// reader that takes a growing file in steps (a stream's download); false,
// and file left closed, when readFile would give nothing.
bool openRegularFile(QFile& file, const QString& path);
// Whether path is a regular file itself, not a link or anything else.
bool isRegularFile(const QString& path);

// Makes way for a write that puts a new regular file at path: a link there
// (whatever it points to), a FIFO, a device or a socket is removed, never
// written through. False when something stays in the way (a directory).
bool clearForWrite(const QString& path);
// Replaces the file atomically (written beside it, then renamed): after a crash
// the file is either the old one or the new one, never a mix. A link at path
// is replaced by the file, never followed. False on failure, and then the old
// file is left whole.
bool writeFile(const QString& path, const QByteArray& data);
// Whether name is the temporary copy that writeFile (or any QSaveFile) makes
// beside the file named target: "TARGET.XXXXXX", six letters or digits.
bool isTemporaryOf(const QString& name, const QString& target);
// Removes each entry of dir but directories (links, FIFOs and broken links
// included) whose name pick chooses; returns how many went.
int removeEntries(const QString& dir, const std::function<bool(const QString& name)>& pick);
bool removeFile(const QString& path);
bool exists(const QString& path);
// File names in a directory, sorted by name.
QStringList list(const QString& dir);

} // namespace storage
