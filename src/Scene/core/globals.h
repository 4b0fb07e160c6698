#pragma once
// The app's shared globals. Start-up (main) gives each its start value
// (resetGlobals); the comment on each says who writes it and who reads it.
#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <memory>

namespace audio { class Sound; }

// --- The settings record and its mirrors (functions: loadSettings/saveSettings).
// Slot n of the record is TableSettings[n - 1]; a missing slot is null or absent.
inline constexpr int SettingsSlotCount = 24;
extern QJsonArray TableSettings;

extern int AiLevelSet;        // 1  level of the server's AI (settings screen)
extern int AiTimeSet;         // 2  seconds of an AI challenge
extern int AiIncSet;          // 3  increment of an AI challenge
extern QString AiSideSet;     // 4  "white", "random", "black"
extern int HumanTimeSet;      // 5  minutes of a seek; a stored 20 reads as 15
extern int HumanIncSet;       // 6  increment of a seek
extern QString HumanSideSet;  // 7  kept, never read
extern QString Lang;          // 8  UI language code (L10n, language screen)
extern int HumanRatingRange;  // 9  0 any opponent, 1 within 100 points
extern int LikeAppCounter;    // 10 rate-the-app counter
extern bool AppRated;         // 11 the user chose "Rate the app"
extern QString OfflineAiSide; // 13 the user's colour against the computer
extern int OfflineAiSkill;    // 14 Stockfish skill of the computer opponent
extern QString OfflineMoves;  // 15 stored game against the computer
extern int HumanMode;         // 16 0 casual, 1 rated
extern int OfflineMode;       // 17 1 against the computer, 2 two players
extern QString OfflineMovesHH;// 18 stored two-player game
extern QString OfflineSideHH; // 19 colour at the bottom of the two-player board
extern int PuzzlesSuccess;    // 20 puzzles solved
extern int PuzzlesFail;       // 21 puzzles failed
extern int AppRunCounter;     // 22 number of starts
extern int SoundOn;           // 23 move sound on (1) or off (0)
extern int AutoRotate;        // 24 piece orientation of the two-player board

// --- The sign-in record: stored token ("" or token + "1"), lifetime, save time.
extern QJsonArray TableSaves;
extern QString Token;  // the stored token, "" when none or less than a day left
extern QString bearer; // "Bearer " + Token without its last character

// --- Online play (start screen, lobby, game screens).
extern QString gamerName;   // the signed-in user's name (lobby)
extern bool AiGame;         // the current game is against the server's AI
extern int RapidRating;     // lobby, from the account
extern int ClassicalRating;
extern QString numGame;     // id of the current server game
extern bool youWhite;
extern QString whiteName;
extern QString blackName;
extern QString whiteRating; // shown as text
extern QString blackRating;
extern int initClock;       // ms
extern double timeRemainder;// ms, the user's remaining time
extern bool Replay;         // the lobby starts a new search at once
extern QJsonValue AccountDecoded; // the account as the server answered it
extern QString ServerBaseUrl;     // ends in "/"

// --- Offline play and the library's way back.
extern bool FromPuzzles; // the puzzle trainer opened it; cleared by its exits
extern bool FromLoading; // the start screen or sign-in prompt opened the library
extern int OfflineAiThinkSeconds; // think time of the computer's reply (3)

// --- App metadata and resources.
extern QString AppVer;  // "1.41"
extern QString AppInfo; // the version line
extern std::unique_ptr<audio::Sound> MoveSoundEffect;

// Start values of every global but the records (which start-up loads).
void resetGlobals();
