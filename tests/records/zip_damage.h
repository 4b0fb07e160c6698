#pragma once
// Damaged copies of a zip archive: two bytes flipped inside the compressed
// data of its first entry, and what raw inflate makes of such data.
#include <QByteArray>
#include <QtEndian>
#include <optional>
#include <zlib.h>

namespace zipdamage {

// Where the first entry's compressed data lies, from the central directory
// and the entry's local header.
struct EntryData {
    qsizetype offset = 0;
    qsizetype size = 0;
    qint64 uncompressedSize = 0;
};

inline std::optional<EntryData> firstEntry(const QByteArray& zip)
{
    const qsizetype central = zip.indexOf(QByteArray("PK\x01\x02", 4));
    if (central < 0 || central + 46 > zip.size())
        return std::nullopt;
    const auto u32 = [&zip](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    const auto u16 = [&zip](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    const qsizetype local = u32(central + 42);
    if (local + 30 > zip.size())
        return std::nullopt;
    EntryData e;
    e.offset = local + 30 + u16(local + 26) + u16(local + 28);
    e.size = u32(central + 20);
    e.uncompressedSize = u32(central + 24);
    return e;
}

// What raw inflate makes of the data (at most limit bytes), and whether the
// stream came to its clean end; nothing when inflate reports an error.
struct Inflated {
    QByteArray out;
    bool ended = false;
};

inline std::optional<Inflated> inflateRaw(const QByteArray& data, qsizetype limit)
{
    z_stream s{};
    if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    Inflated r;
    r.out.resize(limit);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(r.out.data());
    s.avail_out = uInt(limit);
    const int rc = inflate(&s, Z_FINISH);
    r.out.resize(qsizetype(s.total_out));
    inflateEnd(&s);
    if (rc != Z_STREAM_END && rc != Z_BUF_ERROR && rc != Z_OK)
        return std::nullopt;
    r.ended = rc == Z_STREAM_END;
    return r;
}

// The archive with the two bytes at `at` (counted from the start of the
// first entry's compressed data) inverted.
inline QByteArray flipTwo(QByteArray zip, const EntryData& e, qsizetype at)
{
    zip[e.offset + at] = char(~zip[e.offset + at]);
    zip[e.offset + at + 1] = char(~zip[e.offset + at + 1]);
    return zip;
}

// Whether the damage at `at` still inflates to a clean end short of the
// entry's size: the case a checksum test at the end of the data never sees.
inline bool endsShort(const QByteArray& zip, const EntryData& e, qsizetype at)
{
    const QByteArray damaged = flipTwo(zip, e, at).mid(e.offset, e.size);
    const auto r = inflateRaw(damaged, qsizetype(e.uncompressedSize) + 1);
    return r && r->ended && r->out.size() < e.uncompressedSize;
}

// The first place whose damage ends short, if there is one.
inline std::optional<qsizetype> firstShortDamage(const QByteArray& zip)
{
    const auto e = firstEntry(zip);
    if (!e)
        return std::nullopt;
    for (qsizetype at = 0; at + 1 < e->size; ++at)
        if (endsShort(zip, *e, at))
            return at;
    return std::nullopt;
}

} // namespace zipdamage
