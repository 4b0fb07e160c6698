// Game cards end to end: the app binary with the test suite's card host
// screen, driven through the automation interface, with a fake UCI engine.
#include "offline_e2e.h"
#include "resolver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cmath>

using namespace offlinee2e;

namespace {

constexpr double W = 768;
constexpr double H = 9 * 96; // a row is 9 cells
// 13 squares make up the card's height: 864 / 13 is about 66.5. Control and board positions below
// are offsets in this unit.
constexpr double S = H / 13; // the card's square

const char* MateMoves = "e4 e5 Qh5 Nc6 Bc4 Nf6 Qxf7#";
const char* MateFen = "r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4";
// 32 plies with the cases that are hard to step over: ply 9 captures and promotes, 15 and 16
// castle, 22 takes en passant and 23 captures with the promoted queen. The ply numbers in the
// stepping test refer to this list.
const char* Castles = "e4 d5 exd5 c6 dxc6 Nf6 cxb7 Bd7 bxa8=Q Qc7 Nf3 e5 Bc4 Bd6 O-O O-O d4 e4 Ne5 Re8 f4 exf3 "
                      "Qxb8+ Bc8 Bxf7+ Kh8 Rxf3 Rxe5 dxe5 Bxe5 Qxc8+ Qxc8";
const char* CastlesFen = "2q4k/p4Bpp/5n2/4b3/8/5R2/PPP3PP/RNBQ2K1 w - - 0 17";

QJsonObject tester()
{
    QString pgn;
    // One clock reading per ply, White's first. White goes from 0:02:58 at ply 5 to 0:02:40 at ply
    // 7, which the card shows as 02:40 and -18: the plain difference, without the increment of 2.
    for (const char* c : {"0:03:00", "0:03:00", "0:02:55", "0:02:58", "0:02:58", "0:02:50", "0:02:40"})
        pgn += QStringLiteral("{ [%clk %1] } ").arg(QLatin1String(c));
    return {{"id", "mate1"}, {"whiteName", "tester"}, {"blackName", "AI"}, {"whiteRating", "GM 2500?"},
            {"whiteRatingDiff", " (+0)"}, {"blackRating", "Level 8"}, {"blackRatingDiff", ""},
            {"createdAt", 1766800000000.0}, {"lastMoveAt", 1766800300000.0}, {"status", "mate"},
            {"winner", "white"}, {"clockInitial", 180}, {"clockIncrement", 2}, {"pgn", pgn},
            {"lastFen", MateFen}, {"moves", MateMoves}, {"eco", "C23"}, {"name", "Bishop's Opening"}};
}

QJsonObject castlesGame()
{
    return {{"id", "c1"}, {"whiteName", "tester"}, {"blackName", "other"}, {"status", "resign"},
            {"winner", "white"}, {"lastFen", CastlesFen}, {"moves", Castles}};
}

// A game from a position and its placement after each ply.
const char* FromFen = "4k3/8/8/8/8/8/4P3/4K2R w K - 0 1";
// Index k is the placement after k plies, with the start at 0, so four plies need five entries.
const char* FromPlacements[] = {"4k3/8/8/8/8/8/4P3/4K2R", "4k3/8/8/8/8/8/4P3/5RK1", "8/3k4/8/8/8/8/4P3/5RK1",
                                "8/3k4/8/8/4P3/8/8/5RK1", "8/8/4k3/8/4P3/8/8/5RK1"};

// The K in the initial FEN gives White the right to castle, without which the first ply, O-O,
// would not be legal.
QJsonObject fromPositionGame()
{
    return {{"id", "p1"}, {"whiteName", "tester"}, {"blackName", "other"}, {"status", "resign"},
            {"winner", "white"}, {"initialFen", FromFen}, {"lastFen", "8/8/4k3/8/4P3/8/8/5RK1 w - - 2 3"},
            {"moves", "O-O Kd7 e4 Ke6"}};
}

class Cards : public testing::Test {
protected:
    // A failed ASSERT in this helper leaves only the helper, and the test body goes on. The
    // compact JSON has no line breaks, so the whole record stays in one command line.
    void open(const QJsonObject& params)
    {
        m_app.setBinary(QStringLiteral(CARDHOST_BINARY));
        ASSERT_TRUE(m_app.start(m_engine.args()));
        const QString json = QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact));
        ASSERT_TRUE(ok(m_app.send(QStringLiteral("open cardHost ") + json)));
    }
    // The owner decides which side is at the bottom: tester plays White, so passing other turns
    // the board round.
    void openServer(const QJsonArray& records, const QString& owner = QStringLiteral("tester"))
    {
        open({{"variant", "server"}, {"owner", owner}, {"records", records}});
    }

    // Screen point of a card's control (offset in squares from the centre)
    // and of a square, for the card in row `index` with the table at `scroll`.
    static QPointF control(int index, double offset, double scroll = 0)
    {
        // Rows count from 1, and scroll is the content's offset, negative once the list has moved
        // up. Controls lie 0.75 squares above the card's lower edge: for row 1 unscrolled that is
        // 864 - 49.8 = 814.2.
        return {W / 2 + offset * S, (index - 1) * H + scroll + H - 0.75 * S};
    }
    static QPointF cell(int index, int row, int column, double scroll = 0)
    {
        // Row and column run from 1 to 8 as seen on the screen, from the upper left, not as chess
        // coordinates. cell(1, 1, 5) is x = 384 + 0.5 S, about 417, and y = 4 S, about 266: e8
        // with White at the bottom, d1 with Black.
        return {W / 2 - 4.5 * S + column * S, (index - 1) * H + scroll + H - 10 * S + row * S};
    }
    bool tap(QPointF p)
    {
        return ok(m_app.send(QStringLiteral("tap %1 %2").arg(p.x()).arg(p.y())));
    }
    bool tapControl(int index, double offset, double scroll = 0) { return tap(control(index, offset, scroll)); }
    // These helpers drop the answer to the tap, so one that goes wrong shows up only in the checks
    // after it. The offsets are in squares from the middle of the card.
    void back(int index = 1, double scroll = 0) { tapControl(index, -1.5, scroll); }
    void forward(int index = 1, double scroll = 0) { tapControl(index, 1.5, scroll); }
    void rewind(int index = 1, double scroll = 0) { tapControl(index, -3.5, scroll); }
    void toEnd(int index = 1, double scroll = 0) { tapControl(index, 3.5, scroll); }
    void playOrStop(int index = 1, double scroll = 0) { tapControl(index, 0, scroll); }
    void analyse(int index = 1, double scroll = 0) { tapControl(index, -5, scroll); }
    // An upward drag starts at 900 and a downward one at 100, so drags of up to 800 stay between
    // those two.
    bool drag(double dy)
    {
        return ok(m_app.send(QStringLiteral("drag 384 %1 384 %2 300").arg(dy > 0 ? 100 : 900).arg(dy > 0 ? 100 + dy : 900 + dy)));
    }

    QJsonArray items() { return m_app.send(QStringLiteral("scene")).value(QStringLiteral("items")).toArray(); }
    static bool contains(const QJsonObject& it, QPointF p)
    {
        const double x = it.value("x").toDouble(), y = it.value("y").toDouble();
        return p.x() > x && p.x() < x + it.value("w").toDouble() && p.y() > y && p.y() < y + it.value("h").toDouble();
    }
    // The piece image and the square's fill at a point.
    QString imageAt(const QJsonArray& scene, QPointF p)
    {
        // The last match wins, and the width test drops images clearly smaller than a square. An
        // empty string stands for an empty square.
        QString image;
        for (const QJsonValue& v : scene) {
            const QJsonObject it = v.toObject();
            if (it.value("kind").toString() == "image" && contains(it, p) && it.value("w").toDouble() > S * 0.9)
                image = it.value("image").toString();
        }
        return image;
    }
    // Takes the first rect whose width is within 1 unit of a square, which passes over larger and
    // smaller boxes. An empty array means that none was found.
    QJsonArray fillAt(const QJsonArray& scene, QPointF p)
    {
        for (const QJsonValue& v : scene) {
            const QJsonObject it = v.toObject();
            if (it.value("kind").toString() == "rect" && contains(it, p) && std::abs(it.value("w").toDouble() - S) < 1)
                return it.value("fill").toArray();
        }
        return {};
    }
    // The counter text of the shown cards, top to bottom.
    QStringList counters()
    {
        QStringList out;
        for (const QString& t : m_app.texts()) {
            if (t.contains(QLatin1Char('/')) && !t.contains(QLatin1Char(' ')) && t.size() <= 7)
                out << t;
        }
        return out;
    }
    // Takes the expected board from the resolver, run here in the test on the first k moves; k = 0
    // passes an empty move text for the start position.
    void expectPieces(const QStringList& tokens, int k, bool white)
    {
        ModelBoard board;
        expectCodes(resolveMoves(board, tokens.mid(0, k).join(' '), QString(), white).codes, k);
    }
    void expectCodes(const CodeMatrix& codes, int k)
    {
        // The order follows the piece codes from 1, with 0 for an empty square: code 5 is
        // names[4], bQ, so the square must show Art/bQ.png.
        static const char* names[] = {"bP", "bR", "bN", "bB", "bQ", "bK", "wP", "wR", "wN", "wB", "wQ", "wK"};
        m_app.send(QStringLiteral("wait 250")); // the glides end
        const QJsonArray scene = items();
        for (int i = 1; i <= 8; ++i) {
            for (int j = 1; j <= 8; ++j) {
                const int code = codes[size_t(i - 1)][size_t(j - 1)];
                const QString expected = code ? QStringLiteral("Art/%1.png").arg(QLatin1String(names[code - 1])) : QString();
                EXPECT_EQ(imageAt(scene, cell(1, i, j)), expected) << "ply " << k << " row " << i << " column " << j;
            }
        }
    }
    void shot(const QString& name)
    {
        const QString dir = QStringLiteral(QUENNET_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        EXPECT_TRUE(ok(m_app.send(QStringLiteral("shot ") + dir + QLatin1Char('/') + name)));
    }

    // Declared before the driver and so destroyed after it: the engine object outlives the driver
    // of the app that uses it.
    FakeEngine m_engine;
    AppDriver m_app;
};

const QJsonArray Red{1, 0, 0, 1}; // the arrow
const QJsonArray CheckRed{0.8706, 0.0314, 0.0824, 1};

TEST_F(Cards, serverCardTextsClocksAndCheck)
{
    openServer({tester()});
    const QStringList texts = m_app.texts();
    // 180 seconds and 2 become 3+2, and seven plies make 4/4, as the counter counts full moves.
    for (const char* t : {"GM 2500? (+0)", "Level 8", "3+2", "1 - 0", "Mate. White won", "4/4", "C23 Bishop's Opening"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    // Not stepped back yet: no clocks and no check mark.
    EXPECT_FALSE(texts.contains("02:40"));
    EXPECT_NE(fillAt(items(), cell(1, 1, 5)), CheckRed);

    // Back and forward again ends on the same ply, but the card has now been stepped, which is
    // what brings out the clocks and the check.
    back();
    forward();
    m_app.send("wait 300");
    const QJsonArray scene = items();
    EXPECT_EQ(fillAt(scene, cell(1, 1, 5)), CheckRed) << "e8 is in check";
    const QJsonObject clock = textItem(m_app, "02:40");
    const QJsonObject diff = textItem(m_app, "-18");
    ASSERT_FALSE(clock.isEmpty());
    ASSERT_FALSE(diff.isEmpty());
    EXPECT_GT(diff.value("y").toDouble(), clock.value("y").toDouble()) << "the time used is below the lower box";
    EXPECT_NEAR(clock.value("y").toDouble() + clock.value("h").toDouble() / 2, H - 5 * S, 2) << "the lower box";
    shot(QStringLiteral("card-server-check-clocks.png"));

    // One ply back: the check mark goes, the clocks show plies 6 and 5.
    back();
    m_app.send("wait 300");
    EXPECT_NE(fillAt(items(), cell(1, 1, 5)), CheckRed);
    EXPECT_TRUE(m_app.texts().contains("02:50"));
    EXPECT_TRUE(m_app.texts().contains("02:58"));
}

TEST_F(Cards, collectionAndEarlierResultLines)
{
    const QJsonObject draw{{"whiteName", "Jose Raul Capablanca"}, {"blackName", "Emanuel Lasker"}, {"winner", QJsonValue()},
                           {"status", "draw"}, {"date", "1990"}, {"site", "London ENG"}, {"eco", "C23"},
                           {"name", "Bishop's opening"}, {"moves", MateMoves}, {"fen", MateFen}};
    QJsonObject record = draw;
    // With the winner key gone altogether, the draw has to come from the status.
    record.remove("winner");
    open({{"variant", "collection"}, {"title", "Capablanca, Jose Raul"}, {"key", "Capablanca"},
          {"titleMap", QJsonObject{{"Capablanca, Jose Raul", "Jose Raul Capablanca"}}}, {"records", QJsonArray{record}}});
    QStringList texts = m_app.texts();
    EXPECT_TRUE(texts.contains("1990, London ENG"));
    EXPECT_TRUE(texts.contains("1/2 - 1/2, Draw"));
    EXPECT_FALSE(texts.contains("1/2 - 1/2"));
    EXPECT_FALSE(liveLabels(m_app).contains(QStringLiteral("\u2606"))) << "no star in collection mode";
    // The title map puts the collection's player, white here, at the bottom.
    EXPECT_EQ(fillAt(items(), cell(1, 1, 5)).size(), 4);
    back();
    // The answer has to be legal one ply before the end, where the queen on h5 can take on f7;
    // otherwise no arrow would be drawn.
    m_engine.script({"h5f7"});
    analyse();
    EXPECT_TRUE(m_app.waitFor("scene", [](const QJsonObject&) { return true; }, 100));
    m_app.waitFor("scene", [&](const QJsonObject&) { return arrowShown(m_app); }, 10000);
    EXPECT_TRUE(arrowShown(m_app));
    shot(QStringLiteral("card-collection-arrow.png"));
    m_app.quit();

    // The earlier lists: the status text alone, no analysis, resolved at load.
    AppDriver earlier;
    earlier.setBinary(QStringLiteral(CARDHOST_BINARY));
    ASSERT_TRUE(earlier.start(m_engine.args()));
    const QJsonObject params{{"variant", "earlier"}, {"title", "tester"}, {"key", "x"},
                             {"records", QJsonArray{tester()}}};
    ASSERT_TRUE(ok(earlier.send("open cardHost " + QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact)))));
    texts = earlier.texts();
    EXPECT_TRUE(texts.contains("Mate. White won"));
    EXPECT_FALSE(texts.contains("1 - 0"));
    EXPECT_FALSE(liveLabels(earlier).contains("AI"));
    // No step was taken here, yet the check is marked; the server card shows it only after a step.
    EXPECT_EQ(fillAt(earlier.send("scene").value("items").toArray(), cell(1, 1, 5)), CheckRed) << "resolved at load";
    EXPECT_TRUE(ok(earlier.send("shot " QUENNET_BINARY_DIR "/screenshots/card-earlier-check.png")));
}

TEST_F(Cards, stepsMovePiecesBothWaysInBothOrientations)
{
    const QStringList tokens = QString::fromLatin1(Castles).split(' ');
    for (bool white : {true, false}) {
        SCOPED_TRACE(white ? "white at the bottom" : "black at the bottom");
        AppDriver& app = m_app;
        if (app.isRunning())
            app.quit();
        openServer({castlesGame()}, white ? QStringLiteral("tester") : QStringLiteral("other"));
        expectPieces(tokens, int(tokens.size()), white);
        // Back over the promotion capture, the castlings and the en passant.
        for (int k = int(tokens.size()) - 1; k >= 0; --k) {
            back();
            // Every step back is tapped, but the board is compared only at even plies up to 24.
            // That still puts each special ply between two checks: en passant is undone between 22
            // and 20, the castlings between 16 and 14, the promotion between 10 and 8.
            if (k <= 24 && k % 2 == 0)
                expectPieces(tokens, k, white);
        }
        for (int k = 1; k <= int(tokens.size()); ++k) {
            forward();
            if (k == 9 || k == 15 || k == 16 || k == 22 || k == 23)
                expectPieces(tokens, k, white);
        }
        rewind();
        expectPieces(tokens, 0, white);
        toEnd();
        expectPieces(tokens, int(tokens.size()), white);
        m_app.send("wait 200");
        const QJsonArray scene = items();
        // The last move's squares (c7 to c8) in the last-move colours.
        const QPointF from = white ? cell(1, 2, 3) : cell(1, 7, 6);
        EXPECT_NE(fillAt(scene, from), CheckRed);
        // Turning the board maps (r, c) to (9 - r, 9 - c), so c8 goes from (1, 3) to (8, 6).
        // Black's queen made the last capture there.
        EXPECT_EQ(imageAt(scene, white ? cell(1, 1, 3) : cell(1, 8, 6)), "Art/bQ.png");
    }
}

TEST_F(Cards, aGameFromAPositionStepsAndIsAnalysedFromIt)
{
    for (bool white : {true, false}) {
        SCOPED_TRACE(white ? "white at the bottom" : "black at the bottom");
        if (m_app.isRunning())
            m_app.quit();
        openServer({fromPositionGame()}, white ? QStringLiteral("tester") : QStringLiteral("other"));
        // Expected boards come from the written table, not from replaying the moves, so the
        // resolver doesn't vouch for itself here.
        const auto placement = [&](int k) { return placementToCodes(QString::fromLatin1(FromPlacements[k]), white, Unreached::Empty); };
        expectCodes(placement(4), 4);
        back();
        expectCodes(placement(3), 3);
        rewind();
        expectCodes(placement(0), 0);
        for (int k = 1; k <= 4; ++k) {
            forward();
            expectCodes(placement(k), k);
        }
    }

    // The analysis asks from the position and the plies shown since.
    rewind();
    m_engine.script({"e8d7", "e8d7"});
    analyse();
    // Waiting for the search to be recorded before stepping on ties each entry of the list to a
    // known ply.
    ASSERT_TRUE(m_app.waitFor("wait 50", [&](const QJsonObject&) { return m_engine.searches().size() == 1; }, 20000));
    forward();
    analyse();
    ASSERT_TRUE(m_app.waitFor("wait 50", [&](const QJsonObject&) { return m_engine.searches().size() == 2; }, 20000));
    const QList<FakeEngine::Search> searches = m_engine.searches();
    EXPECT_TRUE(searches[0].position.startsWith(QStringLiteral("position fen ") + QLatin1String(FromFen)))
        << searches[0].position.toStdString();
    // After O-O it's Black's turn. The comparison ends at the side to move and leaves the later
    // FEN fields open.
    EXPECT_TRUE(searches[1].position.startsWith("position fen 4k3/8/8/8/8/8/4P3/5RK1 b"))
        << searches[1].position.toStdString();
}

TEST_F(Cards, playbackStepsOnceASecondAndStops)
{
    openServer({tester(), tester(), tester()});
    rewind();
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    playOrStop();
    ASSERT_TRUE(m_app.waitFor("texts", [](const QJsonObject& a) { return a.value("texts").toArray().contains("4/4") &&
                                                                          a.value("texts").toArray().contains("Mate. White won"); },
                              30000));
    // The first ply comes at once and the seventh 6 s later; 5500 leaves half a second of room.
    EXPECT_GE(QDateTime::currentMSecsSinceEpoch() - started, 5500) << "seven plies, one a second from 0 s";

    // "◼︎" stops it where it is.
    rewind();
    playOrStop();
    ASSERT_TRUE(m_app.waitFor("texts", [](const QJsonObject& a) { return a.value("texts").toArray().contains("1/4"); }, 10000));
    playOrStop();
    const QString stoppedAt = counters().value(0);
    // The counter changes once in two plies, so a wait has to exceed 2 s before an unchanged text
    // shows a stop.
    m_app.send("wait 2500");
    EXPECT_EQ(counters().value(0), stoppedAt);

    // A drag of 8 cells or fewer goes on; more than 8 stops.
    rewind();
    playOrStop();
    // With 96 to a cell, 300 is about 3 cells and the 800 below about 8.3, on either side of the
    // bound.
    ASSERT_TRUE(drag(-300));
    m_app.send("wait 1500");
    ASSERT_TRUE(drag(300));
    const QString before = counters().value(0);
    m_app.send("wait 2200");
    EXPECT_NE(counters().value(0), before) << "a short drag does not stop the playback";
    ASSERT_TRUE(drag(-800));
    m_app.send("wait 300");
    const QStringList stopped = counters();
    m_app.send("wait 2200");
    EXPECT_EQ(counters(), stopped) << "a long drag stops it";
    ASSERT_TRUE(drag(800));

    // "▶︎" on a second card stops the first, which keeps only "◼︎"; that
    // "◼︎" stops the second as well.
    ASSERT_TRUE(drag(-700));
    // Brings both control rows into reach: card 1 at 814 - 700 = 114, card 2 at 978. The drag of
    // 700 is about 7.3 cells.
    const double scroll = -700;
    rewind(1, scroll);
    playOrStop(1, scroll);
    m_app.send("wait 1200");
    rewind(2, scroll);
    playOrStop(2, scroll);
    m_app.send("wait 1200");
    const QStringList both = counters();
    // The third card begins at 1728 - 700 = 1028, so the test counts on two counters.
    ASSERT_EQ(both.size(), 2);
    // Card 2 is at ply 2, 1/4, about 1.2 s after its start and at ply 3, 2/4, by 2.4 s, so this
    // wait is long enough to see it change.
    m_app.send("wait 1200");
    const QStringList later = counters();
    EXPECT_EQ(later.value(0), both.value(0)) << "the first card stopped";
    EXPECT_NE(later.value(1), both.value(1)) << "the second plays on";
    playOrStop(1, scroll);
    const QStringList afterStop = counters();
    m_app.send("wait 2200");
    EXPECT_EQ(counters().value(1), afterStop.value(1)) << "the first card's stop stopped the second";
}

TEST_F(Cards, analysisDrawsOnlyTheLatestRequestersOwnLegalAnswer)
{
    openServer({tester(), tester()});
    back();
    m_engine.script({"h5f7"});
    analyse();
    // The engine is started on the first request; under load that takes a while.
    ASSERT_TRUE(m_app.waitFor("wait 50", [&](const QJsonObject&) { return m_engine.searches().size() == 1 && arrowShown(m_app); },
                              20000));
    const QList<FakeEngine::Search> searches = m_engine.searches();
    ASSERT_EQ(searches.size(), 1);
    EXPECT_EQ(searches[0].skill, "20");
    EXPECT_EQ(searches[0].go, "go movetime 1000");
    EXPECT_TRUE(searches[0].position.startsWith(
        "position fen r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq"))
        << searches[0].position.toStdString();
    ASSERT_TRUE(arrowShown(m_app));
    for (const QJsonValue& v : items()) {
        const QJsonObject it = v.toObject();
        if (it.value("kind").toString() == "line" && it.value("stroke").toArray() == Red) {
            // From the centre of h5 to the centre of f7.
            const QPointF h5 = cell(1, 4, 8), f7 = cell(1, 2, 6);
            // Compares the middle of the line's box with the midpoint of the two squares, with 3
            // units of tolerance.
            EXPECT_NEAR(it.value("x").toDouble() + it.value("w").toDouble() / 2, (h5.x() + f7.x()) / 2, 3);
            EXPECT_NEAR(it.value("y").toDouble() + it.value("h").toDouble() / 2, (h5.y() + f7.y()) / 2, 3);
        }
    }
    shot(QStringLiteral("card-server-arrow-clocks.png"));

    // Two cards within the think time: only the one asked last draws.
    ASSERT_TRUE(drag(-700));
    const double scroll = -700;
    back(1, scroll);
    back(2, scroll);
    // Both answers name the same move, so only the arrow's place tells which card drew it.
    m_engine.script({"late 400 h5f7", "late 400 h5f7"});
    analyse(1, scroll);
    analyse(2, scroll);
    ASSERT_TRUE(m_app.waitFor("texts", [](const QJsonObject& a) {
        const QJsonArray t = a.value("texts").toArray();
        return t.count() > 0 && !t.contains("?");
    }, 15000));
    ASSERT_TRUE(m_app.waitFor("scene", [&](const QJsonObject&) { return m_engine.searches().size() == 3; }, 15000));
    m_app.send("wait 1500");
    int lines = 0;
    for (const QJsonValue& v : items()) {
        const QJsonObject it = v.toObject();
        if (it.value("kind").toString() == "line" && it.value("stroke").toArray() == Red) {
            ++lines;
            // Card 2 begins at 864 - 700 = 164; an arrow on card 1 would start above that.
            EXPECT_GT(it.value("y").toDouble(), H + scroll) << "drawn on the second card";
        }
    }
    EXPECT_EQ(lines, 1);

    // An answer that is no legal move where the card asked draws nothing.
    back(2, scroll);
    // White's own pawn on a2 blocks the rook in every position of this game, so a1a8 is never
    // legal.
    m_engine.script({"a1a8"});
    analyse(2, scroll);
    ASSERT_TRUE(m_app.waitFor("scene", [&](const QJsonObject&) { return m_engine.searches().size() == 4; }, 15000));
    m_app.send("wait 800");
    EXPECT_FALSE(arrowShown(m_app));
}

TEST_F(Cards, theStarWritesTheExactFavourites)
{
    openServer({tester()});
    ASSERT_TRUE(press(m_app, QStringLiteral("\u2606")));
    QFile file(QDir(m_app.documentsDir()).filePath("favorites.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray saved = QJsonDocument::fromJson(file.readAll()).array();
    // Closed so that the same QFile can be opened again below and read the rewritten file.
    file.close();
    ASSERT_EQ(saved.size(), 1);
    // Object comparison ignores key order but not types or extra keys, so the saved record must
    // hold exactly the fields it was given.
    EXPECT_EQ(saved[0].toObject(), tester());
    EXPECT_TRUE(saved[0].toObject().value("whiteRating").isString());
    EXPECT_TRUE(saved[0].toObject().value("createdAt").isDouble());
    // Pressing the filled star takes the record out and leaves an empty array, not a missing file.
    ASSERT_TRUE(press(m_app, QStringLiteral("\u2605")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().trimmed(), QByteArray("[]"));
}

} // namespace
