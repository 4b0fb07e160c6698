#pragma once
// The puzzle trainer: serves the puzzles of the database in a fixed order,
// the counters (slots 20 and 21) saying which one comes next. The screen plays
// each puzzle's setup move and the opponent's answers on a puzzle board and
// the engine; a wrong move is shown, answered "No" and taken back; "?" plays
// the next move for the user. A first wrong move or hint counts the puzzle as
// failed at once, a clean completion as solved; "<" replays it (counting
// nothing), ">" goes on.
#include "appevents.h"
#include "gameBar.h"
#include "puzzleDb.h"
#include "scenes.h"
#include "timers.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class BoardViewPZ;

class PuzzlesScreen : public scenes::Screen {
public:
    PuzzlesScreen();
    ~PuzzlesScreen() override;
    void create(display::Group* view, const QJsonObject& params) override;
    void show(scenes::Phase phase) override;
    void hide(scenes::Phase phase) override;
    void destroy() override;

    static constexpr int BuildDelayMs = 0;
    static constexpr int SetupDelayMs = 200;
    static constexpr int AnswerDelayMs = 500;
    static constexpr int TakeBackDelayMs = 500;
    static constexpr int HintDelayMs = 200;

private:
    enum BarIndex { HintButton = 0, MenuButton = 1, RetryButton = 2, NextButton = 3 };

    // --- Puzzles (puzzles_play.cpp).
    // Loads puzzle `number` (a number above the total starts over) and resets
    // the engine to it; false when no row could be served.
    bool loadPuzzle(int number);
    void makeBoard();
    void playSetupMove();
    void onBoardMove(const QString& move);
    void checkSolutionMove(const QString& move, bool right, bool made);
    void playAnswer();
    void takeBackWrongMove();
    void completePuzzle();
    void hint();
    void retry();
    void next();
    void servePuzzle(); // texts, bar and a new board for the loaded puzzle
    void showNoPuzzle();

    // --- Display (puzzles.cpp).
    void build();
    void buildLabels();
    void buildMenu();
    void openMenu();
    void closeMenu();
    void applyBar(); // live buttons: wanted and no layer open
    void setStatus(const QString& text);
    void setProgress(const QString& text);
    void refreshHeader();
    void refreshScore();
    void leaveTo(const QString& screen, bool clearFromPuzzles);
    // A one-shot timer for the current board: cancelled with it, and never
    // run on a board that has gone meanwhile.
    void later(int ms, std::function<void()> fn);
    void cancelTimers();

    display::Group* m_view = nullptr;
    PuzzleDb m_db;
    QPointer<BoardViewPZ> m_board;
    int m_boardSerial = 0;
    std::vector<timers::TimerId> m_timers;
    timers::TimerId m_buildTimer = 0;
    appevents::ListenerId m_systemListener = 0;

    // The current puzzle.
    bool m_loaded = false;
    int m_number = 1; // shown in the header
    QString m_fen;
    QString m_themes;
    QStringList m_solution;
    int m_k = 1;          // position (from 1) of the next expected move
    bool m_failed = false; // counted already, or a retry: no counter changes
    bool m_completed = false;
    bool m_hintPending = false;

    QPointer<display::Text> m_preparing;
    QPointer<display::Text> m_header;
    QPointer<display::Text> m_status;
    QPointer<display::Text> m_score;
    QPointer<display::Text> m_progress;
    std::unique_ptr<gamebar::GameBar> m_bar;
    std::unique_ptr<gamebar::DimLayer> m_menu;
    bool m_hintWanted = false;
    bool m_retryWanted = false;
    bool m_nextWanted = false;
};
