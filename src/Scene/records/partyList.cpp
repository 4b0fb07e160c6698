/*
 * Lists games as cards: the favourites, the last games of gamerName, or those of a player named in
 * the parameters. create picks the mode and builds the frame, then delayed steps follow:
 * afterDelay either fills from the favourites or sends a request, whose answer goes to a file that
 * readAnswer turns into records for fill. The card host keeps the records and draws the rows.
 * m_request goes back to 0 once a download ends, and back and destroy cancel it only while it is
 * nonzero.
 */
#include "partyList.h"

#include "L10n.h"
#include "config.h"
#include "console.h"
#include "display.h"
#include "globals.h"
#include "libraryFrame.h"
#include "requests.h"
#include "serverGames.h"
#include "storage.h"
#include "widgets.h"

#include <cmath>

namespace {

const QString GamesFile = QStringLiteral("games.txt");
constexpr int FirstStepMs = 400;
constexpr int ReadStepMs = 100;
constexpr int FillStepMs = 200;
constexpr int OwnMax = 60;
constexpr int TopPlayerMax = 30;
// At most OwnMax games with their PGN and clocks: a few hundred kB at most.
constexpr qint64 MaxGamesBytes = 8 * 1024 * 1024;
constexpr double RowCells = 9;
const QString AllSpeeds = QStringLiteral("bullet,blitz,rapid,classical");

} // namespace

void PartyListScreen::create(display::Group* view, const QJsonObject& params)
{
    // Removes the answer of an earlier visit, so that its games can't be taken for the new ones.
    deleteDownloadFiles({GamesFile});
    m_owner = gamerName;
    m_perfTypes = AllSpeeds;
    m_max = OwnMax;
    // Tested first, since the favourites' parameters aren't empty either and would otherwise be
    // taken for a player's.
    if (params.value(QStringLiteral("isFavGames")).toBool(false)) {
        m_mode = Mode::Favorites;
    } else if (!params.isEmpty()) {
        m_mode = Mode::TopPlayer;
        m_owner = params.value(QStringLiteral("player")).toObject().value(QStringLiteral("username")).toString();
        m_perfTypes = params.value(QStringLiteral("type")).toString();
        m_max = TopPlayerMax;
        m_ratedOnly = true;
    }
    OrientationInputs inputs;
    // m_owner must be settled by now, because the host takes the name when it is made.
    inputs.ownerName = m_owner;
    m_host = std::make_unique<CardHost>(CardVariant::Server, inputs);

    const double c = config::squareUnit();
    libraryframe::newBackdrop(view);
    m_title = libraryframe::newTitle(view, QString());
    m_status = libraryframe::newStatus(view, QString());
    if (m_mode == Mode::Favorites) {
        m_title->setText(runText(QStringLiteral("Favorite Games")));
        m_status->setText(runText(QStringLiteral("Preparing...")));
    } else {
        // Shows the number asked for; readAnswer replaces it with the number received, so "60" may
        // become "17".
        m_title->setText(titleFor(m_max));
        m_status->setText(runText(QStringLiteral("Loading...")));
    }

    libraryframe::newBackButton(view, [this] { back(); });

    const double top = config::safeY() + c;
    const double bottom = config::ContentHeight;
    widgets::TableOptions t;
    t.x = config::safeX() + config::safeWidth() / 2;
    t.y = (top + bottom) / 2;
    t.width = config::safeWidth();
    t.height = bottom - top;
    t.background = display::grey(0);
    // The callbacks hold a plain pointer to the host that m_host owns, so the host must exist
    // before the table and stay as long as the table can call them.
    CardHost* host = m_host.get();
    t.onRowRender = [host](widgets::Row& row) { host->renderGameCard(row); };
    t.listener = [host](const widgets::ScrollEvent& e) {
        if (e.phase == QLatin1String("ended"))
            host->onScrollEnded(e.contentY);
    };
    m_list = widgets::newTableView(view, t);
    m_list->setVisible(false);
    m_host->setTable(m_list);

    timers::performWithDelay(FirstStepMs, [this] { afterDelay(); });
}

QString PartyListScreen::titleFor(int count) const
{
    QString title = QString::number(count) + QLatin1Char(' ') + runText(QStringLiteral("Last Games"));
    if (m_mode == Mode::TopPlayer)
        title += QStringLiteral(" (") + m_owner + QLatin1Char(')');
    return title;
}

void PartyListScreen::afterDelay()
{
    // Runs in each mode and before any row is inserted; fillFavorites also takes its records from
    // here.
    m_host->loadFavorites();
    if (m_mode == Mode::Favorites)
        fillFavorites();
    else
        sendRequest();
}

void PartyListScreen::sendRequest()
{
    // The owner name comes from the server; only a name of the server's form
    // goes into the path, percent-encoded.
    const std::optional<QString> name = checkedParam(ParamKind::UserName, m_owner);
    // Without an accepted name nothing is sent, and the screen stays at "No Games".
    if (!name) {
        console(QStringLiteral("Not sent: the player name is not a server user name"));
        m_status->setText(runText(QStringLiteral("No Games")));
        return;
    }
    QString url = ServerBaseUrl + QStringLiteral("api/games/user/") + *name
        + QStringLiteral("?opening=true&pgnInJson=true&clocks=true&lastFen=true&perfType=") + m_perfTypes
        + QStringLiteral("&max=") + QString::number(m_max);
    if (m_ratedOnly)
        url += QStringLiteral("&rated=true");
    // The ndjson form puts one JSON object on each line, which is why readAnswer can take the file
    // line by line.
    const http::Headers headers{{QStringLiteral("Authorization"), bearer},
                                {QStringLiteral("Accept"), QStringLiteral("application/x-ndjson")}};
    m_sent = true;
    m_request = http::downloadToFile(url, headers, GamesFile, MaxGamesBytes,
                                     [this](const http::AnswerEvent& e) { onAnswer(e); });
}

void PartyListScreen::onAnswer(const http::AnswerEvent& event)
{
    // On an error the response text becomes the status and the file isn't read.
    if (event.isError) {
        m_request = 0;
        console(QStringLiteral("Network error Get Party List Export: ") + event.response);
        m_status->setText(event.response);
        return;
    }
    // Events before the end of the download change nothing.
    if (event.phase != QLatin1String("ended"))
        return;
    m_request = 0;
    m_status->setText(runText(QStringLiteral("Preparing...")));
    // Deferred so that the status text can be drawn before the reading begins.
    timers::performWithDelay(ReadStepMs, [this] { readAnswer(); });
}

void PartyListScreen::readAnswer()
{
    std::vector<GameRecord> records;
    storage::readLines(storage::pathFor(GamesFile), [&records](const QString& line) {
        // A line that gives no record is skipped and reading goes on: 30 lines with 2 unusable
        // ones make 28 cards and a title with 28.
        if (std::optional<QJsonObject> record = servergames::recordFromLine(line.toUtf8(), servergames::Titles::Shown))
            records.push_back(*record);
        return true;
    });
    if (records.empty()) {
        m_status->setText(runText(QStringLiteral("No Games")));
        return;
    }
    m_title->setText(titleFor(int(records.size())));
    fill(std::move(records));
}

void PartyListScreen::fillFavorites()
{
    m_status->setText(runText(QStringLiteral("Preparing...")));
    m_list->setVisible(false);
    timers::performWithDelay(FillStepMs, [this] {
        if (m_host->favoriteRecords().empty()) {
            m_status->setText(runText(QStringLiteral("No Games")));
            return;
        }
        // A copy: starring here changes the favourites, never the rows.
        fill(m_host->favoriteRecords());
    });
}

void PartyListScreen::fill(std::vector<GameRecord> records)
{
    // The host gets the records first, since both the resolving step and the row count below work
    // on what it holds.
    m_host->setRecords(std::move(records));
    m_host->resolveRecordsWithoutLastFen();
    m_list->deleteAllRows();
    const double c = config::squareUnit();
    // One row for each record, counted from 1, so odd rows get the lighter grey 0.1. With a cell
    // of 40 a row is 360 high.
    for (int i = 1; i <= m_host->count(); ++i) {
        widgets::RowOptions row;
        row.height = RowCells * c;
        row.rowColorDefault = display::grey(i % 2 == 1 ? 0.1 : 0.05);
        row.rowColorOver = row.rowColorDefault;
        m_list->insertRow(row);
    }
    m_status->setVisible(false);
    m_list->setVisible(true);
}

void PartyListScreen::back()
{
    m_status->setVisible(false);
    // Cancelled before leaving, so that no answer is handled for a list the user has left.
    if (m_sent && m_request) {
        http::cancel(m_request);
        m_request = 0;
    }
    // A player's list lies as an overlay over another screen and is only hidden; the other two
    // modes remove this screen and go to "seek".
    if (m_mode == Mode::TopPlayer) {
        scenes::hideOverlay(scenes::slideRight());
        return;
    }
    scenes::removeScreen(name());
    scenes::gotoScreen(QStringLiteral("seek"), scenes::slideRight());
}

void PartyListScreen::show(scenes::Phase phase)
{
    // Attaching happens before the screen appears; hide only stops the host's activity, and
    // detaching waits for destroy.
    if (phase == scenes::Phase::Will)
        m_host->attach();
}

void PartyListScreen::hide(scenes::Phase phase)
{
    if (phase == scenes::Phase::Will)
        m_host->stopAll();
}

void PartyListScreen::destroy()
{
    // The download's callback uses this screen, so a running one must not outlast it. After back
    // has cancelled it, m_request is 0 and this is skipped.
    if (m_request) {
        http::cancel(m_request);
        m_request = 0;
    }
    m_host->stopAll();
    m_host->detach();
}
