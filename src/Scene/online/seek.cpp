/*
 * Builds the lobby's controls and switches them between rest and search. create() lays them out
 * and prepares the request bodies from the stored settings, show() attaches the frame and system
 * listeners, and destroy() detaches them and cancels the search. A press in the column leads to
 * leaveFor() or startSearch(). The visibility of the column is shared state: searching() reads it
 * from m_human, so hiding the buttons is what marks a search as running.
 */
#include "seek.h"

#include "L10n.h"
#include "config.h"
#include "console.h"
#include "functions.h"
#include "globals.h"
#include "requests.h"
#include "seek_rules.h"

#include <QJsonValue>
#include <cmath>

namespace {

constexpr double ColumnCentreFactor = 1.3; // the column's first row: 1.3 x the vertical centre less 4 c
constexpr double ColumnTopSquares = 4;
constexpr double StatusCentreFactor = 1.5;
constexpr double CancelWidth = 2;
constexpr double GearRight = 3.5; // in c, right of the centre
constexpr double GearDown = 1.2;  // in c, below the safe area's top
constexpr double GearLabelSquares = 0.75;
constexpr double GearPressedGrey = 0.7;
constexpr double AiLabelDivisor = 3.2;
// U+FE0E asks for the text form of the gear instead of the emoji, so that it can take the label
// colours.
const QString Gear = QStringLiteral("\u2699\uFE0E");

} // namespace

void SeekScreen::create(display::Group* view, const QJsonObject&)
{
    m_headersA = headerRecord(QStringLiteral("A"), bearer);
    m_headersAF = headerRecord(requestRow(RequestId::BoardSeek).headers, bearer);
    // Without a rating range for now, as the ratings may not be known yet; showAccount() builds
    // this body again with them.
    m_seekBody = seekrules::seekBody(HumanMode, HumanTimeSet, HumanIncSet, std::nullopt);
    m_aiBody = seekrules::aiBody(AiLevelSet, AiTimeSet, AiIncSet, AiSideSet);
    // onFrame() takes 0 as "count from this frame", so a known account is first refreshed after a
    // minute. Without an account, -60000 makes that minute count as over from the first frame with
    // a time above 0.
    m_lastAccountMs = AccountDecoded.isObject() ? 0 : -AccountRefreshMs;
    buildControls(view);
    // Before a Replay visit opens its stream, so that its partial file stays.
    deleteDownloadFiles({requestRow(RequestId::StreamEvent).target});
    // Replay starts a search without a button press, and is cleared here so that the next visit
    // opens at rest. AiGame is left as it was, so post() sends the same kind of request as the
    // last search.
    if (Replay) {
        Replay = false;
        showButtons(false, false);
        m_status->setText(runText(QStringLiteral("Search for an opponent...")));
        m_status->setVisible(true);
        m_cancel->setVisible(true);
        // The seek or challenge is sent on the stream's first progress event, not here, so that
        // the stream is already running when the game is announced.
        m_posted = false;
        console(QStringLiteral("SEEK Replay"));
        openEventStream();
    } else {
        bumpLikeAppCounter();
    }
}

void SeekScreen::buildControls(display::Group* view)
{
    m_block = startbar::newAccountBlock(view, QString(), QString());
    // The block has no text yet; showAccount() fills it and shows it.
    for (display::Text* t : {m_block.name, m_block.rating, m_block.nameLabel, m_block.ratingLabel})
        t->setVisible(false);
    m_gear = newGear(view);
    m_gear->setVisible(false);
    buildColumn(view);
    const double c = config::squareUnit();
    m_status = startbar::newScreenText(view, runText(QStringLiteral("Search for an opponent...")), config::CenterX,
                                       StatusCentreFactor * config::CenterY, config::safeWidth());
    m_status->setVisible(false);
    // Built before the cancel button, which is placed one square above it.
    widgets::Button* bar = startbar::newVersionBar(view);
    m_cancel = startbar::newBrownButton(view, runText(QStringLiteral("Cancel")), config::CenterX, bar->y() - c,
                                        CancelWidth, [this] { onCancelButton(); });
    m_cancel->setVisible(false);
}

widgets::Button* SeekScreen::newGear(display::Group* view)
{
    const double c = config::squareUnit();
    return widgets::newButton(view,
                              {.label = Gear,
                               .x = config::CenterX + GearRight * c,
                               .y = config::safeY() + GearDown * c,
                               .width = c,
                               .height = c,
                               .shape = widgets::ButtonOptions::Shape::Rect,
                               .fillDefault = {0, 0, 0, 1},
                               .fillOver = {0, 0, 0, 1},
                               .fontSize = std::ceil(GearLabelSquares * c),
                               .labelDefault = colorOf(blackColor()),
                               .labelOver = display::grey(GearPressedGrey),
                               .onRelease = [this] { leaveFor(QStringLiteral("settings"), scenes::slideLeft()); }});
}

void SeekScreen::buildColumn(display::Group* view)
{
    const double c = config::squareUnit();
    // With CenterY 240 and c 40 the first row lies at 1.3 x 240 - 160 = 152, and row 6 at 152 +
    // 240 = 392.
    const double top = ColumnCentreFactor * config::CenterY - ColumnTopSquares * c;
    struct Entry {
        const char* label;
        double row, width, dx; // in c
        std::function<void()> action;
    };
    // The order matters, as the code below picks buttons by index. Rows with two buttons keep the
    // outer edges of the 4 c wide ones: "Games" runs from -2 to 0.9 and the star from 1.2 to 2.
    // Row 4 stays empty, which sets the offline entries apart.
    const std::vector<Entry> entries{
        {"Top 10", 0, 4, 0, [this] { leaveFor(QStringLiteral("top10"), scenes::slideLeft()); }},
        {"Games", 1, 2.9, -0.55, [this] { leaveFor(QStringLiteral("partyList"), scenes::slideLeft()); }},
        {"\u2605", 1, 0.8, 1.6,
         [this] { leaveFor(QStringLiteral("partyList"), scenes::slideLeft(), {{"isFavGames", true}}); }},
        {"Play with Computer", 2, 4, 0, [this] { startSearch(true); }},
        {"Play with Human", 3, 4, 0, [this] { startSearch(false); }},
        {"Play Offline", 5, 4, 0, [this] { leaveFor(QStringLiteral("offlineChoice"), {}); }},
        {"History", 6, 1.84, -1.08,
         [this] { leaveFor(QStringLiteral("historyList"), scenes::slideLeft(), {{"fromMain", true}}); }},
        {"Puzzles", 6, 1.84, 1.08, [this] { leaveFor(QStringLiteral("puzzles"), {}); }},
    };
    for (const Entry& e : entries)
        m_buttons.push_back(startbar::newBrownButton(view, runText(QString::fromUtf8(e.label)), config::CenterX + e.dx * c,
                                                     top + e.row * c, e.width, e.action));
    // Index 3 is "Play with Computer" and 4 is "Play with Human". A new entry above them shifts
    // both, and a wrong m_human would break searching().
    m_buttons[3]->labelText()->setFontSize(std::ceil(c / AiLabelDivisor));
    m_human = m_buttons[4];
}

void SeekScreen::show(scenes::Phase phase)
{
    // m_frame is 0 until the listeners are attached, so a second Will phase does not attach them
    // twice.
    if (phase == scenes::Phase::Will && !m_frame) {
        m_frame = timers::addFrameListener([this](double t) { onFrame(t); });
        m_system = appevents::addListener(QString::fromLatin1(appevents::SystemEvent),
                                          [this](const QJsonObject& e) { onSystemEvent(e); });
    }
    if (phase == scenes::Phase::Did && AccountDecoded.isObject())
        showAccount(AccountDecoded.toObject());
}

// Sets both ids back to 0, so that a later show() attaches the listeners again. An accept already
// sent is not among the requests cancelSearch() stops.
void SeekScreen::destroy()
{
    timers::removeFrameListener(m_frame);
    appevents::removeListener(m_system);
    m_frame = 0;
    m_system = 0;
    cancelSearch();
}

void SeekScreen::showAccount(const QJsonObject& account)
{
    gamerName = account.value(QLatin1String("username")).toString();
    m_block.name->setText(gamerName);
    const QJsonObject perfs = account.value(QLatin1String("perfs")).toObject();
    // A missing rating keeps the earlier value, as that is passed as the default.
    RapidRating = int(perfs.value(QLatin1String("rapid")).toObject().value(QLatin1String("rating")).toInteger(RapidRating));
    ClassicalRating = int(
        perfs.value(QLatin1String("classical")).toObject().value(QLatin1String("rating")).toInteger(ClassicalRating));
    // Must follow the two ratings above, as the range is centred on one of them.
    m_seekBody = seekrules::seekBody(HumanMode, HumanTimeSet, HumanIncSet,
                                 seekrules::rangeCentre(HumanMode, HumanRatingRange, HumanTimeSet, RapidRating, ClassicalRating));
    m_block.rating->setText(seekrules::ratingText(account));
    for (display::Text* t : {m_block.name, m_block.rating, m_block.nameLabel, m_block.ratingLabel})
        t->setVisible(true);
    // After a Replay start the account is shown while the search runs; the gear then has to stay
    // hidden.
    m_gear->setVisible(m_human->isVisible());
}

// Passing false for buttons also hides m_human and so puts the lobby into the searching state;
// true ends that state. The gear is separate because failSearch() brings back the column without
// it.
void SeekScreen::showButtons(bool buttons, bool gear)
{
    for (widgets::Button* b : m_buttons)
        b->setVisible(buttons);
    m_gear->setVisible(gear);
}

// Leaves a running search alone; destroy() is what cancels it.
void SeekScreen::leaveFor(const QString& screen, scenes::Transition transition, const QJsonObject& params)
{
    scenes::gotoScreen(screen, transition, params);
}
