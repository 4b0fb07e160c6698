// The restore of a stored offline game through the real app: lists with stray
// blanks, and a long two-player game with the pieces turned toward the side to
// move.
#include "offline_e2e.h"

#include <QElapsedTimer>
#include <QRegularExpression>

using namespace offlinee2e;

namespace {

const QString YourMove = QStringLiteral("Your turn"); // English text of the key

// A list with stray blanks keeps every move; the restore stores it in its
// canonical form before the next move is appended.
TEST(OfflineRestore, StrayBlanksInAStoredListLoseNoMove)
{
    const struct {
        const char* name;
        const char* stored;
        const char* canonical;
    } cases[] = {
        {"a blank at the end", "e2e4 e7e5 ", "e2e4 e7e5"},
        {"blanks in front and two inside", "  e2e4  e7e5", "e2e4 e7e5"},
        {"a list the old append left with two blanks", "e2e4 e7e5  g1f3 b8c6", "e2e4 e7e5 g1f3 b8c6"},
    };
    const struct {
        const char* screen;
        const char* moves; // the list's global
        int slot;
        const char* blackPawn; // the top side's image
    } screens[] = {{"offline", "OfflineMoves", 15, "Art/bP.png"}, {"offlineHH", "OfflineMovesHH", 18, "Art/HbP.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeEngine engine;
        AppDriver app;
        ASSERT_TRUE(app.start(engine.args()));
        ASSERT_TRUE(set(app, QStringLiteral("OfflineAiSide"), QStringLiteral("white")));
        ASSERT_TRUE(set(app, QStringLiteral("OfflineSideHH"), QStringLiteral("white")));
        for (const auto& s : screens) {
            SCOPED_TRACE(s.screen);
            ASSERT_TRUE(set(app, QString::fromLatin1(s.moves), QString::fromLatin1(c.stored)));
            ASSERT_TRUE(ok(app.send(QStringLiteral("open ") + QString::fromLatin1(s.screen))));
            ASSERT_TRUE(waitForText(app, YourMove));
            EXPECT_EQ(imageOn(app, "e5", true), QString::fromLatin1(s.blackPawn));
            EXPECT_EQ(savedSlot(app, s.slot).toString(), QString::fromLatin1(c.canonical));
            ASSERT_TRUE(tapMove(app, "d2d4", true));
            EXPECT_EQ(savedSlot(app, s.slot).toString(), QString::fromLatin1(c.canonical) + " d2d4");
        }
    }
}

// How long the restore of a two-player game takes until the turn label shows
// and every piece stands at its final turn.
qint64 restoreMs(const QStringList& moves, int autoRotate, double finalTurn)
{
    AppDriver app;
    EXPECT_TRUE(app.start());
    EXPECT_TRUE(set(app, QStringLiteral("OfflineSideHH"), QStringLiteral("white")));
    EXPECT_TRUE(set(app, QStringLiteral("AutoRotate"), autoRotate));
    EXPECT_TRUE(set(app, QStringLiteral("OfflineMovesHH"), moves.join(' ')));
    const QRegularExpression pieceImage(QStringLiteral("^Art/H?[wb][PRNBQK]\\.png$"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(ok(app.send(QStringLiteral("open offlineHH"))));
    EXPECT_TRUE(app.waitFor(
        QStringLiteral("scene"),
        [&](const QJsonObject& a) {
            bool label = false;
            int turned = 0;
            for (const QJsonValue& v : a.value(QStringLiteral("items")).toArray()) {
                const QJsonObject it = v.toObject();
                label = label || it.value(QStringLiteral("text")).toString() == YourMove;
                if (pieceImage.match(it.value(QStringLiteral("image")).toString()).hasMatch()
                    && it.value(QStringLiteral("rotation")).toDouble() == finalTurn)
                    ++turned;
            }
            return label && turned == 32;
        },
        60000, 10));
    const qint64 ms = clock.elapsed();
    EXPECT_EQ(savedSlot(app, Slot::OfflineMovesHH).toString(), moves.join(' '));
    return ms;
}

// 4001 half-moves. Turning every piece on every replayed move made this
// restore take over a minute instead of a fraction of a second; the turn is
// now set once at the end. The same restore without turning is the measure,
// with a wide margin for a loaded machine.
TEST(OfflineRestore, ALongTwoPlayerGameIsTurnedOnceWithoutAnimation)
{
    QStringList moves;
    for (int i = 0; i < 1000; ++i)
        moves << "g1f3" << "g8f6" << "f3g1" << "f6g8";
    moves << "e2e4"; // black, at the top, to move
    const qint64 unturned = restoreMs(moves, 0, 0);
    const qint64 turned = restoreMs(moves, 1, 180);
    EXPECT_LT(turned, 5 * unturned + 3000) << "unturned " << unturned << " ms";
}

} // namespace
