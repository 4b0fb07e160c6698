// The lobby's search: the account refresh, the event stream and its reader,
// the seek or AI challenge, accepts, the cancel and the system events.
#include "seek.h"

#include "L10n.h"
#include "chessengine_brask.h"
#include "console.h"
#include "globals.h"
#include "requests.h"
#include "seek_rules.h"
#include "storage.h"

#include <QDateTime>
#include <QJsonDocument>

namespace {

// An answer that names an error; only small bodies are looked at (a stream
// that ran is no error answer).
constexpr qint64 MaxErrorBodyBytes = 4096;
constexpr int HttpErrorStatus = 400;

QString errorOf(const QByteArray& body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body.trimmed());
    return doc.isObject() ? doc.object().value(QLatin1String("error")).toString() : QString();
}

bool isEventLine(const QString& line) { return seekrules::judgeEventLine(line).kind != seekrules::LineKind::None; }

} // namespace

void SeekScreen::onFrame(double timeMs)
{
    if (m_lastAccountMs == 0)
        m_lastAccountMs = timeMs;
    if (timeMs - m_lastAccountMs > AccountRefreshMs && m_human->isVisible()) {
        m_lastAccountMs = timeMs;
        refreshAccount();
    }
    if (const std::optional<QString> line = m_reader.onFrame(timeMs, isEventLine); line && onLine(*line))
        return;
    if (m_pending && QDateTime::currentSecsSinceEpoch() >= m_searchStartS + 1) {
        m_status->setVisible(true);
        m_cancel->setVisible(!m_human->isVisible());
        m_pending = false;
    }
}

void SeekScreen::refreshAccount()
{
    http::cancel(m_account);
    m_account = http::request(QStringLiteral("GET"), ServerBaseUrl + requestRow(RequestId::LobbyAccount).path,
                              m_headersAF, {}, guard([this](const http::AnswerEvent& answer) {
                                  m_account = 0;
                                  if (answer.isError) {
                                      printNetworkError(RequestId::LobbyAccount, answer.response);
                                      return;
                                  }
                                  const QJsonDocument doc = QJsonDocument::fromJson(answer.response.toUtf8());
                                  if (!doc.isObject() || !doc.object().value(QLatin1String("username")).isString())
                                      return;
                                  AccountDecoded = doc.object();
                                  showAccount(doc.object());
                              }));
}

void SeekScreen::startSearch(bool againstAi)
{
    AiGame = againstAi;
    // One search at a time: the server keeps one event stream per token anyway.
    cancelSearch();
    m_reader.setStopped(false);
    showButtons(false, false);
    m_pending = true;
    m_searchStartS = QDateTime::currentSecsSinceEpoch();
    m_status->setText(runText(QStringLiteral("Search for an opponent...")));
    m_posted = false;
    m_accepts.newSearch();
    console(QStringLiteral("SEEK"));
    openEventStream();
}

void SeekScreen::openEventStream()
{
    const RequestRow& row = requestRow(RequestId::StreamEvent);
    m_event = http::downloadToFile(ServerBaseUrl + row.path, m_headersA, row.target, row.maxBytes,
                                   guard([this](const http::AnswerEvent& event) { onEventStream(event); }));
}

void SeekScreen::onEventStream(const http::AnswerEvent& event)
{
    if (event.isError) {
        m_event = 0;
        printNetworkError(RequestId::StreamEvent, event.response);
        if (!readRestOfStream())
            failWithoutStream(event.response);
        return;
    }
    if (event.phase == QLatin1String("progress")) {
        console(QStringLiteral("Seek progress: %1").arg(event.bytesTransferred));
        if (!m_posted) {
            m_posted = true;
            post();
        }
    } else if (event.phase == QLatin1String("ended")) {
        m_event = 0;
        if (readRestOfStream())
            return;
        // A refused stream (an expired token) is an error body, not a stream.
        if (event.bytesTransferred <= MaxErrorBodyBytes) {
            const QString error = errorOf(storage::readFile(storage::pathFor(requestRow(RequestId::StreamEvent).target),
                                                            MaxErrorBodyBytes)
                                              .value_or(QByteArray()));
            if (!error.isEmpty()) {
                failWithoutStream(error);
                return;
            }
        }
        // A proxy or a server restart closed it: the game it would announce
        // comes on the next one, which starts with every running game.
        if (searching())
            reopenEventStream();
    }
}

bool SeekScreen::readRestOfStream()
{
    if (m_reader.stopped())
        return false;
    // The partial file is gone now: what the polls have not read yet lies in
    // the target, whole, the last line too.
    StreamPos pos = m_reader.position();
    QStringList rest;
    readStreamLines(
        storage::pathFor(requestRow(RequestId::StreamEvent).target), pos, MaxStreamBytes,
        [&](const QString& line) {
            if (isEventLine(line))
                rest.append(line);
            return true;
        },
        true);
    m_reader.reset();
    for (const QString& line : rest)
        if (onLine(line))
            return true;
    return false;
}

void SeekScreen::reopenEventStream()
{
    ++m_streamEnds;
    const int delayMs = m_streamEnds <= 1 ? 0 : resendDelayMs(m_streamEnds - 1);
    timers::cancel(m_reopen);
    m_reopen = timers::performWithDelay(delayMs, guard([this] {
        m_reopen = 0;
        if (searching() && !m_event)
            openEventStream();
    }));
}

bool SeekScreen::searching() const { return !m_human->isVisible(); }

void SeekScreen::failWithoutStream(const QString& errorText)
{
    // Without its event stream a search would never see its game; a seek
    // left open could still be paired.
    cancelSearch();
    failSearch(errorText);
}

void SeekScreen::post()
{
    const RequestId id = AiGame ? RequestId::ChallengeAi : RequestId::BoardSeek;
    auto listener = guard([this, id](const http::AnswerEvent& answer) {
        (id == RequestId::ChallengeAi ? m_ai : m_seek) = 0;
        if (answer.isError) {
            printNetworkError(id, answer.response);
            failSearch(answer.response);
            return;
        }
        // A refused seek (a time control or range the server does not take)
        // would leave the user searching for ever.
        const QString error = errorOf(answer.response.left(MaxErrorBodyBytes).toUtf8());
        if (!error.isEmpty())
            failSearch(error);
    });
    const RequestRow& row = requestRow(id);
    const http::Handle handle = http::request(row.method, ServerBaseUrl + row.path, m_headersAF,
                                              AiGame ? m_aiBody : m_seekBody, listener);
    (AiGame ? m_ai : m_seek) = handle;
}

// True when the lobby leaves for the game-start step.
bool SeekScreen::onLine(const QString& line)
{
    const seekrules::EventLine judged = seekrules::judgeEventLine(line);
    console(judged.printable);
    if (judged.kind == seekrules::LineKind::GameStart) {
        m_reader.setStopped(true);
        numGame = judged.id;
        StartFen = judged.fen;
        leaveFor(QStringLiteral("board"), {});
        return true;
    }
    m_lastChallenge = judged.id;
    accept(judged.id);
    return false;
}

void SeekScreen::accept(const QString& challengeId)
{
    const std::optional<QString> url =
        requestUrl(ServerBaseUrl, RequestId::ChallengeAccept, {{QStringLiteral("challengeId"), challengeId}});
    if (!url || !m_accepts.admit())
        return;
    // Not cancelled with the search: an accept once sent stands.
    http::request(QStringLiteral("POST"), *url, m_headersAF, {}, guard([this](const http::AnswerEvent& a) {
                      if (!a.isError) {
                          // A withdrawn or refused challenge leaves room for the next one.
                          const bool refused = a.status >= HttpErrorStatus ||
                                               !errorOf(a.response.left(MaxErrorBodyBytes).toUtf8()).isEmpty();
                          m_accepts.answered(!refused);
                          return;
                      }
                      m_accepts.answered(false);
                      printNetworkError(RequestId::ChallengeAccept, a.response);
                      failSearch(a.response);
                  }));
}

void SeekScreen::failSearch(const QString& errorText)
{
    m_reader.reset();
    showButtons(true, false);
    m_status->setText(errorText);
    m_status->setVisible(true);
    m_pending = false;
    m_cancel->setVisible(false);
}

void SeekScreen::cancelSearch()
{
    if (m_event) {
        http::cancel(m_event);
        m_event = 0;
        m_reader.reset();
        m_reader.setStopped(true);
    }
    timers::cancel(m_reopen);
    m_reopen = 0;
    m_streamEnds = 0;
    for (http::Handle* h : {&m_seek, &m_ai, &m_account}) {
        http::cancel(*h);
        *h = 0;
    }
}

void SeekScreen::onCancelButton()
{
    cancelSearch();
    showButtons(true, true);
    m_status->setVisible(false);
    m_cancel->setVisible(false);
    m_pending = false;
    m_reader.setStopped(false);
}

void SeekScreen::onSystemEvent(const QJsonObject& event)
{
    const QString type = event.value(QLatin1String("type")).toString();
    if (type == QLatin1String(appevents::ApplicationSuspend) || type == QLatin1String(appevents::ApplicationExit)) {
        cancelSearch();
    } else if (type == QLatin1String(appevents::ApplicationResume) && !m_event) {
        showButtons(true, true);
        m_status->setVisible(false);
        m_cancel->setVisible(false);
        m_pending = false;
        m_reader.setStopped(false);
    }
}
