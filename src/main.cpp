// The app binary: platform first, then the app's own start-up sequence.
#include "app.h"
#include "config.h"
#include "console.h"
#include "automation.h"
#include "chessengine_brask.h"
#include "global_registry.h"
#include "globals.h"
#include "http.h"
#include "oauth_flow.h"
#include "screens.h"
#include "startup.h"
#include "stockfish.h"
#include "webview.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (platform::printHelpIfAsked(argc, argv))
        return 0;
    // The sign-in's web view comes later from a plugin; the web engine wants
    // shared GL contexts and its schemes before its first page.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    webview::registerAppScheme(oauth::RedirectScheme);
    QApplication app(argc, argv);
    const platform::AppOptions options = platform::parseOptions(app.arguments());
    platform::initialize(app, options);
    if (!options.serverUrl.isEmpty())
        ServerBaseUrl = options.serverUrl;
    if (!options.stockfishPath.isEmpty())
        stockfish::setBinary(options.stockfishPath);
    if (!options.caFile.isEmpty()) {
        QString error;
        if (!http::addCaCertificates(options.caFile, &error))
            console(QStringLiteral("Cannot read the CA file ") + options.caFile + QStringLiteral(": ") + error);
    }
    // The platform knows nothing of the app: hand it what it reaches.
    automation::setGlobalLookup(findGlobal);
    automation::setSettingsRecord([] { return QJsonValue(TableSettings); });
    stockfish::setFullFenSource(EngineFullFen);
    registerScreens();
    runStartup();
    platform::startAutomation();
    return app.exec();
}
