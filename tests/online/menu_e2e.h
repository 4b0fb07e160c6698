#pragma once
// The online game screen end to end: a game made on the fake server, the
// current game's globals set through the automation driver (as the game-start
// step sets them) and the screen `menu` opened by name.
#include "../offline/offline_e2e.h"
#include "event_loop.h"
#include "fake_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

namespace menue2e {

using offlinee2e::set;
using offlinee2e::waitForText;
using e2e::ok;
using e2e::press;
using e2e::tapMove;

inline const QString User = QStringLiteral("Tester");
inline const QString UserToken = QStringLiteral("lip_gameToken7");

QJsonObject person(const QString& name, int rating, const QString& title = {});
QJsonObject ai(int level);

struct GameSetup {
    bool userWhite = true;
    QJsonObject opponent = ai(3);
    int userRating = 1500;
    bool rated = false;
    int initialMs = 600000;
    int incrementMs = 0;
    QString moves;      // already played (a rejoin)
    QString fen;        // the first position ("" the standard start)
    // Opened through the game-start step, as the lobby opens it, instead of
    // with the globals the step sets.
    bool throughGameStart = false;
    // Answers queued for the game's stream path ahead of the fake's own.
    QJsonArray streamScript;
    int humanMode = 0;  // the setting: 1 rated, 0 casual
    QStringList extraArgs;
};

class OnlineGame {
public:
    OnlineGame();
    ~OnlineGame();
    // Starts the fake and the app, makes the game and opens the screen.
    bool open(const GameSetup& setup);

    FakeServer server;
    AppDriver app;
    QString id;
    GameSetup setup;

    // A control call about this game.
    QJsonValue ctl(const QString& name, QJsonObject body = {});
    // The fake's position (full FEN) and move list.
    QString fen();
    QStringList moves();
    // The scripted opponent's next answers; faults of the next move requests.
    void replies(const QJsonArray& replies);
    void faults(const QJsonArray& faults);
    // A move of whoever is to move, played on the server at once.
    bool serverMove(const QString& move);
    void state(const QJsonObject& fields);

    // The pieces drawn, as a FEN placement; waits until it equals the fake's.
    QString drawnPlacement();
    bool waitForServerPosition(int timeoutMs = 10000);
    // The engine FEN (global StartFen) against the fake's first three fields.
    bool engineFollows();
    // The placement of the engine FEN, and the one after `moves` from the start
    // by the fake's rules (a game of its own).
    QString enginePlacement();
    QString placementAfter(const QString& moves);
    // Requests of the app to the fake with that method and path.
    QJsonArray requests(const QString& method, const QString& path);
    QJsonArray movePosts(const QString& move);
    bool waitForRequests(const QString& method, const QString& path, int count, int timeoutMs = 10000);
    int streamsOpened();
    int streamsOpen();

    // Plays the user's move by taps and waits for the fake to have it.
    bool play(const QString& move);

    // A visible text item by its text; an empty object when none.
    QJsonObject textItem(const QString& text);
    // The fill colour of the visible rect centred nearest to (x, y).
    QJsonArray rectFillAt(double x, double y);
    // The colour of the connection dot of the top or bottom row.
    QJsonArray dotColour(bool top);
    QStringList liveLabels() { return e2e::liveLabels(app); }
    bool hasText(const QString& text);
    bool hasTextContaining(const QString& part);
};

// Colours as the scene lists them.
inline QJsonArray rgba(double r, double g, double b, double a = 1) { return QJsonArray{r, g, b, a}; }
bool sameColour(const QJsonArray& a, const QJsonArray& b);

} // namespace menue2e
