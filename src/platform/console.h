#pragma once
// The app's console: one line per call on standard error, unbuffered. The
// function console() is global, so its sink and capture live in the namespace
// consolelog, which cannot take the file's name.
#include <QString>
#include <functional>

// Prints one line (a trailing line break is added). Never pass a secret.
void console(const QString& line);

namespace consolelog {
// Tests capture the console: while a sink is set, lines go to it instead of
// standard error. An empty function restores standard error.
using Sink = std::function<void(const QString&)>;
void setSink(Sink sink);
} // namespace consolelog
