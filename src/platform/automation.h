#pragma once
// The automation driver: one command per line on standard input, one JSON
// answer line per command on standard output (see the automation contract).
#include <QJsonObject>
#include <QString>
#include <QJsonValue>
#include <functional>

namespace automation {

// A global of the app that the `global` and `set` commands reach by name.
struct Global {
    QString name;
    std::function<QJsonValue()> get;
    std::function<bool(const QJsonValue&)> set; // false: wrong type
    bool secret = false;                        // can be set, never read
};

// The app hands the driver its globals and its settings record at start-up;
// the platform knows nothing of either. Without them every lookup fails and
// the record reads as an empty array.
void setGlobalLookup(std::function<const Global*(const QString&)> find);
void setSettingsRecord(std::function<QJsonValue()> record);
// Called by a Global's setter that fails for another reason than the value's
// type, before it returns false: the `set` answer then gives that reason.
void refuseSet(const QString& reason);

// Starts reading standard input. Standard output then carries only answers:
// whatever else writes to it goes to standard error. End of input quits.
void start();

// Runs one command line; the answer comes through done, at once or (wait,
// drag) later on the event thread. Commands run one after another: a command
// given while one runs waits for it.
void execute(const QString& line, std::function<void(const QJsonObject&)> done);

// The listings as the `scene` and `texts` commands give them. An item's x, y
// are the top-left corner of its bounding box on screen (content units, after
// every parent's transform); objects outside the window or a scroll view's
// clip, hidden or at alpha 0 (themselves or through a parent) are left out.
QJsonObject sceneListing();
QJsonObject textsListing();

} // namespace automation
