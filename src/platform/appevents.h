#pragma once
// App-wide named events ("stockfish", "system"), delivered on the event thread.
#include <QJsonObject>
#include <QString>
#include <functional>

namespace appevents {

using Listener = std::function<void(const QJsonObject&)>;
using ListenerId = int;

// Adds a listener for events of that name; the id removes it again.
ListenerId addListener(const QString& name, Listener listener);
// Removing an unknown or already removed id does nothing; safe inside a listener.
void removeListener(ListenerId id);
// Calls every listener of the name registered at the moment of the call, in the
// order they were added; listeners removed meanwhile are skipped.
void dispatch(const QString& name, const QJsonObject& event);
// Number of listeners of a name (tests).
int listenerCount(const QString& name);

// The application's system events, dispatched as "system" with field "type".
inline constexpr const char* SystemEvent = "system";
inline constexpr const char* ApplicationSuspend = "applicationSuspend";
inline constexpr const char* ApplicationResume = "applicationResume";
inline constexpr const char* ApplicationExit = "applicationExit";

} // namespace appevents
