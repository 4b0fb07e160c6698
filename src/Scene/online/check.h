#pragma once
// The stream check screen: downloads the current game's stream into
// "zentra.txt" and prints the download's progress. It draws nothing.
#include "http.h"
#include "scenes.h"

// The console line of one report of the download.
QString checkReportLine(const http::AnswerEvent& event);

class CheckScreen : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject& params) override;
};
