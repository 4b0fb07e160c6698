#pragma once
// What the game screens share (the game against the computer, the two-player
// game, the puzzle trainer): the button bar under the board with its live
// buttons over grey twins, and the dimmed layers (the in-game menu, the New
// Game panel) that lie over the whole screen.
#include "config.h"
#include "widgets.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace gamebar {

// Layout, in squares c (config::squareUnit(), one eighth of the safe width).
inline constexpr double BarBelowCentre = 5.0;
inline constexpr double SmallButtonSide = 0.6;
inline constexpr double MenuButtonWidth = 1.5;
inline constexpr double LayerButtonWidth = 4.0;
inline constexpr double LayerButtonHeight = 0.8;
inline constexpr double LayerButtonStep = 1.0;
inline constexpr double BoardHalf = 4.0;
inline constexpr double LayerAlpha = 0.5;
inline constexpr const char* MonoFont = "Fonts/NotoSansMono-Regular";

inline double textSize() { return config::labelTextSize(); } // labels and bar
double layerTextSize(); // layer buttons: ceil(c / 3.2)
double barY();          // the bar's centre line
double boardTop();      // the board's edges on screen
double boardBottom();
double boardLeft();
double boardRight();

// A button of the bar. offset: from the screen centre, in c; small buttons
// are SmallButtonSide square, others MenuButtonWidth wide.
struct BarButton {
    QString label;
    double offset = 0;
    bool small = true;
    bool mono = false;   // the monospace font ("?", "<", ">")
    bool twin = true;    // drawn over a disabled grey twin
    std::function<void()> onRelease;
};

// The bar: every live button and every twin starts hidden.
class GameBar {
public:
    GameBar(display::Group* parent, const std::vector<BarButton>& buttons);
    int count() const { return int(m_buttons.size()); }
    void setShown(int i, bool shown);      // the live button
    bool isShown(int i) const;
    void setTwinShown(int i, bool shown);  // the grey twin (when it has one)
    bool isTwinShown(int i) const;
    widgets::Button* live(int i) const;
    // Remembers which live buttons are shown and hides them all.
    void stash();
    // Gives the live buttons at indices the visibility stash() remembered.
    void unstash(const std::vector<int>& indices);
    // Redraws button i (a new label) in its place; keeps its visibility.
    void relabel(int i, const QString& label);

private:
    void build(int i);
    display::Group* m_parent;
    std::vector<BarButton> m_layout;
    std::vector<widgets::TwinButton> m_buttons;
    std::vector<bool> m_stashed;
};

// A black layer at half opacity over the whole screen with controls on it.
// Taps on the layer outside its controls call onTapOutside (when set) and go
// no further, so the board under it takes none. Shown and hidden at once.
class DimLayer {
public:
    DimLayer(display::Group* parent, std::function<void()> onTapOutside);
    display::Group* group() const { return m_group; }
    void open();  // shown, in front of its siblings
    void close();
    bool isOpen() const;

private:
    display::Group* m_group = nullptr;
};

struct LayerEntry {
    QString label; // drawn as runText(label)
    std::function<void()> onRelease;
};
// The in-game menu: a column of buttons LayerButtonWidth x LayerButtonHeight,
// LayerButtonStep apart, the first centred at firstY; a tap outside them
// closes the layer and calls onClosed.
std::unique_ptr<DimLayer> newMenuLayer(display::Group* parent, const std::vector<LayerEntry>& entries, double firstY,
                       std::function<void()> onClosed);
// A button in the look of the game screens, centred at (x, y).
widgets::Button* newLayerButton(display::Group* parent, const QString& text, double x, double y, double w,
                                double h, std::function<void()> onRelease);

// Keeps the device awake, or lets it sleep; nothing in a simulator.
void keepAwake(bool awake);

} // namespace gamebar
