#pragma once
// The online game screen: the board between the two player rows, the game
// stream read one line per poll, both clocks, the user's moves, the draw
// offers and the resignation, the end of the game with its text, score and
// rating change, the connection dots, the "Menu" overlay and the hint.
//
// The server's move list is the truth: every state brings the board and the
// position engine to exactly its list (taken back and played forward), except
// for the user's own move still waiting for its answer. The engine judges the
// list: a move it refuses, and all after it, are neither drawn nor kept. The
// game starts from the gameFull's initialFen, board and engine alike.
#include "appevents.h"
#include "http.h"
#include "requests.h"
#include "scenes.h"
#include "streamTail.h"
#include "timers.h"
#include "widgets.h"

#include <QJsonObject>
#include <QPointer>
#include <QStringList>

class BoardView;

class MenuScreen : public scenes::Screen {
public:
    MenuScreen();
    ~MenuScreen() override;
    void create(display::Group* view, const QJsonObject& params) override;
    void show(scenes::Phase phase) override;
    void destroy() override;

    // A stream that brings nothing for this long (the server sends keep-alive
    // lines every few seconds) is taken for a dead link and opened again.
    static constexpr int StreamSilenceLimitS = 20;
    static constexpr double UserClockStartMs = 10000;
    static constexpr int HintSkill = 20;

    // The visit's state (fresh each time the screen opens).
    struct State {
        double whiteClock = 0, blackClock = 0; // ms, as shown
        double whiteMark = 0, blackMark = 0;   // wtime / btime of the last taken state
        double clockStamp = 0;                 // frame time of the last tick; 0 none yet
        double pollStamp = 0;
        QString recordedMoves;
        bool oneMovePlayed = false;
        bool streamDone = false;
        QString lastOwnMove;
        bool lastMoveMine = false;
        bool moveConfirmed = true;
        qint64 moveSentAt = 0;     // whole seconds
        qint64 lastProgressAt = 0; // whole seconds
        bool offerPending = false;
        bool movedDuringOffer = false;
        bool offerAllowed = false;
        int offerCounter = 10;
        bool iconWasVisible = false;
    };

private:
    // Building (menu.cpp).
    void buildRows();
    void buildBanners();
    void buildClocks();
    void buildControls();
    void buildOverlays();
    void makeBoard();
    void onSystemEvent(const QJsonObject& event);

    // The stream, states, clocks and the end (menu_stream.cpp).
    void openStream();
    void closeStream();
    void onGameStream(const http::AnswerEvent& event);
    void onStreamError();
    void onStreamEnded(const http::AnswerEvent& event);
    void reopenAfterCleanEnd();
    void applyUnreadLines();
    void onFrame(double timeMs);
    void pollGameStream();
    void applyLine(const QString& line);
    void applyState(const QJsonObject& s);
    void syncBoard(const QStringList& held, bool animateLast);
    // Plays the server's list on the engine up to the first move it refuses;
    // returns the moves it holds.
    QStringList syncEngine(const QStringList& server);
    bool resetEngine(const QString& fen, QString* error = nullptr);
    void adoptInitialFen(const QString& fen);
    // Whether the user is to move after `count` half-moves of this game.
    bool userToMove(int count) const;
    void applyDrawFlags(const QJsonObject& s, bool withBanner);
    void applyChatLine(const QJsonObject& line);
    void setTurnFromMoves();
    void tickClocks(bool userClockRuns, double now);
    void endGame(const QJsonObject& s);
    void endWithError(const QString& text);
    void sendExport();
    void readExport(const http::AnswerEvent& event);
    void showBanner(display::Group* banner, const QString& text, int hideAfterMs, bool fade);
    bool finished() const;

    // The controls (menu_controls.cpp).
    void onBoardMove(const QString& move);
    void sendMove();
    void onMoveAnswer(const http::AnswerEvent& event);
    void updateDots(double timeMs);
    void coverControls();
    void openMenuOverlay();
    void closeMenuOverlay();
    void hideMenuButtons();
    void afterOverlayAction();
    void resign();
    void offerDraw();
    void answerDraw(bool accept);
    void sendDrawRequest(RequestId id);
    void leaveFor(const QString& screen, bool replay, bool aiGame);
    void scheduleYourMove();
    bool hintAvailable() const;
    void updateHintButton();
    void onHintButton();
    void onHintReply(const QJsonObject& event);
    void showHint(const QString& move);
    void restoreDrawIcon();

    QString requestUrlFor(RequestId id, const QString& move = QString()) const;

    State m_state;
    display::Group* m_view = nullptr;
    QPointer<BoardView> m_board;
    http::Headers m_headers;
    QString m_bearer;

    // What the board shows, and the engine's list (unknown until the first
    // state) with the server's list it was taken from.
    QStringList m_boardMoves;
    QStringList m_engineMoves;
    QStringList m_engineServer;
    bool m_engineKnown = false;
    QString m_initialFen; // the game's first position, as a FEN
    bool m_blackFirst = false;
    bool m_opponentIsAi = false;
    bool m_syncing = false;        // the board plays the server's moves
    bool m_ownMoveRefused = false; // the last own move got an answer other than ok

    // The game stream.
    StreamTail m_reader{StreamTail::Pick::First};
    ResendId m_stream = 0;
    qint64 m_streamOpenedAt = 0;
    int m_streamHttpStatus = 0;
    int m_cleanEnds = 0;      // since the game last moved on
    qsizetype m_mostMoves = 0; // the longest list the engine took
    bool m_suspended = false;
    bool m_exportSent = false;
    timers::TimerId m_reopenTimer = 0;

    // Requests of the controls.
    ResendId m_move = 0;
    ResendId m_resign = 0;
    bool m_hintAsked = false;

    // Display.
    QPointer<display::Text> m_topName, m_topRating, m_topChange;
    QPointer<display::Text> m_bottomName, m_bottomRating, m_bottomChange;
    QPointer<display::Rect> m_topClockBox, m_bottomClockBox;
    QPointer<display::Text> m_topClock, m_bottomClock;
    QPointer<display::Text> m_score;
    QPointer<display::Group> m_endBanner, m_drawBanner, m_errorBanner, m_yourMove;
    QPointer<display::Image> m_drawIcon;
    QPointer<display::Text> m_topDot, m_bottomDot;
    widgets::TwinButton m_menuButton, m_hintButton;
    QPointer<display::Group> m_hintGroup;
    QPointer<display::Text> m_hintText;
    QPointer<display::Group> m_arrow;
    QPointer<widgets::Button> m_thinking;
    QPointer<display::Group> m_menuOverlay, m_thinkingOverlay;
    QPointer<widgets::Button> m_offerButton, m_resignButton, m_acceptButton, m_declineButton;
    QList<QPointer<widgets::Button>> m_exitButtons;

    timers::FrameListenerId m_frame = 0;
    appevents::ListenerId m_engineListener = 0;
    appevents::ListenerId m_systemListener = 0;
    QList<timers::TimerId> m_timers;
};
