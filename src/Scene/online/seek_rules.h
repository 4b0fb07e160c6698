#pragma once
// What the lobby decides from text: its two form bodies, the rating text of
// the account, which event-stream lines it acts on and which challenges it
// accepts.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace seekrules {

inline constexpr int RatingRangeHalf = 100;
inline constexpr int ClassicalMinutes = 30; // a seek of this length is centred on the classical rating

// The centre of a seek's rating range: only for a rated seek with the range
// chosen, on the classical rating at 30 minutes, else on the rapid rating.
std::optional<int> rangeCentre(int humanMode, int humanRatingRange, int minutes, int rapid, int classical);
// "rated=…&time=…&increment=…" and "&ratingRange=LOW-HIGH" around a centre.
QByteArray seekBody(int humanMode, int minutes, int increment, std::optional<int> centre);
QByteArray aiBody(int level, int seconds, int increment, const QString& side);

// A rating as shown: "[title ]rating[?]" ("FM 1800?" for a provisional FM).
QString titledRating(const QString& title, qint64 rating, bool provisional);
// The account's rapid rating as shown.
QString ratingText(const QJsonObject& account);

enum class LineKind { None, GameStart, Challenge };
struct EventLine {
    LineKind kind = LineKind::None;
    QString id;        // the game's or the challenge's id
    QString fen;       // gameStart: the server's position
    QString printable; // the line as printed: without the private game address
};
// A "gameStart" of blitz, rapid or classical speed with an id, or an incoming
// "challenge" of those speeds (the speed under challenge.speed or game.speed)
// in a variant the board plays; anything else is None.
EventLine judgeEventLine(const QString& line);

// The variant keys the board plays: the standard game, also from a set
// position. A challenge in any other variant is left for someone else.
bool playableVariant(const QString& key);

// One accept at a time, and none after one went through in this search: the
// user can play one game, and every other accepted one would be lost on time.
// Challenges it refuses are left alone, not declined.
class AcceptGate {
public:
    // True when this challenge is to be accepted; the accept then runs.
    bool admit();
    // The running accept's answer: taken (the game is on its way) or not (a
    // withdrawn challenge, a refusal, a transport error).
    void answered(bool taken);
    // A new search may accept again once no accept is running.
    void newSearch() { m_taken = false; }

private:
    bool m_running = false;
    bool m_taken = false;
};

} // namespace seekrules
