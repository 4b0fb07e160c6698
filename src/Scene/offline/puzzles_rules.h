#pragma once
// The puzzle trainer's decisions as plain functions: which puzzle the counters
// name, the texts of the header, the score and the progress line, and how a
// move played on the board is judged. The screen (puzzles) draws and times.
#include <QString>
#include <QStringList>

namespace puzzlesrules {

// Puzzles served: offsets 1 to PuzzleTotal of the table (offset 0 never).
inline constexpr int PuzzleTotal = 22833;

// The current puzzle's number from the counters (slots 20 and 21).
inline int puzzleNumber(int success, int fail) { return success + fail + 1; }
// A number above PuzzleTotal starts the series over at puzzle 1.
inline bool startsOver(int number) { return number > PuzzleTotal; }

QString headerText(int number);          // "N | R", R the puzzles after this one
QString scoreText(int success, int fail); // "S : F"
QString themeText(const QString& themes); // through runText
QString completedText(const QString& themes); // "Victory" for "adv", else "Mate"

// The user plays the side not to move in the FEN, drawn at the bottom.
inline bool userPlaysWhite(const QString& fen) { return !fen.contains(QStringLiteral(" w ")); }
QStringList splitSolution(const QString& moves);

// "(k - 2) / 2" "/" "L / 2", or "" when the solution has at most two user moves.
QString progressFraction(int k, int length);
// "Best move, keep going..." and the fraction (through runText).
QString keepGoingText(int k, int length);
// The progress line after a wrong move at position k.
QString wrongMoveProgress(int k, int length);

// How the listener treats a move reported by the board, with k the position
// (from 1) of the next expected move in the solution.
enum class Verdict {
    Setup,     // the puzzle's first move was played
    Broken,    // the engine refused the setup move: the row cannot be played
    Completed, // the last step: the stored move or any other mate
    Right,     // the expected move before the last step
    Wrong,     // anything else, and any move the engine refused
};
struct MoveFacts {
    bool made = false;     // MakeEngineMove accepted it
    bool noReply = false;  // ValidMoves is empty after it
    bool inCheck = false;  // the side to move now stands in check
};
Verdict judgeMove(const QStringList& solution, int k, const QString& move, const MoveFacts& facts);

} // namespace puzzlesrules
