#pragma once
// The app's command line and the platform's start: window, storage dirs,
// native overrides and, when asked, the automation driver.
#include <QSize>
#include <QString>
#include <QStringList>

class QApplication;

namespace platform {

inline constexpr int DefaultWindowWidth = 600;
inline constexpr int DefaultWindowHeight = 800;

// Every flag of the command line ("--flag value"; "--automation" alone).
// Empty strings mean "use the default" (the default of each is in app.cpp or,
// for the server and Stockfish, with start-up, which applies them).
struct AppOptions {
    QString documentsDir;
    QString resourcesDir;
    QString serverUrl;
    QString stockfishPath;
    QString deviceLanguage;
    QString deviceLocale;
    bool appleStore = false; // --store apple
    QString caFile;
    QSize windowSize{DefaultWindowWidth, DefaultWindowHeight};
    bool automation = false;
    bool help = false; // --help (see printHelpIfAsked)
};

// Unknown flags, missing values and malformed values print one console line
// each and are ignored.
AppOptions parseOptions(const QStringList& arguments);
// With --help (or -h) among the arguments: prints every flag with its value
// and meaning to stdout and returns true, before any window or display is
// needed; the caller then exits.
bool printHelpIfAsked(int argc, char** argv);

// Creates the window (shown), sets the documents dir (default: the platform's
// app data dir) and the resource dir (default: "resources" beside the
// binary) and the native overrides.
void initialize(QApplication& app, const AppOptions& options);
// Starts the automation driver when asked for. Called once start-up is done,
// so that no command runs in the middle of it (start-up waits for the secure
// storage in a local event loop).
void startAutomation();
const AppOptions& options();

} // namespace platform
