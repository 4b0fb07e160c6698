/*
 * Draws one game card and steps its mini board between plies without rebuilding it. The
 * constructor lays out the texts, board, side column and buttons at the final position; unless the
 * host already holds the resolved moves, they are fetched at the first step back. Steps go through
 * replayPlies or takeBackPlies, which move piece images and recolour squares, then through
 * refreshControls, which shows what fits m_shownPly. Playback is a series of timed forward steps,
 * and analysis replays the shown moves in the engine before asking for a best move. Rows and
 * columns count from 1 as seen on screen; ply 0 is the start.
 */
#include "gameCard.h"

#include "L10n.h"
#include "arrow.h"
#include "cardHost.h"
#include "chessengine_brask.h"
#include "functions.h"
#include "game.h"
#include "stockfish.h"
#include "timers.h"
#include "transition.h"
#include "widgets.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace {

constexpr const char* MonoFont = "Fonts/NotoSansMono-Regular";
// U+FE0E asks for the plain text form of the symbol instead of an emoji, so the label colours
// apply.
const QString Play = QStringLiteral("\u25B6\uFE0E");
const QString Stop = QStringLiteral("\u25FC\uFE0E");
const QString StarOn = QStringLiteral("\u2605");
const QString StarOff = QStringLiteral("\u2606");
const QString AiLabel = QStringLiteral("AI");
const QString AskingLabel = QStringLiteral("?");

constexpr int StepMs = 100;
// Must stay below PlaybackStepMs, so that a piece has arrived before the next ply starts.
constexpr int PlaybackGlideMs = 200;
constexpr int PlaybackStepMs = 1000;
constexpr int AnalysisSkill = 20;
constexpr int AnalysisSeconds = 1;
const display::Color ClockGreen{57 / 255.0, 70 / 255.0, 36 / 255.0, 1};

// Row 1, column 1 gives 2 and is light: the upper left corner is light from either player's side.
bool isLight(int row, int column) { return (row + column) % 2 == 0; }

// A name keeps to one line of its box, whatever its length: its size goes
// down in whole steps to `floor`, and what still does not fit is cut with an
// ellipsis. A wrapped name would rise into what lies above the card. A hair
// of slack keeps a text drawn at another scale from wrapping after all.
void fitOneLine(display::Text* text, double boxWidth, double floor)
{
    const double room = boxWidth - 2;
    const auto metrics = [&](double size) { return QFontMetricsF(display::fontFor(text->fontName(), size)); };
    // With size 20 and floor 16 the sizes tried are 20, 19, 18, 17 and 16. std::max makes a
    // fractional size end exactly on the floor, and a text that starts at or below the floor is
    // not shrunk at all.
    double size = text->fontSize();
    while (size > floor && metrics(size).horizontalAdvance(text->text()) > room)
        size = std::max(floor, size - 1);
    if (size != text->fontSize())
        text->setFontSize(size);
    if (metrics(size).horizontalAdvance(text->text()) > room)
        text->setText(metrics(size).elidedText(text->text(), Qt::ElideRight, room));
}

} // namespace

// The order of the build matters: painting needs the squares made by buildBoard, and
// refreshControls uses the texts, buttons and arrow layer without a null check except for the AI
// button, so it comes last. A card is 13 squares high, of which the board takes 8.
GameCard::GameCard(CardHost& host, int index, double width, double height, display::Group* parent)
    : m_host(host), m_index(index), m_w(width), m_h(height), m_squareSize(height / 13),
      m_white(host.whiteAtBottom(index)), m_variant(host.variant()), m_record(host.record(index))
{
    if (parent)
        parent->insert(this);
    m_plyCount = gamecardrules::plyCount(m_record);
    // The card opens at the last ply, so the forward controls have nothing to do until a step back
    // has been made.
    m_shownPly = m_plyCount;
    m_rowFill = display::grey(index % 2 == 1 ? 0.1 : 0.05);

    const ResolvedGame* game = host.resolved(index);
    CodeMatrix codes{};
    if (game) {
        m_plies = game->plies;
        m_resolved = true;
        codes = game->codes;
    } else {
        // Blank records stand in until ensureResolved; the final position alone comes from the FEN
        // in the record, which server games keep under another key.
        m_plies.assign(size_t(m_plyCount), PlyRecord{});
        const QString fenKey = m_variant == CardVariant::Server ? QStringLiteral("lastFen") : QStringLiteral("fen");
        codes = placementToCodes(m_record.value(fenKey).toString(), m_white, Unreached::Empty);
    }
    buildTexts();
    buildBoard(codes);
    if (game) {
        // The cells are kept in m_painted so that a later step can take the highlight off again.
        // The check mark comes afterwards, because red has to win where both fall on one square.
        const auto& last = game->lastCells;
        if (last[0] > 0) {
            m_painted = last;
            paintMove(last[0], last[1]);
            paintMove(last[2], last[3]);
        }
        if (m_plyCount >= 1)
            markCheck(m_plyCount);
    }
    buildSideColumn();
    buildControls();
    m_arrowLayer = display::newGroup(this);
    m_arrowLayer->setVisible(false);
    refreshControls();
}

// --- Building.

void GameCard::buildTexts()
{
    const double s = m_squareSize;
    const double half = std::ceil(s / 2);
    const display::Color dark = colorOf(whiteColor());
    const display::Color light = colorOf(blackColor());

    auto* bullet = display::newText(this, QStringLiteral("\u2022"), m_w / 2, half, display::SystemFont, half);
    bullet->setColor(dark);
    const double bw = bullet->width();

    const double ratingSize = std::ceil(0.4 * s);
    // The two boxes meet at the bullet: the left one ends one bullet width before the middle and
    // is right aligned, the right one starts one bullet width after it. White's name stands on the
    // left whichever side is at the bottom of the board.
    const auto nameBox = [&](const QString& text, bool left, double y, double size, const display::Color& color) {
        const double boxW = left ? m_w / 2 - bw : m_w / 2 - std::ceil(s / 3);
        const double x = left ? boxW / 2 : m_w / 2 + bw + boxW / 2;
        auto* t = display::newText(this, text, x, y, display::SystemFont, size, boxW,
                                   left ? display::Align::Right : display::Align::Left);
        t->setColor(color);
        return std::pair{t, boxW};
    };
    const auto field = [&](const char* key) { return gamecardrules::fieldText(m_record, QString::fromLatin1(key)); };
    // A long name shrinks no further than the rating line under it.
    for (bool left : {true, false}) {
        const auto [text, boxW] = nameBox(field(left ? "whiteName" : "blackName"), left, half, half, display::grey(0.9));
        fitOneLine(text, boxW, ratingSize);
    }
    const double yR = half + std::ceil(0.6 * s);
    nameBox(field("whiteRating") + field("whiteRatingDiff"), true, yR, ratingSize, dark);
    nameBox(field("blackRating") + field("blackRatingDiff"), false, yR, ratingSize, dark);

    const double y3 = yR + std::ceil(s / 3);
    const double small = std::ceil(s / 3);
    // Here y is the upper edge of the text, not its centre. The position is set again after the
    // anchor has changed, so that it holds for the new anchor.
    const auto topText = [&](const QString& text, double x, double y, double boxW, display::Align align,
                             const display::Color& color) {
        auto* t = display::newText(this, text, x, y, display::SystemFont, small, boxW, align);
        t->setAnchor(0.5, 0);
        t->setPosition(x, y);
        t->setColor(color);
        return t;
    };
    if (m_variant == CardVariant::Server) {
        const double boxW = m_w / 2 - 1.5 * s;
        topText(gamecardrules::timeControlText(m_record), m_w / 2 - 4 * s + boxW / 2, y3, boxW, display::Align::Left,
                display::grey(0.8));
        // A missing or non-numeric time leaves the date empty.
        const QJsonValue at = m_record.value(QStringLiteral("lastMoveAt"));
        const QString date = at.isDouble() ? gamecardrules::dateText(qint64(at.toDouble()), QDateTime::currentDateTime())
                                           : QString();
        topText(date, m_w / 2 + 2 * s, y3, boxW, display::Align::Right, display::grey(0.8));
    } else {
        auto* t = display::newText(this, gamecardrules::dateSiteText(m_record), m_w / 2, y3, display::SystemFont, small);
        t->setAnchor(0.5, 0);
        t->setPosition(m_w / 2, y3);
        t->setColor(display::grey(0.8));
    }
    const gamecardrules::ResultLines result = gamecardrules::resultLines(m_record, m_variant);
    // Score and status are kept as members because refreshControls hides them away from the
    // positions where they apply.
    m_score = topText(result.score, m_w / 2, y3, m_w - s, display::Align::Center, display::grey(0.8));
    m_status = topText(result.status, m_w / 2, y3 + half, m_w - s, display::Align::Center, light);
    if (m_record.contains(QStringLiteral("name"))) {
        topText(field("eco") + QLatin1Char(' ') + field("name"), m_w / 2, y3 + 2 * half, m_w - s,
                display::Align::Center, display::grey(0.8));
    }
}

// The squares come first, since placePiece and the paint methods work on the cells filled here.
// The codes are already turned to the card's orientation, so row and column are used as they
// stand.
void GameCard::buildBoard(const CodeMatrix& codes)
{
    m_board = display::newGroup(this);
    for (int i = 1; i <= 8; ++i) {
        for (int j = 1; j <= 8; ++j) {
            Cell& c = cell(i, j);
            c.square = display::newRect(m_board, cellX(j), cellY(i), m_squareSize, m_squareSize);
            paintPlain(i, j);
        }
    }
    const display::Color dark = colorOf(whiteColor());
    const display::Color light = colorOf(blackColor());
    const QString files = m_white ? QStringLiteral("abcdefgh") : QStringLiteral("hgfedcba");
    for (int i = 1; i <= 8; ++i) {
        // Ranks are written in column 8 and files in row 8, where square i is light for even i.
        // Odd i therefore takes the light colour and even i the dark one, which keeps each label
        // in contrast with its square.
        const display::Color color = i % 2 == 1 ? light : dark;
        // With White at the bottom row 1 is rank 8 and row 8 is rank 1; with Black at the bottom
        // the row number is the rank.
        const QString rank = QString::number(m_white ? 9 - i : i);
        auto* r = display::newText(m_board, rank, m_w / 2 + 4 * m_squareSize - 4, m_h - 9.5 * m_squareSize + (i - 1) * m_squareSize + 6,
                                   display::SystemFontBold, 10);
        r->setColor(color);
        auto* f = display::newText(m_board, files.mid(i - 1, 1), m_w / 2 - 4 * m_squareSize + (i - 1) * m_squareSize + 5,
                                   m_h - 1.5 * m_squareSize - 6, display::SystemFontBold, 10);
        f->setColor(color);
    }
    for (int i = 1; i <= 8; ++i) {
        for (int j = 1; j <= 8; ++j) {
            const int code = codes[size_t(i - 1)][size_t(j - 1)];
            if (isPieceCode(code))
                placePiece(i, j, code, {}, 0);
        }
    }
}

void GameCard::buildSideColumn()
{
    const double s = m_squareSize;
    // The board ends 4 squares from the middle and a clock box is 1.7 wide, so at 4.9 it spans
    // 4.05 to 5.75 and just clears the board. The column stands on the left with White at the
    // bottom, else on the right.
    const double x = m_w / 2 + (m_white ? -4.9 : 4.9) * s;
    const double yC = m_h - 6 * s;
    if (m_variant == CardVariant::Server) {
        const bool starred = m_host.isFavorite(m_record.value(QStringLiteral("id")).toString());
        m_star = newControl(starred ? StarOn : StarOff, x, yC - 3 * s, std::ceil(0.75 * s), &GameCard::toggleStar);
    }
    const double clockSize = std::ceil(s / 2);
    // Box 0 is the upper one and box 1 the lower, with the time differences above and below the
    // pair. The texts start empty and are filled by showClocks, which also decides which player
    // owns which box.
    for (int b = 0; b < 2; ++b) {
        const double y = yC + b * s;
        m_boxes[size_t(b)] = display::newRect(this, x, y, 1.7 * s, s);
        m_clocks[size_t(b)] = display::newText(this, QString(), x, y, QString::fromLatin1(MonoFont), clockSize);
        m_clocks[size_t(b)]->setColor(display::grey(0.9));
        m_diffs[size_t(b)] = display::newText(this, QString(), x, b == 0 ? yC - s : yC + 2 * s,
                                              QString::fromLatin1(MonoFont), clockSize);
        m_diffs[size_t(b)]->setColor(display::grey(0.5));
    }
    m_counter = display::newText(this, gamecardrules::counterText(m_shownPly, m_plyCount), x, yC + 4 * s, QString::fromLatin1(MonoFont),
                                 std::ceil(s / 3));
    m_counter->setColor(display::grey(0.9));
}

// The fill equals the row's colour in both states, so only the label reacts to a touch. The guard
// ties the action to m_life: a release that arrives after the card is gone does not reach a dead
// object.
widgets::Button* GameCard::newControl(const QString& label, double x, double y, double fontSize,
                                      void (GameCard::*action)())
{
    return widgets::newButton(this, {.label = label,
                                     .x = x,
                                     .y = y,
                                     .width = m_squareSize,
                                     .height = m_squareSize,
                                     .shape = widgets::ButtonOptions::Shape::Rect,
                                     .fillDefault = m_rowFill,
                                     .fillOver = m_rowFill,
                                     .fontSize = fontSize,
                                     .labelDefault = display::grey(0.8),
                                     .labelOver = display::grey(0.5),
                                     .onRelease = m_life.guard([this, action] { (this->*action)(); })});
}

void GameCard::buildControls()
{
    const double y = m_h - 0.75 * m_squareSize;
    const double c = m_w / 2;
    const double label = std::ceil(m_squareSize / 2);
    const double big = std::ceil(0.75 * m_squareSize);
    // m_ai stays null on the earlier variant, as m_star does on all but server cards; code that
    // uses either has to test it.
    if (m_variant != CardVariant::Earlier)
        m_ai = newControl(AiLabel, c - 5 * m_squareSize, y, label, &GameCard::analyse);
    m_rewind = newControl(QStringLiteral("\u276E\u276E"), c - 3.5 * m_squareSize, y, label, &GameCard::rewind);
    m_back = newControl(QStringLiteral("\u276E"), c - 1.5 * m_squareSize, y, label, &GameCard::stepBack);
    // Play and stop share one place. refreshControls hides stop, and a playback step swaps the
    // two, so they are not shown together.
    m_play = newControl(Play, c, y, big, &GameCard::play);
    m_stop = newControl(Stop, c, y, big, &GameCard::stopPlayback);
    m_forward = newControl(QStringLiteral("\u276F"), c + 1.5 * m_squareSize, y, label, &GameCard::stepForward);
    m_end = newControl(QStringLiteral("\u276F\u276F"), c + 3.5 * m_squareSize, y, label, &GameCard::toEnd);
}

// --- Geometry and squares.

double GameCard::cellX(int column) const { return m_w / 2 - 4.5 * m_squareSize + column * m_squareSize; }
double GameCard::cellY(int row) const { return m_h - 10 * m_squareSize + row * m_squareSize; }

void GameCard::paintPlain(int row, int column)
{
    // Despite the names, blackColor() fills the light squares and whiteColor() the dark ones;
    // paintMove pairs its greens the same way.
    cell(row, column).square->setFillColor(colorOf(isLight(row, column) ? blackColor() : whiteColor()));
}

void GameCard::paintMove(int row, int column)
{
    // Cells from a resolved game may hold 0 for "none", and cell() does not check its indexes.
    if (row < 1 || row > 8 || column < 1 || column > 8)
        return;
    cell(row, column).square->setFillColor(
        colorOf(isLight(row, column) ? blackMoveGreenColor() : whiteMoveGreenColor()));
}

void GameCard::removePiece(int row, int column)
{
    Cell& c = cell(row, column);
    if (c.piece)
        c.piece->removeSelf();
    c.piece = nullptr;
}

// Gives where the image is now, which during a glide is not yet the cell's centre, so a new glide
// goes on from there without a jump. An empty cell gives its centre.
QPointF GameCard::piecePosition(int row, int column) const
{
    const Cell& c = m_cells[size_t(row - 1)][size_t(column - 1)];
    return c.piece ? c.piece->pos() : QPointF(cellX(column), cellY(row));
}

// With t above 0 the image starts at `from` and glides to the cell; with t = 0 `from` is ignored
// and the image appears in place. An invalid code returns before the removal, so it leaves the
// cell as it was.
void GameCard::placePiece(int row, int column, int code, QPointF from, int t)
{
    if (!isPieceCode(code))
        return;
    // Removing first keeps at most one image per cell; otherwise the old one would stay on the
    // board with no pointer to it.
    removePiece(row, column);
    const bool glide = t > 0;
    const QPointF start = glide ? from : QPointF(cellX(column), cellY(row));
    auto* image = display::newImage(m_board, QStringLiteral("Art/%1.png").arg(BoardView::staticImageName(code)), start.x(), start.y(), m_squareSize, m_squareSize);
    cell(row, column).piece = image;
    if (glide) {
        transition::Params p;
        p.x = cellX(column);
        p.y = cellY(row);
        p.timeMs = t;
        p.easing = transition::Easing::OutSine;
        transition::to(image, p);
    }
}

QString GameCard::imageAt(int row, int column) const
{
    const Cell& c = m_cells[size_t(row - 1)][size_t(column - 1)];
    return c.piece ? c.piece->path() : QString();
}

display::Color GameCard::fillAt(int row, int column) const
{
    return m_cells[size_t(row - 1)][size_t(column - 1)].square->fillColor();
}

// Plies count from 1, the vector from 0. Out of range gives null, so ply 0, the start position,
// has no record and callers have to test for that.
const PlyRecord* GameCard::ply(int p) const
{
    return p >= 1 && p <= int(m_plies.size()) ? &m_plies[size_t(p - 1)] : nullptr;
}

// Moves the red mark to the square checked after ply p, or just takes it away when there is none,
// as for p = 0. At most one square is marked, and m_marked = 0 means none.
void GameCard::markCheck(int p)
{
    if (m_marked) {
        paintPlain(squareRow(m_marked), squareColumn(m_marked));
        // Cleared before the repaint, because paintLastMove leaves the marked square out and would
        // otherwise skip this one.
        m_marked = 0;
        // The square may also be one of the last move's.
        paintLastMove(-1);
    }
    const PlyRecord* record = ply(p);
    if (!record || !record->checkLocationId || *record->checkLocationId <= 0 || *record->checkLocationId > 64)
        return;
    const int id = *record->checkLocationId;
    cell(squareRow(id), squareColumn(id)).square->setFillColor(colorOf(redColor()));
    m_marked = id;
}

// Paints the squares of the latest ply up to p that has cells; p = -1 paints
// the squares painted now again.
void GameCard::paintLastMove(int p)
{
    if (p >= 0) {
        for (int k : {0, 2}) {
            // Turns the cell into the same 1 to 64 number as m_marked: row 2, column 3 gives 2 * 8
            // - 7 + 3 - 1 = 11. The marked square is left alone, since markCheck has just coloured
            // it for the new position.
            if (m_painted[size_t(k)] > 0 && m_painted[size_t(k)] * 8 - 7 + m_painted[size_t(k + 1)] - 1 != m_marked)
                paintPlain(m_painted[size_t(k)], m_painted[size_t(k + 1)]);
        }
        m_painted = {};
        // Plies without cells are passed over: if ply 12 has none, the squares of ply 11 stay
        // highlighted. With p = 0 the loop does not run and nothing is painted.
        for (int q = p; q >= 1; --q) {
            const PlyRecord* record = ply(q);
            if (record && record->hasCells()) {
                m_painted = {*record->r, *record->c, *record->rr, *record->cc};
                break;
            }
        }
    }
    for (int k : {0, 2}) {
        const int row = m_painted[size_t(k)], column = m_painted[size_t(k + 1)];
        if (row > 0 && (row - 1) * 8 + column != m_marked)
            paintMove(row, column);
    }
}

void GameCard::showCounter(int k) { m_counter->setText(gamecardrules::counterText(k, m_plyCount)); }

// --- Steps.

void GameCard::ensureResolved()
{
    if (m_resolved)
        return;
    if (!m_host.resolved(m_index))
        m_host.resolveMoves(m_index, m_white);
    if (const ResolvedGame* game = m_host.resolved(m_index))
        m_plies = game->plies;
    // Brings the list to the record's ply count: 37 resolved plies of 40 gain three blank ones.
    // m_resolved is set even when the host gave nothing, so a failed attempt is not repeated; such
    // plies then move no piece.
    m_plies.resize(size_t(m_plyCount));
    m_resolved = true;
}

// Plays plies a to b in rising order on a board that must show ply a - 1. m_shownPly is left to
// the caller. With t = 0 the pieces jump, as toEnd needs.
void GameCard::replayPlies(int a, int b, int t)
{
    for (int p = a; p <= b; ++p) {
        showCounter(p);
        const PlyRecord* P = ply(p);
        // A ply the resolver left without cells moves nothing.
        if (!P || !P->hasCells() || !P->f)
            continue;
        const int r = *P->r, c = *P->c, rr = *P->rr, cc = *P->cc;
        // Read before the removal, after which the position of a piece still gliding would be
        // lost.
        const QPointF from = piecePosition(r, c);
        removePiece(r, c);
        removePiece(rr, cc);
        // A replacement code in the record takes the place of the moving piece's code and appears
        // on the target without a glide.
        const int code = P->n ? *P->n : *P->f;
        placePiece(rr, cc, code, from, P->n ? 0 : t);
        // A ply may touch a second pair of squares. Both are cleared, but only a rook is put down
        // again, as castling needs; with another code the second piece simply leaves the board.
        if (P->lf && *P->lf > 0 && P->lr && P->lc && P->lrr && P->lcc) {
            const QPointF rookFrom = piecePosition(*P->lr, *P->lc);
            removePiece(*P->lr, *P->lc);
            removePiece(*P->lrr, *P->lcc);
            if (isRookCode(*P->lf))
                placePiece(*P->lrr, *P->lcc, *P->lf, rookFrom, t);
        }
        // The check mark is set first, because paintLastMove has to know which square to leave
        // red.
        markCheck(p);
        paintLastMove(p);
    }
}

// Undoes plies b down to a on a board that must show ply b. The falling order matters, as each ply
// restores the squares the one before it left behind. The mark and highlight then belong to ply p
// - 1.
void GameCard::takeBackPlies(int b, int a, int t)
{
    for (int p = b; p >= a; --p) {
        const PlyRecord* P = ply(p);
        if (P && P->hasCells() && P->f) {
            const int r = *P->r, c = *P->c, rr = *P->rr, cc = *P->cc;
            const QPointF from = piecePosition(rr, cc);
            removePiece(rr, cc);
            // The earlier occupant of the target square returns at once, without a glide; only the
            // moved piece travels back.
            if (P->ff && *P->ff > 0 && *P->f > 0 && *P->ff != *P->f)
                placePiece(rr, cc, *P->ff, {}, 0);
            removePiece(r, c);
            placePiece(r, c, *P->f, from, t);
            if (P->lf && *P->lf > 0 && P->lr && P->lc && P->lrr && P->lcc) {
                removePiece(*P->lrr, *P->lcc);
                if (P->lff && *P->lff > 0 && *P->lff != *P->lf)
                    placePiece(*P->lrr, *P->lcc, *P->lff, {}, 0);
                removePiece(*P->lr, *P->lc);
                // The start is worked out from the cell, not read from an image: the square has
                // been cleared by now and may already hold another piece.
                placePiece(*P->lr, *P->lc, *P->lf, QPointF(cellX(*P->lcc), cellY(*P->lrr)), t);
            }
        }
        markCheck(p - 1);
        paintLastMove(p - 1);
    }
    // The counter is set here only for the start position. rewind relies on that, while stepBack
    // writes its own number after lowering m_shownPly.
    if (a == 1)
        showCounter(0);
}

void GameCard::stepBack()
{
    if (m_shownPly < 1)
        return;
    ensureResolved();
    // The ply to undo is the one still shown, so m_shownPly goes down afterwards; stepForward
    // raises it first for the same reason.
    takeBackPlies(m_shownPly, m_shownPly, StepMs);
    --m_shownPly;
    refreshControls();
    showCounter(m_shownPly);
}

void GameCard::rewind()
{
    if (m_shownPly < 1)
        return;
    ensureResolved();
    takeBackPlies(m_shownPly, 1, 0);
    m_shownPly = 0;
    refreshControls();
}

void GameCard::stepForward()
{
    if (m_shownPly >= m_plyCount)
        return;
    ++m_shownPly;
    replayPlies(m_shownPly, m_shownPly, StepMs);
    refreshControls();
}

void GameCard::toEnd()
{
    if (m_shownPly >= m_plyCount)
        return;
    replayPlies(m_shownPly + 1, m_plyCount, 0);
    m_shownPly = m_plyCount;
    refreshControls();
}

// Hides everything that depends on the position, then shows what applies to m_shownPly, which must
// therefore be up to date. The arrow goes too, as it belongs to the position it was asked for.
void GameCard::refreshControls()
{
    m_arrowLayer->setVisible(false);
    m_stop->setVisible(false);
    for (size_t b = 0; b < 2; ++b) {
        m_boxes[b]->setVisible(false);
        m_clocks[b]->setVisible(false);
        m_diffs[b]->setVisible(false);
    }
    const gamecardrules::Controls shown = gamecardrules::controlsFor(m_shownPly, m_plyCount);
    if (m_ai)
        m_ai->setVisible(shown.ai);
    m_rewind->setVisible(shown.back);
    m_back->setVisible(shown.back);
    m_play->setVisible(shown.forward);
    m_forward->setVisible(shown.forward);
    m_end->setVisible(shown.forward);
    m_score->setVisible(shown.result && m_plyCount > 0);
    m_status->setVisible(shown.result && m_plyCount > 0);
    if (m_variant == CardVariant::Server)
        showClocks();
}

void GameCard::showClocks()
{
    // At the final position of an unresolved game the records are still blank, so there are no
    // clocks to show yet. The same goes below when either player's ply lacks one.
    if (m_plyCount <= 1 || (m_shownPly == m_plyCount && !m_resolved))
        return;
    const gamecardrules::ClockPlies plies = gamecardrules::clockPliesFor(m_shownPly);
    const PlyRecord* white = ply(plies.whitePly);
    const PlyRecord* black = ply(plies.blackPly);
    if (!white || !black || !white->clock || !black->clock)
        return;
    // The lower box is the bottom player's.
    const size_t whiteBox = m_white ? 1 : 0;
    // With White at the bottom White has box 1 and Black box 0; turned round, White has box 0 and
    // Black box 1. The player who moved last gets the green fill.
    const size_t blackBox = 1 - whiteBox;
    for (auto [box, record, moved] : {std::tuple{whiteBox, white, plies.whiteMoved},
                                      std::tuple{blackBox, black, !plies.whiteMoved}}) {
        m_boxes[box]->setFillColor(moved ? ClockGreen : m_rowFill);
        m_clocks[box]->setText(*record->clock);
        m_diffs[box]->setText(record->diff.value_or(QString()));
        m_boxes[box]->setVisible(true);
        m_clocks[box]->setVisible(true);
        m_diffs[box]->setVisible(true);
    }
}

// --- Playback, analysis and the star.

void GameCard::play()
{
    if (m_shownPly >= m_plyCount)
        return;
    // Stops what is running before the new steps are queued, so that two playbacks do not advance
    // the board together.
    m_host.stopAll();
    m_host.setAutoplayMark(m_host.scrollPosition());
    CardHost::setKeepAwake(true);
    // All remaining steps are queued at once: from ply 37 of 40 there are three, after 0, 1000 and
    // 2000 ms. Each advances from the current m_shownPly and tests the end again when it fires.
    for (int step = 0; step < m_plyCount - m_shownPly; ++step) {
        timers::performWithDelay(step * PlaybackStepMs, m_life.guard([this] {
            if (m_shownPly >= m_plyCount)
                return;
            ++m_shownPly;
            replayPlies(m_shownPly, m_shownPly, PlaybackGlideMs);
            refreshControls();
            // Comes after refreshControls, which would show these buttons again and hide stop. The
            // null test is for m_ai.
            for (widgets::Button* b : {m_ai, m_back, m_rewind, m_forward, m_end, m_play}) {
                if (b)
                    b->setVisible(false);
            }
            m_stop->setVisible(true);
            // The last step refreshes once more, which brings the normal controls and the result
            // back in place of the stop button.
            if (m_shownPly == m_plyCount) {
                refreshControls();
                CardHost::setKeepAwake(false);
            }
        }));
    }
}

void GameCard::stopPlayback()
{
    if (m_shownPly >= m_plyCount)
        return;
    m_host.stopAll();
    refreshControls();
}

void GameCard::analyse()
{
    if (!m_ai || m_shownPly >= m_plyCount)
        return;
    // A ply left unresolved has no move to make: nothing is asked from there on.
    QStringList moves;
    // The moves are collected before anything is changed, so giving up here leaves the label, the
    // pending state and the engine untouched.
    for (int p = 1; p <= m_shownPly; ++p) {
        const PlyRecord* record = ply(p);
        const QString text = record ? plyMoveText(*record, m_white) : QString();
        if (text.isEmpty())
            return;
        moves << text;
    }
    m_host.setLatestRequester(m_index);
    m_arrowLayer->setVisible(false);
    m_ai->setLabel(AskingLabel);
    m_pending = true;
    const QString initialFen = m_record.value(QStringLiteral("initialFen")).toString();
    StartFen = initialFen.isEmpty() ? QString::fromLatin1(kStartFen) : initialFen;
    // The engine is brought to the shown position by setting up the start and making each move in
    // order. The legal moves must be read after that, and they are kept because the answer comes
    // later, when the engine may hold another game.
    InitializeEval();
    ResetBraskGame();
    InitializeFromFen(StartFen);
    for (const QString& move : moves)
        MakeEngineMove(move);
    m_legalAsked = EngineLegalMoveTexts();
    m_request = m_host.nextIssuer();
    stockfish::setFen(AnalysisSkill, AnalysisSeconds, QStringLiteral("position fen ") + StartFen, m_request);
}

// With the request number at 0, a late answer no longer matches and draws nothing.
void GameCard::endAnalysis()
{
    m_request = 0;
    if (!m_pending)
        return;
    m_pending = false;
    if (m_ai)
        m_ai->setLabel(AiLabel);
}

void GameCard::onAnalysisAnswer(const QString& move, quint64 issuer)
{
    // The label returns with the first answer after the request; the arrow
    // waits for the answer to this card's own latest request.
    if (m_pending) {
        m_pending = false;
        if (m_ai)
            m_ai->setLabel(AiLabel);
    }
    if (!m_request || issuer != m_request)
        return;
    // Clearing the number uses the request up, so a second answer to it is ignored.
    m_request = 0;
    if (m_host.latestRequester() != m_index || !m_legalAsked.contains(move))
        return;
    // Takes child 0 each time because the rest move up as the group shrinks; arrows from an
    // earlier answer would otherwise pile up.
    while (m_arrowLayer->numChildren() > 0)
        m_arrowLayer->child(0)->removeSelf();
    drawBestMoveArrow(m_arrowLayer, move, m_white, m_squareSize, m_w / 2, m_h - 5.5 * m_squareSize);
    m_arrowLayer->toFront();
    m_arrowLayer->setVisible(true);
}

void GameCard::toggleStar()
{
    if (!m_star)
        return;
    // The host holds the favourites and returns the new state, so the label follows its answer
    // instead of a flag in the card.
    const bool starred = m_host.toggleFavorite(m_record);
    m_star->setLabel(starred ? StarOn : StarOff);
}
