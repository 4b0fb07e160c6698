#pragma once
// Display configuration: the content area every screen lays out in, the frame
// rate, the safe area (the part of the content area the window shows) and the
// app's metadata.
#include <QRectF>
#include <cmath>

namespace config {

inline constexpr int ContentWidth = 768;
inline constexpr int ContentHeight = 1024;
inline constexpr double CenterX = ContentWidth / 2.0;
inline constexpr double CenterY = ContentHeight / 2.0;
inline constexpr int FramesPerSecond = 60;

inline constexpr const char* AppName = "Quennet";
inline constexpr const char* AppVersion = QUENNET_VERSION; // the CMake project version
inline constexpr const char* PackageId = "me.dravik.quennet";
inline constexpr const char* BuildMode = "release";

// The visible part of the content area in content units. The content area is
// scaled by one factor to fill the window, so this is the whole content area
// when the window has its aspect ratio, else a centred part of it.
QRectF safeArea();
// Set by the window on every resize (tests may set it directly).
void setSafeArea(const QRectF& area);

// Shorthands used by layouts: one board square = safe width / 8.
inline double safeX() { return safeArea().x(); }
inline double safeY() { return safeArea().y(); }
inline double safeWidth() { return safeArea().width(); }
inline double safeHeight() { return safeArea().height(); }

// The layout unit c of the screens (one board square) and the size of their
// labels, ceil(c / 3).
inline double squareUnit() { return safeWidth() / 8.0; }
inline double labelTextSize() { return std::ceil(squareUnit() / 3.0); }

} // namespace config
