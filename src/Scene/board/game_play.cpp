// Taps, played, fed and replayed moves, premoves, slides and the hand.
#include "game.h"

#include "audio.h"
#include "game_motion.h"
#include "globals.h"

namespace {

constexpr int BaseSlideMs = 50;
constexpr int TopSideFactor = 5; // the other side's moves slide 5 x slower
constexpr int RookSlideMs = 40;
constexpr int HandFadeInMs = 1;
constexpr int HandFadeOutMs = 100;

bool isPromotionLetter(QChar c)
{
    return c == QLatin1Char('q') || c == QLatin1Char('r') || c == QLatin1Char('n') || c == QLatin1Char('b');
}

} // namespace

bool BoardView::canSelect(int id) const
{
    return isBottomCode(piece[id].f) && player.current;
}

void BoardView::onPieceTap(int id, const QString& phase)
{
    if (player.finishGame || !onBoard(id))
        return;
    if (phase != QLatin1String("ended") && phase != QLatin1String("cancelled"))
        return;
    // 1. A target: play the selected piece there.
    if (isReadyToMove[id]) {
        locationMove(id);
        return;
    }
    // 2. A piece the user may move now: select it and show its targets.
    if (!isColored[id] && canSelect(id)) {
        eraseColors();
        setSquareColor(id, blackSelectGreenColor(), whiteSelectGreenColor());
        isColored[id] = true;
        m_selectedId = id;
        piece[id].piece->moveLocations(*this);
        return;
    }
    // 3. The user's piece while the other side is to move: a premove (a
    //    second tap on it cancels it).
    if (hasPremove() && isBottomCode(piece[id].f) && !player.current) {
        const int previous = m_premoveId;
        if (previous)
            spaceColorizeOrigin(previous);
        m_premoveId = 0;
        if (previous != id) {
            setSquareColor(id, blackSelectBlueColor(), whiteSelectBlueColor());
            m_premoveId = id;
        }
        return;
    }
    // 4. Anything else clears the premove and the selection.
    if (m_premoveId)
        spaceColorizeOrigin(m_premoveId);
    m_premoveId = 0;
    eraseColors();
}

int BoardView::slideTime(const MoveChange& change) const
{
    if (change.promotion)
        return 0;
    return change.topSide ? BaseSlideMs * TopSideFactor : BaseSlideMs;
}

void BoardView::locationMove(int to)
{
    const int from = m_selectedId;
    if (!onBoard(from) || !onBoard(to) || piece[from].empty())
        return;
    const int serial = ++m_serial;
    const MoveChange change = playMove(from, to, m_promotionLetter.isEmpty() ? QChar() : m_promotionLetter.at(0));
    m_promotionLetter.clear();
    playMoveImages(change, true);

    myMove = change.text;
    const bool reported = reportsMove(change);
    if (!reported && !keepsTopMove())
        myMove.clear();
    const int timeMs = slideTime(change);
    if (reported)
        updateStatus();
    // The listener may have ended the board or played on; slide what is left.
    if (m_serial != serial)
        return;
    if (auto* img = m_image[to].data()) {
        img->setPosition(centreX(from), centreY(from));
        gamemotion::slide(img, centreX(to), centreY(to), timeMs, gamemotion::Curve::InOutCirc,
                          m_life.guard([this, serial, to] { afterSlide(serial, to); }));
    }
    if (hasHand() && change.topSide && timeMs > 0)
        slideHand(from, to, timeMs);
}

void BoardView::afterSlide(int serial, int to)
{
    // Check was decided with the move; the mark waits for the slide, unless
    // the board has moved on meanwhile.
    if (serial == m_serial)
        markCheckOf(to);
    if (SoundOn == 1 && MoveSoundEffect)
        MoveSoundEffect->play();
}

void BoardView::locationPastMove(int to)
{
    const int from = m_selectedId;
    if (!onBoard(from) || !onBoard(to) || piece[from].empty())
        return;
    ++m_serial;
    const MoveChange change = playMove(from, to, m_promotionLetter.isEmpty() ? QChar() : m_promotionLetter.at(0));
    m_promotionLetter.clear();
    playMoveImages(change, false);
    myMove = change.text;
    if (change.topSide && !keepsTopMove())
        myMove.clear();
    afterPastMove();
}

// Clears the marks of the previous move and puts the images where the move
// step says; the mover's new image stands on `to` (the caller slides it).
void BoardView::playMoveImages(const MoveChange& change, bool animated)
{
    for (int id = 1; id <= 64; ++id) {
        spaceColorizeOrigin(id);
        if (isReadyToMove[id] || isCheckMark[id])
            hideMarker(id);
    }
    if (change.capturedSquare && m_image[change.capturedSquare])
        m_image[change.capturedSquare]->removeSelf();
    if (m_image[change.from])
        m_image[change.from]->removeSelf();
    m_image[change.from] = nullptr;
    m_image[change.to] = newPieceImage(change.newCode, centreX(change.to), centreY(change.to));
    if (change.capturedSquare && change.capturedSquare != change.to)
        m_image[change.capturedSquare] = nullptr;
    if (change.rookFrom) {
        if (m_image[change.rookFrom])
            m_image[change.rookFrom]->removeSelf();
        m_image[change.rookFrom] = nullptr;
        auto* rook = newPieceImage(piece[change.rookTo].f, centreX(change.rookFrom), centreY(change.rookFrom));
        m_image[change.rookTo] = rook;
        gamemotion::slide(rook, centreX(change.rookTo), centreY(change.rookTo), animated ? RookSlideMs : 0,
                          gamemotion::Curve::OutSine);
    }
    spaceColorize(change.from);
    spaceColorize(change.to);
}

void BoardView::slideHand(int from, int to, int timeMs)
{
    if (!m_hand)
        return;
    const double half = m_options.width / 2;
    m_hand->setPosition(centreX(from) - half, centreY(from) - half);
    m_hand->toFront();
    gamemotion::fade(m_hand, 1, HandFadeInMs);
    QPointer<display::Image> hand = m_hand;
    gamemotion::slide(m_hand, centreX(to) - half, centreY(to) - half, timeMs, gamemotion::Curve::InOutCirc, [hand] {
        if (hand)
            gamemotion::fade(hand, 0, HandFadeOutMs);
    });
}

bool BoardView::playFed(const QString& text, bool past)
{
    lastMove = text;
    const int from = squareOf(text.mid(0, 2));
    const int to = squareOf(text.mid(2, 2));
    if (!from || !to || from == to || piece[from].empty())
        return false; // plays nothing and leaves no promotion letter behind
    m_promotionLetter = text.size() == 5 && isPromotionLetter(text.at(4)) ? text.mid(4, 1) : QString();
    m_selectedId = from;
    isColored[from] = true;
    if (past) {
        lastId = to;
        locationPastMove(to);
    } else {
        locationMove(to);
    }
    return true;
}

void BoardView::hasMove(const QString& text)
{
    if (text == myMove || text == lastMove)
        return;
    if (!playFed(text, false))
        return;
    player.currentTime = !player.currentTime;
    activatePremove(squareOf(text.mid(2, 2)));
}

void BoardView::activatePremove(int to)
{
    const int id = m_premoveId;
    m_premoveId = 0;
    if (!id || id == to)
        return; // none, or the premoved piece was just taken
    // Only a piece of the user's colour, on the user's turn, becomes a selection.
    if (!isBottomCode(piece[id].f) || !player.current || player.finishGame)
        return;
    setSquareColor(id, blackSelectGreenColor(), whiteSelectGreenColor());
    isColored[id] = true;
    m_selectedId = id;
    piece[id].piece->moveLocations(*this);
}

void BoardView::hasPastMove(const QString& text)
{
    if (text == lastMove)
        return;
    playFed(text, true);
}

int BoardView::replayMoves(const QStringList& stored, const std::function<bool(const QString&)>& play)
{
    int played = 0;
    m_replaying = true;
    for (const QString& move : stored) {
        if (!play(move))
            break;
        hasPastMove(move);
        ++played;
    }
    m_replaying = false;
    markCheckOf(lastId);
    afterReplay();
    return played;
}
