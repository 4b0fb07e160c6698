/*
 * Keeps the board, the position engine and the stored move list of a two-player game in step. The
 * view first gets a placeholder text and the menu; a timer then builds the labels and the bar,
 * resets the engine, makes the board and replays the stored list. After that the board reports
 * each move through a callback, which passes it to the engine, appends it to the list and hands
 * the turn over. Undo goes through the board instead, and a new game empties the list and swaps
 * the colours before the board is made again. The settings globals hold the list and the side, so
 * they have to be current before labels or board are built from them.
 */
#include "offlineHH.h"

#include "L10n.h"
#include "audio.h"
#include "chessengine_brask.h"
#include "config.h"
#include "functions.h"
#include "gameHH.h"
#include "globals.h"
#include "offline_replay.h"
#include "offline_rules.h"

namespace {

constexpr double RowOffset = 0.35; // label rows, from the board's edges
constexpr double NameInset = 0.2;
constexpr double TurnedDegrees = 180;

display::Text* newLabel(display::Group* parent, double x, double y, bool turned)
{
    display::Text* t = display::newText(parent, QString(), x, y, display::SystemFont, gamebar::textSize());
    if (turned)
        t->setRotation(TurnedDegrees);
    return t;
}

} // namespace

OfflineHHScreen::OfflineHHScreen() = default;
OfflineHHScreen::~OfflineHHScreen() = default;

void OfflineHHScreen::create(display::Group* view, const QJsonObject&)
{
    m_view = view;
    display::newText(view, runText(QStringLiteral("Preparing...")), config::CenterX, config::CenterY,
                     display::SystemFont, gamebar::textSize());
    buildMenu();
    // The callback clears its own id first, so destroy cancels only a timer that is still pending.
    m_restoreTimer = timers::performWithDelay(RestoreDelayMs, [this] {
        m_restoreTimer = 0;
        restoreGame();
    });
}

// The phase is ignored, so the display may sleep again from the first hide call on.
void OfflineHHScreen::hide(scenes::Phase)
{
    gamebar::keepAwake(false);
}

void OfflineHHScreen::destroy()
{
    // The pending callback captures this screen and must not run once the screen is gone.
    timers::cancel(m_restoreTimer);
    m_restoreTimer = 0;
    gamebar::keepAwake(false);
}

void OfflineHHScreen::buildLabels()
{
    // Rows are placed in board squares: with a square of 40 the bottom row lies 0.35 * 40 = 14
    // below the board's edge, the top row 14 above it.
    const double c = config::squareUnit();
    const double bottomY = gamebar::boardBottom() + RowOffset * c;
    const double topY = gamebar::boardTop() - RowOffset * c;
    m_bottomName = newLabel(m_view, gamebar::boardLeft() + NameInset * c, bottomY, false);
    // Anchored at its start, the name grows inward from the board's corner whatever its length.
    m_bottomName->setAnchor(0, 0.5);
    // Turned, so its start (the anchor) is at its right end as drawn.
    m_topName = newLabel(m_view, gamebar::boardRight() - NameInset * c, topY, true);
    m_topName->setAnchor(0, 0.5);
    m_bottomTurn = newLabel(m_view, config::CenterX, bottomY, false);
    m_topTurn = newLabel(m_view, config::CenterX, topY, true);

    // The order of the buttons must match BarIndex, since the bar is addressed by position: rotate
    // 0, menu 1, undo 2.
    m_bar = std::make_unique<gamebar::GameBar>(
        m_view, std::vector<gamebar::BarButton>{
                    {QStringLiteral("⇅"), -2.5, true, false, false, [this] { toggleRotation(); }},
                    {runText(QStringLiteral("Menu")), 0, false, false, true, [this] { openMenu(); }},
                    {QStringLiteral("<"), 2.5, true, true, false, [this] { undo(); }},
                });
    m_bar->setShown(MenuButton, true);
    m_bar->setTwinShown(MenuButton, true);
    m_bar->setShown(RotateButton, true);
}

void OfflineHHScreen::buildMenu()
{
    const double c = config::squareUnit();
    m_menu = gamebar::newMenuLayer(
        m_view,
        {
            {QStringLiteral("Main screen"), [] { scenes::gotoScreen(QStringLiteral("loading")); }},
            {QStringLiteral("Puzzles"), [] { scenes::gotoScreen(QStringLiteral("puzzles")); }},
            {QStringLiteral("Historical Games"), [] { scenes::gotoScreen(QStringLiteral("historyList")); }},
            {QStringLiteral("Play with Computer"),
             [] {
                 // The mode is stored before the screen changes; 1 goes with the computer game, 2
                 // with this one.
                 changeSetting(Slot::OfflineMode, 1);
                 scenes::gotoScreen(QStringLiteral("offline"));
             }},
            {QStringLiteral("New Game"), [this] { newGame(); }},
        },
        config::CenterY - 2 * c, [this] { closeMenu(); });
}

void OfflineHHScreen::restoreGame()
{
    buildLabels();
    // The stored list counts from the start position, so the engine has to stand there before the
    // replay.
    ResetEngineToStart();
    gamebar::keepAwake(true);
    makeBoard();
    setNames();
    if (!OfflineMovesHH.isEmpty())
        offlinereplay::replayStoredGame(*m_board, Slot::OfflineMovesHH, QStringLiteral("Stored two-player game"));
    // Read after the replay, which can cut the list, even down to nothing.
    m_bar->setShown(UndoButton, !OfflineMovesHH.isEmpty());
    const bool bottomWhite = OfflineSideHH == QLatin1String("white");
    // White moves after an even number of moves. With three moves stored Black is to move; if
    // White sits at the bottom, the comparison below gives true and the top player has the turn.
    const bool whiteToMove = offlinerules::splitMoves(OfflineMovesHH).size() % 2 == 0;
    m_topToMove = whiteToMove != bottomWhite;
    // Right after the reset the engine's move list is not refreshed yet, so
    // only a replayed game can be over.
    const bool over = !OfflineMovesHH.isEmpty() && EngineLegalMoveTexts().isEmpty();
    showTurn(over);
    if (over)
        gamebar::keepAwake(false);
}

void OfflineHHScreen::setNames()
{
    // Any stored value other than "white" counts as Black at the bottom.
    const bool bottomWhite = OfflineSideHH == QLatin1String("white");
    m_bottomName->setText(runText(bottomWhite ? QStringLiteral("White") : QStringLiteral("Black")));
    m_topName->setText(runText(bottomWhite ? QStringLiteral("Black") : QStringLiteral("White")));
}

void OfflineHHScreen::showTurn(bool over)
{
    // Both rows get the same text; only their visibility tells whose turn it is.
    const offlinerules::TurnLabels labels = offlinerules::turnLabels(m_topToMove, over);
    const QString text = runText(labels.over ? QStringLiteral("Game Over") : QStringLiteral("Your move"));
    m_topTurn->setText(text);
    m_bottomTurn->setText(text);
    m_topTurn->setVisible(labels.topShown);
    m_bottomTurn->setVisible(labels.bottomShown);
}

void OfflineHHScreen::onMove(const QString& move)
{
    // A report without a move changes nothing and leaves the turn where it is.
    if (move.isEmpty())
        return;
    if (SoundOn == 1 && MoveSoundEffect)
        MoveSoundEffect->play();
    // The engine moves first, because ValidMoves is read below as the replies of the other side;
    // none left means mate or stalemate.
    MakeEngineMove(move);
    changeSetting(Slot::OfflineMovesHH, offlinerules::appendMove(OfflineMovesHH, move));
    m_topToMove = !m_topToMove;
    m_bar->setShown(UndoButton, true);
    const bool over = ValidMoves.isEmpty();
    showTurn(over);
    if (over)
        gamebar::keepAwake(false);
}

void OfflineHHScreen::undo()
{
    // The board does not exist until the delayed restore has run.
    if (!m_board || OfflineMovesHH.isEmpty())
        return;
    m_board->undoMove();
    m_topToMove = !m_topToMove;
    // Never over here: the move just taken back is itself a legal move in this position.
    showTurn(false);
    m_bar->setShown(UndoButton, !OfflineMovesHH.isEmpty());
}

void OfflineHHScreen::toggleRotation()
{
    // The choice is stored even without a board; any value but 0 switches to 0.
    changeSetting(Slot::AutoRotate, AutoRotate == 0 ? 1 : 0);
    m_bar->relabel(RotateButton, QStringLiteral("⇅"));
    if (!m_board)
        return;
    // The pieces are set anew in both cases, and the flip is applied on top only when the setting
    // is 1.
    m_board->setPieces();
    if (AutoRotate == 1)
        m_board->flip();
}

void OfflineHHScreen::openMenu()
{
    m_menu->open();
    m_bar->setShown(MenuButton, false);
    m_bar->setShown(UndoButton, false);
    m_bar->setShown(RotateButton, false);
}

// Only brings the bar back; it does not close the layer, which is why newGame closes the menu
// itself.
void OfflineHHScreen::closeMenu()
{
    m_bar->setShown(MenuButton, true);
    m_bar->setShown(RotateButton, true);
    m_bar->setShown(UndoButton, !OfflineMovesHH.isEmpty());
}

void OfflineHHScreen::newGame()
{
    m_menu->close();
    // Both slots are set before one common save.
    setSettingsSlot(Slot::OfflineMovesHH, QString());
    setSettingsSlot(Slot::OfflineSideHH, OfflineSideHH == QLatin1String("white") ? QStringLiteral("black") : QStringLiteral("white"));
    // The globals must follow the slots here, since the turn, the names, the undo button and the
    // board below are all worked out from them.
    copySlotToGlobal(Slot::OfflineMovesHH);
    copySlotToGlobal(Slot::OfflineSideHH);
    saveSettings();
    ResetEngineToStart();
    gamebar::keepAwake(true);
    // With Black at the bottom the top player has White and moves first.
    m_topToMove = OfflineSideHH == QLatin1String("black");
    closeMenu();
    setNames();
    showTurn(false);
    makeBoard();
}

void OfflineHHScreen::makeBoard()
{
    // The old board is removed first, so that two boards never lie in the view together.
    if (m_board)
        m_board->removeSelf();
    const double c = config::squareUnit();
    BoardOptions o;
    o.white = OfflineSideHH == QLatin1String("white");
    o.width = c;
    o.marginX = config::safeX();
    // With a centre of 240 and a square of 40 this gives 240 - 180 = 60.
    o.marginY = config::CenterY - 4.5 * c;
    o.fonts = {display::SystemFont, display::SystemFontBold, gamebar::MonoFont};
    o.hh = true;
    m_board = gameHH::newBoard(m_view, [this](const BoardStatus& s) { onMove(s.move); }, o);
}

