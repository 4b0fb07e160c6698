// The lobby's decisions on event-stream lines: which lines it acts on, the
// variants it accepts, and one accept at a time per search.
#include "seek_rules.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace seekrules;

namespace {

// Builds one challenge line as the event stream would carry it. The defaults pass the speed and
// direction rules, so a row that changes one argument is judged by that argument alone.
QString challengeLine(const QJsonValue& variant, const QString& speed = QStringLiteral("rapid"),
                      const QString& direction = QStringLiteral("in"))
{
    QJsonObject challenge{{"id", "ch000001"}, {"speed", speed}, {"direction", direction}};
    // An undefined variant leaves the key out of the object, which gives the row for a challenge
    // that names none.
    if (!variant.isUndefined())
        challenge.insert("variant", variant);
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"type", "challenge"}, {"challenge", challenge}}).toJson(QJsonDocument::Compact));
}

QJsonObject variant(const char* key) { return {{"key", key}, {"name", key}}; }

} // namespace

TEST(SeekRules, ChallengesAreAcceptedOnlyInThePlayedVariantsAndSpeeds)
{
    struct Row {
        const char* name;
        QString line;
        LineKind kind;
    };
    // Just two variants pass, standard and fromPosition; a challenge that names none is refused as
    // well. The bullet and outgoing rows use the standard variant, so only their speed or
    // direction can be the reason for None. The last row is cut off in the middle of the object
    // and must be ignored like an unknown line.
    const std::vector<Row> rows{
        {"standard", challengeLine(variant("standard")), LineKind::Challenge},
        {"from a position", challengeLine(variant("fromPosition")), LineKind::Challenge},
        {"chess960", challengeLine(variant("chess960")), LineKind::None},
        {"crazyhouse", challengeLine(variant("crazyhouse")), LineKind::None},
        {"antichess", challengeLine(variant("antichess")), LineKind::None},
        {"atomic", challengeLine(variant("atomic")), LineKind::None},
        {"horde", challengeLine(variant("horde")), LineKind::None},
        {"king of the hill", challengeLine(variant("kingOfTheHill")), LineKind::None},
        {"racing kings", challengeLine(variant("racingKings")), LineKind::None},
        {"three-check", challengeLine(variant("threeCheck")), LineKind::None},
        {"no variant named", challengeLine(QJsonValue::Undefined), LineKind::None},
        {"the shape with the speed and variant under game",
         R"({"type":"challenge","challenge":{"id":"ch000002"},"game":{"speed":"blitz","variant":{"key":"standard"}}})",
         LineKind::Challenge},
        {"chess960 under game", R"({"type":"challenge","challenge":{"id":"ch000003"},"game":{"speed":"blitz","variant":{"key":"chess960"}}})",
         LineKind::None},
        {"bullet", challengeLine(variant("standard"), "bullet"), LineKind::None},
        {"the user's own challenge", challengeLine(variant("standard"), "rapid", "out"), LineKind::None},
        {"a game start", R"({"type":"gameStart","game":{"id":"g0000001","speed":"rapid","fen":"8/8/8/8/8/8/8/8 w - - 0 1"}})",
         LineKind::GameStart},
        {"not JSON", "{\"type\":\"challenge\",", LineKind::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(judgeEventLine(row.line).kind, row.kind);
    }
}

TEST(SeekRules, OneAcceptAtATimeAndNoneAfterOneWasTaken)
{
    // What can happen to the gate: a challenge asks for admission, the running accept is answered
    // with success or refusal, or a new search begins.
    enum class Step { Challenge, Taken, Refused, NewSearch };
    struct Row {
        const char* name;
        std::vector<Step> steps;
        std::vector<bool> admitted; // one per Challenge step
    };
    using S = Step;
    // A new search forgets an accept that was taken, but not one that still runs. In the fifth row
    // the first challenge is admitted, the second is not because that accept is unanswered even
    // after NewSearch, and the refusal then frees the gate for the third: true, false, true. Had
    // the late answer been a success, as in the last row, the new search would count as served.
    const std::vector<Row> rows{
        {"a burst while the first accept runs", {S::Challenge, S::Challenge, S::Challenge}, {true, false, false}},
        {"after an accept went through", {S::Challenge, S::Taken, S::Challenge, S::Challenge}, {true, false, false}},
        {"a refused accept leaves room for the next challenge",
         {S::Challenge, S::Challenge, S::Refused, S::Challenge, S::Taken, S::Challenge}, {true, false, true, false}},
        {"a new search accepts again", {S::Challenge, S::Taken, S::NewSearch, S::Challenge}, {true, true}},
        {"not while the last search's accept still runs",
         {S::Challenge, S::NewSearch, S::Challenge, S::Refused, S::Challenge}, {true, false, true}},
        {"its late success counts for the new search", {S::Challenge, S::NewSearch, S::Taken, S::Challenge}, {true, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts with a fresh gate, so neither a running nor a taken accept carries over
        // from the row before.
        AcceptGate gate;
        std::vector<bool> admitted;
        for (const Step step : row.steps) {
            if (step == S::Challenge)
                admitted.push_back(gate.admit());
            else if (step == S::NewSearch)
                gate.newSearch();
            else
                gate.answered(step == S::Taken);
        }
        // Comparing whole vectors also checks their length, so a row whose admitted list does not
        // match its number of Challenge steps fails.
        EXPECT_EQ(admitted, row.admitted);
    }
}
