/*
 * Keeps one process-wide list of named listeners and calls the matching ones in the order they
 * were added. The list has no lock, so calls belong on one thread.
 */
#include "appevents.h"

#include <QHash>
#include <vector>

namespace appevents {
namespace {

struct Entry {
    ListenerId id;
    QString name;
    Listener listener;
};

std::vector<Entry>& entries()
{
    static std::vector<Entry> list;
    return list;
}

// Counts up and is not reused, so an old id cannot remove a newer listener.
ListenerId nextId = 1;

} // namespace

ListenerId addListener(const QString& name, Listener listener)
{
    entries().push_back({nextId, name, std::move(listener)});
    return nextId++;
}

void removeListener(ListenerId id)
{
    auto& list = entries();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->id == id) {
            list.erase(it);
            return;
        }
    }
}

void dispatch(const QString& name, const QJsonObject& event)
{
    // Ids are collected first because a listener may change the list, which would invalidate a
    // running loop.
    std::vector<ListenerId> ids;
    for (const auto& e : entries())
        if (e.name == name)
            ids.push_back(e.id);
    for (ListenerId id : ids) {
        // Look the listener up again: an earlier one may have removed it.
        Listener copy;
        for (const auto& e : entries())
            if (e.id == id)
                copy = e.listener;
        // Runs a copy, which survives the listener removing itself.
        if (copy)
            copy(event);
    }
}

int listenerCount(const QString& name)
{
    int n = 0;
    for (const auto& e : entries())
        n += e.name == name;
    return n;
}

} // namespace appevents
