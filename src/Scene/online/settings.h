#pragma once
// The settings screen: the interface language, another player, the move
// sound, the online games' parameters and the About actions, all in one
// scroll view under a fixed title bar. Every press is written at once.
#include "scenes.h"
#include "settings_rules.h"
#include "widgets.h"

#include <QPointer>
#include <vector>

class SettingsScreen : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject& params) override;

private:
    void buildTopRows();
    void buildSegmentRows();
    void buildAboutRows();
    void addSegmentRow(settingsrules::SegmentId id, int rowNumber);
    // An icon button at the row's right end; control is its label for `press`.
    widgets::Button* addIcon(const QString& control, const QString& icon, double width, double height,
                             int rowNumber, std::function<void()> action);
    void relayout();
    void toggleSound();

    // What the relayout moves: row number, the label and the control.
    struct Placed {
        int row;
        display::DisplayObject* label;
        display::DisplayObject* control;
    };
    QPointer<widgets::ScrollView> m_scroll;
    QPointer<display::Text> m_soundLabel;
    QPointer<widgets::Button> m_soundIcon;
    std::vector<Placed> m_placed;
    double m_c = 0, m_step = 0;
};
