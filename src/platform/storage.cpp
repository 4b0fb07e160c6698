#include "storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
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

namespace {

// A descriptor of the regular file at path, or -1. The entry is looked at
// before it is opened, so nothing else is ever opened (opening a device can
// act on it); O_NOFOLLOW and O_NONBLOCK keep a swap in between from
// following a link or waiting for a FIFO's writer, and fstat checks that the
// file opened is the one looked at.
int openRegular(const QString& path, struct stat* info)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0 || !S_ISREG(entry.st_mode))
        return -1;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, info) != 0 || !S_ISREG(info->st_mode) || info->st_ino != entry.st_ino
        || info->st_dev != entry.st_dev) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes, Oversize oversize)
{
    struct stat info {};
    const int fd = openRegular(path, &info);
    if (fd < 0)
        return std::nullopt;
    if (info.st_size > maxBytes && oversize == Oversize::Unreadable) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // What the file held when it was opened: a writer that appends meanwhile
    // neither stretches the read nor pushes it past the bound.
    return file.read(std::min<qint64>(info.st_size, maxBytes));
}

bool openRegularFile(QFile& file, const QString& path)
{
    struct stat info {};
    const int fd = openRegular(path, &info);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool readLines(const QString& path, const std::function<bool(const QString&)>& fn, qint64 maxBytes)
{
    const std::optional<QByteArray> data = readFile(path, maxBytes);
    if (!data)
        return false;
    qsizetype start = 0;
    while (start < data->size()) {
        qsizetype end = data->indexOf('\n', start);
        if (end < 0)
            end = data->size();
        qsizetype length = end - start;
        if (length > 0 && data->at(end - 1) == '\r')
            --length;
        if (!fn(QString::fromUtf8(data->constData() + start, length)))
            break;
        start = end + 1;
    }
    return true;
}

bool isRegularFile(const QString& path)
{
    struct stat entry {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISREG(entry.st_mode);
}

bool clearForWrite(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0)
        return errno == ENOENT;
    if (S_ISREG(entry.st_mode))
        return true;
    if (S_ISDIR(entry.st_mode))
        return false;
    // unlink() removes a link itself, never what it points to.
    return ::unlink(name.constData()) == 0;
}

bool writeFile(const QString& path, const QByteArray& data)
{
    // QSaveFile writes to a link's target (as root, a link to /dev/zero would
    // have it replace the device): the link gives way to a regular file first.
    if (!clearForWrite(path))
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

bool isTemporaryOf(const QString& name, const QString& target)
{
    constexpr int TemplateLength = 6;
    if (name.size() != target.size() + 1 + TemplateLength || !name.startsWith(target)
        || name.at(target.size()) != QLatin1Char('.'))
        return false;
    for (qsizetype i = target.size() + 1; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letterOrDigit = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (!letterOrDigit)
            return false;
    }
    return true;
}

int removeEntries(const QString& dir, const std::function<bool(const QString& name)>& pick)
{
    QDir d(dir);
    int removed = 0;
    for (const QString& name : d.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (pick(name) && d.remove(name))
            ++removed;
    }
    return removed;
}

bool removeFile(const QString& path) { return QFile::remove(path); }

bool exists(const QString& path) { return QFileInfo::exists(path); }

QStringList list(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace storage
