#pragma once
// The about screen: the app's outward links and the version line. No screen
// opens it (the settings carry the same rows); it is reached by name.
#include "scenes.h"

class AboutScreen : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject& params) override;
};
