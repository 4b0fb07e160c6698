#pragma once
// What a game card shows, as plain functions of its record and its state: the
// texts, the orientation, the controls by shown ply and the clock boxes. The
// card draws them; tests call them directly.
#include "resolver.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>

// A finished game as the lists hold it: keys are the field names, absent
// fields are missing, numbers stay numbers and a rating stays a number or a
// text as it came, so the record goes to "favorites.txt" unchanged.
using GameRecord = QJsonObject;

// Server records, collection records, and the import's and earlier list's
// form of collection records (exact-title orientation, the status text
// alone, no analysis, resolved when the list is read).
enum class CardVariant { Server, Collection, Earlier };

// What decides which side a card draws at the bottom.
struct OrientationInputs {
    QString ownerName;                // server: the list's owner
    QString collectionTitle;          // collection: the collection's title
    QString collectionKey;            // collection: its key (`filename`)
    QHash<QString, QString> titleMap; // collection titles written surname first -> the records' form
};

namespace gamecardrules {

bool whiteAtBottom(const GameRecord& record, CardVariant variant, const OrientationInputs& inputs);

// Number of blank-separated tokens of `moves`, 0 for an empty text.
int plyCount(const GameRecord& record);

// A field as shown: a text as it is, a number without trailing zeros, else "".
QString fieldText(const GameRecord& record, const QString& key);
// "3+2", "0.5+0"; "" without `clockInitial`.
QString timeControlText(const GameRecord& record);
// The server date slot: "today, 09:05", "yesterday, 21:40" or "3.11.2026, 18:00"
// from milliseconds since the epoch, in local time against `now`.
QString dateText(qint64 lastMoveAtMs, const QDateTime& now);
// The collection's date-and-site slot: "1990, London ENG", or the date alone.
QString dateSiteText(const GameRecord& record);

struct ResultLines {
    QString score;
    QString status;
};
// The score and status lines of the variant (collection: both joined on the
// status line; earlier: the status text alone).
ResultLines resultLines(const GameRecord& record, CardVariant variant);
// "ceil(k/2)/ceil(N/2)".
QString counterText(int k, int n);

struct Controls {
    bool ai = false;      // "AI"
    bool back = false;    // "❮❮" and "❮"
    bool forward = false; // "▶︎", "❯" and "❯❯"
    bool result = false;  // score and status lines
};
Controls controlsFor(int k, int n);

// The plies the clock boxes show at ply k (white's box, black's box) and
// whether white made ply k (white's box green; also at k = 0).
struct ClockPlies {
    int whitePly = 0;
    int blackPly = 0;
    bool whiteMoved = true;
};
ClockPlies clockPliesFor(int k);

} // namespace gamecardrules
