#pragma once
// The sign-in's OAuth 2 steps as plain text work: the PKCE pair and the state,
// the authorization address, the judgement of each address the web view is
// about to load, the token request's body and the token answer.
#include <QByteArray>
#include <QString>
#include <optional>

namespace oauth {

// The redirect URI quen-net://app/oauth_redirect, where the server sends the
// sign-in's result; RedirectUriEncoded is its form in the query and the body.
inline constexpr char RedirectScheme[] = "quen-net";
inline constexpr char RedirectHost[] = "app";
inline constexpr char RedirectPath[] = "/oauth_redirect";
inline constexpr char RedirectUriEncoded[] = "quen-net%3A%2F%2Fapp%2Foauth_redirect";
inline constexpr char ClientId[] = "quen_net";
inline constexpr char Scope[] = "board:play";
inline constexpr int SecretBytes = 32;

// Base64url (RFC 4648, URL- and file-safe alphabet) without padding.
QString base64Url(const QByteArray& bytes);
// 32 bytes of the system's secure random source: the verifier in base64url
// (43 characters), the state in hexadecimal (64 digits).
QString newCodeVerifier();
QString newState();
// BASE64URL(SHA-256(verifier)).
QString codeChallenge(const QString& verifier);

// base + "oauth?" and the query pieces in their fixed order.
QString authorizationUrl(const QString& base, const QString& challenge, const QString& state);
// The token request's form body; nothing when the code holds a character
// that would change the form (nothing is sent then).
std::optional<QByteArray> tokenRequestBody(const QString& code, const QString& verifier);

// What an address reported by the web view asks for. Only the redirect URI
// itself (scheme, host and path, read as a URL) with a code and exactly the
// visit's state, not used before, leads to the exchange; any address with
// "cancel" and a redirect that carries an error end the sign-in.
enum class Step { Nothing, Cancel, Exchange };
struct AddressJudgement {
    Step step = Step::Nothing;
    QString code; // with Exchange
};
AddressJudgement judgeAddress(const QString& url, const QString& state, bool stateUsed);

// The token endpoint's answer: an object with a usable access_token (and
// expires_in, 0 when missing). Anything else gives nothing.
struct TokenAnswer {
    QString accessToken;
    qint64 expiresIn = 0;
};
std::optional<TokenAnswer> readTokenAnswer(const QString& body);

} // namespace oauth
