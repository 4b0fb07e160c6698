// The automation driver's input and output: standard input read on the event
// thread, commands run one after another, one answer line each.
#include "automation.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <unistd.h>

namespace automation {
namespace {

constexpr size_t ReadChunk = 65536;

struct Driver {
    int answerFd = -1;
    QSocketNotifier* notifier = nullptr;
    QByteArray buffer;
    std::deque<QString> lines;
    bool running = false;
    bool endOfInput = false;
};

Driver& driver()
{
    static Driver d;
    return d;
}

void writeAnswer(const QJsonObject& answer)
{
    const QByteArray line = QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n';
    const int fd = driver().answerFd >= 0 ? driver().answerFd : STDOUT_FILENO;
    qsizetype done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + done, size_t(line.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

// Ends the process at once with status 0: the answer is out, and nothing the
// app holds needs tearing down (records are written when they change).
void exitNow()
{
    std::fflush(nullptr);
    std::_Exit(0);
}

void runNext()
{
    Driver& d = driver();
    if (d.running)
        return;
    if (d.lines.empty()) {
        if (d.endOfInput)
            exitNow();
        return;
    }
    const QString line = d.lines.front();
    d.lines.pop_front();
    d.running = true;
    const bool quit = line == QLatin1String("quit");
    execute(line, [quit](const QJsonObject& answer) {
        writeAnswer(answer);
        driver().running = false;
        if (quit)
            exitNow();
        // Let the event loop breathe between commands (repaints, timers).
        QTimer::singleShot(0, [] { runNext(); });
    });
}

void readInput()
{
    Driver& d = driver();
    char chunk[ReadChunk];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n <= 0) {
        d.endOfInput = true;
        d.notifier->setEnabled(false);
    } else {
        d.buffer.append(chunk, n);
    }
    qsizetype end;
    while ((end = d.buffer.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(d.buffer.left(end)).trimmed();
        d.buffer.remove(0, end + 1);
        if (!line.isEmpty())
            d.lines.push_back(line);
    }
    if (d.endOfInput && !d.buffer.trimmed().isEmpty()) {
        d.lines.push_back(QString::fromUtf8(d.buffer).trimmed());
        d.buffer.clear();
    }
    runNext();
}

} // namespace

void start()
{
    Driver& d = driver();
    if (d.notifier)
        return;
    // Answers keep the real standard output; anything else written there
    // goes to standard error instead.
    std::fflush(stdout);
    d.answerFd = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    d.notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(d.notifier, &QSocketNotifier::activated, [] { readInput(); });
}

} // namespace automation
