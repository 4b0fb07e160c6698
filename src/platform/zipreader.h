#pragma once
// The zip reader: unpacks one named entry of an archive into a directory.
// The entry is looked up by the exact name asked for, never by a path that
// the archive supplies, and written under a temporary name that is renamed
// only when the whole entry is out, so a broken unpack never leaves a file
// under the entry's name.
#include <QString>
#include <functional>

namespace zipreader {

// Entries larger than this are refused (a damaged or hostile archive).
inline constexpr qint64 MaxEntryBytes = 512LL * 1024 * 1024;

struct Result {
    bool ok = false;
    QString error; // what failed, when not ok
    QString path;  // the file written, when ok
};

// Unpacks at once. `entry` must be a plain file name (no directory part);
// the file is dir/entry, replacing an older one.
Result unpack(const QString& archivePath, const QString& entry, const QString& dir);

// The same, with the outcome reported later on the event thread (as the
// platform's zip reader reports completion); done is called exactly once.
void unpackAsync(const QString& archivePath, const QString& entry, const QString& dir,
                 std::function<void(const Result&)> done);

} // namespace zipreader
