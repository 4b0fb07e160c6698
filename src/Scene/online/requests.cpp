/*
 * Turns a request id into the text the HTTP client needs: a table row gives method, path, header
 * letters and limits, and the functions below build the URL, header list and form body. Path and
 * form values are matched against patterns before they enter the text; a refusal prints a console
 * line and returns nothing, so callers must test the result before sending. The resend timing is
 * kept here as state shared by the whole program, and the back-off is computed from it.
 */
#include "requests.h"

#include "console.h"

#include <QRegularExpression>
#include <QUrl>
#include <array>

namespace {

const QString Get = QStringLiteral("GET");
const QString Post = QStringLiteral("POST");
const QString Delete = QStringLiteral("DELETE");
const QString GameStream = QStringLiteral("api/board/game/stream/{gameId}");

const std::array<RequestRow, 19>& table()
{
    using R = RequestId;
    // Rows must stand in the order of the RequestId numbers, without gaps, because requestRow
    // finds them by position and does not compare the id field.
    static const std::array<RequestRow, 19> rows{{
        {R::LoadingAccount, Get, "api/account", "A", "", "", false, false, 0},
        {R::LobbyAccount, Get, "api/account", "AF", "", "Get Account", true, false, 0},
        {R::SslAccount, Get, "api/account", "", "", "", false, false, 0},
        {R::StreamEvent, Get, "api/stream/event", "A", "seek.txt", "Stream Event", true, false, MaxStreamBytes},
        {R::BoardSeek, Post, "api/board/seek", "AF", "", "Board Seek", true, false, 0},
        {R::ChallengeAi, Post, "api/challenge/ai", "AF", "", "Board Seek", true, false, 0},
        {R::ChallengeAccept, Post, "api/challenge/{challengeId}/accept", "AF", "", "Challenge Accept", true, false, 0},
        {R::StreamGameStart, Get, GameStream, "A", "board.txt", "Stream Game", true, true, MaxStreamBytes},
        {R::AbortGame, Post, "api/board/game/{gameId}/abort", "A", "", "Abort Game", true, false, 0},
        {R::StreamGame, Get, GameStream, "A", "lichess.txt", "", true, true, MaxStreamBytes},
        {R::GameExport, Get, "game/export/{gameId}", "A", "export.txt", "Game Export", true, false, MaxExportBytes},
        {R::GameMove, Post, "api/board/game/{gameId}/move/{move}", "A", "", "Game Move", true, true, 0},
        {R::GameResign, Post, "api/board/game/{gameId}/resign", "A", "", "Game Resign", true, true, 0},
        {R::DrawYes, Post, "api/board/game/{gameId}/draw/yes", "A", "", "Game Draw Yes", true, true, 0},
        {R::DrawNo, Post, "api/board/game/{gameId}/draw/no", "A", "", "Game Draw No", true, true, 0},
        {R::GetToken, Post, "api/token", "FJ", "", "Get Token", true, true, 0},
        {R::DeleteToken, Delete, "api/token", "A", "", "Delete Token", true, false, 0},
        {R::PlayerList, Get, "player", "AV", "players.txt", "Get Player List Export", true, false, MaxPlayerListBytes},
        {R::StreamCheck, Get, GameStream, "A", "zentra.txt", "", true, false, MaxStreamBytes},
    }};
    return rows;
}

constexpr int MaxIdLength = 64;
constexpr int MaxUserNameLength = 30;
constexpr int MaxShownRefused = 40;

const QRegularExpression& patternOf(ParamKind kind)
{
    static const QRegularExpression id(QStringLiteral("^[A-Za-z0-9]{1,%1}$").arg(MaxIdLength));
    static const QRegularExpression user(QStringLiteral("^[A-Za-z0-9_-]{1,%1}$").arg(MaxUserNameLength));
    // From-square, to-square and an optional promotion piece: "e2e4" and "e7e8q" pass, "e7e8k" and
    // "e9e4" do not.
    static const QRegularExpression move(QStringLiteral("^[a-h][1-8][a-h][1-8][qrnb]?$"));
    switch (kind) {
    case ParamKind::Id: return id;
    case ParamKind::UserName: return user;
    case ParamKind::Move: return move;
    }
    // Reached only by a value outside the enumerators.
    return id;
}

ParamKind kindOf(const QString& name)
{
    if (name == QLatin1String("move"))
        return ParamKind::Move;
    if (name == QLatin1String("username"))
        return ParamKind::UserName;
    // Every other name, gameId and challengeId included, gets the id form, so a new parameter that
    // allows other characters needs its own branch above.
    return ParamKind::Id;
}

// What a form value may hold as it stands: unreserved characters and
// percent escapes (the redirect URI comes already encoded).
bool plainFormText(const QString& text)
{
    // A percent sign counts only with two hex digits after it: "%2F" passes, while "%2", "a+b" and
    // "a=b" fail. Empty text passes too, which is why formBody tests for an empty key separately.
    static const QRegularExpression allowed(QStringLiteral("^(?:[A-Za-z0-9._~-]|%[0-9A-Fa-f]{2})*$"));
    return allowed.match(text).hasMatch();
}

} // namespace

const RequestRow& requestRow(RequestId id)
{
    // Ids start at 1 and the array at 0, so GetToken (16) is read from index 15. An id without a
    // row makes at() throw instead of reading past the table.
    return table().at(static_cast<size_t>(id) - 1);
}

// The bearer value is used only when the letters contain A; a row such as GetToken with "FJ"
// ignores it, so callers may pass an empty string there. J and V each append an Accept header, so
// a row should carry at most one of them.
http::Headers headerRecord(const QString& letters, const QString& bearerValue)
{
    http::Headers headers;
    if (letters.contains(QLatin1Char('A')))
        headers.append({QStringLiteral("Authorization"), bearerValue});
    if (letters.contains(QLatin1Char('F')))
        headers.append({QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded")});
    if (letters.contains(QLatin1Char('J')))
        headers.append({QStringLiteral("Accept"), QStringLiteral("application/json")});
    if (letters.contains(QLatin1Char('V')))
        headers.append({QStringLiteral("Accept"), QStringLiteral("application/vnd.lichess.v3+json")});
    return headers;
}

std::optional<QString> checkedParam(ParamKind kind, const QString& value)
{
    if (!patternOf(kind).match(value).hasMatch())
        return std::nullopt;
    // The three patterns admit only characters that percent-encoding leaves alone, so the text
    // comes back unchanged; the encoding starts to matter once a pattern is widened.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

std::optional<QString> requestUrl(const QString& base, RequestId id, const QList<PathParam>& params)
{
    QString path = requestRow(id).path;
    for (const PathParam& param : params) {
        const std::optional<QString> checked = checkedParam(kindOf(param.name), param.value);
        if (!checked) {
            console(QStringLiteral("Refused %1 for %2: \"%3\"")
                        .arg(param.name, requestRow(id).path, param.value.left(MaxShownRefused)));
            return std::nullopt;
        }
        // For GameMove, gameId "abcd1234" and move "e2e4" give
        // "api/board/game/abcd1234/move/e2e4". A parameter whose name is not in the path changes
        // nothing. The checked value cannot contain a brace, so a brace found after the loop is a
        // placeholder nobody filled.
        path.replace(QLatin1Char('{') + param.name + QLatin1Char('}'), *checked);
    }
    if (path.contains(QLatin1Char('{'))) {
        console(QStringLiteral("Missing parameter for %1").arg(requestRow(id).path));
        return std::nullopt;
    }
    return base + path;
}

// Fields keep the order of the list: level 3 and color "white" give "level=3&color=white". An
// empty list gives an empty body, which is not the same as the refusal's nullopt.
std::optional<QByteArray> formBody(const QList<FormField>& fields)
{
    QStringList pairs;
    for (const FormField& field : fields) {
        QString value;
        if (const qint64* number = std::get_if<qint64>(&field.value))
            value = QString::number(*number);
        else
            value = std::get<QString>(field.value);
        if (!plainFormText(field.key) || field.key.isEmpty() || !plainFormText(value)) {
            // Only the key is printed, since the value may be a secret such as the sign-in code.
            console(QStringLiteral("Refused form field %1").arg(field.key.left(MaxShownRefused)));
            return std::nullopt;
        }
        pairs.append(field.key + QLatin1Char('=') + value);
    }
    return pairs.join(QLatin1Char('&')).toUtf8();
}

QString networkErrorLine(const QString& label, const QString& errorText)
{
    const QString head = label.isEmpty() ? QStringLiteral("Network error: ")
                                         : QStringLiteral("Network error %1: ").arg(label);
    return head + QLatin1Char('\t') + errorText;
}

void printNetworkError(RequestId id, const QString& errorText)
{
    const RequestRow& req = requestRow(id);
    if (req.printsError)
        console(networkErrorLine(req.label, errorText));
}

namespace {
ResendTiming timing;
} // namespace

// A wait that is already running keeps its length; new values count from the next one computed.
void setResendTiming(const ResendTiming& t) { timing = t; }

const ResendTiming& resendTiming() { return timing; }

int resendDelayMs(int failedAttempts)
{
    // With the defaults, failures 1 to 6 wait 250, 500, 1000, 2000, 4000 and 8000 ms, and later
    // ones stay at 8000. The loop stops once the maximum is reached, so a long outage cannot
    // overflow the int; the final min covers a doubling that overshoots.
    int delay = timing.firstMs;
    for (int n = 1; n < failedAttempts && delay < timing.maxMs; ++n)
        delay *= 2;
    return std::min(delay, timing.maxMs);
}
