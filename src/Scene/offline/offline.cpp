// The game against the computer: phases, building and the restore.
#include "offline.h"

#include "L10n.h"
#include "chessengine_brask.h"
#include "config.h"
#include "functions.h"
#include "game.h"
#include "globals.h"
#include "offline_replay.h"
#include "stockfish.h"

namespace {

// Label rows, in squares from the board's edges.
constexpr double AiAbove = 0.85;
constexpr double LevelAbove = 0.4;
constexpr double BelowBoard = 0.35;
constexpr double LabelInset = 0.2;

// With left set, x is the text's left edge and y its vertical middle, so labels of different
// lengths line up. Otherwise the default anchor stays.
display::Text* newLabel(display::Group* parent, const QString& text, double x, double y, bool left)
{
    display::Text* t = display::newText(parent, text, x, y, display::SystemFont, gamebar::textSize());
    if (left)
        t->setAnchor(0, 0.5);
    return t;
}

} // namespace

OfflineScreen::OfflineScreen() = default;
OfflineScreen::~OfflineScreen() = default;

// Only puts up a placeholder and starts the timer; the labels, bar and board do not exist until
// restoreGame() runs. The pending level and side start from the stored settings.
void OfflineScreen::create(display::Group* view, const QJsonObject&)
{
    m_view = view;
    m_pendingSkill = OfflineAiSkill;
    m_pendingSide = OfflineAiSide;
    m_preparing = newLabel(view, runText(QStringLiteral("Preparing...")), config::CenterX, config::CenterY, false);
    m_restoreTimer = timers::performWithDelay(RestoreDelayMs, [this] {
        // Cleared first, so destroy() does not cancel an id that has already fired.
        m_restoreTimer = 0;
        restoreGame();
    });
}

// The listener id doubles as a guard: showing the screen again does not register a second
// listener, which would handle each reply twice. It stays registered through hide() until
// destroy() removes it.
void OfflineScreen::show(scenes::Phase phase)
{
    if (phase == scenes::Phase::Will && !m_listener)
        m_listener = appevents::addListener(QString::fromLatin1(stockfish::AnswerEvent),
                                            [this](const QJsonObject& event) { onEngineReply(event); });
}

void OfflineScreen::hide(scenes::Phase)
{
    gamebar::keepAwake(false);
}

// The listener captures this object, so it has to go before the screen does.
void OfflineScreen::destroy()
{
    appevents::removeListener(m_listener);
    m_listener = 0;
    // Our own timers must not outlive the screen they act on.
    timers::cancel(m_restoreTimer);
    timers::cancel(m_requestTimer);
    m_restoreTimer = m_requestTimer = 0;
    gamebar::keepAwake(false);
}

void OfflineScreen::buildLabels()
{
    const double c = config::squareUnit();
    const double left = gamebar::boardLeft() + LabelInset * c;
    const double top = gamebar::boardTop();
    const double bottom = gamebar::boardBottom();
    newLabel(m_view, QStringLiteral("AI"), left, top - AiAbove * c, true);
    m_levelLabel = newLabel(m_view, QString(), left, top - LevelAbove * c, true);
    setLevelLabel();
    m_status = newLabel(m_view, runText(QStringLiteral("Thinking...")), config::CenterX, top - LevelAbove * c, false);
    m_status->setVisible(false);
    newLabel(m_view, runText(QStringLiteral("Me")), left, bottom + BelowBoard * c, true);
    m_yourMove = newLabel(m_view, runText(QStringLiteral("Your move")), config::CenterX, bottom + BelowBoard * c,
                          false);
    m_yourMove->setVisible(false);

    // The order must match BarIndex, whose values serve as indices: 0 hint, 1 menu, 2 take-back.
    m_bar = std::make_unique<gamebar::GameBar>(
        m_view, std::vector<gamebar::BarButton>{
                    {QStringLiteral("?"), -2.5, true, true, true, [this] { requestHint(); }},
                    {runText(QStringLiteral("Menu")), 0, false, false, true, [this] { openMenu(); }},
                    {QStringLiteral("<"), 2.5, true, true, true, [this] { takeBack(); }},
                });
    // The live buttons remain hidden here, so the bar first appears grey.
    for (int i = 0; i < m_bar->count(); ++i)
        m_bar->setTwinShown(i, true);
}

// Shows the stored skill, not the pending one chosen in the panel.
void OfflineScreen::setLevelLabel()
{
    if (m_levelLabel)
        m_levelLabel->setText(runText(QStringLiteral("Level")) + QLatin1Char(' ') +
                              QString::number(skillToLevel(OfflineAiSkill)));
}

// The order matters: the engine is reset before the stored moves are replayed, and makeBoard()
// comes before the replay, which dereferences m_board. The widgets are built before a state is
// applied.
void OfflineScreen::restoreGame()
{
    buildLabels();
    buildMenu();
    buildPanel();
    ResetEngineToStart();
    gamebar::keepAwake(true);
    makeBoard();
    m_restored = true;

    using offlinerules::GameState;
    if (!OfflineMoves.isEmpty())
        offlinereplay::replayStoredGame(*m_board, Slot::OfflineMoves, QStringLiteral("Stored game"));
    // OfflineAiSide is read as the user's own colour, here and in makeBoard().
    const bool userWhite = OfflineAiSide == QLatin1String("white");
    const bool userTurn = offlinerules::userToMove(OfflineMoves, userWhite);
    // Right after the reset the engine's move list is not refreshed yet, so
    // only a replayed game can be over.
    if (!OfflineMoves.isEmpty() && EngineLegalMoveTexts().isEmpty()) {
        // No legal move means checkmate or stalemate; the side to move is the one that is stuck.
        // The device may then sleep again.
        apply(userTurn ? GameState::UserHasNoMove : GameState::ComputerHasNoMove);
        gamebar::keepAwake(false);
    } else if (userTurn) {
        apply(GameState::UserToMove);
    } else {
        // The computer owes a move, and nothing else in the restore would ask for it.
        apply(GameState::ComputerThinking);
        askComputer(ShortThinkSeconds);
    }
}

// Can run again: the old board is removed and a new one takes the current side, while the arrow
// layer and hint block are created once and reused.
void OfflineScreen::makeBoard()
{
    if (m_board)
        m_board->removeSelf();
    const double c = config::squareUnit();
    BoardOptions o;
    o.white = OfflineAiSide == QLatin1String("white");
    o.width = c;
    o.marginX = config::safeX();
    // Half a square above boardTop(): with a unit of 40, 180 above the centre instead of 160.
    o.marginY = config::CenterY - 4.5 * c;
    o.fonts = {display::SystemFont, display::SystemFontBold, gamebar::MonoFont};
    if (!m_arrowLayer) {
        m_arrowLayer = display::newGroup(m_view);
        m_arrowLayer->setVisible(false);
    }
    m_board = game::newBoard(m_view, [this](const BoardStatus& s) { onUserMove(s.move); }, o);
    // Repeated for every new board, which would otherwise cover the older arrow layer.
    m_arrowLayer->toFront();
    if (!m_hintBlock) {
        const double side = 8 * c;
        m_hintBlock = display::newRect(m_view, config::CenterX, config::CenterY, side, side);
        // Invisible; the block exists for its listener, which consumes the touches it receives.
        m_hintBlock->setFillColor(0, 0, 0, 0);
        m_hintBlock->setTouchListener([](display::TouchEvent&) { return true; });
    }
    setHintBlock(false);
}

