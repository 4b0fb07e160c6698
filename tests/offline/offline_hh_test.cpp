// The two-player game through the real app: turns, the stored list in slot
// 18, the colour swap, the take-back of one half-move and the piece sets.
#include "offline_e2e.h"

using namespace offlinee2e;

namespace {

const QString YourMove = QStringLiteral("Your turn"); // English text of the key
const QString GameOver = QStringLiteral("Game Over");

// The globals are set before the screen opens, because the restore reads the stored list, the side
// and the rotation at that point. The ASSERT macros need a void function and leave only this
// helper when they fail.
void openHH(AppDriver& app, const QString& side, const QString& moves, int autoRotate = 0)
{
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(set(app, QStringLiteral("OfflineSideHH"), side));
    ASSERT_TRUE(set(app, QStringLiteral("OfflineMovesHH"), moves));
    ASSERT_TRUE(set(app, QStringLiteral("AutoRotate"), autoRotate));
    ASSERT_TRUE(ok(app.send(QStringLiteral("open offlineHH"))));
    // Either label ends the wait: a list that already ends in mate, such as "f2f3 e7e5 g2g4 d8h4",
    // shows no turn label.
    ASSERT_TRUE(app.waitFor("texts", [](const QJsonObject& a) {
        const QJsonArray t = a.value("texts").toArray();
        return t.contains(YourMove) || t.contains(GameOver);
    }));
}

// Which rows show a text: the top row's texts are turned half a turn.
struct Rows {
    bool top = false, bottom = false;
};
// Collects every scene item whose text matches exactly and sorts it by height and rotation. An
// item at y 100 turned by 180 or -180 counts as top, an upright one at y 950 as bottom. Anything
// else, such as an upright text at y 100, counts for neither, so a label in the right row but
// facing the wrong way is not found.
Rows rowsOf(AppDriver& app, const QString& text)
{
    Rows rows;
    const QJsonArray items = app.send(QStringLiteral("scene")).value(QStringLiteral("items")).toArray();
    for (const QJsonValue& v : items) {
        const QJsonObject it = v.toObject();
        if (it.value("text").toString() != text)
            continue;
        const double y = it.value("y").toDouble();
        const bool turned = std::abs(it.value("rotation").toDouble()) == 180;
        if (y < 128 && turned)
            rows.top = true;
        if (y > 896 && !turned)
            rows.bottom = true;
    }
    return rows;
}

// Checks both rows, so a label shown twice or not at all fails as surely as one in the wrong row.
void expectTurn(AppDriver& app, bool top)
{
    const Rows r = rowsOf(app, YourMove);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.bottom, !top);
}

} // namespace

TEST(TwoPlayer, FirstVisitMovesAndNewGameSwapsTheColours)
{
    AppDriver app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(ok(app.send(QStringLiteral("open offlineHH"))));
    ASSERT_TRUE(waitForText(app, YourMove));
    EXPECT_TRUE(rowsOf(app, "White").bottom);
    EXPECT_TRUE(rowsOf(app, "Black").top);
    expectTurn(app, false);
    // With an empty list there is no half-move to take back, so the control must not be live. It
    // appears once moves are stored.
    EXPECT_FALSE(liveLabels(app).contains("<"));
    EXPECT_EQ(imageOn(app, "e7", true), "Art/HbP.png") << "the top side upside down";

    // The last argument tells which side sits at the bottom: true while white does, false after
    // the swap further down.
    ASSERT_TRUE(tapMove(app, "e2e4", true));
    EXPECT_EQ(slot(app, Slot::OfflineMovesHH).toString(), "e2e4");
    expectTurn(app, true);
    ASSERT_TRUE(tapMove(app, "e7e5", true)); // the top player moves black
    EXPECT_EQ(savedSlot(app, Slot::OfflineMovesHH).toString(), "e2e4 e7e5");
    expectTurn(app, false);
    EXPECT_TRUE(liveLabels(app).contains("<"));

    ASSERT_TRUE(press(app, "Menu"));
    // The open menu takes the take-back and rotation controls out of play.
    EXPECT_FALSE(liveLabels(app).contains("<"));
    EXPECT_FALSE(liveLabels(app).contains("⇅"));
    app.send(QStringLiteral("shot " QUENNET_BINARY_DIR "/offlineHH_menu.png"));
    ASSERT_TRUE(press(app, "New Game"));
    // New Game empties the stored list and also flips the stored side, here from white to black.
    EXPECT_EQ(savedSlot(app, Slot::OfflineMovesHH).toString(), "");
    EXPECT_EQ(savedSlot(app, Slot::OfflineSideHH).toString(), "black");
    EXPECT_TRUE(rowsOf(app, "Black").bottom);
    EXPECT_TRUE(rowsOf(app, "White").top);
    // White still moves first but now sits at the top, so an empty list gives the top row the
    // turn.
    expectTurn(app, true);
    EXPECT_FALSE(liveLabels(app).contains("<"));
    EXPECT_EQ(imageOn(app, "e2", false), "Art/HwP.png");
    ASSERT_TRUE(tapMove(app, "d2d4", false)); // white, now at the top, opens
    EXPECT_EQ(slot(app, Slot::OfflineMovesHH).toString(), "d2d4");
    expectTurn(app, false);
    EXPECT_EQ(app.quit(), 0);
}

TEST(TwoPlayer, UndoTakesBackOneHalfMoveAPromotionWithItsLetter)
{
    AppDriver app;
    // Nine half-moves: the white pawn captures its way to b7, the knight's move to c6 empties b8,
    // and the pawn takes the rook on a8 as a queen. Black, at the top, is to move.
    openHH(app, "white", "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6 b7a8q");
    expectTurn(app, true);
    ASSERT_TRUE(press(app, "<"));
    // The whole five-character "b7a8q" must go; cutting four characters would leave a broken list.
    EXPECT_EQ(savedSlot(app, Slot::OfflineMovesHH).toString(), "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6");
    expectTurn(app, false);
    app.send(QStringLiteral("wait 300"));
    // Undoing a capturing promotion has to restore the captured rook as well as the pawn.
    EXPECT_EQ(imageOn(app, "a8", true), "Art/HbR.png");
    // The tap names only two squares, and the app adds the "q" itself. The pawn on b7 can now also
    // step straight to the empty b8.
    ASSERT_TRUE(tapMove(app, "b7b8", true));
    EXPECT_EQ(slot(app, Slot::OfflineMovesHH).toString(), "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6 b7b8q");
    app.send(QStringLiteral("wait 300"));
    EXPECT_EQ(imageOn(app, "b8", true), "Art/wQ.png");
    // Eight half-moves were left after the take-back and b7b8q made nine again, so nine presses
    // reach the start position.
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(press(app, "<"));
    EXPECT_EQ(savedSlot(app, Slot::OfflineMovesHH).toString(), "");
    EXPECT_FALSE(liveLabels(app).contains("<"));
    expectTurn(app, false);
    EXPECT_EQ(app.quit(), 0);
}

TEST(TwoPlayer, AStoredMateOpensOverAndUndoReturnsTheTurnToTheMatingSide)
{
    AppDriver app;
    openHH(app, "white", "f2f3 e7e5 g2g4 d8h4");
    const Rows over = rowsOf(app, GameOver);
    // Game Over faces both players, unlike the turn label, which only one row may show.
    EXPECT_TRUE(over.top && over.bottom);
    EXPECT_TRUE(liveLabels(app).contains("<"));
    ASSERT_TRUE(press(app, "<"));
    EXPECT_EQ(slot(app, Slot::OfflineMovesHH).toString(), "f2f3 e7e5 g2g4");
    // Without d8h4 three half-moves remain, so black, who gave the mate, is to move again.
    expectTurn(app, true);
    EXPECT_EQ(app.quit(), 0);
}

TEST(TwoPlayer, RotationTurnsThePiecesTowardTheSideToMoveAndBack)
{
    AppDriver app;
    openHH(app, "white", "e2e4 e7e5 g1f3"); // black, at the top, to move
    expectTurn(app, true);
    ASSERT_TRUE(press(app, "⇅"));
    EXPECT_EQ(savedSlot(app, Slot::AutoRotate).toInt(), 1);
    app.send(QStringLiteral("wait 600"));
    double rotation = 0;
    // With rotation on, the plain image replaces the "H" one and the item itself is turned. Both
    // colours turn together, so the white pawn on e4 is checked too.
    EXPECT_EQ(imageOn(app, "e5", true, &rotation), "Art/bP.png");
    EXPECT_EQ(std::abs(rotation), 180);
    EXPECT_EQ(imageOn(app, "e4", true, &rotation), "Art/wP.png");
    EXPECT_EQ(std::abs(rotation), 180);
    app.send(QStringLiteral("shot " QUENNET_BINARY_DIR "/offlineHH_rotated.png"));
    ASSERT_TRUE(tapMove(app, "b8c6", true));
    app.send(QStringLiteral("wait 600"));
    EXPECT_EQ(imageOn(app, "c6", true, &rotation), "Art/bN.png");
    // Black's move passes the turn to the bottom player, so the pieces must be upright again.
    EXPECT_EQ(rotation, 0);

    ASSERT_TRUE(press(app, "⇅"));
    EXPECT_EQ(savedSlot(app, Slot::AutoRotate).toInt(), 0);
    app.send(QStringLiteral("wait 300"));
    // With rotation off, the top side goes back to its "H" image at rotation 0, so the turn is
    // never applied twice.
    EXPECT_EQ(imageOn(app, "c6", true, &rotation), "Art/HbN.png");
    EXPECT_EQ(rotation, 0);
    EXPECT_EQ(app.quit(), 0);
}
