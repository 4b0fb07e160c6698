#include "offline_e2e.h"

#include <QDir>
#include <QFile>

namespace offlinee2e {

QJsonValue savedSlot(AppDriver& app, int n)
{
    QFile f(QDir(app.documentsDir()).filePath(QStringLiteral("settings.json")));
    if (!f.open(QIODevice::ReadOnly))
        return QJsonValue();
    return QJsonDocument::fromJson(f.readAll()).array().at(n - 1);
}

QStringList liveLabels(AppDriver& app)
{
    QStringList labels;
    const QJsonArray items = app.send(QStringLiteral("scene")).value(QStringLiteral("items")).toArray();
    for (const QJsonValue& v : items) {
        const QJsonObject item = v.toObject();
        if (item.value(QStringLiteral("live")).toBool() && item.contains(QStringLiteral("text")))
            labels.append(item.value(QStringLiteral("text")).toString());
    }
    return labels;
}

} // namespace offlinee2e
