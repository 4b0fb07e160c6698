/*
 * Builds whichever of the three boards a test asks for, from one shared set of options on the
 * display's screen layer, and lets the test wait until no slide is running before it checks
 * anything.
 */
#pragma once
// The three board views on the offscreen scene: making one of each kind and
// waiting for its slides.
#include "display.h"
#include "event_loop.h"
#include "game.h"
#include "game_motion.h"
#include "gameHH.h"
#include "gamePZ.h"
#include "globals.h"

#include <QString>

enum class Variant { Game, TwoPlayer, Puzzle };

inline const char* variantName(Variant v)
{
    return v == Variant::Game ? "Game" : v == Variant::TwoPlayer ? "TwoPlayer" : "Puzzle";
}

// Eight squares make 768, the full width of the image the render test draws.
constexpr double SquareSide = 96;

inline BoardOptions hostOptions(bool white, const QString& fen = QString())
{
    BoardOptions o;
    o.white = white;
    o.width = SquareSide;
    o.marginX = 0;
    // Follows SquareSide: with 96 this is 512 - 432 = 80.
    o.marginY = 512 - 4.5 * SquareSide;
    o.fonts = {QString::fromLatin1(display::SystemFont), QString::fromLatin1(display::SystemFontBold)};
    o.hh = true;
    o.fen = fen;
    return o;
}

inline BoardView* makeBoard(Variant v, bool white, BoardListener listener, const QString& fen = QString())
{
    // An empty fen is replaced by kStartFen here; hostOptions on its own passes it on empty.
    const BoardOptions o = hostOptions(white, fen.isEmpty() ? QString::fromLatin1(kStartFen) : fen);
    switch (v) {
    case Variant::Game: return game::newBoard(display::screenLayer(), std::move(listener), o);
    case Variant::TwoPlayer: return gameHH::newBoard(display::screenLayer(), std::move(listener), o);
    case Variant::Puzzle: return gamePZ::newBoard(display::screenLayer(), std::move(listener), o);
    }
    return nullptr;
}

// How long a view's slides and fades may take.
constexpr int SlideTimeoutMs = 2000;

inline bool slidesDone()
{
    return waitUntil([] { return gamemotion::runningCount() == 0; }, SlideTimeoutMs);
}
