#pragma once
// Small helpers of the offline screens' end-to-end tests over AppDriver.
#include "app_driver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <gtest/gtest.h>

namespace offlinee2e {

inline bool ok(const QJsonObject& answer) { return answer.value(QStringLiteral("ok")).toBool(); }

// Slot n (from 1) of the settings record in memory.
inline QJsonValue slot(AppDriver& app, int n)
{
    return app.send(QStringLiteral("settings")).value(QStringLiteral("value")).toArray().at(n - 1);
}

// Slot n of "settings.json" on disk.
QJsonValue savedSlot(AppDriver& app, int n);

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

inline bool press(AppDriver& app, const QString& label) { return ok(app.send(QStringLiteral("press ") + label)); }

inline bool waitForScreen(AppDriver& app, const QString& name, int timeoutMs = 5000)
{
    return app.waitFor(QStringLiteral("screen"),
                       [&](const QJsonObject& a) { return a.value(QStringLiteral("screen")).toString() == name; },
                       timeoutMs);
}

inline bool waitForText(AppDriver& app, const QString& text, int timeoutMs = 10000)
{
    return app.waitFor(
        QStringLiteral("texts"),
        [&](const QJsonObject& a) { return a.value(QStringLiteral("texts")).toArray().contains(text); },
        timeoutMs);
}

// Live controls that `press` can find now, by label.
QStringList liveLabels(AppDriver& app);

} // namespace offlinee2e
