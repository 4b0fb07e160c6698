// The app binary with the start screens and the stream check registered, for
// as long as the app's own registration list does not hold them yet. The same
// start as src/main.cpp otherwise.
#include "app.h"
#include "check.h"
#include "globals.h"
#include "http.h"
#include "loading.h"
#include "preoauth.h"
#include "scenes.h"
#include "screens.h"
#include "ssl.h"
#include "startup.h"
#include "stockfish.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const platform::AppOptions options = platform::parseOptions(app.arguments());
    platform::initialize(app, options);
    if (!options.serverUrl.isEmpty())
        ServerBaseUrl = options.serverUrl;
    if (!options.stockfishPath.isEmpty())
        stockfish::setBinary(options.stockfishPath);
    if (!options.caFile.isEmpty())
        http::addCaCertificates(options.caFile);
    registerScreens();
    scenes::registerScreen(QStringLiteral("loading"), [] { return std::make_unique<LoadingScreen>(); });
    scenes::registerScreen(QStringLiteral("preoauth"), [] { return std::make_unique<PreoauthScreen>(); });
    scenes::registerScreen(QStringLiteral("ssl"), [] { return std::make_unique<SslScreen>(); });
    scenes::registerScreen(QStringLiteral("check"), [] { return std::make_unique<CheckScreen>(); });
    runStartup();
    return app.exec();
}
