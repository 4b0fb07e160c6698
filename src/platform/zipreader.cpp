#include "zipreader.h"

#include "storage.h"
#include "timers.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <zlib.h>

namespace zipreader {

namespace {

// The name becomes a file name in the target directory, so separators and dot names, which could
// lead elsewhere, are refused.
bool isPlainName(const QString& entry)
{
    return !entry.isEmpty() && !entry.contains(QLatin1Char('/')) && !entry.contains(QLatin1Char('\\'))
        && entry != QLatin1String(".") && entry != QLatin1String("..");
}

Result failure(const QString& error) { return Result{false, error, QString()}; }

} // namespace

Result unpack(const QString& archivePath, const QString& entry, const QString& dir)
{
    if (!isPlainName(entry))
        return failure(QStringLiteral("unsafe entry name ") + entry);
    QuaZip zip(archivePath);
    if (!zip.open(QuaZip::mdUnzip))
        return failure(QStringLiteral("cannot open archive ") + archivePath);
    if (!zip.setCurrentFile(entry, QuaZip::csSensitive))
        return failure(QStringLiteral("no entry ") + entry + QStringLiteral(" in ") + archivePath);
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info) || info.uncompressedSize > quint64(MaxEntryBytes))
        return failure(QStringLiteral("entry too large: ") + entry);
    QuaZipFile in(&zip);
    if (!in.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("cannot read entry ") + entry);
    const QString target = QDir(dir).filePath(entry);
    // A link at the target is replaced, never written through.
    QSaveFile out(target);
    if (!storage::clearForWrite(target) || !out.open(QIODevice::WriteOnly))
        return failure(QStringLiteral("cannot write ") + target);
    char buffer[1 << 16];
    qint64 total = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    while (true) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return failure(QStringLiteral("damaged entry ") + entry);
        }
        if (n == 0)
            break;
        total += n;
        if (total > MaxEntryBytes || out.write(buffer, n) != n) {
            out.cancelWriting();
            return failure(QStringLiteral("cannot unpack ") + entry);
        }
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(n));
    }
    in.close();
    // The library checks the checksum only when the data runs to the size the
    // directory gives: damaged data that inflates to a clean end short of it
    // reads as a whole entry. Size and checksum are held to the directory here.
    if (in.getZipError() != UNZ_OK || quint64(total) != info.uncompressedSize || crc != info.crc) {
        out.cancelWriting();
        return failure(QStringLiteral("damaged entry ") + entry);
    }
    if (!out.commit())
        return failure(QStringLiteral("cannot write ") + target);
    return Result{true, QString(), target};
}

void unpackAsync(const QString& archivePath, const QString& entry, const QString& dir,
                 std::function<void(const Result&)> done)
{
    // Runs in the caller's thread and blocks until the entry is unpacked.
    Result result = unpack(archivePath, entry, dir);
    // Reported from the event loop, not from inside the caller; the timer is
    // one-shot like every other and goes with cancelAll, so a screen that
    // has gone hears nothing.
    timers::performWithDelay(0, [done = std::move(done), result] { done(result); });
}

} // namespace zipreader
