#pragma once
// The line tests and movetext tokens that the collection import and the
// earlier collection screens share. PGN is read line by line with plain
// substring tests (case-sensitive), not parsed: a tag is recognised anywhere
// in a line, and comments and variations become tokens like moves.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace pgn {

// The placeholder stored for a token that cleaning left empty.
inline const QString Placeholder = QStringLiteral("0");

// A line as text: UTF-8, or Latin-1 when the bytes are not valid UTF-8
// (older files carry a few names in a single-byte encoding).
QString decodeLine(const QByteArray& bytes);
// Calls fn with every line of the file, without its line end ("\n"; a "\r"
// stays, the callers remove it), until fn returns false. False when the file
// cannot be read (storage::readFile).
bool readLines(const QString& path, const std::function<bool(const QString&)>& fn);

// Removes every "[", "]", double quote and carriage return.
QString cleanLine(const QString& line);
// The line without every occurrence of each of the texts.
QString removeAll(QString line, std::initializer_list<const char*> texts);

bool isSiteLine(const QString& line);
bool isDateLine(const QString& line); // "Date " but not EventDate / SourceDate
// Site and Date values: the tag name, "?" and "cr" removed; the date cut to
// its first four characters.
QString siteValue(const QString& line);
QString dateValue(const QString& line);
// A line holding both "1." and "2." starts a game's movetext.
bool opensMovetext(const QString& line);
// A line holding a full stop and none of the tag words.
bool isMovetextLine(const QString& line);

// The tags both readers hold for the game being read: White, Black, Result
// (one blank trimmed at each end) and ECO with its opening name.
struct GameTags {
    QString white, black, result, eco, name;
    // Reads whichever of the tags the cleaned line holds.
    void readLine(const QString& line);
    void clear();
};

// The movetext tokens of one game and the move number that is stripped.
struct Tokens {
    QStringList list;
    int moveNumber = 1;
    bool whiteToMove = true;
    void clear();
};
// Cuts a movetext line (after one blank is trimmed at each end) at every
// blank and appends the cleaned tokens; a line without a blank adds nothing.
void addMovetextLine(const QString& line, Tokens& tokens);
// The game's moves: the tokens without placeholders, and without the last one
// when that is a result marker ("1-0", "0-1", "1/2-1/2", "*"), joined by
// single blanks. A result that stood alone on its line was never a token, so
// the game's last move stays.
QString movesOfTokens(const QStringList& tokens);
bool isResultMarker(const QString& token);

// The card's winner and status of a Result value: "1-0" white, "0-1" black,
// "1/2-1/2" the status "draw"; anything else neither.
QString winnerOfResult(const QString& result);
QString statusOfResult(const QString& result);

} // namespace pgn
