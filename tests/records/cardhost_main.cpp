// The app binary with the test suite's host screens registered as well: the
// card host, and the overlay host that opens a screen as a modal overlay.
#include "cardHostScreen.h"
#include "overlayHost.h"
#include "appMain.h"
#include "scenes.h"

int main(int argc, char** argv)
{
    return runApp(argc, argv, [] {
        scenes::registerScreen(QStringLiteral("cardHost"), [] { return std::make_unique<CardHostScreen>(); });
        scenes::registerScreen(QStringLiteral("overlayHost"), [] { return std::make_unique<OverlayHostScreen>(); });
    });
}
