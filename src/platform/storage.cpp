#include "storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

bool writeFile(const QString& path, const QByteArray& data)
{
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
