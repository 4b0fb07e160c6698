// Fixture collections built by the collection step: the direct keys open
// their game list over the library, the winner keys orient by the winner.
#include "history_e2e.h"

#include <QJsonArray>

using namespace historye2e;

namespace {

// Runs the app on a fixture resource directory in place of its own collections and drives the
// library and its game lists through AppDriver. SetUp returns only once the library's heading
// shows, so a test may read rows or tap at once. One test compares the library's rows before and
// after an overlay was open over them, the other reads from the cards which side is drawn at the
// bottom of decided games.
class Fixtures : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start({QStringLiteral("--resources"), QStringLiteral(FIXTURE_RESOURCES)}));
        ASSERT_TRUE(e2e::ok(app.send(QStringLiteral("open historyList"))));
        ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("Famous Chess Players"), 5000));
    }
    void TearDown() override { app.quit(); }
    AppDriver app;
};

TEST_F(Fixtures, DirectKeysOpenOverTheLibraryWhichStaysAsItWas)
{
    const QList<ListRow> library = readAllRows(app, false);
    ASSERT_EQ(library.size(), 3);
    // Reading all rows leaves the table scrolled to its end, and tapText needs a visible text, so
    // the table goes back to its top before a title is tapped.
    scrollToTop(app);
    for (const char* title : {"64 Great Games", "Tarvelle"}) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(tapText(app, QString::fromUtf8(title)));
        ASSERT_TRUE(waitForScreenUnder(app, QStringLiteral("historyList"), QStringLiteral("historyPartyList")));
        ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("•"), 10000));
        ASSERT_TRUE(e2e::press(app, QStringLiteral("←")));
        ASSERT_TRUE(waitForScreenUnder(app, QStringLiteral("historyList"), NoOverlay));
        // Gives the closing overlay time to slide out before the rows under it are read.
        app.send(QStringLiteral("wait 500"));
        EXPECT_EQ(readAllRows(app, false), library);
        scrollToTop(app);
    }
}

TEST_F(Fixtures, WinnerKeysPutTheWinnerAtTheBottom)
{
    ASSERT_TRUE(tapText(app, QStringLiteral("64 Great Games")));
    ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("•"), 10000));
    const QList<Card> direct = allCards(app);
    ASSERT_EQ(direct.size(), 2);
    EXPECT_EQ(direct[0].players, QStringLiteral("Alpha, A|Beta, B"));
    EXPECT_TRUE(direct[0].whiteBottom);  // 1-0
    EXPECT_FALSE(direct[1].whiteBottom); // 0-1

    // The other winner key goes through its year list.
    ASSERT_TRUE(e2e::ok(app.send(QStringLiteral(
        R"(open historyYearList {"player":{"username":"2724 Immortal Games","filename":"2724_immortal_games"}})"))));
    ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("1930"), 10000));
    ASSERT_TRUE(tapText(app, QStringLiteral("1930")));
    ASSERT_TRUE(e2e::waitForText(app, QStringLiteral("•"), 10000));
    const QList<Card> year = allCards(app);
    ASSERT_EQ(year.size(), 2);
    // The order of the cards counts too: the black win comes first here, the reverse of the direct
    // list above.
    EXPECT_EQ(year[0].players, QStringLiteral("Zeta, Z|Eta, H"));
    EXPECT_FALSE(year[0].whiteBottom); // 0-1
    EXPECT_TRUE(year[1].whiteBottom);  // 1-0
}

} // namespace
