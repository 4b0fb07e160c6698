#pragma once
// A screen of the test suite only: game cards on a table view filling the
// screen, hosted by a CardHost, so the cards run end to end through the app
// binary before the game lists exist. Its parameter record:
//   {"variant": "server" | "collection" | "earlier", "owner": NAME,
//    "title": TITLE, "key": KEY, "titleMap": {TITLE: NAME}, "records": [GameRecord...]}
#include "cardHost.h"
#include "scenes.h"

#include <memory>

class CardHostScreen : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject& params) override;
    void show(scenes::Phase phase) override;
    void hide(scenes::Phase phase) override;
    void destroy() override;

private:
    std::unique_ptr<CardHost> m_host;
};
