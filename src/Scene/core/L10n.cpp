/*
 * Picks the interface language and translates texts by their English key. At start-up langText
 * settles the language code in the settings, copies it to Lang and fills arrayText; runText then
 * reads both for each lookup. Until langText has run there are no rows, and keys come back
 * unchanged.
 */
#include "L10n.h"

#include "L10n_rows.h"
#include "console.h"
#include "functions.h"
#include "globals.h"
#include "native.h"

#include <QJsonValue>
#include <QUrl>

QList<TextRow> arrayText;

namespace {

using TextField = QString TextRow::*;

// The field of a language code; nullptr for anything but the 11 codes.
TextField fieldOf(const QString& lang)
{
    // Pointers to members let runText choose the column once and read it from whichever row
    // matches.
    static const struct {
        const char* code;
        TextField field;
    } fields[] = {
        {"de", &TextRow::germany}, {"fr", &TextRow::france},  {"es", &TextRow::spain},
        {"pt", &TextRow::portugal}, {"it", &TextRow::italian}, {"tr", &TextRow::turk},
        {"zh", &TextRow::china},   {"ja", &TextRow::japan},   {"hi", &TextRow::hindi},
        {"ru", &TextRow::russian}, {"en", &TextRow::english},
    };
    for (const auto& f : fields) {
        if (lang == QLatin1String(f.code))
            return f.field;
    }
    return nullptr;
}

QString serverHost()
{
    return QUrl(ServerBaseUrl).host();
}

} // namespace

QString runText(const QString& key)
{
    const TextField field = fieldOf(Lang);
    if (!field)
        return key;
    for (const TextRow& row : arrayText) {
        if (row.main == key) {
            const QString& text = row.*field;
            return text.isEmpty() ? row.main : text;
        }
    }
    return key;
}

QString chooseLanguage(const QString& uiLanguage, const QString& localeLanguage)
{
    // The order decides when the two texts name different languages.
    static const char* const codes[] = {"DE", "FR", "ES", "PT", "IT", "TR", "ZH", "JA", "HI", "RU"};
    const QString ui = uiLanguage.toUpper();
    const QString locale = localeLanguage.toUpper();
    // The list's order wins, not the interface text: "es-ES" with the locale "en_DE" gives "de",
    // because DE is tried before ES.
    for (const char* code : codes) {
        const QLatin1String c(code);
        if (ui.contains(c) || locale.contains(c))
            return QString(c).toLower();
    }
    return QStringLiteral("en");
}

void langText()
{
    const QString uiLanguage = native::deviceLanguage();
    const QString localeLanguage = native::deviceLocale();
    console(QStringLiteral("Device language: ") + uiLanguage);
    console(QStringLiteral("Device locale: ") + localeLanguage);

    // Missing, null, "" or a value of the wrong type all read as an empty text.
    if (settingsSlot(Slot::Lang).toString().isEmpty()) {
        setSettingsSlot(Slot::Lang, chooseLanguage(uiLanguage, localeLanguage));
        saveSettings();
    }
    Lang = settingsSlot(Slot::Lang).toString();

    arrayText = buildTextTable(serverHost());
}

QList<TextRow> buildTextTable(const QString& host)
{
    QList<TextRow> rows;
    rows.reserve(TextRowCount);
    rows << gameTextRows() << appTextRows() << hostTextRows(host);
    // The count is forced to TextRowCount. Rows beyond it are cut from the end, where the host
    // texts stand, so raise the constant when adding a row.
    if (rows.size() > TextRowCount)
        rows.resize(TextRowCount);
    while (rows.size() < TextRowCount)
        rows.append(TextRow{});
    return rows;
}

QString authorizationTitleKey()
{
    return authorizationTitleKey(serverHost());
}

QString deleteAccountNoticeKey()
{
    return deleteAccountNoticeKey(serverHost());
}
