// Buttons and the live button over its grey twin.
#include "widgets.h"

namespace widgets {

// Children stack in the order they are made here, picture or shape first and text after, so the
// label is drawn on top. setPressedLook has to follow them because it colours whichever children
// exist.
Button::Button(const ButtonOptions& options, QGraphicsItem* parent)
    : display::Group(parent), m_options(options)
{
    const double w = options.width, h = options.height;
    // A default image takes precedence over any shape, so an image button gets no background from
    // here.
    if (!options.imageDefault.isEmpty()) {
        m_image = display::newImage(this, options.imageDefault, 0, 0, w, h);
    } else if (options.shape == ButtonOptions::Shape::Rect) {
        m_background = display::newRect(this, 0, 0, w, h);
    } else if (options.shape == ButtonOptions::Shape::RoundedRect) {
        m_background = display::newRoundedRect(this, 0, 0, w, h, options.cornerRadius);
    }
    if (m_background)
        m_background->setStrokeWidth(options.strokeWidth);
    // An image button with an empty label gets no text item; setLabel makes one if a label comes
    // later.
    if (!options.label.isEmpty() || options.imageDefault.isEmpty()) {
        m_text = display::newText(this, options.label, 0, 0, options.font, options.fontSize);
        m_text->setEmboss(options.emboss);
    }
    setControlLabel(options.controlLabel.isEmpty() ? options.label : options.controlLabel);
    setLive(true);
    setPos(options.x, options.y);
    setPressedLook(false);
    setTouchListener([this](display::TouchEvent& ev) { return onTouch(ev); });
}

void Button::setLabel(const QString& label)
{
    m_options.label = label;
    if (!m_text) {
        m_text = display::newText(this, label, 0, 0, m_options.font, m_options.fontSize);
        m_text->setEmboss(m_options.emboss);
        // The new text item still needs its colour, so the current look is applied again.
        setPressedLook(m_pressed);
    }
    m_text->setText(label);
    // An explicit control label is kept; only one that was taken from the visible text follows it.
    if (m_options.controlLabel.isEmpty())
        setControlLabel(label);
}

QString Button::label() const { return m_options.label; }

void Button::setEnabled(bool enabled)
{
    m_enabled = enabled;
    setLive(enabled);
    // onTouch ignores touches while disabled, so a press under way could not restore the normal
    // look itself.
    if (!enabled)
        setPressedLook(false);
}

void Button::setImage(const QString& imageDefault, const QString& imageOver)
{
    m_options.imageDefault = imageDefault;
    m_options.imageOver = imageOver;
    if (!m_image)
        m_image = display::newImage(this, imageDefault, 0, 0, m_options.width, m_options.height);
    setPressedLook(m_pressed);
}

QRectF Button::localBox() const
{
    // With both sizes given, the box is fixed and centred on the origin whatever the children
    // measure: 100 by 40 spans -50 to 50 and -20 to 20.
    if (m_options.width > 0 && m_options.height > 0)
        return QRectF(-m_options.width / 2, -m_options.height / 2, m_options.width, m_options.height);
    return Group::localBox();
}

void Button::setPressedLook(bool pressed)
{
    m_pressed = pressed;
    if (m_background) {
        m_background->setFillColor(pressed ? m_options.fillOver : m_options.fillDefault);
        m_background->setStrokeColor(pressed ? m_options.strokeOver : m_options.strokeDefault);
    }
    if (m_image) {
        // Without an over image the default picture stays while pressed.
        const QString& path = pressed && !m_options.imageOver.isEmpty() ? m_options.imageOver
                                                                        : m_options.imageDefault;
        // onTouch comes here on each move, so the picture is loaded only when the path really
        // changes.
        if (m_image->path() != path) {
            m_image->load(path);
            m_image->setSize(m_options.width, m_options.height);
        }
    }
    if (m_text)
        m_text->setFillColor(pressed ? m_options.labelOver : m_options.labelDefault);
}

bool Button::onTouch(display::TouchEvent& event)
{
    if (!m_enabled)
        return false;
    const bool inside = localBox().contains(mapFromScene(QPointF(event.x, event.y)));
    // onEvent may delete the button. The guarded pointer turns null then, and the method returns
    // before it touches a member again.
    QPointer<Button> self(this);
    if (m_options.onEvent)
        m_options.onEvent(event);
    if (!self)
        return true;
    if (event.phase == QLatin1String("began")) {
        setPressedLook(true);
        if (m_options.onPress)
            m_options.onPress();
    } else if (event.phase == QLatin1String("moved")) {
        // The look follows the finger: sliding off releases it, sliding back presses it again.
        setPressedLook(inside);
    } else if (event.phase == QLatin1String("ended")) {
        setPressedLook(false);
        // Only a touch that ends on the button acts.
        if (inside && m_options.onRelease)
            m_options.onRelease();
    } else {
        // Other phases, such as a cancelled touch, restore the look without calling onRelease.
        setPressedLook(false);
    }
    return true;
}

Button* newButton(display::Group* parent, const ButtonOptions& options)
{
    auto* button = new Button(options);
    button->setParentItem(parent ? parent : display::stage());
    return button;
}

// Only the live button is hidden; the grey one below it then shows.
void TwinButton::setAvailable(bool available)
{
    if (live)
        live->setVisible(available);
}

bool TwinButton::isAvailable() const { return live && live->isVisible(); }

// Both halves are set, so showing the twin also makes the live button available; call
// setAvailable(false) afterwards to keep it grey.
void TwinButton::setVisible(bool visible)
{
    if (live)
        live->setVisible(visible);
    if (grey)
        grey->setVisible(visible);
}

TwinButton newTwinButton(display::Group* parent, const ButtonOptions& options, const Color& greyFill,
                         const Color& greyLabel)
{
    ButtonOptions greyOptions = options;
    // Default and over colours are made equal, so the grey twin looks the same in either state.
    greyOptions.fillDefault = greyOptions.fillOver = greyFill;
    greyOptions.labelDefault = greyOptions.labelOver = greyLabel;
    greyOptions.strokeDefault = greyOptions.strokeOver = Color{0, 0, 0, 0};
    greyOptions.onPress = nullptr;
    greyOptions.onRelease = nullptr;
    greyOptions.onEvent = nullptr;
    TwinButton twin;
    // The grey button is made first because later siblings are stacked above earlier ones, which
    // lets the live button cover it.
    twin.grey = newButton(parent, greyOptions);
    twin.grey->setEnabled(false);
    twin.live = newButton(parent, options);
    return twin;
}

} // namespace widgets
#include "moc_widgets.cpp"
