#pragma once

// The app's own position engine: one shared position on a 256-cell board
// (16 x 16 with margin cells), driven through the global functions below.
// Everything runs on the caller's thread; nothing is locked.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

// ---- Globals of the interface -------------------------------------------
// StartFen: written by MakeEngineMove/UnmakeEngineMove (engine FEN, three
//   fields) and by screens before a reset; read by the Stockfish requests and
//   handed to InitializeFromFen. Start value kStartFen.
// ValidMoves: coordinate texts of the legal moves after the last
//   MakeEngineMove; only MakeEngineMove writes it. Start value: empty.
// UnmakeEngineMoves: engine move codes made through MakeEngineMove since the
//   screen emptied it, oldest first. Start value: empty.
extern QString StartFen;
extern QStringList ValidMoves;
extern QList<int> UnmakeEngineMoves;

inline constexpr const char* kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Returns the three globals to their start values.
void ResetEngineGlobals();

// Where the engine's console lines go; the default writes each to stderr.
// An empty function restores the default.
void setEngineConsole(std::function<void(const QString&)> sink);

// ---- Global functions (the engine reset sequence runs the first three) ----
void InitializeEval();
void ResetBraskGame();
// Sets the position from a FEN (at least placement, side and castling). A FEN
// that cannot be read prints one console line, leaves the position as it was
// and returns false; `error` (when given) receives the reason.
bool InitializeFromFen(const QString& fen, QString* error = nullptr);
// The engine reset sequence of every screen that starts a game: forgets the
// moves made (UnmakeEngineMoves), resets the evaluation and the game, then
// sets the position from the FEN; false as InitializeFromFen is.
bool ResetEngineToFen(const QString& fen, QString* error = nullptr);
// The same from the start position, with StartFen set to it.
void ResetEngineToStart();
// Plays the legal move with this coordinate text; an unknown text prints the
// "busted!" console line. Either way StartFen and ValidMoves are refreshed.
// Returns whether the move was made.
bool MakeEngineMove(const QString& text);
// Takes back the last move of UnmakeEngineMoves and refreshes StartFen; with
// nothing to take back it prints a console line and changes nothing.
void UnmakeEngineMove();
// Searches the current position to `maxDepth`; prints "best move: ..." when
// it found one. The position is unchanged afterwards.
void SearchEngineMove(int maxDepth);
// Self-play loop of searches; stops when a search finds no move.
void Autogame();

// Full six-field FEN of the engine position, with the en-passant square
// whenever the engine has one ("placement side castling ep 0 1").
QString EngineFullFen();
// Legal moves of the side to move as coordinate texts, in the engine's order.
QStringList EngineLegalMoveTexts();
// Whether the side to move is in check.
bool EngineInCheck();

// ---- Internals, shared by the engine's files, its tool and its tests ------
// The engine is linked statically, but its code is built position-independent
// (for Qt); hidden visibility lets the hot path reach these globals directly
// instead of loading each address from the GOT first.
#pragma GCC visibility push(hidden)
namespace brask {

inline constexpr int kWhite = 8;
inline constexpr int kBlack = 0;
inline constexpr int kMargin = 128;
inline constexpr int kPawn = 1, kKnight = 2, kBishop = 3, kRook = 4, kQueen = 5, kKing = 6;

inline constexpr int kFlagEnPassant = 0x20000;
inline constexpr int kFlagCastleKing = 0x40000;
inline constexpr int kFlagCastleQueen = 0x80000;
inline constexpr int kFlagPromotion = 0x100000;
inline constexpr int kFlagPromoKnight = 0x200000;
inline constexpr int kFlagPromoQueen = 0x400000;
inline constexpr int kFlagPromoBishop = 0x800000;

inline constexpr int moveFrom(int m) { return m & 255; }
inline constexpr int moveTo(int m) { return (m >> 8) & 255; }
// Cell content of a piece: colour 8 (white) or 0 (black), type 1-6.
inline constexpr int pieceCode(int colour, int type) { return (colour == kWhite ? 8 : 16) | type; }
inline constexpr int cellOf(int row, int column) { return (row + 2) * 16 + column + 4; }

struct UndoRecord {
    int ep;
    int castleRights;
    bool inCheck;
    int baseEval;
    uint32_t hashKeyLow;
    uint32_t hashKeyHigh;
    int move50;
    int captured;
};

struct AttackVector {
    int delta;
    uint8_t pieceMask[2]; // by colour index: 0 black, 1 white
};

// Generated move lists: a fixed buffer, no allocation per node. FENs with more
// than 16 pieces a side or 10 of a kind are refused, which keeps a position's
// pseudo-legal moves (at most about 350) below kMaxMoves.
inline constexpr int kMaxMoves = 512;
struct MoveList {
    int moves[kMaxMoves];
    int count = 0;
    void add(int m) { moves[count++] = m; }
};

// Position state.
extern int cells[256];
extern int toMove;
extern int castleRights;
extern int ep;
extern bool inCheck;
extern int baseEval;
extern uint32_t hashKeyLow;
extern uint32_t hashKeyHigh;
extern int move50;
extern int pieceList[256];
extern int pieceCount[16];
extern int pieceIndex[256];
extern int undoCount;
// Lowest undo index the repetition test may look at: the first move of the
// current line (set by InitializeFromFen, raised while a null move stands).
// rootKey is hashKeyLow of the position the line started from, which has no
// undo index of its own (it stands for index repetitionFloor - 1).
extern int repetitionFloor;
extern uint32_t rootKey;
// Set by ResetBraskGame and by the first readable FEN; before them the engine
// holds no position and its global functions do nothing.
extern bool tablesReady;
extern bool positionReady;

// Tables.
extern const int materialValue[7];
extern const std::array<int, 256> castleMask;
extern int mirrorCell[256];
extern int pieceSquare[7][256];
// pieceSquare as each colour reads it: [1] white, [0] black through mirrorCell.
extern int colourPieceSquare[2][7][256];
extern uint32_t pieceKeyLow[256][16];
extern uint32_t pieceKeyHigh[256][16];
extern uint32_t blackKeyLow;
extern uint32_t blackKeyHigh;
// Both keys in one word (low key in the low half) for the make code: one load
// per piece and cell instead of two.
extern uint64_t packedPieceKeys[256][16];
extern uint64_t packedBlackKey;
extern AttackVector attackVectors[256];
extern int mobilityTable[2][256];

// Search counters read by the search report.
extern long long applyCount;
extern long long nodeCount;
extern long long quiescenceNodes;
extern int searchBestMove; // best move of the last search, 0 for none
extern int searchBestScore; // its score from the root's side to move

const UndoRecord& undoRecord(int index);
uint32_t repetitionKey(int index);

QString SquareName(int cell);
int SquareFromName(const QString& text);
QString BoardToFen();
void RebuildPieceLists();
void HashKeysFromBoard(uint32_t& low, uint32_t& high);
void ExpandToCells(const int table[64], int out[256]);
int computeBaseEval();

inline const AttackVector& attackVector(int attacker, int target) { return attackVectors[attacker - target + 128]; }
bool PieceAttacksSquare(int target, int from);
bool SquareAttackedBy(int target, int colour);
bool MoveUncoversCheck(int vacated, int king);

void CollectCaptures(MoveList& list);
void CollectQuietMoves(MoveList& list);
bool ApplyMove(int move);
void RetractMove(int move);
void ListLegalMoves(MoveList& out);
QString MoveToText(int move);
int FindLegalMove(const QString& text); // 0 and the console line when none
int findLegalMoveQuiet(const QString& text); // 0 when none, no console line

// Leaves of the legal move tree of depth `depth`, by generate/apply/retract.
uint64_t Perft(int depth);

void consoleLine(const QString& line);

// Evaluation and exchange test.
int StaticEval();
int MobilityScore(int colour);
int MoveOrderScore(int move);
bool ExchangeIsSafe(int move);
int QuiescenceSearch(int alpha, int beta, int depth);

// Search.
inline constexpr int lowestScore = -2000000;
inline constexpr int highestScore = 2000000;
inline constexpr int lowMateBound = lowestScore + 2000;
inline constexpr int highMateBound = highestScore - 2000;
inline constexpr int kKillerLevels = 128;
extern int historyScore[32][256];
void clearSearchState();
int SearchRoot(int maxDepth); // returns the best move, 0 for none
bool RepetitionSeen();
bool MoveFitsPosition(int move);
// bestMove of the hash record of the current position (lock checked), 0 for none.
int hashBestMoveHere();

// Notation.
QString MoveToSan(int move, const MoveList* legal = nullptr);
QString PrincipalLineText(int move, int n);
QString SearchProgressText(int bestMove, int score, int depth);

} // namespace brask
#pragma GCC visibility pop
