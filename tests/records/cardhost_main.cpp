// The app binary with the test suite's card host screen registered as well.
#include "cardHostScreen.h"
#include "scenes.h"

int quennetMain(int argc, char** argv);

int main(int argc, char** argv)
{
    scenes::registerScreen(QStringLiteral("cardHost"), [] { return std::make_unique<CardHostScreen>(); });
    return quennetMain(argc, argv);
}
