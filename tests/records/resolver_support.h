#pragma once
// Ply records as one line of their present fields, so tables compare them
// whole ("r=7 c=5 f=7 rr=5 cc=5 ff=7 chk=0").
#include "resolver.h"

#include <QString>
#include <string>

inline std::string describe(const PlyRecord& p)
{
    QString out;
    const auto add = [&](const char* name, const std::optional<int>& v) {
        if (v)
            out += QStringLiteral("%1=%2 ").arg(QLatin1String(name)).arg(*v);
    };
    add("r", p.r); add("c", p.c); add("f", p.f); add("rr", p.rr); add("cc", p.cc); add("ff", p.ff);
    add("n", p.n); add("lr", p.lr); add("lc", p.lc); add("lf", p.lf); add("lrr", p.lrr);
    add("lcc", p.lcc); add("lff", p.lff); add("chk", p.checkLocationId);
    if (p.clock)
        out += QStringLiteral("clock=%1 ").arg(*p.clock);
    if (p.diff)
        out += QStringLiteral("diff=%1 ").arg(p.diff->isEmpty() ? QStringLiteral("''") : *p.diff);
    return out.trimmed().toStdString();
}
