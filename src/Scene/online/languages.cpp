/*
 * Lists the interface languages as radio switches and applies a choice at once, without leaving
 * the screen. create draws a row per table entry and keeps the title, because choose() rewrites it
 * after storing the new code.
 */
#include "languages.h"
// Slot names before the globals they name, which they would shadow otherwise.
#include "settings_rules.h"

#include "L10n.h"
#include "config.h"
#include "console.h"
#include "globals.h"
#include "sheets.h"
#include "titleBar.h"

#include <cmath>

namespace {
constexpr double RowsPerScreen = 14;
constexpr double SwitchSize = 50;
constexpr double SwitchTopAboveRow = 24;
} // namespace

void LanguagesScreen::create(display::Group* view, const QJsonObject&)
{
    const double c = config::squareUnit(), r = config::safeHeight() / RowsPerScreen;
    m_title = titlebar::newTitle(view, runText(QStringLiteral("Select Interface Language")));
    titlebar::newBackButton(view, [] { scenes::gotoScreen(QStringLiteral("settings"), scenes::slideRight()); });

    // The switches share one group, which makes them one radio group.
    display::Group* radios = display::newGroup(view);
    double y = m_title->y() + c;
    for (const settingsrules::LanguageName& language : settingsrules::languageNames()) {
        titlebar::newLeftText(view, language.name, config::safeX() + c, y, std::ceil(c / 3));
        widgets::SwitchOptions o;
        o.x = config::safeX() + c / 2;
        // The offsets come to -24 + 25, so the switch is placed 1 unit below the row's y.
        o.y = y - SwitchTopAboveRow + SwitchSize / 2;
        o.width = o.height = SwitchSize;
        // A Lang missing from the table leaves the whole group off.
        o.on = language.code == Lang;
        o.sheet = sheets::radioCheckbox();
        o.frameOff = sheets::RadioOff;
        o.frameOn = sheets::RadioOn;
        o.controlLabel = language.name;
        // Copies the code into the handler, since the loop's reference is gone by the time of a
        // press.
        o.onPress = [this, code = language.code](bool) { choose(code); };
        widgets::newSwitch(radios, o);
        y += r;
    }
}

void LanguagesScreen::choose(const QString& code)
{
    console(QStringLiteral("Switch with ") + code);
    // Has to precede runText, which would otherwise still give the title in the previous language.
    changeSetting(Slot::Lang, code);
    m_title->setText(runText(QStringLiteral("Select Interface Language")));
}
