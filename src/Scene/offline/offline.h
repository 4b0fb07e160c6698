#pragma once
// The game against the computer: one stored game (slot 15) of the user
// against the Stockfish module, replayed when the screen opens, with a hint
// arrow, the take-back of the last move pair, the in-game menu and the New
// Game panel (level and colour, written to slots 13 and 14 only by "Play").
#include "appevents.h"
#include "gameBar.h"
#include "offline_rules.h"
#include "scenes.h"
#include "timers.h"

#include <QPointer>
#include <memory>

class BoardView;

class OfflineScreen : public scenes::Screen {
public:
    OfflineScreen();
    ~OfflineScreen() override;
    void create(display::Group* view, const QJsonObject& params) override;
    void show(scenes::Phase phase) override;
    void hide(scenes::Phase phase) override;
    void destroy() override;

    // Waits before each request to the computer, and before the restore.
    static constexpr int RestoreDelayMs = 100;
    static constexpr int RequestDelayMs = 200;
    static constexpr int HintSkill = 20;
    static constexpr int ShortThinkSeconds = 1;

private:
    enum BarIndex { HintButton = 0, MenuButton = 1, TakeBackButton = 2 };

    // Building (offline.cpp).
    void buildLabels();
    void restoreGame();
    void makeBoard();
    void setLevelLabel();

    // Play (offline_play.cpp).
    void onUserMove(const QString& move);
    void onEngineReply(const QJsonObject& event);
    void playComputerMove(const QString& move);
    void drawHint(const QString& move);
    void requestHint();
    void takeBack();
    void askComputer(int seconds);
    void send(offlinerules::Request kind, int skill, int seconds);
    void apply(offlinerules::GameState state);
    void hideArrow();
    void setHintBlock(bool on);

    // Menu and New Game panel (offline_panel.cpp).
    void buildMenu();
    void buildPanel();
    void openMenu();
    void closeLayer();
    void openPanel();
    void play();
    void leaveFor(const QString& target);

    display::Group* m_view = nullptr;
    QPointer<BoardView> m_board;
    QPointer<display::Group> m_arrowLayer;
    QPointer<display::Rect> m_hintBlock;
    QPointer<display::Text> m_preparing;
    QPointer<display::Text> m_levelLabel;
    QPointer<display::Text> m_status;
    QPointer<display::Text> m_yourMove;
    std::unique_ptr<gamebar::GameBar> m_bar;
    std::unique_ptr<gamebar::DimLayer> m_menu;
    std::unique_ptr<gamebar::DimLayer> m_panel;
    QPointer<widgets::SegmentedControl> m_levelControl;
    QPointer<widgets::SegmentedControl> m_sideControl;

    int m_pendingSkill = 0;
    QString m_pendingSide;
    offlinerules::ReplyTracker m_replies;
    appevents::ListenerId m_listener = 0;
    timers::TimerId m_restoreTimer = 0;
    timers::TimerId m_requestTimer = 0;
    bool m_restored = false;
};
