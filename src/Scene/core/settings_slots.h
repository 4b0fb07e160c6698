#pragma once
// The slots of the settings record by name: slot n is TableSettings[n - 1].
#include <QJsonValue>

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

// The usual change: mirror global, slot, save (see functions.h).
bool changeSetting(int n, const QJsonValue& value);
inline bool changeSetting(Slot s, const QJsonValue& value) { return changeSetting(slotNumber(s), value); }
QJsonValue settingsSlot(int n);
inline QJsonValue settingsSlot(Slot s) { return settingsSlot(slotNumber(s)); }
