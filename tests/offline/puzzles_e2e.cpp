/*
 * Drives the running app with text commands and reads its state back from the replies. Session
 * builds a resource directory, starts the app on it and waits for a first screen, so a test can
 * open the trainer right after start() returns true. pieceAt looks at one snapshot of the scene,
 * while the waiting helpers ask again until the wanted state appears or the time runs out. The
 * directory belongs to the Session, which therefore has to outlive the use of the app.
 */
#include "puzzles_e2e.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QRectF>
#include <cmath>

namespace puzzlese2e {
namespace {

// A width of 768 over eight squares gives the 96 units of Square.
const QStringList WindowArgs{QStringLiteral("--window"), QStringLiteral("768x1024")};

QJsonArray sceneItems(AppDriver& app)
{
    return app.send(QStringLiteral("scene")).value(QStringLiteral("items")).toArray();
}

} // namespace

bool Session::start(const std::vector<puzzlefixture::Row>& rows)
{
    QString error;
    if (!m_resources.build(rows, &error)) {
        // Records the database's own error text, since the false returned to the test would not
        // tell the reason.
        ADD_FAILURE() << "fixture database: " << error.toStdString();
        return false;
    }
    return app.start(WindowArgs + QStringList{QStringLiteral("--resources"), m_resources.path()}) && awaitStartScreen();
}

bool Session::startWithoutDatabase()
{
    m_resources.buildWithoutDatabase();
    return app.start(WindowArgs + QStringList{QStringLiteral("--resources"), m_resources.path()}) && awaitStartScreen();
}

bool Session::awaitStartScreen()
{
    // Start-up shows its first screen on a later turn of the event loop; a
    // screen opened before that would be replaced by it.
    return app.waitFor(QStringLiteral("screen"),
                       [](const QJsonObject& a) { return !a.value(QStringLiteral("screen")).toString().isEmpty(); });
}

bool set(AppDriver& app, const QString& name, int value)
{
    return ok(app.send(QStringLiteral("set %1 %2").arg(name).arg(value)));
}

// Compares the centre of each image's box with the centre of the square, within one unit both
// ways, so a piece still sliding is not found. The search does not stop at a match: with two
// images on one square, the later in the scene's list is returned.
QString pieceAt(AppDriver& app, const QString& square, bool whiteAtBottom)
{
    const QPointF c = squareCentre(square, whiteAtBottom);
    QString found;
    for (const QJsonValue& v : sceneItems(app)) {
        const QJsonObject it = v.toObject();
        if (it.value(QStringLiteral("kind")).toString() != QLatin1String("image"))
            continue;
        const QRectF box(it.value(QStringLiteral("x")).toDouble(), it.value(QStringLiteral("y")).toDouble(),
                         it.value(QStringLiteral("w")).toDouble(), it.value(QStringLiteral("h")).toDouble());
        // Standing still: its box is the square's.
        if (std::abs(box.center().x() - c.x()) < 1 && std::abs(box.center().y() - c.y()) < 1)
            found = it.value(QStringLiteral("image")).toString();
    }
    return found;
}

QStringList texts(AppDriver& app) { return app.texts(); }

// With live true, one live item bearing the label ends the wait. With live false such an item
// keeps it going, and the wait ends once no live item bears the label.
bool waitForLive(AppDriver& app, const QString& label, bool live, int timeoutMs)
{
    return app.waitFor(
        QStringLiteral("scene"),
        [&](const QJsonObject& a) {
            for (const QJsonValue& v : a.value(QStringLiteral("items")).toArray()) {
                const QJsonObject it = v.toObject();
                if (it.value(QStringLiteral("live")).toBool() && it.value(QStringLiteral("text")).toString() == label)
                    return live;
            }
            return !live;
        },
        timeoutMs);
}

// Polls pieceAt about every 20 ms. An empty image name waits until no piece stands on the square,
// and a timeout of 0 returns false without looking.
bool waitForPiece(AppDriver& app, const QString& square, bool whiteAtBottom, const QString& image, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (pieceAt(app, square, whiteAtBottom) == image)
            return true;
        app.send(QStringLiteral("wait 20"));
    }
    return false;
}

// The hint button becomes live with the setup move, so it serves as the sign that the board now
// accepts the user's taps.
bool openTrainer(AppDriver& app)
{
    return ok(app.send(QStringLiteral("open puzzles"))) && waitForLive(app, QStringLiteral("?"));
}

} // namespace puzzlese2e
