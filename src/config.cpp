/*
 * Holds the one safe area, the whole content area until it is set.
 */
#include "config.h"

namespace config {
namespace {
QRectF& area()
{
    static QRectF a(0, 0, ContentWidth, ContentHeight);
    return a;
}
} // namespace

QRectF safeArea() { return area(); }
void setSafeArea(const QRectF& a) { area() = a; }

} // namespace config
