#pragma once
// The library: the famous players of the player list among the resources.
// A player opens his year list, or for the two direct collections his game
// list over the library; back returns to where the library was entered.
#include "scenes.h"
#include "widgets.h"

#include <QList>
#include <QPointer>

struct HistoryPlayerEntry {
    int num = 0;
    QString username;
    QString filename;
};

// The player rows of the list's lines: a line shorter than 2 characters, one
// that is not JSON, not an object with both keys as text, or whose key is
// unsafe, is skipped and uses up no number.
QList<HistoryPlayerEntry> parsePlayerLines(const QStringList& lines);
// The screen the library's back button goes to, first match: the lobby when
// opened from it, the puzzles, the start screen, the offline game of OfflineMode.
QString libraryBackTarget(bool fromMain);

class HistoryListScreen : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject& params) override;

private:
    void loadPlayers();
    void renderRow(widgets::Row& row);
    void openPlayer(int index);
    void back();

    bool m_fromMain = false;
    QList<HistoryPlayerEntry> m_players;
    QPointer<display::Text> m_status;
    QPointer<widgets::TableView> m_table;
};
