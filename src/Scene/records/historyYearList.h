#pragma once
// The year list: one collection's games grouped by year or, after the
// toggle, by opening, each group with its count; a group opens the
// collection game list over it. It reads the collection database; the
// earlier year list (historyYearListOld) reads the collection's PGN instead.
#include "historyDb.h"
#include "scenes.h"
#include "widgets.h"

#include <QPointer>
#include <optional>

class HistoryYearListScreen : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject& params) override;

protected:
    enum class Mode { Years, Openings };
    // Makes the collection's file ready; done(false) shows "No Games".
    virtual void prepare(std::function<void(bool ok)> done);
    // The groups of the mode, or nothing when the file cannot be read.
    virtual std::optional<QList<historydb::Group>> groups(Mode mode);
    QString key() const { return m_key; }

private:
    void fill();
    void toggle();
    void renderRow(widgets::Row& row);
    void openGroup(int index);

    QString m_username, m_key;
    bool m_fromMain = false;
    Mode m_mode = Mode::Years;
    bool m_unpacking = false;
    QList<historydb::Group> m_groups;
    QPointer<display::Text> m_status;
    QPointer<widgets::Button> m_toggle;
    QPointer<widgets::TableView> m_table;
};

class HistoryYearListOldScreen : public HistoryYearListScreen {
protected:
    void prepare(std::function<void(bool ok)> done) override;
    std::optional<QList<historydb::Group>> groups(Mode mode) override;
};

// The groups of a collection PGN: Date lines (not EventDate or SourceDate)
// whose value ("Date ", "?" and "cr" removed) is 4 characters, or ECO lines
// whose first 3 characters after "ECO " name the opening. Nothing when the
// file cannot be opened.
std::optional<QList<historydb::Group>> pgnGroups(const QString& path, bool years);
