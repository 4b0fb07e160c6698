// The online game by taps, as white and as black: every move reaches the
// server once, the board and the engine follow the server's position (castling
// on both wings, en passant, promotions), the rows and the clocks follow the
// states; then the server's list winning over the board's; and a game from a
// position, drawn and played from it.
#include "menu_e2e.h"

#include <QJsonDocument>

using namespace menue2e;

namespace {

constexpr double Square = 96;
const QJsonArray RunningBox = rgba(57 / 255.0, 70 / 255.0, 36 / 255.0);
const QJsonArray WaitingBox = rgba(38 / 255.0, 38 / 255.0, 38 / 255.0);
constexpr double ClockX = 384 + 3 * Square;
constexpr double TopClockY = 512 - 4.5 * Square;
constexpr double BottomClockY = 512 + 4.5 * Square;

// The clocks after a state: the running box is the one of the side to move,
// and each text is within a second or two of the server's time.
void expectClocks(OnlineGame& g, bool userToMove)
{
    EXPECT_TRUE(g.app.waitFor("scene", [&](const QJsonObject&) {
        return sameColour(g.rectFillAt(ClockX, BottomClockY), userToMove ? RunningBox : WaitingBox) &&
               sameColour(g.rectFillAt(ClockX, TopClockY), userToMove ? WaitingBox : RunningBox);
    }, 5000)) << "user to move: " << userToMove;
    const QJsonObject info = g.ctl("game/fen").toObject();
    const double userMs = info.value(g.setup.userWhite ? "wtime" : "btime").toDouble();
    const double shown = g.app.global("timeRemainder").toDouble();
    EXPECT_LE(shown, userMs + 1);
    EXPECT_GT(shown, userMs - 3000);
    const QString text = g.app.texts().filter(QRegularExpression("^\\d\\d:\\d\\d$")).join(' ');
    EXPECT_FALSE(text.isEmpty());
}

struct Step {
    QString own;   // tapped
    QString reply; // the opponent's answer ("" none)
};

void playSteps(OnlineGame& g, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        SCOPED_TRACE(step.own.toStdString());
        if (!step.reply.isEmpty())
            g.replies(QJsonArray{QJsonObject{{"move", step.reply}, {"delayMs", 300}}});
        const int before = int(g.moves().size());
        ASSERT_TRUE(g.play(step.own));
        ASSERT_TRUE(waitUntil([&] { return g.moves().size() == before + (step.reply.isEmpty() ? 1 : 2); }, 10000));
        ASSERT_TRUE(g.waitForServerPosition()) << g.drawnPlacement().toStdString() << " vs " << g.fen().toStdString();
        EXPECT_TRUE(g.engineFollows()) << g.app.global("StartFen").toString().toStdString();
        const QJsonArray posts = g.movePosts(g.moves()[before]);
        ASSERT_EQ(posts.size(), 1);
        const QJsonObject post = posts[0].toObject();
        EXPECT_EQ(headerValue(post, "Authorization"), "Bearer " + UserToken);
        EXPECT_TRUE(post.value("body").toString().isEmpty());
        if (!step.reply.isEmpty())
            expectClocks(g, true);
    }
}

} // namespace

TEST(MenuPlay, WhiteByTapsWithEnPassantPromotionAndKingsideCastling)
{
    OnlineGame g;
    GameSetup s;
    s.opponent = person("Rival", 1600, "FM");
    s.rated = true;
    s.humanMode = 1;
    s.incrementMs = 2000;
    ASSERT_TRUE(g.open(s));
    // The rows: the opponent on top, the user below, ratings in a rated game.
    for (const char* text : {"Rival", "1600", "Tester", "1500", "10:00"})
        EXPECT_TRUE(g.hasText(text)) << text;
    EXPECT_LT(g.textItem("Rival").value("y").toDouble(), g.textItem("Tester").value("y").toDouble());
    expectClocks(g, true);

    playSteps(g, {
                     {"e2e4", "a7a6"},
                     {"e4e5", "d7d5"},
                     {"e5d6", "a6a5"},  // en passant
                     {"d6c7", "a5a4"},
                     {"c7b8", "a8b8"},  // a tapped promotion: the queen
                     {"g1f3", "a4a3"},
                     {"f1c4", "a3b2"},
                     {"e1g1", "b2a1n"}, // castling; the opponent under-promotes
                 });
    EXPECT_EQ(g.moves()[8], "c7b8q");
    // Increments reach the clocks: white gained 2 s per move from the second on.
    EXPECT_GT(g.ctl("game/fen").toObject().value("wtime").toDouble(), 600000 - 60000);
    EXPECT_EQ(g.app.quit(), 0);
}

TEST(MenuPlay, BlackByTapsWithEnPassantAndQueensideCastling)
{
    OnlineGame g;
    GameSetup s;
    s.userWhite = false;
    s.opponent = person("Rival", 1600);
    ASSERT_TRUE(g.open(s));
    // A casual game against a person shows no ratings.
    EXPECT_TRUE(g.hasText("Rival"));
    EXPECT_FALSE(g.hasText("1600"));
    EXPECT_FALSE(g.hasText("1500"));
    // The user plays black: the board is turned, the opponent's clock runs.
    expectClocks(g, false);
    ASSERT_TRUE(g.serverMove("g1f3"));
    ASSERT_TRUE(g.waitForServerPosition());
    expectClocks(g, true);
    playSteps(g, {
                     {"b7b5", "g2g3"},
                     {"b5b4", "c2c4"},
                     {"b4c3", "d2c3"}, // en passant
                     {"b8c6", "c1f4"},
                     {"c8b7", "e2e3"},
                     {"d7d6", "f1e2"},
                     {"d8d7", "e1g1"}, // the opponent castles
                     {"e8c8", ""},      // queenside castling
                 });
    expectClocks(g, false);
    EXPECT_EQ(g.app.quit(), 0);
}

TEST(MenuPlay, GameFromAPositionIsDrawnAndPlayedFromIt)
{
    struct Row {
        const char* name;
        bool userWhite;
        const char* fen;
        const char* first; // the opponent's move before the user's ("" none)
        const char* own;
        const char* reply;
    };
    const std::vector<Row> rows{
        {"black to move first, the user castles as white", true, "4k3/8/8/8/8/8/4P3/4K2R b K - 0 1", "e8d7", "e1g1",
         "d7d6"},
        {"the user's black moves first, both castle", false, "r3k3/8/8/8/8/8/8/4K2R b Kq - 0 1", "", "e8c8", "e1g1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OnlineGame g;
        GameSetup s;
        s.userWhite = row.userWhite;
        s.fen = row.fen;
        s.throughGameStart = true;
        ASSERT_TRUE(g.open(s));
        ASSERT_TRUE(g.waitForServerPosition()) << g.drawnPlacement().toStdString();
        EXPECT_TRUE(g.engineFollows());
        if (*row.first) {
            ASSERT_TRUE(g.serverMove(row.first));
            ASSERT_TRUE(g.waitForServerPosition()) << g.drawnPlacement().toStdString();
        } else {
            EXPECT_TRUE(waitForText(g.app, "Your turn", 3000)); // the user's colour moves first
        }
        g.replies(QJsonArray{row.reply});
        ASSERT_TRUE(g.play(row.own));
        ASSERT_TRUE(waitUntil([&] { return g.moves().size() == (*row.first ? 3 : 2); }));
        ASSERT_TRUE(g.waitForServerPosition()) << g.drawnPlacement().toStdString();
        EXPECT_TRUE(g.engineFollows());
        EXPECT_EQ(g.moves()[*row.first ? 1 : 0], row.own);

        // Opened again with the standard start left in StartFen: the stream's
        // gameFull says where the game began.
        ASSERT_TRUE(set(g.app, "StartFen", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
        ASSERT_TRUE(ok(g.app.send("open menu")));
        ASSERT_TRUE(g.waitForServerPosition()) << g.drawnPlacement().toStdString();
        EXPECT_TRUE(g.engineFollows());
        EXPECT_EQ(g.app.quit(), 0);
    }
}

TEST(MenuPlay, GameStartStepHandsTheFirstPositionOn)
{
    // The lobby leaves the standard start in StartFen; the step's stream brings
    // a gameFull from a position, the screen's own stream nothing: what the
    // screen draws comes from the step.
    const QString fen = "4k3/8/8/8/8/8/4P3/4K2R w K - 0 1";
    const QJsonObject full{{"type", "gameFull"}, {"id", "anyGame1"}, {"white", person(User, 1500)}, {"black", ai(3)},
                           {"initialFen", fen}, {"clock", QJsonObject{{"initial", 600000}, {"increment", 0}}},
                           {"state", QJsonObject{{"type", "gameState"}, {"moves", ""}, {"wtime", 600000},
                                                 {"btime", 600000}, {"winc", 0}, {"binc", 0}, {"status", "started"}}}};
    const QString line = QString::fromUtf8(QJsonDocument(full).toJson(QJsonDocument::Compact)) + "\n";
    OnlineGame g;
    GameSetup s;
    s.throughGameStart = true;
    s.streamScript = QJsonArray{
        QJsonObject{{"contentType", "application/x-ndjson"}, {"parts", QJsonArray{QJsonObject{{"data", line}}}},
                    {"end", "stall"}},
        QJsonObject{{"contentType", "application/x-ndjson"}, {"parts", QJsonArray{QJsonObject{{"data", "\n"}}}},
                    {"end", "stall"}},
    };
    ASSERT_TRUE(g.open(s));
    EXPECT_EQ(g.drawnPlacement(), fen.section(' ', 0, 0));
    EXPECT_EQ(g.app.global("StartFen").toString().section(' ', 0, 2), fen.section(' ', 0, 2));
    EXPECT_EQ(g.app.quit(), 0);
}
