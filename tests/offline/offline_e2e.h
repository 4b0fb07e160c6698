#pragma once
// Small helpers of the offline screens' end-to-end tests over AppDriver.
#include "app_driver.h"
#include "qstring_print.h"
#include "screen_helpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointF>
#include <QTemporaryDir>
#include <QStringList>
#include <gtest/gtest.h>

namespace offlinee2e {

using e2e::liveLabels;
using e2e::ok;
using e2e::press;
using e2e::savedSlot;
using e2e::slot;
using e2e::squareCentre;
using e2e::tapMove;
using e2e::waitForScreen;

inline QString setCommand(const QString& name, const QJsonValue& value)
{
    QJsonArray wrap{value};
    QString json = QString::fromUtf8(QJsonDocument(wrap).toJson(QJsonDocument::Compact));
    return QStringLiteral("set ") + name + QLatin1Char(' ') + json.mid(1, json.size() - 2);
}

inline bool set(AppDriver& app, const QString& name, const QJsonValue& value)
{
    return ok(app.send(setCommand(name, value)));
}

inline bool waitForText(AppDriver& app, const QString& text, int timeoutMs = 10000)
{
    return e2e::waitForText(app, text, timeoutMs);
}

// The piece image drawn on a square ("Art/wP.png"; "" for none) and its rotation.
QString imageOn(AppDriver& app, const QString& square, bool whiteAtBottom, double* rotation = nullptr);
// The visible text item with that text whose centre lies lowest / highest.
QJsonObject textItem(AppDriver& app, const QString& text);
// Whether a red best-move arrow (line and head) is drawn.
bool arrowShown(AppDriver& app);

// A fake UCI engine for one app run: its answers come from a script and
// what it receives lands in a log (tests/support/fake_uci.py).
class FakeEngine {
public:
    FakeEngine();
    QStringList args() const; // the app's --stockfish argument
    void script(const QStringList& answers);
    QStringList received() const; // lines the engine received, in order
    // The last search's skill, position and go line before the n-th "go" (from 1).
    struct Search {
        QString skill, position, go;
        double time = 0; // unix seconds of the go
    };
    QList<Search> searches() const;

private:
    QTemporaryDir m_dir;
};

// Waits until a slot of moves (in memory) equals the list.
bool waitForSlot(AppDriver& app, Slot s, const QString& value, int timeoutMs = 10000);

} // namespace offlinee2e
