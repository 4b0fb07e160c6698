// Start-up benchmark: the app from its launch to its first automation answer,
// beside a bare Qt window answering the same way, in the same run. The window
// has no sign-in web view: the ratio shows what the app's own start costs.
//
// usage: startup-bench [--rounds N]   (default 41; the first of each is a warm-up)
// A start takes some 15 to 50 ms: on a shared machine the median needs many
// rounds to hold still.

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int DefaultRounds = 41;
constexpr int AnswerTimeoutMs = 60000;
constexpr double Goal = 1.5;

// Milliseconds from the launch to the first line on standard output; -1 when
// no answer came.
double launchToAnswer(const QString& program, const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setStandardErrorFile(QProcess::nullDevice());
    const auto start = std::chrono::steady_clock::now();
    process.start(program, args);
    process.write("screen\n");
    while (!process.canReadLine())
        if (!process.waitForReadyRead(AnswerTimeoutMs))
            return -1;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    process.write("quit\n");
    process.closeWriteChannel();
    if (!process.waitForFinished(AnswerTimeoutMs))
        process.kill();
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rounds = DefaultRounds;
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--rounds")); at > 0 && at + 1 < args.size())
        rounds = std::max(2, args[at + 1].toInt());

    QTemporaryDir documents;
    // A closed port: the start screen's account check fails at once.
    const QStringList appArgs{QStringLiteral("--automation"), QStringLiteral("--documents"), documents.path(),
                              QStringLiteral("--resources"), QStringLiteral(QUENNET_RESOURCES_DIR),
                              QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:1/")};
    std::vector<double> appMs, bareMs;
    for (int round = 0; round < rounds; ++round) {
        // Interleaved, so both see the same load on the machine.
        const double a = launchToAnswer(QStringLiteral(QUENNET_BINARY), appArgs);
        const double b = launchToAnswer(QStringLiteral(QUENNET_BARE_WINDOW), {});
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "no answer from %s\n", a < 0 ? "the app" : "the bare window");
            return 1;
        }
        if (round > 0) {
            appMs.push_back(a);
            bareMs.push_back(b);
        }
    }
    const double appMedian = median(appMs), bareMedian = median(bareMs);
    std::printf("launch to first answer, median of %zu rounds\n", appMs.size());
    std::printf("  app          %8.1f ms\n", appMedian);
    std::printf("  bare window  %8.1f ms\n", bareMedian);
    std::printf("  ratio        %8.2f (goal <= %.1f)\n", appMedian / bareMedian, Goal);
    return 0;
}
