// The outward links of the settings and about screens: each press hands
// exactly one address to the system, and a link the system cannot open
// prints the warning and changes nothing else.
#include "screen_helpers.h"
#include "screens_e2e.h"
#include "startup.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace screens_e2e;

namespace {

// The address settings as outside checks compare them.
const QString Maker = QStringLiteral("https://dravik.me/");
const QString Donation = QStringLiteral("https://dravik.me/donate");
const QString SupportMail = QStringLiteral("mailto:support@dravik.me?subject=SupportRequestforQuennet,v.1.41");
const QString Warning = QStringLiteral("WARNING: can't Open URL!\n");

struct Link {
    const char* name;
    QString screen;
    QString press;
    QString address;       // what the system opens
    QString webOnlyAddress; // what it opens when it cannot open mail links
};

// Built on first use: the version line reads the app's globals, which are not
// set up yet while this file's statics are.
const std::vector<Link>& links()
{
    static const std::vector<Link> all{
        {"settings: write a review", "settings", "star", Maker, Maker},
        {"settings: share the app", "settings", "share", Maker, Maker},
        {"settings: support mail", "settings", "envelope", SupportMail, Maker},
        {"settings: more apps", "settings", "heart", Maker, Maker},
        {"settings: buy me a coffee", "settings", "cup", Donation, Donation},
        {"about: write a review", "about", "☆", Maker, Maker},
        {"about: more apps", "about", "☞", Maker, Maker},
        {"about: buy me a coffee", "about", "☕\uFE0E", Donation, Donation},
        {"about: support mail", "about", "✍\uFE0E", SupportMail, Maker},
        // The app writes the current year into its notice, as it reads the clock.
        {"about: the version line", "about", versionLine(QDate::currentDate().year()), SupportMail, Maker},
    };
    return all;
}

class Links_ : public ::testing::Test {
protected:
    void SetUp() override { ensureTestApp(); }
    void TearDown() override { qunsetenv("QUENNET_FIXTURE_URL_SCHEMES"); }

    // The app whose system opens the given schemes ("" none; null: its own).
    void startApp(AppDriver& app, const char* schemes)
    {
        if (schemes)
            qputenv("QUENNET_FIXTURE_URL_SCHEMES", schemes);
        app.useFixtureApp();
        ASSERT_TRUE(app.start());
        ASSERT_TRUE(app.send("set AppRunCounter 11")["ok"].toBool());
    }
    // Opens the link's screen and brings its control into view.
    static void reach(AppDriver& app, const Link& link)
    {
        ASSERT_TRUE(app.send("open " + link.screen)["ok"].toBool());
        if (link.screen == "settings") {
            ASSERT_TRUE(scrollUntilText(app, "Buy Me a Coffee"));
        }
    }
};

} // namespace

TEST_F(Links_, eachPressOpensExactlyItsAddress)
{
    AppDriver app;
    startApp(app, nullptr);
    QJsonArray opened;
    for (const Link& link : links()) {
        SCOPED_TRACE(link.name);
        reach(app, link);
        ASSERT_TRUE(e2e::press(app, link.press));
        opened.append(link.address);
        EXPECT_EQ(app.send("opened")["urls"].toArray(), opened);
        EXPECT_EQ(app.screen(), link.screen);
    }
    EXPECT_FALSE(app.stderrText().contains(Warning));
    ASSERT_TRUE(e2e::press(app, "←"));
    EXPECT_TRUE(app.waitFor("screen", [&](const QJsonObject&) { return wentTo(app, "seek"); }))
        << "about's way back leads to the lobby";
    app.quit();
}

TEST_F(Links_, aLinkTheSystemCannotOpenOnlyWarns)
{
    struct Case {
        const char* name;
        const char* schemes;
        bool webOpens;
    };
    for (const Case& c : {Case{"nothing opens", "", false}, Case{"no mail links", "https,http", true}}) {
        SCOPED_TRACE(c.name);
        AppDriver app;
        startApp(app, c.schemes);
        QJsonArray opened;
        int warnings = 0;
        for (const Link& link : links()) {
            SCOPED_TRACE(link.name);
            reach(app, link);
            const QStringList textsBefore = app.texts();
            ASSERT_TRUE(e2e::press(app, link.press));
            if (c.webOpens)
                opened.append(link.webOnlyAddress);
            else
                ++warnings;
            EXPECT_EQ(app.send("opened")["urls"].toArray(), opened);
            EXPECT_EQ(int(app.stderrText().count(Warning)), warnings);
            EXPECT_EQ(app.screen(), link.screen);
            EXPECT_EQ(app.texts(), textsBefore) << "nothing shown to the user";
            EXPECT_TRUE(app.send("alert")["alert"].isNull());
        }
        app.quit();
    }
}
