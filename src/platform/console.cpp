/*
 * Writes each console line to the installed sink or, without one, to standard error, flushing at
 * once so that no line waits in a buffer.
 */
#include "console.h"

#include <cstdio>

namespace {
consolelog::Sink& sink()
{
    static consolelog::Sink s;
    return s;
}
} // namespace

void console(const QString& line)
{
    if (sink()) {
        sink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

namespace consolelog {
void setSink(Sink s) { sink() = std::move(s); }
} // namespace consolelog
