/*
 * Waits for one line of the game's stream and looks for it in two places: a frame listener polls
 * the download as it grows, and the "ended" event reads what the polls left. Whichever finds the
 * line calls take(), which fills the globals and leaves for "menu", or aborts the game and returns
 * to "seek". m_done marks the outcome as settled, so later events neither act on the stream nor
 * restart it. Suspending drops the stream and resuming sends it again while nothing is settled.
 */
#include "board.h"

#include "L10n.h"
#include "board_rules.h"
#include "chessengine_brask.h"
#include "config.h"
#include "console.h"
#include "globals.h"
#include "startbar.h"
#include "storage.h"

#include <QJsonDocument>

namespace {

constexpr double ButtonWidth = 4.0;
constexpr double ButtonBelow = 1.5; // in c, below the centre
constexpr int MaxShownErrorChars = 200;
constexpr qint64 MaxReadBytes = 4096; // of an answer that ended the stream

bool isGameFull(const QString& line) { return boardrules::gameFullOf(line).has_value(); }

// What a stream that ended without its game says: the error member of an
// error answer, else its first line.
QString endText(const QByteArray& body)
{
    // A body of several JSON lines does not parse as one document and falls through to the
    // first-line case. A body {"error":"No such game"} gives "No such game"; an empty body gives
    // an empty text.
    const QJsonDocument doc = QJsonDocument::fromJson(body.trimmed());
    if (doc.isObject() && doc.object().value(QLatin1String("error")).isString())
        return doc.object().value(QLatin1String("error")).toString().left(MaxShownErrorChars);
    return QString::fromUtf8(body.trimmed()).section(QLatin1Char('\n'), 0, 0).left(MaxShownErrorChars);
}

} // namespace

void BoardScreen::create(display::Group* view, const QJsonObject&)
{
    m_view = view;
    console(QStringLiteral("BOARD"));
    const RequestRow& row = requestRow(RequestId::StreamGameStart);
    // Must come before the request: a file left by an earlier game could otherwise be read as this
    // one's, or be shown by showStreamEnd when no URL could be built.
    deleteDownloadFiles({row.target});
    m_headers = headerRecord(row.headers, bearer);
    // An empty m_url stands for "cannot be built". That case ends in showStreamEnd, which sets
    // m_done, so a resume never sends an empty URL.
    m_url = requestUrl(ServerBaseUrl, RequestId::StreamGameStart, {{QStringLiteral("gameId"), numGame}}).value_or(QString());
    if (m_url.isEmpty())
        showStreamEnd();
    else
        sendStream();
}

void BoardScreen::show(scenes::Phase phase)
{
    // A frame listener already held means show has run before; registering again would lose the
    // first ids and destroy could not remove them.
    if (phase != scenes::Phase::Will || m_frame)
        return;
    m_frame = timers::addFrameListener([this](double t) {
        if (const std::optional<QString> line = m_reader.onFrame(t, isGameFull))
            take(*line);
    });
    m_system = appevents::addListener(QString::fromLatin1(appevents::SystemEvent),
                                      [this](const QJsonObject& e) { onSystemEvent(e); });
}

void BoardScreen::destroy()
{
    // Both listeners capture this, so they have to go before the screen does. Zeroing the ids lets
    // a later show register afresh.
    timers::removeFrameListener(m_frame);
    appevents::removeListener(m_system);
    m_frame = 0;
    m_system = 0;
    stopStream();
}

void BoardScreen::sendStream()
{
    // The read position belongs to a single download. It goes back to the start here and again in
    // the last callback below, or the reader would skip the beginning of the new data.
    m_reader.reset();
    m_stream = sendResent(RequestId::StreamGameStart, m_url, m_headers, {},
                          [this](const http::AnswerEvent& event) { onStreamEvent(event); },
                          [this](const QString&) { m_reader.reset(); });
}

void BoardScreen::stopStream()
{
    cancelResent(m_stream);
    // The zero is what lets a resume send the stream again.
    m_stream = 0;
}

void BoardScreen::onStreamEvent(const http::AnswerEvent& event)
{
    // Progress is only logged; the content is picked up by the frame listener.
    if (event.phase == QLatin1String("progress")) {
        console(QStringLiteral("Board progress: %1").arg(event.bytesTransferred));
        return;
    }
    if (event.phase != QLatin1String("ended") || m_done)
        return;
    m_stream = 0;
    // The partial file is gone now: what the polls have not read yet lies in
    // the target.
    const QString target = storage::pathFor(requestRow(RequestId::StreamGameStart).target);
    // Works on a copy of the polls' position, so lines they have already passed over are not
    // examined twice.
    StreamPos pos = m_reader.position();
    std::optional<QString> full;
    readStreamLines(
        target, pos, MaxStreamBytes,
        [&full](const QString& line) {
            if (isGameFull(line))
                full = line;
            return !full;
        },
        true);
    if (full)
        take(*full);
    else
        showStreamEnd();
}

void BoardScreen::take(const QString& line)
{
    console(line);
    // Set before stopStream and the screen change, so that an "ended" event arriving from here on
    // is ignored.
    m_done = true;
    m_reader.setStopped(true);
    // The dereference relies on the callers: both pass only lines that isGameFull has accepted.
    const boardrules::Players players = boardrules::readGameFull(*boardrules::gameFullOf(line), gamerName);
    youWhite = players.youWhite;
    whiteName = players.whiteName;
    whiteRating = players.whiteRating;
    blackName = players.blackName;
    blackRating = players.blackRating;
    stopStream();
    // Tests whether a clock is present, not its value, so an initial time of 0 still opens the
    // game. The globals are filled before gotoScreen because the next screen starts from them.
    if (players.initClock) {
        initClock = *players.initClock;
        // The game screen starts its board and the engine from the game's first
        // position (the lobby's FEN is the position now).
        StartFen = players.initialFen;
        scenes::gotoScreen(QStringLiteral("menu"));
        return;
    }
    const RequestRow& row = requestRow(RequestId::AbortGame);
    const std::optional<QString> url = requestUrl(ServerBaseUrl, RequestId::AbortGame, {{QStringLiteral("gameId"), numGame}});
    // The answer may arrive after this screen has gone, so the callback captures nothing. The
    // lobby opens without waiting for it, even if no URL could be built.
    if (url)
        http::request(row.method, *url, headerRecord(row.headers, bearer), {}, [](const http::AnswerEvent& answer) {
            if (answer.isError)
                printNetworkError(RequestId::AbortGame, answer.response);
        });
    scenes::gotoScreen(QStringLiteral("seek"));
}

void BoardScreen::showStreamEnd()
{
    m_done = true;
    m_reader.setStopped(true);
    // A missing or unreadable file gives an empty text, and the button back to the lobby is still
    // drawn.
    const QByteArray body = storage::readFile(storage::pathFor(requestRow(RequestId::StreamGameStart).target),
                                              MaxReadBytes, storage::Oversize::FirstPart)
                                .value_or(QByteArray());
    const double c = config::squareUnit();
    startbar::newScreenText(m_view, endText(body), config::CenterX, config::CenterY, config::safeWidth() - c);
    startbar::newBrownButton(m_view, runText(QStringLiteral("Main screen")), config::CenterX,
                             startbar::belowCentre(ButtonBelow), ButtonWidth,
                             [] { scenes::gotoScreen(QStringLiteral("seek")); });
}

void BoardScreen::onSystemEvent(const QJsonObject& event)
{
    const QString type = event.value(QLatin1String("type")).toString();
    if (type == QLatin1String(appevents::ApplicationSuspend) || type == QLatin1String(appevents::ApplicationExit)) {
        // Stopping clears m_stream, which the resume branch tests; a resume with a stream still
        // running or the outcome settled does nothing.
        stopStream();
        m_reader.reset();
    } else if (type == QLatin1String(appevents::ApplicationResume) && !m_done && !m_stream) {
        sendStream();
    }
}
