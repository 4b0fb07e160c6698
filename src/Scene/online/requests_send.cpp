// The resend driver of the requests that must go through.
#include "requests.h"

#include <QTimer>
#include <map>
#include <memory>

namespace {

// Everything needed to repeat one request, kept from sendResent until its final event is passed on
// or it is cancelled. Callbacks hold the id and look the chain up again, because it may have gone
// meanwhile.
struct Chain {
    RequestId id = RequestId::LoadingAccount;
    QString url;
    http::Headers headers;
    QByteArray body;
    http::Listener listener;
    std::function<void(const QString&)> onError;
    int failures = 0;
    http::Handle attempt = 0;
    // Its own timer: screens that cancel every pending one-shot timer of the
    // app must not strand a chain.
    std::unique_ptr<QTimer> wait;
    bool rateLimited = false; // the running attempt of a download answered 429
};

std::map<ResendId, Chain>& chains()
{
    static std::map<ResendId, Chain> running;
    return running;
}

// Starts at 1, so a screen can keep 0 for "no request"; cancelling 0 finds no chain and does
// nothing.
ResendId nextResendId = 1;

void startAttempt(ResendId id);

void retryLater(ResendId id, int delayMs)
{
    auto it = chains().find(id);
    if (it == chains().end())
        return;
    Chain& chain = it->second;
    // No attempt runs during the wait, so a cancel then has only the timer to stop.
    chain.attempt = 0;
    if (!chain.wait) {
        chain.wait = std::make_unique<QTimer>();
        chain.wait->setSingleShot(true);
        QObject::connect(chain.wait.get(), &QTimer::timeout, [id] {
            if (chains().count(id))
                startAttempt(id);
        });
    }
    chain.wait->start(delayMs);
}

// Returns false when the chain is gone (cancelled from a callback).
bool onTransportError(ResendId id, const QString& text)
{
    Chain& chain = chains().at(id);
    printNetworkError(chain.id, text);
    chain.failures += 1;
    // Computed before the callback, since the chain reference is dead if onError cancels the
    // chain.
    const int delay = resendDelayMs(chain.failures);
    if (chain.onError) {
        // Called through a copy: a cancel from inside would otherwise destroy the function while
        // it runs.
        auto onError = chain.onError;
        onError(text);
        if (!chains().count(id))
            return false;
    }
    retryLater(id, delay);
    return true;
}

void onEvent(ResendId id, const http::AnswerEvent& event)
{
    auto it = chains().find(id);
    if (it == chains().end())
        return;
    Chain& chain = it->second;
    if (event.isError) {
        onTransportError(id, event.response);
        return;
    }
    const bool download = !requestRow(chain.id).target.isEmpty();
    const bool finalEvent = !download || event.phase == QLatin1String("ended");
    // A plain request has a single event, judged here at once; a download is judged by the status
    // of its "began" event, and its later events follow that verdict.
    if (event.phase == QLatin1String("began") || !download) {
        chain.failures = 0;
        chain.rateLimited = event.status == HttpTooManyRequests;
    }
    // The events of a 429 answer are withheld from the listener, and a download waits for "ended"
    // before the retry is set.
    if (chain.rateLimited) {
        if (finalEvent)
            retryLater(id, resendTiming().rateLimitMs);
        return;
    }
    // Copied, and the chain erased before the final call, so inside the listener resentRunning is
    // already false and a new request can be started.
    http::Listener listener = chain.listener;
    if (finalEvent)
        chains().erase(it);
    if (listener)
        listener(event);
}

void startAttempt(ResendId id)
{
    Chain& chain = chains().at(id);
    auto listener = [id](const http::AnswerEvent& event) { onEvent(id, event); };
    const RequestRow& req = requestRow(chain.id);
    chain.rateLimited = false;
    chain.attempt = req.target.isEmpty()
                        ? http::request(req.method, chain.url, chain.headers, chain.body, listener)
                        : http::downloadToFile(chain.url, chain.headers, req.target, req.maxBytes, listener);
}

} // namespace

ResendId sendResent(RequestId id, const QString& url, const http::Headers& headers,
                    const QByteArray& body, http::Listener listener,
                    std::function<void(const QString&)> onError)
{
    const ResendId resendId = nextResendId++;
    Chain chain;
    chain.id = id;
    chain.url = url;
    chain.headers = headers;
    chain.body = body;
    chain.listener = std::move(listener);
    chain.onError = std::move(onError);
    // Stored before the start, because startAttempt looks the chain up with at(), which throws for
    // an unknown id.
    chains()[resendId] = std::move(chain);
    startAttempt(resendId);
    return resendId;
}

void cancelResent(ResendId id)
{
    auto it = chains().find(id);
    if (it == chains().end())
        return;
    const http::Handle attempt = it->second.attempt;
    // A cancel may come from the chain's own timer slot; delete the timer later.
    if (QTimer* wait = it->second.wait.release()) {
        wait->stop();
        wait->deleteLater();
    }
    // Erased before the HTTP cancel, so an event arriving during that call finds no chain and is
    // dropped.
    chains().erase(it);
    if (attempt)
        http::cancel(attempt);
}

bool resentRunning(ResendId id) { return chains().count(id) > 0; }
