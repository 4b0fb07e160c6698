// The sign-in's text steps: PKCE, the state, the judgement of the addresses
// the web view reports, the token request and its answer.
#include "oauth_flow.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Eight hex characters and 56 sevens make 64, the length and alphabet that the pattern for a new
// state asks for below. It ends in 7, so a row can swap the last character for an 8 and get a
// wrong state of the right length.
const QString State = QStringLiteral("5ad1c0de") + QString(56, QLatin1Char('7'));
const QString Redirect = QStringLiteral("quen-net://app/oauth_redirect");

} // namespace

// The verifier and challenge are fixed here, so this catches a wrong digest or alphabet that a
// comparison of the code with itself would miss.
TEST(OauthFlow, ChallengeOfTheRfc7636Example)
{
    EXPECT_EQ(oauth::codeChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

TEST(OauthFlow, VerifierAndStateAreFreshSecureValuesOfTheirForm)
{
    // The challenge has 43 characters because SHA-256 gives 32 bytes: 256 bits at 6 bits a
    // character need 43 without padding. The verifier is held to the same form, so one pattern
    // serves both.
    const QRegularExpression base64Url(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    // Verifiers and states share the set: 50 rounds of two values give 100 entries, and a single
    // repeat would leave 99. A verifier cannot match a state, as their lengths are 43 and 64.
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString verifier = oauth::newCodeVerifier();
        const QString state = oauth::newState();
        EXPECT_TRUE(base64Url.match(verifier).hasMatch()) << verifier.toStdString();
        EXPECT_TRUE(base64Url.match(oauth::codeChallenge(verifier)).hasMatch());
        EXPECT_TRUE(hex.match(state).hasMatch()) << state.toStdString();
        seen << verifier << state;
    }
    EXPECT_EQ(seen.size(), 100) << "no value comes twice";
}

TEST(OauthFlow, AddressesAreJudgedAsUrls)
{
    using oauth::Step;
    // The field stateUsed is passed on as the third argument and tells the judgement that the
    // expected state was spent by an earlier redirect. The code is expected empty for any step but
    // Exchange.
    struct Row {
        const char* name;
        QString url;
        bool stateUsed;
        Step step;
        QString code;
    };
    // An exchange needs the exact scheme, host and path, a code that is not empty and one
    // matching, unused state; a second state member spoils the address even when the first is
    // right. Cancel is judged ahead of all that: the refusal with state x and a used state still
    // cancels, and so does a good redirect that has cancel=1 added.
    const std::vector<Row> rows{
        {"the redirect with its code and state", Redirect + "?code=liu_A1&state=" + State, false, Step::Exchange,
         "liu_A1"},
        {"state before code", Redirect + "?state=" + State + "&code=liu_A1", false, Step::Exchange, "liu_A1"},
        {"more members after them", Redirect + "?code=liu_A1&state=" + State + "&x=1", false, Step::Exchange,
         "liu_A1"},
        {"a state that differs", Redirect + "?code=liu_A1&state=" + State.chopped(1) + "8", false, Step::Nothing, ""},
        {"a state with more after it", Redirect + "?code=liu_A1&state=" + State + "0", false, Step::Nothing, ""},
        {"a second state after the right one", Redirect + "?code=liu_A1&state=" + State + "&state=x", false,
         Step::Nothing, ""},
        {"the state used before", Redirect + "?code=liu_A2&state=" + State, true, Step::Nothing, ""},
        {"no code", Redirect + "?state=" + State, false, Step::Nothing, ""},
        {"an empty code", Redirect + "?code=&state=" + State, false, Step::Nothing, ""},
        {"no query", Redirect, false, Step::Nothing, ""},
        {"another scheme", "quen-nett://app/oauth_redirect?code=liu_A1&state=" + State, false, Step::Nothing, ""},
        {"another host", "quen-net://evil/oauth_redirect?code=liu_A1&state=" + State, false, Step::Nothing, ""},
        {"another path", "quen-net://app/oauth_redirect2?code=liu_A1&state=" + State, false, Step::Nothing, ""},
        {"a web page whose address holds the redirect's path",
         "https://127.0.0.1/app/oauth_redirect?code=liu_A1&state=" + State, false, Step::Nothing, ""},
        {"a refusal", Redirect + "?error=access_denied&error_description=denied&state=" + State, false,
         Step::Cancel, ""},
        {"a refusal with another state", Redirect + "?error=access_denied&state=x", true, Step::Cancel, ""},
        {"cancel anywhere comes first", Redirect + "?code=liu_A1&state=" + State + "&cancel=1", false,
         Step::Cancel, ""},
        {"a web page that cancels", "https://127.0.0.1/oauth/cancel", false, Step::Cancel, ""},
        {"no address", "", false, Step::Nothing, ""},
    };
    for (const Row& row : rows) {
        // The row's name goes into the message of a failed check. The checks below do not stop the
        // loop, so one bad row does not hide the others.
        SCOPED_TRACE(row.name);
        const oauth::AddressJudgement judged = oauth::judgeAddress(row.url, State, row.stateUsed);
        EXPECT_EQ(judged.step, row.step);
        EXPECT_EQ(judged.code, row.code);
    }
}

TEST(OauthFlow, TokenRequestBodyAndAuthorizationAddress)
{
    // The fallback "none" turns an empty result into an ordinary mismatch instead of an access to
    // a value that is not there. The text is compared as a whole, so the order of the members
    // counts too.
    EXPECT_EQ(oauth::tokenRequestBody(QStringLiteral("liu_A1"), QStringLiteral("v-_9")).value_or("none"),
              QByteArray("grant_type=authorization_code&code=liu_A1&code_verifier=v-_9"
                         "&redirect_uri=quen-net%3A%2F%2Fapp%2Foauth_redirect&client_id=quen_net"));
    // Unescaped, this code would read as code=liu followed by a second grant_type=x. The function
    // answers with an empty optional instead of a body.
    EXPECT_FALSE(oauth::tokenRequestBody(QStringLiteral("liu&grant_type=x"), QStringLiteral("v")))
        << "a code that would add a member to the form is not sent";
    // The base address brings its own closing slash, and "oauth?" follows it directly. The
    // redirect address is percent-encoded, while the colon in the scope stays as it is.
    EXPECT_EQ(oauth::authorizationUrl(QStringLiteral("https://h.example/"), QStringLiteral("CH"), State),
              "https://h.example/oauth?response_type=code&client_id=quen_net"
              "&redirect_uri=quen-net%3A%2F%2Fapp%2Foauth_redirect&code_challenge_method=S256"
              "&code_challenge=CH&scope=board:play&state=" + State);
}

TEST(OauthFlow, TokenAnswers)
{
    struct Row {
        const char* name;
        QString body;
        QString token; // "" when the answer gives none
        // Zero stands both for a token without a lifetime and for no answer at all; the token
        // column tells the two apart.
        qint64 expiresIn;
    };
    // In the raw strings \r\n stays a JSON escape, so the parser turns it into a real line break
    // inside the token. Such a token would split the Authorization header it is later put in,
    // which is why it has to be refused.
    const std::vector<Row> rows{
        {"a token", R"({"token_type":"Bearer","access_token":"lio_X","expires_in":31536000})", "lio_X", 31536000},
        {"no lifetime", R"({"access_token":"lio_X"})", "lio_X", 0},
        {"an error", R"({"error":"invalid_grant","error_description":"bad"})", "", 0},
        {"not JSON", "<html>502</html>", "", 0},
        {"a token that is no word", R"({"access_token":"lio X\r\nHost: evil"})", "", 0},
        {"a token that is no text", R"({"access_token":42})", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto answer = oauth::readTokenAnswer(row.body);
        // A refused answer is an empty optional and is mapped to an empty token and 0, so that
        // good and bad rows share the same two checks.
        EXPECT_EQ(answer ? answer->accessToken : QString(), row.token);
        EXPECT_EQ(answer ? answer->expiresIn : 0, row.expiresIn);
    }
}
