#pragma once
// The lobby: the account, the ways to the other screens and the search for a
// game (the event stream, a seek or an AI challenge, challenge accepts) that
// ends in the game-start step.
#include "appevents.h"
#include "http.h"
#include "seek_rules.h"
#include "startbar.h"
#include "scenes.h"
#include "streamTail.h"
#include "timers.h"

#include <QJsonObject>
#include <vector>

class SeekScreen : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject& params) override;
    void show(scenes::Phase phase) override;
    void destroy() override;

    inline static constexpr double AccountRefreshMs = 60000;

private:
    // Layout (seek.cpp).
    void buildControls(display::Group* view);
    widgets::Button* newGear(display::Group* view);
    void buildColumn(display::Group* view);
    void showAccount(const QJsonObject& account);
    void showButtons(bool buttons, bool gear);
    void leaveFor(const QString& screen, scenes::Transition transition, const QJsonObject& params = {});

    // The search (seek_search.cpp).
    void onFrame(double timeMs);
    void refreshAccount();
    void startSearch(bool againstAi);
    void openEventStream();
    void onEventStream(const http::AnswerEvent& event);
    bool readRestOfStream();
    void reopenEventStream();
    bool searching() const;
    void post();
    bool onLine(const QString& line);
    void accept(const QString& challengeId);
    void failSearch(const QString& errorText);
    void failWithoutStream(const QString& errorText);
    void cancelSearch();
    void onCancelButton();
    void onSystemEvent(const QJsonObject& event);

    http::Headers m_headersA, m_headersAF;
    QByteArray m_seekBody, m_aiBody;

    double m_lastAccountMs = 0;
    StreamTail m_reader{StreamTail::Pick::First};
    qint64 m_searchStartS = 0;
    bool m_pending = false;
    bool m_posted = false;
    http::Handle m_event = 0, m_seek = 0, m_ai = 0, m_account = 0;
    QString m_lastChallenge;
    seekrules::AcceptGate m_accepts;
    int m_streamEnds = 0; // clean ends of the event stream in this search, for the back-off
    timers::TimerId m_reopen = 0;

    timers::FrameListenerId m_frame = 0;
    appevents::ListenerId m_system = 0;

    std::vector<widgets::Button*> m_buttons;
    widgets::Button* m_human = nullptr;
    widgets::Button* m_gear = nullptr;
    widgets::Button* m_cancel = nullptr;
    display::Text* m_status = nullptr;
    startbar::AccountBlock m_block;
};
