/*
 * Draws a chess position as display objects and keeps them in step with the model it inherits. A
 * factory constructs the board and then calls build(), which reports a first status, makes the
 * squares and labels, sets up the model and draws an image for each piece found there. Touches
 * enter through the squares' listeners and go on to onPieceTap(). Squares, images, markers and
 * flags share the ids 1 to 64, and each square has one marker slot that serves both the target
 * marker and the check mark.
 */
#include "game.h"

#include "config.h"

namespace {

constexpr double MarkerRadius = 0.12;    // of a square: the hidden marker
constexpr double TargetMarkerSize = 0.3; // of a square
constexpr double HandSize = 1.5;         // of a square
constexpr double LabelSize = 12;
constexpr double LabelInset = 6;
constexpr double LabelDrop = 8;

} // namespace

// Only stores its arguments. The drawing waits for build() because hasHand(), startPosition() and
// imageName() are virtual, and a call from this constructor would not reach a variant's override.
BoardView::BoardView(BoardListener listener, BoardOptions options)
    : m_options(std::move(options)), m_listener(std::move(listener))
{
}

BoardView::~BoardView() = default;

void BoardView::build(display::Group* parent)
{
    // With a width of 96 and no margins the middle of the squares lies 384 units into the group,
    // so the group is placed at the content centre minus 384 both ways.
    const double w = m_options.width;
    (parent ? parent : display::stage())->insert(this);
    // The squares' box is centred on the content centre, whatever the margins.
    setPosition(config::CenterX - (m_options.marginX + 4 * w), config::CenterY - (m_options.marginY + 4 * w));

    // Must be set before createBoard(), whose labels depend on it, and before startPosition(),
    // which reads it ahead of setUp().
    white = m_options.white;
    status = m_options.paused ? QStringLiteral("paused") : QStringLiteral("init");
    images.width = w;
    if (hasHand()) {
        m_hand = display::newImage(this, QStringLiteral("Art/HandHelp.png"), m_options.marginX + 4 * w,
                                   m_options.marginY + 4 * w, HandSize * w, HandSize * w);
        m_hand->setAlpha(0);
    }
    // The listener runs here before any square or piece exists and before the factory has returned
    // the board, so it must not use the board on this first call.
    updateStatus();
    createBoard();
    createPieces();
}

double BoardView::centreX(int id) const
{
    return pointForX(squareColumn(id), m_options.width, m_options.marginX);
}

double BoardView::centreY(int id) const
{
    return pointForY(squareRow(id), m_options.width, m_options.marginY);
}

void BoardView::createBoard()
{
    const double w = m_options.width;
    for (int id = 1; id <= 64; ++id) {
        auto* marker = display::newCircle(this, centreX(id), centreY(id), MarkerRadius * w);
        marker->setVisible(false);
        marker->toBack();
        select[id] = marker;
        // Square 1 is row 1, column 1: the sum 2 is even, so the top left corner gets true, as
        // does every light square.
        isBlack[id] = (squareRow(id) + squareColumn(id)) % 2 == 0;
        space[id] = display::newRect(this, centreX(id), centreY(id), w, w);
        space[id]->name = QStringLiteral("square%1").arg(id);
        // Needs both isBlack and space of this square, so it comes after them.
        spaceColorizeOrigin(id);
        // A touch belongs to the square it began on, but it acts on the square
        // where it ends: one that slides off a piece selects nothing, one that
        // slides onto a target moves there.
        space[id]->setTouchListener([this, id](display::TouchEvent& event) {
            // A touch released off the board hands over square 0, so onPieceTap() must expect an
            // id outside 1 to 64.
            const bool ends = event.phase == QLatin1String("ended") || event.phase == QLatin1String("cancelled");
            onPieceTap(ends ? squareAt(event.x, event.y) : id, event.phase);
            return true;
        });
    }
    const QString font = m_options.fonts.value(1, QString::fromLatin1(display::SystemFontBold));
    for (int i = 1; i <= 8; ++i) {
        // Step 1 is the top row and the left column: "8" and "a" with white at the bottom, "1" and
        // "h" with black there.
        const QString rank = QString::number(white ? 9 - i : i);
        const QString file = QString(QLatin1Char(char(white ? 'a' + i - 1 : 'h' - (i - 1))));
        letter[i] = display::newText(this, rank, m_options.marginX + 8 * w - LabelInset,
                                     m_options.marginY + (i - 1) * w + LabelDrop, font, LabelSize);
        number[i] = display::newText(this, file, m_options.marginX + (i - 1) * w + LabelInset,
                                     m_options.marginY + 8 * w - LabelDrop, font, LabelSize);
        // The colour of the other kind of square than the one it stands on.
        const Rgb c = i % 2 == 1 ? blackColor() : whiteColor();
        // One colour serves both labels: for i = 1 they stand on row 1, column 8 and row 8, column
        // 1, whose sums are both odd.
        letter[i]->setColor(colorOf(c));
        number[i]->setColor(colorOf(c));
    }
}

// Compares in scene coordinates, as the touch events give them, so the result holds wherever the
// group has been placed.
int BoardView::squareAt(double x, double y) const
{
    for (int id = 1; id <= 64; ++id) {
        if (space[id] && space[id]->mapRectToScene(space[id]->localBox()).contains(QPointF(x, y)))
            return id;
    }
    return 0;
}

CodeMatrix BoardView::startPosition() const
{
    if (m_options.fen.isEmpty())
        return startMatrix(white);
    return placementToCodes(m_options.fen, white, Unreached::StartPieces);
}

// Runs after setUp(), since it changes the rule objects made there. Without a FEN they keep the
// state they were created with.
void BoardView::setUpRights()
{
    if (!m_options.fen.isEmpty())
        applyFenRights(m_options.fen);
}

// The orientation, the status and the listener stay as they are, and nothing is reported. An empty
// text brings back the standard start.
void BoardView::setUpFromFen(const QString& fen)
{
    m_options.fen = fen;
    ++m_serial; // a slide still running marks nothing on the new position
    for (int id = 1; id <= 64; ++id) {
        if (m_image[id])
            m_image[id]->removeSelf();
        m_image[id] = nullptr;
        hideMarker(id);
        spaceColorizeOrigin(id);
    }
    m_selectedId = 1;
    m_premoveId = 0;
    m_promotionLetter.clear();
    myMove.clear();
    lastMove.clear();
    lastId = 0;
    createPieces();
}

// Overwrites the image slots without removing what they held, so a second call needs them emptied
// first, as setUpFromFen() does.
void BoardView::createPieces()
{
    setUp(startPosition(), white);
    setUpRights();
    for (int id = 1; id <= 64; ++id) {
        if (!piece[id].empty())
            m_image[id] = newPieceImage(piece[id].f, centreX(id), centreY(id));
    }
}

QString BoardView::staticImageName(int code)
{
    // The colour's letter and the kind's upper-case letter: "bP" ... "wK".
    if (!isPieceCode(code))
        return QString();
    return QString(QLatin1Char(isWhiteCode(code) ? 'w' : 'b')) + QChar::fromLatin1(letterOfCode(code)).toUpper();
}

QString BoardView::imageName(int code) const
{
    return staticImageName(code);
}

display::Image* BoardView::newPieceImage(int code, double x, double y)
{
    const double w = m_options.width;
    auto* img = display::newImage(this, QStringLiteral("Art/%1.png").arg(imageName(code)), x, y, w, w);
    img->name = imageName(code);
    return img;
}

void BoardView::updateStatus()
{
    if (m_listener)
        m_listener(BoardStatus{status, myMove});
}

void BoardView::setSquareColor(int id, const Rgb& light, const Rgb& dark)
{
    const Rgb& c = isBlack[id] ? light : dark;
    space[id]->setFillColor(colorOf(c));
}

// Leaves isColored alone. As eraseColors() resets only flagged squares, a caller that wants the
// colour erased there must set the flag itself.
void BoardView::spaceColorize(int id)
{
    setSquareColor(id, blackMoveGreenColor(), whiteMoveGreenColor());
}

void BoardView::spaceColorizeOrigin(int id)
{
    setSquareColor(id, blackColor(), whiteColor());
    isColored[id] = false;
}

// Hides the marker but keeps the object in its slot; the next draw call on the square removes it.
void BoardView::hideMarker(int id)
{
    if (select[id]) {
        select[id]->setVisible(false);
        select[id]->toBack();
    }
    isReadyToMove[id] = false;
    isCheckMark[id] = false;
}

// A square that carries just the check mark keeps it, because isReadyToMove is false there.
void BoardView::eraseColors()
{
    for (int id = 1; id <= 64; ++id) {
        if (isReadyToMove[id])
            hideMarker(id);
        if (isColored[id])
            spaceColorizeOrigin(id);
    }
}

void BoardView::drawTargetMarker(int square)
{
    // The slot is about to point to the new marker; the old one would otherwise stay in the group
    // with nothing left to remove it.
    if (select[square])
        select[square]->removeSelf();
    const double size = TargetMarkerSize * m_options.width;
    const QString path = isBlack[square] ? QStringLiteral("Art/blackSelect.png") : QStringLiteral("Art/whiteSelect.png");
    auto* marker = display::newImage(this, path, centreX(square), centreY(square), size, size);
    marker->toFront();
    select[square] = marker;
    isReadyToMove[square] = true;
}

void BoardView::drawCheckMark(int square)
{
    if (select[square])
        select[square]->removeSelf();
    const double w = m_options.width;
    auto* mark = display::newRect(this, centreX(square), centreY(square), w, w);
    mark->setFillColor(colorOf(redColor()));
    mark->toFront();
    // The mark fills the whole square and was just brought to the front, so the piece has to be
    // raised after it to stay visible.
    if (m_image[square])
        m_image[square]->toFront();
    select[square] = mark;
    isCheckMark[square] = true;
}

void BoardView::markCheckOf(int square)
{
    // An empty entry has no rule object to call, hence the test before the call.
    if (onBoard(square) && !piece[square].empty())
        piece[square].piece->checkLocations(*this);
}

namespace game {

BoardView* newBoard(display::Group* parent, BoardListener listener, const BoardOptions& options)
{
    // The constructor and build() are protected in BoardView; this local type opens them to the
    // factory alone.
    struct GameBoard : BoardView {
        GameBoard(BoardListener l, const BoardOptions& o) : BoardView(std::move(l), o) {}
        using BoardView::build;
    };
    auto* board = new GameBoard(std::move(listener), options);
    board->build(parent);
    return board;
}

// "e2e4 e7e5" becomes "e2e4", and "e2e4" becomes the empty string.
QString cutLastMove(const QString& list)
{
    const int blank = list.lastIndexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : list.left(blank);
}

} // namespace game
