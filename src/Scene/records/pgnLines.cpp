/*
 * Turns the bytes of a PGN file into decoded lines, tag values and move tokens, one line at a
 * time. The tag functions expect lines that went through cleanLine, since they cut out only the
 * tag name and would leave brackets and quotes in the value. Movetext gathers in a Tokens over
 * several lines, and movesOfTokens makes the final move string from its list. GameTags and Tokens
 * keep their state between lines, so both need clear() before the next game.
 */
#include "pgnLines.h"

#include "ECO.h"
#include "functions.h"
#include "storage.h"

#include <QStringDecoder>

namespace pgn {

QString decodeLine(const QByteArray& bytes)
{
    bool ascii = true;
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(bytes);
    // Stateless makes a sequence cut off at the end of the line an error, so a line ending in a
    // lone 0xE9 falls through to Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts on assignment to QString, so hasError() means something only after this
    // line.
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

bool readLines(const QString& path, const std::function<bool(const QString&)>& fn)
{
    // Whole files are small (a few megabytes); one read beats a read per line.
    const std::optional<QByteArray> read = storage::readFile(path);
    if (!read)
        return false;
    const QByteArray& data = *read;
    qsizetype start = 0;
    // A last line without "\n" is still delivered, and a final "\n" adds no empty line: "a\nb" and
    // "a\nb\n" both give "a" and "b". An empty file gives no call and still returns true, as does
    // a stop asked for by fn.
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        if (!fn(decodeLine(data.mid(start, end - start))))
            break;
        start = end + 1;
    }
    return true;
}

QString cleanLine(const QString& line)
{
    QString s = line;
    s.remove(QLatin1Char('['));
    s.remove(QLatin1Char(']'));
    s.remove(QLatin1Char('"'));
    s.remove(QLatin1Char('\r'));
    return s;
}

QString removeAll(QString line, std::initializer_list<const char*> texts)
{
    for (const char* t : texts)
        line.remove(QLatin1String(t));
    return line;
}

bool isSiteLine(const QString& line) { return line.contains(QLatin1String("Site ")); }

bool isDateLine(const QString& line)
{
    // "EventDate " and "SourceDate " also contain "Date ", so they are ruled out by name.
    return line.contains(QLatin1String("Date ")) && !line.contains(QLatin1String("EventDate"))
        && !line.contains(QLatin1String("SourceDate"));
}

QString siteValue(const QString& line) { return removeAll(line, {"Site ", "?", "cr"}); }

// [Date "1972.07.11"] is cleaned to "Date 1972.07.11" and gives "1972".
QString dateValue(const QString& line) { return removeAll(line, {"Date ", "?", "cr"}).left(4); }

bool opensMovetext(const QString& line)
{
    return line.contains(QLatin1String("1.")) && line.contains(QLatin1String("2."));
}

bool isMovetextLine(const QString& line)
{
    // Tag values can hold full stops too, as in "Date 1972.07.11" or a player's initials, so the
    // tag words keep those lines out of the movetext.
    static const char* const tagWords[] = {"Event", "Site", "Date", "Round", "White",
                                           "Black", "Result", "ECO", "PlyCount", "Source"};
    if (!line.contains(QLatin1Char('.')))
        return false;
    for (const char* word : tagWords)
        if (line.contains(QLatin1String(word)))
            return false;
    return true;
}

// The blank after the tag name matters: "WhiteElo 2500" does not contain "White ", so it cannot
// overwrite the player's name.
void GameTags::readLine(const QString& line)
{
    if (line.contains(QLatin1String("White ")))
        white = removeAll(line, {"White "});
    if (line.contains(QLatin1String("Black ")))
        black = removeAll(line, {"Black "});
    // Trimmed because winnerOfResult and statusOfResult compare the whole text.
    if (line.contains(QLatin1String("Result ")))
        result = mtrim(removeAll(line, {"Result "}));
    if (line.contains(QLatin1String("ECO "))) {
        eco = removeAll(line, {"ECO "});
        name = ecoToText(eco);
    }
}

void GameTags::clear()
{
    white.clear();
    black.clear();
    result.clear();
    eco.clear();
    name.clear();
}

void Tokens::clear()
{
    list.clear();
    moveNumber = 1;
    whiteToMove = true;
}

namespace {

void addToken(QString token, Tokens& tokens)
{
    token.remove(QLatin1Char('+'));
    token.remove(QLatin1Char('#'));
    token.remove(QLatin1Char('?'));
    token.remove(QLatin1Char('!'));
    // moveNumber is the number expected next. "1.e4" becomes "e4" and raises it to 2, "e5" passes
    // unchanged, then "2.Nf3" loses its "2.".
    token.remove(QString::number(tokens.moveNumber) + QLatin1Char('.'));
    // A number standing alone, as in "1. e4", ends up empty here. It must not change the side to
    // move or the count, because the move itself follows as the next token.
    if (token.isEmpty()) {
        tokens.list.append(Placeholder);
        return;
    }
    // Promotions get one spelling: "e8Q" becomes "e8=Q", while "e8=Q" stays as it is.
    const QChar last = token.back();
    if ((last == u'Q' || last == u'R' || last == u'N' || last == u'B')
        && (token.size() < 2 || token.at(token.size() - 2) != u'='))
        token.insert(token.size() - 1, QLatin1Char('='));
    tokens.list.append(token);
    if (tokens.whiteToMove)
        ++tokens.moveNumber;
    tokens.whiteToMove = !tokens.whiteToMove;
}

} // namespace

void addMovetextLine(const QString& line, Tokens& tokens)
{
    QString s = line;
    if (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    if (s.startsWith(QLatin1Char(' ')))
        s.remove(0, 1);
    if (!s.contains(QLatin1Char(' ')))
        return;
    const QStringList parts = s.split(QLatin1Char(' '));
    for (const QString& part : parts)
        addToken(part, tokens);
}

bool isResultMarker(const QString& token)
{
    return token == QLatin1String("1-0") || token == QLatin1String("0-1")
        || token == QLatin1String("1/2-1/2") || token == QLatin1String("*");
}

QString movesOfTokens(const QStringList& tokens)
{
    QStringList moves;
    moves.reserve(tokens.size());
    // Placeholders go first, so that one at the end cannot hide the result marker: "e4", "e5",
    // "1-0", "0" gives "e4 e5".
    for (const QString& t : tokens)
        if (t != Placeholder)
            moves.append(t);
    if (!moves.isEmpty() && isResultMarker(moves.back()))
        moves.removeLast();
    return moves.join(QLatin1Char(' '));
}

QString winnerOfResult(const QString& result)
{
    if (result == QLatin1String("1-0"))
        return QStringLiteral("white");
    if (result == QLatin1String("0-1"))
        return QStringLiteral("black");
    return QString();
}

QString statusOfResult(const QString& result)
{
    return result == QLatin1String("1/2-1/2") ? QStringLiteral("draw") : QString();
}

} // namespace pgn
