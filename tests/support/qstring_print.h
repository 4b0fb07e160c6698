#pragma once
// Readable QStrings in GoogleTest failure messages. GoogleTest finds PrintTo
// by argument-dependent lookup, so it stands in QString's namespace.
#include <QString>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE
