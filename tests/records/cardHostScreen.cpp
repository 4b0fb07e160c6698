/*
 * Builds a table of game cards from a JSON parameter record and ties it to a CardHost, which draws
 * the cards and follows the scrolling. The create step fills the host with records before any row
 * exists, because inserting a row can render it at once. The host is attached when the screen is
 * about to show, stopped when it is about to hide, and stopped and detached on destroy.
 */
#include "cardHostScreen.h"

#include "config.h"
#include "widgets.h"

#include <QJsonArray>

namespace {

constexpr double Cell = config::ContentWidth / 8.0;
// The end-to-end test works out its tap points from the same 9 cells, so the two must change
// together.
constexpr double RowCells = 9;

CardVariant variantOf(const QString& name)
{
    if (name == QLatin1String("collection"))
        return CardVariant::Collection;
    if (name == QLatin1String("earlier"))
        return CardVariant::Earlier;
    // Any other name, a missing one included, gives the server variant.
    return CardVariant::Server;
}

} // namespace

void CardHostScreen::create(display::Group* view, const QJsonObject& params)
{
    OrientationInputs inputs;
    inputs.ownerName = params.value(QStringLiteral("owner")).toString();
    inputs.collectionTitle = params.value(QStringLiteral("title")).toString();
    inputs.collectionKey = params.value(QStringLiteral("key")).toString();
    const QJsonObject map = params.value(QStringLiteral("titleMap")).toObject();
    for (auto it = map.begin(); it != map.end(); ++it)
        inputs.titleMap.insert(it.key(), it.value().toString());
    const CardVariant variant = variantOf(params.value(QStringLiteral("variant")).toString());
    m_host = std::make_unique<CardHost>(variant, inputs);

    std::vector<GameRecord> records;
    for (const QJsonValue& v : params.value(QStringLiteral("records")).toArray())
        records.push_back(v.toObject());
    m_host->setRecords(std::move(records));
    // Done before the table is built, so the first cards are drawn with these results in place.
    if (variant == CardVariant::Server) {
        m_host->loadFavorites();
        m_host->resolveRecordsWithoutLastFen();
    }

    widgets::TableOptions o;
    o.x = config::CenterX;
    o.y = config::CenterY;
    o.width = config::ContentWidth;
    o.height = config::ContentHeight;
    o.background = display::grey(0);
    // The callbacks hold a plain pointer; the host is owned by m_host and must live as long as
    // they can be called.
    CardHost* host = m_host.get();
    o.onRowRender = [host](widgets::Row& row) { host->renderGameCard(row); };
    o.listener = [host](const widgets::ScrollEvent& e) {
        if (e.phase == QLatin1String("ended"))
            host->onScrollEnded(e.contentY);
    };
    widgets::TableView* table = widgets::newTableView(view, o);
    for (int i = 1; i <= m_host->count(); ++i) {
        widgets::RowOptions row;
        row.height = RowCells * Cell;
        row.rowColorDefault = display::grey(i % 2 == 1 ? 0.1 : 0.05);
        // Same colour as at rest, so a touched row does not light up.
        row.rowColorOver = row.rowColorDefault;
        table->insertRow(row);
    }
    m_host->setTable(table);
}

void CardHostScreen::show(scenes::Phase phase)
{
    if (phase == scenes::Phase::Will && m_host)
        m_host->attach();
}

void CardHostScreen::hide(scenes::Phase phase)
{
    if (phase == scenes::Phase::Will && m_host)
        m_host->stopAll();
}

void CardHostScreen::destroy()
{
    // Nothing to stop if create never ran.
    if (!m_host)
        return;
    m_host->stopAll();
    m_host->detach();
}
