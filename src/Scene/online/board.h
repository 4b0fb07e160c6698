#pragma once
// The game-start step: reads the new game's stream up to its "gameFull" line,
// sets the current game's players and clock and opens the game screen; a game
// without a clock is aborted and the lobby opens again. It draws nothing
// unless the stream ends without that line.
#include "appevents.h"
#include "http.h"
#include "requests.h"
#include "scenes.h"
#include "streamTail.h"
#include "timers.h"

class BoardScreen : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject& params) override;
    void show(scenes::Phase phase) override;
    void destroy() override;

private:
    void sendStream();
    void stopStream();
    void onStreamEvent(const http::AnswerEvent& event);
    void take(const QString& line);
    void showStreamEnd();
    void onSystemEvent(const QJsonObject& event);

    display::Group* m_view = nullptr;
    http::Headers m_headers;
    QString m_url;
    ResendId m_stream = 0;
    StreamTail m_reader{StreamTail::Pick::Last};
    bool m_done = false;
    timers::FrameListenerId m_frame = 0;
    appevents::ListenerId m_system = 0;
};
