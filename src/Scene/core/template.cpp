/*
 * Keeps one empty frame listener registered from show's Will phase to hide's Did phase; m_frame is
 * 0 while none is.
 */
#include "template.h"

void TemplateScreen::create(display::Group*, const QJsonObject&) {}

void TemplateScreen::show(scenes::Phase phase)
{
    if (phase == scenes::Phase::Will && !m_frame)
        m_frame = timers::addFrameListener([](double) {});
}

void TemplateScreen::hide(scenes::Phase phase)
{
    if (phase == scenes::Phase::Did && m_frame) {
        timers::removeFrameListener(m_frame);
        m_frame = 0;
    }
}

void TemplateScreen::destroy()
{
    // Covers destruction without a completed hide.
    if (m_frame)
        timers::removeFrameListener(m_frame);
    m_frame = 0;
}
