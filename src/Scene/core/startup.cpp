#include "startup.h"

#include "ECO.h"
#include "L10n.h"
#include "audio.h"
#include "console.h"
#include "documents.h"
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

// Rules of single slots that apply while the record is completed.
void afterSlotCopied(Slot slot)
{
    switch (slot) {
    case Slot::HumanTimeSet:
        // A stored 20 minutes is no longer offered; the slot keeps it until changed.
        if (HumanTimeSet == 20)
            HumanTimeSet = 15;
        break;
    case Slot::AppRated:
        if (!AppRated)
            break;
        LikeAppCounter = saturatingIncrement(LikeAppCounter);
        setSettingsSlot(Slot::LikeAppCounter, LikeAppCounter);
        if (LikeAppCounter >= 100) {
            AppRated = false;
            setSettingsSlot(Slot::AppRated, false);
            LikeAppCounter = 1;
            setSettingsSlot(Slot::LikeAppCounter, 1);
        }
        break;
    case Slot::OfflineAiSkill:
        OfflineAiThinkSeconds = 3;
        break;
    default:
        break;
    }
}

// Each missing slot takes its first-start value and is copied into its
// global; the UI language is left to langText.
void completeSettings()
{
    for (const SlotRow& row : SettingsTable) {
        if (!row.hasFirstValue)
            continue;
        if (!settingsSlotPresent(row.slot))
            setSettingsSlot(row.slot, firstStartValue(row));
        if (row.slot == Slot::AppRunCounter)
            setSettingsSlot(row.slot, saturatingIncrement(settingsSlot(row.slot).toInt()));
        copySlotToGlobal(row.slot);
        afterSlotCopied(row.slot);
    }
    // Scores below 0 count as 0; the slots keep theirs until the next write.
    PuzzlesSuccess = std::max(0, PuzzlesSuccess);
    PuzzlesFail = std::max(0, PuzzlesFail);
}

// Whether the record's lifetime and save time leave its token usable at now.
bool recordStillValid(const QJsonArray& record, double now)
{
    const QJsonValue lifetime = record.at(1);
    const QJsonValue savedAt = record.at(2);
    return lifetime.isDouble() && savedAt.isDouble() && tokenStillValid(lifetime.toDouble(), savedAt.toDouble(), now);
}

void readSignIn()
{
    TableSaves = QJsonArray();
    const double now = static_cast<double>(QDateTime::currentSecsSinceEpoch());
    loadSaves([now](const QJsonArray& record) { return recordStillValid(record, now); });
    Token = TableSaves.at(0).toString();
    if (!recordStillValid(TableSaves, now))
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

    documents::removeLeftovers();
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
