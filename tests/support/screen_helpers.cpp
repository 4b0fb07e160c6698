/*
 * Turns questions about the screen into AppDriver commands and picks the result out of the JSON
 * answers. The waiting functions pass a predicate to AppDriver::waitFor, and a failed command
 * mostly shows as an undefined or empty value.
 */
#include "screen_helpers.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace e2e {
namespace {
// Eight squares of 96 make 768, twice the centre's x, so the board fills the content's width.
constexpr double ContentCentreX = 384, ContentCentreY = 512, Square = 96;
} // namespace

QJsonValue slot(AppDriver& app, int n)
{
    // Slots count from 1 and the array from 0. A slot outside the record gives an undefined value.
    return app.send(QStringLiteral("settings")).value(QStringLiteral("value")).toArray().at(n - 1);
}

QJsonValue savedSlot(AppDriver& app, int n)
{
    QFile f(QDir(app.documentsDir()).filePath(QStringLiteral("settings.json")));
    // An unreadable file gives null, while a slot missing from a readable one gives undefined.
    if (!f.open(QIODevice::ReadOnly))
        return QJsonValue();
    return QJsonDocument::fromJson(f.readAll()).array().at(n - 1);
}

QStringList liveLabels(AppDriver& app)
{
    QStringList labels;
    const QJsonArray items = app.send(QStringLiteral("scene")).value(QStringLiteral("items")).toArray();
    for (const QJsonValue& v : items) {
        const QJsonObject item = v.toObject();
        if (item.value(QStringLiteral("live")).toBool() && item.contains(QStringLiteral("text")))
            labels.append(item.value(QStringLiteral("text")).toString());
    }
    return labels;
}

bool waitForText(AppDriver& app, const QString& text, int timeoutMs)
{
    // An entry must equal the text as a whole; a part of it does not count.
    return app.waitFor(
        QStringLiteral("texts"),
        [&](const QJsonObject& a) { return a.value(QStringLiteral("texts")).toArray().contains(text); }, timeoutMs);
}

bool waitForScreen(AppDriver& app, const QString& name, int timeoutMs)
{
    return app.waitFor(
        QStringLiteral("screen"),
        [&](const QJsonObject& a) { return a.value(QStringLiteral("screen")).toString() == name; }, timeoutMs);
}

bool waitForScreenUnder(AppDriver& app, const QString& name, const QString& overlay, int timeoutMs)
{
    return app.waitFor(
        QStringLiteral("screen"),
        [&](const QJsonObject& a) {
            // A missing "overlay" is undefined, not null, so only an explicit null counts as no
            // overlay.
            return a.value(QStringLiteral("screen")).toString() == name
                && (overlay.isEmpty() ? a.value(QStringLiteral("overlay")).isNull()
                                      : a.value(QStringLiteral("overlay")).toString() == overlay);
        },
        timeoutMs);
}

QPointF squareCentre(const QString& square, bool whiteAtBottom)
{
    // Columns and rows run from 1 to 8 from the top left, and 4.5 is the middle. For e2 with white
    // at the bottom, column 5 and row 7 give (432, 752); with black there, column 4 and row 2 give
    // (336, 272).
    const int file = square.at(0).toLatin1() - 'a';
    const int rank = square.at(1).toLatin1() - '0';
    const int column = whiteAtBottom ? file + 1 : 8 - file;
    const int row = whiteAtBottom ? 9 - rank : rank;
    return {ContentCentreX + (column - 4.5) * Square, ContentCentreY + (row - 4.5) * Square};
}

bool tapMove(AppDriver& app, const QString& move, bool whiteAtBottom)
{
    // Only the first four characters count: e7e8q taps e7, then e8. A refused first tap leaves out
    // the second.
    for (const QString& sq : {move.mid(0, 2), move.mid(2, 2)}) {
        const QPointF p = squareCentre(sq, whiteAtBottom);
        if (!ok(app.send(QStringLiteral("tap %1 %2").arg(p.x()).arg(p.y()))))
            return false;
    }
    return true;
}

} // namespace e2e
