// The settings and language screens through the app: what each press
// writes, what a visit shows for the stored values, and the ways out.
#include "screen_helpers.h"
#include "screens_e2e.h"

#include <gtest/gtest.h>

using namespace screens_e2e;

namespace {

// About 73.14 units, the distance the lower rows move when the rating range row goes or comes
// back.
constexpr double RowStep = 1024.0 / 14;
const QString RadioSheet = QStringLiteral("Art/widget-radio-checkbox.png");

// Each test drives its own app process. Stored values are set through startApp before open, so
// that the screen is built from them. Controls are then found by what is drawn, that is by row
// label, position and fill, and not by any internal name.
class Settings : public ::testing::Test {
protected:
    void SetUp() override { ensureTestApp(); }

    // Each entry is a slot name and a value, so "AiLevelSet 0" is sent as "set AiLevelSet 0". Text
    // values carry their own quotes, as in AiSideSet "purple". The ASSERT macros need a function
    // that returns void, which is why no result is given back.
    void startApp(AppDriver& app, const QStringList& sets = {})
    {
        ASSERT_TRUE(app.start());
        for (const QString& set : sets)
            ASSERT_TRUE(app.send("set " + set)["ok"].toBool()) << set.toStdString();
    }
    // Also called while the same screen is already up, to get a new visit that reads the stored
    // values again.
    static void open(AppDriver& app, const QString& screen)
    {
        ASSERT_TRUE(app.send("open " + screen)["ok"].toBool());
        ASSERT_EQ(app.screen(), screen);
    }
    // The segment texts on the row of the n-th label `label`.
    static QList<QJsonObject> segments(AppDriver& app, const QString& label, int occurrence)
    {
        QList<QJsonObject> found;
        // The same label can stand on two rows: "Minutes per side" is the AI row at occurrence 1
        // and the human row at occurrence 2.
        const std::optional<QJsonObject> row = textItem(app, label, occurrence);
        if (!row)
            return found;
        // The limit of 300 keeps the row's own label out, since labels stand at the left. A centre
        // within 2 units of the label's counts as the same row. A label that is not shown gives an
        // empty list.
        for (const QJsonObject& item : items(app))
            if (item["kind"] == QStringLiteral("text") && item["x"].toDouble() > 300 &&
                std::abs(centreY(item) - centreY(*row)) < 2)
                found << item;
        return found;
    }
    // Returns false when the row or the segment is not shown, so callers can assert on the press
    // itself.
    static bool pressSegment(AppDriver& app, const QString& label, int occurrence, const QString& segment)
    {
        for (const QJsonObject& item : segments(app, label, occurrence))
            if (item["text"] == segment)
                return tapItem(app, item);
        return false;
    }
    // The selected segment draws its label white, the others black.
    static QString selected(AppDriver& app, const QString& label, int occurrence = 1)
    {
        // Texts are joined and not stopped at the first hit, so two selected segments would give a
        // text such as "38" that matches no expected value. No selected segment gives an empty
        // text.
        QString text;
        for (const QJsonObject& item : segments(app, label, occurrence))
            if (item["fill"].toArray() == QJsonArray{1, 1, 1, 1})
                text += item["text"].toString();
        return text;
    }
};

} // namespace

TEST_F(Settings, everyPressIsWrittenToItsSlotAtOnce)
{
    struct Row {
        const char* name;
        QString label;
        int occurrence;
        QString segment;
        Slot slot;
        // The stored form, which can differ from the segment's text: 15 AI minutes are kept as 15
        // * 60 = 900 seconds, while 25 human minutes stay 25, and "+ - 100" is kept as 1.
        QJsonValue value;
    };
    // The order matters, as all rows run in one app. Casual hides the rating range, so Rated has
    // to come before the row that presses "+ - 100". Black comes well before Random, so the last
    // press really changes the side.
    const std::vector<Row> rows{
        {"AI level 3", "Level", 1, "3", Slot::AiLevelSet, 3},
        {"AI 15 minutes as seconds", "Minutes per side", 1, "15", Slot::AiTimeSet, 900},
        {"AI increment 10", "Increment in seconds", 1, "10", Slot::AiIncSet, 10},
        {"AI side black", "Side", 1, "Black", Slot::AiSideSet, "black"},
        {"casual play", "Mode", 1, "Casual", Slot::HumanMode, 0},
        {"rated play", "Mode", 1, "Rated", Slot::HumanMode, 1},
        {"rating range of 100", "Rating range", 1, "+ - 100", Slot::HumanRatingRange, 1},
        {"human 25 minutes", "Minutes per side", 2, "25", Slot::HumanTimeSet, 25},
        {"human increment 15", "Increment in seconds", 2, "15", Slot::HumanIncSet, 15},
        {"AI side random again", "Side", 1, "Random", Slot::AiSideSet, "random"},
    };
    AppDriver app;
    startApp(app);
    open(app, "settings");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(pressSegment(app, row.label, row.occurrence, row.segment));
        // The saved value is checked first, so that asking the app for its live value cannot be
        // what brought the write about.
        EXPECT_EQ(e2e::savedSlot(app, row.slot), row.value) << "on disk before the next command";
        EXPECT_EQ(e2e::slot(app, row.slot), row.value);
        EXPECT_EQ(selected(app, row.label, row.occurrence), row.segment);
    }
    // The globals hold the same units as the slots: seconds for the AI, minutes for the human.
    EXPECT_EQ(app.global("AiTimeSet"), 900);
    EXPECT_EQ(app.global("HumanTimeSet"), 25);
    // A new visit shows what was written.
    open(app, "settings");
    EXPECT_EQ(selected(app, "Level"), "3");
    EXPECT_EQ(selected(app, "Minutes per side", 2), "25");
    EXPECT_EQ(selected(app, "Rating range"), "+ - 100");
    app.quit();
}

TEST_F(Settings, storedValuesOutsideTheListsShowTheFallbacksAndStayStored)
{
    AppDriver app;
    // None of the first six values has a segment of its own: 700 seconds, for instance, is not a
    // whole number of minutes. HumanMode 1 selects rated play.
    startApp(app, {"AiLevelSet 0", "AiTimeSet 700", "AiIncSet 7", "AiSideSet \"purple\"", "HumanTimeSet 12",
                   "HumanIncSet 3", "HumanMode 1"});
    open(app, "settings");
    EXPECT_EQ(selected(app, "Level"), "8");
    EXPECT_EQ(selected(app, "Minutes per side", 1), "10");
    EXPECT_EQ(selected(app, "Increment in seconds", 1), "0");
    EXPECT_EQ(selected(app, "Side"), "Random");
    EXPECT_EQ(selected(app, "Minutes per side", 2), "8");
    EXPECT_EQ(selected(app, "Increment in seconds", 2), "0");
    // Showing a fallback must not write it back. The level row shows 8 while the slot still holds
    // 0.
    for (const auto& [slot, value] : std::vector<std::pair<Slot, QJsonValue>>{
             {Slot::AiLevelSet, 0}, {Slot::AiTimeSet, 700}, {Slot::AiIncSet, 7}, {Slot::AiSideSet, "purple"},
             {Slot::HumanTimeSet, 12}, {Slot::HumanIncSet, 3}})
        EXPECT_EQ(e2e::savedSlot(app, slot), value) << "slot " << slotNumber(slot);
    // A press on the AI row stores 5 * 60 = 300 and leaves the human row's odd value of 12 alone.
    ASSERT_TRUE(pressSegment(app, "Minutes per side", 1, "5"));
    EXPECT_EQ(e2e::savedSlot(app, Slot::AiTimeSet), 300);
    EXPECT_EQ(e2e::savedSlot(app, Slot::HumanTimeSet), 12) << "only the pressed control writes";
    app.quit();
}

TEST_F(Settings, segmentWordsAreTranslatedAndNumbersStayAsTheyAre)
{
    AppDriver app;
    // The language is set before the screen opens, so that it is built in German. Rated mode is
    // needed because the rating range row is hidden in casual play.
    startApp(app, {"Lang \"de\"", "HumanMode 1"});
    open(app, "settings");
    // Rows are looked up by their translated label, as that is what is drawn. The texts are
    // sorted, so the expected lists are in code point order and not in the order on screen: "+ -
    // 100" comes before "Zufällig".
    auto labels = [&](const QString& row) {
        QStringList texts;
        for (const QJsonObject& item : segments(app, row, 1))
            texts << item["text"].toString();
        texts.sort();
        return texts;
    };
    EXPECT_EQ(labels("Farbe"), (QStringList{"Schwarz", "Weiß", "Zufällig"}));
    EXPECT_EQ(labels("Wertungsbereich"), (QStringList{"+ - 100", "Zufällig"}));
    EXPECT_EQ(labels("Stufe"), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
    app.quit();
}

TEST_F(Settings, casualHidesTheRatingRangeAndLiftsTheRowsBelow)
{
    AppDriver app;
    startApp(app, {"HumanRatingRange 1"});
    open(app, "settings");
    // Positions with the rating row shown, the base for the later comparisons. No mode is set
    // here, so the test counts on rated being the default, and the assertion on "Rating range"
    // confirms it.
    const double rated = centreY(*textItem(app, "Minutes per side", 2));
    const double ratedInc = centreY(*textItem(app, "Increment in seconds", 2));
    ASSERT_TRUE(textItem(app, "Rating range"));

    ASSERT_TRUE(pressSegment(app, "Mode", 1, "Casual"));
    EXPECT_FALSE(textItem(app, "Rating range"));
    EXPECT_FALSE(textItem(app, "+ - 100"));
    // Both human rows move up by exactly one row. The tolerance of 0.6 leaves room for rounding.
    EXPECT_NEAR(centreY(*textItem(app, "Minutes per side", 2)), rated - RowStep, 0.6);
    EXPECT_NEAR(centreY(*textItem(app, "Increment in seconds", 2)), ratedInc - RowStep, 0.6);
    EXPECT_EQ(e2e::savedSlot(app, Slot::HumanRatingRange), 1) << "kept while hidden";

    // A visit in casual mode opens the same way.
    open(app, "settings");
    EXPECT_FALSE(textItem(app, "Rating range"));
    EXPECT_NEAR(centreY(*textItem(app, "Minutes per side", 2)), rated - RowStep, 0.6);

    ASSERT_TRUE(pressSegment(app, "Mode", 1, "Rated"));
    // Going back to rated restores the old position, and the segment chosen before the row was
    // hidden is selected again.
    EXPECT_NEAR(centreY(*textItem(app, "Minutes per side", 2)), rated, 0.6);
    EXPECT_EQ(selected(app, "Rating range"), "+ - 100");
    app.quit();
}

TEST_F(Settings, theSoundToggleWritesLabelsIconAndPlaysOnSwitchingOn)
{
    AppDriver app;
    // A stored value that is neither 0 nor 1 shows as off. The first press then writes 1 and the
    // second 0, so the 2 does not come back.
    startApp(app, {"SoundOn 2"});
    open(app, "settings");
    // The prefix matches both speaker images, so the caller learns which one is drawn. An empty
    // text means that there is none.
    auto icon = [&]() {
        for (const QJsonObject& item : items(app))
            if (item["image"].toString().startsWith("Art/icons/speaker"))
                return item["image"].toString();
        return QString();
    };
    EXPECT_TRUE(textItem(app, "Sound Off"));
    EXPECT_EQ(icon(), "Art/icons/speakeroff.png");
    // The count so far is the base, so sounds played earlier do not matter. Only a rise of one on
    // switching on, and none on switching off, is checked.
    const int plays = app.global("MoveSoundEffect").toInt();

    ASSERT_TRUE(e2e::press(app, "speaker"));
    EXPECT_EQ(e2e::savedSlot(app, Slot::SoundOn), 1);
    EXPECT_TRUE(textItem(app, "Sound On"));
    EXPECT_EQ(icon(), "Art/icons/speakeron.png");
    EXPECT_EQ(app.global("MoveSoundEffect").toInt(), plays + 1);

    ASSERT_TRUE(e2e::press(app, "speaker"));
    EXPECT_EQ(e2e::savedSlot(app, Slot::SoundOn), 0);
    EXPECT_TRUE(textItem(app, "Sound Off"));
    EXPECT_EQ(icon(), "Art/icons/speakeroff.png");
    EXPECT_EQ(app.global("MoveSoundEffect").toInt(), plays + 1) << "no sound when switched off";
    app.quit();
}

TEST_F(Settings, theDonationRowShowsFromTheEleventhStart)
{
    // The two counts lie on either side of the limit. The counter is set after the app has
    // started, so the start itself cannot add to it and the screen sees exactly 10 or 11.
    for (const int starts : {10, 11}) {
        SCOPED_TRACE(starts);
        AppDriver app;
        startApp(app, {QStringLiteral("AppRunCounter %1").arg(starts)});
        open(app, "settings");
        ASSERT_TRUE(scrollUntilText(app, "More Apps"));
        // Goes on past "More Apps", so that a missing donation row is not merely one that lies
        // below the view.
        scrollBy(app, 800);
        EXPECT_EQ(bool(textItem(app, "Buy Me a Coffee")), starts > 10);
        bool cup = false;
        // The icon is looked for apart from the text, so neither can show without the other.
        for (const QJsonObject& item : items(app))
            cup |= item["image"] == QStringLiteral("Art/icons/cup.png");
        EXPECT_EQ(cup, starts > 10);
        app.quit();
    }
}

TEST_F(Settings, theLanguageButtonNamesTheLanguage)
{
    struct Row {
        QString code, name;
    };
    AppDriver app;
    startApp(app);
    // "xx" is no known code, and the button falls back to English for it. All rows share one app,
    // each setting the language before a new visit.
    for (const Row& row : {Row{"de", "Deutsch"}, Row{"en", "English"}, Row{"xx", "English"}, Row{"hi", "हिन्दी"}}) {
        SCOPED_TRACE(row.code.toStdString());
        ASSERT_TRUE(app.send("set Lang \"" + row.code + "\"")["ok"].toBool());
        open(app, "settings");
        const std::optional<QJsonObject> button = textItem(app, row.name);
        ASSERT_TRUE(button);
        EXPECT_GT(button->value("x").toDouble(), 500) << "on the button at the right";
    }
    app.quit();
}

TEST_F(Settings, theWaysOut)
{
    struct Row {
        const char* name;
        QString press;
        QString screen;
    };
    AppDriver app;
    startApp(app);
    // With no language set the language button reads "English", which is why that text opens the
    // list. Every row opens the settings again, as the press before it left them.
    for (const Row& row : {Row{"back to the lobby", "←", "seek"}, Row{"another player", "person", "oauth"},
                           Row{"the language list", "English", "languages"}}) {
        SCOPED_TRACE(row.name);
        open(app, "settings");
        ASSERT_TRUE(e2e::press(app, row.press));
        EXPECT_TRUE(app.waitFor("screen", [&](const QJsonObject&) { return wentTo(app, row.screen); }));
    }
    app.quit();
}

TEST_F(Settings, languagesSwitchAtOnceAndTheSettingsFollow)
{
    AppDriver app;
    startApp(app, {"Lang \"ru\""});
    open(app, "languages");
    // In display order, because the complete list of screen texts is compared with it further
    // down.
    const QStringList names{"English", "中文", "Français", "Deutsch", "Italiano", "日本語",
                            "Português", "Русский", "Española", "Türkçe", "हिन्दी"};
    // Gives the names whose radio is on. Frame 2 of the sheet is the on state, and a radio belongs
    // to the name whose centre is within 3 units of its own. A list is returned so that two radios
    // on at once would show up.
    auto onRows = [&]() {
        QStringList on;
        for (const QJsonObject& radio : items(app)) {
            if (radio["image"] != RadioSheet || radio["frame"].toInt() != 2)
                continue;
            for (const QString& name : names)
                if (std::abs(centreY(*textItem(app, name)) - centreY(radio)) < 3)
                    on << name;
        }
        return on;
    };
    // One radio for each of the eleven names.
    int radios = 0;
    for (const QJsonObject& item : items(app))
        radios += item["image"] == RadioSheet;
    EXPECT_EQ(radios, 11);
    EXPECT_EQ(onRows(), QStringList{"Русский"});

    ASSERT_TRUE(e2e::press(app, "Deutsch"));
    // The console is looked at before waiting, since the line may already be there when the press
    // returns and no further change would follow.
    EXPECT_TRUE(app.stderrText().contains("Switch with de\n") ||
                app.waitFor("texts", [&](const QJsonObject&) { return app.stderrText().contains("Switch with de\n"); }));
    EXPECT_EQ(e2e::savedSlot(app, Slot::Lang), "de") << "on disk before leaving";
    EXPECT_EQ(onRows(), QStringList{"Deutsch"});
    EXPECT_EQ(app.texts(), (QStringList{"Sprache wählen", "←"} + names)) << "the title turns, the names stay";

    // Pressing the language already in use runs the switch once more, hence the count of 2, and
    // does not turn its radio off.
    ASSERT_TRUE(e2e::press(app, "Deutsch"));
    EXPECT_EQ(app.stderrText().count("Switch with de\n"), 2);
    EXPECT_EQ(onRows(), QStringList{"Deutsch"});

    ASSERT_TRUE(e2e::press(app, "←"));
    ASSERT_TRUE(app.waitFor("screen", [&](const QJsonObject&) { return app.screen() == "settings"; }));
    app.send("wait 500"); // the slide
    EXPECT_TRUE(textItem(app, "Einstellungen"));
    EXPECT_TRUE(textItem(app, "Spieler wechseln"));
    EXPECT_TRUE(textItem(app, "Deutsch")) << "the language button";

    ASSERT_TRUE(app.send("set Lang \"xx\"")["ok"].toBool());
    open(app, "languages");
    EXPECT_EQ(onRows(), QStringList{}) << "an unknown code: every switch off";
    app.quit();
}
