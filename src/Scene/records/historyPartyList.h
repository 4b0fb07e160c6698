#pragma once
// The collection game list: one collection's games (all, one year or one
// opening) as game cards, a modal overlay over the screen that opened it.
// The import tool and the earlier collection game list share its frame and
// differ only in where their records come from.
#include "cardHost.h"
#include "collectionRecord.h"
#include "scenes.h"
#include "widgets.h"

#include <QPointer>
#include <memory>

// A card record (collection form) of a collection record; withFen false for
// the earlier variant, whose position comes from the resolver.
GameRecord cardRecord(const CollectionRecord& record, bool withFen = true);

class CollectionListScreen : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject& params) override;
    void show(scenes::Phase phase) override;
    void hide(scenes::Phase phase) override;
    void destroy() override;

protected:
    CollectionListScreen(CardVariant variant, bool listensToAnalysis);
    // The parameters, or the screen's defaults when it has none.
    virtual void takeParams(const QJsonObject& params);
    // Runs 400 ms after creation; ends with showRecords or showNoGames.
    virtual void load() = 0;
    void showRecords(std::vector<GameRecord> records);
    void showNoGames();

    QString m_username, m_filename, m_filterDate;
    bool m_fromHistory = false, m_isNotECO = false;

private:
    CardVariant m_variant;
    bool m_listens;
    std::unique_ptr<CardHost> m_host;
    QPointer<display::Text> m_status;
    QPointer<widgets::TableView> m_table;
};

class HistoryPartyListScreen : public CollectionListScreen {
public:
    HistoryPartyListScreen();

protected:
    void load() override;
};

// The import tool: imports the collection's PGN into "history.db" and shows
// every game taken.
class HistoryPartyListCreateScreen : public CollectionListScreen {
public:
    HistoryPartyListCreateScreen();

protected:
    void takeParams(const QJsonObject& params) override;
    void load() override;

private:
    void importFile();
};

// The earlier collection game list: reads the collection's PGN on every visit.
class HistoryPartyListOldScreen : public CollectionListScreen {
public:
    HistoryPartyListOldScreen();

protected:
    void takeParams(const QJsonObject& params) override;
    void load() override;
};

// Removes the repeated rows of "Vennick.db" at creation and shows nothing.
class RemoveDoublesScreen : public scenes::Screen {
public:
    void create(display::Group* view, const QJsonObject& params) override;
};

// The collection the import tool and the earlier list take without parameters.
inline constexpr const char* DefaultCollectionTitle = "Morphy, Paul";
inline constexpr const char* DefaultCollectionKey = "Morphy";
