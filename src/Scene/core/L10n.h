#pragma once
// UI texts in 11 languages. Every text the app shows in its own words goes
// through runText with its English wording as the key.
#include <QList>
#include <QString>

// One key and its texts; an empty language field means the key is shown.
struct TextRow {
    QString main; // the English key
    QString english;
    QString russian;
    QString germany;
    QString france;
    QString spain;
    QString portugal;
    QString italian;
    QString turk;
    QString china;
    QString japan;
    QString hindi;
};

inline constexpr int TextRowCount = 101;

// The text table: TextRowCount rows, built once by langText, read by runText.
extern QList<TextRow> arrayText;

// The key's text in the language of Lang; the key itself when Lang is not one
// of the 11 codes, when no row holds the key or when the row's field is empty.
QString runText(const QString& key);

// Start-up: prints the device's UI and locale languages to the console,
// chooses the language when settings slot 8 is empty (and saves the record),
// sets Lang from slot 8 and builds arrayText for the host of ServerBaseUrl.
void langText();

// The language code for the device's two texts: the first of DE FR ES PT IT
// TR ZH JA HI RU found anywhere in either text (case ignored), else "en".
QString chooseLanguage(const QString& uiLanguage, const QString& localeLanguage);

// The TextRowCount rows of the table, with the two server texts built for host.
QList<TextRow> buildTextTable(const QString& host);

// The two keys that carry the server's host name (host of ServerBaseUrl):
// the sign-in web view's title and the "Delete Account" notice.
QString authorizationTitleKey();
QString deleteAccountNoticeKey();
