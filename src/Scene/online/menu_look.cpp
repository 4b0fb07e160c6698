/*
 * Gives the online game screen's buttons, banners and clocks their shapes and colours. The
 * constants hold corner radii, outline widths, alphas and grey levels, which the builders hand to
 * the widgets and display code. A banner is a group whose first child is the box and whose second
 * is the text; setBannerText and bannerText find the text by that position. Banners start hidden,
 * and the caller decides when they show.
 */
#include "menu_look.h"

#include "config.h"
#include "timers.h"

#include <cmath>

namespace menulook {
namespace {

constexpr double ButtonCorner = 4;
constexpr double ButtonOutline = 2;
constexpr double FillAlpha = 0.7;
constexpr double LabelPressed = 0.7;
constexpr double OutlineGrey = 0.7;
constexpr double TwinGrey = 0.5;
constexpr double BannerCorner = 12;
constexpr double BannerOutline = 2;
constexpr double RunningGreen[3] = {57 / 255.0, 70 / 255.0, 36 / 255.0};
constexpr double WaitingGrey = 38 / 255.0;
constexpr double WaitingTextAlpha = 0.5;

} // namespace

double textSize() { return config::labelTextSize(); }
double safeCentreX() { return config::safeX() + config::safeWidth() / 2; }
// Rounds down, so 1999 ms still counts as second 1.
qint64 nowSeconds() { return qint64(std::floor(timers::nowMs() / 1000)); }

widgets::TwinButton newGameButton(display::Group* parent, const QString& label, double x, double y, double w,
                                  double h, const QString& font, double fontSize, std::function<void()> onRelease,
                                  bool twin)
{
    widgets::ButtonOptions o{.label = label,
                             .x = x,
                             .y = y,
                             .width = w,
                             .height = h,
                             .cornerRadius = ButtonCorner,
                             .fillDefault = {0, 0, 0, FillAlpha},
                             .fillOver = {0, 0, 0, 1},
                             .strokeDefault = display::grey(OutlineGrey),
                             .strokeOver = {1, 1, 1, 1},
                             .strokeWidth = ButtonOutline,
                             .font = font,
                             .fontSize = fontSize,
                             .labelDefault = {1, 1, 1, 1},
                             .labelOver = display::grey(LabelPressed)};
    widgets::TwinButton b;
    // The grey twin is built first so that the live button, added to the same parent later, lies
    // over it. Its over colours equal its default ones, so it looks the same in both states.
    if (twin) {
        widgets::ButtonOptions g = o;
        g.fillOver = g.fillDefault;
        g.labelDefault = g.labelOver = display::grey(TwinGrey);
        g.strokeDefault = g.strokeOver = display::grey(TwinGrey);
        b.grey = widgets::newButton(parent, g);
        b.grey->setEnabled(false);
    }
    // Moved in only after the twin copied the options, so the twin carries no release handler.
    o.onRelease = std::move(onRelease);
    b.live = widgets::newButton(parent, o);
    return b;
}

display::Group* newBanner(display::Group* parent, double x, double y, double w, double h, const QString& text)
{
    display::Group* g = display::newGroup(parent);
    g->setPosition(x, y);
    display::RoundedRect* r = display::newRoundedRect(g, 0, 0, w, h, BannerCorner);
    r->setFillColor(0, 0, 0, FillAlpha);
    r->setStrokeColor(1, 1, 1, 1);
    r->setStrokeWidth(BannerOutline);
    // The text must stay the second child, index 1, or the two functions below no longer find it.
    display::newText(g, text, 0, 0, display::SystemFont, textSize());
    g->setVisible(false);
    return g;
}

void setBannerText(display::Group* banner, const QString& text)
{
    // A null banner, or a second child that is not a Text, makes this a no-op.
    if (auto* t = banner ? qobject_cast<display::Text*>(banner->child(1)) : nullptr)
        t->setText(text);
}

QString bannerText(display::Group* banner)
{
    auto* t = banner ? qobject_cast<display::Text*>(banner->child(1)) : nullptr;
    return t ? t->text() : QString();
}

void setClockLook(display::Rect* box, display::Text* text, bool running)
{
    if (!box || !text)
        return;
    if (running) {
        box->setFillColor(RunningGreen[0], RunningGreen[1], RunningGreen[2]);
        text->setColor({1, 1, 1, 1});
    } else {
        box->setFillColor(WaitingGrey, WaitingGrey, WaitingGrey);
        text->setColor({1, 1, 1, WaitingTextAlpha});
    }
}

} // namespace menulook
