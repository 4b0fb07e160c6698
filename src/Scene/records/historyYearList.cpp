/*
 * Shows a collection's groups, by year or by opening, in a table and opens the game list for a
 * released row. After a delay, create calls prepare, whose completion runs fill; fill asks groups
 * for the current mode and keeps the answer in m_groups. Rendering and touches then read m_groups
 * by row index, so table and list must change together. The Old screen replaces only prepare and
 * groups and runs the same flow over a PGN.
 */
#include "historyYearList.h"

#include "ECO.h"
#include "L10n.h"
#include "collectionFiles.h"
#include "libraryFrame.h"
#include "pgnLines.h"
#include "storage.h"
#include "timers.h"

#include <QJsonObject>

void HistoryYearListScreen::create(display::Group* view, const QJsonObject& params)
{
    const QJsonObject player = params.value(QStringLiteral("player")).toObject();
    m_username = player.value(QStringLiteral("username")).toString();
    m_key = player.value(QStringLiteral("filename")).toString();
    m_fromMain = params.value(QStringLiteral("fromMain")).toBool(false);

    libraryframe::newBackdrop(view);
    libraryframe::newTitle(view, m_username);
    libraryframe::newBackButton(view, [this] {
        scenes::gotoScreen(QStringLiteral("historyList"), scenes::slideRight(),
                           {{QStringLiteral("fromMain"), m_fromMain}});
    });
    m_toggle = libraryframe::newToggle(view, QStringLiteral("ECO"), [this] { toggle(); });
    m_status = libraryframe::newStatus(view, runText(QStringLiteral("Preparing...")));
    m_table = libraryframe::newTable(
        view, [this](widgets::Row& row) { renderRow(row); }, [this](int index) { openGroup(index); });

    timers::performWithDelay(libraryframe::PrepareDelayMs, guard([this] {
        // Set before prepare is called, so that a completion that comes at once still leaves it
        // false.
        m_unpacking = true;
        prepare(guard([this](bool ok) {
            m_unpacking = false;
            if (ok)
                fill();
            else
                m_status->setText(runText(QStringLiteral("No Games")));
        }));
    }));
}

void HistoryYearListScreen::prepare(std::function<void(bool ok)> done)
{
    // This version reads only the database, so the collection's PGN is removed first; the Old
    // override leaves it, because its groups come from that file.
    storage::removeFile(collectionfiles::pgnPath(m_key));
    collectionfiles::prepareDb(m_key, std::move(done));
}

std::optional<QList<historydb::Group>> HistoryYearListScreen::groups(Mode mode)
{
    // The key becomes part of a file path, so a rejected key ends here; fill shows the empty
    // answer as "No Games".
    if (!collectionfiles::isSafeKey(m_key))
        return std::nullopt;
    const QString path = collectionfiles::dbPath(m_key);
    return mode == Mode::Years ? historydb::yearGroups(path) : historydb::openingGroups(path);
}

void HistoryYearListScreen::fill()
{
    const auto found = groups(m_mode);
    // Rows find their group by index, so the old rows go before m_groups is cleared or replaced.
    m_table->deleteAllRows();
    m_table->setVisible(false);
    if (!found || found->isEmpty()) {
        m_groups.clear();
        m_status->setText(runText(QStringLiteral("No Games")));
        m_status->setVisible(true);
        return;
    }
    m_groups = *found;
    libraryframe::fillRows(m_table, int(m_groups.size()));
    m_status->setVisible(false);
    m_table->setVisible(true);
}

void HistoryYearListScreen::toggle()
{
    // The button names the mode the next touch brings, not the current one. Until fill runs,
    // m_groups still holds the previous mode's groups, which is why the table is hidden meanwhile.
    m_mode = m_mode == Mode::Years ? Mode::Openings : Mode::Years;
    m_toggle->setLabel(m_mode == Mode::Years ? QStringLiteral("ECO") : runText(QStringLiteral("Years")));
    m_table->setVisible(false);
    m_status->setText(runText(QStringLiteral("Preparing...")));
    m_status->setVisible(true);
    // While the first unpack runs, its completion fills in the mode then current.
    if (m_unpacking)
        return;
    timers::performWithDelay(libraryframe::RefillDelayMs, guard([this] { fill(); }));
}

void HistoryYearListScreen::renderRow(widgets::Row& row)
{
    using display::Align;
    if (row.isCategory) {
        const QString title =
            m_mode == Mode::Years ? QStringLiteral("Years") : QStringLiteral("Encyclopedia of Chess Openings");
        libraryframe::rowText(row, runText(title), 0.3, Align::Left);
        return;
    }
    // Row 1 is the heading, so groups start at row 2: row 5 shows the number 4 and reads
    // m_groups.at(3).
    const historydb::Group& g = m_groups.at(row.index - 2);
    libraryframe::rowText(row, QString::number(row.index - 1), 0.3, Align::Left);
    libraryframe::rowText(row, g.label, 1.0, Align::Left);
    libraryframe::rowText(row, QString::number(g.count), 7.2, Align::Right, QLatin1String(libraryframe::MonoFont));
    libraryframe::rowText(row, QStringLiteral("❯"), 7.7, Align::Right);
}

void HistoryYearListScreen::openGroup(int index)
{
    // Ignores the heading and indexes past the list: with 3 groups, rows 2 to 4 open and rows 1
    // and 5 do not.
    if (index < 2 || index - 2 >= m_groups.size())
        return;
    // filterDate carries the group's label in both modes, a year or an opening text; isNotECO
    // tells the list which of them it got.
    scenes::showOverlay(QStringLiteral("historyPartyList"), scenes::slideLeft(),
                        {{QStringLiteral("username"), m_username},
                         {QStringLiteral("filename"), m_key},
                         {QStringLiteral("filterDate"), m_groups.at(index - 2).label},
                         {QStringLiteral("fromHistory"), false},
                         {QStringLiteral("isNotECO"), m_mode == Mode::Years}});
}

void HistoryYearListOldScreen::prepare(std::function<void(bool ok)> done)
{
    collectionfiles::preparePgn(key(), std::move(done));
}

std::optional<QList<historydb::Group>> HistoryYearListOldScreen::groups(Mode mode)
{
    if (!collectionfiles::isSafeKey(key()))
        return std::nullopt;
    return pgnGroups(collectionfiles::pgnPath(key()), mode == Mode::Years);
}

std::optional<QList<historydb::Group>> pgnGroups(const QString& path, bool years)
{
    QList<historydb::Group> out;
    // The callback returns true on every path, so the whole file is read and lines that don't fit
    // are just passed over.
    const bool opened = pgn::readLines(path, [&out, years](const QString& raw) {
        if (raw.size() < 2)
            return true;
        const QString line = pgn::cleanLine(raw);
        QString label;
        if (years && pgn::isDateLine(line)) {
            label = pgn::dateValue(line);
            // A date that doesn't come down to four characters adds to no group, so the counts can
            // total less than the number of games.
            if (label.size() != 4)
                return true;
        } else if (!years && line.contains(QLatin1String("ECO "))) {
            // A cleaned line "ECO C41" gives the code "C41"; a shorter rest is skipped.
            const QString code = pgn::removeAll(line, {"ECO "}).left(3);
            if (code.size() != 3)
                return true;
            label = ecoToText(code);
        } else {
            return true;
        }
        historydb::addToGroup(out, label);
        return true;
    });
    // A file that can't be opened gives nothing, while one without matching lines gives an empty
    // list; fill treats both alike.
    if (!opened)
        return std::nullopt;
    historydb::sortGroups(out);
    return out;
}
