/*
 * Defines the storage behind the shared globals and puts those outside the records back to their
 * start values. The settings mirrors take their initial values from SettingsTable, so a
 * first-start default is changed there, not here. At start-up runStartup fills the mirrors from
 * the settings record, then calls resetGlobals, and reads the sign-in record last.
 */
#include "globals.h"

#include "audio.h"
#include "chessengine_brask.h"
#include "config.h"

#include <QDateTime>
#include <QJsonObject>

QJsonArray TableSettings;
// The slots' mirrors start with their first-start values.
int AiLevelSet = firstStartInt(Slot::AiLevelSet);
int AiTimeSet = firstStartInt(Slot::AiTimeSet);
int AiIncSet = firstStartInt(Slot::AiIncSet);
QString AiSideSet = firstStartText(Slot::AiSideSet);
int HumanTimeSet = firstStartInt(Slot::HumanTimeSet);
int HumanIncSet = firstStartInt(Slot::HumanIncSet);
QString HumanSideSet = firstStartText(Slot::HumanSideSet);
QString Lang = firstStartText(Slot::Lang);
int HumanRatingRange = firstStartInt(Slot::HumanRatingRange);
int LikeAppCounter = firstStartInt(Slot::LikeAppCounter);
bool AppRated = firstStartFlag(Slot::AppRated);
QString OfflineAiSide = firstStartText(Slot::OfflineAiSide);
int OfflineAiSkill = firstStartInt(Slot::OfflineAiSkill);
QString OfflineMoves = firstStartText(Slot::OfflineMoves);
int HumanMode = firstStartInt(Slot::HumanMode);
int OfflineMode = firstStartInt(Slot::OfflineMode);
QString OfflineMovesHH = firstStartText(Slot::OfflineMovesHH);
QString OfflineSideHH = firstStartText(Slot::OfflineSideHH);
int PuzzlesSuccess = firstStartInt(Slot::PuzzlesSuccess);
int PuzzlesFail = firstStartInt(Slot::PuzzlesFail);
int AppRunCounter = firstStartInt(Slot::AppRunCounter);
int SoundOn = firstStartInt(Slot::SoundOn);
int AutoRotate = firstStartInt(Slot::AutoRotate);

QJsonArray TableSaves;
QString Token;
QString bearer;

QString gamerName;
bool AiGame = false;
int RapidRating = 1500;
int ClassicalRating = 1500;
QString numGame;
bool youWhite = true;
QString whiteName;
QString blackName;
QString whiteRating;
QString blackRating;
int initClock = 600000;
double timeRemainder = 10000;
bool Replay = false;
QJsonValue AccountDecoded;
QString ServerBaseUrl = QStringLiteral("https://lichess.org/");

bool FromPuzzles = false;
bool FromLoading = false;
int OfflineAiThinkSeconds = 3;

QString AppVer = QString::fromLatin1(config::AppVersion);
QString AppInfo;
// The unique_ptr's destructor deletes the sound, so the full type from audio.h is needed here;
// globals.h only forward-declares it.
std::unique_ptr<audio::Sound> MoveSoundEffect;

namespace {
const QString PlaceholderGamer = QStringLiteral("Player");
const QString PlaceholderGame = QStringLiteral("00000000");
} // namespace

// Leaves the mirrors and TableSettings alone: completeSettings has already filled them, and a
// reset here would throw away the user's loaded choices.
void resetGlobals()
{
    bearer.clear();
    gamerName = PlaceholderGamer;
    AiGame = false;
    FromPuzzles = false;
    FromLoading = false;
    RapidRating = 1500;
    ClassicalRating = 1500;
    numGame = PlaceholderGame;
    youWhite = true;
    whiteName = QStringLiteral("White");
    blackName = QStringLiteral("Black");
    whiteRating = QStringLiteral("1050");
    blackRating = QStringLiteral("2050");
    // Both clocks count milliseconds: 600000 is ten minutes, 10000 is ten seconds.
    initClock = 600000;
    timeRemainder = 10000;
    Replay = false;
    AccountDecoded = QJsonValue();
    OfflineAiThinkSeconds = 3;
    // StartFen, ValidMoves and UnmakeEngineMoves are declared by the engine, which restores them
    // itself.
    ResetEngineGlobals();
}

