#pragma once
// The app's whole run: platform, screens, start-up, event loop. The binary
// calls it as it is; a test app passes screens of its own, registered after
// the app's (a stand-in replaces the app's screen of the same name).
#include <functional>

int runApp(int argc, char** argv, const std::function<void()>& registerMoreScreens = {});
