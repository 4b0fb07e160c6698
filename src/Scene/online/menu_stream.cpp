// The online game screen: the game stream, its states and chat lines, the
// clocks, the end of the game and the rating change.
#include "menu.h"
#include "menu_look.h"
#include "menu_rules.h"

#include "L10n.h"
#include "board_rules.h"
#include "chessengine_brask.h"
#include "console.h"
#include "functions.h"
#include "game.h"
#include "gameBar.h"
#include "globals.h"
#include "storage.h"
#include "transition.h"

#include <QJsonArray>
#include <algorithm>

using namespace menulook;

namespace {

constexpr double PollIntervalMs = 100;
// Two further moves add at most 12 characters, even when both are promotions; three add more, even
// from an empty list. A longer jump is therefore at least three moves at once.
constexpr int CatchUpGap = 12;     // characters of moves beyond the recorded ones
constexpr int TwoMovesLength = 9;  // "e2e4 e7e5"
constexpr int OfferBannerMs = 2000;
constexpr int DeclineBannerMs = 1500;
constexpr int EndBannerMs = 2000;
constexpr int EndFadeMs = 1000;
constexpr int HttpErrorStatus = 400;
constexpr int ColourWordLength = 5;
constexpr int VerbStart = 6;
constexpr qint64 ErrorBodyLimit = 4096; // an error answer is short; read no more
constexpr int ErrorTextLimit = 200;

// The game's download targets, as the request table names them.
const QString& streamFile() { return requestRow(RequestId::StreamGame).target; }
const QString& exportFile() { return requestRow(RequestId::GameExport).target; }

// A missing or non-boolean value reads as false.
bool flag(const QJsonObject& s, const char* name) { return s.value(QLatin1String(name)).toBool(); }

// Hands fn the complete lines of a stream file from pos on, keep-alive lines
// left out, until it returns false. A line cut off mid-way is left: the
// reopened stream's first line has it all.
void forLinesAfter(const QString& path, StreamPos pos, const std::function<bool(const QString&)>& fn)
{
    readStreamLines(path, pos, MaxStreamBytes, [&fn](const QString& line) {
        return line.size() <= StreamTail::KeepAliveMaxLength || fn(line);
    });
}

} // namespace

// An address that cannot be built comes back as an empty string, which openStream and sendExport
// test before they send anything.
QString MenuScreen::requestUrlFor(RequestId id, const QString& move) const
{
    QList<PathParam> params{{QStringLiteral("gameId"), numGame}};
    if (!move.isEmpty())
        params.append({QStringLiteral("move"), move});
    return requestUrl(ServerBaseUrl, id, params).value_or(QString());
}

// Without a board this is false, whatever the stream has reported.
bool MenuScreen::finished() const
{
    return m_board && m_board->player.finishGame;
}

// --- The stream.

void MenuScreen::openStream()
{
    // A request chain that still runs is kept, so a second call does not open a second stream.
    if (m_stream && resentRunning(m_stream))
        return;
    m_reader.reset();
    m_reader.setStopped(false);
    m_streamHttpStatus = 0;
    // Gives the silence check in onFrame a fresh start, since lastProgressAt may still date from
    // the previous connection.
    m_streamOpenedAt = nowSeconds();
    const QString url = requestUrlFor(RequestId::StreamGame);
    if (url.isEmpty()) {
        endWithError(QStringLiteral("Bad game id"));
        return;
    }
    m_stream = sendResent(RequestId::StreamGame, url, m_headers, {},
                          guard([this](const http::AnswerEvent& e) { onGameStream(e); }),
                          guard([this](const QString&) { onStreamError(); }));
}

void MenuScreen::closeStream()
{
    if (m_stream)
        cancelResent(m_stream);
    // With the id at 0 the silence check in onFrame rests, and the next openStream starts a new
    // request.
    m_stream = 0;
    m_reader.reset();
}

void MenuScreen::onGameStream(const http::AnswerEvent& event)
{
    if (event.phase == QLatin1String("began")) {
        m_streamHttpStatus = event.status;
    } else if (event.phase == QLatin1String("progress")) {
        // Progress only stamps the time; the lines themselves are picked up by pollGameStream from
        // onFrame.
        m_state.lastProgressAt = nowSeconds();
    } else if (event.phase == QLatin1String("ended")) {
        m_stream = 0;
        onStreamEnded(event);
    }
}

// A transport error: the chain has printed its line and sends again. What had
// arrived lies in the target now; its lines not yet read go first.
void MenuScreen::onStreamError()
{
    // Must come before the reset, because it starts at the reader's position, which the reset
    // discards.
    applyUnreadLines();
    m_reader.reset();
    m_streamHttpStatus = 0;
    m_streamOpenedAt = nowSeconds();
    if (finished() || m_suspended) {
        // The chain would send again; the game is over or the app asleep.
        const ResendId chain = m_stream;
        m_stream = 0;
        cancelResent(chain);
    }
}

void MenuScreen::applyUnreadLines()
{
    // Reads on from where polling stopped but does not move the reader itself, so a caller that
    // goes on with the stream resets the reader afterwards. The walk stops once a line has ended
    // the game.
    forLinesAfter(storage::pathFor(streamFile()), m_reader.position(), [this](const QString& line) {
        if (m_state.streamDone)
            return false;
        applyLine(line);
        return true;
    });
}

void MenuScreen::onStreamEnded(const http::AnswerEvent& event)
{
    // The status may have come with either event; the larger one wins, so 404 at the beginning and
    // 0 at the end still counts as 404.
    const int status = std::max(m_streamHttpStatus, event.status);
    if (status >= HttpErrorStatus) {
        // The game is gone or the token refused: asking again would not help.
        QString text = QStringLiteral("HTTP %1").arg(status);
        // The banner text is, in order of preference, the "error" string of a JSON answer, the
        // first 200 characters of the raw answer, or the bare HTTP status.
        if (const auto body = storage::readFile(storage::pathFor(streamFile()), ErrorBodyLimit,
                                                storage::Oversize::FirstPart)) {
            const QString raw = QString::fromUtf8(*body).trimmed();
            const auto decoded = decodeStreamLine(raw);
            if (decoded && decoded->value(QStringLiteral("error")).isString())
                text = decoded->value(QStringLiteral("error")).toString();
            else if (!raw.isEmpty())
                text = raw.left(ErrorTextLimit);
        }
        endWithError(text);
        return;
    }
    // The game ended while the stream was still open, so its closing is the moment to fetch the
    // export.
    if (finished()) {
        m_state.streamDone = true;
        sendExport();
        return;
    }
    console(QStringLiteral("Download complete, total bytes transferred: %1").arg(event.bytesTransferred));
    applyUnreadLines();
    if (!finished()) {
        // A final state that brought nothing new ends the game all the same.
        std::optional<QJsonObject> obj;
        // Reads the file again from its start and keeps the last line that decodes. A gameFull
        // line holds its state nested, a state line is the state itself, and a chat line has
        // neither and so ends nothing.
        forLinesAfter(storage::pathFor(streamFile()), {}, [&obj](const QString& line) {
            if (auto decoded = decodeStreamLine(line))
                obj = std::move(decoded);
            return true;
        });
        if (obj) {
            QJsonObject s = obj->contains(QStringLiteral("status")) ? *obj
                                                                     : obj->value(QStringLiteral("state")).toObject();
            if (s.contains(QStringLiteral("status")) && s.value(QStringLiteral("status")).toString() != QLatin1String("started")) {
                // A final state that arrived as a catch-up was applied without ending the game.
                // Its moves are recorded by now, so this second pass sees no gap and can end it;
                // the call to endGame covers the case where it still does not.
                applyState(s);
                if (!finished())
                    endGame(s);
            }
        }
    }
    if (finished()) {
        m_state.streamDone = true;
        sendExport();
        return;
    }
    reopenAfterCleanEnd();
}

// The game goes on: a proxy or a server restart closed the stream.
void MenuScreen::reopenAfterCleanEnd()
{
    m_reader.reset();
    ++m_cleanEnds;
    // The first clean end reopens with no delay; the second waits resendDelayMs(1), the third
    // resendDelayMs(2). applyState sets the count back to 0 once the game gets longer.
    const int delay = m_cleanEnds <= 1 ? 0 : resendDelayMs(m_cleanEnds - 1);
    timers::cancel(m_reopenTimer);
    m_reopenTimer = timers::performWithDelay(delay, guard([this] {
        m_reopenTimer = 0;
        // Asked again when the timer fires, because the game may have ended or the app been
        // suspended during the delay.
        if (!m_suspended && !finished())
            openStream();
    }));
}

void MenuScreen::onFrame(double timeMs)
{
    // Zero means that no frame has been stamped yet, so the first frame starts the interval and
    // polls nothing.
    if (m_state.pollStamp == 0) {
        m_state.pollStamp = timeMs;
    } else if (timeMs - m_state.pollStamp > PollIntervalMs) {
        m_state.pollStamp = timeMs;
        // Polling comes before ticking, so a state that has just arrived sets the clocks and the
        // turn before time is charged. The elapsed time comes from stamps, so the coarse interval
        // loses none.
        pollGameStream();
        if (m_board)
            tickClocks(m_board->player.currentTime, timeMs);
        // tickClocks has just stored the user's remaining time in timeRemainder.
        if (timeRemainder < UserClockStartMs && m_hintButton.live)
            m_hintButton.live->setVisible(false);
    }
    const qint64 now = nowSeconds();
    // The later of the last progress and the last opening counts, so a reopened stream gets the
    // full silence limit before it is given up.
    if (m_stream && !m_suspended && !m_state.streamDone &&
        now - std::max(m_state.lastProgressAt, m_streamOpenedAt) > StreamSilenceLimitS) {
        // A silent link is a dead one: read what came, then start over.
        while (const auto line = m_reader.poll([](const QString&) { return true; }))
            applyLine(*line);
        printNetworkError(RequestId::StreamGame, QStringLiteral("No data for %1 s").arg(StreamSilenceLimitS));
        closeStream();
        // The lines read just above may have ended the game.
        if (!finished())
            openStream();
    }
    updateDots(timeMs);
}

void MenuScreen::pollGameStream()
{
    if (m_state.streamDone)
        return;
    // Takes at most one line per call, so lines that arrive together are applied on successive
    // polls.
    if (const auto line = m_reader.poll([](const QString&) { return true; }))
        applyLine(*line);
}

// Sorts a line by its shape: a bare state has "status" at the top, a gameFull line nests it under
// "state", and a chat line is known by its type. A line that does not decode is dropped.
void MenuScreen::applyLine(const QString& line)
{
    const auto obj = decodeStreamLine(line);
    if (!obj)
        return;
    if (obj->value(QStringLiteral("type")).toString() == QLatin1String("gameFull")) {
        // The starting position must be in place before the nested state is applied, because its
        // moves are played from there.
        adoptInitialFen(boardrules::initialPosition(obj->value(QStringLiteral("initialFen")).toString()));
        const QJsonObject opponent = obj->value(youWhite ? QStringLiteral("black") : QStringLiteral("white")).toObject();
        // An opponent entry without a name is taken for the computer.
        m_opponentIsAi = !opponent.contains(QStringLiteral("name"));
    }
    if (obj->contains(QStringLiteral("status")))
        applyState(*obj);
    else if (obj->value(QStringLiteral("state")).isObject())
        applyState(obj->value(QStringLiteral("state")).toObject());
    else if (obj->value(QStringLiteral("type")).toString() == QLatin1String("chatLine"))
        applyChatLine(*obj);
}

// Brings engine, board, clocks and turn in line with one server state. The engine goes first,
// since the moves it accepts are what the board is compared with; the turn comes after the board,
// since it is counted from the board's moves. Once the game is finished, further states are
// ignored.
void MenuScreen::applyState(const QJsonObject& s)
{
    if (!s.contains(QStringLiteral("status")) || finished())
        return;
    State& st = m_state;
    const QString moves = s.value(QStringLiteral("moves")).toString();
    const QStringList server = menurules::splitMoves(moves);
    // A missing clock yields the old mark, so by itself it does not look like news below.
    const double wtime = menurules::clockMs(s.value(QStringLiteral("wtime")), st.whiteMark);
    const double btime = menurules::clockMs(s.value(QStringLiteral("btime")), st.blackMark);
    const QString status = s.value(QStringLiteral("status")).toString();

    // The engine decides what of the list is a game: the board shows what it took.
    const bool engineWasKnown = m_engineKnown;
    const QStringList engineBefore = m_engineMoves;
    const QStringList held = syncEngine(server);
    // An engine that was not known counts as changed even when the list is empty, so the first
    // state after a new starting position gets through.
    const bool engineChanged = !engineWasKnown || held != engineBefore;

    // The user's own move that still waits for its answer is no difference, nor
    // is one the server took while this state was on its way.
    const bool pending = !m_ownMoveRefused && !st.lastOwnMove.isEmpty() && !m_boardMoves.isEmpty() &&
                         m_boardMoves.last() == st.lastOwnMove && m_boardMoves.mid(0, m_boardMoves.size() - 1) == held;
    // With e2e4 e7e5 g1f3 on the board, g1f3 the user's latest move and e2e4 e7e5 accepted, the
    // move is pending and stays. If it was refused, pending is false and syncBoard takes it back.
    const bool boardDiffers = !pending && m_boardMoves != held;
    const bool final = status != QLatin1String("started");
    const bool catchUp = moves.size() > st.recordedMoves.size() + CatchUpGap;
    // Compares with the marks, the last values from the server, and not with the clocks, which
    // tickClocks has counted down since.
    const bool newState = moves.size() > st.recordedMoves.size() || wtime < st.whiteMark || btime < st.blackMark;
    if (!(catchUp || newState || boardDiffers || engineChanged || final))
        return; // nothing new: dropped with its draw flags

    st.whiteClock = st.whiteMark = wtime;
    st.blackClock = st.blackMark = btime;
    // When catching up, an offer still sets the icon and the flag but shows no banner.
    applyDrawFlags(s, !catchUp);
    st.oneMovePlayed = !held.isEmpty();
    // Joining a game exactly two four-letter moves in: they are placed without a slide and without
    // a console line.
    const bool firstTwo = st.recordedMoves.isEmpty() && moves.size() == TwoMovesLength;
    // Clean ends of the stream back off until the game itself moves on.
    if (held.size() > m_mostMoves) {
        // Compared with the longest list so far, so taking moves back and replaying them does not
        // count as progress.
        m_mostMoves = held.size();
        m_cleanEnds = 0;
    }
    if (!server.isEmpty() && !catchUp && !firstTwo && boardDiffers)
        console(menurules::lastMoveOf(moves));
    if (boardDiffers)
        syncBoard(held, !catchUp && !firstTwo);
    // If the opponent is to move after the accepted moves, the last one was the user's; a pending
    // move is the user's as well.
    st.lastMoveMine = pending || (!held.isEmpty() && !userToMove(int(held.size())));
    // Records the server's text in full, even where the engine accepted fewer moves, so the same
    // text is not taken for longer next time.
    st.recordedMoves = moves;
    setTurnFromMoves();
    if (!catchUp)
        updateHintButton();
    // A final state that is also a catch-up does not end the game here; onStreamEnded applies it
    // again.
    if (final && !catchUp) {
        st.streamDone = true;
        m_reader.setStopped(true);
        endGame(s);
    }
}

// Takes back the moves that differ and plays the missing ones, leaving the common start alone.
// m_boardMoves is replaced only after the plan has been carried out, because the plan is computed
// from it.
void MenuScreen::syncBoard(const QStringList& held, bool animateLast)
{
    if (!m_board)
        return;
    const menurules::SyncPlan plan = menurules::syncPlan(m_boardMoves, held);
    m_syncing = true;
    for (int i = 0; i < plan.takeBack; ++i)
        m_board->undoMove();
    // Index of the first move to play: with 3 accepted moves and 1 to play it is 2. The loop then
    // asks who is to move after 3 half-moves; if that is the user, the move was the opponent's.
    const qsizetype first = held.size() - plan.forward.size();
    for (qsizetype i = 0; i < plan.forward.size(); ++i) {
        // Only the opponent's latest move slides in; the user's own never come
        // back as a report.
        const bool opponents = userToMove(int(first + i + 1));
        if (i == plan.forward.size() - 1 && animateLast && opponents)
            m_board->hasMove(plan.forward[i]);
        else
            m_board->hasPastMove(plan.forward[i]);
    }
    m_syncing = false;
    m_boardMoves = held;
    const int id = m_board->lastId;
    // Runs once, after the whole replay, and needs a positive id whose piece still exists.
    if (!plan.forward.isEmpty() && !animateLast && id > 0 && m_board->piece[id].piece)
        m_board->piece[id].piece->checkLocations(*m_board);
}

QStringList MenuScreen::syncEngine(const QStringList& server)
{
    // The same list as last time needs no replay. This also holds for a list with a refused move,
    // so the refusal is printed once and not with each state.
    if (m_engineKnown && server == m_engineServer)
        return m_engineMoves;
    // The accepted moves must be a prefix of the new list. With e2e4 e7e5 accepted, e2e4 e7e5 g1f3
    // adds one move, while a list cut back to e2e4 makes the engine start over.
    if (!m_engineKnown || server.mid(0, m_engineMoves.size()) != m_engineMoves) {
        // From the game's first position, so a rejoined or corrected game is right too.
        resetEngine(m_initialFen);
        m_engineMoves.clear();
    }
    for (qsizetype i = m_engineMoves.size(); i < server.size(); ++i) {
        // A move the engine refuses (illegal here, or no move at all) ends the
        // game's list: what follows it has no position to be played on.
        if (!MakeEngineMove(server[i])) {
            console(QStringLiteral("Server move refused: ") + server[i]);
            break;
        }
        m_engineMoves.append(server[i]);
    }
    // Keeps the list as the server sent it, not the accepted part, since that is what the check at
    // the top compares.
    m_engineServer = server;
    m_engineKnown = true;
    return m_engineMoves;
}

bool MenuScreen::resetEngine(const QString& fen, QString* error)
{
    StartFen = fen;
    InitializeEval();
    ResetBraskGame();
    return InitializeFromFen(fen, error);
}

void MenuScreen::adoptInitialFen(const QString& fen)
{
    // A reopened stream repeats the starting position; returning here keeps the engine and the
    // moves on the board.
    if (boardrules::samePosition(fen, m_initialFen))
        return;
    m_engineKnown = false; // the next state starts the engine over
    QString error;
    if (!resetEngine(fen, &error)) {
        console(QStringLiteral("Game position refused: ") + fen + QStringLiteral(" (") + error + QLatin1Char(')'));
        // m_initialFen keeps its old value and the engine stays unknown, so the next state sets
        // the engine up again from the old position.
        return;
    }
    m_initialFen = fen;
    m_blackFirst = boardrules::blackMovesFirst(fen);
    // The board is about to stand at the new starting position, so the next state has to be
    // compared with an empty list.
    m_boardMoves.clear();
    m_state.recordedMoves.clear();
    if (m_board) {
        m_board->setUpFromFen(fen);
        m_board->player.currentTime = userToMove(0);
    }
}

bool MenuScreen::userToMove(int count) const
{
    // A game that Black begins is shifted by one half-move: at count 0 a user with Black gets 1
    // and is to move.
    return menurules::userToMove(count + (m_blackFirst ? 1 : 0), youWhite);
}

void MenuScreen::setTurnFromMoves()
{
    if (!m_board)
        return;
    // Until its answer comes, the user's own move keeps the user's clock running.
    const int count = int(m_boardMoves.size());
    const bool waiting = !m_state.moveConfirmed && count > 0 && !userToMove(count);
    m_board->player.currentTime = waiting || userToMove(count);
}

void MenuScreen::applyDrawFlags(const QJsonObject& s, bool withBanner)
{
    State& st = m_state;
    const bool wdraw = flag(s, "wdraw");
    const bool bdraw = flag(s, "bdraw");
    // Only the opponent's flag can raise an offer.
    const bool theirs = youWhite ? bdraw : wdraw;
    // offerPending keeps an offer that is repeated in later states from being announced again.
    if (theirs && !st.offerPending && !st.movedDuringOffer) {
        st.offerPending = true;
        if (m_drawIcon)
            m_drawIcon->setVisible(true);
        if (withBanner) {
            const QString side = runText(wdraw ? QStringLiteral("White") : QStringLiteral("Black"));
            showBanner(m_drawBanner, side + QLatin1Char(' ') + runText(QStringLiteral("offers draw")), OfferBannerMs,
                       false);
        }
    } else if (!wdraw && !bdraw) {
        // Cleared only when neither side has an offer open, so a flag of the user's own leaves it
        // as it is.
        st.offerPending = false;
    }
}

void MenuScreen::applyChatLine(const QJsonObject& line)
{
    if (line.value(QStringLiteral("room")).toString() != QLatin1String("player") ||
        line.value(QStringLiteral("username")).toString() != QLatin1String("lichess") ||
        !line.value(QStringLiteral("text")).isString())
        return;
    const QString text = line.value(QStringLiteral("text")).toString();
    // Both colour words have five letters, so in "Black declines draw" the verb starts at index 6.
    // Anything that does not begin with "White" counts as Black.
    const bool white = text.left(ColourWordLength) == QLatin1String("White");
    if (white == youWhite)
        return; // only the opponent's side counts
    const QString side = runText(white ? QStringLiteral("White") : QStringLiteral("Black"));
    if (text.mid(VerbStart, 8) == QLatin1String("declines")) {
        showBanner(m_drawBanner, side + QLatin1Char(' ') + runText(QStringLiteral("declines draw")), DeclineBannerMs,
                   false);
    } else if (text.mid(VerbStart, 6) == QLatin1String("offers") && !m_state.offerPending) {
        // Shared with applyDrawFlags, so an offer that comes both as a state flag and as a chat
        // line is announced once.
        m_state.offerPending = true;
        if (m_drawIcon)
            m_drawIcon->setVisible(true);
        showBanner(m_drawBanner, side + QLatin1Char(' ') + runText(QStringLiteral("offers draw")), OfferBannerMs,
                   false);
    }
}

void MenuScreen::showBanner(display::Group* banner, const QString& text, int hideAfterMs, bool fade)
{
    if (!banner)
        return;
    // A fade still running from an earlier showing would go on lowering the alpha, so it is
    // stopped before the alpha is set back to 1.
    transition::cancel(banner);
    setBannerText(banner, text);
    banner->setAlpha(1);
    banner->setVisible(true);
    banner->toFront();
    // The group can be deleted before the timer or the fade ends; the QPointer then reads as null
    // and the callbacks do nothing.
    QPointer<display::Group> target = banner;
    m_timers.append(timers::performWithDelay(hideAfterMs, guard([target, fade] {
        if (!target)
            return;
        if (!fade) {
            target->setVisible(false);
            return;
        }
        transition::Params p;
        p.alpha = 0;
        p.timeMs = EndFadeMs;
        p.onComplete = [target] {
            if (target)
                target->setVisible(false);
        };
        transition::to(target, p);
    })));
}

// --- Clocks.

void MenuScreen::tickClocks(bool userClockRuns, double now)
{
    if (!m_board || m_board->player.finishGame)
        return;
    State& st = m_state;
    // The first tick only sets the stamp and charges nothing.
    if (st.clockStamp == 0)
        st.clockStamp = now;
    const double spent = now - st.clockStamp;
    // References into the state, so the subtraction below changes the stored clocks. The marks
    // stay at the server's values.
    double& user = youWhite ? st.whiteClock : st.blackClock;
    double& other = youWhite ? st.blackClock : st.whiteClock;
    if (userClockRuns)
        user -= spent;
    else
        other -= spent;
    setClockLook(m_bottomClockBox, m_bottomClock, userClockRuns);
    setClockLook(m_topClockBox, m_topClock, !userClockRuns);
    if (m_bottomClock)
        m_bottomClock->setText(timerText(user));
    if (m_topClock)
        m_topClock->setText(timerText(other));
    timeRemainder = user;
    st.clockStamp = now;
}

// --- The end.

void MenuScreen::endGame(const QJsonObject& s)
{
    if (!m_board)
        return;
    // Passing the old stamp as the current time spends 0 ms: the clocks are redrawn with the final
    // values and nobody is charged. This must come before finishGame is set, after which
    // tickClocks returns at once.
    tickClocks(m_board->player.currentTime, m_state.clockStamp);
    m_board->player.finishGame = true;
    m_state.streamDone = true;
    m_reader.setStopped(true);
    gamebar::keepAwake(false);
    const menurules::EndText end =
        menurules::endText(s.value(QStringLiteral("status")).toString(), s.value(QStringLiteral("winner")).toString());
    // An aborted game has no score, and the label is then left alone.
    if (m_score && !end.score.isEmpty()) {
        m_score->setText(end.score);
        m_score->setVisible(true);
    }
    closeMenuOverlay();
    showBanner(m_endBanner, menurules::joinEndText(end), EndBannerMs, true);
}

void MenuScreen::endWithError(const QString& text)
{
    m_state.streamDone = true;
    // A game still running is ended as aborted, which gives no score; one already finished keeps
    // its result and just gets the error banner.
    if (!finished())
        endGame(QJsonObject{{QStringLiteral("status"), QStringLiteral("aborted")}});
    if (m_errorBanner) {
        setBannerText(m_errorBanner, text);
        m_errorBanner->setVisible(true);
        m_errorBanner->toFront();
    }
}

void MenuScreen::sendExport()
{
    if (HumanMode != 1 || m_exportSent)
        return;
    // Set before the address is built, so the export is attempted once, even if no address comes
    // out.
    m_exportSent = true;
    const QString url = requestUrlFor(RequestId::GameExport);
    if (url.isEmpty())
        return;
    http::downloadToFile(url, m_headers, exportFile(), requestRow(RequestId::GameExport).maxBytes,
                         guard([this](const http::AnswerEvent& e) { readExport(e); }));
}

void MenuScreen::readExport(const http::AnswerEvent& event)
{
    if (event.isError) {
        printNetworkError(RequestId::GameExport, event.response);
        return;
    }
    if (event.phase != QLatin1String("ended"))
        return;
    console(QStringLiteral("Export complete, total bytes transferred: %1").arg(event.bytesTransferred));
    auto place = [this](display::Text* change, display::Text* rating, const QString& value) {
        if (!change || !rating)
            return;
        change->setText(value);
        // Placed from the rating's current width: a rating at x 100 that is 40 wide puts the
        // change at 145.
        change->setX(rating->x() + rating->width() + ChangeGap);
    };
    storage::readLines(storage::pathFor(exportFile()), [&](const QString& line) {
        // The user's row is the bottom one, so White's change goes there when the user has White,
        // and to the top otherwise.
        if (line.contains(QLatin1String("WhiteRatingDiff")))
            place(youWhite ? m_bottomChange : m_topChange, youWhite ? m_bottomRating : m_topRating,
                  menurules::ratingDiffValue(line));
        if (line.contains(QLatin1String("BlackRatingDiff")))
            place(youWhite ? m_topChange : m_bottomChange, youWhite ? m_topRating : m_bottomRating,
                  menurules::ratingDiffValue(line));
        return true;
    });
}
