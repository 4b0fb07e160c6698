// The stream reader over a partial file written by hand, and over a long
// randomised stream downloaded from the fake server.
#include "net_fixture.h"
#include "requests.h"
#include "streamTail.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTimer>
#include <random>

namespace {

// Lets a test play the part of a running download by growing the partial file between polls. The
// console lines are collected in lines, which comes from NetTest.
class StreamTailTest : public NetTest {
protected:
    // The file is created when absent and closed on return, so the data has reached it before the
    // next poll.
    void append(const QString& name, const QByteArray& data)
    {
        QFile file(storage::pathFor(name));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(data);
    }
};

// The reader looks for partial files by itself and is never given this name.
const QString Partial = QStringLiteral("download-000001-seek.txt");

// Accepts whatever it is offered, so a poll with it shows which lines the reader hands out at all.
bool anyLine(const QString&) { return true; }

// A line that does not decode gives no object and therefore false, so junk can be passed in as it
// is.
bool isGameStart(const QString& line)
{
    const auto object = decodeStreamLine(line);
    return object && (*object)["type"].toString() == "gameStart";
}

} // namespace

TEST_F(StreamTailTest, LineArrivingInPiecesIsTakenOnceWhole)
{
    StreamTail reader(StreamTail::Pick::First);
    // The line is cut inside a word, and then again just before its line break. Even with the
    // closing brace there, the second poll gives nothing, because only the line break ends a line.
    append(Partial, "{\"type\":\"game");
    EXPECT_FALSE(reader.poll(anyLine));
    EXPECT_EQ(reader.consumed(), 0) << "an unfinished line is not consumed";
    append(Partial, "Start\"}");
    EXPECT_FALSE(reader.poll(anyLine));
    // Brings the missing line break and the start of another line. Only the finished line counts,
    // so consumed ends at 1.
    append(Partial, "\n{\"type\":");
    EXPECT_EQ(reader.poll(isGameStart), "{\"type\":\"gameStart\"}");
    EXPECT_FALSE(reader.poll(anyLine));
    EXPECT_EQ(reader.consumed(), 1);
}

TEST_F(StreamTailTest, KeepAlivesAndJunkAreConsumedWithoutAction)
{
    StreamTail reader(StreamTail::Pick::First);
    // Five line breaks make five lines: two empty ones, one of a space and a carriage return, the
    // text that is not JSON, and the challenge. All count as consumed although none is returned.
    append(Partial, "\n\n \r\nnot json\n{\"type\":\"challenge\"}\n");
    EXPECT_FALSE(reader.poll(isGameStart));
    EXPECT_EQ(reader.consumed(), 5);
    append(Partial, "{\"type\":\"gameStart\",\"n\":1}\n{\"type\":\"gameStart\",\"n\":2}\n");
    EXPECT_EQ(reader.poll(isGameStart), "{\"type\":\"gameStart\",\"n\":1}");
    EXPECT_EQ(reader.poll(isGameStart), "{\"type\":\"gameStart\",\"n\":2}") << "the second waits for the next poll";
    EXPECT_FALSE(reader.poll(isGameStart));
}

TEST_F(StreamTailTest, PicksFirstOrLastListedPartialFile)
{
    // Created in reverse order of their names, so First follows the name and not the age. The
    // plain board.txt sorts before both, yet neither reader takes it, as it lacks the download
    // prefix.
    append("download-000002-board.txt", "{\"second\":1}\n");
    append("download-000001-seek.txt", "{\"first\":1}\n");
    append("board.txt", "{\"target\":1}\n");
    StreamTail first(StreamTail::Pick::First);
    StreamTail last(StreamTail::Pick::Last);
    EXPECT_EQ(first.poll(anyLine), "{\"first\":1}");
    EXPECT_EQ(last.poll(anyLine), "{\"second\":1}");
}

TEST_F(StreamTailTest, VanishedFileWarnsAndStartsOver)
{
    StreamTail reader(StreamTail::Pick::First);
    EXPECT_FALSE(reader.poll(anyLine)) << "no partial file yet";
    EXPECT_TRUE(reader.path().isEmpty());
    append(Partial, "{\"a\":1}\n");
    EXPECT_TRUE(reader.poll(anyLine));
    QFile::remove(storage::pathFor(Partial));
    EXPECT_FALSE(reader.poll(anyLine));
    // The whole list is compared, so this also shows that the first poll, with no partial file
    // yet, gave no warning.
    EXPECT_EQ(lines, QStringList{"WARNING:"});
    EXPECT_TRUE(reader.path().isEmpty());
    EXPECT_EQ(reader.consumed(), 0);
    append("download-000002-seek.txt", "{\"b\":1}\n");
    EXPECT_EQ(reader.poll(anyLine), "{\"b\":1}") << "the next partial file is read from its first line";
}

TEST_F(StreamTailTest, StopFlagHoldsTheReader)
{
    StreamTail reader(StreamTail::Pick::First);
    append(Partial, "{\"a\":1}\n");
    // A stopped reader leaves its place alone, so the same line is still there once the flag is
    // cleared.
    reader.setStopped(true);
    EXPECT_FALSE(reader.poll(anyLine));
    EXPECT_EQ(reader.consumed(), 0);
    reader.setStopped(false);
    EXPECT_TRUE(reader.poll(anyLine));
}

TEST_F(StreamTailTest, PollsOnlyMoreThanAnIntervalApart)
{
    StreamTail reader(StreamTail::Pick::First);
    append(Partial, "{\"a\":1}\n{\"b\":1}\n{\"c\":1}\n");
    // The interval is 100 and must be exceeded: 1100 - 1000 is not enough, 1100.5 is. The clock
    // then runs from that poll, so 1150 is too early and 1201, which is 100.5 later, gives the
    // next line.
    EXPECT_FALSE(reader.onFrame(1000, anyLine)) << "the first frame starts the clock";
    EXPECT_FALSE(reader.onFrame(1100, anyLine));
    EXPECT_EQ(reader.onFrame(1100.5, anyLine), "{\"a\":1}");
    EXPECT_FALSE(reader.onFrame(1150, anyLine));
    EXPECT_EQ(reader.onFrame(1201, anyLine), "{\"b\":1}");
}

// However much passes, the reader keeps only where it stands: each line goes
// to the test once, and a backlog is read over several polls, a bounded
// stretch at a time.
TEST_F(StreamTailTest, KeepsItsPlaceNotItsLines)
{
    // At 17 bytes a line this makes about 1.7 million bytes, more than one poll may read.
    constexpr int JunkLines = 100000;
    const QByteArray junk = "{\"type\":\"noise\"}\n";
    append(Partial, junk.repeated(JunkLines) + "\n{\"type\":\"gameStart\"}\n");
    const qint64 size = QFileInfo(storage::pathFor(Partial)).size();
    StreamTail reader(StreamTail::Pick::First);
    int tested = 0;
    auto counting = [&tested](const QString& line) {
        ++tested;
        return isGameStart(line);
    };
    std::optional<QString> got;
    int polls = 0;
    // Allows as many polls as the file has full stretches, and two more for the remainder, so a
    // reader that stands still ends the loop and does not hang the test.
    for (qint64 before = 0; !got && polls < size / StreamTail::MaxPollBytes + 2; ++polls) {
        got = reader.poll(counting);
        // One poll may pass its bound only by the line that straddles it, hence the extra
        // junk.size().
        EXPECT_LE(reader.position().offset - before, StreamTail::MaxPollBytes + junk.size());
        before = reader.position().offset;
    }
    EXPECT_EQ(got, "{\"type\":\"gameStart\"}");
    EXPECT_GT(polls, 1);
    EXPECT_EQ(tested, JunkLines + 1) << "the keep-alive line is not tested";
    // The empty line counts here but not in tested: 100000 junk lines, the keep-alive and the game
    // start make 100002 consumed and 100001 tested.
    EXPECT_EQ(reader.consumed(), JunkLines + 2);
    EXPECT_EQ(reader.position().offset, size);
    EXPECT_FALSE(reader.poll(counting));
    EXPECT_EQ(tested, JunkLines + 1);
}

// A line past the bound is dropped with a console line, whether it comes at
// once or over many polls, and the line after it still arrives. What the
// reader has not passed yet (and so would read again) never exceeds the bound.
TEST_F(StreamTailTest, OverLongLineIsDroppedAndTheNextArrives)
{
    constexpr qint64 Max = StreamTail::MaxLineBytes;
    const QByteArray good = "{\"type\":\"gameStart\"}";
    // The two quotes and Max - 2 letters make exactly Max bytes, the longest line that is still
    // kept.
    const QByteArray atBound = "\"" + QByteArray(Max - 2, 'x') + "\"";
    // Two thirds of the bound, 43690 of 65536 bytes. One piece still fits and two, at 87380, do
    // not, so the bound is crossed while no line break has come.
    const QByteArray piece(Max / 3 * 2, 'x');
    struct Row {
        const char* name;
        QList<QByteArray> pieces; // appended one by one, polled after each
        QList<QByteArray> expected;
    };
    const Row rows[] = {
        {"one byte over, at once", {QByteArray(Max + 1, 'x') + "\n" + good + "\n"}, {good}},
        {"over, in pieces over several polls", {piece, piece, piece, "\r\n" + good + "\n"}, {good}},
        {"far over, an endless line", QList<QByteArray>(40, piece) << "\n" + good + "\n", {good}},
        {"at the bound is kept", {atBound, "\n" + good + "\n"}, {atBound, good}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts with no file, no console lines and a new reader, so offsets and counts
        // begin at zero.
        QFile::remove(storage::pathFor(Partial));
        lines.clear();
        StreamTail reader(StreamTail::Pick::First);
        QList<QByteArray> got;
        for (const QByteArray& data : row.pieces) {
            append(Partial, data);
            // Polls until nothing more comes. As anyLine accepts everything, a dropped line that
            // was wrongly handed out would turn up in got.
            while (const std::optional<QString> line = reader.poll(anyLine))
                got.append(line->toUtf8());
            // Checked after every piece, so the reader has to move on inside an over-long line
            // before its end is known.
            EXPECT_LE(QFileInfo(storage::pathFor(Partial)).size() - reader.position().offset, Max);
        }
        EXPECT_EQ(got, row.expected);
        // A dropped line still counts as consumed, so the number is 2 in every row.
        EXPECT_EQ(reader.consumed(), 2);
        const bool dropped = row.expected.size() == 1;
        EXPECT_EQ(lines, dropped ? QStringList{"Stream line over 65536 bytes dropped"} : QStringList{});
    }
}

TEST_F(StreamTailTest, LongRandomisedStreamLosesAndRepeatsNothing)
{
    constexpr int LineCount = 1500;
    constexpr unsigned Seed = 20240611;
    // The fixed seed gives the same lines and cuts on every run, so a failure can be repeated.
    std::mt19937 random(Seed);
    QStringList expected;
    QByteArray wire;
    for (int n = 0; n < LineCount; ++n) {
        // About one line in ten is a keep-alive and one a chat line. The rest are game starts,
        // each with its own n, so a lost, repeated or swapped line changes the result.
        const int kind = int(random() % 10);
        if (kind == 0)
            wire += "\n"; // keep-alive
        else if (kind == 1)
            wire += "{\"type\":\"chatLine\",\"n\":" + QByteArray::number(n) + "}\n";
        else {
            const QString line = QStringLiteral("{\"type\":\"gameStart\",\"n\":%1,\"pad\":\"%2\"}")
                                     .arg(n)
                                     .arg(QString(int(random() % 80), QLatin1Char('x')));
            expected.append(line);
            wire += line.toUtf8() + "\n";
        }
    }
    QJsonArray parts;
    for (qsizetype at = 0; at < wire.size();) {
        // Parts are 1 to 120 bytes long and may be cut anywhere, also inside a word. The stream is
        // plain ASCII, so no cut can split a character and fromUtf8 keeps every byte.
        const qsizetype length = 1 + random() % 120;
        QJsonObject part{{"data", QString::fromUtf8(wire.mid(at, length))}};
        if (random() % 25 == 0)
            part["delayMs"] = 3;
        parts.append(part);
        at += length;
    }
    // With "hold" the connection stays open after the last part until the test ends the channel,
    // so all lines are read from the partial file while the download is running.
    server->script("GET", "/api/stream/event",
                   {QJsonObject{{"parts", parts}, {"end", "hold"}, {"channel", "events"}}});

    bool ended = false;
    http::downloadToFile(url("api/stream/event"), {}, "seek.txt", MaxStreamBytes, [&](const http::AnswerEvent& e) {
        ended = ended || e.isError || e.phase == "ended";
    });
    StreamTail reader(StreamTail::Pick::First);
    QStringList got;
    QTimer poller;
    QObject::connect(&poller, &QTimer::timeout, [&] {
        // At most one line is taken per tick, and the ticks share the event loop with the
        // download, so reading and writing interleave.
        if (auto line = reader.poll(isGameStart))
            got.append(*line);
    });
    poller.start(1);
    ASSERT_TRUE(waitUntil([&] { return got.size() >= expected.size(); }, 60000)) << got.size() << " lines";
    // Polling goes on for a while after the expected count is reached, so that a line given twice
    // at the end would still be caught.
    spin(200);
    // Stopped before the stream is ended, so no poll can meet a partial file that has gone. That
    // would put a warning in lines and fail the last check.
    poller.stop();
    server->end("events");
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_EQ(got, expected) << "seed " << Seed;
    EXPECT_TRUE(lines.isEmpty());
}
