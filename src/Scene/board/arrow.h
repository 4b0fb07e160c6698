#pragma once
// The best-move arrow over a board: a line a tenth of a square wide from the
// centre of the from-square to the centre of the to-square and a triangle on
// the to-square pointing along it, all pure red. Shared by the offline hint,
// the online hint and the game card's analysis.
#include <QString>

namespace display { class Group; }

// Draws the arrow of a coordinate move text into a new group inside parent and
// returns it (the caller removes it); null for a text without two squares.
// The squares' cells come from rowColumn(white, move); the board's square
// side is `square` and its centre (the middle of its 8 x 8 squares) is at
// (centreX, centreY) in parent's coordinates.
display::Group* drawBestMoveArrow(display::Group* parent, const QString& move, bool white, double square,
                                  double centreX, double centreY);
