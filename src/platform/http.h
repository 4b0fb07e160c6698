#pragma once
// The asynchronous HTTP client. Every callback runs on the event thread; a
// request's listener runs until its answer is complete, unless it is cancelled.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace http {

using Handle = int; // 0 is never a valid handle
using Headers = QList<QPair<QString, QString>>; // sent in this order

struct AnswerEvent {
    // True when no answer arrived at all (refused, reset, dropped, TLS, time-out);
    // response is then the error text. An HTTP error status is an answer.
    bool isError = false;
    // Plain requests: the body as text. Downloads: empty.
    QString response;
    // Downloads only: "began", "progress" or "ended".
    QString phase;
    qint64 bytesTransferred = 0; // body bytes received so far
    qint64 bytesEstimated = 0;   // announced size, 0 when none was announced
    // The HTTP status (0 with isError). Screens judge bodies; resending reads it
    // only to honour the server's rate limit.
    int status = 0;
};

using Listener = std::function<void(const AnswerEvent&)>;

// Extra trusted CA certificates (PEM) on top of the system's. Certificate checks
// stay on. False with a reason when the file holds no certificate.
bool addCaCertificates(const QString& pemPath, QString* error = nullptr);

// A plain answer larger than this is a transport error "answer too large"
// (far above any real answer). Downloads to files name their own bound.
inline constexpr qint64 MaxAnswerBytes = 16 * 1024 * 1024;

// A plain request; the listener gets exactly one event: the whole answer or a
// transport error. An empty body sends no body. Redirects are followed only
// within the same origin; one to another server is a transport error.
Handle request(const QString& method, const QString& url, const Headers& headers,
               const QByteArray& body, Listener listener);

// A GET whose body is written, as it arrives, into a documents file whose name
// begins with "download"; at the end it is moved to targetName in the documents
// directory. Events: "began", "progress" per chunk, then one "ended", or one
// transport error instead of whatever has not come yet. Either way the partial
// file then becomes the target, so a reader never finds a stale partial file;
// after a transport error the target holds what arrived. An answer that
// announces or reaches more than maxBytes is the transport error
// "answer too large" instead, and leaves neither a partial file nor a target.
Handle downloadToFile(const QString& url, const Headers& headers, const QString& targetName,
                      qint64 maxBytes, Listener listener);

// Stops the request; its listener never runs again. A cancelled download's
// partial file is deleted. Unknown or finished handles are ignored.
void cancel(Handle handle);
bool isRunning(Handle handle);
int runningCount();

// Idle time after which a request that receives nothing fails as a time-out
// (the server's streams send a keep-alive line every few seconds).
inline constexpr int DefaultStallTimeoutMs = 60000;
void setStallTimeout(int ms);

// The prefix of every partial download file's name.
inline constexpr const char* PartialPrefix = "download";

// Whether name is one that downloadToFile gives a partial file: the prefix,
// "-", a six-digit sequence number, "-" and the target's name.
inline bool isPartialName(const QString& name)
{
    constexpr int Digits = 6;
    const QString prefix = QLatin1String(PartialPrefix) + QLatin1Char('-');
    const qsizetype dash = prefix.size() + Digits;
    if (name.size() <= dash + 1 || !name.startsWith(prefix) || name.at(dash) != QLatin1Char('-'))
        return false;
    for (qsizetype i = prefix.size(); i < dash; ++i)
        if (name.at(i).unicode() < u'0' || name.at(i).unicode() > u'9')
            return false;
    return true;
}

} // namespace http
