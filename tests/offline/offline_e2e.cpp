/*
 * Reads the running app's scene and settings through AppDriver and scripts a fake UCI engine for
 * it. The scene helpers each fetch a fresh item list and search it, so two calls may see different
 * moments. FakeEngine shares two files with the engine process: script() writes the answers, and
 * received() and searches() parse the log. It must be constructed before the app starts, since it
 * passes the file paths through the environment.
 */
#include "offline_e2e.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cmath>

namespace offlinee2e {
namespace {
// Side of a board square in scene units; a quarter of it, 24, is the tolerance for a piece's
// centre.
constexpr double Square = 96;
} // namespace

QString imageOn(AppDriver& app, const QString& square, bool whiteAtBottom, double* rotation)
{
    const QPointF p = squareCentre(square, whiteAtBottom);
    QString found;
    const QJsonArray items = app.send(QStringLiteral("scene")).value(QStringLiteral("items")).toArray();
    for (const QJsonValue& v : items) {
        const QJsonObject it = v.toObject();
        const QString image = it.value(QStringLiteral("image")).toString();
        // Accepts names such as Art/wP.png and Art/HwP.png, so other images over the square are
        // ignored.
        if (!image.contains(QRegularExpression(QStringLiteral("^Art/H?[wb][PRNBQK]\\.png$"))))
            continue;
        const double cx = it.value("x").toDouble() + it.value("w").toDouble() / 2;
        const double cy = it.value("y").toDouble() + it.value("h").toDouble() / 2;
        // A piece still sliding in is more than 24 units off and does not count. The loop runs on,
        // so the last match in scene order wins, and rotation stays untouched without one.
        if (std::abs(cx - p.x()) < Square / 4 && std::abs(cy - p.y()) < Square / 4) {
            found = image;
            if (rotation)
                *rotation = it.value(QStringLiteral("rotation")).toDouble();
        }
    }
    return found;
}

QJsonObject textItem(AppDriver& app, const QString& text)
{
    const QJsonArray items = app.send(QStringLiteral("scene")).value(QStringLiteral("items")).toArray();
    for (const QJsonValue& v : items)
        if (v.toObject().value(QStringLiteral("text")).toString() == text)
            return v.toObject();
    return {};
}

bool arrowShown(AppDriver& app)
{
    bool line = false, head = false;
    const QJsonArray red{1, 0, 0, 1};
    const QJsonArray items = app.send(QStringLiteral("scene")).value(QStringLiteral("items")).toArray();
    for (const QJsonValue& v : items) {
        const QJsonObject it = v.toObject();
        if (it.value("kind").toString() == "line" && it.value("stroke").toArray() == red)
            line = true;
        if (it.value("kind").toString() == "polygon" && it.value("fill").toArray() == red)
            head = true;
    }
    // Both parts must be found in exactly opaque red; a line or a head alone is no arrow.
    return line && head;
}

FakeEngine::FakeEngine()
{
    qputenv("FAKE_UCI_LOG", m_dir.filePath(QStringLiteral("log")).toUtf8());
    qputenv("FAKE_UCI_MOVES", m_dir.filePath(QStringLiteral("moves")).toUtf8());
    qunsetenv("FAKE_UCI_DEFAULT");
}

QStringList FakeEngine::args() const
{
    return {QStringLiteral("--stockfish"), QStringLiteral(QUENNET_SOURCE_DIR "/tests/support/fake_uci.py")};
}

void FakeEngine::script(const QStringList& answers)
{
    QFile f(m_dir.filePath(QStringLiteral("moves")));
    if (f.open(QIODevice::WriteOnly))
        f.write((answers.join('\n') + '\n').toUtf8());
}

QStringList FakeEngine::received() const
{
    QStringList lines;
    QFile f(m_dir.filePath(QStringLiteral("log")));
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QList<QByteArray> parts = raw.split('\t');
        // Keeps time and text and drops the kind, so a result line reads "time, tab, text". The
        // empty piece after the final newline has too few fields.
        if (parts.size() >= 3 && parts[1] == "in")
            lines.append(QString::fromUtf8(parts[0]) + '\t' + QString::fromUtf8(parts[2]));
    }
    return lines;
}

// Folds the received lines into searches. Skill and position carry over in current, so a "go"
// without a new skill line reports the last one sent.
QList<FakeEngine::Search> FakeEngine::searches() const
{
    QList<Search> out;
    Search current;
    for (const QString& line : received()) {
        const QString text = line.section('\t', 1);
        if (text.startsWith(QLatin1String("setoption name Skill Level value ")))
            current.skill = text.section(' ', -1);
        else if (text.startsWith(QLatin1String("position ")))
            current.position = text;
        else if (text.startsWith(QLatin1String("go"))) {
            current.go = text;
            current.time = line.section('\t', 0, 0).toDouble();
            out.append(current);
        }
    }
    return out;
}

bool waitForSlot(AppDriver& app, Slot s, const QString& value, int timeoutMs)
{
    const int n = slotNumber(s);
    // Slot numbers count from 1 while the array counts from 0.
    return app.waitFor(
        QStringLiteral("settings"),
        [&](const QJsonObject& a) { return a.value(QStringLiteral("value")).toArray().at(n - 1).toString() == value; },
        timeoutMs);
}

} // namespace offlinee2e
