#pragma once
// Reads a stream while it downloads: polls the HTTP client's partial file in the
// documents directory, at most once per frame and more than 100 ms apart, and
// hands over the first new line that passes the screen's test. One reader per
// screen visit. It keeps where it stands in the file, never the lines it read,
// so what it holds stays the same however long the stream runs.
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

// Where a reader stands in a stream file: the byte after the last line it has
// passed, and whether it is inside a line too long to keep.
struct StreamPos {
    qint64 offset = 0;
    bool inLongLine = false;
};

class StreamTail {
public:
    // Which partial file to take when several are listed (in name order).
    enum class Pick { First, Last };
    using LineTest = std::function<bool(const QString& line)>;

    inline static constexpr double PollIntervalMs = 100;
    inline static constexpr int KeepAliveMaxLength = 1; // lines this short are skipped
    // Bytes before the line feed. A real line (a game's full state with every
    // move) is a few kB. A longer one is dropped rather than ending the stream:
    // the next state line repeats the whole game, so nothing is lost, and the
    // stream need not be opened again for it.
    inline static constexpr qint64 MaxLineBytes = 64 * 1024;
    // Bytes of lines one poll passes at most, so a backlog of junk is read over
    // several frames; the rest waits for the next poll.
    inline static constexpr qint64 MaxPollBytes = 256 * 1024;

    explicit StreamTail(Pick pick) : m_pick(pick) {}

    // The frame callback: runs a poll when more than PollIntervalMs have passed
    // since the last one (the first frame only starts the clock).
    std::optional<QString> onFrame(double timeMs, const LineTest& test);

    // One poll: finds the partial file when none is known, then reads on from
    // where the last poll stopped. A line without its line break yet is left for
    // a later poll. Every complete line read counts as consumed, up to and
    // including the first one that passes the test, which is returned. When the
    // file cannot be opened it prints "WARNING:" and forgets it.
    std::optional<QString> poll(const LineTest& test);

    // Forgets the file and the position (a transport error, a cancelled search).
    void reset();
    void setStopped(bool stopped) { m_stopped = stopped; }
    bool stopped() const { return m_stopped; }

    QString path() const { return m_path; }
    // Complete lines passed so far, and where the next one starts.
    qint64 consumed() const { return m_consumed; }
    StreamPos position() const { return m_pos; }

private:
    bool findPartialFile();

    Pick m_pick;
    QString m_path;
    StreamPos m_pos;
    qint64 m_consumed = 0;
    double m_lastPollMs = 0;
    bool m_stopped = false;
};

// Hands fn the complete lines of a stream file from pos on, without their line
// breaks, until fn returns false or maxBytes of lines have passed; moves pos past
// each line handed over. A line longer than StreamTail::MaxLineBytes is dropped
// with a console line, and holds no more memory than that bound while it is
// passed over. Gives the number of complete lines passed (dropped ones too);
// nothing when the file cannot be opened. With ended (the download is over)
// a last line without its line break counts as complete.
std::optional<qint64> readStreamLines(const QString& path, StreamPos& pos, qint64 maxBytes,
                                      const std::function<bool(const QString& line)>& fn, bool ended = false);

// A stream line as a JSON object; nothing when it is not one.
std::optional<QJsonObject> decodeStreamLine(const QString& line);
