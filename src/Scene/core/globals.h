#pragma once
// The app's shared globals. Start-up (main) gives each its start value
// (resetGlobals); the comment on each says who writes it and who reads it.
#include "settings_slots.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <memory>

namespace audio { class Sound; }

// --- The settings record and its mirrors (functions: loadSettings/saveSettings):
// TableSettings, SettingsSlotCount and the 23 mirror globals are declared in
// settings_slots.h, with the table of slots.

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
extern QString AppVer;  // config::AppVersion, from the build
extern QString AppInfo; // the version line
extern std::unique_ptr<audio::Sound> MoveSoundEffect;

// Start values of every global but the records (which start-up loads).
void resetGlobals();
