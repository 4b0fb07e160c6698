// Header records, URLs with checked parameters, form bodies and console lines.
#include "console.h"
#include "requests.h"

#include <gtest/gtest.h>

namespace {

// Catches the console lines of the code under test in a list, so that tests can check both what is
// printed and that nothing is.
class RequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        consolelog::setSink([this](const QString& line) { lines.append(line); });
    }
    // The sink set above holds a pointer to this fixture, which is destroyed after each test; left
    // in place, the next console line would write into a dead object.
    void TearDown() override { consolelog::setSink({}); }
    QStringList lines;
};

const QString Base = QStringLiteral("https://server.test/");

} // namespace

// A gives the Authorization header, F the form content type, and J and V two different Accept
// values. The records come in the order of the letters, which is why the J and V checks read index
// 1.
TEST_F(RequestsTest, HeaderRecordsFollowTheirLetters)
{
    const QString bearer = QStringLiteral("Bearer secret");
    const http::Headers none = headerRecord("", bearer);
    EXPECT_TRUE(none.isEmpty());
    const http::Headers af = headerRecord("AF", bearer);
    ASSERT_EQ(af.size(), 2);
    EXPECT_EQ(af[0], qMakePair(QString("Authorization"), bearer));
    EXPECT_EQ(af[1], qMakePair(QString("Content-Type"), QString("application/x-www-form-urlencoded")));
    EXPECT_EQ(headerRecord("FJ", bearer)[1], qMakePair(QString("Accept"), QString("application/json")));
    EXPECT_EQ(headerRecord("AV", bearer)[1],
              qMakePair(QString("Accept"), QString("application/vnd.lichess.v3+json")));
    // Without an A the bearer value must not appear, even though the caller passed one in.
    for (const char* letters : {"FJ", "", "J", "V"})
        for (const auto& header : headerRecord(letters, bearer))
            EXPECT_NE(header.first, "Authorization") << letters;
}

TEST_F(RequestsTest, UrlsFillCheckedParameters)
{
    struct Row {
        const char* name;
        RequestId id;
        QList<PathParam> params;
        const char* expected; // nullptr: refused
    };
    // The refused rows hold values that would change the address if pasted in: "../account" would
    // climb out of the stream path, and "ab?x=1" would turn the rest of the path into a query.
    // Moves are checked by form too: e9e4 names a rank that doesn't exist, and a7a8k promotes to a
    // king.
    const std::vector<Row> rows{
        {"plain path", RequestId::StreamEvent, {}, "https://server.test/api/stream/event"},
        {"game stream", RequestId::StreamGame, {{"gameId", "5IrD6Gzz"}}, "https://server.test/api/board/game/stream/5IrD6Gzz"},
        {"promotion move", RequestId::GameMove, {{"gameId", "ab12"}, {"move", "a7a8n"}},
         "https://server.test/api/board/game/ab12/move/a7a8n"},
        {"challenge accept", RequestId::ChallengeAccept, {{"challengeId", "H9fIRZUk"}},
         "https://server.test/api/challenge/H9fIRZUk/accept"},
        {"slash in a game id", RequestId::StreamGame, {{"gameId", "../account"}}, nullptr},
        {"query in a game id", RequestId::GameResign, {{"gameId", "ab?x=1"}}, nullptr},
        {"empty game id", RequestId::AbortGame, {{"gameId", ""}}, nullptr},
        {"move off the board", RequestId::GameMove, {{"gameId", "ab12"}, {"move", "e9e4"}}, nullptr},
        {"promotion to a king", RequestId::GameMove, {{"gameId", "ab12"}, {"move", "a7a8k"}}, nullptr},
        {"missing parameter", RequestId::GameExport, {}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The list is shared by the rows, so it is emptied before each one; a refusal must then
        // add exactly one line and a good URL none.
        lines.clear();
        const std::optional<QString> url = requestUrl(Base, row.id, row.params);
        if (row.expected) {
            ASSERT_TRUE(url.has_value());
            EXPECT_EQ(*url, QString::fromLatin1(row.expected));
            EXPECT_TRUE(lines.isEmpty());
        } else {
            EXPECT_FALSE(url.has_value());
            EXPECT_EQ(lines.size(), 1);
        }
    }
}

// The kinds differ in what they let through: an underscore is accepted in a user name but not in
// an id. A name of 31 letters is refused, and castling is written as the king's move, e1g1.
TEST_F(RequestsTest, ParameterFormsByKind)
{
    EXPECT_EQ(checkedParam(ParamKind::UserName, "Dr_Nykterstein-2"), "Dr_Nykterstein-2");
    EXPECT_FALSE(checkedParam(ParamKind::UserName, "a b"));
    EXPECT_FALSE(checkedParam(ParamKind::UserName, QString(31, 'a')));
    EXPECT_FALSE(checkedParam(ParamKind::Id, "ab_cd"));
    EXPECT_EQ(checkedParam(ParamKind::Move, "e1g1"), "e1g1");
}

TEST_F(RequestsTest, FormBodiesKeepValuesAsTheyStand)
{
    EXPECT_EQ(*formBody({{"rated", QString("false")}, {"time", qint64(10)}, {"increment", qint64(5)},
                         {"ratingRange", QString("1450-1650")}}),
              "rated=false&time=10&increment=5&ratingRange=1450-1650");
    EXPECT_EQ(*formBody({{"level", qint64(3)}, {"clock.limit", qint64(600)}, {"color", QString("random")}}),
              "level=3&clock.limit=600&color=random");
    // The value is percent-encoded already. Encoding it again would turn each "%" into "%25", so
    // it has to pass through unchanged.
    EXPECT_EQ(*formBody({{"redirect_uri", QString("quen-net%3A%2F%2Fapp%2Foauth_redirect")}}),
              "redirect_uri=quen-net%3A%2F%2Fapp%2Foauth_redirect");
    EXPECT_EQ(*formBody({}), "");
    // Since formBody doesn't escape, a value that would need it makes the whole body fail: "a&b=c"
    // would add a second field, and "50%" has no hex digits after its percent sign.
    for (const char* bad : {"a&b=c", "a b", "x=y", "50%", "caf\u00e9"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(formBody({{"code", QString::fromUtf8(bad)}}).has_value());
    }
}

TEST_F(RequestsTest, ConsoleLinesOfTransportErrors)
{
    EXPECT_EQ(networkErrorLine("Stream Event", "Connection refused"), "Network error Stream Event: \tConnection refused");
    // With an empty label the space before it goes too, so the colon follows "error" directly.
    EXPECT_EQ(networkErrorLine("", "Host not found"), "Network error: \tHost not found");
    printNetworkError(RequestId::LoadingAccount, "SSL handshake failed");
    printNetworkError(RequestId::SslAccount, "SSL handshake failed");
    EXPECT_TRUE(lines.isEmpty()) << "the account checks print nothing";
    // The stream check has no label of its own, and the list was empty until now, so the exact
    // comparison also proves that the two account checks added nothing.
    printNetworkError(RequestId::StreamCheck, "Connection closed");
    EXPECT_EQ(lines, QStringList{"Network error: \tConnection closed"});
}

TEST_F(RequestsTest, TableRowsThatLaterScreensRelyOn)
{
    EXPECT_EQ(requestRow(RequestId::PlayerList).target, "players.txt");
    EXPECT_EQ(requestRow(RequestId::StreamCheck).target, "zentra.txt");
    // No A among the letters: the request that fetches a token goes out without an Authorization
    // header.
    EXPECT_EQ(requestRow(RequestId::GetToken).headers, "FJ");
    EXPECT_EQ(requestRow(RequestId::DeleteToken).method, "DELETE");
    // These rows carry the resent flag; the event stream and the stream check below must not, and
    // online_start_test.cpp counts on a single stream request for the latter.
    for (RequestId id : {RequestId::StreamGameStart, RequestId::StreamGame, RequestId::GameMove,
                         RequestId::GameResign, RequestId::DrawYes, RequestId::DrawNo, RequestId::GetToken})
        EXPECT_TRUE(requestRow(id).resent) << static_cast<int>(id);
    EXPECT_FALSE(requestRow(RequestId::StreamEvent).resent);
    EXPECT_FALSE(requestRow(RequestId::StreamCheck).resent);
}
