// Draw offers and answers, the resignation, the end texts and scores, the
// rating change of the exported game, the ways out of a finished game and the
// "Your turn" banner.
#include "menu_e2e.h"

using namespace menue2e;

namespace {

// The path as the server logs it, so the result can go straight to requests(), waitForRequests()
// or a scripted fault.
QString gamePath(OnlineGame& g, const QString& rest) { return "/api/board/game/" + g.id + "/" + rest; }

// Plays one full exchange: the user's move and the opponent's scripted answer. The answer is
// queued first so that it is ready when the move arrives. A failing ASSERT in here leaves only
// this helper, and the calling test goes on with the failure recorded.
void reply(OnlineGame& g, const QString& own, const QString& answer)
{
    const int before = int(g.moves().size());
    g.replies(QJsonArray{answer});
    ASSERT_TRUE(g.play(own));
    // Two more moves than before: the user's own and the answer.
    ASSERT_TRUE(waitUntil([&] { return g.moves().size() == before + 2; }));
    // The server has the moves before the screen must have drawn them; the next taps need the
    // pieces in their new places.
    ASSERT_TRUE(g.waitForServerPosition());
}

// The overlay's live buttons, the "Menu" button pressed and the overlay closed again.
QStringList overlayButtons(OnlineGame& g)
{
    if (!press(g.app, "Menu"))
        return {"no Menu"};
    // Read while the overlay is open, since the tap below closes it and its buttons go with it.
    QStringList live = g.liveLabels();
    ok(g.app.send("tap 30 30")); // the darkened background closes it
    return live;
}

} // namespace

// Follows one game through its draw offers in both directions. The steps build on each other: the
// count of own moves since the refused offer decides when the button returns, and the last
// acceptance ends the game.
TEST(MenuEnd, DrawOffersAgainstAPerson)
{
    OnlineGame g;
    GameSetup s;
    s.opponent = person("Rival", 1600);
    ASSERT_TRUE(g.open(s));
    // Before the first move there is no draw to offer, while resigning is already possible; one
    // exchange later the offer appears.
    EXPECT_FALSE(overlayButtons(g).contains("Offer draw"));
    EXPECT_TRUE(overlayButtons(g).contains("Resign"));
    reply(g, "e2e4", "e7e5");
    EXPECT_TRUE(overlayButtons(g).contains("Offer draw"));
    // An offer, declined by the opponent: the banner shows for 1.5 s.
    g.ctl("game/drawReply", QJsonObject{{"reply", "decline"}});
    // The decline was scripted beforehand, so it is in place when the offer reaches the server.
    ASSERT_TRUE(press(g.app, "Menu"));
    ASSERT_TRUE(press(g.app, "Offer draw"));
    ASSERT_TRUE(g.waitForRequests("POST", gamePath(g, "draw/yes"), 1));
    ASSERT_TRUE(waitForText(g.app, "Black declines draw", 5000));
    EXPECT_TRUE(g.app.waitFor("texts", [](const QJsonObject& a) {
        return !a["texts"].toArray().contains("Black declines draw");
    }, 3000));
    // The next offer needs 11 more own moves.
    const QStringList own{"g1f3", "f1c4", "b1c3", "d2d3", "c1e3", "d1d2", "e1c1", "h2h3", "g2g4", "a2a3"};
    const QStringList answers{"b8c6", "g8f6", "f8c5", "d7d6", "c8e6", "d8d7", "e8g8", "h7h6", "a7a6", "a6a5"};
    // Ten own moves pass here without the button; the eleventh, b2b3 after the loop, brings it
    // back.
    for (int i = 0; i < own.size(); ++i) {
        reply(g, own[i], answers[i]);
        // Looks at both edges of the pause: the first move after the refusal and the tenth, the
        // last one still without the button.
        if (i == 0 || i == own.size() - 1) {
            EXPECT_FALSE(overlayButtons(g).contains("Offer draw")) << i;
        }
    }
    reply(g, "b2b3", "b7b6");
    EXPECT_TRUE(overlayButtons(g).contains("Offer draw"));

    // The opponent offers by state flag: the icon and the banner; the overlay
    // then offers only the answers.
    g.ctl("game/offer", QJsonObject{{"side", "black"}, {"flag", true}});
    ASSERT_TRUE(waitForText(g.app, "Black offers draw", 5000));
    // The user plays White at the bottom, so Black's banner belongs in the upper half, above the
    // board's centre at 512.
    EXPECT_TRUE(g.textItem("Black offers draw").value("y").toDouble() < 512);
    bool icon = false;
    for (const QJsonValue& v : g.app.send("scene")["items"].toArray())
        icon |= v.toObject()["image"].toString() == "Art/draw.png";
    EXPECT_TRUE(icon);
    const QStringList answersShown = overlayButtons(g);
    EXPECT_TRUE(answersShown.contains("Accept draw"));
    EXPECT_TRUE(answersShown.contains("Decline draw"));
    EXPECT_FALSE(answersShown.contains("Resign"));
    // overlayButtons() closed the overlay again, so it has to be opened anew for the press.
    ASSERT_TRUE(press(g.app, "Menu"));
    ASSERT_TRUE(press(g.app, "Decline draw"));
    ASSERT_TRUE(g.waitForRequests("POST", gamePath(g, "draw/no"), 1));

    // Offered again, and accepted: the game ends in a draw.
    g.ctl("game/offer", QJsonObject{{"side", "black"}, {"flag", true}});
    ASSERT_TRUE(waitForText(g.app, "Black offers draw", 5000));
    ASSERT_TRUE(press(g.app, "Menu"));
    ASSERT_TRUE(press(g.app, "Accept draw"));
    ASSERT_TRUE(waitForText(g.app, "Game Over. Draw", 5000));
    EXPECT_TRUE(g.hasText("1/2 - 1/2"));
    // Offering and accepting use the same path: one request is the user's refused offer, the other
    // this acceptance. The answer in between went to "draw/no".
    EXPECT_EQ(g.requests("POST", gamePath(g, "draw/yes")).size(), 2);
    EXPECT_EQ(g.app.quit(), 0);
}

TEST(MenuEnd, OfferByChatLineAndAgainstTheAiNoOffer)
{
    OnlineGame g;
    GameSetup s;
    s.userWhite = false;
    s.opponent = person("Rival", 1600);
    ASSERT_TRUE(g.open(s));
    // The user has Black here, so White's first move must come from the server.
    ASSERT_TRUE(g.serverMove("e2e4"));
    ASSERT_TRUE(g.waitForServerPosition());
    // With the flag off, the chat line is the only sign of this offer.
    g.ctl("game/offer", QJsonObject{{"side", "white"}, {"flag", false}, {"chat", true}});
    ASSERT_TRUE(waitForText(g.app, "White offers draw", 5000));
    EXPECT_TRUE(overlayButtons(g).contains("Accept draw"));
    // The user's own offer lines are not the opponent's.
    g.ctl("game/push", QJsonObject{{"line", QJsonObject{{"type", "chatLine"}, {"room", "player"},
                                                         {"username", "lichess"}, {"text", "Black offers draw"}}}});
    // Gives a wrong banner time to appear; checking at once would pass even if it came a moment
    // later.
    g.app.send("wait 2500");
    EXPECT_FALSE(g.hasText("Black offers draw"));
    EXPECT_EQ(g.app.quit(), 0);

    // The variable hides the helper ai() for the rest of the test; the default setup already plays
    // an AI of level 3.
    OnlineGame ai;
    ASSERT_TRUE(ai.open(GameSetup{}));
    // One exchange is needed first: against a person too the offer is missing before any move, so
    // an earlier look would prove nothing about the AI.
    reply(ai, "e2e4", "e7e5");
    const QStringList buttons = overlayButtons(ai);
    EXPECT_FALSE(buttons.contains("Offer draw"));
    EXPECT_TRUE(buttons.contains("Resign"));
    EXPECT_EQ(ai.app.quit(), 0);
}

TEST(MenuEnd, DroppedResignationIsResentAndAppliedOnce)
{
    OnlineGame g;
    ASSERT_TRUE(g.open(GameSetup{}));
    reply(g, "e2e4", "e7e5");
    // Only the first resignation request is scripted to break off; the one sent after it gets the
    // server's normal answer.
    g.server.script("POST", gamePath(g, "resign"), QJsonArray{QJsonObject{{"abort", true}}});
    ASSERT_TRUE(press(g.app, "Menu"));
    ASSERT_TRUE(press(g.app, "Resign"));
    ASSERT_TRUE(waitForText(g.app, "White resigned", 10000));
    EXPECT_TRUE(g.hasText("0 - 1"));
    // The broken request is logged as well, so two entries mean one loss and one resend, with no
    // third attempt.
    EXPECT_EQ(g.requests("POST", gamePath(g, "resign")).size(), 2);
    EXPECT_EQ(g.app.quit(), 0);
}

TEST(MenuEnd, EveryEndTextWithItsScore)
{
    // An empty winner means the server names none; an empty score means that no score may be
    // shown.
    struct Row {
        const char* status;
        const char* winner;
        const char* text;
        const char* score;
    };
    // The winner matters as much as the status: "outoftime" reads "Time's Up. White won" with
    // White as winner and "Time's Up. Draw" without one.
    const std::vector<Row> rows{
        {"mate", "black", "Mate. Black won", "0 - 1"},
        {"resign", "white", "Black resigned", "1 - 0"},
        {"outoftime", "white", "Time's Up. White won", "1 - 0"},
        {"timeout", "black", "Game Over. Black won", "0 - 1"},
        {"aborted", "", "Game aborted", ""},
        {"draw", "", "Game Over. Draw", "1/2 - 1/2"},
        {"outoftime", "", "Time's Up. Draw", "1/2 - 1/2"},
        {"stalemate", "", "Game Over. Stalemate", "1/2 - 1/2"},
        {"noStart", "", "Game Over", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.status) + "/" + row.winner);
        // A new game for each row, since an ended game cannot be used for the next ending.
        OnlineGame g;
        ASSERT_TRUE(g.open(GameSetup{}));
        reply(g, "e2e4", "e7e5");
        QJsonObject end{{"status", row.status}};
        // Without a winner the key is left out, not sent as an empty string.
        if (*row.winner)
            end["winner"] = row.winner;
        g.state(end);
        ASSERT_TRUE(waitForText(g.app, row.text, 5000));
        if (*row.score) {
            EXPECT_TRUE(g.hasText(row.score));
        }
        // Whatever score the row expects, the others must be absent; for a row without a score
        // that means all three.
        for (const char* score : {"1 - 0", "0 - 1", "1/2 - 1/2"})
            if (QString(score) != row.score) {
                EXPECT_FALSE(g.hasText(score));
            }
        // The clocks stand and taps are refused.
        const QString clocks = g.app.texts().filter(QRegularExpression("^\\d\\d:\\d\\d$")).join(' ');
        // The taps themselves may succeed. It fails only if the board drawn 300 ms later differs
        // from the server's position, that is, if the piece was moved on the screen.
        EXPECT_FALSE(tapMove(g.app, "g1f3", true) && g.app.send("wait 300")["ok"].toBool() &&
                     g.drawnPlacement() != g.fen().section(' ', 0, 0));
        // Longer than one second, so a clock still running would show another value in its mm:ss
        // text.
        g.app.send("wait 1200");
        EXPECT_EQ(g.app.texts().filter(QRegularExpression("^\\d\\d:\\d\\d$")).join(' '), clocks);
        // The banner fades after 2 s; the score stays.
        EXPECT_TRUE(g.app.waitFor("texts", [&](const QJsonObject& a) {
            return !a["texts"].toArray().contains(row.text);
        }, 4000));
        if (*row.score) {
            EXPECT_TRUE(g.hasText(row.score));
        }
        // The other half of the refusal: besides the unchanged board, no move request may have
        // reached the server.
        EXPECT_TRUE(g.movePosts("g1f3").isEmpty());
        EXPECT_EQ(g.app.quit(), 0);
    }
}

TEST(MenuEnd, RatingChangeOnlyForRatedGamesAgainstPeople)
{
    // The last field tells whether the app must fetch the exported game, which is not the same as
    // showing a change: the rated AI game asks for it and shows nothing.
    struct Row {
        const char* name;
        bool userWhite;
        bool person;
        int humanMode;
        bool exportAsked;
    };
    for (const Row& row : {Row{"rated, white, against a person", true, true, 1, true},
                           Row{"rated, black, against a person", false, true, 1, true},
                           Row{"casual setting: no export", true, true, 0, false},
                           Row{"rated against the AI: nothing shown", true, false, 1, true}}) {
        SCOPED_TRACE(row.name);
        OnlineGame g;
        GameSetup s;
        s.userWhite = row.userWhite;
        s.opponent = row.person ? person("Rival", 1600) : ai(2);
        s.rated = row.humanMode == 1;
        s.humanMode = row.humanMode;
        ASSERT_TRUE(g.open(s));
        // With the user as Black, the server opens with e2e4; the exchange below is then e7e5
        // answered by g1f3.
        if (!row.userWhite) {
            ASSERT_TRUE(g.serverMove("e2e4"));
            ASSERT_TRUE(g.waitForServerPosition());
        }
        reply(g, row.userWhite ? "e2e4" : "e7e5", row.userWhite ? "e7e5" : "g1f3");
        g.state(QJsonObject{{"status", "resign"}, {"winner", "white"}});
        ASSERT_TRUE(waitForText(g.app, "Black resigned", 5000));
        const QString path = "/game/export/" + g.id;
        if (row.exportAsked) {
            ASSERT_TRUE(g.waitForRequests("GET", path, 1));
        }
        // Serves both outcomes: an unwanted export request has time to turn up, and a wanted one
        // has time to be answered and drawn.
        g.app.send("wait 800");
        EXPECT_EQ(g.requests("GET", path).isEmpty(), !row.exportAsked);
        const bool shown = row.person && row.humanMode == 1;
        EXPECT_EQ(g.hasText("+7"), shown);
        EXPECT_EQ(g.hasText("-7"), shown);
        if (shown) {
            // Each row shows its own player's change: white won.
            const double plusY = g.textItem("+7").value("y").toDouble();
            const double minusY = g.textItem("-7").value("y").toDouble();
            // A larger y is lower on the screen, and the user's row is the bottom one. White won,
            // so +7 is the lower text when the user is White and the upper one when the user is
            // Black.
            EXPECT_EQ(plusY > minusY, row.userWhite);
        }
        EXPECT_EQ(g.app.quit(), 0);
    }
}

TEST(MenuEnd, WaysOutOfAFinishedGame)
{
    // The replay field marks the buttons that start a new search; aiGame is the value the AiGame
    // global must have afterwards. Each game starts as an AI game, so only "Play with a Human" has
    // to change it.
    struct Row {
        const char* button;
        const char* screen;
        bool replay;
        bool aiGame;
    };
    for (const Row& row : {Row{"Main screen", "seek", false, true}, Row{"Settings", "settings", false, true},
                           Row{"My Games", "partyList", false, true}, Row{"Play with the Computer", "seek", true, true},
                           Row{"Play with a Human", "seek", true, false}}) {
        SCOPED_TRACE(row.button);
        OnlineGame g;
        ASSERT_TRUE(g.open(GameSetup{}));
        reply(g, "e2e4", "e7e5");
        g.state(QJsonObject{{"status", "mate"}, {"winner", "white"}});
        ASSERT_TRUE(waitForText(g.app, "Mate. White won", 5000));
        ASSERT_TRUE(press(g.app, "Menu"));
        // Read directly instead of through overlayButtons(), because the overlay must stay open
        // for the press that follows.
        const QStringList live = g.liveLabels();
        for (const char* label : {"Main screen", "Settings", "My Games", "Play with the Computer", "Play with a Human"}) {
            EXPECT_TRUE(live.contains(label)) << label;
        }
        EXPECT_FALSE(live.contains("Resign"));
        ASSERT_TRUE(press(g.app, row.button));
        EXPECT_TRUE(waitUntil([&] { return g.app.screen() == row.screen; }, 5000));
        if (row.screen == QLatin1String("partyList")) {
            // At once, without a slide: its back control is already in its corner.
            const QJsonObject back = g.textItem("\u2190");
            ASSERT_FALSE(back.isEmpty());
            EXPECT_LT(back.value("x").toDouble(), 100);
            // The user's own last games, all speeds.
            ASSERT_TRUE(g.waitForRequests("GET", "/api/games/user/" + User, 1));
            const QJsonArray lists = g.requests("GET", "/api/games/user/" + User);
            // Compared as one string, so the order of the parameters counts as well as their
            // values.
            EXPECT_EQ(lists[0]["query"].toString(), "opening=true&pgnInJson=true&clocks=true&lastFen=true"
                                                    "&perfType=bullet,blitz,rapid,classical&max=60");
            // The press is tried again until it succeeds or 5 s have passed.
            ASSERT_TRUE(waitUntil([&] { return press(g.app, "\u2190"); }, 5000));
            EXPECT_TRUE(waitUntil([&] { return g.app.screen() == "seek"; }, 5000)) << "its way back";
        }
        // The lobby takes Replay at once ("SEEK Replay") and keeps AiGame for its search.
        if (row.replay) {
            // The lobby uses up Replay at once, so the global could already be false; the console
            // line is the lasting trace that it was seen.
            EXPECT_TRUE(g.app.waitFor("screen", [&](const QJsonObject&) {
                return g.app.stderrText().contains("SEEK Replay");
            }, 5000));
            // The new search reaches the server without another tap.
            EXPECT_TRUE(g.waitForRequests("POST", row.aiGame ? "/api/challenge/ai" : "/api/board/seek", 1));
        } else {
            // The plain ways out must not leave a replay behind that would start a search in the
            // lobby.
            EXPECT_FALSE(g.app.global("Replay").toBool());
        }
        EXPECT_EQ(g.app.global("AiGame").toBool(), row.aiGame);
        EXPECT_EQ(g.app.quit(), 0);
    }
}

// Each block has its own scope, so a game's app and server are gone before the next one starts.
TEST(MenuEnd, YourMoveBannerForWhiteOnlyAndNeverAfterAMove)
{
    {
        OnlineGame g;
        ASSERT_TRUE(g.open(GameSetup{}));
        EXPECT_TRUE(waitForText(g.app, "Your turn", 3000));
        EXPECT_TRUE(g.app.waitFor("texts", [](const QJsonObject& a) {
            return !a["texts"].toArray().contains("Your turn");
        }, 4000));
        EXPECT_EQ(g.app.quit(), 0);
    }
    {
        // A move within the first second: never shown.
        OnlineGame g;
        GameSetup s;
        // White's move is already made when the screen opens, so it is Black's turn although the
        // user has White.
        s.moves = "e2e4";
        s.userWhite = true;
        ASSERT_TRUE(g.open(s));
        // Twelve looks 200 ms apart cover about 2.4 s; a single look at the end could miss a
        // banner that had come and gone.
        for (int i = 0; i < 12; ++i) {
            EXPECT_FALSE(g.hasText("Your turn"));
            g.app.send("wait 200");
        }
        EXPECT_EQ(g.app.quit(), 0);
    }
    {
        OnlineGame g;
        GameSetup s;
        // Nothing has been played here, so White is to move and the user, as Black, has to wait.
        s.userWhite = false;
        ASSERT_TRUE(g.open(s));
        for (int i = 0; i < 12; ++i) {
            EXPECT_FALSE(g.hasText("Your turn"));
            g.app.send("wait 200");
        }
        EXPECT_EQ(g.app.quit(), 0);
    }
}
