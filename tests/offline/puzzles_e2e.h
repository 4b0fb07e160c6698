#pragma once
// Helpers of the puzzle trainer's end-to-end tests: the app started over a
// fixture database in a square-unit window, moves made by taps on squares,
// and what the screen shows.
#include "app_driver.h"
#include "puzzle_fixture.h"
#include "screen_helpers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointF>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace puzzlese2e {

// The window has the content's aspect, so one square is 96 units and the
// board spans the whole width.
inline constexpr double Square = 96;

class Session {
public:
    // Starts the app over a database of these rows (the fixture by default).
    bool start(const std::vector<puzzlefixture::Row>& rows = puzzlefixture::rows());
    // Starts the app over the real resources without any puzzle database.
    bool startWithoutDatabase();
    AppDriver app;

private:
    bool awaitStartScreen();
    puzzlefixture::Resources m_resources;
};

using e2e::liveLabels;
using e2e::ok;
using e2e::press;
using e2e::savedSlot;
using e2e::slot;
using e2e::squareCentre;
using e2e::tapMove;
bool set(AppDriver& app, const QString& name, int value);
// The piece image standing still on a square ("Art/wQ.png"), "" for none.
QString pieceAt(AppDriver& app, const QString& square, bool whiteAtBottom);

QStringList texts(AppDriver& app);
inline bool waitForText(AppDriver& app, const QString& text, int timeoutMs = 5000)
{
    return e2e::waitForText(app, text, timeoutMs);
}
bool waitForLive(AppDriver& app, const QString& label, bool live = true, int timeoutMs = 5000);
bool waitForPiece(AppDriver& app, const QString& square, bool whiteAtBottom, const QString& image,
                  int timeoutMs = 5000);

// Opens the trainer and waits until the setup move has been played.
bool openTrainer(AppDriver& app);

} // namespace puzzlese2e
