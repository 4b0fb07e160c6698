/*
 * Runs the frame around the puzzles: the database, the labels, the bar, the menu, the timers and
 * the ways out. On entry the database is opened and a puzzle loaded, and a timer then builds the
 * labels and the bar and serves that puzzle. Which buttons are live follows from the wanted flags
 * and the state of the menu, joined in one place. Delayed steps are tied to the board they were
 * set for, so a change of puzzle leaves none of them behind.
 */
#include "puzzles.h"

#include "L10n.h"
#include "config.h"
#include "console.h"
#include "gamePZ.h"
#include "globals.h"
#include "puzzles_rules.h"
#include "storage.h"

namespace {

const QString DatabaseName = QStringLiteral("Scene/puzzles.db");
constexpr double LabelAbove = 0.4;  // label rows, in squares from the board's edges
constexpr double LabelBelow = 0.4;
constexpr double LabelInset = 0.1;

display::Text* newLabel(display::Group* parent, const QString& text, double x, double y)
{
    return display::newText(parent, text, x, y, display::SystemFont, gamebar::textSize());
}

} // namespace

PuzzlesScreen::PuzzlesScreen() = default;
PuzzlesScreen::~PuzzlesScreen() = default;

void PuzzlesScreen::create(display::Group* view, const QJsonObject&)
{
    m_view = view;
    // Set on each entry, since two of the menu's exits clear it.
    FromPuzzles = true;
    QString error;
    // A failure is only logged: the database then stays closed and gives no rows, and the screen
    // is still built, with its menu as the way out.
    if (!m_db.open(storage::pathFor(DatabaseName, storage::Base::Resources), &error))
        console(QStringLiteral("Puzzles: ") + error);
    // The next puzzle follows from the two counters alone; no separate position is stored.
    loadPuzzle(puzzlesrules::puzzleNumber(PuzzlesSuccess, PuzzlesFail));
    m_preparing = newLabel(view, runText(QStringLiteral("Preparing...")), config::CenterX, config::CenterY);
    buildMenu();
    // On a later frame, so that "Preparing..." is drawn first.
    m_buildTimer = timers::performWithDelay(BuildDelayMs, [this] {
        m_buildTimer = 0;
        build();
    });
}

void PuzzlesScreen::show(scenes::Phase phase)
{
    // Registers once, before the screen first appears; a second show would otherwise add another
    // listener and lose the id of the first.
    if (phase != scenes::Phase::Will || m_systemListener)
        return;
    m_systemListener = appevents::addListener(QString::fromLatin1(appevents::SystemEvent), [this](const QJsonObject& e) {
        if (e.value(QStringLiteral("type")).toString() == QLatin1String(appevents::ApplicationExit))
            m_db.close();
    });
}

void PuzzlesScreen::hide(scenes::Phase)
{
    gamebar::keepAwake(false);
}

void PuzzlesScreen::destroy()
{
    // The build timer is not in m_timers, so cancelTimers does not reach it.
    timers::cancel(m_buildTimer);
    m_buildTimer = 0;
    cancelTimers();
    // The listener captures this screen and must go before it does.
    appevents::removeListener(m_systemListener);
    m_systemListener = 0;
    gamebar::keepAwake(false);
    m_db.close();
}

void PuzzlesScreen::build()
{
    if (m_preparing)
        m_preparing->removeSelf();
    // Labels and bar come first, because servePuzzle fills them.
    buildLabels();
    gamebar::keepAwake(true);
    servePuzzle();
}

void PuzzlesScreen::buildLabels()
{
    const double c = config::squareUnit();
    const double top = gamebar::boardTop() - LabelAbove * c;
    // The header grows to the right from the left edge and the score to the left from the right
    // edge, which keeps the middle free for the status.
    m_header = newLabel(m_view, QString(), gamebar::boardLeft() + LabelInset * c, top);
    m_header->setAnchor(0, 0.5);
    m_status = newLabel(m_view, QString(), config::CenterX, top);
    m_score = newLabel(m_view, QString(), gamebar::boardRight() - LabelInset * c, top);
    m_score->setAnchor(1, 0.5);
    m_progress = newLabel(m_view, QString(), config::CenterX, gamebar::boardBottom() + LabelBelow * c);
    refreshHeader();
    refreshScore();

    // The order must match BarIndex, as the buttons are addressed by position: hint 0, menu 1,
    // retry 2, next 3.
    m_bar = std::make_unique<gamebar::GameBar>(
        m_view, std::vector<gamebar::BarButton>{
                    {QStringLiteral("?"), -2.5, true, true, true, [this] { hint(); }},
                    {runText(QStringLiteral("Menu")), 0, false, false, true, [this] { openMenu(); }},
                    {QStringLiteral("<"), 1.5, true, true, true, [this] { retry(); }},
                    {QStringLiteral(">"), 3.5, true, true, true, [this] { next(); }},
                });
    m_bar->setTwinShown(MenuButton, true);
    applyBar();
}

void PuzzlesScreen::buildMenu()
{
    m_menu = gamebar::newMenuLayer(
        m_view,
        {
            {QStringLiteral("Main screen"), [this] { leaveTo(QStringLiteral("loading"), true); }},
            {QStringLiteral("Play Offline"), [this] { leaveTo(QStringLiteral("offlineChoice"), true); }},
            // The library's way back returns here while FromPuzzles holds.
            {QStringLiteral("Historical Games"), [this] { leaveTo(QStringLiteral("historyList"), false); }},
        },
        config::CenterY, [this] { closeMenu(); });
}

void PuzzlesScreen::openMenu()
{
    // Opened first, because applyBar asks the layer whether it is open.
    m_menu->open();
    applyBar();
}

void PuzzlesScreen::closeMenu()
{
    // The menu can be closed at a time when there is no board.
    if (m_board)
        m_board->toFront();
    applyBar();
}

void PuzzlesScreen::applyBar()
{
    // The bar is missing until build has run; flags set before that take effect when buildLabels
    // calls this.
    if (!m_bar)
        return;
    // The flags survive an open menu: with m_retryWanted set, "<" disappears while the layer is
    // open and returns afterwards without anyone setting it again.
    const bool layer = m_menu && m_menu->isOpen();
    m_bar->setShown(MenuButton, !layer);
    m_bar->setShown(HintButton, m_hintWanted && !layer);
    m_bar->setShown(RetryButton, m_retryWanted && !layer);
    m_bar->setShown(NextButton, m_nextWanted && !layer);
}

void PuzzlesScreen::setStatus(const QString& text)
{
    // The text objects exist only after buildLabels, so an earlier call is dropped.
    if (m_status)
        m_status->setText(text);
}

void PuzzlesScreen::setProgress(const QString& text)
{
    if (m_progress)
        m_progress->setText(text);
}

void PuzzlesScreen::refreshHeader()
{
    if (m_header)
        m_header->setText(puzzlesrules::headerText(m_number));
}

void PuzzlesScreen::refreshScore()
{
    // The anchor keeps its right end in place whatever the text's width.
    if (m_score)
        m_score->setText(puzzlesrules::scoreText(PuzzlesSuccess, PuzzlesFail));
}

void PuzzlesScreen::leaveTo(const QString& screen, bool clearFromPuzzles)
{
    // Cleared before the screen changes, so the next screen already sees the new value.
    if (clearFromPuzzles)
        FromPuzzles = false;
    scenes::gotoScreen(screen);
}

void PuzzlesScreen::later(int ms, std::function<void()> fn)
{
    // The serial is fixed when the timer is set: one set at serial 3 does nothing once
    // m_boardSerial is 4, even if a new board stands in m_board.
    const int serial = m_boardSerial;
    m_timers.push_back(timers::performWithDelay(ms, [this, serial, fn = std::move(fn)] {
        if (serial == m_boardSerial && m_board)
            fn();
    }));
}

void PuzzlesScreen::cancelTimers()
{
    // Ids stay in the list after their timers have fired, so some of those cancelled here may
    // already have run.
    for (timers::TimerId id : m_timers)
        timers::cancel(id);
    m_timers.clear();
}
