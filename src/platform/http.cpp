#include "http.h"

#include "storage.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <cstdio>
#include <map>
#include <memory>

namespace http {
namespace {

int stallTimeoutMs = DefaultStallTimeoutMs;
// Marks a plain answer stopped at MaxAnswerBytes (its reply is aborted).
constexpr const char* TooLargeProperty = "quennetTooLarge";
constexpr const char* TooLargeText = "answer too large";
Handle nextHandle = 1;
int partialSequence = 0;
// What Qt holds of a download before we take it: a full buffer makes it stop
// reading from the network, so a busy event thread does not pile up an
// answer in memory.
constexpr qint64 DownloadReadBufferBytes = 1024 * 1024;

struct Job {
    QPointer<QNetworkReply> reply;
    Listener listener;
    std::unique_ptr<QFile> partial;
    QString targetPath;
    qint64 received = 0;
    qint64 estimate = 0;
    qint64 maxBytes = 0;
    bool began = false;
};

std::map<Handle, Job>& jobs()
{
    static std::map<Handle, Job> running;
    return running;
}

Job* findJob(Handle handle)
{
    auto it = jobs().find(handle);
    return it == jobs().end() ? nullptr : &it->second;
}

// Plain requests and downloads (the streams) keep apart: Qt pools connections
// per manager.
enum class Pool { Plain, Download };

QNetworkAccessManager& manager(Pool pool = Pool::Plain)
{
    // Owned by the application object, so it goes before Qt's network stack does.
    static QPointer<QNetworkAccessManager> nams[2];
    QPointer<QNetworkAccessManager>& nam = nams[pool == Pool::Plain ? 0 : 1];
    if (!nam)
        nam = new QNetworkAccessManager(QCoreApplication::instance());
    return *nam;
}

int httpStatus(QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Qt flags HTTP error statuses as reply errors too; only a failure to get a
// whole answer is a transport error here.
bool isTransportError(QNetworkReply* reply)
{
    const int e = reply->error();
    if (reply->property(TooLargeProperty).toBool())
        return true;
    if (e == QNetworkReply::NoError)
        return false;
    if (httpStatus(reply) == 0)
        return true;
    const bool contentError = e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownContentError;
    const bool serverError = e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError;
    // Qt's name for a 400 answer (the token endpoint's refusal among them).
    const bool badRequest = e == QNetworkReply::ProtocolInvalidOperationError;
    return !(contentError || serverError || badRequest);
}

bool isChunked(QNetworkReply* reply)
{
    return reply->rawHeader("Transfer-Encoding").toLower().contains("chunked");
}

QString transportErrorText(QNetworkReply* reply)
{
    if (reply->property(TooLargeProperty).toBool())
        return QString::fromLatin1(TooLargeText);
    if (reply->error() == QNetworkReply::InsecureRedirectError)
        return QStringLiteral("redirect to another server refused");
    // We abort only on cancel, whose listener never runs, so a cancel seen here
    // is the transfer time-out.
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return QStringLiteral("Connection timed out");
    return reply->errorString();
}

QNetworkRequest makeRequest(const QString& url, const Headers& headers, Pool pool)
{
    QNetworkRequest request{QUrl(url)};
    // HTTP/1.1 everywhere, so the local test server sees what the real one sees.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(stallTimeoutMs);
    // Requests carry the token: a redirect to another server must not take it
    // along, so only redirects within the same origin are followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // A fresh connection per download: Qt 6.4 takes a streamed answer that is
    // cut off on a reused connection for a complete one, and a dropped stream
    // must not look like a clean end. Plain requests (moves, draws, the
    // resignation) reuse a kept-alive connection, so a move does not pay a new
    // TCP and TLS handshake on the user's clock.
    if (pool == Pool::Download)
        request.setRawHeader("Connection", "close");
    for (const auto& [name, value] : headers)
        request.setRawHeader(name.toUtf8(), value.toUtf8());
    return request;
}

QNetworkReply* send(const QString& method, const QNetworkRequest& request, const QByteArray& body)
{
    if (method == QLatin1String("GET"))
        return manager().get(request);
    if (method == QLatin1String("DELETE") && body.isEmpty())
        return manager().deleteResource(request);
    // A custom verb keeps Qt from adding a Content-Type of its own to a POST.
    return manager().sendCustomRequest(request, method.toLatin1(), body);
}

// Removes the job before its listener runs, so the listener may start or cancel
// requests freely.
void finishWith(Handle handle, const AnswerEvent& event)
{
    auto it = jobs().find(handle);
    if (it == jobs().end())
        return;
    Listener listener = std::move(it->second.listener);
    if (it->second.reply)
        it->second.reply->deleteLater();
    jobs().erase(it);
    if (listener)
        listener(event);
}

// Our handlers on a reply hang on this child of it, so they can be cut off
// alone: a plain disconnect() would also cut Qt's own links to the network
// thread, and an abort would then never reach it (the request runs on there
// and reports once more, with a warning).
QObject* handlerContext(QNetworkReply* reply)
{
    auto* context = reply->findChild<QObject*>(QStringLiteral("quennetHandlers"), Qt::FindDirectChildrenOnly);
    if (!context) {
        context = new QObject(reply);
        context->setObjectName(QStringLiteral("quennetHandlers"));
    }
    return context;
}

void dropHandlers(QNetworkReply* reply)
{
    QObject::disconnect(reply, nullptr, handlerContext(reply), nullptr);
}

// Hands an event to a running download's listener; false when the listener
// cancelled the request meanwhile.
bool notify(Handle handle, const AnswerEvent& event)
{
    Job* job = findJob(handle);
    if (!job)
        return false;
    Listener listener = job->listener; // may be cancelled from inside
    listener(event);
    return findJob(handle) != nullptr;
}

AnswerEvent phaseEvent(const Job& job, const char* phase)
{
    AnswerEvent event;
    event.phase = QString::fromLatin1(phase);
    event.bytesTransferred = job.received;
    event.bytesEstimated = job.estimate;
    event.status = job.reply ? httpStatus(job.reply) : 0;
    return event;
}

// Past its bound a download ends as a transport error. Nothing of it stays,
// nor an older target that a reader could take for this answer.
void failTooLarge(Handle handle)
{
    Job* job = findJob(handle);
    if (!job)
        return;
    if (job->reply)
        dropHandlers(job->reply); // finishWith deletes the reply, which stops it
    job->partial->close();
    QFile::remove(job->partial->fileName());
    QFile::remove(job->targetPath);
    AnswerEvent failed;
    failed.isError = true;
    failed.response = QString::fromLatin1(TooLargeText);
    finishWith(handle, failed);
}

bool ensureBegan(Handle handle)
{
    Job* job = findJob(handle);
    if (!job || job->began)
        return job != nullptr;
    const QVariant length = job->reply->header(QNetworkRequest::ContentLengthHeader);
    job->estimate = length.isValid() ? length.toLongLong() : 0;
    if (job->estimate > job->maxBytes) {
        failTooLarge(handle);
        return false;
    }
    job->began = true;
    return notify(handle, phaseEvent(*job, "began"));
}

// Writes what has arrived; false when the job is gone or the write failed.
bool drain(Handle handle)
{
    Job* job = findJob(handle);
    if (!job || !job->reply)
        return false;
    const QByteArray chunk = job->reply->readAll();
    if (chunk.isEmpty())
        return true;
    if (job->received + chunk.size() > job->maxBytes) {
        failTooLarge(handle);
        return false;
    }
    if (job->partial->write(chunk) != chunk.size() || !job->partial->flush()) {
        AnswerEvent failed;
        failed.isError = true;
        failed.response = QStringLiteral("Cannot write %1: %2").arg(job->partial->fileName(), job->partial->errorString());
        dropHandlers(job->reply);
        job->reply->abort();
        finishWith(handle, failed);
        return false;
    }
    job->received += chunk.size();
    return notify(handle, phaseEvent(*job, "progress"));
}

// The partial file becomes the target, whole or not. rename() replaces
// whatever is at the target, a link included, without following it.
void settlePartial(Job& job)
{
    job.partial->close();
    if (std::rename(QFile::encodeName(job.partial->fileName()).constData(),
                    QFile::encodeName(job.targetPath).constData())
        != 0)
        QFile::remove(job.partial->fileName());
}

void onDownloadFinished(Handle handle)
{
    Job* job = findJob(handle);
    if (!job)
        return;
    const bool failed = isTransportError(job->reply);
    if (!failed && !(ensureBegan(handle) && drain(handle)))
        return;
    job = findJob(handle);
    if (!job)
        return;
    settlePartial(*job);
    AnswerEvent event = phaseEvent(*job, "ended");
    if (failed) {
        event = AnswerEvent();
        event.isError = true;
        event.response = transportErrorText(job->reply);
    }
    finishWith(handle, event);
}

void failSoon(Handle handle, const QString& text)
{
    QTimer::singleShot(0, [handle, text] {
        AnswerEvent event;
        event.isError = true;
        event.response = text;
        finishWith(handle, event);
    });
}

} // namespace

bool addCaCertificates(const QString& pemPath, QString* error)
{
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(pemPath, QSsl::Pem);
    if (certificates.isEmpty()) {
        if (error)
            *error = QStringLiteral("no PEM certificate in %1").arg(pemPath);
        return false;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(configuration);
    return true;
}

Handle request(const QString& method, const QString& url, const Headers& headers,
               const QByteArray& body, Listener listener)
{
    const Handle handle = nextHandle++;
    QNetworkReply* reply = send(method, makeRequest(url, headers, Pool::Plain), body);
    Job job;
    job.reply = reply;
    job.listener = std::move(listener);
    jobs()[handle] = std::move(job);
    // A plain answer is held whole in memory: past the limit it is dropped.
    QObject::connect(reply, &QNetworkReply::downloadProgress, handlerContext(reply), [reply](qint64 received, qint64 total) {
        if ((received > MaxAnswerBytes || total > MaxAnswerBytes) && !reply->property(TooLargeProperty).toBool()) {
            reply->setProperty(TooLargeProperty, true);
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, handlerContext(reply), [handle, reply] {
        AnswerEvent event;
        if (isTransportError(reply)) {
            event.isError = true;
            event.response = transportErrorText(reply);
        } else if (const QByteArray data = reply->readAll(); data.isEmpty() && isChunked(reply)) {
            // Qt 6.4 reads a chunk size that is no number as the last chunk and
            // reports a clean, empty answer. No answer of the server is an
            // empty chunked body, so one that reads as empty was garbled.
            event.isError = true;
            event.response = QStringLiteral("malformed chunked answer");
        } else {
            event.response = QString::fromUtf8(data);
            event.status = httpStatus(reply);
        }
        finishWith(handle, event);
    });
    return handle;
}

Handle downloadToFile(const QString& url, const Headers& headers, const QString& targetName,
                      qint64 maxBytes, Listener listener)
{
    const Handle handle = nextHandle++;
    Job job;
    job.listener = std::move(listener);
    job.maxBytes = maxBytes;
    job.targetPath = storage::pathFor(targetName);
    const QString partialName = QStringLiteral("%1-%2-%3")
                                    .arg(QLatin1String(PartialPrefix))
                                    .arg(++partialSequence, 6, 10, QLatin1Char('0'))
                                    .arg(targetName);
    job.partial = std::make_unique<QFile>(storage::pathFor(partialName));
    // Made new, never opened through a link left at the name.
    QFile::remove(job.partial->fileName());
    if (!job.partial->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        const QString text = QStringLiteral("Cannot write %1: %2").arg(partialName, job.partial->errorString());
        jobs()[handle] = std::move(job);
        failSoon(handle, text);
        return handle;
    }
    QNetworkReply* reply = manager(Pool::Download).get(makeRequest(url, headers, Pool::Download));
    reply->setReadBufferSize(DownloadReadBufferBytes);
    job.reply = reply;
    jobs()[handle] = std::move(job);
    QObject* context = handlerContext(reply);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, context, [handle] { ensureBegan(handle); });
    QObject::connect(reply, &QNetworkReply::readyRead, context, [handle] {
        if (ensureBegan(handle))
            drain(handle);
    });
    QObject::connect(reply, &QNetworkReply::finished, context, [handle] { onDownloadFinished(handle); });
    return handle;
}

void cancel(Handle handle)
{
    auto it = jobs().find(handle);
    if (it == jobs().end())
        return;
    Job job = std::move(it->second);
    jobs().erase(it);
    if (job.reply) {
        // No abort(): a request that failed already in the network thread
        // may not have said so yet, and Qt 6.4 then reports a second error
        // (with a warning). Deleting the reply stops it all the same, and what
        // the thread still sends to it is dropped with it.
        dropHandlers(job.reply);
        job.reply->deleteLater();
    }
    if (job.partial) {
        job.partial->close();
        QFile::remove(job.partial->fileName());
    }
}

bool isRunning(Handle handle) { return findJob(handle) != nullptr; }

int runningCount() { return static_cast<int>(jobs().size()); }

void setStallTimeout(int ms) { stallTimeoutMs = ms; }

} // namespace http
