#pragma once
// Shared between the automation driver's files; screens never include it.
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>

namespace display { class DisplayObject; }

namespace automation {

// Every visible, on-screen display object that is drawn, back to front, with
// its bounding box in content units.
void forEachVisible(const std::function<void(display::DisplayObject*, const QRectF&)>& fn);
// A labelled control that takes touches now.
bool isLiveControl(display::DisplayObject* control);
// The frontmost live control with exactly that label, and its centre.
display::DisplayObject* findLiveControl(const QString& label, QPointF* centre);

} // namespace automation
