#pragma once
// The two-player game on one device: one stored game (slot 18) between the
// player at the bottom and the player at the top, whose texts are turned
// toward them. New Game swaps the colours (slot 19), the seats stay; "⇅"
// chooses how the top player's pieces are drawn (slot 24).
#include "gameBar.h"
#include "scenes.h"
#include "timers.h"

#include <QPointer>
#include <memory>

class BoardViewHH;

class OfflineHHScreen : public scenes::Screen {
public:
    OfflineHHScreen();
    ~OfflineHHScreen() override;
    void create(display::Group* view, const QJsonObject& params) override;
    void hide(scenes::Phase phase) override;
    void destroy() override;

    static constexpr int RestoreDelayMs = 100;

private:
    enum BarIndex { RotateButton = 0, MenuButton = 1, UndoButton = 2 };

    void restoreGame();
    void buildLabels();
    void buildMenu();
    void makeBoard();
    void onMove(const QString& move);
    void undo();
    void toggleRotation();
    void openMenu();
    void closeMenu();
    void newGame();
    void setNames();
    // The turn label in the row of the side to move, or "Game Over" in both.
    void showTurn(bool over);

    display::Group* m_view = nullptr;
    QPointer<BoardViewHH> m_board;
    QPointer<display::Text> m_bottomName;
    QPointer<display::Text> m_topName;
    QPointer<display::Text> m_bottomTurn;
    QPointer<display::Text> m_topTurn;
    std::unique_ptr<gamebar::GameBar> m_bar;
    std::unique_ptr<gamebar::DimLayer> m_menu;
    bool m_topToMove = false;
    timers::TimerId m_restoreTimer = 0;
};
