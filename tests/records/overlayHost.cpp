/*
 * Keeps the overlay's name and parameters at create, then opens the overlay with a left slide once
 * show reaches the Did phase; without a name it stays a plain labelled screen.
 */
#include "overlayHost.h"

#include "display.h"

void OverlayHostScreen::create(display::Group* view, const QJsonObject& params)
{
    display::newText(view, QStringLiteral("overlay host"), 384, 512, display::SystemFont, 20);
    m_overlay = params.value(QStringLiteral("overlay")).toString();
    m_params = params.value(QStringLiteral("params")).toObject();
}

void OverlayHostScreen::show(scenes::Phase phase)
{
    if (phase == scenes::Phase::Did && !m_overlay.isEmpty())
        scenes::showOverlay(m_overlay, scenes::slideLeft(), m_params);
}
