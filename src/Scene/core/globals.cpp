#include "globals.h"

#include "audio.h"
#include "chessengine_brask.h"

#include <QDateTime>
#include <QJsonObject>

QJsonArray TableSettings;
int AiLevelSet = 8;
int AiTimeSet = 600;
int AiIncSet = 0;
QString AiSideSet = QStringLiteral("random");
int HumanTimeSet = 10;
int HumanIncSet = 0;
QString HumanSideSet = QStringLiteral("random");
QString Lang;
int HumanRatingRange = 0;
int LikeAppCounter = 1;
bool AppRated = false;
QString OfflineAiSide = QStringLiteral("black");
int OfflineAiSkill = 15;
QString OfflineMoves;
int HumanMode = 1;
int OfflineMode = 1;
QString OfflineMovesHH;
QString OfflineSideHH = QStringLiteral("white");
int PuzzlesSuccess = 0;
int PuzzlesFail = 0;
int AppRunCounter = 0;
int SoundOn = 1;
int AutoRotate = 0;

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

QString AppVer = QStringLiteral("1.41");
QString AppInfo;
std::unique_ptr<audio::Sound> MoveSoundEffect;

namespace {
const QString PlaceholderGamer = QStringLiteral("Player");
const QString PlaceholderGame = QStringLiteral("00000000");
} // namespace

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
    initClock = 600000;
    timeRemainder = 10000;
    Replay = false;
    AccountDecoded = QJsonValue();
    OfflineAiThinkSeconds = 3;
    ResetEngineGlobals();
}

