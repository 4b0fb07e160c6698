#pragma once
// The server game list "partyList": the user's last games, the favourites,
// or a top player's games as a modal overlay over the top-10 screen, each game
// a card of the shared card host.
#include "cardHost.h"
#include "http.h"
#include "scenes.h"
#include "timers.h"

#include <QPointer>
#include <memory>

namespace display { class Text; }
namespace widgets { class TableView; }

class PartyListScreen : public scenes::Screen {
public:
    enum class Mode { Own, Favorites, TopPlayer };

    void create(display::Group* view, const QJsonObject& params) override;
    void show(scenes::Phase phase) override;
    void hide(scenes::Phase phase) override;
    void destroy() override;

private:
    void afterDelay();
    void sendRequest();
    void onAnswer(const http::AnswerEvent& event);
    void readAnswer();
    void fillFavorites();
    void fill(std::vector<GameRecord> records);
    void back();
    QString titleFor(int count) const;

    Mode m_mode = Mode::Own;
    QString m_owner;
    QString m_perfTypes;
    int m_max = 60;
    bool m_ratedOnly = false;
    std::unique_ptr<CardHost> m_host;
    QPointer<display::Text> m_title;
    QPointer<display::Text> m_status;
    QPointer<widgets::TableView> m_list;
    http::Handle m_request = 0;
    bool m_sent = false;
};
