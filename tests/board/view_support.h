/*
 * Gives board tests a fixed layout and a way to wait for the event loop. hostOptions sets the size
 * and margins, makeBoard adds the start position when no FEN is given and hands the options to the
 * chosen board's newBoard. A test then plays moves and calls slidesDone, which runs waitUntil
 * until gamemotion counts no running slide.
 */
#pragma once
// The three board views on the offscreen scene: making one of each kind and
// waiting for its slides.
#include "display.h"
#include "game.h"
#include "game_motion.h"
#include "gameHH.h"
#include "gamePZ.h"
#include "globals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <functional>

enum class Variant { Game, TwoPlayer, Puzzle };

inline const char* variantName(Variant v)
{
    return v == Variant::Game ? "Game" : v == Variant::TwoPlayer ? "TwoPlayer" : "Puzzle";
}

constexpr double SquareSide = 96;

inline BoardOptions hostOptions(bool white, const QString& fen = QString())
{
    BoardOptions o;
    o.white = white;
    o.width = SquareSide;
    o.marginX = 0;
    // Comes to 80: 4.5 squares of 96 are 432, taken from 512.
    o.marginY = 512 - 4.5 * SquareSide;
    o.fonts = {QString::fromLatin1(display::SystemFont), QString::fromLatin1(display::SystemFontBold)};
    o.hh = true;
    o.fen = fen;
    return o;
}

inline BoardView* makeBoard(Variant v, bool white, BoardListener listener, const QString& fen = QString())
{
    const BoardOptions o = hostOptions(white, fen.isEmpty() ? QString::fromLatin1(kStartFen) : fen);
    switch (v) {
    case Variant::Game: return game::newBoard(display::screenLayer(), std::move(listener), o);
    case Variant::TwoPlayer: return gameHH::newBoard(display::screenLayer(), std::move(listener), o);
    case Variant::Puzzle: return gamePZ::newBoard(display::screenLayer(), std::move(listener), o);
    }
    // Reached only for a value outside the enum, as each of its three cases returns.
    return nullptr;
}

// Processes events until the condition holds or the time is up.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 2000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        // The condition is tested before the clock, so one that already holds succeeds without
        // processing any event.
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

inline bool slidesDone()
{
    return waitUntil([] { return gamemotion::runningCount() == 0; });
}
