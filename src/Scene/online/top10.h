#pragma once
// The top-10 screen: the ten best players in bullet, blitz, rapid and
// classical, asked for on each visit; a tap on a player opens that player's
// games of the row's speed over this screen.
#include "http.h"
#include "scenes.h"
#include "timers.h"
#include "top10_rules.h"
#include "widgets.h"

#include <QPointer>

class Top10Screen : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject& params) override;
    void destroy() override;

private:
    void sendRequest();
    void onAnswer(const http::AnswerEvent& event);
    void readAnswer();
    void showTable();
    void renderRow(widgets::Row& row);
    void onRowTouch(const widgets::RowTouchEvent& event);
    void back();

    QPointer<display::Text> m_status;
    QPointer<widgets::TableView> m_table;
    http::Headers m_headers;
    timers::TimerId m_sendTimer = 0;
    http::Handle m_request = 0;
    QList<top10rules::TopPlayerEntry> m_entries;
};
