/*
 * Runs one online game from both ends: a fake server that holds the true position and the app
 * under test that draws it. OnlineGame::open creates the game on the server, starts the app and
 * sets its globals, and the other methods need the id it stores. Moves enter by taps in the app or
 * straight through server control calls. Checks then compare three views of the game: the server's
 * FEN, the pieces in the app's scene and the app's global StartFen.
 */
#include "menu_e2e.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <cmath>
#include <iostream>

namespace menue2e {
namespace {

// Side of a board square in scene units. The board is centred on (384, 512), so its eight columns
// span x 0 to 768 and its rows y 128 to 896.
constexpr double Square = 96;

// Gives the FEN letter for a piece image, upper case for white and lower case for black:
// "Art/wN.png" becomes "N", "Art/bN.png" becomes "n". Other images give an empty string, by which
// drawnPlacement skips them.
QString pieceLetter(const QString& image)
{
    static const QRegularExpression re(QStringLiteral("^Art/([wb])([PRNBQK])\\.png$"));
    const auto m = re.match(image);
    if (!m.hasMatch())
        return {};
    return m.captured(1) == QLatin1String("w") ? m.captured(2) : m.captured(2).toLower();
}

} // namespace

QJsonObject person(const QString& name, int rating, const QString& title)
{
    QJsonObject p{{"id", name.toLower()}, {"name", name}, {"rating", rating}};
    // The title key is present even without a title, as a JSON null rather than an empty string.
    p["title"] = title.isEmpty() ? QJsonValue() : QJsonValue(title);
    return p;
}

QJsonObject ai(int level) { return QJsonObject{{"aiLevel", level}}; }

bool sameColour(const QJsonArray& a, const QJsonArray& b)
{
    // An empty array, which rectFillAt and dotColour return when they find nothing, therefore
    // never equals a real colour.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (std::abs(a[i].toDouble() - b[i].toDouble()) > 0.01)
            return false;
    return true;
}

OnlineGame::OnlineGame() = default;
OnlineGame::~OnlineGame()
{
    if (app.isRunning())
        app.quit();
    // HasFailure covers the whole running test, so in a test that loops over several games an
    // earlier failure makes the later ones print their logs too.
    if (::testing::Test::HasFailure())
    {
        std::cerr << "--- app console ---\n" << app.stderrText().toStdString() << std::endl;
        for (const QJsonValue& v : server.log())
            std::cerr << QString::number(v.toObject().value("time").toDouble(), 'f', 3).toStdString() << " " << v.toObject().value("method").toString().toStdString()
                      << " " << v.toObject().value("path").toString().toStdString() << "\n";
    }
}

bool OnlineGame::open(const GameSetup& s)
{
    // Kept because drawnPlacement and play need the user's colour long after this call.
    setup = s;
    if (!server.start())
        return false;
    server.tokens(QJsonObject{{UserToken, User}});
    const QJsonObject me = person(User, s.userRating);
    const bool aiGame = s.opponent.contains("aiLevel");
    QJsonObject create{{"white", s.userWhite ? me : s.opponent},
                       {"black", s.userWhite ? s.opponent : me},
                       {"rated", s.rated},
                       {"clock", QJsonObject{{"initial", s.initialMs}, {"increment", s.incrementMs}}}};
    if (!s.moves.isEmpty())
        create["moves"] = s.moves;
    if (!s.fen.isEmpty())
        create["fen"] = s.fen;
    // From here on ctl can be used, since it puts this id into its requests.
    id = server.control("POST", "game/create", create).toObject().value("id").toString();
    if (id.isEmpty())
        return false;
    // The lobby leaves the position now; the game-start step the first one.
    const QString streamPath = "/api/board/game/stream/" + id;
    // Queued before the app starts, so that its first stream request already meets the script.
    if (!s.streamScript.isEmpty())
        server.script("GET", streamPath, s.streamScript);
    // The position after any moves already played, whereas firstFen below is the one before them.
    const QString lobbyFen = fen();
    const QString standard = QStringLiteral("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const QString firstFen = s.fen.isEmpty() ? standard : s.fen;
    if (!app.start(QStringList{"--server", server.baseUrl()} + s.extraArgs))
        return false;
    // The start screen finds no token and moves on; the game screen comes after.
    if (!offlinee2e::waitForScreen(app, "preoauth", 10000))
        return false;
    // Ratings are set as text: "Level 3" for an AI opponent, "1500" for a person.
    auto rating = [&](const QJsonObject& p) {
        return p.contains("aiLevel") ? QStringLiteral("Level %1").arg(p["aiLevel"].toInt())
                                     : QString::number(p["rating"].toInt());
    };
    auto name = [&](const QJsonObject& p) { return p.contains("aiLevel") ? QStringLiteral("AI") : p["name"].toString(); };
    const QJsonObject white = s.userWhite ? me : s.opponent;
    const QJsonObject black = s.userWhite ? s.opponent : me;
    const bool lobbySet = set(app, "bearer", "Bearer " + UserToken) && set(app, "gamerName", User) &&
                          set(app, "numGame", id) && set(app, "AiGame", aiGame) && set(app, "HumanMode", s.humanMode);
    if (!lobbySet)
        return false;
    // Only StartFen is set here; colours, names, ratings and clock are left to the step itself.
    // Logged requests are counted because the number of open streams would not show that both were
    // made.
    if (s.throughGameStart) {
        if (!set(app, "StartFen", lobbyFen) || !ok(app.send("open board")))
            return false;
        // The step's stream, then the screen's own.
        return offlinee2e::waitForScreen(app, "menu", 10000) &&
               waitUntil([&] { return requests("GET", streamPath).size() >= 2; }, 10000);
    }
    const bool stepSet = set(app, "youWhite", s.userWhite) && set(app, "whiteName", name(white)) &&
                         set(app, "blackName", name(black)) && set(app, "whiteRating", rating(white)) &&
                         set(app, "blackRating", rating(black)) && set(app, "initClock", s.initialMs) &&
                         set(app, "StartFen", firstFen);
    if (!stepSet || !ok(app.send("open menu")))
        return false;
    return waitUntil([&] { return streamsOpen() >= 1; }, 10000);
}

QJsonValue OnlineGame::ctl(const QString& name, QJsonObject body)
{
    // Replaces any id in the caller's body, so a call about another game has to go through
    // server.control, as placementAfter does.
    body["id"] = id;
    return server.control("POST", name, body);
}

QString OnlineGame::fen() { return ctl("game/fen").toObject().value("fen").toString(); }

QStringList OnlineGame::moves()
{
    QStringList out;
    for (const QJsonValue& v : ctl("game/fen").toObject().value("moves").toArray())
        out.append(v.toString());
    return out;
}

void OnlineGame::replies(const QJsonArray& r) { ctl("game/opponent", QJsonObject{{"replies", r}}); }
void OnlineGame::faults(const QJsonArray& f) { ctl("game/faults", QJsonObject{{"faults", f}}); }

bool OnlineGame::serverMove(const QString& move)
{
    return ctl("game/play", QJsonObject{{"move", move}}).toObject().value("ok").toBool();
}

void OnlineGame::state(const QJsonObject& fields) { ctl("game/state", fields); }

// Rebuilds the placement from where the images lie, so it tests what is drawn and not what the app
// believes.
QString OnlineGame::drawnPlacement()
{
    QString cells[8][8];
    const QJsonArray items = app.send("scene").value("items").toArray();
    for (const QJsonValue& v : items) {
        const QJsonObject it = v.toObject();
        const QString letter = pieceLetter(it.value("image").toString());
        if (letter.isEmpty())
            continue;
        const double cx = it.value("x").toDouble() + it.value("w").toDouble() / 2;
        const double cy = it.value("y").toDouble() + it.value("h").toDouble() / 2;
        // A piece at x 384, y 704, 96 wide and high, has its centre at (432, 752): column 4, row
        // 6. That is e2 when the user is white and d7 when black.
        const int column = int(std::floor((cx - (384 - 4 * Square)) / Square));
        const int row = int(std::floor((cy - (512 - 4 * Square)) / Square));
        if (column < 0 || column > 7 || row < 0 || row > 7)
            continue;
        // Rank 8 first, file a first, whatever the orientation.
        const int rank = setup.userWhite ? row : 7 - row;
        const int file = setup.userWhite ? column : 7 - column;
        // If two pieces lie on one square, the later scene item wins.
        cells[rank][file] = letter;
    }
    QStringList ranks;
    for (auto& rank : cells) {
        QString text;
        int empty = 0;
        for (const QString& cell : rank) {
            if (cell.isEmpty()) {
                ++empty;
                continue;
            }
            // A run of empty squares is written as one number before the next piece, so a lone
            // pawn on the e file gives "4P3".
            if (empty)
                text += QString::number(empty);
            empty = 0;
            text += cell;
        }
        if (empty)
            text += QString::number(empty);
        ranks.append(text);
    }
    return ranks.join('/');
}

bool OnlineGame::waitForServerPosition(int timeoutMs)
{
    // Read once, before the wait: a move the server gets later is not waited for.
    const QString placement = fen().section(' ', 0, 0);
    return app.waitFor("scene", [&](const QJsonObject&) { return drawnPlacement() == placement; }, timeoutMs, 100);
}

bool OnlineGame::engineFollows()
{
    // Placement, side to move and castling rights; the en passant square and move counters are not
    // compared.
    const QString want = fen().section(' ', 0, 2);
    return app.waitFor("global StartFen",
                       [&](const QJsonObject& a) { return a.value("value").toString().section(' ', 0, 2) == want; },
                       5000);
}

QString OnlineGame::enginePlacement() { return app.global("StartFen").toString().section(' ', 0, 0); }

QString OnlineGame::placementAfter(const QString& moves)
{
    // A separate game replays the moves, so the game under test and its id stay untouched.
    const QJsonObject create{{"white", person("Probe", 1500)}, {"black", ai(1)}, {"moves", moves}};
    const QString probe = server.control("POST", "game/create", create).toObject().value("id").toString();
    const QJsonObject position = server.control("POST", "game/fen", QJsonObject{{"id", probe}}).toObject();
    return position.value("fen").toString().section(' ', 0, 0);
}

QJsonArray OnlineGame::requests(const QString& method, const QString& path)
{
    QJsonArray out;
    for (const QJsonValue& v : server.log()) {
        const QJsonObject e = v.toObject();
        if (e.value("method").toString() == method && e.value("path").toString() == path)
            out.append(e);
    }
    return out;
}

QJsonArray OnlineGame::movePosts(const QString& move)
{
    return requests("POST", "/api/board/game/" + id + "/move/" + move);
}

bool OnlineGame::waitForRequests(const QString& method, const QString& path, int count, int timeoutMs)
{
    // Counts from the start of the log, so earlier requests to the same path are included.
    return waitUntil([&] { return requests(method, path).size() >= count; }, timeoutMs);
}

int OnlineGame::streamsOpened() { return ctl("game/info").toObject().value("streamsOpened").toInt(); }
int OnlineGame::streamsOpen() { return ctl("game/info").toObject().value("streamsOpen").toInt(); }

bool OnlineGame::play(const QString& move)
{
    // Must be read before the tap. The wait asks for more moves, not exactly one more, as the
    // opponent's reply may already be there.
    const int before = int(moves().size());
    // Only the two squares are tapped; a fifth character, as in "e7e8q", is dropped.
    if (!tapMove(app, move.left(4), setup.userWhite))
        return false;
    return waitUntil([&] { return moves().size() > before; }, 10000);
}

QJsonObject OnlineGame::textItem(const QString& text) { return offlinee2e::textItem(app, text); }

QJsonArray OnlineGame::rectFillAt(double x, double y)
{
    QJsonArray best;
    double bestDistance = 1e9;
    for (const QJsonValue& v : app.send("scene").value("items").toArray()) {
        const QJsonObject it = v.toObject();
        if (it.value("kind").toString() != "rect")
            continue;
        const double cx = it.value("x").toDouble() + it.value("w").toDouble() / 2;
        const double cy = it.value("y").toDouble() + it.value("h").toDouble() / 2;
        // The nearest centre wins at any distance, so a missing rect yields a neighbour's colour,
        // and only a scene without rects yields an empty array.
        const double d = std::hypot(cx - x, cy - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = it.value("fill").toArray();
        }
    }
    return best;
}

QJsonArray OnlineGame::dotColour(bool top)
{
    // Half a square beyond the board's edge and 16 units up: y 64 for the top row, 928 for the
    // bottom. Only height is compared, so x does not matter.
    const double rowY = 512 + (top ? -4.5 : 4.5) * Square - 16;
    QJsonArray best;
    double bestDistance = 1e9;
    for (const QJsonValue& v : app.send("scene").value("items").toArray()) {
        const QJsonObject it = v.toObject();
        if (it.value("text").toString() != QStringLiteral("•"))
            continue;
        const double d = std::abs(it.value("y").toDouble() + it.value("h").toDouble() / 2 - rowY);
        if (d < bestDistance) {
            bestDistance = d;
            best = it.value("fill").toArray();
        }
    }
    return best;
}

bool OnlineGame::hasText(const QString& text) { return app.texts().contains(text); }

bool OnlineGame::hasTextContaining(const QString& part)
{
    for (const QString& t : app.texts())
        if (t.contains(part))
            return true;
    return false;
}

} // namespace menue2e
