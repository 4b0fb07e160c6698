// Reads and writes of documents files over whatever may lie at a name: a
// regular file, a FIFO, a directory, a device, a link, a file past the bound.
#include "storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Goes through QFile instead of the storage calls under test, so the fixtures don't depend on
// them. True only when the file opened and all of the data was taken.
bool writePlain(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Reads past the storage calls as well. A file that can't be opened gives the marker text, not an
// empty array, so a lost file never compares equal to one that is merely empty.
QByteArray plainContent(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool makeFifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

// googletest builds a new fixture for each test, so both directories start out empty. Link targets
// go in the outside one, which lets a test tell a write at the link's own name from a write to
// what it points to.
class Storage : public ::testing::Test {
protected:
    QString docs(const QString& name) const { return QDir(m_docs.path()).filePath(name); }
    QString outside(const QString& name) const { return QDir(m_outside.path()).filePath(name); }
    QTemporaryDir m_docs;
    QTemporaryDir m_outside;
};

// Anything but a regular file itself reads as missing, at once; the bound
// refuses a larger file or cuts it, as the caller asks.
TEST_F(Storage, OnlyRegularFilesWithinTheBoundAreRead)
{
    // The text is 3 + 2 + 3 + 2 + 5 = 15 bytes, one under the bound, so the regular file passes
    // whole both ways.
    constexpr qint64 Bound = 16;
    const QByteArray text = "one\r\ntwo\n\nthree";
    const struct {
        const char* name;
        std::function<bool(const QString& path)> make;
        std::optional<QByteArray> whole; // nothing: reads as missing
        // Differs from the field above in one row only: 17 bytes against a bound of 16 read as
        // missing by default, but as the first 16 with FirstPart.
        std::optional<QByteArray> firstPart;
    } rows[] = {
        {"a regular file", [&](const QString& p) { return writePlain(p, text); }, text, text},
        {"an empty file", [&](const QString& p) { return writePlain(p, {}); }, QByteArray(), QByteArray()},
        {"a file one byte past the bound", [&](const QString& p) { return writePlain(p, QByteArray(Bound + 1, 'x')); },
         std::nullopt, QByteArray(Bound, 'x')},
        {"a missing file", [](const QString&) { return true; }, std::nullopt, std::nullopt},
        {"a FIFO without a writer", [](const QString& p) { return makeFifo(p); }, std::nullopt, std::nullopt},
        {"a directory", [](const QString& p) { return QDir().mkdir(p); }, std::nullopt, std::nullopt},
        {"a link to an endless device", [](const QString& p) { return QFile::link(QStringLiteral("/dev/zero"), p); },
         std::nullopt, std::nullopt},
        {"a link to a regular file outside",
         [&](const QString& p) { return writePlain(outside("elsewhere.txt"), text) && QFile::link(outside("elsewhere.txt"), p); },
         std::nullopt, std::nullopt},
        {"a link to a FIFO", [&](const QString& p) { return makeFifo(outside("fifo")) && QFile::link(outside("fifo"), p); },
         std::nullopt, std::nullopt},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = docs(QStringLiteral("file%1.txt").arg(++n));
        ASSERT_TRUE(row.make(path));
        EXPECT_EQ(storage::readFile(path, Bound), row.whole);
        EXPECT_EQ(storage::readFile(path, Bound, storage::Oversize::FirstPart), row.firstPart);
        QStringList lines;
        const bool read = storage::readLines(
            path,
            [&lines](const QString& l) {
                lines << l;
                return true;
            },
            Bound);
        // An empty file and a missing one both yield no lines; the returned flag is what tells
        // them apart.
        EXPECT_EQ(read, row.whole.has_value());
        // An empty optional never equals the text, so only the regular file takes this branch:
        // CRLF and LF both end a line, the empty line is kept, and the last line counts without a
        // line end.
        if (row.whole == text)
            EXPECT_EQ(lines, (QStringList{"one", "two", "", "three"}));
        else
            EXPECT_TRUE(lines.isEmpty());
    }
    // A device named directly: never opened for a read.
    EXPECT_EQ(storage::readFile(QStringLiteral("/dev/zero")), std::nullopt);
}

// A write leaves a regular file with the data at the name and never writes
// through a link, whatever it points to; only a directory stays in the way.
TEST_F(Storage, WritesPutARegularFileInPlaceOfWhateverIsThere)
{
    const QByteArray before = "outside, kept";
    const QByteArray data = "[1,2,3]";
    const struct {
        const char* name;
        std::function<bool(const QString& path)> make;
        bool written;
    } rows[] = {
        {"nothing there", [](const QString&) { return true; }, true},
        {"a regular file", [](const QString& p) { return writePlain(p, "old"); }, true},
        {"a FIFO", [](const QString& p) { return makeFifo(p); }, true},
        {"a link to a regular file outside", [&](const QString& p) { return QFile::link(outside("target.txt"), p); }, true},
        {"a link to nothing yet", [&](const QString& p) { return QFile::link(outside("absent.txt"), p); }, true},
        {"a link to a FIFO", [&](const QString& p) { return QFile::link(outside("fifo"), p); }, true},
        {"a link to a device", [](const QString& p) { return QFile::link(QStringLiteral("/dev/null"), p); }, true},
        {"a directory", [](const QString& p) { return QDir().mkdir(p); }, false},
    };
    // Made once ahead of the loop, since a second mkfifo on the same name would fail. The rows
    // share it, and its type is checked after every one.
    ASSERT_TRUE(makeFifo(outside("fifo")));
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Written anew for each row, so damage done by one row can't show up as a failure of the
        // next.
        ASSERT_TRUE(writePlain(outside("target.txt"), before));
        const QString path = docs(QStringLiteral("record%1.json").arg(++n));
        ASSERT_TRUE(row.make(path));
        EXPECT_EQ(storage::writeFile(path, data), row.written);
        if (row.written) {
            EXPECT_TRUE(storage::isRegularFile(path));
            EXPECT_EQ(storage::readFile(path), data);
        } else {
            EXPECT_TRUE(QFileInfo(path).isDir());
        }
        EXPECT_EQ(plainContent(outside("target.txt")), before);
        EXPECT_FALSE(QFileInfo::exists(outside("absent.txt")));
        struct stat info {};
        // stat looks at the FIFO without opening it; opening one for reading blocks until a writer
        // comes.
        ASSERT_EQ(::stat(QFile::encodeName(outside("fifo")).constData(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
        // System is needed to list FIFOs and broken links, Hidden for names with a leading dot.
        // The filter passes over record1.json itself but catches a name such as record1.json.tmp.
        EXPECT_EQ(QDir(m_docs.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).filter(QStringLiteral(".json.")),
                  QStringList())
            << "no temporary copy stays";
    }
}

} // namespace
