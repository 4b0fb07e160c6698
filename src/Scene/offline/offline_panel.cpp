// The game against the computer: the in-game menu and the New Game panel.
#include "offline.h"

#include "L10n.h"
#include "chessengine_brask.h"
#include "config.h"
#include "functions.h"
#include "game.h"
#include "globals.h"
#include "sheets.h"

namespace {

// One segment for each level, numbered from 1; levelToSkill gets these same numbers.
constexpr int LevelCount = 8;
// The panel, in squares c.
constexpr double PanelWidth = 7.0;
// The row offsets below count from the panel's centre, so they must stay within half this height,
// -2.5 to 2.5.
constexpr double PanelHeight = 5.0;
constexpr double TitleAt = -1.9;
constexpr double LevelRowAt = -0.8;
constexpr double SideRowAt = 0.4;
constexpr double ButtonsAt = 1.7;
constexpr double RowLabelLeft = -3.2;
constexpr double ControlsCentre = 0.9;
// Eight segments take 8 * 0.55 = 4.4 squares. Centred at 0.9 they reach from -1.3 to 3.1, inside
// the panel's half width of 3.5; a ninth level would need narrower segments.
constexpr double LevelSegment = 0.55;
constexpr double SideSegment = 1.6;
constexpr double SegmentHeight = 0.6;
constexpr double PanelButtonWidth = 2.2;
// With a width of 2.2 each button begins 0.3 from the centre, which leaves a gap of 0.6 between
// the two.
constexpr double PanelButtonOffset = 1.4;
constexpr double PanelCorner = 12;
constexpr double PanelShade = 0.16;

} // namespace

void OfflineScreen::buildMenu()
{
    const double c = config::squareUnit();
    m_menu = gamebar::newMenuLayer(
        m_view,
        {
            {QStringLiteral("Main screen"), [this] { leaveFor(QStringLiteral("loading")); }},
            {QStringLiteral("Puzzles"), [this] { leaveFor(QStringLiteral("puzzles")); }},
            {QStringLiteral("Historical Games"), [this] { leaveFor(QStringLiteral("historyList")); }},
            {QStringLiteral("Play with Human"),
             [this] {
                 // Stored before leaving, so that the mode already names the two-player game when
                 // its screen opens.
                 changeSetting(Slot::OfflineMode, 2);
                 leaveFor(QStringLiteral("offlineHH"));
             }},
            {QStringLiteral("New Game"), [this] { openPanel(); }},
        },
        config::CenterY - 2 * c, [this] { closeLayer(); });
}

// The controls work only on m_pendingSkill and m_pendingSide. The running game and the stored
// settings stay untouched until play copies these two over.
void OfflineScreen::buildPanel()
{
    const double c = config::squareUnit();
    const double x = config::CenterX;
    const double y = config::CenterY;
    m_panel = std::make_unique<gamebar::DimLayer>(m_view, nullptr);
    display::Group* g = m_panel->group();
    display::RoundedRect* panel = display::newRoundedRect(g, x, y, PanelWidth * c, PanelHeight * c, PanelCorner);
    panel->setFillColor(display::grey(PanelShade));
    // Returning true consumes the touch, so a tap between the controls does not reach what lies
    // under the panel.
    panel->setTouchListener([](display::TouchEvent&) { return true; });

    const double size = gamebar::textSize();
    display::newText(g, runText(QStringLiteral("New Game")), x, y + TitleAt * c, display::SystemFontBold, size);
    // The labels are anchored at their left end, so translated texts of different length still
    // start in one column.
    auto rowLabel = [&](const QString& key, double at) {
        display::Text* t = display::newText(g, runText(key), x + RowLabelLeft * c, y + at * c,
                                            display::SystemFont, size);
        t->setAnchor(0, 0.5);
    };
    rowLabel(QStringLiteral("Level"), LevelRowAt);
    rowLabel(QStringLiteral("Side"), SideRowAt);

    widgets::SegmentedOptions level;
    level.x = x + ControlsCentre * c;
    level.y = y + LevelRowAt * c;
    for (int i = 1; i <= LevelCount; ++i)
        level.segments.append(QString::number(i));
    level.segmentWidth = LevelSegment * c;
    level.height = SegmentHeight * c;
    // The control shows levels while the setting holds a skill; the two conversions must stay
    // inverse to each other, or the panel would open on a level other than the one chosen.
    level.selected = skillToLevel(m_pendingSkill);
    level.sheet = sheets::segmentedControl();
    level.fontSize = gamebar::layerTextSize();
    level.onPress = [this](int segment, const QString&) { m_pendingSkill = levelToSkill(segment); };
    m_levelControl = widgets::newSegmentedControl(g, level);

    // Copied to take over position, height, sheet and font size. Whatever differs must be
    // overwritten, above all onPress, or a tap on a side would change the skill.
    widgets::SegmentedOptions side = level;
    side.y = y + SideRowAt * c;
    side.segments = {runText(QStringLiteral("White")), runText(QStringLiteral("Black"))};
    side.segmentWidth = SideSegment * c;
    // Segments count from 1, so White is 1 and Black 2.
    side.selected = m_pendingSide == QLatin1String("white") ? 1 : 2;
    side.onPress = [this](int segment, const QString&) {
        m_pendingSide = segment == 1 ? QStringLiteral("white") : QStringLiteral("black");
    };
    m_sideControl = widgets::newSegmentedControl(g, side);

    const double bw = PanelButtonWidth * c;
    const double bh = gamebar::LayerButtonHeight * c;
    // Cancelling does not reset the pending choices; the panel shows them again when it is next
    // opened.
    gamebar::newLayerButton(g, runText(QStringLiteral("Cancel")), x - PanelButtonOffset * c, y + ButtonsAt * c, bw,
                            bh, [this] { closeLayer(); });
    gamebar::newLayerButton(g, runText(QStringLiteral("Play")), x + PanelButtonOffset * c, y + ButtonsAt * c, bw, bh,
                            [this] { play(); });
}

void OfflineScreen::openMenu()
{
    // Pairs with unstash in closeLayer, which brings the buttons back as the game had them.
    m_bar->stash();
    hideArrow();
    m_menu->open();
}

// Back from the menu or the panel: the bar as it was, the arrow stays hidden.
void OfflineScreen::closeLayer()
{
    // Serves the menu and the panel alike, so both are closed whichever of them was open.
    m_menu->close();
    m_panel->close();
    m_bar->setShown(MenuButton, true);
    m_bar->unstash({HintButton, TakeBackButton});
}

// The bar stays stashed while one layer replaces the other; it comes back through closeLayer, or
// through apply when a new game starts.
void OfflineScreen::openPanel()
{
    m_menu->close();
    m_panel->open();
}

void OfflineScreen::play()
{
    m_panel->close();
    // Three slots, one save.
    setSettingsSlot(Slot::OfflineAiSide, m_pendingSide);
    setSettingsSlot(Slot::OfflineAiSkill, m_pendingSkill);
    setSettingsSlot(Slot::OfflineMoves, QString());
    // The label, the board and the choice of who begins read the globals, so these are refreshed
    // before any of them.
    copySlotToGlobal(Slot::OfflineAiSide);
    copySlotToGlobal(Slot::OfflineAiSkill);
    copySlotToGlobal(Slot::OfflineMoves);
    saveSettings();
    setLevelLabel();

    // A request still waiting for its delay belongs to the old game and would otherwise be sent
    // for the new one.
    timers::cancel(m_requestTimer);
    m_requestTimer = 0;
    // Answers still on their way for the old game then match no request and are dropped as stray.
    m_replies.clear();
    // Comes before the new board and before any request, so that both start from the initial
    // position.
    ResetEngineToStart();
    gamebar::keepAwake(true);
    hideArrow();
    setHintBlock(false);
    makeBoard();

    // White begins: a user with White moves at once, otherwise the computer opens, with the short
    // thinking time.
    if (OfflineAiSide == QLatin1String("white")) {
        apply(offlinerules::GameState::UserToMove);
    } else {
        apply(offlinerules::GameState::ComputerThinking);
        askComputer(ShortThinkSeconds);
    }
}

void OfflineScreen::leaveFor(const QString& target)
{
    scenes::gotoScreen(target);
}
