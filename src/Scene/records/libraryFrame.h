#pragma once
// The frame the library's screens share: the title in the top cell row, the
// back button in the top-left cell, a toggle in the top-right cell, the
// status text in the middle and the table view below the top row, hidden
// until it has rows. The cell is one eighth of the safe screen width.
#include "widgets.h"

#include <QString>
#include <functional>

namespace libraryframe {

inline constexpr int PrepareDelayMs = 400; // the status text is drawn first
inline constexpr int RefillDelayMs = 200;
inline constexpr const char* MonoFont = "Fonts/NotoSansMono-Regular";

double textSize(); // config::labelTextSize()

// The opaque backdrop (800 by 1400, centred) of the year lists and game lists.
void newBackdrop(display::Group* view);
display::Text* newTitle(display::Group* view, const QString& text);
display::Text* newStatus(display::Group* view, const QString& text);
// Acts when its touch ends.
widgets::Button* newBackButton(display::Group* view, std::function<void()> onRelease);
widgets::Button* newToggle(display::Group* view, const QString& label, std::function<void()> onRelease);
// Rows of rowHeight; onOpen gets the index (from 1) of a released row.
widgets::TableView* newTable(display::Group* view, std::function<void(widgets::Row&)> render,
                             std::function<void(int index)> onOpen);

// One heading row (grey 0.2, no touches) and n rows of one cell alternating
// grey 0.05 and 0.1, replacing what the table held.
void fillRows(widgets::TableView* table, int n);
// A text in a row, left-aligned at x (in cells) or right-aligned at its end.
display::Text* rowText(widgets::Row& row, const QString& text, double xCells, display::Align align,
                       const QString& font = QString());

} // namespace libraryframe
