/*
 * Cuts each widget image into frames on first use and hands out a pointer to the one sheet kept
 * here.
 */
#include "sheets.h"

#include <optional>

namespace sheets {

const display::ImageSheet* segmentedControl()
{
    constexpr int H = 40;
    // The static keeps a failed load too: after one unreadable image, later calls return null
    // without another attempt.
    static const std::optional<display::ImageSheet> sheet = display::imageSheetOfFrames(
        QStringLiteral("Art/widget-segmented-control.png"),
        {QRect(0, 0, 40, H), QRect(40, 0, 40, H), QRect(80, 0, 40, H), QRect(122, 0, 40, H),
         QRect(162, 0, 40, H), QRect(202, 0, 40, H), QRect(245, 0, 4, H)});
    return sheet ? &*sheet : nullptr;
}

const display::ImageSheet* radioCheckbox()
{
    constexpr int S = 100;
    static const std::optional<display::ImageSheet> sheet = display::imageSheetOfFrames(
        QStringLiteral("Art/widget-radio-checkbox.png"),
        {QRect(0, 0, S, S), QRect(120, 0, S, S), QRect(240, 0, S, S), QRect(360, 0, S, S)});
    return sheet ? &*sheet : nullptr;
}

} // namespace sheets
