/*
 * Makes the program's globals readable and settable by name, as JSON values. buildRegistry makes
 * an entry for each exposed variable, with a getter and a setter that work on the live global, not
 * on a copy. A setter returns false to refuse a value. Settings go through changeSetting and the
 * sign-in record through saveSaves, so those sets reach storage, while the plain entries change
 * memory only. The list is built at the first call of globalRegistry, and findGlobal searches it.
 */
#include "global_registry.h"

#include "ECO.h"
#include "L10n.h"
#include "chessengine_brask.h"
#include "functions.h"
#include "globals.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace {
constexpr double TokenLifetimeForSet = 31536000;
} // namespace

namespace {

// Declared without a body: only the four types specialised below work, and another type fails to
// build instead of getting an unchecked conversion.
template <typename T> GlobalEntry entry(const QString& name, T& var, bool secret = false);

template <> GlobalEntry entry<QString>(const QString& name, QString& var, bool secret)
{
    // The closures hold a reference to the variable, so it must outlive the registry, as a global
    // does. Each read sees its current value.
    return {name, [&var] { return QJsonValue(var); },
            [&var](const QJsonValue& v) {
                // A wrong type is refused before the assignment, so the variable keeps its old
                // value; toString would turn a number into an empty string.
                if (!v.isString())
                    return false;
                var = v.toString();
                return true;
            },
            secret};
}

template <> GlobalEntry entry<int>(const QString& name, int& var, bool secret)
{
    return {name, [&var] { return QJsonValue(var); },
            [&var](const QJsonValue& v) {
                if (!v.isDouble())
                    return false;
                var = v.toInt();
                return true;
            },
            secret};
}

template <> GlobalEntry entry<double>(const QString& name, double& var, bool secret)
{
    return {name, [&var] { return QJsonValue(var); },
            [&var](const QJsonValue& v) {
                if (!v.isDouble())
                    return false;
                var = v.toDouble();
                return true;
            },
            secret};
}

template <> GlobalEntry entry<bool>(const QString& name, bool& var, bool secret)
{
    return {name, [&var] { return QJsonValue(var); },
            [&var](const QJsonValue& v) {
                if (!v.isBool())
                    return false;
                var = v.toBool();
                return true;
            },
            secret};
}

// A settings mirror is read as its global and set the way a screen sets it:
// global, slot, save.
GlobalEntry slotEntry(const SlotRow& row)
{
    const QString name = QString::fromLatin1(row.name);
    // Only the getter of this entry is used, since its setter would change the global without the
    // slot or the file. The last branch dereferences flagGlobal unchecked, so the row must have
    // passed isMirrored, as in buildRegistry.
    GlobalEntry plain = row.intGlobal    ? entry(name, *row.intGlobal)
                        : row.textGlobal ? entry(name, *row.textGlobal)
                                         : entry(name, *row.flagGlobal);
    const Slot slot = row.slot;
    // changeSetting checks the value against the slot's own type, so an Int slot refuses 2.5.
    return {name, plain.get, [slot](const QJsonValue& v) { return changeSetting(slot, v); }, false};
}

std::vector<GlobalEntry> buildRegistry()
{
    std::vector<GlobalEntry> r;
    // Settings come first, so findGlobal would return the mirror if a later entry had the same
    // name.
    for (const SlotRow& row : SettingsTable)
        if (isMirrored(row))
            r.push_back(slotEntry(row));

    r.push_back({QStringLiteral("TableSettings"), [] { return QJsonValue(TableSettings); },
                 [](const QJsonValue& v) {
                     if (!v.isArray())
                         return false;
                     TableSettings = v.toArray();
                     saveSettings();
                     return true;
                 }});
    // The sign-in record as it stands in memory, without the stored token.
    r.push_back({QStringLiteral("TableSaves"),
                 [] {
                     // QJsonArray copies on write, so blanking the first element here leaves the
                     // real token in TableSaves.
                     QJsonArray shown = TableSaves;
                     if (!shown.isEmpty())
                         shown[0] = QString();
                     return QJsonValue(shown);
                 },
                 [](const QJsonValue& v) {
                     if (!v.isArray())
                         return false;
                     TableSaves = v.toArray();
                     return saveSaves();
                 },
                 true});
    // The stored token (token + "1") goes in through the sign-in record, as
    // the sign-in screen stores it: saved now, with a year's lifetime.
    r.push_back({QStringLiteral("Token"), [] { return QJsonValue(Token); },
                 [](const QJsonValue& v) {
                     if (!v.isString())
                         return false;
                     // Kept for undoing: saveSaves works on TableSaves itself, so the new record
                     // has to be in place before the call.
                     const QJsonArray before = TableSaves;
                     TableSaves = QJsonArray{v.toString(), TokenLifetimeForSet,
                                             static_cast<double>(QDateTime::currentSecsSinceEpoch())};
                     if (!saveSaves()) {
                         // On refusal saveSaves has written no file, so putting the old record
                         // back keeps memory in line with it, and Token stays unchanged too.
                         TableSaves = before;
                         return false;
                     }
                     Token = v.toString();
                     return true;
                 },
                 true});
    r.push_back(entry(QStringLiteral("bearer"), bearer, true));
    r.push_back(entry(QStringLiteral("gamerName"), gamerName));
    r.push_back(entry(QStringLiteral("AiGame"), AiGame));
    r.push_back(entry(QStringLiteral("RapidRating"), RapidRating));
    r.push_back(entry(QStringLiteral("ClassicalRating"), ClassicalRating));
    r.push_back(entry(QStringLiteral("numGame"), numGame));
    r.push_back(entry(QStringLiteral("youWhite"), youWhite));
    r.push_back(entry(QStringLiteral("whiteName"), whiteName));
    r.push_back(entry(QStringLiteral("blackName"), blackName));
    r.push_back(entry(QStringLiteral("whiteRating"), whiteRating));
    r.push_back(entry(QStringLiteral("blackRating"), blackRating));
    r.push_back(entry(QStringLiteral("initClock"), initClock));
    r.push_back(entry(QStringLiteral("timeRemainder"), timeRemainder));
    r.push_back(entry(QStringLiteral("Replay"), Replay));
    r.push_back({QStringLiteral("AccountDecoded"), [] { return AccountDecoded; },
                 [](const QJsonValue& v) {
                     AccountDecoded = v;
                     return true;
                 }});
    r.push_back(entry(QStringLiteral("ServerBaseUrl"), ServerBaseUrl));
    r.push_back(entry(QStringLiteral("FromPuzzles"), FromPuzzles));
    r.push_back(entry(QStringLiteral("FromLoading"), FromLoading));
    r.push_back(entry(QStringLiteral("OfflineAiThinkSeconds"), OfflineAiThinkSeconds));
    r.push_back(entry(QStringLiteral("AppVer"), AppVer));
    r.push_back(entry(QStringLiteral("AppInfo"), AppInfo));
    r.push_back(entry(QStringLiteral("StartFen"), StartFen));
    r.push_back({QStringLiteral("ValidMoves"), [] { return QJsonValue(QJsonArray::fromStringList(ValidMoves)); },
                 [](const QJsonValue& v) {
                     if (!v.isArray())
                         return false;
                     ValidMoves.clear();
                     // An element that is not a string becomes an empty string, so the list is as
                     // long as the array.
                     for (const auto& m : v.toArray())
                         ValidMoves.append(m.toString());
                     return true;
                 }});
    // Reads as a count but is set with an array: [] clears it, and anything else is refused.
    r.push_back({QStringLiteral("UnmakeEngineMoves"),
                 [] { return QJsonValue(static_cast<int>(UnmakeEngineMoves.size())); },
                 [](const QJsonValue& v) {
                     // Only emptying makes sense from outside.
                     if (!v.isArray() || !v.toArray().isEmpty())
                         return false;
                     UnmakeEngineMoves.clear();
                     return true;
                 }});
    // Reads as the number of elements and refuses every set, as does arrayECO.
    r.push_back({QStringLiteral("arrayText"), [] { return QJsonValue(static_cast<int>(arrayText.size())); },
                 [](const QJsonValue&) { return false; }});
    r.push_back({QStringLiteral("arrayECO"), [] { return QJsonValue(static_cast<int>(arrayECO.size())); },
                 [](const QJsonValue&) { return false; }});
    return r;
}

} // namespace

const std::vector<GlobalEntry>& globalRegistry()
{
    // Built once and const afterwards, so the pointers that findGlobal hands out are not
    // invalidated by a growing vector.
    static const std::vector<GlobalEntry> registry = buildRegistry();
    return registry;
}

const GlobalEntry* findGlobal(const QString& name)
{
    // The match is exact and case-sensitive. An unknown name gives null, which the caller must
    // check.
    for (const auto& e : globalRegistry())
        if (e.name == name)
            return &e;
    return nullptr;
}
