/*
 * Tests the text functions on both sides of the engine's pipe: reading its answer lines, mending
 * or refusing a FEN, and building the skill and go commands. They work on strings alone, so these
 * tests start no engine and wait for no event. The larger tests are tables whose rows carry a
 * name, and SCOPED_TRACE puts that name into a failure message. A FEN either comes back complete
 * with six fields and no error, or is refused with an empty result, and the two SanitizeFen tables
 * hold one side of that contract each.
 */
#include "uci.h"
#include "stockfish_test_util.h"

#include <gtest/gtest.h>

namespace {

// The word must open the line and stand alone, so "info string bestmove e2e4" and "bestmoves e2e4"
// do not count. "(none)" is a valid answer and comes back as text; an empty optional means only
// that the line was no answer.
TEST(ParseBestMove, ReadsOnlyBestmoveLines)
{
    const struct {
        const char* name;
        const char* line;
        const char* move; // nullptr: not a bestmove line
    } rows[] = {
        {"plain move", "bestmove e2e4", "e2e4"},
        {"ponder is ignored", "bestmove e7e8q ponder a1a2", "e7e8q"},
        {"no move", "bestmove (none)", "(none)"},
        {"carriage return from the pipe", "bestmove g1f3\r", "g1f3"},
        {"info line mentioning bestmove", "info string bestmove e2e4", nullptr},
        {"bestmove without a move", "bestmove", nullptr},
        {"longer word", "bestmoves e2e4", nullptr},
        {"empty line", "", nullptr},
    };
    for (const auto& row : rows) {
        // The loop goes on after a failed EXPECT, so the row name is what tells the cases apart.
        SCOPED_TRACE(row.name);
        const auto move = uci::parseBestMove(QString::fromLatin1(row.line));
        if (row.move)
            EXPECT_EQ(move, QString::fromLatin1(row.move));
        else
            EXPECT_FALSE(move.has_value());
    }
}

// Castling rights survive only with king and rook at home: "KQkq" with rooks on a8 and h1 alone
// becomes "Kq". An en-passant square needs an enemy pawn that has just passed it and a pawn able
// to take there. So f6 stays with a black pawn on f5 and a white one on e5, while e3 goes when
// black has no pawn beside e4. Missing fields are filled with "-", "0" and "1".
TEST(SanitizeFen, CompletesAndMendsWhatTheEngineWouldMisread)
{
    const struct {
        const char* name;
        const char* fen;
        const char* sent;
    } rows[] = {
        {"start FEN unchanged", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {"engine FEN of three fields gets no en passant and counters",
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq",
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
        {"four fields", "4k3/8/8/8/8/8/8/4K3 w - -", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"castling letters put in order", "r3k2r/8/8/8/8/8/8/R3K2R w qkQK - 3 20",
         "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 20"},
        {"rights without their rook are dropped", "r3k3/8/8/8/8/8/8/4K2R w KQkq - 0 1",
         "r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1"},
        {"rights of a moved king are dropped", "r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1",
         "r3k2r/8/8/8/8/8/8/R4K1R w kq - 0 1"},
        {"en passant kept when a pawn can take", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
         "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"},
        {"en passant dropped when no pawn can take", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
        {"en passant dropped when no pawn passed", "4k3/8/8/8/4p3/8/8/4K3 b - d3 0 1",
         "4k3/8/8/8/4p3/8/8/4K3 b - - 0 1"},
        {"en passant on the wrong side's rank dropped", "4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1",
         "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1"},
        {"extra blanks between fields", "4k3/8/8/8/8/8/8/4K3  b  -", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const uci::FenResult result = uci::sanitizeFen(QString::fromLatin1(row.fen));
        // The error is compared with an empty string, not just tested with ok(), so a wrong
        // refusal prints its reason.
        EXPECT_EQ(result.error, QString());
        EXPECT_EQ(result.fen, QString::fromLatin1(row.sent));
    }
}

// These inputs are refused, not mended, because no single correct position follows from them. The
// side to move must not be able to take the king: with white to move, a white pawn on d7 already
// attacks the king on e8. A line break is refused since UCI reads one command per line, and "quit"
// after it would be a command of its own.
TEST(SanitizeFen, RefusesWhatCannotBeAPosition)
{
    const struct {
        const char* name;
        const char* fen;
    } rows[] = {
        {"seven ranks", "rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {"rank of nine squares", "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {"rank of seven squares", "rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {"digit nine", "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {"unknown piece letter", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1"},
        {"two white kings", "4k3/8/8/8/8/8/8/3KK3 w - - 0 1"},
        {"no black king", "8/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"pawn on the last rank", "P3k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"side not to move in check", "4k3/8/8/8/8/8/8/4K2r b - - 0 1"},
        {"side not to move attacked by a pawn", "4k3/3P4/8/8/8/8/8/4K3 w - - 0 1"},
        {"side field", "4k3/8/8/8/8/8/8/4K3 x - - 0 1"},
        {"castling field with other letters", "r3k2r/8/8/8/8/8/8/R3K2R w KQkh - 0 1"},
        {"castling letter twice", "r3k2r/8/8/8/8/8/8/R3K2R w KK - 0 1"},
        {"en-passant field", "4k3/8/8/8/8/8/8/4K3 w - e4 0 1"},
        {"counter not a number", "4k3/8/8/8/8/8/8/4K3 w - - x 1"},
        {"seven fields", "4k3/8/8/8/8/8/8/4K3 w - - 0 1 1"},
        {"two fields", "4k3/8/8/8/8/8/8/4K3 w"},
        {"second command on a new line", "4k3/8/8/8/8/8/8/4K3 w - - 0 1\nquit"},
        {"tab", "4k3/8/8/8/8/8/8/4K3\tw - - 0 1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const uci::FenResult result = uci::sanitizeFen(QString::fromLatin1(row.fen));
        // Both are checked, so a caller that reads fen without asking ok() finds no half-mended
        // text to send.
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.fen.isEmpty());
    }
}

// The rest after "position fen " goes through the same mending: three fields come out as six. A
// "moves" list is refused, as are other commands, a bare FEN without the prefix and a prefix with
// nothing after it.
TEST(FenFromCommand, LetsThroughOnlyPositionFen)
{
    EXPECT_EQ(uci::fenFromCommand("position fen 4k3/8/8/8/8/8/8/4K3 w -").fen, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    for (const char* command : {"position startpos", "position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 moves e1e2",
                                "go infinite", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "position fen ", ""}) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(uci::fenFromCommand(QString::fromLatin1(command)).ok());
    }
}

// Skill is held to 0 to 20, so 25 is sent as 20 and -3 as 0. The search time is at least 1, so a
// request for 0 becomes "go movetime 1".
TEST(RequestLines, ClampSkillAndTime)
{
    EXPECT_EQ(uci::skillCommand(15), "setoption name Skill Level value 15");
    EXPECT_EQ(uci::skillCommand(25), "setoption name Skill Level value 20");
    EXPECT_EQ(uci::skillCommand(-3), "setoption name Skill Level value 0");
    EXPECT_EQ(uci::goCommand(3000), "go movetime 3000");
    EXPECT_EQ(uci::goCommand(0), "go movetime 1");
}

} // namespace
