// The ways between the screens in the app binary against the fake server:
// each control reaches the real screen, which asks the server what it should,
// and its way back leads where it should.
#include "online_fixture.h"
#include "screens_e2e.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace {

const QString OwnQuery = QStringLiteral("opening=true&pgnInJson=true&clocks=true&lastFen=true"
                                        "&perfType=bullet,blitz,rapid,classical&max=60");

class Ways : public SignedIn {
protected:
    // Presses a control once it takes touches (a slide or an answer may still be on its way).
    bool pressWhenLive(const QString& label)
    {
        return waitUntil([&] { return e2e::press(app, label); }, 10000);
    }
    bool waitShown(const QString& pattern)
    {
        const QRegularExpression re(pattern);
        return app.waitFor(QStringLiteral("texts"), [&](const QJsonObject&) {
            return app.texts().indexOf(re) >= 0;
        });
    }
    bool waitOverlay(const QJsonValue& overlay)
    {
        return app.waitFor(QStringLiteral("screen"), [&](const QJsonObject& a) { return a["overlay"] == overlay; });
    }
    // Game list requests logged after the first `since` entries of the log.
    QList<QJsonObject> gameLists(qsizetype since = 0)
    {
        const QJsonArray log = server.log();
        QList<QJsonObject> found;
        for (qsizetype i = since; i < log.size(); ++i)
            if (log[i]["path"].toString().startsWith(QLatin1String("/api/games/user/")))
                found.append(log[i].toObject());
        return found;
    }
};

} // namespace

TEST_F(Ways, EveryWayOutOfTheLobbyReachesItsScreenAndComesBack)
{
    struct Row {
        const char* name;
        QString press;
        QString screen;
        QString shown;       // a text the real screen shows, as a pattern
        QString listRequest; // the game list it asks for ("" none)
    };
    const std::vector<Row> rows{
        {"own games", "My Games", "partyList", "^[0-9]+ Last Games$", "/api/games/user/" + User},
        {"favourites", "\u2605", "partyList", "^Favorite Games$", ""},
        {"the library", "History", "historyList", "^Historical Games$", ""},
        {"settings", "\u2699\uFE0E", "settings", "^Settings$", ""},
        {"top 10", "Top 10", "top10", "^BULLET$", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const qsizetype since = server.log().size();
        ASSERT_TRUE(pressWhenLive(row.press));
        ASSERT_TRUE(waitWentTo(row.screen)) << app.screen().toStdString();
        EXPECT_TRUE(waitShown(row.shown)) << app.texts().join(" | ").toStdString();
        // The list's own request comes 400 ms after it is built.
        if (!row.listRequest.isEmpty()) {
            EXPECT_TRUE(waitUntil([&] { return !gameLists(since).isEmpty(); }));
        }
        app.send(QStringLiteral("wait 500"));
        const QList<QJsonObject> lists = gameLists(since);
        if (row.listRequest.isEmpty()) {
            EXPECT_TRUE(lists.isEmpty());
        } else {
            ASSERT_EQ(lists.size(), 1);
            EXPECT_EQ(lists[0]["path"].toString(), row.listRequest);
            EXPECT_EQ(lists[0]["query"].toString(), OwnQuery);
        }
        ASSERT_TRUE(pressWhenLive(QStringLiteral("←")));
        ASSERT_TRUE(waitWentTo(QStringLiteral("seek"))) << app.screen().toStdString();
        EXPECT_TRUE(app.send(QStringLiteral("screen"))["overlay"].isNull());
    }
    EXPECT_FALSE(app.stderrText().contains(QLatin1String("Unknown screen")));
}

TEST_F(Ways, ATopPlayerRowOpensThatPlayersGamesOverTheTable)
{
    const QString player = QStringLiteral("Blitz_3");
    server.control(QStringLiteral("POST"), QStringLiteral("usergames-known"), QJsonObject{{"names", QJsonArray{player}}});
    ASSERT_TRUE(pressWhenLive(QStringLiteral("Top 10")));
    ASSERT_TRUE(waitWentTo(QStringLiteral("top10")));
    ASSERT_TRUE(waitText(QStringLiteral("BULLET")));
    ASSERT_TRUE(screens_e2e::scrollUntilText(app, player));
    const double rowY = screens_e2e::textItem(app, player)->value("y").toDouble();
    ASSERT_TRUE(screens_e2e::tapItem(app, *screens_e2e::textItem(app, player)));
    ASSERT_TRUE(waitOverlay(QStringLiteral("partyList")));
    EXPECT_EQ(app.screen(), "top10");
    // The player's games, under a heading that names the player.
    EXPECT_TRUE(waitShown("^[0-9]+ Last Games \\(" + player + "\\)$")) << app.texts().join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return !gameLists().isEmpty(); }));
    EXPECT_TRUE(app.waitFor(QStringLiteral("texts"), [&](const QJsonObject&) {
        return !app.texts().contains(QStringLiteral("Loading..."));
    })) << "the games are shown";
    const QList<QJsonObject> lists = gameLists();
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists[0]["path"].toString(), "/api/games/user/" + player);
    const QUrlQuery query(lists[0]["query"].toString());
    EXPECT_EQ(query.queryItemValue("perfType"), "blitz");
    EXPECT_EQ(query.queryItemValue("max"), "30");
    EXPECT_EQ(query.queryItemValue("rated"), "true");

    // Its "←" closes only the overlay: the table is where it was.
    ASSERT_TRUE(pressWhenLive(QStringLiteral("←")));
    ASSERT_TRUE(waitOverlay(QJsonValue::Null));
    app.send(QStringLiteral("wait 500"));
    EXPECT_EQ(app.screen(), "top10");
    const std::optional<QJsonObject> again = screens_e2e::textItem(app, player);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->value("y").toDouble(), rowY);
    EXPECT_EQ(screens_e2e::requestsTo(server, QStringLiteral("/player")), 1) << "the table was not fetched again";

    ASSERT_TRUE(pressWhenLive(QStringLiteral("←")));
    EXPECT_TRUE(waitWentTo(QStringLiteral("seek")));
}
