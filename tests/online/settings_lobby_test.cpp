// The road from the settings to the server: the lobby's gear opens them,
// "←" leads back, and the next search carries what was pressed.
#include "online_fixture.h"
#include "screens_e2e.h"

using namespace screens_e2e;

namespace {

const QString Gear = QStringLiteral("\u2699\uFE0E");

class SettingsToLobby : public SignedIn {
protected:
    // Expects the lobby to be showing and leaves the settings at rest. The gear is waited for
    // first, since it appears only once the account is known.
    void toSettings()
    {
        ASSERT_TRUE(app.waitFor("scene", [&](const QJsonObject&) { return e2e::liveLabels(app).contains(Gear); }));
        ASSERT_TRUE(e2e::press(app, Gear));
        ASSERT_TRUE(app.waitFor("screen", [&](const QJsonObject&) { return app.screen() == "settings"; }));
        app.send("wait 500"); // the slide
    }
    // Occurrence counts equal labels from 1. The text alone would be ambiguous, as "15" can stand
    // in a minutes row and in an increment row, so the segment must also lie right of x 300 and
    // within 2 units of the row's centre.
    void pressSegment(const QString& label, int occurrence, const QString& segment)
    {
        const std::optional<QJsonObject> row = textItem(app, label, occurrence);
        ASSERT_TRUE(row);
        for (const QJsonObject& item : items(app))
            if (item["text"] == segment && item["x"].toDouble() > 300 && std::abs(centreY(item) - centreY(*row)) < 2) {
                ASSERT_TRUE(tapItem(app, item));
                return;
            }
        FAIL() << "no segment " << segment.toStdString();
    }
    void back()
    {
        ASSERT_TRUE(e2e::press(app, "←"));
        ASSERT_TRUE(app.waitFor("screen", [&](const QJsonObject&) { return app.screen() == "seek"; }));
        app.send("wait 500");
    }
    // Gives the body of the POST that the press causes. A failure comes back as a sentence in its
    // place, so the caller's comparison prints what went wrong.
    QString searchBody(const QString& button, const QString& path)
    {
        // Counted before the press, so that a request from an earlier search is not taken for the
        // new one.
        const int before = requests("POST", path).size();
        if (!e2e::press(app, button))
            return "no button " + button;
        if (!waitRequests("POST", path, before + 1))
            return "nothing posted";
        const QString body = requests("POST", path).last()["body"].toString();
        app.waitFor("texts", [&](const QJsonObject&) { return e2e::liveLabels(app).contains("Cancel"); }, 3000);
        e2e::press(app, "Cancel");
        // Every game the server lists is aborted, so the next search does not meet one left over
        // from this one.
        for (const QJsonValue& g : ctl("game/info")["games"].toArray())
            ctl("game/state", {{"id", g["id"]}, {"status", "aborted"}});
        return body;
    }
};

} // namespace

TEST_F(SettingsToLobby, theNextSearchCarriesThePresses)
{
    ctl("lobby/config", {{"announce", false}});
    set("LikeAppCounter", 2); // no rate-the-app prompt over the lobby
    toSettings();
    pressSegment("Level", 1, "3");
    pressSegment("Minutes per side", 1, "15");
    pressSegment("Increment in seconds", 1, "5");
    pressSegment("Side", 1, "Black");
    back();
    // The computer's clock goes out in seconds: 15 minutes become 15 * 60 = 900.
    EXPECT_EQ(searchBody("Play with the Computer", "/api/challenge/ai"),
              "level=3&clock.limit=900&clock.increment=5&color=black");

    toSettings();
    pressSegment("Mode", 1, "Casual");
    // The second row of this name belongs to the search for a human; the first is the computer's.
    pressSegment("Minutes per side", 2, "25");
    pressSegment("Increment in seconds", 2, "10");
    back();
    // Here the minutes go out as they are, 25 and not 1500, and "Casual" becomes rated=false.
    EXPECT_EQ(searchBody("Play with a Human", "/api/board/seek"), "rated=false&time=25&increment=10");
}
