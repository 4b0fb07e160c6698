// The online game screen: phases and building.
#include "menu.h"
#include "menu_look.h"

#include "L10n.h"
#include "board_rules.h"
#include "chessengine_brask.h"
#include "config.h"
#include "console.h"
#include "functions.h"
#include "game.h"
#include "gameBar.h"
#include "globals.h"

#include <cmath>

using namespace menulook;

namespace {

// The online board: one half-move per take-back, and nothing of the offline
// game's stored list or engine (the server's list is the game here).
struct OnlineBoard : BoardView {
    // The constructor only passes on its arguments; the differences from the offline board lie in
    // the overrides below.
    OnlineBoard(BoardListener l, const BoardOptions& o) : BoardView(std::move(l), o) {}
    using BoardView::build;
    int undoHalfMoves() const override { return 1; }
    void afterTakeBack(bool) override {}
    void setUpRights() override
    {
        // The base runs first, since the next assignment replaces the turn it may have set. With
        // white true and a FEN where White starts, false != true gives the user the turn; with
        // white false and the same FEN, false != false leaves it to the opponent.
        BoardView::setUpRights();
        // The game may start with black to move.
        player.current = boardrules::blackMovesFirst(m_options.fen) != white;
    }
};

constexpr double RowTextAlpha = 0.8;
constexpr double RatingGap = 3;       // content units under the name
constexpr double ClockWidth = 2.0;    // in squares
constexpr double ClockHeight = 0.7;
constexpr double ClockOffset = 3.0;
constexpr double BannerWidth = 7.0;
constexpr double YourMoveWidth = 4.0;
constexpr double DrawIconSide = 0.5;
// Half of the "Menu" button's width of 1.5 squares, so the icon's centre sits on the button's
// right edge, a quarter square above its middle.
constexpr double DrawIconRight = 0.75;
constexpr double DrawIconUp = 0.25;
constexpr double ErrorBannerBelow = 1.0;

display::Text* rowText(display::Group* parent, double x, double y, const display::Color& colour)
{
    display::Text* t = display::newText(parent, QString(), x, y, display::SystemFont, textSize());
    t->setAnchor(0, 0.5);
    t->setColor(colour);
    return t;
}

} // namespace

MenuScreen::MenuScreen() = default;
MenuScreen::~MenuScreen() = default;

// The order matters: the engine settles the first position before anything is drawn from it, the
// banners exist before the "Your move" timer is set, and the stream opens only when the rows,
// clocks and board it will change are there.
void MenuScreen::create(display::Group* view, const QJsonObject&)
{
    m_view = view;
    m_bearer = bearer;
    m_headers = headerRecord(QStringLiteral("A"), m_bearer);
    m_state = State();
    m_state.whiteClock = m_state.blackClock = initClock;
    m_state.whiteMark = m_state.blackMark = initClock;
    // The age of the opponent's dot is counted from this moment; left at 0 it would start out as
    // the whole time since the epoch.
    m_state.lastProgressAt = nowSeconds();
    timeRemainder = UserClockStartMs;

    console(QStringLiteral("GAME"));
    // The game's first position, as the game-start step left it; the stream's
    // gameFull confirms it.
    m_initialFen = StartFen;
    QString error;
    if (!resetEngine(m_initialFen, &error)) {
        console(QStringLiteral("Game position refused: ") + m_initialFen + QStringLiteral(" (") + error +
                QLatin1Char(')'));
        // m_initialFen itself is replaced, so the engine, the board and the side to move all start
        // from the same position after a refusal.
        m_initialFen = QString::fromLatin1(kStartFen);
        resetEngine(m_initialFen);
    }
    // Read after the possible fallback, so it describes the position really in use.
    m_blackFirst = boardrules::blackMovesFirst(m_initialFen);

    buildOverlays();
    buildControls();
    buildRows();
    buildBanners();
    buildClocks();
    makeBoard();
    // The overlays were built first and so lie under everything added since; they are raised once
    // the board is in.
    for (display::Group* g : {m_menuOverlay.data(), m_thinkingOverlay.data()})
        if (g)
            g->toFront();
    if (m_menuOverlay)
        m_menuOverlay->setVisible(false);
    if (m_thinkingOverlay)
        m_thinkingOverlay->setVisible(false);

    // Has to come before openStream(), because one of these files is the stream request's own
    // target and may still hold an earlier game's lines.
    deleteDownloadFiles({requestRow(RequestId::GameExport).target, requestRow(RequestId::StreamGame).target});

    openStream();
    gamebar::keepAwake(true);
    updateHintButton();
    scheduleYourMove();
}

void MenuScreen::show(scenes::Phase phase)
{
    // Listeners are added in the Will phase only, and each just when its id is still 0, so a
    // repeated show() does not register a second one that destroy() could no longer remove.
    if (phase != scenes::Phase::Will)
        return;
    if (!m_frame)
        m_frame = timers::addFrameListener([this](double t) { onFrame(t); });
    if (!m_engineListener)
        m_engineListener = appevents::addListener(QStringLiteral("stockfish"),
                                                  [this](const QJsonObject& e) { onHintReply(e); });
    if (!m_systemListener)
        m_systemListener = appevents::addListener(QLatin1String(appevents::SystemEvent),
                                                  [this](const QJsonObject& e) { onSystemEvent(e); });
}

void MenuScreen::destroy()
{
    // The frame and event listeners capture a bare `this`, so they must be gone before the screen
    // is.
    timers::removeFrameListener(m_frame);
    appevents::removeListener(m_engineListener);
    appevents::removeListener(m_systemListener);
    m_frame = m_engineListener = m_systemListener = 0;
    for (timers::TimerId id : m_timers)
        timers::cancel(id);
    m_timers.clear();
    timers::cancel(m_reopenTimer);
    // The moves, draws and resignation already sent go on; their answers find
    // the screen gone. The stream closes: left open it would keep the user
    // present on the server.
    closeStream();
    AccountDecoded = QJsonValue();
    gamebar::keepAwake(false);
}

void MenuScreen::onSystemEvent(const QJsonObject& event)
{
    const QString type = event.value(QStringLiteral("type")).toString();
    if (type == QLatin1String(appevents::ApplicationSuspend) || type == QLatin1String(appevents::ApplicationExit)) {
        // The reopen timer is cancelled along with the stream, or it would open a new one while
        // the program is suspended. The flag makes a resume count only after a suspend, and a
        // finished game gets no new stream.
        m_suspended = true;
        timers::cancel(m_reopenTimer);
        m_reopenTimer = 0;
        closeStream();
    } else if (type == QLatin1String(appevents::ApplicationResume) && m_suspended) {
        m_suspended = false;
        if (!finished())
            openStream();
    }
}

// The opponent has the top row and the user the bottom one, whichever colour they play. In a
// casual game between people both ratings stay empty, but their text objects are still made, as
// the rating change and the score take their positions from them.
void MenuScreen::buildRows()
{
    const double c = config::squareUnit();
    const double y0 = config::CenterY;
    const double left = config::safeX() + c / 2;
    const display::Color nameColour{1, 1, 1, RowTextAlpha};
    const display::Color ratingColour = colorOf(whiteColor());
    const double ts = textSize();

    const bool casual = HumanMode == 0 && !AiGame;
    const QString topName = youWhite ? blackName : whiteName;
    const QString bottomName = youWhite ? whiteName : blackName;
    const QString topRating = casual ? QString() : (youWhite ? blackRating : whiteRating);
    const QString bottomRating = casual ? QString() : (youWhite ? whiteRating : blackRating);

    auto row = [&](double centre, const QString& name, const QString& rating, QPointer<display::Text>& nameText,
                   QPointer<display::Text>& ratingText, QPointer<display::Text>& changeText) {
        // The two lines straddle the row's centre. With a text size of 16 and a centre at 100, the
        // name lies at 92 and the rating at 92 + 16 + 3 = 111.
        const double nameY = centre - ts / 2;
        nameText = rowText(m_view, left, nameY, nameColour);
        nameText->setText(name);
        ratingText = rowText(m_view, left, nameY + ts + RatingGap, ratingColour);
        ratingText->setText(rating);
        // Placed by the measured width of the rating, which therefore must have its text already.
        changeText = rowText(m_view, left + ratingText->width() + ChangeGap, ratingText->y(), nameColour);
    };
    row(y0 - RowOffset * c, topName, topRating, m_topName, m_topRating, m_topChange);
    row(y0 + RowOffset * c, bottomName, bottomRating, m_bottomName, m_bottomRating, m_bottomChange);

    // Level with the top rating, so the rows have to be built before it.
    m_score = display::newText(m_view, QString(), config::CenterX, m_topRating->y(), display::SystemFont, ts);
    m_score->setColor(nameColour);
    m_score->setVisible(false);
}

void MenuScreen::buildBanners()
{
    const double c = config::squareUnit();
    const double xs = safeCentreX();
    const double y0 = config::CenterY;
    m_endBanner = newBanner(m_view, xs, y0, BannerWidth * c, c, runText(QStringLiteral("Game aborted")));
    m_errorBanner = newBanner(m_view, xs, y0 + ErrorBannerBelow * c, BannerWidth * c, c, QString());
    const double iconX = config::CenterX + DrawIconRight * c;
    const double iconY = config::CenterY + MenuRow * c - DrawIconUp * c;
    m_drawIcon = display::newImage(m_view, QStringLiteral("Art/draw.png"), iconX, iconY, DrawIconSide * c,
                                   DrawIconSide * c);
    m_drawIcon->setVisible(false);
    m_drawBanner = newBanner(m_view, xs, y0 - c, BannerWidth * c, c,
                             runText(QStringLiteral("White")) + QLatin1Char(' ') + runText(QStringLiteral("offers draw")));
    // The banner exists only if the user has the first move; scheduleYourMove() takes a null
    // pointer as the sign that there is nothing to announce.
    if (userToMove(0)) {
        m_yourMove = newBanner(m_view, xs, y0, YourMoveWidth * c, c, runText(QStringLiteral("Your move")));
    }
}

void MenuScreen::buildClocks()
{
    const double c = config::squareUnit();
    const double x = config::CenterX + ClockOffset * c;
    const QString text = timerText(initClock);
    // Both clocks start with the same time and the inactive look, level with the player rows.
    auto clock = [&](double y, QPointer<display::Rect>& box, QPointer<display::Text>& label) {
        box = display::newRect(m_view, x, y, ClockWidth * c, ClockHeight * c);
        label = display::newText(m_view, text, x, y, QLatin1String(gamebar::MonoFont), std::ceil(c / 2));
        setClockLook(box, label, false);
    };
    clock(config::CenterY - RowOffset * c, m_topClockBox, m_topClock);
    clock(config::CenterY + RowOffset * c, m_bottomClockBox, m_bottomClock);
}

void MenuScreen::makeBoard()
{
    const double c = config::squareUnit();
    BoardOptions o;
    o.white = youWhite;
    o.width = c;
    o.marginX = config::safeX();
    // The same height as the centre of the top player row.
    o.marginY = config::CenterY - RowOffset * c;
    o.fonts = {display::SystemFont, display::SystemFontBold, gamebar::MonoFont};
    o.fen = m_initialFen;
    // Every move the board reports comes here, the ones played for the server's list included;
    // onBoardMove() tells them apart by m_syncing.
    auto* board = new OnlineBoard(guard([this](const BoardStatus& s) { onBoardMove(s.move); }), o);
    board->build(m_view);
    // Asked for zero half-moves played, so it holds for the first position only.
    board->player.currentTime = userToMove(0);
    m_board = board;
    // The controls and the hint arrow lie over the board.
    if (m_hintGroup)
        m_hintGroup->toFront();
}
