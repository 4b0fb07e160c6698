#pragma once
// The sign-in prompt: leads to the OAuth sign-in, or to the offline hub, the
// library and the puzzles, which need no server.
#include "scenes.h"

class PreoauthScreen : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject& params) override;
};
