// Segmented controls and radio / checkbox switches.
#include "widgets.h"

namespace widgets {
namespace {
// Sheet frames count from 1. Adding the offset to a plain frame gives its selected form, so 1, 2,
// 3 become 4, 5, 6, and the divider is 7.
constexpr int SheetLeft = 1, SheetMiddle = 2, SheetRight = 3, SheetSelectedOffset = 3, SheetDivider = 7;
constexpr double DividerWidth = 1;

bool endsInside(const display::DisplayObject* obj, const display::TouchEvent& ev)
{
    return obj->localBox().contains(obj->mapFromScene(QPointF(ev.x, ev.y)));
}
} // namespace

// Builds three layers in stacking order: segment backs, dividers, then labels on top. The backs
// carry the touch listeners.
SegmentedControl::SegmentedControl(const SegmentedOptions& options, QGraphicsItem* parent)
    : display::Group(parent), m_options(options)
{
    const int n = int(options.segments.size());
    const double w = options.segmentWidth, h = options.height;
    // The row is centred on the origin. Three segments of width 80 start at -120 and have their
    // centres at -80, 0 and 80.
    const double left = -n * w / 2;
    for (int i = 0; i < n; ++i) {
        const double cx = left + (i + 0.5) * w;
        display::DisplayObject* back = nullptr;
        if (options.sheet) {
            // Each back starts with the middle frame; redraw picks the proper end frames once the
            // number of segments is known.
            back = display::newImageFromSheet(this, *options.sheet, SheetMiddle, cx, 0, w, h);
        } else {
            back = display::newRect(this, cx, 0, w, h);
            back->setStrokeWidth(DividerWidth);
            back->setStrokeColor(display::grey(0.5));
        }
        // Segments are numbered from 1 for callers, while the lists count from 0. The listener
        // captures its own copy of the number.
        const int segment = i + 1;
        back->setControlLabel(options.segments[i]);
        back->setLive(true);
        back->setTouchListener([this, segment](display::TouchEvent& ev) {
            // A segment acts as soon as it is pressed.
            if (ev.phase == QLatin1String("began")) {
                // The selection changes before onPress runs, so the callback already sees the new
                // state. Pressing the selected segment again also calls it.
                setSelected(segment);
                if (m_options.onPress)
                    m_options.onPress(segment, m_options.segments.value(segment - 1));
            }
            return true;
        });
        m_backs.push_back(back);
    }
    // Dividers need a sheet with at least seven frames. They sit on the inner borders only: three
    // segments of width 80 get two, at -40 and 40.
    if (options.sheet && options.sheet->frames.size() >= SheetDivider)
        for (int i = 1; i < n; ++i)
            display::newImageFromSheet(this, *options.sheet, SheetDivider, left + i * w, 0,
                                       options.sheet->frames[SheetDivider - 1].width(), h);
    for (int i = 0; i < n; ++i)
        m_labels.push_back(display::newText(this, options.segments[i], left + (i + 0.5) * w, 0,
                                            options.font, options.fontSize));
    setPos(options.x, options.y);
    // This must come last, because redraw reads m_labels for each entry in m_backs.
    setSelected(options.selected);
}

// A number outside the segments, such as 0, leaves none highlighted. onPress is not called from
// here.
void SegmentedControl::setSelected(int segment)
{
    m_selected = segment;
    redraw();
}

void SegmentedControl::redraw()
{
    const int n = int(m_backs.size());
    for (int i = 0; i < n; ++i) {
        const bool on = i + 1 == m_selected;
        // The type of the back tells a sheet control from a plain one.
        if (auto* image = qobject_cast<display::Image*>(m_backs[i])) {
            // The first test wins, so a lone segment uses the left frame. The last of three, when
            // selected, shows frame 3 + 3 = 6.
            const int frame = i == 0 ? SheetLeft : (i == n - 1 ? SheetRight : SheetMiddle);
            image->setFrame(frame + (on ? SheetSelectedOffset : 0));
        } else {
            m_backs[i]->setFillColor(on ? display::grey(0.6) : display::grey(0.9));
        }
        m_labels[i]->setFillColor(on ? m_options.labelOver : m_options.labelDefault);
    }
}

QRectF SegmentedControl::localBox() const
{
    const double w = m_options.segmentWidth * m_options.segments.size();
    return QRectF(-w / 2, -m_options.height / 2, w, m_options.height);
}

SegmentedControl* newSegmentedControl(display::Group* parent, const SegmentedOptions& options)
{
    auto* control = new SegmentedControl(options);
    control->setParentItem(parent ? parent : display::stage());
    return control;
}

Switch::Switch(const SwitchOptions& options, QGraphicsItem* parent)
    : display::Group(parent), m_options(options), m_on(options.on)
{
    // A sheet overrides the style for drawing only; the style still decides how a press behaves.
    if (options.sheet)
        m_face = display::newImageFromSheet(this, *options.sheet, m_on ? options.frameOn : options.frameOff,
                                            0, 0, options.width, options.height);
    else if (options.style == SwitchOptions::Style::Radio)
        m_face = display::newCircle(this, 0, 0, options.width / 2);
    else
        m_face = display::newRect(this, 0, 0, options.width, options.height);
    m_face->setStrokeWidth(options.sheet ? 0 : 2);
    m_face->setStrokeColor(display::grey(0.8));
    m_face->setControlLabel(options.controlLabel);
    m_face->setLive(true);
    m_face->setTouchListener([this](display::TouchEvent& ev) {
        // The switch acts on release, and only if the touch ends on its face.
        if (ev.phase != QLatin1String("ended") || !endsInside(m_face, ev))
            return true;
        // Pressing a radio switch can only turn it on; a checkbox flips.
        const bool next = m_options.style == SwitchOptions::Style::Radio ? true : !m_on;
        setState(next);
        if (m_options.onPress)
            m_options.onPress(next);
        return true;
    });
    setPos(options.x, options.y);
    redraw();
}

// Sets and draws the state without calling onPress. Turning a radio on also turns off the others
// under the same parent; turning one off leaves them alone.
void Switch::setState(bool on)
{
    m_on = on;
    redraw();
    if (!on || m_options.style != SwitchOptions::Style::Radio || !parentItem())
        return;
    // Radio switches of one parent group form one group.
    for (QGraphicsItem* item : parentItem()->childItems()) {
        // Items that are not Switch objects give null here and are skipped.
        auto* other = qobject_cast<Switch*>(item->toGraphicsObject());
        if (other && other != this && other->m_options.style == SwitchOptions::Style::Radio && other->m_on) {
            // The flag is set directly, so the loop does not start again from the other switch,
            // and its onPress stays silent.
            other->m_on = false;
            other->redraw();
        }
    }
}

void Switch::redraw()
{
    if (auto* image = qobject_cast<display::Image*>(m_face))
        image->setFrame(m_on ? m_options.frameOn : m_options.frameOff);
    else
        m_face->setFillColor(m_on ? Color{0.2, 0.5, 1, 1} : display::grey(0.2));
}

QRectF Switch::localBox() const
{
    return QRectF(-m_options.width / 2, -m_options.height / 2, m_options.width, m_options.height);
}

// The parent decides the radio group, so radios made without one all share the stage as their
// group.
Switch* newSwitch(display::Group* parent, const SwitchOptions& options)
{
    auto* sw = new Switch(options);
    sw->setParentItem(parent ? parent : display::stage());
    return sw;
}

} // namespace widgets
