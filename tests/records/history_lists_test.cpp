// The collection game lists end to end: a year row and an opening row open
// their games, a stale database is replaced, the import tool shows every
// game taken, and the earlier screens read the collection's PGN.
#include "ECO.h"
#include "database.h"
#include "history_e2e.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

using namespace historye2e;

namespace {

// Checks the game lists of a collection by turning the drawn texts into card strings and comparing
// them with a query on the same database, or with fixed strings for a hand-made PGN. readCards and
// cardsBySql build the same form, white, black and date with site, and both drop repeats, so whole
// lists can be compared, order included. A list is reached by tapping a year or opening row, or
// directly by a screen with parameters. Files planted in the documents directory are written
// before the screen that reads them is opened.
const QString MorphyYears = QStringLiteral(R"({"player":{"username":"Morphy, Paul","filename":"Morphy"}})");

// The cards of the overlay from the first to the last: white, black and
// the date-and-site slot of each (the texts after a card's "•").
QStringList readCards(AppDriver& app)
{
    QStringList cards;
    // Reading ends after two passes in a row without a new card, so a single drag that brings
    // nothing new does not cut the list short.
    int unchanged = 0;
    while (unchanged < 2) {
        const QStringList texts = app.texts();
        const qsizetype before = cards.size();
        // The bound keeps the furthest text read, i + 5, inside the list. A bullet at index 4 is
        // passed over when there are 9 texts and read when there are 10, so a card with too few
        // texts after it waits for a later pass.
        for (qsizetype i = 0; i + 5 < texts.size(); ++i) {
            if (texts[i] != QStringLiteral("•"))
                continue;
            const QString card = texts[i + 1] + u'|' + texts[i + 2] + u'|' + texts[i + 5];
            if (!cards.contains(card))
                cards.append(card);
        }
        unchanged = cards.size() == before ? unchanged + 1 : 0;
        // Dragging from y 980 up to 150 brings later cards into view. Cards seen in two passes do
        // no harm, because repeats are dropped above.
        app.send(QStringLiteral("drag 384 980 384 150 60"));
    }
    return cards;
}

// Builds the cards a list must show, in its order. The year is filtered in SQL through where and
// params, but an opening's name has to be worked out from the eco column, so that filter runs in
// the callback. A database that does not open gives an empty list.
QStringList cardsBySql(const QString& dbPath, const QString& where, const QVariantList& params,
                       const QString& opening = QString())
{
    database::Database db;
    QStringList out;
    if (!db.open(dbPath, database::Access::ReadOnly))
        return out;
    // Many games share a date that is only a year, so rowid settles the order among them. Without
    // it the comparison with the screen would depend on chance.
    db.query(QStringLiteral("SELECT * FROM parties ") + where + QStringLiteral(" ORDER BY date, rowid"), params,
             [&](const database::Record& r) {
                 // Only the first three characters are looked up, the length of a code such as
                 // B90. Returning true skips this record and goes on to the next.
                 if (!opening.isEmpty() && ecoToText(r.text(QStringLiteral("eco")).left(3)) != opening)
                     return true;
                 const QString site = r.text(QStringLiteral("site"));
                 const QString date = r.text(QStringLiteral("date"));
                 // Date 1858 and site Paris give "1858, Paris". With an empty site the date stands
                 // alone, without a comma.
                 const QString card = r.text(QStringLiteral("whiteName")) + u'|' + r.text(QStringLiteral("blackName"))
                                    + u'|' + (site.isEmpty() ? date : date + QStringLiteral(", ") + site);
                 if (!out.contains(card))
                     out.append(card);
                 return true;
             });
    return out;
}

// Truncates what was there, and closes the file on return, so the app reads exactly this content.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(data);
}

// Three hand-made games: two of 1858 (a Sicilian, and one whose castling
// with zeros resolves nothing), one of 1859 (a Ruy Lopez).
const QByteArray Fixture =
    "[Event \"A\"]\r\n[Site \"Paris\"]\r\n[Date \"1858.??.??\"]\r\n[White \"Morphy, Paul\"]\r\n[Black \"Anderssen, Adolf\"]\r\n"
    "[Result \"1-0\"]\r\n[ECO \"B90\"]\r\n\r\n1.e4 c5 2.Nf3 d6 1-0\r\n\r\n"
    "[Event \"B\"]\r\n[Site \"London\"]\r\n[Date \"1858.??.??\"]\r\n[White \"Staunton, Howard\"]\r\n[Black \"Morphy, Paul\"]\r\n"
    "[Result \"0-1\"]\r\n[ECO \"C50\"]\r\n\r\n1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.0-0 Nf6 0-1\r\n\r\n"
    "[Event \"C\"]\r\n[Site \"New York\"]\r\n[Date \"1859.??.??\"]\r\n[White \"Morphy, Paul\"]\r\n[Black \"Paulsen, Louis\"]\r\n"
    "[Result \"1/2-1/2\"]\r\n[ECO \"C60\"]\r\n\r\n1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 1/2-1/2\r\n";

// setECO runs in the test process, before any test, because cardsBySql and the expected opening
// names call ecoToText here and not in the app. doc gives paths in the documents directory of the
// app that SetUp has started.
class Lists : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setECO(); }
    void SetUp() override { ASSERT_TRUE(app.start()); }
    void TearDown() override { app.quit(); }
    bool open(const QString& screen, const QString& json = QString()) { return openScreen(app, screen, json); }
    QString doc(const QString& name) const { return QDir(app.documentsDir()).filePath(name); }
    AppDriver app;
};

TEST_F(Lists, AYearRowAndAnOpeningRowOpenTheirGamesInDateOrder)
{
    ASSERT_TRUE(open(QStringLiteral("historyYearList"), MorphyYears));
    ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("Years"), 10000));
    // Kept for the comparison after the overlay has closed again. The reading ends at the bottom,
    // hence the scroll back to the top before the tap.
    const QList<ListRow> years = readAllRows(app, true);
    scrollToTop(app);
    ASSERT_TRUE(tapText(app, QStringLiteral("1848")));
    ASSERT_TRUE(waitForScreenUnder(app, QStringLiteral("historyYearList"), QStringLiteral("historyPartyList")));
    ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("•"), 10000));
    const QStringList year = readCards(app);
    // trim lets a date with blanks around the year still count for that year.
    EXPECT_EQ(year, cardsBySql(doc("Morphy.db"), QStringLiteral("WHERE trim(date) = ?"), {QStringLiteral("1848")}));
    EXPECT_FALSE(app.texts().contains(QStringLiteral("No Games")));
    ASSERT_TRUE(e2e::press(app, QStringLiteral("←")));
    ASSERT_TRUE(waitForScreenUnder(app, QStringLiteral("historyYearList"), NoOverlay));
    app.send(QStringLiteral("wait 500")); // the overlay slides out
    scrollToTop(app);
    EXPECT_EQ(readAllRows(app, true), years) << "the year list changed under the overlay";

    ASSERT_TRUE(e2e::press(app, QStringLiteral("ECO")));
    ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("Encyclopedia of Chess Openings"), 5000));
    const QList<ListRow> openings = readAllRows(app, true);
    // The smallest group keeps the scrolling short.
    const ListRow smallest = *std::min_element(openings.begin(), openings.end(),
                                               [](const ListRow& a, const ListRow& b) { return a.count < b.count; });
    scrollToTop(app);
    ASSERT_TRUE(scrollToText(app, smallest.label));
    ASSERT_TRUE(tapText(app, smallest.label));
    ASSERT_TRUE(waitForScreenUnder(app, QStringLiteral("historyYearList"), QStringLiteral("historyPartyList")));
    ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("•"), 10000));
    const QStringList opening = readCards(app);
    // The empty where clause takes every game of the database, and the opening's name alone picks
    // the cards.
    EXPECT_EQ(opening, cardsBySql(doc("Morphy.db"), QString(), {}, smallest.label));
    EXPECT_LE(opening.size(), smallest.count); // equal games show as one here
}

// The title map turns a title written surname first into the records' own
// form, so the player's white games put white at the bottom.
TEST_F(Lists, TheTitleMapOrientsCardsByTheRecordsForm)
{
    ASSERT_TRUE(open(QStringLiteral("historyPartyList"),
                     QStringLiteral(R"({"username":"Tal, Mikhail","filename":"Tal","filterDate":"1952",)"
                                    R"("fromHistory":false,"isNotECO":true})")));
    ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("•"), 10000));
    const QList<Card> cards = allCards(app);
    ASSERT_FALSE(cards.isEmpty());
    bool sawWhite = false;
    for (const Card& c : cards) {
        SCOPED_TRACE(c.players.toStdString());
        // The parameters spell the name Mikhail and the records Mihail. The bar ends the white
        // player's name, so only games he plays as white match.
        const bool talWhite = c.players.startsWith(QStringLiteral("Tal, Mihail|"));
        sawWhite = sawWhite || talWhite;
        // This holds in both directions: games he plays as black must have black at the bottom.
        EXPECT_EQ(c.whiteBottom, talWhite);
    }
    // Without a white game among the cards, the loop above would pass without ever testing that
    // case.
    EXPECT_TRUE(sawWhite);
}

// In a 9:16 window the content is scaled by 1920 / 1024: 576 units of it
// are seen across, a cell is 72 and the title bar ends one cell down.
TEST_F(Lists, ALongNameInANarrowWindowStaysOnOneLineBelowTheTitleBar)
{
    app.quit();
    ASSERT_TRUE(app.start({QStringLiteral("--window"), QStringLiteral("1080x1920")}));
    // The width seen is 1080 / (1920 / 1024) = 576 units, centred on x 384: from 384 - 288 = 96 to
    // 384 + 288 = 672.
    constexpr double SafeLeft = 96, SafeRight = 672, BarBottom = 72;
    ASSERT_TRUE(open(QStringLiteral("historyPartyList"),
                     QStringLiteral(R"({"username":"Morphy, Paul","filename":"Morphy","filterDate":"1858",)"
                                    R"("fromHistory":false,"isNotECO":true})")));
    ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("•"), 10000));
    // The scene is asked for instead of the texts, because the checks need the position, size and
    // font size of each item.
    const QJsonArray items = app.send(QStringLiteral("scene")).value(QStringLiteral("items")).toArray();
    // The first card's names: the two texts after its bullet.
    qsizetype bullet = 0;
    while (bullet < items.size() && items[bullet].toObject().value("text").toString() != QStringLiteral("•"))
        ++bullet;
    // If no bullet was found, the loop above stopped at items.size(), and this ends the test
    // before an item past the end is used.
    ASSERT_LT(bullet + 2, items.size());
    const QJsonObject black = items[bullet + 2].toObject();
    const QString shown = black.value("text").toString();
    // The name may be shown whole if it fits. If it is cut, it must end in an ellipsis and still
    // begin with the surname.
    ASSERT_TRUE(shown == QStringLiteral("Lyttelton, George Williams")
                || (shown.endsWith(QChar(0x2026)) && shown.startsWith(QStringLiteral("Lyttelton"))))
        << shown.toStdString();
    for (const QJsonObject& name : {items[bullet + 1].toObject(), black}) {
        SCOPED_TRACE(name.value("text").toString().toStdString());
        const double y = name.value("y").toDouble(), h = name.value("h").toDouble();
        EXPECT_GE(y, BarBottom) << "below the title bar";
        // Two lines would be about twice the font size high, so a factor of 1.5 tells them from
        // one: at size 20 the limit is 30, and two lines would take about 40.
        EXPECT_LT(h, 1.5 * name.value("fontSize").toDouble()) << "one line";
        EXPECT_GE(name.value("x").toDouble(), SafeLeft);
        EXPECT_LE(name.value("x").toDouble() + name.value("w").toDouble(), SafeRight);
    }
}

TEST_F(Lists, AStaleDatabaseIsReplacedBeforeTheGameList)
{
    // SQLite takes an empty file as a new database, so the CREATE TABLE below cannot meet a table
    // left from before.
    writeFile(doc("Morphy.db"), QByteArray());
    {
        // The inner scope closes the database before the app works on the same file.
        database::Database db;
        ASSERT_TRUE(db.open(doc("Morphy.db"), database::Access::ReadWrite));
        db.exec(QStringLiteral("CREATE TABLE parties (row_id, site, date, whiteName, blackName, winner, eco, moves, fen)"));
        // The record carries the year asked for below, so it would appear in the list if the old
        // file were used.
        db.exec(QStringLiteral("INSERT INTO parties VALUES ('1', 'Nowhere', '1848', 'X', 'Y', '', 'C00', '', '')"));
    }
    ASSERT_TRUE(open(QStringLiteral("historyPartyList"),
                     QStringLiteral(R"({"username":"Morphy, Paul","filename":"Morphy","filterDate":"1848",)"
                                    R"("fromHistory":false,"isNotECO":true})")));
    ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("•"), 10000));
    EXPECT_EQ(readCards(app), cardsBySql(doc("Morphy.db"), QStringLiteral("WHERE date = '1848'"), {}));
    // This check tells replacement from reuse: with the planted file still in place, both sides of
    // the comparison above would give "X|Y|1848, Nowhere" and agree.
    EXPECT_FALSE(app.texts().contains(QStringLiteral("X")));
}

TEST_F(Lists, TheImportToolShowsEveryGameTakenAndWritesTheRest)
{
    writeFile(doc("Morphy.pgn"), Fixture);
    ASSERT_TRUE(open(QStringLiteral("historyPartyListCreate"),
                     QStringLiteral(R"({"username":"Morphy, Paul","filename":"Morphy"})")));
    ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("•"), 10000));
    EXPECT_EQ(readCards(app), (QStringList{"Morphy, Paul|Anderssen, Adolf|1858, Paris",
                                           "Staunton, Howard|Morphy, Paul|1858, London",
                                           "Morphy, Paul|Paulsen, Louis|1859, New York"}));
    EXPECT_FALSE(app.texts().contains(QStringLiteral("AI")));
    // The second game stops at its seventh half-move: 1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 are six, and
    // 4.0-0 is the next.
    EXPECT_TRUE(app.stderrText().contains(QStringLiteral("2\t7\tnil")));
    EXPECT_TRUE(app.stderrText().contains(QStringLiteral("emptyFenCount = \t1")));
    database::Database db;
    ASSERT_TRUE(db.open(doc("history.db"), database::Access::ReadOnly));
    // Of the three games shown, the one counted under emptyFenCount is not written, which leaves
    // two.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT * FROM parties"))->size(), 2);
}

TEST_F(Lists, TheEarlierScreensReadTheCollectionPgn)
{
    writeFile(doc("Morphy.pgn"), Fixture);
    ASSERT_TRUE(open(QStringLiteral("historyYearListOld"), MorphyYears));
    ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("Years"), 10000));
    EXPECT_EQ(readAllRows(app, true), (QList<ListRow>{{1, "1858", 2}, {2, "1859", 1}}));
    ASSERT_TRUE(e2e::press(app, QStringLiteral("ECO")));
    ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("Encyclopedia of Chess Openings"), 5000));
    // The name for C50 is taken from the table, so its place among the three is not fixed here.
    // Sorting gives the alphabetical order that the rows must follow.
    QStringList names{ecoToText("C50"), "Ruy Lopez (Spanish opening)", "Sicilian defence"};
    names.sort();
    EXPECT_EQ(readAllRows(app, true), (QList<ListRow>{{1, names[0], 1}, {2, names[1], 1}, {3, names[2], 1}}));

    ASSERT_TRUE(open(QStringLiteral("historyPartyListOld"),
                     QStringLiteral(R"({"username":"Morphy, Paul","filename":"Morphy","filterDate":"1858",)"
                                    R"("fromHistory":false,"isNotECO":true})")));
    ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("•"), 10000));
    // The third game is of 1859, so filterDate leaves it out.
    EXPECT_EQ(readCards(app), (QStringList{"Morphy, Paul|Anderssen, Adolf|1858, Paris",
                                           "Staunton, Howard|Morphy, Paul|1858, London"}));
    // Resolved at open: the counter stands at the end, and there is no analysis.
    scrollToTop(app);
    // The first card's game has two full moves, 1.e4 c5 and 2.Nf3 d6, so its end is 2/2.
    EXPECT_TRUE(app.texts().contains(QStringLiteral("2/2")));
    EXPECT_FALSE(app.texts().contains(QStringLiteral("AI")));
}

} // namespace
