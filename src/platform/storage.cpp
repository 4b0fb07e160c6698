#include "storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storage {
namespace {
QString docs;
QString res;
} // namespace

void setDocumentsDir(const QString& dir)
{
    docs = QDir(dir).absolutePath();
    QDir().mkpath(docs);
}

QString documentsDir() { return docs; }

void setResourceDir(const QString& dir) { res = QDir(dir).absolutePath(); }

QString resourceDir() { return res; }

QString pathFor(const QString& name, Base base)
{
    return QDir(base == Base::Documents ? docs : res).filePath(name);
}

std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes)
{
    // O_NONBLOCK: opening a FIFO for reading would wait for a writer forever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // The file may have grown since fstat.
    QByteArray data = file.read(maxBytes + 1);
    if (data.size() > maxBytes)
        return std::nullopt;
    return data;
}

int removeWriteLeftovers(const QString& path)
{
    // QSaveFile writes beside the file as "NAME.XXXXXX" (six letters or digits).
    const QFileInfo target(path);
    const QRegularExpression own(QStringLiteral("^%1\\.[A-Za-z0-9]{6}$")
                                     .arg(QRegularExpression::escape(target.fileName())));
    QDir dir = target.absoluteDir();
    int removed = 0;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (own.match(name).hasMatch() && dir.remove(name))
            ++removed;
    }
    return removed;
}

bool writeFile(const QString& path, const QByteArray& data)
{
    // QSaveFile writes to a link's target: a link to a device or a FIFO would
    // have it replace that (as root, /dev/zero itself). Such a link gives way
    // to a regular file here instead.
    const QFileInfo entry(path);
    if (entry.isSymLink() && !entry.isFile() && !QFile::remove(path))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool readLines(const QString& path, const std::function<bool(const QString&)>& fn)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!fn(QString::fromUtf8(line)))
            break;
    }
    return true;
}

bool removeFile(const QString& path) { return QFile::remove(path); }

bool exists(const QString& path) { return QFileInfo::exists(path); }

QStringList list(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace storage
