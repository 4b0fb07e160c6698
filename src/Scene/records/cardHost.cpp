/*
 * Keeps the data behind a list of game cards and passes events on to them. setRecords comes first;
 * resolutions are then stored by list position, and the cards read them from here. Cards are held
 * through guarded pointers, since the table may delete them at any time. Engine answers arrive
 * through the listener set in attach and are offered to the live cards, while stopAll ends
 * playback and analysis together. Favourites live in memory as two parallel lists and are written
 * out after each change.
 */
#include "cardHost.h"

#include "appevents.h"
#include "documents.h"
#include "gameCard.h"
#include "native.h"
#include "stockfish.h"
#include "storage.h"
#include "timers.h"
#include "widgets.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace {

using documents::FavoritesFile;
// The scroll rule's distance: 8 cells of one eighth of the content width.
constexpr double ScrollStopCells = 8;
// Comes to 96 units, so the scroll rule's distance is 8 * 96 = 768.
constexpr double CellWidth = 768.0 / 8;

} // namespace

CardHost::CardHost(CardVariant variant, OrientationInputs inputs)
    : m_variant(variant), m_inputs(std::move(inputs))
{
}

// The listener captures this host, so it must not outlive it.
CardHost::~CardHost() { detach(); }

void CardHost::setRecords(std::vector<GameRecord> records)
{
    m_records = std::move(records);
    // Resolutions are keyed by position and would otherwise belong to the old records.
    m_resolved.clear();
    if (m_variant == CardVariant::Earlier) {
        for (int i = 1; i <= count(); ++i)
            resolveMoves(i, whiteAtBottom(i));
    }
}

const GameRecord& CardHost::record(int index) const
{
    // A static object, so that the returned reference stays good for an index out of range too.
    static const GameRecord none;
    return index >= 1 && index <= count() ? m_records[size_t(index - 1)] : none;
}

bool CardHost::whiteAtBottom(int index) const
{
    return gamecardrules::whiteAtBottom(record(index), m_variant, m_inputs);
}

// The pointer survives the resolving of other positions, but not setRecords, which clears the map.
const ResolvedGame* CardHost::resolved(int index) const
{
    const auto it = m_resolved.find(index);
    return it == m_resolved.end() ? nullptr : &it->second;
}

void CardHost::resolveMoves(int index, bool whiteBottom)
{
    const GameRecord& r = record(index);
    // m_board is a work board that each call overwrites; what lasts is the ResolvedGame. Missing
    // keys read as empty strings, which gives the start position without plies.
    m_resolved[index] = ::resolveMoves(m_board, r.value(QStringLiteral("moves")).toString(),
                                       r.value(QStringLiteral("pgn")).toString(), whiteBottom,
                                       r.value(QStringLiteral("initialFen")).toString());
}

void CardHost::resolveRecordsWithoutLastFen()
{
    for (int i = 1; i <= count(); ++i) {
        if (!record(i).contains(QStringLiteral("lastFen")))
            resolveMoves(i, whiteAtBottom(i));
    }
}

GameCard* CardHost::renderGameCard(widgets::Row& row)
{
    auto* card = new GameCard(*this, row.index, row.width, row.height, row.group);
    // Entries of deleted or removed cards are dropped here, so the list does not grow as rows are
    // rebuilt.
    std::erase_if(m_cards, [](const QPointer<GameCard>& c) { return c.isNull() || c->isRemoved(); });
    m_cards.emplace_back(card);
    return card;
}

double CardHost::scrollPosition() const { return m_table ? m_table->contentY() : 0; }

void CardHost::loadFavorites()
{
    // Both lists are emptied first, so a missing file leaves no favourites. They must stay
    // parallel, because toggleFavorite uses an index from one on the other.
    m_favoriteRecords.clear();
    m_favoriteIds.clear();
    const std::optional<QByteArray> data = storage::readFile(storage::pathFor(FavoritesFile));
    if (!data)
        return;
    // Unreadable JSON gives a null document, whose array is empty.
    const QJsonDocument doc = QJsonDocument::fromJson(*data);
    for (const QJsonValue& v : doc.array()) {
        if (!v.isObject())
            continue;
        m_favoriteRecords.push_back(v.toObject());
        m_favoriteIds << v.toObject().value(QStringLiteral("id")).toString();
    }
}

bool CardHost::toggleFavorite(const GameRecord& record)
{
    const QString id = record.value(QStringLiteral("id")).toString();
    const qsizetype at = m_favoriteIds.indexOf(id);
    // Records are matched by id. A new star goes to the front of both lists, so the latest comes
    // first.
    const bool starred = at < 0;
    if (starred) {
        m_favoriteIds.prepend(id);
        m_favoriteRecords.insert(m_favoriteRecords.begin(), record);
    } else {
        m_favoriteIds.removeAt(at);
        m_favoriteRecords.erase(m_favoriteRecords.begin() + at);
    }
    writeFavorites();
    return starred;
}

void CardHost::writeFavorites() const
{
    QJsonArray list;
    for (const GameRecord& r : m_favoriteRecords)
        list.append(r);
    // Written beside and renamed: a crash never leaves a file the list would
    // read as no favourites. A failed write keeps the change in memory only.
    storage::writeFile(storage::pathFor(FavoritesFile), QJsonDocument(list).toJson(QJsonDocument::Compact));
}

void CardHost::attach()
{
    // A second call must not add another listener, or each answer would be handled twice.
    if (m_listener)
        return;
    const QString event = QString::fromLatin1(stockfish::AnswerEvent);
    m_listener = appevents::addListener(event, [this](const QJsonObject& answer) {
        const QString move = answer.value(QStringLiteral("bestMove")).toString();
        if (move.isEmpty() || move == QLatin1String("(none)"))
            return;
        onAnalysisAnswer(move, stockfish::answeringIssuer());
    });
}

void CardHost::detach()
{
    if (m_listener)
        appevents::removeListener(m_listener);
    // Back to 0, so that detach can be repeated and attach can add a listener again.
    m_listener = 0;
}

void CardHost::onAnalysisAnswer(const QString& move, quint64 issuer)
{
    // Each card draws only what it asked for itself: a move that would be
    // unplayable on another card never reaches its board.
    const std::vector<QPointer<GameCard>> cards = m_cards;
    for (const QPointer<GameCard>& card : cards) {
        if (card && !card->isRemoved())
            card->onAnalysisAnswer(move, issuer);
    }
}

void CardHost::stopAll()
{
    timers::cancelAll();
    for (const QPointer<GameCard>& card : m_cards) {
        if (card)
            card->endAnalysis();
    }
    setKeepAwake(false);
}

void CardHost::onScrollEnded(double contentY)
{
    // The distance counts from the mark, not from the last gesture: with the mark at 0, a scroll
    // ending at 500 changes nothing, and the next one ending at 1000 stops everything and moves
    // the mark to 1000.
    if (std::abs(contentY - m_autoplayMark) <= ScrollStopCells * CellWidth)
        return;
    m_autoplayMark = contentY;
    stopAll();
}

void CardHost::setKeepAwake(bool awake)
{
    if (!native::isSimulator())
        native::setKeepAwake(awake);
}
