/*
 * Downloads the player list to a file and shows it as a table whose rows can be touched to open a
 * player's games. Control runs from create through a short timer to sendRequest, then onAnswer,
 * readAnswer and showTable, while the status text stands in until there are rows. m_entries links
 * the later steps: rows are inserted in its order, and renderRow and onRowTouch look their entry
 * up by the row's one-based index. The timer and the request are cancelled both on leaving and in
 * destroy, because their callbacks use this screen.
 */
#include "top10.h"

#include "L10n.h"
#include "config.h"
#include "console.h"
#include "functions.h"
#include "globals.h"
#include "requests.h"
#include "storage.h"
#include "titleBar.h"

#include <cmath>

namespace {

constexpr int SendDelayMs = 400;
constexpr double StatusGrey = 0.9;
constexpr double HeaderGrey = 0.2;
constexpr double OddPlaceGrey = 0.05, EvenPlaceGrey = 0.1;
// Columns, from the row's left edge (w: the row's width).
constexpr double PlaceX = 10;
constexpr double TitleX = 70;
constexpr double NameGap = 5;
// The text's right edge lies here: in a row 320 wide the rating ends at 280.
constexpr double RatingRightFromEnd = 40; // a box 80 wide at w - 120, right-aligned
constexpr double MarkRightFromEnd = 5;    // a box 15 wide at w - 20, right-aligned
constexpr double NameGrey = 0.9, MarkGrey = 0.5;
const char* const RatingFont = "Fonts/NotoSansMono-Regular";

// The anchor follows the alignment, so x is the left edge of a left-aligned text and the right
// edge of a right-aligned one. That lets ratings of different widths end in one column.
display::Text* rowText(display::Group* row, const QString& text, double x, double y, double size,
                       const display::Color& colour, bool rightAligned = false,
                       const QString& font = QString::fromLatin1(display::SystemFont))
{
    display::Text* t = display::newText(row, text, x, y, font, size, 0,
                                        rightAligned ? display::Align::Right : display::Align::Left);
    t->setAnchor(rightAligned ? 1 : 0, 0.5);
    t->setPosition(x, y);
    t->setColor(colour);
    return t;
}

} // namespace

void Top10Screen::create(display::Group* view, const QJsonObject&)
{
    const RequestRow& req = requestRow(RequestId::PlayerList);
    // Removes the result of an earlier visit before the new request, as readAnswer reads the same
    // target name.
    deleteDownloadFiles({req.target});
    m_headers = headerRecord(req.headers, bearer);

    titlebar::newBackButton(view, [this] { back(); });
    titlebar::newTitle(view, runText(QStringLiteral("Top 10")));
    m_status = display::newText(view, runText(QStringLiteral("Loading...")), config::CenterX, config::CenterY,
                                display::SystemFont, config::labelTextSize());
    m_status->setColor(display::grey(StatusGrey));

    const QRectF body = titlebar::body();
    widgets::TableOptions table;
    table.x = body.center().x();
    table.y = body.center().y();
    table.width = body.width();
    table.height = body.height();
    table.background = {0, 0, 0, 1};
    table.onRowRender = [this](widgets::Row& row) { renderRow(row); };
    table.onRowTouch = [this](const widgets::RowTouchEvent& event) { onRowTouch(event); };
    m_table = widgets::newTableView(view, table);
    // Hidden until showTable has filled it, so that its black background does not cover the status
    // text.
    m_table->setVisible(false);

    m_sendTimer = timers::performWithDelay(SendDelayMs, [this] {
        // Cleared once the timer has fired, so that back and destroy do not hold on to the id of a
        // finished timer.
        m_sendTimer = 0;
        sendRequest();
    });
}

void Top10Screen::destroy()
{
    // Whatever took the screen away, no answer reaches it afterwards.
    timers::cancel(m_sendTimer);
    http::cancel(m_request);
}

void Top10Screen::sendRequest()
{
    const std::optional<QString> url = requestUrl(ServerBaseUrl, RequestId::PlayerList);
    if (!url)
        return;
    const RequestRow& row = requestRow(RequestId::PlayerList);
    m_request = http::downloadToFile(*url, m_headers, row.target, row.maxBytes,
                                     [this](const http::AnswerEvent& event) { onAnswer(event); });
}

void Top10Screen::onAnswer(const http::AnswerEvent& event)
{
    // Errors are handled before the phase is looked at, so one is shown whatever phase it reports.
    // The message takes the place of "Loading..." and the table stays hidden.
    if (event.isError) {
        printNetworkError(RequestId::PlayerList, event.response);
        if (m_status)
            m_status->setText(event.response);
        return;
    }
    // Other phases carry no finished file, so reading waits for "ended".
    if (event.phase != QLatin1String("ended"))
        return;
    console(QStringLiteral("Export complete, total bytes transferred: %1").arg(event.bytesTransferred));
    readAnswer();
}

void Top10Screen::readAnswer()
{
    top10rules::TopPlayerReader reader;
    const bool opened = storage::readLines(storage::pathFor(requestRow(RequestId::PlayerList).target),
                                           [&reader](const QString& line) {
                                               // Returning true after each line keeps the reading
                                               // going to the end of the file; the reader gathers
                                               // the entries as the lines come.
                                               reader.addLine(line);
                                               return true;
                                           });
    // A file that cannot be opened gives an empty list, so it ends in the same "No Gamers" text as
    // a list without players.
    m_entries = opened ? reader.entries() : QList<top10rules::TopPlayerEntry>{};
    if (m_entries.isEmpty()) {
        m_status->setText(runText(QStringLiteral("No Gamers")));
        return;
    }
    showTable();
}

void Top10Screen::showTable()
{
    const double c = config::squareUnit();
    for (const top10rules::TopPlayerEntry& e : m_entries) {
        widgets::RowOptions row;
        row.height = c;
        row.isCategory = e.isHeader;
        // Header rows get 0.2; places alternate, with 0.05 for place 1 and 0.1 for place 2. An
        // entry without a number counts as 1 and gets the odd shade.
        const double grey = e.isHeader ? HeaderGrey : (e.num.value_or(1) % 2 ? OddPlaceGrey : EvenPlaceGrey);
        row.rowColorDefault = display::grey(grey);
        // The same colour for both states, so a touched row does not light up.
        row.rowColorOver = row.rowColorDefault;
        m_table->insertRow(row);
    }
    m_status->setVisible(false);
    m_table->setVisible(true);
    m_table->reloadData();
}

void Top10Screen::renderRow(widgets::Row& row)
{
    // Row indices start at 1 and the list at 0, hence the bounds here and the minus one below.
    if (row.index < 1 || row.index > m_entries.size())
        return;
    const top10rules::TopPlayerEntry& e = m_entries[row.index - 1];
    // A row 40 high gives a text size of 14, centred at 20.
    const double size = std::ceil(row.height / 3), y = row.height / 2, w = row.width;
    const display::Color titleColour = colorOf(whiteColor());
    if (e.num)
        rowText(row.group, QString::number(*e.num), PlaceX, y, size, titleColour);
    // The name starts in the title's column unless there is a title, which pushes it right by its
    // measured width plus the gap. A title 20 units wide puts the name at 95.
    double nameX = TitleX;
    if (e.title) {
        display::Text* title = rowText(row.group, *e.title, TitleX, y, size, titleColour);
        nameX = TitleX + title->width() + NameGap;
    }
    if (e.username)
        rowText(row.group, *e.username, nameX, y, size, display::grey(NameGrey));
    // Each field is drawn only if the entry has it, so header rows and incomplete entries pass
    // through the same code.
    if (e.rating)
        rowText(row.group, QString::number(*e.rating), w - RatingRightFromEnd, y, size, colorOf(blackColor()), true,
                QString::fromLatin1(RatingFont));
    if (e.go)
        rowText(row.group, *e.go, w - MarkRightFromEnd, y, size, display::grey(MarkGrey), true);
}

void Top10Screen::onRowTouch(const widgets::RowTouchEvent& event)
{
    // Only the release counts, so the earlier phases of a touch open nothing.
    if (event.phase != QLatin1String("release") || !event.row)
        return;
    const int index = event.row->index;
    // The bounds are tested before the entry is read; the order matters, as the last condition
    // indexes the list. Header rows do not react.
    if (index < 1 || index > m_entries.size() || m_entries[index - 1].isHeader)
        return;
    const top10rules::TopPlayerEntry& e = m_entries[index - 1];
    const QJsonObject params{{"player", e.toJson()}, {"type", e.speed}, {"isFavGames", false}};
    scenes::showOverlay(QStringLiteral("partyList"), scenes::slideLeft(), params);
}

void Top10Screen::back()
{
    // Both are cancelled before the change of screen starts, so no answer can fill the table
    // during the slide; destroy repeats this for the other ways out.
    http::cancel(m_request);
    timers::cancel(m_sendTimer);
    if (m_status)
        m_status->setVisible(false);
    scenes::gotoScreen(QStringLiteral("seek"), scenes::slideRight());
}
