#pragma once
// The piece and board facts that the rules, the boards and the game records
// share: the piece codes and their FEN letters, the codes as drawn, the start
// position, the reading of a FEN's piece placement and castling rights, and
// the square names in either orientation.
#include <QString>
#include <array>

// PieceCode: what stands on a square; the white code of a kind is the black
// one + 6.
inline constexpr int NoPiece = 0;
inline constexpr int BlackPawn = 1;
inline constexpr int BlackRook = 2;
inline constexpr int BlackKnight = 3;
inline constexpr int BlackBishop = 4;
inline constexpr int BlackQueen = 5;
inline constexpr int BlackKing = 6;
inline constexpr int WhitePawn = 7;
inline constexpr int WhiteRook = 8;
inline constexpr int WhiteKnight = 9;
inline constexpr int WhiteBishop = 10;
inline constexpr int WhiteQueen = 11;
inline constexpr int WhiteKing = 12;

inline constexpr bool isPieceCode(int f) { return f >= BlackPawn && f <= WhiteKing; }
inline constexpr bool isWhiteCode(int f) { return f > BlackKing; }
inline constexpr bool isPawnCode(int f) { return f == BlackPawn || f == WhitePawn; }
inline constexpr bool isRookCode(int f) { return f == BlackRook || f == WhiteRook; }
inline constexpr bool isKingCode(int f) { return f == BlackKing || f == WhiteKing; }

// The FEN letters in code order (upper case white): index + 1 is the code.
inline constexpr char PieceLetters[] = "prnbqkPRNBQK";

// The code of a FEN letter; NoPiece for any other character.
constexpr int codeOfLetter(char letter)
{
    for (int i = 0; letter && PieceLetters[i]; ++i) {
        if (PieceLetters[i] == letter)
            return i + 1;
    }
    return NoPiece;
}
// The FEN letter of a code; 0 for NoPiece or a number that is no code.
constexpr char letterOfCode(int code) { return isPieceCode(code) ? PieceLetters[code - 1] : '\0'; }
// The code of the kind a letter names in either case ('n' or 'N') for white
// (true) or black; NoPiece for a letter that names no kind.
constexpr int codeOfKind(char letter, bool white)
{
    const bool lower = letter >= 'a' && letter <= 'z';
    const bool upper = letter >= 'A' && letter <= 'Z';
    if (white && lower)
        letter = char(letter - 'a' + 'A');
    else if (!white && upper)
        letter = char(letter - 'A' + 'a');
    return codeOfLetter(letter);
}

// Codes as drawn: [row - 1][column - 1], row 1 the top row, column 1 the left.
using CodeMatrix = std::array<std::array<int, 8>, 8>;

// The matrix turned half a turn, as seen from the other side.
CodeMatrix halfTurned(const CodeMatrix& codes);
// The start position as drawn with white (true) or black at the bottom.
CodeMatrix startMatrix(bool whiteBottom);

// What the placement reader makes of squares a placement does not reach, and
// of a character that is no piece letter, digit or '/':
enum class Unreached {
    // Left empty; such a character takes a square and leaves it empty, and
    // only the digits 0 to 9 count (a game record's position).
    Empty,
    // Keep the start position's pieces; such a character is skipped, and a
    // decimal digit of any script counts (a board's position).
    StartPieces,
};
// A FEN's piece placement (its first field) as drawn: read with white at the
// bottom, turned half a turn for black at the bottom. Nothing is read out of
// bounds: what lies beyond the 8th row or column is dropped.
CodeMatrix placementToCodes(const QString& fen, bool whiteBottom, Unreached unreached);

// Whether a FEN's position lets the piece of `code` on the square `file`
// `rank` count as unmoved: a pawn on its own second rank, a king or rook on
// its home square that a right of `castling` (the FEN's castling field) keeps.
// No other piece does.
bool unmovedInFen(int code, char file, char rank, const QString& castling);

// The file letter of a column and the rank digit of a row (1..8) as drawn with
// white (true) or black at the bottom.
constexpr char fileLetter(int column, bool whiteBottom)
{
    return char(whiteBottom ? 'a' + column - 1 : 'h' - (column - 1));
}
constexpr char rankDigit(int row, bool whiteBottom) { return char(whiteBottom ? '0' + 9 - row : '0' + row); }
