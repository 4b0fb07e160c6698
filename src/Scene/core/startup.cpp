#include "startup.h"

#include "ECO.h"
#include "L10n.h"
#include "audio.h"
#include "console.h"
#include "functions.h"
#include "globals.h"
#include "scenes.h"
#include "storage.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr double OneDaySeconds = 86400;
const QString MoveSound = QStringLiteral("Audio/move.wav");

// Start counters stop at the largest int instead of wrapping to negative.
int saturatingIncrement(int n)
{
    return n == std::numeric_limits<int>::max() ? n : n + 1;
}

QJsonValue laterSlotDefault(int n)
{
    switch (n) {
    case 9: return 0;
    case 10: return 1;
    case 11: return false;
    case 12: return 0;
    case 13: return QStringLiteral("black");
    case 14: return 15;
    case 15: return QString();
    case 16: return 1;
    case 17: return 1;
    case 18: return QString();
    case 19: return QStringLiteral("white");
    case 20: case 21: case 22: return 0;
    case 23: return 1;
    case 24: return 0;
    default: return QJsonValue();
    }
}

void completeSettings()
{
    const QJsonArray defaults = defaultSettingsList();
    for (int n = 1; n <= 7; ++n) {
        if (!settingsSlotPresent(n))
            setSettingsSlot(n, defaults.at(n - 1));
        copySlotToGlobal(n);
    }
    // A stored 20 minutes is no longer offered; the slot keeps it until changed.
    if (HumanTimeSet == 20)
        HumanTimeSet = 15;

    for (int n = 9; n <= SettingsSlotCount; ++n) {
        if (!settingsSlotPresent(n))
            setSettingsSlot(n, laterSlotDefault(n));
        if (n == 22)
            setSettingsSlot(22, saturatingIncrement(settingsSlot(22).toInt()));
        copySlotToGlobal(n);
        if (n == 11 && AppRated) {
            LikeAppCounter = saturatingIncrement(LikeAppCounter);
            setSettingsSlot(10, LikeAppCounter);
            if (LikeAppCounter >= 100) {
                AppRated = false;
                setSettingsSlot(11, false);
                LikeAppCounter = 1;
                setSettingsSlot(10, 1);
            }
        }
        if (n == 14)
            OfflineAiThinkSeconds = 3;
    }
    // Scores below 0 count as 0; the slots keep theirs until the next write.
    PuzzlesSuccess = std::max(0, PuzzlesSuccess);
    PuzzlesFail = std::max(0, PuzzlesFail);
}

void readSignIn()
{
    TableSaves = QJsonArray();
    loadSaves();
    Token = TableSaves.at(0).toString();
    const QJsonValue lifetime = TableSaves.at(1);
    const QJsonValue savedAt = TableSaves.at(2);
    const double now = static_cast<double>(QDateTime::currentSecsSinceEpoch());
    if (!lifetime.isDouble() || !savedAt.isDouble()
        || !tokenStillValid(lifetime.toDouble(), savedAt.toDouble(), now))
        Token.clear();
}

} // namespace

bool tokenStillValid(double lifetime, double savedAt, double now)
{
    return !(now - savedAt > lifetime - OneDaySeconds);
}

QString versionLine(int currentYear)
{
    const QString years = currentYear > NoticeFirstYear
                              ? QStringLiteral("%1-%2").arg(NoticeFirstYear).arg(currentYear)
                              : QString::number(NoticeFirstYear);
    return QStringLiteral("Quennet v. %1 \u00A9 %2, %3").arg(AppVer, QString::fromLatin1(NoticeHolder), years);
}

void runStartup()
{
    bearer.clear();
    AiGame = false;

    removeRecordLeftovers();
    TableSettings = QJsonArray();
    loadSettings();
    completeSettings();
    saveSettings();

    resetGlobals();

    MoveSoundEffect = std::make_unique<audio::Sound>(storage::pathFor(MoveSound, storage::Base::Resources));

    langText();

    AppInfo = versionLine(QDate::currentDate().year());
    console(AppInfo);

    readSignIn();

    setECO();

    std::srand(static_cast<unsigned>(QDateTime::currentSecsSinceEpoch()));

    scenes::gotoScreen(QStringLiteral("loading"));
}
