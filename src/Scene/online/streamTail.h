#pragma once
// Reads a stream while it downloads: polls the HTTP client's partial file in the
// documents directory, at most once per frame and more than 100 ms apart, and
// hands over the first new line that passes the screen's test. One reader per
// screen visit.
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

class StreamTail {
public:
    // Which partial file to take when several are listed (in name order).
    enum class Pick { First, Last };
    using LineTest = std::function<bool(const QString& line)>;

    inline static constexpr double PollIntervalMs = 100;
    inline static constexpr int KeepAliveMaxLength = 1; // lines this short are skipped

    explicit StreamTail(Pick pick) : m_pick(pick) {}

    // The frame callback: runs a poll when more than PollIntervalMs have passed
    // since the last one (the first frame only starts the clock).
    std::optional<QString> onFrame(double timeMs, const LineTest& test);

    // One poll: finds the partial file when none is known, then reads the lines
    // after the consumed ones. A line without its line break yet is left for a
    // later poll. Every complete line read counts as consumed, up to and
    // including the first one that passes the test, which is returned. When the
    // file cannot be opened it prints "WARNING:" and forgets it.
    std::optional<QString> poll(const LineTest& test);

    // Forgets the file and the count (a transport error, a cancelled search).
    void reset();
    void setStopped(bool stopped) { m_stopped = stopped; }
    bool stopped() const { return m_stopped; }

    QString path() const { return m_path; }
    int consumed() const { return m_consumed; }

private:
    bool findPartialFile();

    Pick m_pick;
    QString m_path;
    int m_consumed = 0;
    double m_lastPollMs = 0;
    bool m_stopped = false;
};

// A stream line as a JSON object; nothing when it is not one.
std::optional<QJsonObject> decodeStreamLine(const QString& line);

// Deletes a screen's download target and every partial download file, as each
// downloading screen does when it is created.
void removeDownloads(const QString& targetName);
