// The online game screen's controls: the user's move, the connection dots,
// the "Menu" overlay with the draw offers, the resignation and the ways out,
// the "Your move" banner and the hint.
#include "menu.h"
#include "menu_look.h"
#include "menu_rules.h"

#include "L10n.h"
#include "arrow.h"
#include "chessengine_brask.h"
#include "config.h"
#include "console.h"
#include "game.h"
#include "gameBar.h"
#include "globals.h"
#include "stockfish.h"
#include "transition.h"

#include <QJsonDocument>
#include <cmath>

using namespace menulook;

namespace {

constexpr double OverlayWidth = 800;
constexpr double OverlayHeight = 1400;
constexpr double OverlayAlpha = 0.5;
constexpr double MenuWidth = 1.5;
constexpr double SmallSide = 0.6;
constexpr double HintOffset = 1.5;
constexpr double HintTextX = 3.0;
constexpr double HintTextY = 5.1;
constexpr double LayerWidth = 4.0;
constexpr double LayerHeight = 0.8;
constexpr double DotInset = 0.25;
constexpr double GameOverGrey = 0.5;
constexpr int YourMoveDelayMs = 1000;
constexpr int YourMoveShowMs = 1000;
constexpr int YourMoveFadeMs = 1000;
// An offer is allowed once the counter passes this. The counter starts at 10, so the user's first
// move makes it 11 and allows one; an offer sets it to 0, and the eleventh own move after that
// allows the next.
constexpr int OfferEvery = 10;
constexpr int AnswerTextLimit = 200;

display::Color dotColour(menurules::Dot dot)
{
    switch (dot) {
    case menurules::Dot::Green:
        return {0, 1, 0, 1};
    case menurules::Dot::Yellow:
        return {1, 1, 0, 1};
    case menurules::Dot::Red:
        // Red leaves the switch and shares the final return, so the function has a result for any
        // value.
        break;
    }
    return {1, 0, 0, 1};
}

// Makes a hidden layer whose dark shade takes every touch that reaches it. With a null onTap it
// purely blocks, so the code that shows it must also hide it.
display::Group* newOverlay(display::Group* parent, std::function<void()> onTap)
{
    display::Group* g = display::newGroup(parent);
    display::Rect* shade = display::newRect(g, config::CenterX, config::CenterY, OverlayWidth, OverlayHeight);
    shade->setFillColor(0, 0, 0, OverlayAlpha);
    shade->setTouchListener([onTap](display::TouchEvent& e) {
        // Acts on the end of the touch, so one tap calls onTap once and not for each phase.
        if (e.phase == QLatin1String("ended") && onTap)
            onTap();
        return true; // nothing under it takes the touch
    });
    g->setVisible(false);
    return g;
}

// Takes null, so callers can pass guarded pointers whose button is already gone.
void setShown(widgets::Button* b, bool shown)
{
    if (b)
        b->setVisible(shown);
}

} // namespace

void MenuScreen::buildOverlays()
{
    const double c = config::squareUnit();
    const double xs = safeCentreX();
    const double y0 = config::CenterY;
    // A tap beside the buttons closes the menu. The thinking layer has no such way out and stays
    // until showHint() hides it.
    m_menuOverlay = newOverlay(m_view, guard([this] { closeMenuOverlay(); }));
    m_thinkingOverlay = newOverlay(m_view, nullptr);

    const double ts = textSize();
    // Smaller type for the longer labels, rounded up to a whole size: a square of 40 gives 12.5
    // and so 13.
    const double small = std::ceil(c / 3.2);
    // Each button starts hidden, since several share a place: "Offer draw" and "Accept draw" both
    // lie at y0, "Resign" and "Decline draw" one square lower, and the exits use both places too.
    // openMenuOverlay() shows one set, and hideMenuButtons() must clear it before another is
    // shown.
    auto button = [&](const QString& key, double y, double size, std::function<void()> fn) {
        widgets::TwinButton b = newGameButton(m_menuOverlay, runText(key), xs, y, LayerWidth * c, LayerHeight * c,
                                              QLatin1String(display::SystemFont), size, guard(fn), false);
        b.live->setVisible(false);
        return QPointer<widgets::Button>(b.live);
    };
    m_offerButton = button(QStringLiteral("Offer draw"), y0, ts, [this] { offerDraw(); });
    m_resignButton = button(QStringLiteral("Resign"), y0 + c, ts, [this] { resign(); });
    m_acceptButton = button(QStringLiteral("Accept draw"), y0, ts, [this] { answerDraw(true); });
    m_declineButton = button(QStringLiteral("Decline draw"), y0 + c, ts, [this] { answerDraw(false); });
    m_exitButtons = {
        button(QStringLiteral("Main screen"), y0 - 3 * c, small,
               [this] { leaveFor(QStringLiteral("seek"), false, false); }),
        button(QStringLiteral("Settings"), y0 - 2 * c, small,
               [this] { leaveFor(QStringLiteral("settings"), false, false); }),
        button(QStringLiteral("Games"), y0 - c, small, [this] { leaveFor(QStringLiteral("partyList"), false, false); }),
        button(QStringLiteral("Play with Computer"), y0, small,
               [this] { leaveFor(QStringLiteral("seek"), true, true); }),
        button(QStringLiteral("Play with Human"), y0 + c, ts, [this] { leaveFor(QStringLiteral("seek"), true, false); }),
    };

    m_thinking = widgets::newButton(m_thinkingOverlay, {.label = runText(QStringLiteral("Thinking...")),
                                                        .x = xs,
                                                        .y = y0,
                                                        .width = LayerWidth * c,
                                                        .height = LayerHeight * c,
                                                        .shape = widgets::ButtonOptions::Shape::Rect,
                                                        .fillDefault = {0, 0, 0, 0.7},
                                                        .fillOver = {0, 0, 0, 0.7},
                                                        .fontSize = ts,
                                                        .labelDefault = {1, 1, 1, 1},
                                                        .labelOver = {1, 1, 1, 1}});
    // It serves as a label only: disabled, with the same colours in both states.
    m_thinking->setEnabled(false);
}

void MenuScreen::buildControls()
{
    const double c = config::squareUnit();
    const double x0 = config::CenterX;
    const double y0 = config::CenterY;
    const double ts = textSize();
    m_menuButton = newGameButton(m_view, runText(QStringLiteral("Menu")), x0, y0 + MenuRow * c, MenuWidth * c,
                                 SmallSide * c, QLatin1String(display::SystemFont), ts,
                                 guard([this] { openMenuOverlay(); }), true);
    m_hintButton = newGameButton(m_view, QStringLiteral("?"), x0 + HintOffset * c, y0 + MenuRow * c, SmallSide * c,
                                 SmallSide * c, QLatin1String(gamebar::MonoFont), ts,
                                 guard([this] { onHintButton(); }), true);
    // Shown later by updateHintButton(), once hintAvailable() holds.
    m_hintButton.live->setVisible(false);

    // The text and the arrow share a group, so one call shows or hides the whole hint.
    m_hintGroup = display::newGroup(m_view);
    m_hintText = display::newText(m_hintGroup, QString(), x0 + HintTextX * c, y0 + HintTextY * c,
                                  display::SystemFont, ts);
    m_hintGroup->setVisible(false);

    auto dot = [&](double rowY) {
        display::Text* d = display::newText(m_view, QStringLiteral("•"), config::safeX() + DotInset * c,
                                            rowY - std::ceil(c / 6), display::SystemFont, ts);
        d->setAnchor(0, 0.5);
        d->setColor(dotColour(menurules::Dot::Green));
        return QPointer<display::Text>(d);
    };
    m_topDot = dot(y0 - RowOffset * c);
    m_bottomDot = dot(y0 + RowOffset * c);
}

// --- The user's move.

void MenuScreen::onBoardMove(const QString& move)
{
    // Moves the screen itself places while following the server are no taps.
    if (move.isEmpty() || m_syncing)
        return;
    State& st = m_state;
    st.lastOwnMove = move;
    // A new move starts with a clean record; only its own answer can mark it refused.
    m_ownMoveRefused = false;
    m_boardMoves.append(move);
    // The flag and the time are set before sending, as updateDots() ages the bottom dot from them
    // while the answer is awaited.
    st.moveConfirmed = false;
    st.moveSentAt = nowSeconds();
    sendMove();
    // Has to precede updateHintButton(), which takes the hint away because the user has just
    // moved.
    st.lastMoveMine = true;
    if (m_hintGroup)
        m_hintGroup->setVisible(false);
    updateHintButton();
    // Moving past a pending offer makes the menu show the usual buttons again in place of accept
    // and decline.
    st.movedDuringOffer = st.offerPending;
    if (m_drawIcon)
        m_drawIcon->setVisible(false);
    if (++st.offerCounter > OfferEvery)
        st.offerAllowed = true;
}

// An empty address sends nothing. The handle kept in m_move stands for the whole series of
// attempts, not for one request.
void MenuScreen::sendMove()
{
    const QString url = requestUrlFor(RequestId::GameMove, m_state.lastOwnMove);
    if (url.isEmpty())
        return;
    // Sent again after each transport error (with the back-off) until an answer comes.
    m_move = sendResent(RequestId::GameMove, url, m_headers, {},
                        guard([this](const http::AnswerEvent& e) { onMoveAnswer(e); }));
}

void MenuScreen::onMoveAnswer(const http::AnswerEvent& event)
{
    m_move = 0;
    // Any answer ends the wait, a refusal included, for it shows that the link works. updateDots()
    // leaves the bottom dot alone once the move is confirmed, so it must be turned green here.
    m_state.moveConfirmed = true;
    if (m_bottomDot)
        m_bottomDot->setColor(dotColour(menurules::Dot::Green));
    const QJsonDocument doc = QJsonDocument::fromJson(event.response.toUtf8());
    // A body that is no object, or has no boolean "ok", counts as a refusal.
    const bool accepted = doc.isObject() && doc.object().value(QStringLiteral("ok")).toBool();
    setTurnFromMoves();
    // After the end of the game a refusal needs no new stream, as there is no position left to
    // follow.
    if (accepted || finished())
        return;
    m_ownMoveRefused = true;
    // Refused, or a resent move the server had already: the stream's next
    // "gameFull" says which, and the board follows it.
    console(QStringLiteral("Game Move answer: ") + event.response.left(AnswerTextLimit));
    // Closed first, so that two streams never run side by side; the new one starts over with the
    // full game.
    closeStream();
    openStream();
}

// --- Connection dots.

void MenuScreen::updateDots(double)
{
    if (!m_topDot || !m_bottomDot)
        return;
    // A finished game turns both dots grey, whatever the state of the link.
    if (finished()) {
        m_topDot->setColor(display::grey(GameOverGrey));
        m_bottomDot->setColor(display::grey(GameOverGrey));
        return;
    }
    const qint64 now = nowSeconds();
    // The top dot goes by the time since the last progress, the bottom one by how long the user's
    // own move has waited, and only while it is unconfirmed.
    m_topDot->setColor(dotColour(menurules::streamDot(now - m_state.lastProgressAt)));
    if (!m_state.moveConfirmed)
        m_bottomDot->setColor(dotColour(menurules::moveDot(now - m_state.moveSentAt)));
}

// --- The menu overlay.

// An overlay comes: the buttons and banners under it go, the draw icon's
// visibility is kept for its return.
void MenuScreen::coverControls()
{
    setShown(m_menuButton.live, false);
    setShown(m_hintButton.live, false);
    for (display::Group* g : {m_drawBanner.data(), m_endBanner.data()})
        if (g)
            g->setVisible(false);
    // Must be read before the icon is hidden just below, or the saved value would always be false.
    m_state.iconWasVisible = m_drawIcon && m_drawIcon->isVisible();
    if (m_drawIcon)
        m_drawIcon->setVisible(false);
}

void MenuScreen::openMenuOverlay()
{
    if (!m_menuOverlay)
        return;
    m_menuOverlay->setVisible(true);
    m_menuOverlay->toFront();
    coverControls();
    // One of three sets is shown: the exits after the end, accept and decline for an offer the
    // user has not moved past, otherwise "Resign" with "Offer draw" beside it. The draw button
    // needs an opponent who is a person and a counter that has run far enough.
    if (finished()) {
        for (const auto& b : m_exitButtons)
            setShown(b, true);
    } else if (m_state.offerPending && !m_state.movedDuringOffer) {
        setShown(m_acceptButton, true);
        setShown(m_declineButton, true);
    } else {
        setShown(m_offerButton, m_state.offerAllowed && !AiGame);
        setShown(m_resignButton, true);
    }
}

// Clears every set and not just the visible one, so callers need not know what was open.
void MenuScreen::hideMenuButtons()
{
    if (m_menuOverlay)
        m_menuOverlay->setVisible(false);
    for (widgets::Button* b : {m_offerButton.data(), m_resignButton.data(), m_acceptButton.data(),
                               m_declineButton.data()})
        setShown(b, false);
    for (const auto& b : m_exitButtons)
        setShown(b, false);
}

void MenuScreen::closeMenuOverlay()
{
    hideMenuButtons();
    if (m_drawBanner)
        m_drawBanner->setVisible(false);
    setShown(m_menuButton.live, true);
    // The hint button is judged afresh rather than restored, since moves or the clock may have
    // changed its conditions while the overlay was up.
    updateHintButton();
    restoreDrawIcon();
}

void MenuScreen::restoreDrawIcon()
{
    // A game that ended under the overlay does not get its icon back.
    if (m_drawIcon)
        m_drawIcon->setVisible(m_state.iconWasVisible && !finished());
}

// Unlike closeMenuOverlay(), this does not restore the draw icon.
void MenuScreen::afterOverlayAction()
{
    hideMenuButtons();
    setShown(m_menuButton.live, true);
    updateHintButton();
}

void MenuScreen::resign()
{
    afterOverlayAction();
    // A resignation still being resent is dropped first, so at most one series runs.
    if (m_resign)
        cancelResent(m_resign);
    const QString url = requestUrlFor(RequestId::GameResign);
    if (!url.isEmpty())
        m_resign = sendResent(RequestId::GameResign, url, m_headers, {}, {});
}

// Offering and accepting a draw use the same request. Clearing offerAllowed keeps the button away
// until the counter has run again.
void MenuScreen::offerDraw()
{
    afterOverlayAction();
    sendDrawRequest(RequestId::DrawYes);
    m_state.offerAllowed = false;
    m_state.offerCounter = 0;
}

void MenuScreen::answerDraw(bool accept)
{
    hideMenuButtons();
    // Cleared at once, without waiting for the server, so reopening the menu does not ask the same
    // question again.
    m_state.offerPending = false;
    if (m_drawIcon)
        m_drawIcon->setVisible(false);
    setShown(m_menuButton.live, true);
    updateHintButton();
    sendDrawRequest(accept ? RequestId::DrawYes : RequestId::DrawNo);
}

void MenuScreen::sendDrawRequest(RequestId id)
{
    const QString url = requestUrlFor(id);
    if (!url.isEmpty())
        sendResent(id, url, m_headers, {}, {});
}

// Only a replay touches the globals. "Main screen" and "Play with Human" both go to "seek", but
// the second also sets Replay and makes AiGame false; with replay false the aiGame argument is
// ignored.
void MenuScreen::leaveFor(const QString& screen, bool replay, bool aiGame)
{
    if (replay) {
        Replay = true;
        AiGame = aiGame;
    }
    scenes::gotoScreen(screen);
}

// --- "Your move".

void MenuScreen::scheduleYourMove()
{
    if (!m_yourMove)
        return;
    // The banner appears after 1 s, stays for 1 s and fades for 1 s, so it is gone about 3 s after
    // the screen opens. The timer's id is kept so that destroy() can cancel it.
    m_timers.append(timers::performWithDelay(YourMoveDelayMs, guard([this] {
        // A move made during the first second makes the banner pointless.
        if (m_state.oneMovePlayed || !m_yourMove)
            return;
        m_yourMove->setVisible(true);
        m_yourMove->toFront();
        transition::Params p;
        p.alpha = 0;
        p.delayMs = YourMoveShowMs;
        p.timeMs = YourMoveFadeMs;
        // The fade is not among the timers destroy() cancels, so its end works on a guarded
        // pointer and not on `this`.
        QPointer<display::Group> banner = m_yourMove;
        p.onComplete = [banner] {
            if (banner)
                banner->setVisible(false);
        };
        transition::to(m_yourMove, p);
    })));
}

// --- The hint.

bool MenuScreen::hintAvailable() const
{
    // Engine help against people breaks the server's fair-play rules.
    const bool againstAi = AiGame && m_opponentIsAi;
    // The last move must be the opponent's and the user's clock must hold at least 10 s: 10000 ms
    // still allows a hint, 9999 does not.
    return againstAi && m_state.oneMovePlayed && !m_state.lastMoveMine && timeRemainder >= UserClockStartMs &&
           !finished();
}

void MenuScreen::updateHintButton()
{
    setShown(m_hintButton.live, hintAvailable());
}

void MenuScreen::onHintButton()
{
    // Tested again on the tap, because the clock may have run below the limit since the button was
    // last updated.
    if (!hintAvailable() || !m_thinkingOverlay)
        return;
    m_thinkingOverlay->setVisible(true);
    m_thinkingOverlay->toFront();
    coverControls();
    // Marks the next best move as ours; without it onHintReply() drops every event.
    m_hintAsked = true;
    const int seconds = menurules::hintThinkSeconds(timeRemainder, initClock);
    stockfish::setFen(HintSkill, seconds, QStringLiteral("position fen ") + StartFen);
}

void MenuScreen::onHintReply(const QJsonObject& event)
{
    // The listener hears all "stockfish" events, so those without a best move, or that no hint
    // asked for, are passed over.
    if (!m_hintAsked || !event.contains(QStringLiteral("bestMove")))
        return;
    const QString best = event.value(QStringLiteral("bestMove")).toString();
    // "(none)" ends the wait too, or the screen would stay locked.
    showHint(best == QLatin1String("(none)") ? QString() : best);
}

void MenuScreen::showHint(const QString& move)
{
    // Cleared first, so a further reply to the same question is ignored.
    m_hintAsked = false;
    if (m_thinkingOverlay)
        m_thinkingOverlay->setVisible(false);
    // The controls come back before the move is looked at, so an empty move also unlocks the
    // screen.
    setShown(m_menuButton.live, true);
    updateHintButton();
    restoreDrawIcon();
    if (move.isEmpty()) {
        console(QStringLiteral("best move: not available"));
        return;
    }
    console(QStringLiteral("best move: ") + move);
    if (!m_hintGroup)
        return;
    m_hintText->setText(move);
    // The arrow of an earlier hint is still in the group and would show beside the new one.
    if (m_arrow)
        m_arrow->removeSelf();
    m_arrow = drawBestMoveArrow(m_hintGroup, move, youWhite, config::squareUnit(), config::CenterX, config::CenterY);
    m_hintGroup->setVisible(true);
    m_hintGroup->toFront();
}
