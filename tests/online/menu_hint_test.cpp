// The hint: against the server's AI the Stockfish module is asked at skill 20
// for the current position with a think time by the user's clock, and its
// answer is drawn as the red arrow; against a person nothing is ever asked.
#include "menu_e2e.h"

#include <QRectF>

using namespace menue2e;
using offlinee2e::FakeEngine;

namespace {

constexpr double Square = 96;

// The red line's ends in content units.
bool arrowBetween(OnlineGame& g, const QString& from, const QString& to)
{
    const QPointF a = e2e::squareCentre(from, g.setup.userWhite);
    const QPointF b = e2e::squareCentre(to, g.setup.userWhite);
    for (const QJsonValue& v : g.app.send("scene")["items"].toArray()) {
        const QJsonObject it = v.toObject();
        if (it["kind"].toString() != "line" || !sameColour(it["stroke"].toArray(), rgba(1, 0, 0)))
            continue;
        const QRectF box(it["x"].toDouble(), it["y"].toDouble(), it["w"].toDouble(), it["h"].toDouble());
        const QRectF want = QRectF(a, b).normalized();
        if (std::abs(box.center().x() - want.center().x()) < Square / 4 &&
            std::abs(box.center().y() - want.center().y()) < Square / 4 &&
            std::abs(box.height() - want.height()) < Square / 2)
            return true;
    }
    return false;
}

} // namespace

TEST(MenuHint, AgainstTheAiWithThinkTimeByTheClock)
{
    FakeEngine engine;
    engine.script({"late 1500 e7e5", "g8f6", "d7d5"});
    OnlineGame g;
    GameSetup s;
    s.userWhite = false;
    s.initialMs = 300000;
    s.extraArgs = engine.args();
    ASSERT_TRUE(g.open(s));
    // No hint before the first move.
    EXPECT_FALSE(g.liveLabels().contains("?"));
    ASSERT_TRUE(g.serverMove("e2e4"));
    ASSERT_TRUE(g.waitForServerPosition());
    ASSERT_TRUE(g.app.waitFor("scene", [&](const QJsonObject&) { return g.liveLabels().contains("?"); }, 5000));

    struct Case {
        int btime;   // the user's clock as the server gives it
        const char* go;
        const char* answer;
    };
    const std::vector<Case> cases{{270000, "go movetime 1000", "e7e5"}, // 30 s used
                                  {180000, "go movetime 3000", "g8f6"}, // 2 minutes used
                                  {45000, "go movetime 1000", "d7d5"}}; // under a minute left
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.go);
        g.state(QJsonObject{{"btime", c.btime}});
        ASSERT_TRUE(g.app.waitFor("global timeRemainder",
                                  [&](const QJsonObject& a) { return a["value"].toDouble() <= c.btime; }, 5000));
        ASSERT_TRUE(press(g.app, "?"));
        if (i == 0) {
            // The first answer takes its time: nothing under "Estimate..." takes a touch.
            EXPECT_TRUE(g.hasText("Estimate..."));
            EXPECT_FALSE(g.liveLabels().contains("Menu"));
            ok(g.app.send("tap 384 900"));
        }
        ASSERT_TRUE(waitForText(g.app, c.answer, 8000));
        EXPECT_FALSE(g.hasText("Estimate..."));
        EXPECT_TRUE(arrowBetween(g, QString(c.answer).left(2), QString(c.answer).mid(2, 2)));
        EXPECT_TRUE(g.app.stderrText().contains(QString("best move: ") + c.answer));
        const auto searches = engine.searches();
        ASSERT_EQ(searches.size(), i + 1);
        EXPECT_EQ(searches[i].skill, "20");
        EXPECT_EQ(searches[i].go, c.go);
        EXPECT_EQ(searches[i].position.section(' ', 0, 4),
                  "position fen " + g.app.global("StartFen").toString().section(' ', 0, 2));
    }
    // The user's move takes the hint away.
    g.replies(QJsonArray{"g1f3"});
    ASSERT_TRUE(g.play("e7e5"));
    EXPECT_FALSE(g.hasText("d7d5"));
    EXPECT_EQ(g.app.quit(), 0);
}

TEST(MenuHint, NeverAgainstAPerson)
{
    FakeEngine engine;
    engine.script({"e7e5"});
    OnlineGame g;
    GameSetup s;
    s.userWhite = false;
    s.opponent = person("Rival", 1600);
    s.extraArgs = engine.args();
    ASSERT_TRUE(g.open(s));
    ASSERT_TRUE(g.serverMove("e2e4"));
    ASSERT_TRUE(g.waitForServerPosition());
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(g.liveLabels().contains("?"));
        g.app.send("wait 250");
    }
    // The grey twin stays where the button would be; a tap on it does nothing.
    EXPECT_TRUE(g.hasText("?"));
    ok(g.app.send(QString("tap %1 %2").arg(384 + 1.5 * Square).arg(512 + 5 * Square)));
    g.app.send("wait 1500");
    EXPECT_FALSE(g.hasText("Estimate..."));
    EXPECT_TRUE(engine.searches().isEmpty());
    EXPECT_EQ(g.app.quit(), 0);
}
