#pragma once
// The shape of every screen module: create, show, hide and destroy phases,
// with a per-frame listener while shown. It draws nothing; nothing opens it.
#include "scenes.h"
#include "timers.h"

class TemplateScreen : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject& params) override;
    void show(scenes::Phase phase) override;
    void hide(scenes::Phase phase) override;
    void destroy() override;

private:
    timers::FrameListenerId m_frame = 0;
};
