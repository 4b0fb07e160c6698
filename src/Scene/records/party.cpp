/*
 * Draws one game from "games.txt" as a header of players, ratings, time, result and opening above
 * a still board. firstGame supplies the record and create lays everything out once, in units of u,
 * with no later updates. Without a game the header is left out and the board shows the start
 * position. Objects are added from back to front: backdrop, header, squares with their pieces,
 * then the back button.
 */
#include "party.h"

#include "config.h"
#include "display.h"
#include "functions.h"
#include "game.h"
#include "gameCard_rules.h"
#include "globals.h"
#include "libraryFrame.h"
#include "resolver.h"
#include "serverGames.h"
#include "storage.h"
#include "widgets.h"

#include <cmath>

namespace {

} // namespace

namespace party {

std::optional<QJsonObject> firstGame()
{
    std::optional<QJsonObject> first;
    storage::readLines(storage::pathFor(QStringLiteral("games.txt")), [&first](const QString& line) {
        // An unusable line leaves first empty, so the callback returns true and reading goes on;
        // the first record makes it return false and ends the reading.
        first = servergames::recordFromLine(line.toUtf8(), servergames::Titles::Left);
        return !first;
    });
    if (first) {
        first->remove(QStringLiteral("pgn"));
        first->remove(QStringLiteral("lastFen"));
    }
    return first;
}

QString dateText(const QDateTime& at)
{
    const QDate d = at.date();
    // The date parts are inserted as plain numbers, which leaves out leading zeros: 5 March 2024
    // at 09:07 gives "5.3.2024 09:07".
    return QStringLiteral("%1.%2.%3 %4").arg(d.day()).arg(d.month()).arg(d.year()).arg(at.toString(QStringLiteral("HH:mm")));
}

} // namespace party

void PartyScreen::create(display::Group* view, const QJsonObject&)
{
    const std::optional<QJsonObject> game = party::firstGame();
    const double cell = config::squareUnit();
    // Header and board take thirteen units of the content height less 1.6 cells.
    const double u = (config::ContentHeight - 1.6 * cell) / 13;
    // With a cell of 40 and a content height of 480, u is 416 / 13 = 32: the header takes 32 to
    // 192, the board 192 to 448, and 0.8 cells stay free below.
    const double top = 0.8 * cell;
    const double w = config::ContentWidth;

    auto* backdrop = display::newRect(view, config::CenterX, config::CenterY, config::ContentWidth, config::ContentHeight);
    backdrop->setFillColor(0, 0, 0);
    backdrop->setTouchListener([](display::TouchEvent&) { return true; }); // modal: nothing below takes a touch

    // The names refer to the board's squares: the top-left square, a light one, is filled with
    // blackColor() below, and its neighbours with whiteColor().
    const display::Color dark = colorOf(whiteColor());
    const display::Color light = colorOf(blackColor());
    // False when there is no game as well as when White is someone else; both ways of building the
    // matrix take it.
    const bool whiteBottom = game && game->value(QStringLiteral("whiteName")).toString() == gamerName;

    if (game) {
        const auto field = [&](const char* key) { return gamecardrules::fieldText(*game, QString::fromLatin1(key)); };
        const double half = std::ceil(u / 2);
        const double y1 = top + half;
        auto* bullet = display::newText(view, QStringLiteral("\u2022"), w / 2, y1, display::SystemFont, half);
        bullet->setColor(dark);
        const double bw = bullet->width();
        // The two boxes mirror each other around the bullet, with their text aligned towards it.
        // With w 320, bw 10 and u 30, each is 140 wide: the left one spans 10 to 150, the right
        // one 170 to 310.
        const auto nameBox = [&](const QString& text, bool left, double y, double size, const display::Color& color) {
            const double boxW = w / 2 - bw - std::ceil(u / 3);
            const double x = left ? w / 2 - bw - boxW / 2 : w / 2 + bw + boxW / 2;
            auto* t = display::newText(view, text, x, y, display::SystemFont, size, boxW,
                                       left ? display::Align::Right : display::Align::Left);
            t->setColor(color);
        };
        nameBox(field("whiteName"), true, y1, half, display::grey(0.9));
        nameBox(field("blackName"), false, y1, half, display::grey(0.9));
        const double yR = y1 + std::ceil(0.6 * u);
        const double ratingSize = std::ceil(0.4 * u);
        nameBox(field("whiteRating") + field("whiteRatingDiff"), true, yR, ratingSize, dark);
        nameBox(field("blackRating") + field("blackRatingDiff"), false, yR, ratingSize, dark);

        const double small = std::ceil(u / 3);
        const double y3 = yR + std::ceil(0.6 * u);
        // The time control left of the centre, the date right of it.
        const double boxW = w / 2 - 1.5 * u;
        // The x passed is the box's centre, so the box starts at w / 2 - 4 * u, the board's left
        // edge. With w 320 and u 32 it spans 32 to 144, and the date box 168 to 280.
        display::newText(view, gamecardrules::timeControlText(*game), w / 2 - 4 * u + boxW / 2, y3, display::SystemFont,
                         small, boxW, display::Align::Left)
            ->setColor(display::grey(0.8));
        const QJsonValue at = game->value(QStringLiteral("lastMoveAt"));
        // The value is in milliseconds since the epoch; a record without a number here gets no
        // date.
        if (at.isDouble()) {
            display::newText(view, party::dateText(QDateTime::fromMSecsSinceEpoch(qint64(at.toDouble()))),
                             w / 2 + 2 * u, y3, display::SystemFont, small, boxW, display::Align::Right)
                ->setColor(display::grey(0.8));
        }
        const gamecardrules::ResultLines result = gamecardrules::resultLines(*game, CardVariant::Server);
        display::newText(view, result.score, w / 2, y3 + half, display::SystemFont, small, w - u)
            ->setColor(display::grey(0.8));
        display::newText(view, result.status, w / 2, y3 + 2 * half, display::SystemFont, small, w - u)->setColor(light);
        if (game->contains(QStringLiteral("name"))) {
            display::newText(view, field("eco") + QLatin1Char(' ') + field("name"), w / 2, y3 + 3 * half,
                             display::SystemFont, small, w - u)
                ->setColor(display::grey(0.8));
        }
    }

    // The board below the header: the game's start position (a game from a
    // position starts there) in the game's orientation.
    const QString initialFen = game ? game->value(QStringLiteral("initialFen")).toString() : QString();
    // A missing initialFen reads as an empty string, so it takes the standard start position too.
    const CodeMatrix codes =
        initialFen.isEmpty() ? startMatrix(whiteBottom) : placementToCodes(initialFen, whiteBottom, Unreached::Empty);
    const double boardTop = top + 5 * u;
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            // i counts rows from the top and j columns from the left; x and y are centres, so
            // column 0 lies 3.5 units left of the middle.
            const double x = w / 2 - 3.5 * u + j * u;
            const double y = boardTop + (i + 0.5) * u;
            auto* square = display::newRect(view, x, y, u, u);
            square->setFillColor(colorOf((i + j) % 2 == 0 ? blackColor() : whiteColor()));
            const int code = codes[size_t(i)][size_t(j)];
            // Drawn after its square so that it lies on top; a code of 0 leaves the square empty.
            if (code > 0)
                display::newImage(view, QStringLiteral("Art/%1.png").arg(BoardView::staticImageName(code)), x, y, u, u);
        }
    }

    libraryframe::newBackButton(view, [] { scenes::hideOverlay(scenes::slideRight()); });
}
