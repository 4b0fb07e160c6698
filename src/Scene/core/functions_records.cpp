// The settings record and the sign-in record with their files.
#include "functions.h"

#include "console.h"
#include "globals.h"
#include "securestore.h"
#include "storage.h"

#include <QJsonDocument>
#include <QJsonValue>

namespace {

const QString SettingsFile = QStringLiteral("settings.json");
const QString SavesFile = QStringLiteral("saves.json");

enum class SlotType { Int, Number, String, Bool };

SlotType slotType(int n)
{
    switch (n) {
    case 4: case 7: case 8: case 13: case 15: case 18: case 19:
        return SlotType::String;
    case 11:
        return SlotType::Bool;
    case 12:
        return SlotType::Number;
    default:
        return SlotType::Int;
    }
}

bool hasSlotType(int n, const QJsonValue& v)
{
    switch (slotType(n)) {
    case SlotType::String: return v.isString();
    case SlotType::Bool: return v.isBool();
    case SlotType::Number: return v.isDouble();
    case SlotType::Int: return v.isDouble() && v.toDouble() == static_cast<double>(v.toInt());
    }
    return false;
}

int* intMirror(int n)
{
    switch (n) {
    case 1: return &AiLevelSet;
    case 2: return &AiTimeSet;
    case 3: return &AiIncSet;
    case 5: return &HumanTimeSet;
    case 6: return &HumanIncSet;
    case 9: return &HumanRatingRange;
    case 10: return &LikeAppCounter;
    case 14: return &OfflineAiSkill;
    case 16: return &HumanMode;
    case 17: return &OfflineMode;
    case 20: return &PuzzlesSuccess;
    case 21: return &PuzzlesFail;
    case 22: return &AppRunCounter;
    case 23: return &SoundOn;
    case 24: return &AutoRotate;
    default: return nullptr;
    }
}

QString* stringMirror(int n)
{
    switch (n) {
    case 4: return &AiSideSet;
    case 7: return &HumanSideSet;
    case 8: return &Lang;
    case 13: return &OfflineAiSide;
    case 15: return &OfflineMoves;
    case 18: return &OfflineMovesHH;
    case 19: return &OfflineSideHH;
    default: return nullptr;
    }
}

// A stored value of the wrong type counts as missing.
QJsonValue typedSlot(int n)
{
    const QJsonValue v = settingsSlot(n);
    return hasSlotType(n, v) ? v : QJsonValue();
}

} // namespace

QJsonValue settingsSlot(int n)
{
    if (n < 1 || n > TableSettings.size())
        return QJsonValue();
    return TableSettings.at(n - 1);
}

void setSettingsSlot(int n, const QJsonValue& value)
{
    if (n < 1)
        return;
    while (TableSettings.size() < n)
        TableSettings.append(QJsonValue());
    TableSettings[n - 1] = value;
}

bool settingsSlotPresent(int n)
{
    return !typedSlot(n).isNull() && !typedSlot(n).isUndefined();
}

bool copySlotToGlobal(int n)
{
    const QJsonValue v = typedSlot(n);
    if (v.isNull() || v.isUndefined())
        return false;
    if (int* i = intMirror(n))
        *i = v.toInt();
    else if (QString* s = stringMirror(n))
        *s = v.toString();
    else if (n == 11)
        AppRated = v.toBool();
    return true;
}

bool changeSetting(int n, const QJsonValue& value)
{
    if (n < 1 || n > SettingsSlotCount || n == 12 || !hasSlotType(n, value))
        return false;
    setSettingsSlot(n, value);
    copySlotToGlobal(n);
    saveSettings();
    return true;
}

QJsonArray defaultSettingsList()
{
    return QJsonArray{8, 600, 0, QStringLiteral("random"), 10, 0, QStringLiteral("random")};
}

namespace {

// A record file's array; empty when the file is missing, unreadable or no array.
QJsonArray readRecordFile(const QString& name)
{
    const auto data = storage::readFile(storage::pathFor(name));
    if (!data)
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(*data);
    return doc.isArray() ? doc.array() : QJsonArray();
}

} // namespace

void loadSettings()
{
    const QJsonArray record = readRecordFile(SettingsFile);
    TableSettings = record.isEmpty() ? defaultSettingsList() : record;
}

void saveSettings()
{
    const QByteArray json = QJsonDocument(TableSettings).toJson(QJsonDocument::Compact);
    storage::writeFile(storage::pathFor(SettingsFile), json);
}

// The sign-in record belongs to its documents directory, so the token's key
// names it too: two installs (or test runs) never share or clear each other's.
QString tokenKey()
{
    return QStringLiteral("lichess-token:") + storage::documentsDir();
}

namespace {

void writeSavesFile()
{
    QJsonArray onDisk = TableSaves;
    while (onDisk.size() < 3)
        onDisk.append(0);
    onDisk[0] = QString();
    storage::writeFile(storage::pathFor(SavesFile), QJsonDocument(onDisk).toJson(QJsonDocument::Compact));
}

} // namespace

void loadSaves()
{
    QJsonArray record = readRecordFile(SavesFile);
    if (record.isEmpty())
        record = QJsonArray{QString(), 0, 0};
    TableSaves = record;

    QString error;
    const auto stored = securestore::read(tokenKey(), &error);
    if (stored && !stored->isEmpty()) {
        TableSaves[0] = *stored;
        return;
    }
    // An older file may still hold the token: move it into secure storage
    // and take it off the disk.
    const QString legacy = TableSaves.at(0).toString();
    if (!legacy.isEmpty()) {
        if (securestore::write(tokenKey(), legacy, &error))
            writeSavesFile();
        else
            console(QStringLiteral("WARNING: the secure storage refused the token: ") + error);
    }
}

bool saveSaves()
{
    const QString token = TableSaves.isEmpty() ? QString() : TableSaves.at(0).toString();
    QString error;
    const bool stored = token.isEmpty() ? (securestore::remove(tokenKey(), &error), true)
                                        : securestore::write(tokenKey(), token, &error);
    if (!stored) {
        console(QStringLiteral("WARNING: the secure storage refused the token: ") + error);
        return false;
    }
    writeSavesFile();
    return true;
}
