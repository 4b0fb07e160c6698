#pragma once
// A test screen that shows a real screen of the app as a modal overlay over
// itself, the way the top-10 screen shows the game list: params {"overlay":
// NAME, "params": {...}}.
#include "scenes.h"

class OverlayHostScreen : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject& params) override;
    void show(scenes::Phase phase) override;

private:
    QString m_overlay;
    QJsonObject m_params;
};
