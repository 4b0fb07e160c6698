/*
 * Follows a growing download file line by line without holding what has been read. onFrame limits
 * the rate and calls poll, which finds the file if needed and lets readStreamLines move the stored
 * position over the complete lines. The position only advances at line breaks or inside an
 * oversized line, so a half-arrived line is read again by a later call. decodeStreamLine stands
 * apart and turns a line already handed over into a JSON object.
 */
#include "streamTail.h"

#include "console.h"
#include "http.h"
#include "storage.h"

#include <QFile>
#include <QJsonDocument>

std::optional<QString> StreamTail::onFrame(double timeMs, const LineTest& test)
{
    // Zero means that the clock has not started. With a first frame at 1000, a frame at 1100 still
    // does nothing and one at 1101 polls.
    if (m_lastPollMs == 0) {
        m_lastPollMs = timeMs;
        return std::nullopt;
    }
    if (timeMs - m_lastPollMs <= PollIntervalMs)
        return std::nullopt;
    m_lastPollMs = timeMs;
    return poll(test);
}

bool StreamTail::findPartialFile()
{
    const QString prefix = QLatin1String(http::PartialPrefix);
    const QStringList names = storage::list(storage::documentsDir());
    auto matches = [&prefix](const QString& name) { return name.startsWith(prefix); };
    if (m_pick == Pick::First) {
        for (const QString& name : names)
            if (matches(name)) {
                m_path = storage::pathFor(name);
                return true;
            }
    } else {
        // Walks the list backwards, so the first match is the last name in the listing.
        for (auto it = names.crbegin(); it != names.crend(); ++it)
            if (matches(*it)) {
                m_path = storage::pathFor(*it);
                return true;
            }
    }
    return false;
}

std::optional<QString> StreamTail::poll(const LineTest& test)
{
    // The search comes before the stopped test, so a stopped reader still learns its path but
    // reads no lines.
    if (m_path.isEmpty() && !findPartialFile())
        return std::nullopt;
    if (m_stopped)
        return std::nullopt;
    std::optional<QString> passed;
    // The callback returns true to go on and false to stop. Stopping on the passed line leaves
    // m_pos just behind it, so lines after it wait for the next poll.
    const std::optional<qint64> lines = readStreamLines(m_path, m_pos, MaxPollBytes, [&](const QString& line) {
        if (line.size() <= KeepAliveMaxLength || !test(line))
            return true;
        passed = line;
        return false;
    });
    if (!lines) {
        console(QStringLiteral("WARNING:"));
        reset();
        return std::nullopt;
    }
    m_consumed += *lines;
    return passed;
}

void StreamTail::reset()
{
    m_path.clear();
    m_pos = StreamPos();
    m_consumed = 0;
}

namespace {
constexpr qint64 ReadBlockBytes = 16 * 1024;
} // namespace

std::optional<qint64> readStreamLines(const QString& path, StreamPos& pos, qint64 maxBytes,
                                      const std::function<bool(const QString& line)>& fn, bool ended)
{
    QFile file;
    if (!storage::openRegularFile(file, path))
        return std::nullopt;
    qint64 lines = 0;
    // A failed seek counts as zero lines, not as a failed open, so poll keeps its file and
    // position.
    if (!file.seek(pos.offset))
        return lines;
    const qint64 start = pos.offset;
    qint64 blockAt = pos.offset; // file position of the block in hand
    QByteArray line;             // the line so far, while it is within the bound
    bool more = true;
    // A line ends at pos: it is dropped when it was too long, else handed over.
    auto finish = [&]() {
        ++lines;
        if (pos.inLongLine) {
            pos.inLongLine = false;
            console(QStringLiteral("Stream line over %1 bytes dropped").arg(StreamTail::MaxLineBytes));
            return true;
        }
        if (line.endsWith('\r'))
            line.chop(1);
        return fn(QString::fromUtf8(line));
    };
    // The client only appends, so whatever follows the last line break is a
    // line still arriving: it is read again by the next call.
    while (more && pos.offset - start < maxBytes) {
        const QByteArray block = file.read(ReadBlockBytes);
        if (block.isEmpty()) {
            // Once the stream has ended nothing follows: its last line is whole.
            if (ended && (!line.isEmpty() || pos.inLongLine)) {
                // At the end of the file blockAt is the file's length, so a further call finds
                // nothing left and does not hand over the last line twice.
                pos.offset = blockAt;
                finish();
            }
            break;
        }
        qsizetype from = 0;
        while (more && from < block.size()) {
            const qsizetype lineEnd = block.indexOf('\n', from);
            const qsizetype end = lineEnd < 0 ? block.size() : lineEnd;
            // Tested before the append, so the buffer never grows past the bound, even when a line
            // is spread over several blocks.
            if (!pos.inLongLine && line.size() + (end - from) > StreamTail::MaxLineBytes) {
                pos.inLongLine = true;
                line.clear();
            }
            if (!pos.inLongLine)
                line.append(block.constData() + from, end - from);
            // The rest of the block stays in line, but pos.offset does not move. If the file holds
            // "ab", a line feed and "cd", the offset stays at 3 and the next call reads "cd"
            // again.
            if (lineEnd < 0)
                break;
            from = lineEnd + 1;
            pos.offset = blockAt + from;
            more = finish();
            line.truncate(0);
            // The limit is measured at line ends, so a line that crosses it is still finished.
            if (pos.offset - start >= maxBytes)
                more = false;
        }
        blockAt += block.size();
        if (pos.inLongLine)
            pos.offset = blockAt; // passed over for good, never held
    }
    return lines;
}

std::optional<QJsonObject> decodeStreamLine(const QString& line)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
    // Valid JSON that is an array is refused too, so callers can rely on getting an object.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}
