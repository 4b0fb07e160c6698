#pragma once
// What the screens' end-to-end tests do through AppDriver: press controls,
// tap moves on the board, read the settings record and the visible texts.
#include "app_driver.h"
#include "settings_slots.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointF>
#include <QStringList>

namespace e2e {

inline bool ok(const QJsonObject& answer) { return answer.value(QStringLiteral("ok")).toBool(); }
inline bool press(AppDriver& app, const QString& label) { return ok(app.send(QStringLiteral("press ") + label)); }

QJsonValue slot(AppDriver& app, int n);      // slot n (from 1) of the record in memory
QJsonValue savedSlot(AppDriver& app, int n); // slot n of "settings.json" on disk
inline QJsonValue slot(AppDriver& app, Slot s) { return slot(app, slotNumber(s)); }
inline QJsonValue savedSlot(AppDriver& app, Slot s) { return savedSlot(app, slotNumber(s)); }

// Labels of the live controls that `press` can find now.
QStringList liveLabels(AppDriver& app);
bool waitForText(AppDriver& app, const QString& text, int timeoutMs);
// Waits until the screen of that name shows, whatever overlay lies on it.
bool waitForScreen(AppDriver& app, const QString& name, int timeoutMs = 5000);
// Waits until the screen of that name shows under exactly that overlay, or
// under none for NoOverlay.
inline const QString NoOverlay;
bool waitForScreenUnder(AppDriver& app, const QString& name, const QString& overlay, int timeoutMs = 10000);

// Where a square ("e2") is drawn on a board centred on the content area with
// squares of one eighth of the content width (a window of the content's aspect).
QPointF squareCentre(const QString& square, bool whiteAtBottom);
// Taps the from-square, then the to-square of a coordinate move.
bool tapMove(AppDriver& app, const QString& move, bool whiteAtBottom);

} // namespace e2e
