#pragma once
// The app's start-up sequence, run once before the first screen is shown.
#include <QString>

// Every step in its order, ending with the start screen "loading".
void runStartup();

// The version line: name, version and the notice years up to the given year.
QString versionLine(int currentYear);

// Whether a stored token saved at savedAt with the given lifetime (seconds)
// still has at least a day left at time now.
bool tokenStillValid(double lifetime, double savedAt, double now);

inline constexpr const char* NoticeHolder = "Dravik";
inline constexpr int NoticeFirstYear = 2019;
