#pragma once
// A console listing of the puzzle database: the puzzles whose solution
// promotes to a knight and plays on. It draws nothing; no screen opens it.
#include "appevents.h"
#include "puzzleDb.h"
#include "scenes.h"

class PuzzlesCreateScreen : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject& params) override;
    void show(scenes::Phase phase) override;
    void destroy() override;

private:
    PuzzleDb m_db;
    appevents::ListenerId m_systemListener = 0;
};
