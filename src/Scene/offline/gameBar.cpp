/*
 * Builds the button bar and the dimmed layers and switches what they show. GameBar keeps layout,
 * widgets and stash flags in parallel vectors under one index; build() fills a widget slot from
 * its layout entry, both at construction and when relabel() replaces a button. An index outside
 * the bar is ignored, or answered with false or null. A DimLayer keeps no open flag of its own:
 * the visibility of its group is the state.
 */
#include "gameBar.h"

#include "L10n.h"
#include "config.h"
#include "functions.h"
#include "native.h"

#include <cmath>

namespace gamebar {
namespace {

constexpr double CornerRadius = 6;
const display::Color LabelColor{1, 1, 1, 1};
const display::Color LabelOverColor{0.75, 0.75, 0.75, 1};

display::Color buttonFill() { return colorOf(whiteColor()); }

display::Color buttonFillOver() { return colorOf(whiteSelectGreenColor()); }

widgets::ButtonOptions buttonLook(const QString& text, double x, double y, double w, double h)
{
    return {.label = text,
            .x = x,
            .y = y,
            .width = w,
            .height = h,
            .cornerRadius = CornerRadius,
            .fillDefault = buttonFill(),
            .fillOver = buttonFillOver(),
            .fontSize = textSize(),
            .labelDefault = LabelColor,
            .labelOver = LabelOverColor};
}

} // namespace

// Rounds up to a whole size: a square unit of 40 gives 12.5, hence 13.
double layerTextSize() { return std::ceil(config::squareUnit() / 3.2); }
// With a unit of 40 the bar's centre lies 200 below the screen centre. The board ends at 160 and a
// button is 24 high, so a gap of 28 remains between them.
double barY() { return config::CenterY + BarBelowCentre * config::squareUnit(); }
double boardTop() { return config::CenterY - BoardHalf * config::squareUnit(); }
double boardBottom() { return config::CenterY + BoardHalf * config::squareUnit(); }
double boardLeft() { return config::CenterX - BoardHalf * config::squareUnit(); }
double boardRight() { return config::CenterX + BoardHalf * config::squareUnit(); }

// The widget vector gets its full size before the loop, because count() reads that size and
// build() assigns by index. The stash flags start false, so unstash() without an earlier stash()
// hides the buttons it names.
GameBar::GameBar(display::Group* parent, const std::vector<BarButton>& buttons)
    : m_parent(parent), m_layout(buttons), m_buttons(buttons.size()), m_stashed(buttons.size(), false)
{
    for (int i = 0; i < count(); ++i)
        build(i);
}

// Overwrites slot i without removing widgets already there, so a caller replacing a button must
// remove the old ones first. The new widgets come out hidden, whatever the old ones showed.
void GameBar::build(int i)
{
    const BarButton& def = m_layout[size_t(i)];
    const double c = config::squareUnit();
    const double w = (def.small ? SmallButtonSide : MenuButtonWidth) * c;
    const double h = SmallButtonSide * c;
    widgets::ButtonOptions o = buttonLook(def.label, config::CenterX + def.offset * c, barY(), w, h);
    if (def.mono)
        o.font = MonoFont;
    o.onRelease = def.onRelease;
    widgets::TwinButton& b = m_buttons[size_t(i)];
    if (def.twin) {
        b = widgets::newTwinButton(m_parent, o);
        b.grey->setVisible(false);
    } else {
        // No grey button is made here, which is why the twin methods test that pointer before
        // using it.
        b.live = widgets::newButton(m_parent, o);
    }
    b.live->setVisible(false);
}

void GameBar::setShown(int i, bool shown)
{
    if (i >= 0 && i < count())
        m_buttons[size_t(i)].live->setVisible(shown);
}

bool GameBar::isShown(int i) const
{
    return i >= 0 && i < count() && m_buttons[size_t(i)].live->isVisible();
}

void GameBar::setTwinShown(int i, bool shown)
{
    if (i >= 0 && i < count() && m_buttons[size_t(i)].grey)
        m_buttons[size_t(i)].grey->setVisible(shown);
}

bool GameBar::isTwinShown(int i) const
{
    return i >= 0 && i < count() && m_buttons[size_t(i)].grey && m_buttons[size_t(i)].grey->isVisible();
}

widgets::Button* GameBar::live(int i) const
{
    return i >= 0 && i < count() ? m_buttons[size_t(i)].live : nullptr;
}

// Twins are left alone, so a grey button that was showing stays in view. Calling this twice in a
// row loses the remembered state, since the second pass records the buttons as hidden.
void GameBar::stash()
{
    for (int i = 0; i < count(); ++i) {
        m_stashed[size_t(i)] = isShown(i);
        setShown(i, false);
    }
}

// Buttons not listed stay as they are. The flags are not cleared, so a later call can still
// restore the others.
void GameBar::unstash(const std::vector<int>& indices)
{
    for (int i : indices)
        if (i >= 0 && i < count())
            setShown(i, m_stashed[size_t(i)]);
}

// Visibility is read first because build() hides what it creates. Pointers obtained earlier from
// live(i) no longer refer to the bar's button afterwards.
void GameBar::relabel(int i, const QString& label)
{
    if (i < 0 || i >= count())
        return;
    const bool shown = isShown(i);
    const bool twinShown = isTwinShown(i);
    widgets::TwinButton& b = m_buttons[size_t(i)];
    b.live->removeSelf();
    if (b.grey)
        b.grey->removeSelf();
    // Must precede build(), which takes the text from the layout entry.
    m_layout[size_t(i)].label = label;
    build(i);
    setShown(i, shown);
    setTwinShown(i, twinShown);
}

DimLayer::DimLayer(display::Group* parent, std::function<void()> onTapOutside)
{
    m_group = display::newGroup(parent);
    const QRectF area(0, 0, config::ContentWidth, config::ContentHeight);
    // The shade has to be the group's first child: controls added later lie above it, and
    // newMenuLayer() finds it as child(0).
    display::Rect* shade = display::newRect(m_group, area.center().x(), area.center().y(), area.width(),
                                            area.height());
    shade->setFillColor(0, 0, 0, LayerAlpha);
    shade->name = QStringLiteral("dimLayer");
    // Every touch on the shade stops here; only an ended one closes.
    shade->setTouchListener([onTapOutside](display::TouchEvent& event) {
        if (event.phase == QLatin1String("ended") && onTapOutside)
            onTapOutside();
        return true;
    });
    m_group->setVisible(false);
}

// Moves the group forward on each opening, so siblings created since then do not cover it.
void DimLayer::open()
{
    m_group->setVisible(true);
    m_group->toFront();
}

void DimLayer::close()
{
    m_group->setVisible(false);
}

bool DimLayer::isOpen() const
{
    return m_group->isVisible();
}

widgets::Button* newLayerButton(display::Group* parent, const QString& text, double x, double y, double w,
                                double h, std::function<void()> onRelease)
{
    widgets::ButtonOptions o = buttonLook(text, x, y, w, h);
    o.fontSize = layerTextSize();
    o.onRelease = std::move(onRelease);
    return widgets::newButton(parent, o);
}

// The tap handler needs the layer's address, so it is installed after construction in place of the
// one the constructor set. It captures a raw pointer: the caller must keep the returned layer as
// long as its group can receive touches. The entries' buttons run only their own callback and do
// not close the layer.
std::unique_ptr<DimLayer> newMenuLayer(display::Group* parent, const std::vector<LayerEntry>& entries,
                                       double firstY, std::function<void()> onClosed)
{
    auto layer = std::make_unique<DimLayer>(parent, nullptr);
    DimLayer* raw = layer.get();
    // Closing is the layer's own business, so rebuild the tap handler with it.
    layer->group()->child(0)->setTouchListener([raw, onClosed](display::TouchEvent& event) {
        if (event.phase == QLatin1String("ended")) {
            raw->close();
            if (onClosed)
                onClosed();
        }
        return true;
    });
    const double c = config::squareUnit();
    double y = firstY;
    for (const LayerEntry& entry : entries) {
        newLayerButton(raw->group(), runText(entry.label), config::CenterX, y, LayerButtonWidth * c,
                       LayerButtonHeight * c, entry.onRelease);
        // With a unit of 40 the centres are 40 apart and the buttons 32 high, leaving gaps of 8.
        y += LayerButtonStep * c;
    }
    return layer;
}

void keepAwake(bool awake)
{
    if (!native::isSimulator())
        native::setKeepAwake(awake);
}

} // namespace gamebar
