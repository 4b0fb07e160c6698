#pragma once
// The server requests of the online screens: their table, header records, form
// bodies, path parameters, console lines and the resend back-off. Pure text
// work except sendResent, which drives the HTTP client.
#include "http.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>

// Numbered as the online screens cite them.
enum class RequestId {
    LoadingAccount = 1,
    LobbyAccount = 2,
    SslAccount = 3,
    StreamEvent = 4,
    BoardSeek = 5,
    ChallengeAi = 6,
    ChallengeAccept = 7,
    StreamGameStart = 8,
    AbortGame = 9,
    StreamGame = 10,
    GameExport = 11,
    GameMove = 12,
    GameResign = 13,
    DrawYes = 14,
    DrawNo = 15,
    GetToken = 16,
    DeleteToken = 17,
    PlayerList = 18,
    StreamCheck = 19,
};

// Bounds of the downloads, far above any real answer: a stream past its bound
// ends as a transport error (resent streams then open again), so its file
// never grows for ever.
inline constexpr qint64 MaxStreamBytes = 16 * 1024 * 1024;    // event and game streams
inline constexpr qint64 MaxExportBytes = 1024 * 1024;         // one game's PGN
inline constexpr qint64 MaxPlayerListBytes = 1024 * 1024;     // ten players of four speeds

struct RequestRow {
    RequestId id;
    QString method;
    QString path;     // relative to ServerBaseUrl, parameters as {gameId} etc.
    QString headers;  // header letters: A, F, J, V
    QString target;   // download target, "" for a plain request
    QString label;    // console label; "" prints "Network error: "
    bool printsError; // the account checks of loading and ssl print nothing
    bool resent;      // sent again after each transport error
    qint64 maxBytes;  // download bound; 0 for a plain request
};

const RequestRow& requestRow(RequestId id);

// --- Header records. letters picks A, F, J, V in that order; A carries the
// given bearer value. The record never reaches a console line.
http::Headers headerRecord(const QString& letters, const QString& bearerValue);

// --- Path parameters: checked against their form, then percent-encoded.
enum class ParamKind { Id, UserName, Move };
std::optional<QString> checkedParam(ParamKind kind, const QString& value);
// The full URL of a request: base + path with its {name} parameters filled in.
// A parameter that fails its check prints one console line and gives nothing.
struct PathParam {
    QString name; // "gameId", "challengeId", "move", "username"
    QString value;
};
std::optional<QString> requestUrl(const QString& base, RequestId id, const QList<PathParam>& params = {});

// --- Form bodies: "key=value" joined by "&", values as they stand. Numbers
// come only from integers; a text value holding a character that would change
// the form's meaning is refused (nothing is sent then).
using FormValue = std::variant<qint64, QString>;
struct FormField {
    QString key;
    FormValue value;
};
std::optional<QByteArray> formBody(const QList<FormField>& fields);

// --- Console lines of a transport error: "Network error " label ": ", a tab,
// the error text; without a label "Network error: ", a tab, the text.
QString networkErrorLine(const QString& label, const QString& errorText);
// Prints the line of the request's table row (nothing for the account checks).
void printNetworkError(RequestId id, const QString& errorText);

// --- Resending: the wait before attempt n + 1 after n failed attempts (n >= 1),
// and after an HTTP 429 answer.
inline constexpr int ResendFirstDelayMs = 250;
inline constexpr int ResendMaxDelayMs = 8000;
inline constexpr int RateLimitDelayMs = 60000;
inline constexpr int HttpTooManyRequests = 429;
int resendDelayMs(int failedAttempts);
// The waits in use (tests shorten them; the defaults above otherwise).
struct ResendTiming {
    int firstMs = ResendFirstDelayMs;
    int maxMs = ResendMaxDelayMs;
    int rateLimitMs = RateLimitDelayMs;
};
void setResendTiming(const ResendTiming& timing);
const ResendTiming& resendTiming();

// Sends a resent request by its table row (a download when the row has a
// target; body unused then) until an attempt goes through: a transport error
// prints its console line and tries again after the back-off, an HTTP 429
// answer tries again after the rate-limit wait. The listener gets only the
// events of attempts that got an answer other than 429; every transport error
// goes to onError (may be empty) first, e.g. to reset a stream reader. An
// attempt that got an answer starts the back-off afresh. The returned id cancels
// the whole chain, including a waiting attempt.
using ResendId = int;
ResendId sendResent(RequestId id, const QString& url, const http::Headers& headers,
                    const QByteArray& body, http::Listener listener,
                    std::function<void(const QString&)> onError = {});
void cancelResent(ResendId id);
bool resentRunning(ResendId id);

// --- Before its first download a screen deletes its own target files and
// every partial download file ("download…") of the documents directory.
void deleteDownloadFiles(const QStringList& targets);
