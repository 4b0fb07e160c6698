#include "boardFacts.h"

CodeMatrix halfTurned(const CodeMatrix& codes)
{
    CodeMatrix turned{};
    for (size_t i = 0; i < 8; ++i)
        for (size_t j = 0; j < 8; ++j)
            turned[i][j] = codes[7 - i][7 - j];
    return turned;
}

CodeMatrix startMatrix(bool whiteBottom)
{
    static constexpr CodeMatrix WhiteBottom = {{
        {BlackRook, BlackKnight, BlackBishop, BlackQueen, BlackKing, BlackBishop, BlackKnight, BlackRook},
        {BlackPawn, BlackPawn, BlackPawn, BlackPawn, BlackPawn, BlackPawn, BlackPawn, BlackPawn},
        {}, {}, {}, {},
        {WhitePawn, WhitePawn, WhitePawn, WhitePawn, WhitePawn, WhitePawn, WhitePawn, WhitePawn},
        {WhiteRook, WhiteKnight, WhiteBishop, WhiteQueen, WhiteKing, WhiteBishop, WhiteKnight, WhiteRook},
    }};
    return whiteBottom ? WhiteBottom : halfTurned(WhiteBottom);
}

CodeMatrix placementToCodes(const QString& fen, bool whiteBottom, Unreached unreached)
{
    const bool keep = unreached == Unreached::StartPieces;
    CodeMatrix read = keep ? startMatrix(true) : CodeMatrix{};
    int row = 0, column = 0;
    const auto put = [&](int code) {
        if (row < 8 && column < 8)
            read[size_t(row)][size_t(column)] = code;
        ++column;
    };
    for (QChar ch : fen.section(QLatin1Char(' '), 0, 0)) {
        if (ch == QLatin1Char('/')) {
            ++row;
            column = 0;
        } else if (const int code = codeOfLetter(ch.toLatin1())) {
            put(code);
        } else if (ch.isDigit() && (keep || ch.unicode() < 128)) {
            for (int n = ch.digitValue(); n > 0; --n)
                put(NoPiece);
        } else if (!keep) {
            ++column;
        }
    }
    return whiteBottom ? read : halfTurned(read);
}

bool unmovedInFen(int code, char file, char rank, const QString& castling)
{
    const bool white = isWhiteCode(code);
    if (isPawnCode(code))
        return rank == (white ? '2' : '7');
    if (rank != (white ? '1' : '8'))
        return false;
    const auto right = [&](char letter) {
        return castling.contains(white ? QChar::fromLatin1(letter) : QChar::fromLatin1(letter).toLower());
    };
    if (isKingCode(code))
        return file == 'e' && (right('K') || right('Q'));
    if (isRookCode(code))
        return (file == 'h' && right('K')) || (file == 'a' && right('Q'));
    return false;
}
