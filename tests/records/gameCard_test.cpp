// The card on the offscreen scene: its board through every step both ways,
// the favourites file and the routing of analysis answers.
#include "cardHost.h"
#include "display.h"
#include "functions.h"
#include "gameCard.h"
#include "storage.h"
#include "stockfish.h"
#include "widgets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Castling of both sides, a capture promotion, en passant and checks.
const char* Game = "e4 d5 exd5 c6 dxc6 Nf6 cxb7 Bd7 bxa8=Q Qc7 Nf3 e5 Bc4 Bd6 O-O O-O d4 e4 Ne5 Re8 f4 exf3 "
                   "Qxb8+ Bc8 Bxf7+ Kh8 Rxf3 Rxe5 dxe5 Bxe5 Qxc8+ Qxc8";
// The position after all 32 plies of Game, with white to make move 17. A card opens on it, so it
// must agree with what the tokens resolve to, or the steps back would start from another board.
const char* GameFen = "2q4k/p4Bpp/5n2/4b3/8/5R2/PPP3PP/RNBQ2K1 w - - 0 17";
constexpr double RowWidth = 768;
// A row is eight cells wide and nine high, with a cell of 96 units here.
constexpr double RowHeight = 9 * 96;

// Code 0 is an empty square and gives an empty name; 1 to 12 index the table from its start, so 6
// is bK and 12 is wK. Other codes would read outside the table.
QString imageName(int code)
{
    static const char* names[] = {"bP", "bR", "bN", "bB", "bQ", "bK", "wP", "wR", "wN", "wB", "wQ", "wK"};
    return code ? QStringLiteral("Art/%1.png").arg(QLatin1String(names[code - 1])) : QString();
}

// Compares with a tolerance, as the channels are floating point numbers. Alpha is left out.
bool sameColor(const display::Color& a, const Rgb& b)
{
    return std::abs(a.r - b.r) < 1e-6 && std::abs(a.g - b.g) < 1e-6 && std::abs(a.b - b.b) < 1e-6;
}

// The card shows what the resolver gives for the first k tokens: pieces,
// the last move's squares and the check mark.
void expectPosition(const GameCard& card, const QStringList& tokens, int k, bool white)
{
    // A fresh board for each call, so the expected position never depends on the steps the card
    // took to reach its own.
    ModelBoard board;
    const ResolvedGame prefix = resolveMoves(board, tokens.mid(0, k).join(QLatin1Char(' ')), QString(), white);
    // 0 stands for no check, which works because square numbers start at 1. Before the first ply
    // there is no back() to read.
    const int checked = k > 0 ? prefix.plies.back().checkLocationId.value_or(0) : 0;
    for (int i = 1; i <= 8; ++i) {
        for (int j = 1; j <= 8; ++j) {
            SCOPED_TRACE(testing::Message() << "ply " << k << " row " << i << " column " << j);
            EXPECT_EQ(card.imageAt(i, j), imageName(prefix.codes[size_t(i - 1)][size_t(j - 1)]));
            const bool light = (i + j) % 2 == 0;
            // lastCells holds two squares as row, column, row, column, counted from 1 like i and
            // j, while codes is indexed from 0.
            const bool moved = k > 0 && ((prefix.lastCells[0] == i && prefix.lastCells[1] == j)
                                         || (prefix.lastCells[2] == i && prefix.lastCells[3] == j));
            const display::Color fill = card.fillAt(i, j);
            // Squares are numbered row by row: row 1 column 8 is 8, row 2 column 1 is 9. The check
            // mark is tested first, so it wins over the colour of a move.
            if ((i - 1) * 8 + j == checked)
                EXPECT_TRUE(sameColor(fill, redColor()));
            else if (moved)
                EXPECT_TRUE(sameColor(fill, light ? blackMoveGreenColor() : whiteMoveGreenColor()));
            else
                EXPECT_TRUE(sameColor(fill, light ? blackColor() : whiteColor()));
        }
    }
}

// Gives each test a documents directory of its own, so that starring a card writes there and not
// into the user's files, and a group on the screen layer to hang cards under. Tests make cards
// with new and mostly leave them to the stage reset. A CardHost is a local of the test body, so it
// is already gone when TearDown runs.
class CardScene : public testing::Test {
protected:
    void SetUp() override
    {
        storage::setDocumentsDir(m_docs.path());
        m_parent = display::newGroup(display::screenLayer());
    }
    void TearDown() override { display::resetStage(); }

    // The index counts records from 1, in the order given to setRecords.
    GameCard* card(CardHost& host, int index)
    {
        return new GameCard(host, index, RowWidth, RowHeight, m_parent);
    }

    QTemporaryDir m_docs;
    display::Group* m_parent = nullptr;
};

TEST_F(CardScene, stepsReplayEveryPlyBothWaysInBothOrientations)
{
    const QStringList tokens = QString::fromLatin1(Game).split(QLatin1Char(' '));
    const int n = int(tokens.size());
    for (bool white : {true, false}) {
        SCOPED_TRACE(white ? "white at the bottom" : "black at the bottom");
        OrientationInputs inputs;
        // White is "me" in the record, so owner "me" puts white at the bottom and owner "you" puts
        // black there.
        inputs.ownerName = white ? QStringLiteral("me") : QStringLiteral("you");
        CardHost host(CardVariant::Server, inputs);
        host.setRecords({GameRecord{{"whiteName", "me"}, {"blackName", "you"}, {"moves", QString::fromLatin1(Game)},
                                    {"lastFen", QString::fromLatin1(GameFen)}}});
        GameCard* c = card(host, 1);
        // Before any step: the final position, no colours, no mark.
        for (int i = 1; i <= 8; ++i)
            for (int j = 1; j <= 8; ++j)
                EXPECT_TRUE(sameColor(c->fillAt(i, j), (i + j) % 2 == 0 ? blackColor() : whiteColor()));
        // A card opens at its end, so the walk back comes first: castling, captures, the promotion
        // and en passant are all undone before the card has ever played them forward.
        for (int k = n; k > 0; --k) {
            c->stepBack();
            ASSERT_EQ(c->shownPly(), k - 1);
            expectPosition(*c, tokens, k - 1, white);
        }
        for (int k = 1; k <= n; ++k) {
            c->stepForward();
            expectPosition(*c, tokens, k, white);
        }
        // The jumps must land on the same board, colours and check mark as the single steps.
        c->rewind();
        expectPosition(*c, tokens, 0, white);
        c->toEnd();
        expectPosition(*c, tokens, n, white);
        // A new card of the same position draws from the resolution kept.
        GameCard* again = card(host, 1);
        // Unlike the first card before its steps, this one must show the last move's colours at
        // once.
        expectPosition(*again, tokens, n, white);
    }
}

TEST_F(CardScene, theStarWritesTheFavouritesWholeAndAtomically)
{
    CardHost host(CardVariant::Server, {});
    // The fields have mixed types on purpose: a rating as text, one as a number, and a time in
    // milliseconds too large for 32 bits. The second record has no ratings at all.
    const GameRecord first{{"id", "g1"}, {"whiteName", "tester"}, {"whiteRating", "GM 2500?"}, {"blackRating", 1500},
                           {"createdAt", 1700000000000.0}, {"moves", "e4"}};
    const GameRecord second{{"id", "g2"}, {"whiteName", "AI"}, {"moves", ""}};
    host.setRecords({first, second});
    const QString path = QDir(m_docs.path()).filePath(QStringLiteral("favorites.txt"));
    // Reads the file anew at each call, so the checks see what was written and not what the host
    // holds in memory.
    const auto saved = [&] {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).array();
    };
    GameCard* a = card(host, 1);
    GameCard* b = card(host, 2);
    a->toggleStar();
    b->toggleStar();
    QJsonArray file = saved();
    ASSERT_EQ(file.size(), 2);
    EXPECT_EQ(file[0].toObject(), second) << "the latest starred comes first";
    EXPECT_EQ(file[1].toObject(), first);
    EXPECT_TRUE(file[1].toObject().value("whiteRating").isString());
    EXPECT_TRUE(file[1].toObject().value("blackRating").isDouble());
    EXPECT_TRUE(file[1].toObject().value("createdAt").isDouble());
    EXPECT_FALSE(file[0].toObject().contains("whiteRating")) << "absent fields stay out";

    a->toggleStar();
    b->toggleStar();
    // With the last star taken off, the file stays and holds an empty array.
    EXPECT_EQ(saved(), QJsonArray());
    a->toggleStar();
    // A second host knows the favourites only through the file.
    CardHost reader(CardVariant::Server, {});
    reader.loadFavorites();
    EXPECT_EQ(reader.favoriteIds(), QStringList{"g1"});

    // A file that does not decode is no favourites, and nothing breaks.
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("[{\"id\":");
    broken.close();
    // The reader held g1 until now, so a failed load has to clear the list and not keep the old
    // one.
    reader.loadFavorites();
    EXPECT_TRUE(reader.favoriteIds().isEmpty());
}

TEST_F(CardScene, onlyTheLatestRequesterDrawsItsOwnLegalAnswer)
{
    // No engine starts from this path, so no real answer can come in between; the test hands over
    // the answers itself.
    stockfish::setBinary(QStringLiteral("/nonexistent/engine"));
    CardHost host(CardVariant::Server, {});
    const GameRecord game{{"id", "g"}, {"moves", "e4 e5 Nf3"}, {"lastFen", "x"}};
    host.setRecords({game, game});
    GameCard* first = card(host, 1);
    GameCard* second = card(host, 2);
    first->stepBack();
    second->stepBack();
    first->analyse();
    // nextIssuer uses up a number itself, which is why the second request lies two further on. If
    // the first card asked as 5, this call takes 6, the second card asks as 7, and its later
    // request is 8, or secondIssuer + 1.
    const quint64 firstIssuer = host.nextIssuer() - 1;
    second->analyse();
    const quint64 secondIssuer = firstIssuer + 2;
    EXPECT_TRUE(first->analysisPending());
    EXPECT_TRUE(second->analysisPending());
    // The arrow is the card's only line.
    const auto arrows = [](GameCard* c) {
        int lines = 0;
        // A std::function, because the lambda calls itself and needs a name to do so.
        std::function<void(QGraphicsItem*)> walk = [&](QGraphicsItem* item) {
            for (QGraphicsItem* child : item->childItems()) {
                // Visibility is taken relative to the card, so a hidden line is not counted, nor
                // one inside a hidden group.
                if (dynamic_cast<display::Line*>(child) && child->isVisibleTo(c))
                    ++lines;
                walk(child);
            }
        };
        walk(c);
        return lines;
    };
    // The answer to the first request: both labels return, nobody draws
    // (the first card did not ask last).
    first->onAnalysisAnswer(QStringLiteral("b8c6"), firstIssuer);
    second->onAnalysisAnswer(QStringLiteral("b8c6"), firstIssuer);
    EXPECT_FALSE(first->analysisPending());
    EXPECT_FALSE(second->analysisPending());
    EXPECT_EQ(arrows(first), 0);
    EXPECT_EQ(arrows(second), 0);
    // A move illegal where the second card asked draws nothing.
    second->onAnalysisAnswer(QStringLiteral("e1e3"), secondIssuer);
    EXPECT_EQ(arrows(second), 0);
    second->analyse();
    // Both cards stepped back over Nf3, so white is to move after e4 e5 and g1f3 is legal. It also
    // carries the number of the newest request, and only then is the arrow drawn.
    second->onAnalysisAnswer(QStringLiteral("g1f3"), secondIssuer + 1);
    EXPECT_EQ(arrows(second), 1);
    // The engine path is shared by the whole process, so the made-up one is not left for later
    // tests.
    stockfish::setBinary(QString());
}

TEST_F(CardScene, anUnresolvedPlyMovesNothingAndAsksNothing)
{
    stockfish::setBinary(QStringLiteral("/nonexistent/engine"));
    CardHost host(CardVariant::Collection, {});
    // The queen's way from d8 to h4 is blocked by the pawn on e7, so the second token does not
    // resolve. The placement has e4 and Nf3 played and the queen still at home.
    host.setRecords({GameRecord{{"moves", "e4 Qd8h4 Nf3"}, {"fen", "rnbqkbnr/pppppppp/8/8/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq"}}});
    GameCard* c = card(host, 1);
    const QStringList afterE4{QStringLiteral("e4")};
    c->stepBack(); // Nf3 goes back
    // The card now shows ply 2, but that ply moved nothing, so the board and its colours are those
    // after e4 alone.
    expectPosition(*c, afterE4, 1, true);
    c->stepBack(); // over the unresolved token: the board stays
    EXPECT_EQ(c->shownPly(), 1);
    // Row 1 is the eighth rank, so row 5 column 5 is e4 and row 1 column 4 is d8.
    EXPECT_EQ(c->imageAt(5, 5), QStringLiteral("Art/wP.png"));
    EXPECT_EQ(c->imageAt(1, 4), QStringLiteral("Art/bQ.png"));
    c->stepForward();
    EXPECT_EQ(c->shownPly(), 2);
    EXPECT_EQ(c->imageAt(1, 4), QStringLiteral("Art/bQ.png"));
    c->analyse();
    EXPECT_FALSE(c->analysisPending()) << "no move to make for the unresolved ply";
    c->stepBack();
    c->analyse();
    EXPECT_TRUE(c->analysisPending());
    // No engine will answer, so the request is ended by hand.
    c->endAnalysis();
    stockfish::setBinary(QString());
}

TEST_F(CardScene, aNameKeepsToOneLineOfItsBox)
{
    // The row of a 9:16 window: its safe width is 576 units, a cell 72.
    constexpr double Width = 576, Height = 9 * 72;
    const double s = Height / 13;
    // With a height of 648, s is about 49.8: names start at size 25 and may shrink to 20.
    const double nameSize = std::ceil(s / 2), floor = std::ceil(0.4 * s);
    struct Row {
        const char* name;
        const char* player;
        bool shrunk, elided;
    };
    const Row rows[] = {
        {"a short name stays as it is", "Rhodes, J.", false, false},
        {"a long name shrinks", "Lyttelton, George Williams", true, false},
        {"a name too long at the floor is cut", "Lyttelton-Worthington, George Williams Frederick Augustus", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CardHost host(CardVariant::Collection, {});
        const QString player = QString::fromUtf8(row.player);
        // The same name on both sides puts both boxes to the same test.
        host.setRecords({GameRecord{{"whiteName", player}, {"blackName", player}, {"moves", ""}, {"fen", "8/8/8/8/8/8/8/8"}}});
        auto* c = new GameCard(host, 1, Width, Height, m_parent);
        // The names come right after the bullet: white's, then black's.
        std::vector<display::Text*> texts;
        for (int i = 0; i < c->numChildren(); ++i)
            if (auto* t = dynamic_cast<display::Text*>(c->child(i)))
                texts.push_back(t);
        ASSERT_GE(texts.size(), 3u);
        for (display::Text* name : {texts[1], texts[2]}) {
            const QFontMetricsF metrics(display::fontFor(name->fontName(), name->fontSize()));
            // A wrapped name would be at least two lines high, so the height shows that it stayed
            // on one.
            EXPECT_NEAR(name->height(), metrics.height(), 0.5) << "one line";
            EXPECT_LE(metrics.horizontalAdvance(name->text()), name->width());
            EXPECT_LT(name->width(), Width / 2) << "the box ends at the bullet";
            EXPECT_EQ(name->fontSize() < nameSize, row.shrunk);
            EXPECT_GE(name->fontSize(), floor);
            // Cutting is the last resort: the row that is cut has also shrunk, while the middle
            // row shrinks and keeps its whole text.
            EXPECT_EQ(name->text() != player, row.elided);
            if (row.elided) {
                EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
                // The ellipsis is a single character, so dropping one leaves the kept part, which
                // must be the unchanged start of the name.
                EXPECT_TRUE(player.startsWith(name->text().chopped(1)));
            }
        }
        // The host is a local of this pass, so the card goes before it does.
        c->removeSelf();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts and their metrics need a running application object, so it is made before any test
    // runs.
    QApplication app(argc, argv);
    // Images and other resources come from the source tree, so the tests run from any working
    // directory.
    storage::setResourceDir(QStringLiteral(QUENNET_SOURCE_DIR "/resources"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
