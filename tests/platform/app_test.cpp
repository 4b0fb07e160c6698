/*
 * These tests exercise three stateful parts of the platform layer: command line parsing, the
 * native services and the alert stack. The parsing tests go through one helper that runs the
 * parser under a console capture, so they can check both the resulting options and the printed
 * lines. The native tests work on process-wide state, so they count from a starting value, reset
 * first or clear what they set.
 */
#include "app.h"
#include "native.h"
#include "platform_support.h"

#include <gtest/gtest.h>

namespace {

platform::AppOptions parse(QStringList args, QStringList* console = nullptr)
{
    ConsoleCapture capture;
    // Element 0 stands for the program name, as in argv, so the flags under test begin at element
    // 1.
    args.prepend("quennet");
    const platform::AppOptions o = platform::parseOptions(args);
    if (console)
        *console = capture.lines;
    return o;
}

TEST(AppOptions, everyFlagOfTheCommandLineIsRead)
{
    const auto o = parse({"--documents", "/d", "--resources", "/r", "--server", "http://127.0.0.1:9/",
                          "--stockfish", "/bin/sf", "--device-language", "fr-CA", "--device-locale", "de",
                          "--store", "apple", "--ca-file", "/ca.pem", "--window", "300x500", "--automation"});
    EXPECT_EQ(o.documentsDir, "/d");
    EXPECT_EQ(o.resourcesDir, "/r");
    EXPECT_EQ(o.serverUrl, "http://127.0.0.1:9/");
    EXPECT_EQ(o.stockfishPath, "/bin/sf");
    EXPECT_EQ(o.deviceLanguage, "fr-CA");
    EXPECT_EQ(o.deviceLocale, "de");
    EXPECT_TRUE(o.appleStore);
    EXPECT_EQ(o.caFile, "/ca.pem");
    EXPECT_EQ(o.windowSize, QSize(300, 500));
    EXPECT_TRUE(o.automation);
}

TEST(AppOptions, badFlagsPrintALineAndKeepTheDefaults)
{
    struct Row { const char* name; QStringList args; };
    const Row rows[] = {{"an unknown flag", {"--fly"}},
                        {"a store that is neither apple nor other", {"--store", "google"}},
                        {"a malformed window size", {"--window", "big"}},
                        {"a flag without its value", {"--documents"}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList lines;
        const auto o = parse(row.args, &lines);
        // Exactly one line also means that a bad value such as "google" is not reported a second
        // time as a flag of its own.
        EXPECT_EQ(lines.size(), 1);
        EXPECT_FALSE(o.appleStore);
        EXPECT_EQ(o.windowSize, QSize(platform::DefaultWindowWidth, platform::DefaultWindowHeight));
        EXPECT_TRUE(o.documentsDir.isEmpty());
    }
}

TEST(Native, urlsAreRecordedAndOnlyWebAndMailOpen)
{
    ensureApp();
    EXPECT_TRUE(native::canOpenUrl("https://a.example/"));
    EXPECT_TRUE(native::canOpenUrl("mailto:x@example.org"));
    EXPECT_FALSE(native::canOpenUrl("file:///etc/passwd"));
    // The list of opened URLs outlives a single test, so only its growth counts. The refused
    // javascript link must add nothing, which leaves the mail link as the one new entry.
    const int before = int(native::openedUrls().size());
    EXPECT_FALSE(native::openUrl("javascript:alert(1)"));
    native::composeMail("help@example.org", "Quennet 1.41");
    ASSERT_EQ(native::openedUrls().size(), before + 1);
    EXPECT_EQ(native::openedUrls().last(), "mailto:help@example.org?subject=Quennet%201.41");
    EXPECT_FALSE(native::hasRateDialog());
    EXPECT_FALSE(native::hasShareSheet());
    EXPECT_FALSE(native::hasMailComposer()) << "support mail goes out as a mailto link";
}

TEST(Native, overridesWinOverTheSystem)
{
    native::setDeviceLanguage("fr-CA");
    native::setDeviceLocale("de");
    EXPECT_EQ(native::deviceLanguage(), "fr-CA");
    EXPECT_EQ(native::deviceLocale(), "de");
    // An empty string lifts the override, so the system's own language must come back.
    native::setDeviceLanguage("");
    native::setDeviceLocale("");
    EXPECT_FALSE(native::deviceLanguage().isEmpty());
}

TEST(Native, alertsStackAndAnswerTheirOwnHandler)
{
    resetPlatform();
    QList<int> answers;
    // The + binds before the <<, so each handler appends one number. Button 2 of "Second" gives
    // 22, then button 1 of "First" gives 11.
    native::showAlert("First", "one", {"A"}, [&](int n) { answers << 10 + n; });
    native::showAlert("Second", "two", {"B", "C"}, [&](int n) { answers << 20 + n; });
    EXPECT_EQ(native::currentAlert()->title, "Second");
    EXPECT_TRUE(native::pressAlertButton(2));
    EXPECT_EQ(native::currentAlert()->title, "First");
    EXPECT_FALSE(native::pressAlertButton(2));
    EXPECT_TRUE(native::pressAlertButton(1));
    EXPECT_FALSE(native::currentAlert());
    EXPECT_EQ(answers, QList<int>({22, 11}));
}

} // namespace
