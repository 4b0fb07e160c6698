// The top-10 screen: how it reads the server's lists, and, through the app
// with a stand-in game list, what it asks, shows and opens.
#include "screens_e2e.h"
#include "top10_rules.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <map>

using namespace screens_e2e;

namespace {

// The Token slot is given this text with one more character at its end, while the bearer and the
// expected Authorization header use it as it stands here.
const QString StoredToken = QStringLiteral("lip_top10Token1");

// What the fake server's lists hold (tests/fakeserver/routes_players.py).
const std::map<QString, int> RatingOffset{{"bullet", 300}, {"blitz", 200}, {"rapid", 100}, {"classical", 0}};
// Keyed by place and the same for every speed. Place 3 is the first without a title and place 10
// has none either, which later checks rely on.
const std::map<int, QString> Titles{{1, "GM"}, {2, "GM"}, {4, "IM"}, {7, "WGM"}};

// "bullet" and 1 give "Bullet_1". Speed and place together make each name unique in the table.
QString fakeName(const QString& speed, int place)
{
    return speed.at(0).toUpper() + speed.mid(1) + QStringLiteral("_%1").arg(place);
}

// A table row as its texts read left to right.
QString expectedRow(const QString& speed, int place)
{
    // For bullet and place 1 the rating is 3000 + 300 - 10 = 3290 and the row reads "1 GM Bullet_1
    // 3290 ❯". At place 3 the title is left out: "3 Bullet_3 3270 ❯".
    QStringList parts{QString::number(place)};
    if (Titles.count(place))
        parts << Titles.at(place);
    parts << fakeName(speed, place) << QString::number(3000 + RatingOffset.at(speed) - 10 * place)
          << QStringLiteral("❯");
    return parts.join(' ');
}

QStringList expectedRows(const std::map<QString, int>& counts)
{
    QStringList rows;
    // Walks the speeds in the order of the rules and not of the map, which would sort them by
    // name. A speed without a count gives no header either, matching a table that shows only the
    // lists it was given.
    for (const QString& speed : top10rules::topSpeeds()) {
        if (!counts.count(speed))
            continue;
        rows << speed.toUpper();
        for (int p = 1; p <= counts.at(speed); ++p)
            rows << expectedRow(speed, p);
    }
    return rows;
}

// The rows in view, top to bottom, each its texts joined left to right.
QStringList visibleRows(AppDriver& app)
{
    // The sorted maps do the ordering. Rounding the centre brings texts of one row under the same
    // key, even when their heights differ by a fraction.
    std::map<long, std::map<double, QString>> rows; // by centre y, then x
    for (const QJsonObject& item : items(app)) {
        // Texts in the top 96 units, where the title and the back arrow stand, are not table rows.
        if (item["kind"] != QStringLiteral("text") || item["y"].toDouble() < 96)
            continue;
        rows[std::lround(centreY(item))][item["x"].toDouble()] = item["text"].toString();
    }
    QStringList out;
    for (const auto& [y, texts] : rows) {
        QStringList parts;
        for (const auto& [x, text] : texts)
            parts << text;
        out << parts.join(' ');
    }
    return out;
}

// Scrolls through the whole table and gives its rows in order.
QStringList allRows(AppDriver& app)
{
    // Successive views overlap, so a row already seen is left out. This works because every row's
    // text is unique.
    QStringList all;
    // Twelve steps of 500 units go well past the 44 rows of 96 units, 4224 in all. The table is
    // left scrolled down afterwards.
    for (int step = 0; step < 12; ++step) {
        for (const QString& row : visibleRows(app))
            if (!all.contains(row))
                all << row;
        scrollBy(app, 500);
    }
    return all;
}

class Top10 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApp();
        ASSERT_TRUE(server.start());
    }
    // The variable belongs to the test process, so without this it would carry over into later
    // tests.
    void TearDown() override { qunsetenv("QUENNET_FIXTURE_URL_SCHEMES"); }

    // The app with a stand-in game list, signed in, on the start screen.
    void startApp(AppDriver& app)
    {
        app.useFixtureApp();
        ASSERT_TRUE(app.start({"--server", server.baseUrl()}));
        ASSERT_TRUE(app.send("set Token \"" + StoredToken + "1\"")["ok"].toBool());
        // What the start screen makes of the stored token.
        ASSERT_TRUE(app.send("set bearer \"Bearer " + StoredToken + "\"")["ok"].toBool());
    }
    // Changes how the server answers /player, for example with shorter lists, an error body or an
    // answer that stalls.
    void players(const QJsonObject& mode) { server.control("POST", "players", mode); }
    // Waits for any text to appear, so it serves for a header such as "BULLET" as well as for a
    // failure message.
    bool tableShown(AppDriver& app, const QString& firstRowText)
    {
        return app.waitFor("texts", [&](const QJsonObject& a) { return a["texts"].toArray().contains(firstRowText); });
    }
    // The parameter record the stand-in game list printed last.
    static QJsonObject partyListParams(AppDriver& app)
    {
        const QString err = app.stderrText();
        const QString mark = QStringLiteral("partyList params ");
        // The console output grows over the whole run, so the last mark belongs to the latest
        // opening. Without a mark the result is an empty object, which fails the callers' checks.
        const qsizetype at = err.lastIndexOf(mark);
        if (at < 0)
            return {};
        const QString line = err.mid(at + mark.size()).section('\n', 0, 0);
        return QJsonDocument::fromJson(line.toUtf8()).object();
    }

    FakeServer server;
};

} // namespace

TEST(TopPlayerReader, readsOnlyWhatTheListsHold)
{
    struct Row {
        const char* name;
        QStringList lines;
        QStringList expected; // speed word, or "speed num title username rating" per row
    };
    // The rating is filed under the speed passed in, so a player in one list can be given a rating
    // for another speed only.
    auto player = [](const QString& name, const QString& speed, int rating, const QString& title = {}) {
        QJsonObject p{{"username", name}, {"perfs", QJsonObject{{speed, QJsonObject{{"rating", rating}}}}}};
        if (!title.isEmpty())
            p["title"] = title;
        return p;
    };
    // Compact form has no line breaks, so one object is one line, as the reader takes them.
    auto line = [](const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); };
    QJsonArray twelve;
    // Ratings run from 1999 down to 1988. The last two players must not appear in the result.
    for (int i = 1; i <= 12; ++i)
        twelve.append(player(QStringLiteral("p%1").arg(i), "blitz", 2000 - i));
    // In the classical case the player has only a rapid rating, so its place shows "-" for the
    // rating, and the bare 7 gives no row at all.
    const std::vector<Row> rows{
        {"keep-alive, non-JSON and non-object lines are skipped",
         {"", "\n", "not json", "[1,2]", line({{"rapid", QJsonArray{player("a", "rapid", 2500, "GM")}}})},
         {"RAPID", "rapid 1 GM a 2500"}},
        {"only the first ten of a longer list", {line({{"blitz", twelve}})},
         {"BLITZ", "blitz 1 - p1 1999", "blitz 2 - p2 1998", "blitz 3 - p3 1997", "blitz 4 - p4 1996",
          "blitz 5 - p5 1995", "blitz 6 - p6 1994", "blitz 7 - p7 1993", "blitz 8 - p8 1992", "blitz 9 - p9 1991",
          "blitz 10 - p10 1990"}},
        {"the rating of the list's own speed; none when absent, and a non-object element gives no row",
         {line({{"classical", QJsonArray{player("c", "rapid", 2400), 7}}})}, {"CLASSICAL", "classical 1 - c -"}},
        {"speeds in display order whatever the answer's order; other lists ignored",
         {line({{"classical", QJsonArray{player("k", "classical", 2300)}},
                {"ultraBullet", QJsonArray{player("u", "ultraBullet", 2900)}},
                {"bullet", QJsonArray{player("b", "bullet", 3100)}}})},
         {"BULLET", "bullet 1 - b 3100", "CLASSICAL", "classical 1 - k 2300"}},
        {"a later line replaces the speed an earlier one set",
         {line({{"rapid", QJsonArray{player("old", "rapid", 1)}}}), line({{"rapid", QJsonArray{player("new", "rapid", 2)}}})},
         {"RAPID", "rapid 1 - new 2"}},
        {"an error object fills nothing", {line({{"error", "Too many requests"}})}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new reader for each case, since lists stay in it from line to line. The entries are
        // read only after all lines have been added.
        top10rules::TopPlayerReader reader;
        for (const QString& l : row.lines)
            reader.addLine(l);
        QStringList got;
        for (const top10rules::TopPlayerEntry& e : reader.entries()) {
            if (e.isHeader) {
                // A header carries its speed word in title and leaves the player's fields and the
                // arrow empty.
                EXPECT_FALSE(e.num || e.username || e.rating || e.go);
                got << e.title.value_or("?");
                continue;
            }
            EXPECT_EQ(e.go, QStringLiteral("❯"));
            // A "-" marks an absent title, name or rating, so "blitz 1 - p1 1999" is a player
            // without a title.
            got << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(e.speed, QString::number(*e.num), e.title.value_or("-"), e.username.value_or("-"),
                            e.rating ? QString::number(*e.rating) : QStringLiteral("-"));
        }
        EXPECT_EQ(got, row.expected);
    }
}

TEST_F(Top10, asksAfterFourHundredMsAndShowsTheFortyFourRows)
{
    AppDriver app;
    startApp(app);
    // Taken before the command is sent, so the measured gap cannot come out shorter than the real
    // delay.
    const qint64 opened = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(app.send("open top10")["ok"].toBool());
    // Read right after opening, while the request is still being held back.
    EXPECT_EQ(app.texts(), (QStringList{"←", "Top 10", "Loading..."}));
    ASSERT_TRUE(tableShown(app, "BULLET"));

    QList<QJsonObject> asked;
    for (const QJsonValue& entry : server.log())
        if (entry["path"] == QStringLiteral("/player"))
            asked << entry.toObject();
    ASSERT_EQ(asked.size(), 1);
    const QJsonObject request = asked[0];
    EXPECT_EQ(request["method"], "GET");
    EXPECT_EQ(request["target"], "/player");
    // The log has seconds, hence the factor of 1000. The limit of 380 leaves 20 ms for differences
    // between the timers.
    EXPECT_GE(qint64(request["time"].toDouble() * 1000) - opened, 380) << "sent 400 ms after the screen was made";
    EXPECT_EQ(headerValue(request, "Authorization"), "Bearer " + StoredToken);
    EXPECT_EQ(headerValue(request, "Accept"), "application/vnd.lichess.v3+json");
    // The saved answer must be as long as the byte count on the console says, and over 1000 bytes,
    // so a short error body would not do.
    const qint64 size = QFile(QDir(app.documentsDir()).filePath("players.txt")).size();
    EXPECT_GT(size, 1000);
    EXPECT_TRUE(app.stderrText().contains(QStringLiteral("Export complete, total bytes transferred: %1\n").arg(size)));
    EXPECT_FALSE(app.texts().contains("Loading..."));

    // Columns: a titled name 5 units after its title, an untitled one where titles start.
    const QJsonObject gm = *textItem(app, "GM");
    EXPECT_NEAR(textItem(app, "Bullet_1")->value("x").toDouble(), gm["x"].toDouble() + gm["w"].toDouble() + 5, 0.6);
    // Place 3 has no title, so its name starts at 70, in line with the header's text.
    EXPECT_NEAR(textItem(app, "Bullet_3")->value("x").toDouble(), 70, 0.6);
    EXPECT_NEAR(textItem(app, "BULLET")->value("x").toDouble(), 70, 0.6);
    EXPECT_EQ(textItem(app, "3290")->value("font"), "Fonts/NotoSansMono-Regular");
    // Fills: the header row grey 0.2, odd places 0.05, even places 0.1.
    auto fillOfRow = [&](const QString& text) {
        // A row's fill is the full-width rectangle, 768 by 96, with the same centre as the text.
        // The result is -1 when there is none, which fails every comparison.
        const double y = centreY(*textItem(app, text));
        for (const QJsonObject& item : items(app))
            if (item["kind"] == QStringLiteral("rect") && item["w"].toDouble() == 768 && item["h"].toDouble() == 96 &&
                std::abs(centreY(item) - y) < 1)
                return item["fill"].toArray()[0].toDouble();
        return -1.0;
    };
    EXPECT_NEAR(fillOfRow("BULLET"), 0.2, 1e-3);
    EXPECT_NEAR(fillOfRow("Bullet_1"), 0.05, 1e-3);
    EXPECT_NEAR(fillOfRow("Bullet_2"), 0.1, 1e-3);

    // Comes after the column and fill checks, because reading all rows scrolls the first ones out
    // of view. Four headers and four times ten players make 44.
    const QStringList rows = allRows(app);
    EXPECT_EQ(rows.size(), 44);
    EXPECT_EQ(rows, expectedRows({{"bullet", 10}, {"blitz", 10}, {"rapid", 10}, {"classical", 10}}));
    app.quit();
}

TEST_F(Top10, theTenthRapidAndClassicalPlayersOpenTheirGamesAndTheTableStays)
{
    AppDriver app;
    startApp(app);
    ASSERT_TRUE(app.send("open top10")["ok"].toBool());
    ASSERT_TRUE(tableShown(app, "BULLET"));
    struct Row {
        const char* name;
        QString speed;
    };
    // Each speed takes eleven rows, a header and ten players. Rapid therefore ends at row 33 and
    // classical at row 44.
    for (const Row& row : {Row{"row 33", "rapid"}, Row{"row 44", "classical"}}) {
        SCOPED_TRACE(row.name);
        const QString name = fakeName(row.speed, 10);
        ASSERT_TRUE(scrollUntilText(app, name));
        ASSERT_TRUE(tapItem(app, textItem(app, name).value()));
        ASSERT_TRUE(app.waitFor("screen", [](const QJsonObject& a) { return a["overlay"] == "partyList"; }));
        app.send("wait 500"); // the slide
        // The game list opens as an overlay, so the top 10 remains the current screen below it.
        EXPECT_EQ(app.screen(), "top10");
        const QJsonObject params = partyListParams(app);
        EXPECT_EQ(params["type"], row.speed);
        EXPECT_EQ(params["isFavGames"], false);
        // The rating is 3000 + 100 - 100 = 3000 for rapid and 2900 for classical. The whole object
        // is compared, so it must have no title key, as place 10 has no title.
        EXPECT_EQ(params["player"], (QJsonObject{{"num", 10}, {"username", name},
                                                 {"rating", 3000 + RatingOffset.at(row.speed) - 100}, {"go", "❯"}}));
        ASSERT_TRUE(app.send("press Close")["ok"].toBool());
        // The overlay must be gone before the table is looked at, and before the next row waits
        // for a new overlay.
        ASSERT_TRUE(app.waitFor("screen", [](const QJsonObject& a) { return a["overlay"].isNull(); }));
        app.send("wait 500");
        EXPECT_TRUE(textItem(app, name)) << "the same table, where it was";
    }
    // A header row opens nothing.
    scrollBy(app, -400);
    const std::optional<QJsonObject> header = textItem(app, "CLASSICAL");
    ASSERT_TRUE(header);
    ASSERT_TRUE(tapItem(app, *header));
    // Gives an overlay opened by mistake the time to appear before its absence is checked.
    app.send("wait 500");
    EXPECT_TRUE(app.send("screen")["overlay"].isNull());
    EXPECT_EQ(requestsTo(server, "/player"), 1) << "no new request after the overlay";
    app.quit();
}

TEST_F(Top10, shortListsGiveOnlyTheRowsTheyHold)
{
    // Bullet and blitz are left out, so the table has only 4 + 11 = 15 rows, without headers for
    // the missing speeds.
    players({{"counts", QJsonObject{{"rapid", 3}, {"classical", 10}}}});
    AppDriver app;
    startApp(app);
    ASSERT_TRUE(app.send("open top10")["ok"].toBool());
    ASSERT_TRUE(tableShown(app, "RAPID"));
    EXPECT_EQ(allRows(app), expectedRows({{"rapid", 3}, {"classical", 10}}));
    ASSERT_TRUE(scrollUntilText(app, "Classical_10"));
    // The player now stands in row 15 and no longer in row 44, and must still open as classical.
    // The speed has to come from the entry and not from the row's number.
    ASSERT_TRUE(tapItem(app, textItem(app, "Classical_10").value()));
    ASSERT_TRUE(app.waitFor("screen", [](const QJsonObject& a) { return a["overlay"] == "partyList"; }));
    EXPECT_EQ(partyListParams(app)["type"], "classical");
    app.quit();
}

TEST_F(Top10, failuresShowNoGamersOrTheErrorText)
{
    struct Row {
        const char* name;
        // Run after the app has started, because one case needs its documents folder, and before
        // the screen opens and asks.
        std::function<void(AppDriver&)> arrange;
        bool transportError; // the error text instead of "No Gamers"
    };
    const std::vector<Row> rows{
        {"an error body", [&](AppDriver&) { players({{"error", true}}); }, false},
        {"an answer file that cannot be opened",
         [](AppDriver& app) {
             // A folder where the answer should go: the download ends, the file does not open.
             QDir(app.documentsDir()).mkpath("players.txt/keep");
         },
         false},
        {"a request dropped mid-way",
         [&](AppDriver&) {
             // Sends the beginning of a JSON object and then drops the connection, so the failure
             // comes in the middle of the answer.
             server.script("GET", "/player",
                           {QJsonObject{{"parts", QJsonArray{QJsonObject{{"data", "{\"bullet\":[{\"id\""}}}},
                                        {"contentType", "application/json"}, {"end", "drop"}}});
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears what the row before it arranged and logged. The check for exactly one request
        // counts from here.
        server.reset();
        AppDriver app;
        startApp(app);
        row.arrange(app);
        ASSERT_TRUE(app.send("open top10")["ok"].toBool());
        if (row.transportError) {
            // The wording of the error is not fixed here. It is taken from the console line and
            // must then appear on the screen as well.
            ASSERT_TRUE(app.waitFor("texts", [&](const QJsonObject&) {
                return app.stderrText().contains("Network error Get Player List Export: \t");
            }));
            const QString errorText =
                app.stderrText().section("Network error Get Player List Export: \t", 1).section('\n', 0, 0);
            // Without this, an empty message would be passed on as the text to look for.
            EXPECT_FALSE(errorText.isEmpty());
            ASSERT_TRUE(tableShown(app, errorText));
        } else {
            ASSERT_TRUE(tableShown(app, "No Gamers"));
            // In both of these cases the download itself completes. Only its content or the
            // opening of the file fails.
            EXPECT_TRUE(app.stderrText().contains("Export complete, total bytes transferred: "));
        }
        // The back arrow, the title and the message.
        EXPECT_EQ(app.texts().size(), 3) << "no table";
        EXPECT_EQ(requestsTo(server, "/player"), 1) << "never asked again";
        app.quit();
    }
}

TEST_F(Top10, leavingSendsNothingEarlyAndClosesARunningDownload)
{
    {
        SCOPED_TRACE("left within 400 ms");
        AppDriver app;
        startApp(app);
        ASSERT_TRUE(app.send("open top10")["ok"].toBool());
        ASSERT_TRUE(app.send("press ←")["ok"].toBool());
        // Well past the 400 ms delay, so a request still pending after leaving would have been
        // sent by now.
        app.send("wait 900");
        EXPECT_TRUE(wentTo(app, "seek"));
        EXPECT_EQ(requestsTo(server, "/player"), 0);
        app.quit();
    }
    {
        SCOPED_TRACE("left while the answer arrives");
        players({{"stall", true}});
        AppDriver app;
        startApp(app);
        ASSERT_TRUE(app.send("open top10")["ok"].toBool());
        // Leaves only once the request has reached the server, otherwise there would be no
        // connection to close. The count of 1 also relies on the first block having sent none.
        ASSERT_TRUE(waitUntil([&] { return requestsTo(server, "/player") == 1; }, 5000));
        app.send("wait 200");
        ASSERT_TRUE(app.send("press ←")["ok"].toBool());
        // The server's own count of closed connections shows that the app dropped the download and
        // did not just ignore it.
        EXPECT_TRUE(waitUntil([&] { return server.control("POST", "players-state")["closed"].toInt() == 1; }, 5000))
            << "the server sees the connection closed";
        EXPECT_TRUE(wentTo(app, "seek"));
        // Leaves time for late console lines. Closing on purpose must be reported neither as a
        // completed export nor as a network error.
        app.send("wait 300");
        EXPECT_FALSE(app.stderrText().contains("Export complete"));
        EXPECT_FALSE(app.stderrText().contains("Network error"));
        app.quit();
    }
}
