/*
 * Shows a collection's games as a scrolling list of cards, from three sources that share one
 * screen class. CollectionListScreen::create reads the parameters, builds the frame, the card host
 * and a hidden table, and starts a timer that calls the subclass's load. Each load gathers records
 * from the database, a fresh import or the PGN text, turns them into card records with cardRecord
 * and ends in showRecords or showNoGames. The card host keeps the records and draws the rows, so
 * it must exist before the table and be filled before rows are inserted. RemoveDoublesScreen
 * stands apart and just runs a database cleanup.
 */
#include "historyPartyList.h"

#include "L10n.h"
#include "collectionFiles.h"
#include "config.h"
#include "console.h"
#include "documents.h"
#include "historyDb.h"
#include "historyImport.h"
#include "libraryFrame.h"
#include "pgnGameList.h"
#include "storage.h"
#include "timers.h"
#include "zipreader.h"

#include <QJsonDocument>

namespace {

// Height of a card row in units of config::squareUnit(), so rows scale with the layout.
constexpr double RowCells = 9;

// The title map among the resources: one {"title": "records' form"} per line.
QHash<QString, QString> loadTitleMap()
{
    QHash<QString, QString> map;
    storage::readLines(storage::pathFor(QStringLiteral("Scene/history/historyTitles.txt"), storage::Base::Resources),
                       [&map](const QString& line) {
                           // A line that is not a JSON object parses to an empty one and adds
                           // nothing. When a title occurs twice, the later line replaces the
                           // earlier.
                           const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
                           for (auto it = o.begin(); it != o.end(); ++it)
                               if (it.value().isString())
                                   map.insert(it.key(), it.value().toString());
                           return true;
                       });
    return map;
}

} // namespace

// Builds the record a card reads from a collection record. The rating fields are empty texts,
// since nothing is taken from the collection record for them.
GameRecord cardRecord(const CollectionRecord& r, bool withFen)
{
    GameRecord g{{QStringLiteral("site"), r.site},
                 {QStringLiteral("date"), r.date},
                 {QStringLiteral("whiteName"), r.whiteName},
                 {QStringLiteral("blackName"), r.blackName},
                 {QStringLiteral("whiteRating"), QString()},
                 {QStringLiteral("whiteRatingDiff"), QString()},
                 {QStringLiteral("blackRating"), QString()},
                 {QStringLiteral("blackRatingDiff"), QString()},
                 {QStringLiteral("eco"), r.eco},
                 {QStringLiteral("name"), r.name},
                 {QStringLiteral("moves"), r.moves}};
    // Winner and status are left out when empty, not stored as "". resultLines tests whether the
    // winner is there at all, and an empty text would pass that test and read as a win for black.
    if (!r.winner.isEmpty())
        g.insert(QStringLiteral("winner"), r.winner);
    if (!r.status.isEmpty())
        g.insert(QStringLiteral("status"), r.status);
    if (withFen)
        g.insert(QStringLiteral("fen"), r.fen);
    return g;
}

CollectionListScreen::CollectionListScreen(CardVariant variant, bool listensToAnalysis)
    : m_variant(variant), m_listens(listensToAnalysis)
{
}

// Absent texts become "" and absent flags false. Subclasses override this to supply defaults, and
// create relies on it having run before the title and the orientation inputs are read.
void CollectionListScreen::takeParams(const QJsonObject& params)
{
    m_username = params.value(QStringLiteral("username")).toString();
    m_filename = params.value(QStringLiteral("filename")).toString();
    m_filterDate = params.value(QStringLiteral("filterDate")).toString();
    m_fromHistory = params.value(QStringLiteral("fromHistory")).toBool(false);
    m_isNotECO = params.value(QStringLiteral("isNotECO")).toBool(false);
}

void CollectionListScreen::create(display::Group* view, const QJsonObject& params)
{
    takeParams(params);
    OrientationInputs inputs;
    inputs.collectionTitle = m_username;
    inputs.collectionKey = m_filename;
    // Only the Collection variant looks titles up in the map. Earlier cards compare the title
    // exactly, so the file is not read for them.
    if (m_variant == CardVariant::Collection)
        inputs.titleMap = loadTitleMap();
    // The other screen events use m_host without a check, so create has to run before show, hide
    // and destroy.
    m_host = std::make_unique<CardHost>(m_variant, inputs);

    libraryframe::newBackdrop(view);
    libraryframe::newTitle(view, m_username);
    m_status = libraryframe::newStatus(view, runText(QStringLiteral("Preparing...")));
    libraryframe::newBackButton(view, [this] {
        m_status->setVisible(false);
        scenes::hideOverlay(scenes::slideRight());
    });

    const double c = config::squareUnit();
    const double top = config::safeY() + c;
    widgets::TableOptions o;
    o.x = config::safeX() + config::safeWidth() / 2;
    // Position is the centre of the table, size its full extent. With top = 60 and a content
    // height of 480, y is 270 and the height 420, which covers 60 to 480.
    o.y = (top + config::ContentHeight) / 2;
    o.width = config::safeWidth();
    o.height = config::ContentHeight - top;
    o.background = {0, 0, 0, 1};
    o.onRowRender = [this](widgets::Row& row) { m_host->renderGameCard(row); };
    o.listener = [this](const widgets::ScrollEvent& e) {
        // Just the end of a scroll is passed on, with the position where the list came to rest.
        if (e.phase == QLatin1String("ended"))
            m_host->onScrollEnded(e.contentY);
    };
    m_table = widgets::newTableView(view, o);
    // Hidden until showRecords has rows, so the status text stands alone while the list loads or
    // when it stays empty.
    m_table->setVisible(false);
    m_host->setTable(m_table);

    // Loading starts from a timer so that create can return with "Preparing..." in place. An
    // import runs to its end in a single call, which would otherwise hold up the screen's
    // creation.
    timers::performWithDelay(libraryframe::PrepareDelayMs, guard([this] { load(); }));
}

void CollectionListScreen::show(scenes::Phase phase)
{
    // Attaches before the screen appears, and just for lists constructed as listeners.
    if (phase == scenes::Phase::Will && m_listens)
        m_host->attach();
}

void CollectionListScreen::hide(scenes::Phase phase)
{
    // Leaving the screen stops the host's activity but does not detach it. Detaching waits for
    // destroy, which stops everything once more first.
    if (phase == scenes::Phase::Will)
        m_host->stopAll();
}

void CollectionListScreen::destroy()
{
    m_host->stopAll();
    m_host->detach();
}

// Common end of the load methods. It takes the records by value so that they can be moved into the
// host without copying a large collection.
void CollectionListScreen::showRecords(std::vector<GameRecord> records)
{
    // The table is left hidden here, and the status text, still visible, changes to "No Games".
    if (records.empty()) {
        showNoGames();
        return;
    }
    std::vector<widgets::RowOptions> rows(records.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].height = RowCells * config::squareUnit();
        rows[i].rowColorDefault = display::grey(i % 2 == 0 ? 0.1 : 0.05);
        // The same colour as at rest, so touching a row does not tint it. Rows alternate between
        // two dark greys by index.
        rows[i].rowColorOver = rows[i].rowColorDefault;
    }
    // Comes after the row options, which need records.size(), and before insertRows, since drawing
    // a row goes through the host and needs its records.
    m_host->setRecords(std::move(records));
    // One batch: a collection may hold tens of thousands of games, and the
    // rows in view are worked out over all rows.
    m_table->deleteAllRows();
    m_table->insertRows(rows);
    m_status->setVisible(false);
    m_table->setVisible(true);
}

// Also the message for a failed load, so the user sees no difference between an error and an empty
// list.
void CollectionListScreen::showNoGames() { m_status->setText(runText(QStringLiteral("No Games"))); }

HistoryPartyListScreen::HistoryPartyListScreen() : CollectionListScreen(CardVariant::Collection, true) {}

void HistoryPartyListScreen::load()
{
    const QString key = m_filename;
    // The key is captured by value, so preparing and reading use the same database even though the
    // callback may run later.
    collectionfiles::prepareDb(key, guard([this, key](bool ok) {
        if (!ok) {
            showNoGames();
            return;
        }
        const auto rows = historydb::listRecords(collectionfiles::dbPath(key),
                                                 historydb::filterOf(m_fromHistory, m_isNotECO, m_filterDate));
        std::vector<GameRecord> records;
        // A failed read leaves the records empty, which showRecords turns into "No Games".
        if (rows)
            for (const CollectionRecord& r : *rows)
                records.push_back(cardRecord(r));
        showRecords(std::move(records));
    }));
}

HistoryPartyListCreateScreen::HistoryPartyListCreateScreen() : CollectionListScreen(CardVariant::Earlier, false) {}

void HistoryPartyListCreateScreen::takeParams(const QJsonObject& params)
{
    CollectionListScreen::takeParams(params);
    // The defaults apply only when no parameters came at all. With some given, a missing title or
    // key stays empty. The filter fields need no default because the import below takes every
    // game.
    if (params.isEmpty()) {
        m_username = QString::fromLatin1(DefaultCollectionTitle);
        m_filename = QString::fromLatin1(DefaultCollectionKey);
    }
}

void HistoryPartyListCreateScreen::load()
{
    // Tested before the key becomes part of the file, archive and entry names built below.
    if (!collectionfiles::isSafeKey(m_filename)) {
        console(QStringLiteral("Error"));
        showNoGames();
        return;
    }
    // A PGN file already in place is imported directly, and the archive is not opened.
    if (storage::isRegularFile(collectionfiles::pgnPath(m_filename))) {
        importFile();
        return;
    }
    const QString entry = m_filename + QStringLiteral(".pgn");
    const QString archive = storage::pathFor(documents::EarlierArchives + m_filename + QStringLiteral(".zip"),
                                             storage::Base::Resources);
    // Both outcomes go on to importFile, as the flag passed to done is ignored. After a failed
    // unpacking there may be no PGN file, in which case the import returns no games and the list
    // shows "No Games". The entry name is captured by value because the callback can outlast this
    // function.
    zipreader::unpackAsync(archive, entry, storage::documentsDir(),
                           [entry, done = guard([this](bool) { importFile(); })](
                               const zipreader::Result& r) {
                               if (!r.ok) {
                                   console(QStringLiteral("Error"));
                                   done(false);
                                   return;
                               }
                               console(QStringLiteral("completed\t") + entry);
                               done(true);
                           });
}

void HistoryPartyListCreateScreen::importFile()
{
    bool opened = false;
    const QList<ImportedGame> games =
        importCollection(collectionfiles::pgnPath(m_filename), storage::pathFor(QStringLiteral("history.db")),
                         m_username, m_filename, [](const QString& line) { console(line); }, &opened);
    std::vector<GameRecord> records;
    // Cards come from the imported games and not from the database, so games that writeHistoryDb
    // skips for a missing fen, or drops as repeats, still appear. The fen is left out of these
    // records.
    for (const ImportedGame& g : games)
        records.push_back(cardRecord(g.record, false));
    showRecords(std::move(records));
}

HistoryPartyListOldScreen::HistoryPartyListOldScreen() : CollectionListScreen(CardVariant::Earlier, false) {}

void HistoryPartyListOldScreen::takeParams(const QJsonObject& params)
{
    CollectionListScreen::takeParams(params);
    // Unlike the import list, this one hands the filter fields to its reader, so the defaults set
    // them along with the title and key.
    if (params.isEmpty()) {
        m_username = QString::fromLatin1(DefaultCollectionTitle);
        m_filename = QString::fromLatin1(DefaultCollectionKey);
        m_filterDate = QStringLiteral("1");
        m_fromHistory = false;
        m_isNotECO = false;
    }
}

void HistoryPartyListOldScreen::load()
{
    collectionfiles::preparePgn(m_filename, guard([this](bool ok) {
        if (!ok) {
            showNoGames();
            return;
        }
        // The filter fields go in as they are, in the same order as for filterOf, and the file is
        // filtered line by line without a database.
        PgnGameListReader reader({m_fromHistory, m_isNotECO, m_filterDate});
        const bool opened = pgn::readLines(collectionfiles::pgnPath(m_filename),
                                           [&reader](const QString& line) { return reader.addLine(line); });
        if (!opened) {
            showNoGames();
            return;
        }
        // Must follow the last line and come before games() is read.
        reader.finish();
        std::vector<GameRecord> records;
        for (const PgnListGame& g : reader.games())
            records.push_back(cardRecord(g.record, false));
        showRecords(std::move(records));
    }));
}

// Draws nothing: opening this screen runs the cleanup at once on the one fixed database, and the
// result is not reported. A missing file stays missing.
void RemoveDoublesScreen::create(display::Group*, const QJsonObject&)
{
    removeDoubleRows(storage::pathFor(QStringLiteral("Vennick.db")));
}
