/*
 * Builds the offline choice screen: a title and three buttons placed in squares from the screen
 * centre. The two game buttons go through chooseGame(), which stores mode 1 or 2 before switching
 * screens; the third goes to the loading screen and leaves the settings alone.
 */
#include "offlineChoice.h"

#include "L10n.h"
#include "config.h"
#include "functions.h"
#include "gameBar.h"
#include "globals.h"

#include <QPointer>
#include <cmath>

namespace {

// In squares c, from the screen centre.
constexpr double TitleAt = -3.0;
// Rows at -1.5 and -0.3 are 1.2 squares apart; with buttons 0.9 high, a gap of 0.3 remains, or 12
// at a unit of 40.
constexpr double ComputerAt = -1.5;
constexpr double HumanAt = -0.3;
constexpr double MainAt = 2.5;
constexpr double ButtonWidth = 5.0;
constexpr double ButtonHeight = 0.9;
constexpr double TitleScale = 1.6;

// Both game buttons: the library, opened from the game, comes back to it.
void chooseGame(int mode, const QString& target)
{
    FromPuzzles = false;
    FromLoading = false;
    // Stored before the switch, so the target screen already finds the new mode.
    changeSetting(Slot::OfflineMode, mode);
    scenes::gotoScreen(target);
}

} // namespace

void OfflineChoiceScreen::create(display::Group* view, const QJsonObject&)
{
    const double c = config::squareUnit();
    const double x = config::CenterX;
    auto at = [c](double squares) { return config::CenterY + squares * c; };

    display::Text* title = display::newText(view, runText(QStringLiteral("Offline")), x, at(TitleAt),
                                            display::SystemFontBold, std::ceil(gamebar::textSize() * TitleScale));
    title->setColor(colorOf(whiteColor()));

    const double w = ButtonWidth * c;
    const double h = ButtonHeight * c;
    gamebar::newLayerButton(view, runText(QStringLiteral("Play with Computer")), x, at(ComputerAt), w, h,
                            [] { chooseGame(1, QStringLiteral("offline")); });
    gamebar::newLayerButton(view, runText(QStringLiteral("Play with Human")), x, at(HumanAt), w, h,
                            [] { chooseGame(2, QStringLiteral("offlineHH")); });
    gamebar::newLayerButton(view, runText(QStringLiteral("Main screen")), x, at(MainAt), w, h,
                            [] { scenes::gotoScreen(QStringLiteral("loading")); });
}
