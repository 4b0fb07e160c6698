/*
 * Builds a static screen in one pass: a title, a back button to "seek", a table of link rows and a
 * version line at the bottom. A local table keeps each row's text, glyph and action together, and
 * one loop draws them. The actions capture nothing from the screen, so it keeps no state of its
 * own and needs no clean-up.
 */
#include "about.h"

#include "L10n.h"
#include "config.h"
#include "functions.h"
#include "globals.h"
#include "titleBar.h"
#include "widgets.h"

#include <cmath>
#include <functional>

namespace {

constexpr double RowsPerScreen = 13;
constexpr double ButtonRightOfCentre = 3.5; // in c
constexpr double PressedGrey = 0.7, VersionPressedGrey = 0.5, LabelAlpha = 0.8;

// The text goes through runText when the row is drawn and is read as Latin-1, so other characters
// belong in label, which is drawn as it stands.
struct AboutRow {
    const char* text;
    QString label;
    double labelSize; // in c
    std::function<void()> action;
};

} // namespace

void AboutScreen::create(display::Group* view, const QJsonObject&)
{
    const double c = config::squareUnit(), h = config::safeHeight() / RowsPerScreen;
    display::Text* title = titlebar::newTitle(view, runText(QStringLiteral("About")));
    titlebar::newBackButton(view, [] { scenes::gotoScreen(QStringLiteral("seek"), scenes::slideRight()); });

    const Rgb light = blackColor();
    // U+FE0E after a glyph asks for its plain text form instead of the colour emoji, so that the
    // label colours below can apply to it.
    const std::vector<AboutRow> rows{
        {"Write a Review", QStringLiteral("☆"), 0.5, [] { openReviewPage(); }},
        {"More Apps", QStringLiteral("☞"), 0.75, [] { openLink(MakerPageUrl); }},
        {"Buy Me a Coffee", QStringLiteral("☕\uFE0E"), 0.75, [] { openLink(DonationPageUrl); }},
        {"Send Email to Support", QStringLiteral("✍\uFE0E"), 0.75,
         [] { handleEmailButtonEvent(QStringLiteral("ended")); }},
    };
    double y = title->y();
    for (const AboutRow& row : rows) {
        // Stepping before drawing puts the first row one pitch below the title instead of on top
        // of it.
        y += h;
        titlebar::newLeftText(view, runText(QLatin1String(row.text)), config::safeX() + c / 5, y, title->fontSize());
        // The fill is the same black pressed or not; only the label's change to grey shows the
        // press.
        widgets::newButton(view, {.label = row.label,
                                  .x = config::CenterX + ButtonRightOfCentre * c,
                                  .y = y,
                                  .width = c,
                                  .height = c,
                                  .shape = widgets::ButtonOptions::Shape::Rect,
                                  .fillDefault = {0, 0, 0, 1},
                                  .fillOver = {0, 0, 0, 1},
                                  .fontSize = std::ceil(row.labelSize * c),
                                  .labelDefault = colorOf(light),
                                  .labelOver = display::grey(PressedGrey),
                                  .onRelease = row.action});
    }

    // With c = 50 the text size is ceil(12.5) = 13, so the line sits 13 above the bottom of the
    // safe height and its press area is 26 high.
    const double versionSize = std::ceil(c / 4);
    widgets::newButton(view, {.label = AppInfo,
                              .x = config::CenterX,
                              .y = config::safeHeight() - versionSize,
                              .width = config::safeWidth(),
                              .height = 2 * versionSize,
                              .shape = widgets::ButtonOptions::Shape::Rect,
                              .fillDefault = {0, 0, 0, 1},
                              .fillOver = {0, 0, 0, 1},
                              .fontSize = versionSize,
                              .labelDefault = {1, 1, 1, LabelAlpha},
                              .labelOver = display::grey(VersionPressedGrey),
                              .onRelease = [] { handleEmailButtonEvent(QStringLiteral("ended")); }});
}
