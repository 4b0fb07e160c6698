#pragma once
// What a game list keeps for its cards, and the cards' way to it. Records in,
// cards out: the list hands in its records, the variant and the orientation
// inputs (owner name, or collection title, key and title map), renders each
// table row with renderGameCard, forwards the ends of its scroll gestures and
// calls stopAll when it is hidden or destroyed. The host keeps a ResolvedGame
// per list position, the latest requester, the autoplay mark and, for server
// records, the favourites; while attached it hands the module's "stockfish"
// answers to the cards.
#include "gameCard.h"
#include "gameCard_rules.h"
#include "resolver.h"
#include "widgets.h"

#include <QPointer>
#include <QStringList>
#include <map>
#include <vector>

class CardHost {
public:
    CardHost(CardVariant variant, OrientationInputs inputs);
    ~CardHost();
    CardHost(const CardHost&) = delete;
    CardHost& operator=(const CardHost&) = delete;

    CardVariant variant() const { return m_variant; }
    const OrientationInputs& orientation() const { return m_inputs; }

    // The shown records: row i shows record i (from 1). Replaces every
    // resolution; the earlier variant resolves every record here.
    void setRecords(std::vector<GameRecord> records);
    int count() const { return int(m_records.size()); }
    const GameRecord& record(int index) const; // an empty record out of range
    bool whiteAtBottom(int index) const;

    // The list position's resolution, null until made.
    const ResolvedGame* resolved(int index) const;
    // Resolves the record at that position in that orientation, replacing
    // any earlier resolution.
    void resolveMoves(int index, bool whiteBottom);
    // The server list: every record without `lastFen`, before its rows fill.
    void resolveRecordsWithoutLastFen();

    // Builds a new card into the row (its index, width and height); the
    // table view drops it with the row.
    GameCard* renderGameCard(widgets::Row& row);
    // The table whose scroll position the autoplay mark follows.
    void setTable(widgets::TableView* table) { m_table = table; }
    double scrollPosition() const;

    // Favourites (server variant): "favorites.txt" read and written whole,
    // replaced atomically. A missing or undecodable file is no favourites.
    void loadFavorites();
    const std::vector<GameRecord>& favoriteRecords() const { return m_favoriteRecords; }
    const QStringList& favoriteIds() const { return m_favoriteIds; }
    bool isFavorite(const QString& id) const { return m_favoriteIds.contains(id); }
    // Flips the record's star; writes the file; returns whether it is starred now.
    bool toggleFavorite(const GameRecord& record);

    // Adds the "stockfish" listener (when the list is about to be shown) and
    // removes it (when it is destroyed).
    void attach();
    void detach();
    // An answer with a move: every pending analysis ends; only the latest
    // requester's own latest request draws, and only a move legal where it asked.
    void onAnalysisAnswer(const QString& move, quint64 issuer);

    // Cancels every pending one-shot timer of the app (stopping a playback),
    // ends every pending analysis and lets the device sleep. The lists call it
    // when hidden or destroyed; the cards' "▶︎" and "◼︎" call it.
    void stopAll();
    // The end of a scroll gesture: more than 8 cells away from the autoplay
    // mark, the mark moves there and everything stops.
    void onScrollEnded(double contentY);

    int latestRequester() const { return m_latestRequester; }
    void setLatestRequester(int index) { m_latestRequester = index; }
    double autoplayMark() const { return m_autoplayMark; }
    void setAutoplayMark(double mark) { m_autoplayMark = mark; }
    // A fresh issuer for a Stockfish request.
    quint64 nextIssuer() { return ++m_issuers; }

    static void setKeepAwake(bool awake);

private:
    void writeFavorites() const;

    CardVariant m_variant;
    OrientationInputs m_inputs;
    std::vector<GameRecord> m_records;
    std::map<int, ResolvedGame> m_resolved;
    ModelBoard m_board;
    std::vector<QPointer<GameCard>> m_cards;
    QPointer<widgets::TableView> m_table;
    std::vector<GameRecord> m_favoriteRecords;
    QStringList m_favoriteIds;
    int m_latestRequester = 0; // none
    double m_autoplayMark = 0;
    quint64 m_issuers = 0;
    int m_listener = 0;
};
