/*
 * Follows a growing download by reopening the partial file on each poll and reading it from the
 * start, skipping as many lines as were already consumed. onFrame() limits how often poll() runs;
 * the path and the line count carry over between polls and belong together, so reset() clears
 * both. The free functions decode a returned line and clear old files away.
 */
#include "streamTail.h"

#include "console.h"
#include "http.h"
#include "storage.h"

#include <QFile>
#include <QJsonDocument>

std::optional<QString> StreamTail::onFrame(double timeMs, const LineTest& test)
{
    // Zero means that the clock hasn't started yet.
    if (m_lastPollMs == 0) {
        m_lastPollMs = timeMs;
        return std::nullopt;
    }
    // The gap must exceed the interval: after a poll at 1000 ms, a frame at 1100 does nothing and
    // one at 1116 polls.
    if (timeMs - m_lastPollMs <= PollIntervalMs)
        return std::nullopt;
    m_lastPollMs = timeMs;
    return poll(test);
}

// Leaves m_path unchanged when nothing matches, so the next poll searches again.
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
    // The search runs even while stopped, so path() can be filled in although no line is read.
    if (m_path.isEmpty() && !findPartialFile())
        return std::nullopt;
    if (m_stopped)
        return std::nullopt;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        console(QStringLiteral("WARNING:"));
        // A count from the old file would skip lines in the next one, so both are dropped
        // together.
        reset();
        return std::nullopt;
    }
    // The client only appends, so whatever follows the last line break is a
    // line still arriving.
    int number = 0;
    while (!file.atEnd()) {
        QByteArray raw = file.readLine();
        if (!raw.endsWith('\n'))
            break;
        ++number;
        if (number <= m_consumed)
            continue;
        m_consumed = number;
        // Removes the line break, in either the LF or the CR LF form, before the length is
        // measured.
        raw.chop(1);
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString line = QString::fromUtf8(raw);
        if (line.size() <= KeepAliveMaxLength)
            continue;
        if (test(line))
            return line;
    }
    return std::nullopt;
}

void StreamTail::reset()
{
    m_path.clear();
    m_consumed = 0;
}

std::optional<QJsonObject> decodeStreamLine(const QString& line)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

void removeDownloads(const QString& targetName)
{
    storage::removeFile(storage::pathFor(targetName));
    for (const QString& name : storage::list(storage::documentsDir()))
        if (name.startsWith(QLatin1String(http::PartialPrefix)))
            storage::removeFile(storage::pathFor(name));
}
