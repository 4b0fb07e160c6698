#pragma once
// The "←" of the game-record screens: one cell square at the top left of the
// safe area, white on black with square corners, acting on release.
#include <functional>

namespace display { class Group; }
namespace widgets { class Button; }

namespace recordsui {
widgets::Button* newBackButton(display::Group* view, std::function<void()> onRelease);
}
