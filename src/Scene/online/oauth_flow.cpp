/*
 * Builds and reads the texts of a PKCE authorization-code sign-in, sending nothing itself. A fresh
 * verifier and state come first; the verifier's challenge and the state go into the authorization
 * address. judgeAddress then sorts each address the web view reports, and its code, together with
 * the same verifier, makes the token request body, whose answer readTokenAnswer checks. No state
 * is kept here: the caller holds the verifier and state and must pass back the same ones.
 */
#include "oauth_flow.h"

#include "requests.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace oauth {
namespace {

QByteArray secureRandomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    // fillRange counts 32-bit words, so 32 bytes are 8 words; with a count not divisible by 4 the
    // last bytes would stay uninitialized.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), count / 4);
    return bytes;
}

// The single value of a query item; none when it is missing or repeated,
// so that a second "state" can never stand in for the first.
std::optional<QString> singleItem(const QUrlQuery& query, const QString& name)
{
    const QStringList values = query.allQueryItemValues(name, QUrl::FullyDecoded);
    if (values.size() != 1)
        return std::nullopt;
    return values.first();
}

bool isRedirectUri(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String(RedirectScheme) &&
           url.host() == QLatin1String(RedirectHost) && url.path() == QLatin1String(RedirectPath);
}

// A header value must stay one printable word.
bool usableToken(const QString& token)
{
    if (token.isEmpty())
        return false;
    // Keeps 0x21 to 0x7e: a space, a line break or a non-ASCII letter fails the whole token
    // instead of being dropped from it.
    for (const QChar ch : token)
        if (ch.unicode() <= 0x20 || ch.unicode() >= 0x7f)
            return false;
    return true;
}

} // namespace

static_assert(SecretBytes % 4 == 0, "filled in 32-bit words");

QString base64Url(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString newCodeVerifier() { return base64Url(secureRandomBytes(SecretBytes)); }

QString newState() { return QString::fromLatin1(secureRandomBytes(SecretBytes).toHex()); }

QString codeChallenge(const QString& verifier)
{
    // Hashes the verifier's text, not the random bytes behind it, because the text is what the
    // token request sends and the server hashes.
    return base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
}

QString authorizationUrl(const QString& base, const QString& challenge, const QString& state)
{
    // Nothing is escaped here: the challenge and state use only URL-safe characters and the
    // redirect URI constant is already encoded. Other input would have to be encoded by the
    // caller.
    const QStringList pieces{QStringLiteral("response_type=code"),
                             QStringLiteral("client_id=") + QLatin1String(ClientId),
                             QStringLiteral("redirect_uri=") + QLatin1String(RedirectUriEncoded),
                             QStringLiteral("code_challenge_method=S256"),
                             QStringLiteral("code_challenge=") + challenge,
                             QStringLiteral("scope=") + QLatin1String(Scope),
                             QStringLiteral("state=") + state};
    return base + QStringLiteral("oauth?") + pieces.join(QLatin1Char('&'));
}

std::optional<QByteArray> tokenRequestBody(const QString& code, const QString& verifier)
{
    // formBody does not encode either, so the redirect URI goes in its encoded form, as in the
    // authorization address.
    return formBody({{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                     {QStringLiteral("code"), code},
                     {QStringLiteral("code_verifier"), verifier},
                     {QStringLiteral("redirect_uri"), QString::fromLatin1(RedirectUriEncoded)},
                     {QStringLiteral("client_id"), QString::fromLatin1(ClientId)}});
}

AddressJudgement judgeAddress(const QString& url, const QString& state, bool stateUsed)
{
    if (url.isEmpty())
        return {};
    // Looks at the raw text before any parsing, so the address need not be the redirect URI, or
    // even a valid URL.
    if (url.contains(QLatin1String("cancel")))
        return {Step::Cancel, {}};
    const QUrl address(url, QUrl::StrictMode);
    if (!isRedirectUri(address))
        return {};
    const QUrlQuery query(address);
    // Comes before the state and code checks, since an error redirect carries no code to exchange.
    if (query.hasQueryItem(QStringLiteral("error")))
        return {Step::Cancel, {}};
    // An empty state must stop here, or a redirect with "state=" would compare equal to it below.
    if (stateUsed || state.isEmpty())
        return {};
    const std::optional<QString> code = singleItem(query, QStringLiteral("code"));
    const std::optional<QString> returned = singleItem(query, QStringLiteral("state"));
    if (!code || code->isEmpty() || !returned || *returned != state)
        return {};
    return {Step::Exchange, *code};
}

std::optional<TokenAnswer> readTokenAnswer(const QString& body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject answer = doc.object();
    const QString token = answer.value(QLatin1String("access_token")).toString();
    if (!usableToken(token))
        return std::nullopt;
    // A missing or non-numeric expires_in becomes 0, and a fraction is cut off.
    return TokenAnswer{token, static_cast<qint64>(answer.value(QLatin1String("expires_in")).toDouble(0))};
}

} // namespace oauth
