// The offline hub through the real app: which game it opens, what it records
// in the OfflineMode slot and which way-back flags it clears.
#include "offline_e2e.h"

using namespace offlinee2e;

namespace {

const QString ComputerButton = QStringLiteral("Play with the Computer"); // English text of the key
const QString HumanButton = QStringLiteral("Play with a Human");

// Both flags start as true and the mode is given by the caller, so a test can tell a value that
// the hub wrote from one that it left alone.
void openHubWithFlagsSet(AppDriver& app, int mode)
{
    ASSERT_TRUE(set(app, QStringLiteral("FromPuzzles"), true));
    ASSERT_TRUE(set(app, QStringLiteral("FromLoading"), true));
    ASSERT_TRUE(set(app, QStringLiteral("OfflineMode"), mode));
    ASSERT_TRUE(ok(app.send(QStringLiteral("open offlineChoice"))));
    ASSERT_TRUE(waitForText(app, QStringLiteral("Offline")));
}

} // namespace

TEST(OfflineHub, GameButtonsRecordTheChoiceAndClearTheWayBackFlags)
{
    const struct {
        const char* name;
        QString button;
        // The start mode is always the opposite of the expected one (2 becomes 1, 1 becomes 2). If
        // the button recorded nothing, the check would fail instead of passing by luck.
        int startMode;
        int mode;
        QString screen;
    } rows[] = {
        {"computer", ComputerButton, 2, 1, QStringLiteral("offline")},
        {"two players", HumanButton, 1, 2, QStringLiteral("offlineHH")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AppDriver app;
        ASSERT_TRUE(app.start());
        openHubWithFlagsSet(app, row.startMode);
        ASSERT_TRUE(press(app, row.button));
        EXPECT_TRUE(waitForScreen(app, row.screen));
        EXPECT_EQ(slot(app, Slot::OfflineMode).toInt(), row.mode);
        EXPECT_EQ(savedSlot(app, Slot::OfflineMode).toInt(), row.mode);
        EXPECT_FALSE(app.global(QStringLiteral("FromPuzzles")).toBool());
        EXPECT_FALSE(app.global(QStringLiteral("FromLoading")).toBool());
        EXPECT_EQ(app.quit(), 0);

        // The choice outlives the app.
        ASSERT_TRUE(app.start());
        // The same driver is started a second time and the global is read before any screen opens,
        // so the value can only come from what the first run stored.
        EXPECT_EQ(app.global(QStringLiteral("OfflineMode")).toInt(), row.mode);
        EXPECT_EQ(app.quit(), 0);
    }
}

// Leaving by the main screen button is not a choice of game, so the mode and both flags must stay
// as they were set.
TEST(OfflineHub, MainScreenChangesNothing)
{
    AppDriver app;
    ASSERT_TRUE(app.start());
    // Mode 2 matches the two-player button's value, so a stray record of the computer game would
    // show up as 1.
    openHubWithFlagsSet(app, 2);
    const QStringList labels = liveLabels(app);
    EXPECT_TRUE(labels.contains(ComputerButton));
    EXPECT_TRUE(labels.contains(HumanButton));
    ASSERT_TRUE(press(app, QStringLiteral("Main screen")));
    EXPECT_EQ(app.global(QStringLiteral("OfflineMode")).toInt(), 2);
    EXPECT_TRUE(app.global(QStringLiteral("FromPuzzles")).toBool());
    EXPECT_TRUE(app.global(QStringLiteral("FromLoading")).toBool());
    EXPECT_EQ(app.quit(), 0);
}
