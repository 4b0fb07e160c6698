#pragma once
// UCI text for the Stockfish process: pure functions of strings, no process.
#include <QString>
#include <optional>

namespace uci {

inline constexpr int MinSkill = 0;
inline constexpr int MaxSkill = 20;
inline constexpr const char* PositionFenPrefix = "position fen ";
inline constexpr const char* NoMove = "(none)";

// The move of a "bestmove X [ponder Y]" line, "(none)" included; nullopt for
// any other line.
std::optional<QString> parseBestMove(const QString& line);

// A FEN fit to reach the engine, or why it was refused.
struct FenResult {
    QString fen;   // six fields; empty when refused
    QString error; // the reason; empty when accepted
    bool ok() const { return error.isEmpty(); }
};

// Checks a FEN of 3 to 6 fields and completes it to six. Refused: anything but
// FEN characters on one line, not 8 ranks of 8 squares, not exactly one king
// per side, a pawn on the first or last rank, the side not to move in check,
// malformed side, castling, en-passant or counter fields. Castling rights
// without their king and rook on the start squares and an en-passant square
// no pawn can take on are dropped, since the engine may crash on them.
FenResult sanitizeFen(const QString& fen);

// The FEN of a command that is exactly "position fen " and a FEN; nothing else
// (no "moves", no second line) is let through.
FenResult fenFromCommand(const QString& command);

// Number of blank-separated fields of a FEN.
int fieldCount(const QString& fen);
// The first n fields joined by single blanks.
QString leadingFields(const QString& fen, int n);

// The lines of one request.
QString skillCommand(int skill); // skill clamped to MinSkill..MaxSkill
QString positionCommand(const QString& fen);
QString goCommand(int movetimeMs);

} // namespace uci
