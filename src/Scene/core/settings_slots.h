#pragma once
// The settings record, one row per slot: slot n is TableSettings[n - 1]. The
// table is the one place that says a slot's number, name, JSON type, value on
// a first start and the global that mirrors it; records, start-up and the
// automation registry read it.
#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <array>

enum class Slot : int {
    AiLevelSet = 1,
    AiTimeSet = 2,
    AiIncSet = 3,
    AiSideSet = 4,
    HumanTimeSet = 5,
    HumanIncSet = 6,
    HumanSideSet = 7,
    Lang = 8,
    HumanRatingRange = 9,
    LikeAppCounter = 10,
    AppRated = 11,
    Unused12 = 12,
    OfflineAiSide = 13,
    OfflineAiSkill = 14,
    OfflineMoves = 15,
    HumanMode = 16,
    OfflineMode = 17,
    OfflineMovesHH = 18,
    OfflineSideHH = 19,
    PuzzlesSuccess = 20,
    PuzzlesFail = 21,
    AppRunCounter = 22,
    SoundOn = 23,
    AutoRotate = 24,
};

constexpr int slotNumber(Slot s) { return static_cast<int>(s); }

// Slot n of the record is TableSettings[n - 1]; a missing slot is null or absent.
inline constexpr int SettingsSlotCount = 24;
extern QJsonArray TableSettings;

// The mirrors of the slots, named as their slots (the table below gives each
// its meaning). Screens change them with changeSetting.
extern int AiLevelSet;
extern int AiTimeSet;
extern int AiIncSet;
extern QString AiSideSet;
extern int HumanTimeSet;
extern int HumanIncSet;
extern QString HumanSideSet;
extern QString Lang;
extern int HumanRatingRange;
extern int LikeAppCounter;
extern bool AppRated;
extern QString OfflineAiSide;
extern int OfflineAiSkill;
extern QString OfflineMoves;
extern int HumanMode;
extern int OfflineMode;
extern QString OfflineMovesHH;
extern QString OfflineSideHH;
extern int PuzzlesSuccess;
extern int PuzzlesFail;
extern int AppRunCounter;
extern int SoundOn;
extern int AutoRotate;

// Int: a whole number; Number: any number.
enum class SlotType { Int, Number, String, Bool };

struct SlotRow {
    Slot slot;
    const char* name; // also the name of the mirror global (automation)
    SlotType type;
    // The value on a first start and of a missing slot at every start. Lang
    // has none: the UI texts choose it from the device (L10n's langText).
    bool hasFirstValue = true;
    double firstNumber = 0;         // Int, Number
    const char* firstText = "";     // String
    bool firstFlag = false;         // Bool
    // The mirror global, by type; all null for the slot nothing mirrors.
    int* intGlobal = nullptr;
    QString* textGlobal = nullptr;
    bool* flagGlobal = nullptr;
};

namespace slotrows {
constexpr SlotRow intSlot(Slot s, const char* name, int first, int* global)
{
    return {s, name, SlotType::Int, true, double(first), "", false, global, nullptr, nullptr};
}
constexpr SlotRow textSlot(Slot s, const char* name, const char* first, QString* global)
{
    return {s, name, SlotType::String, first != nullptr, 0, first ? first : "", false, nullptr, global, nullptr};
}
constexpr SlotRow flagSlot(Slot s, const char* name, bool first, bool* global)
{
    return {s, name, SlotType::Bool, true, 0, "", first, nullptr, nullptr, global};
}
constexpr SlotRow numberSlot(Slot s, const char* name, double first)
{
    return {s, name, SlotType::Number, true, first, "", false, nullptr, nullptr, nullptr};
}
} // namespace slotrows

// Row n - 1 is slot n. The comment on each row says what the slot holds.
inline constexpr std::array<SlotRow, SettingsSlotCount> SettingsTable = {{
    slotrows::intSlot(Slot::AiLevelSet, "AiLevelSet", 8, &AiLevelSet),       // level of the server's AI
    slotrows::intSlot(Slot::AiTimeSet, "AiTimeSet", 600, &AiTimeSet),        // seconds of an AI challenge
    slotrows::intSlot(Slot::AiIncSet, "AiIncSet", 0, &AiIncSet),             // increment of an AI challenge
    slotrows::textSlot(Slot::AiSideSet, "AiSideSet", "random", &AiSideSet),  // "white", "random", "black"
    slotrows::intSlot(Slot::HumanTimeSet, "HumanTimeSet", 10, &HumanTimeSet), // minutes of a seek; a stored 20 reads as 15
    slotrows::intSlot(Slot::HumanIncSet, "HumanIncSet", 0, &HumanIncSet),    // increment of a seek
    slotrows::textSlot(Slot::HumanSideSet, "HumanSideSet", "random", &HumanSideSet), // kept, never read
    slotrows::textSlot(Slot::Lang, "Lang", nullptr, &Lang),                  // UI language code
    slotrows::intSlot(Slot::HumanRatingRange, "HumanRatingRange", 0, &HumanRatingRange), // 0 any, 1 within 100 points
    slotrows::intSlot(Slot::LikeAppCounter, "LikeAppCounter", 1, &LikeAppCounter), // rate-the-app counter
    slotrows::flagSlot(Slot::AppRated, "AppRated", false, &AppRated),        // the user chose "Rate the app"
    slotrows::numberSlot(Slot::Unused12, "Unused12", 0),                     // reserved; nothing reads it
    slotrows::textSlot(Slot::OfflineAiSide, "OfflineAiSide", "black", &OfflineAiSide), // the user's colour vs the computer
    slotrows::intSlot(Slot::OfflineAiSkill, "OfflineAiSkill", 15, &OfflineAiSkill), // Stockfish skill of the computer
    slotrows::textSlot(Slot::OfflineMoves, "OfflineMoves", "", &OfflineMoves), // stored game against the computer
    slotrows::intSlot(Slot::HumanMode, "HumanMode", 1, &HumanMode),          // 0 casual, 1 rated
    slotrows::intSlot(Slot::OfflineMode, "OfflineMode", 1, &OfflineMode),    // 1 against the computer, 2 two players
    slotrows::textSlot(Slot::OfflineMovesHH, "OfflineMovesHH", "", &OfflineMovesHH), // stored two-player game
    slotrows::textSlot(Slot::OfflineSideHH, "OfflineSideHH", "white", &OfflineSideHH), // colour at the bottom, two players
    slotrows::intSlot(Slot::PuzzlesSuccess, "PuzzlesSuccess", 0, &PuzzlesSuccess), // puzzles solved
    slotrows::intSlot(Slot::PuzzlesFail, "PuzzlesFail", 0, &PuzzlesFail),    // puzzles failed
    slotrows::intSlot(Slot::AppRunCounter, "AppRunCounter", 0, &AppRunCounter), // starts; start-up adds 1 each time
    slotrows::intSlot(Slot::SoundOn, "SoundOn", 1, &SoundOn),                // move sound on (1) or off (0)
    slotrows::intSlot(Slot::AutoRotate, "AutoRotate", 0, &AutoRotate),       // piece orientation, two players
}};

constexpr bool rowsInSlotOrder()
{
    for (size_t i = 0; i < SettingsTable.size(); ++i)
        if (slotNumber(SettingsTable[i].slot) != int(i) + 1)
            return false;
    return true;
}
static_assert(rowsInSlotOrder(), "row n - 1 of the settings table is slot n");

// When the file gives nothing, the record starts as the first slots' values.
inline constexpr int DefaultListSlots = 7;

// The row of a slot; of slot n, null outside 1 .. SettingsSlotCount.
constexpr const SlotRow& slotRow(Slot s) { return SettingsTable[size_t(slotNumber(s) - 1)]; }
constexpr const SlotRow* slotRow(int n)
{
    return n >= 1 && n <= SettingsSlotCount ? &SettingsTable[size_t(n - 1)] : nullptr;
}
constexpr bool isMirrored(const SlotRow& row) { return row.intGlobal || row.textGlobal || row.flagGlobal; }

// The first-start value of a slot, for its mirror's start value.
constexpr int firstStartInt(Slot s) { return static_cast<int>(slotRow(s).firstNumber); }
constexpr bool firstStartFlag(Slot s) { return slotRow(s).firstFlag; }
inline QString firstStartText(Slot s) { return QString::fromLatin1(slotRow(s).firstText); }
// The first-start value as JSON (undefined for Lang).
QJsonValue firstStartValue(const SlotRow& row);

// The records' functions, by slot name or number (1 to SettingsSlotCount).
// The value of a slot; null when missing.
QJsonValue settingsSlot(int n);
inline QJsonValue settingsSlot(Slot s) { return settingsSlot(slotNumber(s)); }
// Sets the slot (growing the record with nulls as needed); does not save.
void setSettingsSlot(int n, const QJsonValue& value);
inline void setSettingsSlot(Slot s, const QJsonValue& value) { setSettingsSlot(slotNumber(s), value); }
// The usual change: the mirror global and the slot, then a save. False for a
// value of the wrong type or a slot nothing mirrors; nothing changes then.
bool changeSetting(int n, const QJsonValue& value);
inline bool changeSetting(Slot s, const QJsonValue& value) { return changeSetting(slotNumber(s), value); }
// Whether the slot holds a value of its type (a wrong type counts as missing).
bool settingsSlotPresent(int n);
inline bool settingsSlotPresent(Slot s) { return settingsSlotPresent(slotNumber(s)); }
// Copies the slot into its mirror global; false when the slot is missing.
bool copySlotToGlobal(int n);
inline bool copySlotToGlobal(Slot s) { return copySlotToGlobal(slotNumber(s)); }
