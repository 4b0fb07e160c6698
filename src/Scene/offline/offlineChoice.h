#pragma once
// The offline hub: the game against the computer, the two-player game or
// back to the start screen. It records the chosen kind of game (slot 17) and
// clears the flags that would send the library's way back elsewhere.
#include "scenes.h"

class OfflineChoiceScreen : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject& params) override;
};
