/*
 * Shows the famous players and opens the list of the one tapped. create builds the frame and the
 * table, then loadPlayers reads and parses the player file and fills the rows. Player rows begin
 * at table index 2, after the heading, so renderRow and openPlayer both subtract 2 to reach
 * m_players. The flag m_fromMain decides where back leads and is handed on to the year list.
 */
#include "historyList.h"

#include "L10n.h"
#include "collectionFiles.h"
#include "globals.h"
#include "libraryFrame.h"
#include "storage.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A player with one of these keys opens all his games at once, without the year list in between.
bool isDirectCollection(const QString& key)
{
    return key == QLatin1String("64_great_games") || key == QLatin1String("Tarvelle");
}

} // namespace

QList<HistoryPlayerEntry> parsePlayerLines(const QStringList& lines)
{
    QList<HistoryPlayerEntry> players;
    for (const QString& line : lines) {
        if (line.size() < 2)
            continue;
        // A line that does not parse gives a null document, whose object is empty; the check below
        // then rejects it.
        const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8());
        const QJsonObject o = doc.object();
        const QJsonValue name = o.value(QStringLiteral("username"));
        const QJsonValue key = o.value(QStringLiteral("filename"));
        // Later screens build file paths from the key, so an unsafe one must not get into the
        // list.
        if (!doc.isObject() || !name.isString() || !key.isString()
            || !collectionfiles::isSafeKey(key.toString()))
            continue;
        // The number counts accepted players: when the second of three lines is skipped, the third
        // gets number 2.
        players.append({int(players.size()) + 1, name.toString(), key.toString()});
    }
    return players;
}

QString libraryBackTarget(bool fromMain)
{
    if (fromMain)
        return QStringLiteral("seek");
    if (FromPuzzles)
        return QStringLiteral("puzzles");
    if (FromLoading)
        return QStringLiteral("loading");
    // Any value of OfflineMode other than 1 leads to "offlineHH".
    return OfflineMode == 1 ? QStringLiteral("offline") : QStringLiteral("offlineHH");
}

void HistoryListScreen::create(display::Group* view, const QJsonObject& params)
{
    m_fromMain = params.value(QStringLiteral("fromMain")).toBool(false);
    libraryframe::newTitle(view, runText(QStringLiteral("Historical Games")));
    libraryframe::newBackButton(view, [this] { back(); });
    m_status = libraryframe::newStatus(view, runText(QStringLiteral("Preparing...")));
    m_table = libraryframe::newTable(
        view, [this](widgets::Row& row) { renderRow(row); }, [this](int index) { openPlayer(index); });
    loadPlayers();
}

void HistoryListScreen::loadPlayers()
{
    QStringList lines;
    const bool opened = storage::readLines(
        storage::pathFor(QStringLiteral("Scene/history/historyPlayers.txt"), storage::Base::Resources),
        [&lines](const QString& line) {
            lines.append(line);
            return true;
        });
    // A file that cannot be opened and one without a valid line end alike, with the "No Gamers"
    // text.
    m_players = opened ? parsePlayerLines(lines) : QList<HistoryPlayerEntry>();
    if (m_players.isEmpty()) {
        m_status->setText(runText(QStringLiteral("No Gamers")));
        return;
    }
    // m_players has to be complete before this call, because rendering a row indexes into it.
    libraryframe::fillRows(m_table, int(m_players.size()));
    m_status->setVisible(false);
    m_table->setVisible(true);
}

void HistoryListScreen::renderRow(widgets::Row& row)
{
    using display::Align;
    if (row.isCategory) {
        libraryframe::rowText(row, runText(QStringLiteral("Famous Chess Players")), 0.3, Align::Left);
        return;
    }
    const HistoryPlayerEntry& p = m_players.at(row.index - 2);
    libraryframe::rowText(row, QString::number(p.num), 0.3, Align::Left);
    libraryframe::rowText(row, p.username, 1.0, Align::Left);
    libraryframe::rowText(row, QStringLiteral("❯"), 7.7, Align::Right);
}

void HistoryListScreen::openPlayer(int index)
{
    // With three players the indexes 2 to 4 pass; the heading and anything beyond the last player
    // do nothing.
    if (index < 2 || index - 2 >= m_players.size())
        return;
    const HistoryPlayerEntry p = m_players.at(index - 2);
    if (isDirectCollection(p.filename)) {
        // fromHistory makes filterOf choose all games, so the empty date does not lead to an empty
        // list.
        scenes::showOverlay(QStringLiteral("historyPartyList"), scenes::slideLeft(),
                            {{QStringLiteral("username"), p.username},
                             {QStringLiteral("filename"), p.filename},
                             {QStringLiteral("filterDate"), QString()},
                             {QStringLiteral("fromHistory"), true},
                             {QStringLiteral("isNotECO"), true}});
        return;
    }
    const QJsonObject player{{QStringLiteral("num"), p.num},
                             {QStringLiteral("username"), p.username},
                             {QStringLiteral("filename"), p.filename},
                             {QStringLiteral("go"), QStringLiteral("❯")}};
    scenes::gotoScreen(QStringLiteral("historyYearList"), scenes::slideLeft(),
                       {{QStringLiteral("player"), player}, {QStringLiteral("fromMain"), m_fromMain}});
}

void HistoryListScreen::back()
{
    const QString target = libraryBackTarget(m_fromMain);
    // Only the way to the lobby slides; the other targets get the default transition.
    scenes::gotoScreen(target, target == QLatin1String("seek") ? scenes::slideRight() : scenes::Transition{});
}
