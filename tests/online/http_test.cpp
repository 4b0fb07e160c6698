// The HTTP client against the fake server: what goes out, what comes back.
#include "net_fixture.h"
#include "requests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTemporaryDir>

namespace {

class HttpTest : public NetTest {};

// Text that is not a JSON object gives an empty object, without an error.
QJsonObject obj(const char* json) { return QJsonDocument::fromJson(json).object(); }

// Gathers the events of one request in order. The listener holds a pointer to this object, so it
// has to stay in place and outlive the request; the tests declare it before sending and wait for
// ended().
struct Collected {
    std::vector<http::AnswerEvent> events;
    http::Listener listener()
    {
        return [this](const http::AnswerEvent& e) { events.push_back(e); };
    }
    // A request is over after an error, after the "ended" phase of a download, or after an event
    // without a phase, which is how a plain answer comes. A last event of "began" or "progress"
    // means that more will follow.
    bool ended() const
    {
        return !events.empty() && (events.back().isError || events.back().phase == "ended"
                                   || events.back().phase.isEmpty());
    }
};

// Headers that Qt's HTTP stack adds by itself; anything else must be ours.
const QStringList TransportHeaders{"Host", "Connection", "Accept-Encoding", "Accept-Language",
                                   "User-Agent", "Content-Length"};

// Checks both ways: each header of ours must have arrived with its value, and what is left after
// taking ours away must be one that Qt adds.
void expectExactHeaders(const QJsonObject& entry, const http::Headers& ours)
{
    QStringList names = headerNames(entry);
    for (const auto& [name, value] : ours) {
        EXPECT_EQ(headerValue(entry, name), value) << name.toStdString();
        // The comparison minds case, so the name in the log has to be spelled as ours is, or it
        // stays in the list and is reported as unexpected.
        names.removeAll(name);
    }
    for (const QString& name : names)
        EXPECT_TRUE(TransportHeaders.contains(name)) << "unexpected header " << name.toStdString();
}

// Finds a port with nobody listening, for the refused connection. Port 0 lets the system choose a
// free one, and the number is read while the socket is still open.
int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // closed again when probe goes
}

} // namespace

TEST_F(HttpTest, RequestsGoOutByteForByte)
{
    const QString bearer = QStringLiteral("Bearer lip_testtoken");
    struct Row {
        const char* name;
        RequestId id;
        QList<PathParam> params;
        QString bearerValue;
        QByteArray body;
        const char* target;
    };
    // The rows name requests of the app's own table, so method, path and headers are those it
    // really uses. Only the expected target is written out by hand, with parameters such as
    // "abcd1234" and "e7e8q" in their places.
    const std::vector<Row> rows{
        {"account with a stored token", RequestId::LoadingAccount, {}, bearer, {}, "/api/account"},
        {"lobby account carries A and F", RequestId::LobbyAccount, {}, bearer, {}, "/api/account"},
        {"certificate prompt sends no header", RequestId::SslAccount, {}, bearer, {}, "/api/account"},
        {"seek with its form body", RequestId::BoardSeek, {}, bearer,
         *formBody({{"rated", QStringLiteral("true")}, {"time", qint64(10)}, {"increment", qint64(0)},
                    {"ratingRange", QStringLiteral("1500-1700")}}),
         "/api/board/seek"},
        {"move without a body", RequestId::GameMove, {{"gameId", "abcd1234"}, {"move", "e7e8q"}}, bearer, {},
         "/api/board/game/abcd1234/move/e7e8q"},
        {"token revocation", RequestId::DeleteToken, {}, bearer, {}, "/api/token"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Empties the log, so that the single entry expected below belongs to this row.
        server->reset();
        const RequestRow& req = requestRow(row.id);
        // The bearer value is offered for each row, but the request's own header record decides
        // what is made of it. The result is both what is sent and what is compared with the log.
        const http::Headers headers = headerRecord(req.headers, row.bearerValue);
        Collected got;
        http::request(req.method, *requestUrl(server->baseUrl(), row.id, row.params), headers, row.body,
                      got.listener());
        ASSERT_TRUE(waitUntil([&] { return got.ended(); }));
        const QJsonArray log = server->log();
        // Exactly one entry, so a request sent twice fails as well.
        ASSERT_EQ(log.size(), 1);
        const QJsonObject entry = log[0].toObject();
        EXPECT_EQ(entry["method"].toString(), req.method);
        EXPECT_EQ(entry["target"].toString(), QString::fromLatin1(row.target));
        EXPECT_EQ(entry["body"].toString().toUtf8(), row.body);
        expectExactHeaders(entry, headers);
        // For an empty body the length header is left open: expectExactHeaders() allows it but
        // does not ask for it.
        if (!row.body.isEmpty()) {
            EXPECT_EQ(headerValue(entry, "Content-Length"), QString::number(row.body.size()));
        }
    }
}

TEST_F(HttpTest, HttpErrorsAreAnswersWithTheirBodies)
{
    for (int status : {400, 401, 404, 429, 500}) {
        SCOPED_TRACE(status);
        // The body is given as an object, so the fake server writes it out itself, with a space
        // after the colon. That is why the text expected below differs from the one here.
        server->script("GET", "/api/account", {QJsonObject{{"status", status}, {"body", obj(R"({"error":"nope"})")}}});
        Collected got;
        http::request("GET", url("api/account"), {}, {}, got.listener());
        ASSERT_TRUE(waitUntil([&] { return got.ended(); }));
        ASSERT_EQ(got.events.size(), 1u);
        // A status of 400 and above is no transport failure: the listener gets the status and the
        // body in one event, and the caller decides what it means.
        EXPECT_FALSE(got.events[0].isError);
        EXPECT_EQ(got.events[0].status, status);
        EXPECT_EQ(got.events[0].response, R"({"error": "nope"})");
    }
    // Nothing was printed as a network error for any of the statuses.
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(HttpTest, TransportFailuresCarryThePlatformText)
{
    struct Row {
        const char* name;
        QString url;
        QJsonObject response;
        const char* expected; // part of the error text
    };
    // An empty `expected` is contained in any text, so for the reset row only the check for a
    // non-empty text counts. The refused connection goes to a port of its own and needs no
    // scripted response.
    const std::vector<Row> rows{
        {"refused connection", QStringLiteral("http://127.0.0.1:%1/api/account").arg(freePort()), {}, "refused"},
        // Qt sends once more by itself when a kept-alive connection dies unanswered.
        {"reset before any answer", url("api/account"), QJsonObject{{"abort", true}}, ""},
        {"dropped after the status line", url("api/account"),
         QJsonObject{{"parts", QJsonArray{}}, {"end", "drop"}}, "closed"},
        {"stall past the time-out", url("api/account"), QJsonObject{{"parts", QJsonArray{}}, {"end", "stall"}},
         "timed out"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server->reset();
        // The response has to stand for more than one request, since Qt itself may repeat the one
        // that was reset.
        if (!row.response.isEmpty())
            server->script("GET", "/api/account", {row.response}, true);
        // Shortened so that the row with the stalled server ends well within the wait below.
        http::setStallTimeout(500);
        Collected got;
        http::request("GET", row.url, {}, {}, got.listener());
        ASSERT_TRUE(waitUntil([&] { return got.ended(); }));
        // One event in total: a failure is reported once and no answer comes before or after it.
        ASSERT_EQ(got.events.size(), 1u);
        EXPECT_TRUE(got.events[0].isError);
        EXPECT_FALSE(got.events[0].response.isEmpty());
        EXPECT_TRUE(got.events[0].response.contains(row.expected, Qt::CaseInsensitive))
            << got.events[0].response.toStdString();
        // Printed by hand, because http::request() only hands over the text. The name in the
        // printed line is chosen by the request's id, and the error text follows the tab
        // unchanged.
        printNetworkError(RequestId::LobbyAccount, got.events[0].response);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last(), "Network error Get Account: \t" + got.events[0].response);
    }
}

TEST_F(HttpTest, DownloadWritesAsItArrivesThenMovesToTarget)
{
    // Run with and without an announced size, because the download learns its total from the
    // server only in the first case.
    for (bool announced : {false, true}) {
        SCOPED_TRACE(announced ? "size announced" : "size unknown");
        server->reset();
        const QString first = "{\"type\":\"gameFull\"}\n";
        const QString second = "{\"type\":\"gameState\"}\n";
        // The pause before the second part leaves time to look at the partial file while it holds
        // the first part alone.
        server->script("GET", "/s", {QJsonObject{{"length", announced}, {"parts", QJsonArray{
            QJsonObject{{"data", first}}, QJsonObject{{"data", second}, {"delayMs", 400}}}}}});
        Collected got;
        QString partialSeen;
        http::downloadToFile(url("s"), {}, "board.txt", MaxStreamBytes, [&](const http::AnswerEvent& e) {
            got.events.push_back(e);
            // Only the first look is kept; a later progress event would find both parts in the
            // file.
            if (e.phase == "progress" && partialSeen.isEmpty() && !partialFiles().isEmpty())
                partialSeen = QString::fromUtf8(*storage::readFile(storage::pathFor(partialFiles().first())));
        });
        ASSERT_TRUE(waitUntil([&] { return got.ended(); }));
        // At least "began", one "progress" and "ended"; how many progress events there are depends
        // on how the data arrives.
        ASSERT_GE(got.events.size(), 3u);
        EXPECT_EQ(got.events.front().phase, "began");
        // The two lines have 20 and 21 bytes, so the estimate is 41 when the size is announced and
        // 0 when it is not. The bytes transferred are 41 in both cases.
        EXPECT_EQ(got.events.front().bytesEstimated, announced ? (first + second).size() : 0);
        EXPECT_EQ(got.events[1].phase, "progress");
        EXPECT_EQ(got.events.back().phase, "ended");
        EXPECT_EQ(got.events.back().bytesTransferred, (first + second).size());
        EXPECT_EQ(partialSeen, first) << "the partial file holds what has arrived";
        // At the end the partial file has become the target, so none is left under its old name.
        EXPECT_TRUE(partialFiles().isEmpty());
        EXPECT_EQ(*storage::readFile(storage::pathFor("board.txt")), (first + second).toUtf8());
    }
}

// Links left at the target's name and at the names of partial files: the
// download writes a file of its own, and no file outside changes.
TEST_F(HttpTest, DownloadNeverWritesThroughALink)
{
    // The directory goes away with this object, so it has to live until the files have been read
    // again at the end.
    const QTemporaryDir outside;
    const auto elsewhere = [&outside](int n) { return QDir(outside.path()).filePath(QStringLiteral("f%1").arg(n)); };
    constexpr int Planted = 200; // past any partial file this test run may name
    // File 0 is for the link at the target's name, files 1 to 200 for the links at the partial
    // files' names, 201 in all.
    for (int n = 0; n <= Planted; ++n) {
        QFile f(elsewhere(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("outside");
    }
    ASSERT_TRUE(QFile::link(elsewhere(0), storage::pathFor("players.txt")));
    // The number is padded to six digits, as in "download-000001-players.txt". These links have to
    // follow the names the download gives its partial files, or they would not stand in its way.
    for (int n = 1; n <= Planted; ++n)
        ASSERT_TRUE(QFile::link(elsewhere(n), storage::pathFor(QStringLiteral("download-%1-players.txt")
                                                                    .arg(n, 6, 10, QLatin1Char('0')))));
    server->script("GET", "/s", {QJsonObject{{"body", "{\"a\":1}\n"}}});
    Collected got;
    http::downloadToFile(url("s"), {}, "players.txt", MaxStreamBytes, got.listener());
    ASSERT_TRUE(waitUntil([&] { return got.ended(); }));
    EXPECT_EQ(got.events.back().phase, "ended");
    // The link has been replaced by a file of its own, not followed.
    EXPECT_TRUE(storage::isRegularFile(storage::pathFor("players.txt")));
    EXPECT_EQ(storage::readFile(storage::pathFor("players.txt")), QByteArray("{\"a\":1}\n"));
    // Each outside file is read again, since a write through any one of the links would show only
    // there.
    for (int n = 0; n <= Planted; ++n) {
        QFile f(elsewhere(n));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("outside")) << n;
    }
}

TEST_F(HttpTest, DownloadEndsInErrorOrAnswerAsTheServerDoes)
{
    struct Row {
        const char* name;
        QJsonObject response;
        bool isError;
        QByteArray target;
    };
    // What arrived before a failure is kept: the dropped stream leaves one whole line and the
    // start of a second in the target, so a reader has to cope with a cut last line. An answer
    // with status 404 is stored like any other and is no error.
    const std::vector<Row> rows{
        {"404 with a JSON body is an answer", QJsonObject{{"status", 404}, {"body", "{\"error\":\"Not found.\"}"}},
         false, "{\"error\":\"Not found.\"}"},
        {"dropped stream", QJsonObject{{"parts", QJsonArray{QJsonObject{{"data", "{\"a\":1}\n{\"b\""}}}}, {"end", "drop"}},
         true, "{\"a\":1}\n{\"b\""},
        {"reset stream", QJsonObject{{"parts", QJsonArray{QJsonObject{{"data", "\n"}}}}, {"end", "reset"}}, true, "\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server->script("GET", "/s", {row.response});
        Collected got;
        http::downloadToFile(url("s"), {}, "seek.txt", MaxStreamBytes, got.listener());
        ASSERT_TRUE(waitUntil([&] { return got.ended(); }));
        EXPECT_EQ(got.events.back().isError, row.isError);
        // The error comes once at most, and none comes for an answer, also not earlier in the
        // sequence than the last event.
        EXPECT_EQ(std::count_if(got.events.begin(), got.events.end(), [](auto& e) { return e.isError; }),
                  row.isError ? 1 : 0);
        EXPECT_TRUE(partialFiles().isEmpty()) << "no stale partial file for the next reader";
        EXPECT_EQ(*storage::readFile(storage::pathFor("seek.txt")), row.target);
    }
}

TEST_F(HttpTest, CancelledRequestsStaySilent)
{
    // The stream sends one line and is then held open under the channel name "s", so the test can
    // push more after the cancel. The plain request is answered after 300 ms, which leaves time to
    // cancel it first.
    server->script("GET", "/s", {QJsonObject{{"parts", QJsonArray{QJsonObject{{"data", "{\"a\":1}\n"}}}},
                                             {"end", "hold"}, {"channel", "s"}}});
    server->script("GET", "/slow", {QJsonObject{{"delayMs", 300}, {"body", "late"}}});
    // Counts any event of the plain request but only the progress of the stream, whose "began"
    // would otherwise spoil the count.
    int calls = 0;
    const http::Handle plain = http::request("GET", url("slow"), {}, {}, [&](auto&) { ++calls; });
    const http::Handle stream =
        http::downloadToFile(url("s"), {}, "seek.txt", MaxStreamBytes, [&](const http::AnswerEvent& e) {
            if (e.phase == "progress")
                ++calls;
        });
    // Cancels only once the stream has data and a partial file on disk; earlier there would be
    // nothing to delete.
    ASSERT_TRUE(waitUntil([&] { return calls == 1 && partialFiles().size() == 1; }));
    http::cancel(stream);
    http::cancel(plain);
    EXPECT_FALSE(http::isRunning(stream));
    EXPECT_TRUE(partialFiles().isEmpty()) << "a cancelled stream's partial file is deleted";
    // More data and a proper end for a stream already cancelled: neither may reach its listener.
    server->push("s", "{\"b\":2}\n");
    server->end("s");
    // Longer than the 300 ms of the delayed answer, so a call that came through in spite of the
    // cancel would have been counted.
    spin(600);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(HttpTest, ResentRequestsBackOffAndHonourTheRateLimit)
{
    // The first two values are the usual ones; the wait after a 429 is set to 700 ms to keep the
    // test short and to tell it apart from the back-off.
    setResendTiming({ResendFirstDelayMs, ResendMaxDelayMs, 700});
    const QJsonObject drop{{"parts", QJsonArray{}}, {"end", "drop"}};
    // Three dropped connections, a 429 and at last a good answer: five requests for a single call.
    server->script("POST", "/api/board/game/g1/resign",
                   {drop, drop, drop,
                    QJsonObject{{"status", 429}, {"body", "{\"error\":\"Too many requests\"}"}},
                    QJsonObject{{"body", "{\"ok\":true}"}}});
    Collected got;
    QStringList errors;
    sendResent(RequestId::GameResign, url("api/board/game/g1/resign"), headerRecord("A", "Bearer t"), {},
               got.listener(), [&](const QString& e) { errors.append(e); });
    // The waits alone add up to 0.25 + 0.5 + 1.0 + 0.7 = 2.45 seconds, hence the longer limit.
    ASSERT_TRUE(waitUntil([&] { return got.ended(); }, 10000));
    // Put back before the assertions, because a fatal one returns from the test and would leave
    // the changed timing to the tests that follow.
    setResendTiming({});
    ASSERT_EQ(got.events.size(), 1u) << "only the answer that went through reaches the listener";
    EXPECT_EQ(got.events[0].response, "{\"ok\":true}");
    // Only the three drops count as network errors. The 429 is an answer: it delays the next
    // attempt but is neither printed nor passed to the error callback.
    EXPECT_EQ(errors.size(), 3);
    EXPECT_EQ(lines.size(), 3);
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith("Network error Game Resign: \t")) << line.toStdString();

    const QJsonArray log = server->log();
    ASSERT_EQ(log.size(), 5);
    // In seconds, between one request and the next. The last is the rate limit's wait; a plain
    // doubling would have given 2.0 there.
    const double expectedGaps[] = {0.25, 0.5, 1.0, 0.7};
    for (int i = 1; i < log.size(); ++i) {
        const double gap = log[i]["time"].toDouble() - log[i - 1]["time"].toDouble();
        SCOPED_TRACE(i);
        EXPECT_GE(gap, expectedGaps[i - 1] - 0.1); // server-side clock: thread start-up jitter
        // With this margin the third gap must lie between 0.9 and 1.4 seconds, so it cannot pass
        // for the second, which ends below 0.9.
        EXPECT_LT(gap, expectedGaps[i - 1] + 0.4);
    }
}

TEST_F(HttpTest, BackOffDoublesUpToItsCap)
{
    // The delay is 250 ms doubled for each failure after the first: the fifth gives 250 * 16 =
    // 4000 and the sixth reaches the cap of 8000. Forty failures would go far beyond an int if
    // doubled without a stop, so that row checks that the cap holds for large counts too.
    const std::pair<int, int> rows[] = {{1, 250}, {2, 500}, {3, 1000}, {5, 4000}, {6, 8000}, {40, 8000}};
    for (auto [failures, delay] : rows)
        EXPECT_EQ(resendDelayMs(failures), delay) << failures;
}

TEST_F(HttpTest, CaFileMustHoldACertificate)
{
    QString error;
    // A file that is not there gives false and a text to show.
    EXPECT_FALSE(http::addCaCertificates(docs->filePath("missing.pem"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// Answers that would exhaust memory or that are framed wrongly are transport
// errors with a clear text.
TEST_F(HttpTest, HostileAnswersAreTransportErrors)
{
    struct Row {
        const char* name;
        const char* kind;
        const char* text; // expected in the error text; nullptr: any
    };
    // The two bodies over the limit must give the client's own text exactly; for the wrong chunk
    // size any text will do as long as there is one.
    const Row rows[] = {
        {"an endless body stops at the limit", "endless", "answer too large"},
        {"an announced body over the limit", "huge", "answer too large"},
        {"a chunk size that is no number", "badChunk", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server->control("POST", "hostile", {{"path", "/h"}, {"kind", row.kind}});
        Collected got;
        http::request("GET", url("h"), {}, {}, got.listener());
        ASSERT_TRUE(waitUntil([&] { return got.ended(); }, 30000));
        // The listener gets the error alone, without a part of the body before it.
        ASSERT_EQ(got.events.size(), 1u);
        EXPECT_TRUE(got.events[0].isError) << got.events[0].response.size();
        if (row.text)
            EXPECT_EQ(got.events[0].response, row.text);
        else
            EXPECT_FALSE(got.events[0].response.isEmpty());
    }
}

// A download stops at its own bound: past it, a transport error that leaves
// neither a partial file nor a target (an older target goes too); within it,
// the whole answer, even one larger than a plain answer may be.
TEST_F(HttpTest, DownloadsStopAtTheirBound)
{
    const QString first = "{\"id\":\"g1\"}\n";
    const QString second = "{\"id\":\"g2\"}\n";
    // Two lines of 12 bytes make 24, so the rows below try bounds of 23, which fails, and 24,
    // which passes.
    const qint64 scripted = (first + second).size();
    constexpr qint64 Huge = 20 * 1024 * 1024; // the fake's announced body
    constexpr qint64 MiB = 1024 * 1024;
    struct Row {
        const char* name;
        const char* hostile; // nullptr: the two scripted lines
        bool announced;
        qint64 maxBytes;
        qint64 expected; // bytes of the target; -1: too large
    };
    // A size announced over the bound and one that only shows while data arrives are tried
    // separately, since the first can be refused from the header. The last row allows 40 MiB for a
    // body of 20 MiB and so shows that the limit of plain answers does not apply to downloads.
    const Row rows[] = {
        {"an endless body", "endless", false, MiB, -1},
        {"an announced body over the bound", "huge", true, MiB, -1},
        {"a body one byte over the bound", nullptr, false, scripted - 1, -1},
        {"an announced body one byte over the bound", nullptr, true, scripted - 1, -1},
        {"a body of exactly the bound", nullptr, false, scripted, scripted},
        {"a body over the plain answers' limit within its bound", "huge", true, 2 * Huge, Huge},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An older target is in place for each row: it must be gone after a failure and replaced
        // after a success.
        ASSERT_TRUE(storage::writeFile(storage::pathFor("games.txt"), "stale"));
        if (row.hostile)
            server->control("POST", "hostile", {{"path", "/h"}, {"kind", row.hostile}});
        else
            server->script("GET", "/h", {QJsonObject{{"length", row.announced}, {"parts", QJsonArray{
                QJsonObject{{"data", first}}, QJsonObject{{"data", second}, {"delayMs", 200}}}}}});
        Collected got;
        http::downloadToFile(url("h"), {}, "games.txt", row.maxBytes, got.listener());
        ASSERT_TRUE(waitUntil([&] { return got.ended(); }, 30000));
        // Also holds for the failing rows: progress is not reported for bytes past the bound.
        for (const http::AnswerEvent& e : got.events)
            EXPECT_LE(e.bytesTransferred, row.maxBytes);
        EXPECT_TRUE(partialFiles().isEmpty());
        if (row.expected < 0) {
            EXPECT_TRUE(got.events.back().isError);
            EXPECT_EQ(got.events.back().response, "answer too large");
            // Unlike a dropped stream, which leaves what had arrived in the target, an answer over
            // the bound leaves nothing.
            EXPECT_FALSE(storage::exists(storage::pathFor("games.txt")));
        } else {
            EXPECT_EQ(got.events.back().phase, "ended");
            EXPECT_EQ(QFileInfo(storage::pathFor("games.txt")).size(), row.expected);
        }
    }
}

// A redirect to another server never takes the request along (nor its
// token); one within the same server is followed.
TEST_F(HttpTest, RedirectsStayOnTheSameServer)
{
    // A second server on this machine, with its own log, stands for the foreign host.
    FakeServer other;
    ASSERT_TRUE(other.start());
    const http::Headers auth{{"Authorization", "Bearer lip_redirectToken"}};
    const QJsonObject away{{"status", 302}, {"headers", QJsonObject{{"Location", other.baseUrl() + "api/account"}}}};
    // Asked for twice, by the plain request and by the download, so the answer has to last for
    // both.
    server->script("GET", "/away", {away}, true);
    // This location is a path without a host, so it stays on the same server and is followed.
    server->script("GET", "/here", {QJsonObject{{"status", 302}, {"headers", QJsonObject{{"Location", "/there"}}}}});
    server->script("GET", "/there", {QJsonObject{{"body", "arrived"}}});

    Collected plain, download, same;
    http::request("GET", url("away"), auth, {}, plain.listener());
    http::downloadToFile(url("away"), auth, "games.txt", MaxStreamBytes, download.listener());
    http::request("GET", url("here"), auth, {}, same.listener());
    ASSERT_TRUE(waitUntil([&] { return plain.ended() && download.ended() && same.ended(); }));
    // A redirect that is not followed ends as a transport error, not as an answer with status 302.
    EXPECT_TRUE(plain.events.back().isError);
    EXPECT_TRUE(download.events.back().isError);
    EXPECT_EQ(same.events.back().response, "arrived");
    // Leaves time for a request that wrongly went to the other server to be logged there.
    spin(200);
    EXPECT_TRUE(other.log().isEmpty()) << QJsonDocument(other.log()).toJson().toStdString();
    // All three requests were sent with the same token, so the last entry has to carry it
    // whichever of them it belongs to.
    EXPECT_EQ(headerValue(server->log().last().toObject(), "Authorization"), "Bearer lip_redirectToken");
}
