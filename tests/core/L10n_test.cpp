/*
 * Checks how the interface language is chosen and how a text is looked up in that language.
 * langText takes the language from slot 8 of TableSettings or, when that slot holds no text, from
 * the two device texts; it sets Lang, saves a new choice and builds arrayText for the server's
 * host. runText then depends on both Lang and arrayText, so tests either call langText first or
 * set Lang on top of the table made in SetUp. These are globals shared by the whole process, which
 * is why the fixture saves and restores them. The tests of the table's contents build their own
 * copy with buildTextTable.
 */
#include "L10n.h"
#include "console.h"
#include "functions.h"
#include "globals.h"
#include "native.h"
#include "storage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// Every key the screens pass besides the two that carry the server's host.
const char* const ScreenKeys[] = {
    "* This is not an official app, so lichess only allows rapid and classic", "About",
    "Accept draw", "Best move, keep going...", "Black", "Buy Me a Coffee", "Cancel", "Casual",
    "Change player", "Close", "Computer Game", "Decline draw", "declines draw", "Delete Account",
    "Draw", "Encyclopedia of Chess Openings", "Engine not available", "Famous Chess Players", "Favorite Games",
    "Find the best move",
    "For the program to work on this device,\nyou need to install an SSL certificate",
    "Game aborted", "Game Over", "Games", "Go to install", "Historical Games", "History",
    "Human Game", "Increment in seconds", "Interface language", "Internet search...", "Last Games",
    "left the game", "Level", "Loading...", "Main screen", "Mate", "Mate in 2 moves",
    "Mate in 3 moves", "Me", "Menu", "Minutes per side", "Mode", "More Apps", "Name", "New Game",
    "No", "No Gamers", "No Games", "No puzzles found", "Not now", "Offer draw", "offers draw", "Offline", "OK", "Play",
    "Play Offline", "Play with Computer", "Play with Human", "Prepare...", "Preparing...",
    "Puzzles", "Random", "Rate the app", "Rated", "Rating", "Rating range", "Resign", "resigned",
    "Run the program", "Search for an opponent...", "Select Interface Language",
    "Send Email to Support", "Settings", "Share This App", "Side", "Sign in",
    "Sign in with Lichess to continue", "Sound Off", "Sound On", "Stalemate", "Success!",
    "Thinking...", "Time's Up", "today", "Top 10", "unknown", "Victory", "White", "won",
    "Write a Review", "Years", "yesterday", "You can rate this app or write a review.", "Your move",
};

using TextField = QString TextRow::*;
// Pairs each language code with the row field that holds its text, so a test can loop over the
// languages. English is left out because its field may be empty, in which case the key itself is
// shown.
const struct {
    const char* lang;
    TextField field;
} Translations[] = {
    {"ru", &TextRow::russian}, {"de", &TextRow::germany}, {"fr", &TextRow::france},
    {"es", &TextRow::spain},   {"pt", &TextRow::portugal}, {"it", &TextRow::italian},
    {"tr", &TextRow::turk},    {"zh", &TextRow::china},   {"ja", &TextRow::japan},
    {"hi", &TextRow::hindi},
};

// Returns the first row whose main text equals the key exactly, or nullptr. The pointer points
// into the caller's list, so that list must outlive it and stay unchanged.
const TextRow* rowOf(const QList<TextRow>& rows, const QString& key)
{
    for (const TextRow& row : rows) {
        if (row.main == key)
            return &row;
    }
    return nullptr;
}

// Keeps the globals a test changes and puts them back afterwards.
class L10nTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals are copied before the ASSERT below, because GoogleTest runs TearDown even
        // after a fatal failure in SetUp, and TearDown would otherwise write back empty values.
        m_lang = Lang;
        m_rows = arrayText;
        m_base = ServerBaseUrl;
        m_settings = TableSettings;
        ASSERT_TRUE(m_docs.isValid());
        // langText saves settings.json, so the documents folder is pointed at a temporary one that
        // goes away with the fixture.
        storage::setDocumentsDir(m_docs.path());
        arrayText = buildTextTable(QStringLiteral("lichess.org"));
    }
    void TearDown() override
    {
        Lang = m_lang;
        arrayText = m_rows;
        ServerBaseUrl = m_base;
        TableSettings = m_settings;
        // A sink may hold a reference to a local of the test body, which is gone by now, so it
        // must not stay installed.
        consolelog::setSink({});
        native::setDeviceLanguage(QString());
        native::setDeviceLocale(QString());
    }

    QTemporaryDir m_docs;

private:
    QString m_lang;
    QList<TextRow> m_rows;
    QString m_base;
    QJsonArray m_settings;
};

// Needs no fixture, as chooseLanguage gets both texts as arguments. The order of the codes
// decides, not which text holds the match: "fr-CA" with locale "de" gives "de" because DE is tried
// before FR, while "es-ES" with "tr" gives "es" because ES is tried before TR.
TEST(ChooseLanguage, FirstCodeInTheFixedOrderWinsAcrossBothTexts)
{
    const struct {
        const char* name;
        const char* ui;
        const char* locale;
        const char* lang;
    } rows[] = {
        {"DE is tested before FR, and the locale counts", "fr-CA", "de", "de"},
        {"a region part matches", "en-PT", "", "pt"},
        {"no code in either text gives English", "nl-BE", "nl", "en"},
        {"both texts empty give English", "", "", "en"},
        {"lower case is read as upper case", "ru-ru", "", "ru"},
        {"the locale alone decides", "", "ja_JP", "ja"},
        {"an earlier code in the locale beats the UI text", "ru-RU", "it", "it"},
        {"an earlier code in the UI text beats the locale", "es-ES", "tr", "es"},
        {"a script part matches", "zh-Hans-CN", "", "zh"},
        {"Hindi", "hi-IN", "en", "hi"},
        {"a code inside a word counts too", "Deutsch", "", "de"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(chooseLanguage(QString::fromUtf8(row.ui), QString::fromUtf8(row.locale)),
                  QString::fromUtf8(row.lang));
    }
}

TEST_F(L10nTest, FirstStartChoosesFromTheDeviceSavesAndPrintsBothTexts)
{
    const struct {
        const char* name;
        // Slots count from 1, so slot 8 is array index 7. The rows cover the three ways it can
        // hold no language: an array that is too short, a null and an empty text.
        QJsonArray settings;
        const char* ui;
        const char* locale;
        const char* lang;
    } rows[] = {
        {"slot 8 missing", QJsonArray{8, 600}, "fr-CA", "de", "de"},
        {"slot 8 null", QJsonArray{8, 600, 0, "random", 10, 0, "random", QJsonValue()}, "en-PT",
         "en", "pt"},
        {"slot 8 empty text", QJsonArray{8, 600, 0, "random", 10, 0, "random", ""}, "nl-BE", "nl",
         "en"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList lines;
        // The sink writes into this row's own list, so it is installed anew on each pass, before
        // langText prints.
        consolelog::setSink([&lines](const QString& line) { lines << line; });
        TableSettings = row.settings;
        native::setDeviceLanguage(QString::fromUtf8(row.ui));
        native::setDeviceLocale(QString::fromUtf8(row.locale));

        langText();

        const QString lang = QString::fromUtf8(row.lang);
        EXPECT_EQ(Lang, lang);
        EXPECT_EQ(settingsSlot(Slot::Lang).toString(), lang);
        // Reads the file back from disk, since the check above only proves that the array in
        // memory was changed.
        const auto saved = storage::readFile(storage::pathFor(QStringLiteral("settings.json")));
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(QJsonDocument::fromJson(*saved).array().at(7).toString(), lang);
        // Exactly two lines are expected, the UI text first and the locale second; the ASSERT also
        // guards the two at() calls below.
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines.at(0).contains(QString::fromUtf8(row.ui)));
        EXPECT_TRUE(lines.at(1).contains(QString::fromUtf8(row.locale)));
    }
}

// Both device texts point to German while slot 8 holds "ja", so any new choice would show up as
// "de".
TEST_F(L10nTest, StoredLanguageIsNeverChosenAgain)
{
    consolelog::setSink([](const QString&) {});
    TableSettings = QJsonArray{8, 600, 0, "random", 10, 0, "random", "ja"};
    native::setDeviceLanguage(QStringLiteral("de-DE"));
    native::setDeviceLocale(QStringLiteral("de"));

    langText();

    EXPECT_EQ(Lang, QStringLiteral("ja"));
    EXPECT_EQ(settingsSlot(Slot::Lang).toString(), QStringLiteral("ja"));
    EXPECT_EQ(runText(QStringLiteral("Resign")), QStringLiteral("投了"));
}

TEST_F(L10nTest, TableIsBuiltForTheHostOfServerBaseUrl)
{
    consolelog::setSink([](const QString&) {});
    TableSettings = QJsonArray{8, 600, 0, "random", 10, 0, "random", "de"};
    // The host is what remains without the scheme and the trailing slash: "chess.example.net".
    // SetUp built the table for another host, so the checks below pass only if langText builds it
    // again.
    ServerBaseUrl = QStringLiteral("https://chess.example.net/");

    langText();

    ASSERT_EQ(arrayText.size(), TextRowCount);
    EXPECT_EQ(authorizationTitleKey(), QStringLiteral("Authorization on chess.example.net"));
    EXPECT_EQ(runText(authorizationTitleKey()), QStringLiteral("Anmeldung bei chess.example.net"));
    EXPECT_TRUE(deleteAccountNoticeKey().startsWith(
        QStringLiteral("You will be redirected to chess.example.net to delete your account.")));
    EXPECT_TRUE(runText(deleteAccountNoticeKey()).contains(QStringLiteral("chess.example.net")));
    // The key with the former host no longer has a row, so it comes back unchanged although the
    // language is German.
    EXPECT_EQ(runText(QStringLiteral("Authorization on lichess.org")),
              QStringLiteral("Authorization on lichess.org"));
}

TEST_F(L10nTest, HostTextsNameTheHostInEveryLanguage)
{
    const QString host = QStringLiteral("lichess.org");
    const QList<TextRow> rows = buildTextTable(host);
    // This text is itself the key, so it has to match the table's row character for character.
    const QString notice = QStringLiteral(
        "You will be redirected to lichess.org to delete your account. Enter your username and "
        "password on the site and click the sign in button. Then select the Preferences menu item "
        "and then the Close Account item.");
    for (const QString& key : {QStringLiteral("Authorization on lichess.org"), notice}) {
        SCOPED_TRACE(key.toStdString());
        const TextRow* row = rowOf(rows, key);
        // Must be an ASSERT, because the loop below dereferences row.
        ASSERT_NE(row, nullptr);
        for (const auto& t : Translations) {
            SCOPED_TRACE(t.lang);
            EXPECT_TRUE((row->*t.field).contains(host));
        }
    }
}

// A filled english field replaces the key, as "Your move" becomes "Your turn"; an empty one leaves
// it, as with "Cancel". "Last Games" shows that the row for "Games" applies to that whole key
// only.
TEST_F(L10nTest, EnglishShowsTheKeyUnlessItsRowSaysOtherwise)
{
    Lang = QStringLiteral("en");
    const struct {
        const char* key;
        const char* text;
    } rows[] = {
        {"Your move", "Your turn"},
        {"Play with Human", "Play with a Human"},
        {"Play with Computer", "Play with the Computer"},
        {"Games", "My Games"},
        {"Thinking...", "Estimate..."},
        {"Cancel", "Cancel"},
        {"Last Games", "Last Games"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(runText(QString::fromUtf8(row.key)), QString::fromUtf8(row.text));
    }
}

TEST_F(L10nTest, UnknownLanguageOrKeyGivesTheKey)
{
    const QStringList keys = {QStringLiteral("Your move"), QStringLiteral("Cancel"),
                              QStringLiteral("Games")};
    // Codes match exactly, in lower case and without a region. An unknown language does not fall
    // back to English: "Your move" stays as it is instead of becoming "Your turn".
    for (const QString& lang : {QStringLiteral("xx"), QString(), QStringLiteral("EN"),
                                QStringLiteral("de-DE"), QStringLiteral("germany")}) {
        SCOPED_TRACE(lang.toStdString());
        Lang = lang;
        for (const QString& key : keys)
            EXPECT_EQ(runText(key), key);
    }
    // A key matches only as it stands: case and blanks count.
    const QStringList missing = {QStringLiteral("No such text"), QStringLiteral("cancel"),
                                 QStringLiteral("Cancel "), QString()};
    // The empty key also equals the main text of the table's padding rows, and the result must
    // still be empty.
    for (const char* lang : {"en", "ru", "de", "fr", "es", "pt", "it", "tr", "zh", "ja", "hi"}) {
        SCOPED_TRACE(lang);
        Lang = QString::fromLatin1(lang);
        for (const QString& key : missing)
            EXPECT_EQ(runText(key), key);
    }
}

// Both rows have the same key, and only the second has a German text. German must give the key
// "Resign", not "Second row": the search ends at the first matching row even when its field is
// empty.
TEST_F(L10nTest, FirstMatchingRowWinsAndAnEmptyFieldShowsTheKey)
{
    TextRow first;
    first.main = QStringLiteral("Resign");
    first.france = QStringLiteral("Abandonner");
    TextRow second = first;
    second.france = QStringLiteral("Second row");
    second.germany = QStringLiteral("Second row");
    arrayText = {first, second};

    Lang = QStringLiteral("fr");
    EXPECT_EQ(runText(QStringLiteral("Resign")), QStringLiteral("Abandonner"));
    Lang = QStringLiteral("de");
    EXPECT_EQ(runText(QStringLiteral("Resign")), QStringLiteral("Resign"));
}

TEST_F(L10nTest, EveryScreenKeyHasATranslationWithTheSameLineBreaks)
{
    const QList<TextRow> rows = buildTextTable(QStringLiteral("lichess.org"));
    ASSERT_EQ(rows.size(), TextRowCount);
    for (const char* k : ScreenKeys) {
        const QString key = QString::fromUtf8(k);
        SCOPED_TRACE(k);
        const TextRow* row = rowOf(rows, key);
        ASSERT_NE(row, nullptr);
        for (const auto& t : Translations) {
            SCOPED_TRACE(t.lang);
            const QString& text = row->*t.field;
            EXPECT_FALSE(text.trimmed().isEmpty());
            // The key about the SSL certificate holds one line break, so each translation needs
            // exactly one; a key without a break allows none.
            EXPECT_EQ(text.count(u'\n'), key.count(u'\n'));
        }
    }
}

TEST_F(L10nTest, TableHoldsEachKeyOnceAndPadsWithEmptyRows)
{
    const QList<TextRow> rows = buildTextTable(QStringLiteral("lichess.org"));
    ASSERT_EQ(rows.size(), TextRowCount);
    QSet<QString> keys;
    int filled = 0;
    for (const TextRow& row : rows) {
        // An empty main text marks a padding row, which fills the table up to TextRowCount and is
        // not counted.
        if (row.main.isEmpty()) {
            EXPECT_TRUE(row.english.isEmpty() && row.germany.isEmpty() && row.hindi.isEmpty());
            continue;
        }
        // The final count must equal the screen keys plus two, so a text added to the table needs
        // its key in ScreenKeys as well, or this test fails.
        ++filled;
        EXPECT_FALSE(keys.contains(row.main)) << row.main.toStdString();
        keys.insert(row.main);
    }
    // The screen keys and the two host texts, nothing lost to the row limit.
    EXPECT_EQ(filled, int(std::size(ScreenKeys)) + 2);
}

} // namespace
