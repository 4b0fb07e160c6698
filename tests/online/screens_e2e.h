#pragma once
// What the end-to-end tests of the top-10, settings, language and about
// screens read and do through the automation driver: text items of the
// scene, taps on them, drags that scroll.
#include "app_driver.h"
#include "event_loop.h"
#include "fake_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <optional>

namespace screens_e2e {

inline QList<QJsonObject> items(AppDriver& app)
{
    QList<QJsonObject> all;
    for (const QJsonValue& v : app.send(QStringLiteral("scene"))[QStringLiteral("items")].toArray())
        all.append(v.toObject());
    return all;
}

// The n-th (from 1, in drawing order) visible text item showing exactly text.
inline std::optional<QJsonObject> textItem(AppDriver& app, const QString& text, int occurrence = 1)
{
    for (const QJsonObject& item : items(app))
        if (item[QStringLiteral("kind")] == QStringLiteral("text") && item[QStringLiteral("text")] == text &&
            --occurrence == 0)
            return item;
    return std::nullopt;
}

inline double centreX(const QJsonObject& item) { return item["x"].toDouble() + item["w"].toDouble() / 2; }
inline double centreY(const QJsonObject& item) { return item["y"].toDouble() + item["h"].toDouble() / 2; }

inline bool tapAt(AppDriver& app, double x, double y)
{
    return app.send(QStringLiteral("tap %1 %2").arg(x).arg(y))[QStringLiteral("ok")].toBool();
}
inline bool tapItem(AppDriver& app, const QJsonObject& item) { return tapAt(app, centreX(item), centreY(item)); }

// Drags the content up by dy units (down for a negative dy), starting at x,
// where nothing takes touches but the scroll view.
inline bool scrollBy(AppDriver& app, double dy, double x = 20)
{
    const double from = dy > 0 ? 900 : 200;
    return app.send(QStringLiteral("drag %1 %2 %1 %3 150").arg(x).arg(from).arg(from - dy))[QStringLiteral("ok")]
        .toBool();
}

// Scrolls down step by step until text shows; false when it never does.
inline bool scrollUntilText(AppDriver& app, const QString& text, double x = 20, int steps = 12)
{
    for (int i = 0; i <= steps; ++i) {
        if (textItem(app, text))
            return true;
        scrollBy(app, 500, x);
    }
    return false;
}

inline int requestsTo(FakeServer& server, const QString& path)
{
    int n = 0;
    for (const QJsonValue& entry : server.log())
        n += entry[QStringLiteral("path")].toString() == path;
    return n;
}

// The app shows the screen name (every screen it opens is built).
inline bool wentTo(AppDriver& app, const QString& name) { return app.screen() == name; }

} // namespace screens_e2e
