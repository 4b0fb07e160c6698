// The user's move on a kept-alive connection against a fresh connection per
// request: 100 moves each to the fake server over TLS, the median time from
// the tap (the request handed to the HTTP client) to the request's arrival at
// the server, and their ratio.
#include "event_loop.h"
#include "fake_server.h"
#include "http.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Moves = 100;
constexpr int GapMs = 20; // the user thinks a little between moves
const QString Path = QStringLiteral("/api/board/game/bench1/move/e2e4");

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v[v.size() / 2] + v[(v.size() - 1) / 2]) / 2;
}

// Milliseconds from each send to its arrival in the server's log.
std::vector<double> run(FakeServer& server, bool fresh)
{
    server.control("POST", "reset");
    server.script("POST", Path, QJsonArray{QJsonObject{{"status", 200}, {"body", QJsonObject{{"ok", true}}}}}, true);
    http::Headers headers{qMakePair(QStringLiteral("Authorization"), QStringLiteral("Bearer bench"))};
    if (fresh)
        headers.append(qMakePair(QStringLiteral("Connection"), QStringLiteral("close")));
    std::vector<double> sentAt;
    for (int i = 0; i < Moves; ++i) {
        bool done = false;
        sentAt.push_back(QDateTime::currentMSecsSinceEpoch() / 1000.0);
        http::request("POST", server.baseUrl() + Path.mid(1), headers, {},
                      [&done](const http::AnswerEvent&) { done = true; });
        waitUntil([&] { return done; }, 10000);
        spin(GapMs);
    }
    std::vector<double> out;
    const QJsonArray log = server.log();
    for (qsizetype i = 0; i < log.size() && i < qsizetype(sentAt.size()); ++i)
        out.push_back((log[i].toObject().value("time").toDouble() - sentAt[size_t(i)]) * 1000);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FakeServer server;
    const QString certs = FakeServer::certDir();
    if (!server.startTls(certs + "/server.pem", certs + "/server.key") ||
        !http::addCaCertificates(certs + "/ca.pem")) {
        std::fprintf(stderr, "cannot start the fake server over TLS\n");
        return 1;
    }
    run(server, false); // warm-up: TLS library, first handshake
    const double reused = median(run(server, false));
    const double fresh = median(run(server, true));
    std::printf("moves over TLS, median tap to arrival (%d each):\n", Moves);
    std::printf("  one kept-alive connection: %.2f ms\n", reused);
    std::printf("  a fresh connection each:   %.2f ms\n", fresh);
    std::printf("  ratio fresh / reused:      %.1f\n", reused > 0 ? fresh / reused : 0.0);
    return 0;
}
