// The settings record and the sign-in record with their files.
#include "functions.h"

#include "console.h"
#include "documents.h"
#include "globals.h"
#include "securestore.h"
#include "storage.h"

#include <QJsonDocument>
#include <QJsonValue>

namespace {

using documents::SavesFile;
using documents::SettingsFile;

bool hasSlotType(int n, const QJsonValue& v)
{
    const SlotRow* row = slotRow(n);
    if (!row)
        return false;
    switch (row->type) {
    case SlotType::String: return v.isString();
    case SlotType::Bool: return v.isBool();
    case SlotType::Number: return v.isDouble();
    case SlotType::Int: return v.isDouble() && v.toDouble() == static_cast<double>(v.toInt());
    }
    return false;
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
    const SlotRow& row = *slotRow(n);
    if (row.intGlobal)
        *row.intGlobal = v.toInt();
    else if (row.textGlobal)
        *row.textGlobal = v.toString();
    else if (row.flagGlobal)
        *row.flagGlobal = v.toBool();
    return true;
}

bool changeSetting(int n, const QJsonValue& value)
{
    const SlotRow* row = slotRow(n);
    if (!row || !isMirrored(*row) || !hasSlotType(n, value))
        return false;
    setSettingsSlot(n, value);
    copySlotToGlobal(n);
    saveSettings();
    return true;
}

QJsonValue firstStartValue(const SlotRow& row)
{
    if (!row.hasFirstValue)
        return QJsonValue(QJsonValue::Undefined);
    switch (row.type) {
    case SlotType::Int: return static_cast<int>(row.firstNumber);
    case SlotType::Number: return row.firstNumber;
    case SlotType::String: return QString::fromLatin1(row.firstText);
    case SlotType::Bool: return row.firstFlag;
    }
    return QJsonValue(QJsonValue::Undefined);
}

QJsonArray defaultSettingsList()
{
    QJsonArray list;
    for (int n = 1; n <= DefaultListSlots; ++n)
        list.append(firstStartValue(*slotRow(n)));
    return list;
}

namespace {

// Far above any real record (a 4000-move game is some 20 KB); anything larger,
// or anything but a regular file, is unreadable.
constexpr qint64 MaxRecordBytes = 16 * 1024 * 1024;

// A record file's array; empty when the file is missing, unreadable or no array.
QJsonArray readRecordFile(const QString& name)
{
    const auto data = storage::readFile(storage::pathFor(name), MaxRecordBytes);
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

namespace {

// Without a Secret Service in the session (a bare desktop, a container) the
// token has nowhere to go: the user should learn why a sign-in is gone later.
void warnTokenRefused(const QString& reason)
{
    console(QStringLiteral("WARNING: the secure storage (the session's Secret Service) refused the token, "
                           "so the sign-in will not survive a restart: ")
            + reason);
}

} // namespace

void loadSaves(const std::function<bool(const QJsonArray&)>& mayHoldToken)
{
    QJsonArray record = readRecordFile(SavesFile);
    if (record.isEmpty())
        record = QJsonArray{QString(), 0, 0};
    TableSaves = record;
    const QString inFile = TableSaves.at(0).toString();
    TableSaves[0] = QString();

    QString error;
    if (inFile.isEmpty() && mayHoldToken && !mayHoldToken(TableSaves))
        return;
    const auto stored = securestore::read(tokenKey(), &error);
    if (stored && !stored->isEmpty()) {
        if (isPlausibleToken(*stored))
            TableSaves[0] = *stored;
        else
            securestore::remove(tokenKey(), &error);
    }
    // An older file may still hold the token: move it into secure storage
    // when that holds none. Whatever happens, no token stays in the file,
    // unless the store refused it and the file is its only copy.
    bool keepFile = false;
    if (TableSaves.at(0).toString().isEmpty() && isPlausibleToken(inFile)) {
        TableSaves[0] = inFile;
        keepFile = !securestore::write(tokenKey(), inFile, &error);
        if (keepFile)
            warnTokenRefused(error);
    }
    if (!inFile.isEmpty() && !keepFile)
        writeSavesFile();
}

bool isPlausibleToken(const QString& token)
{
    if (token.isEmpty() || token.size() > MaxTokenLength)
        return false;
    for (const QChar c : token) {
        if (c.unicode() <= u' ' || c.unicode() > u'~')
            return false;
    }
    return true;
}

bool saveSaves()
{
    if (TableSaves.isEmpty())
        TableSaves.append(QString());
    // What could break a header or the store is no token at all.
    if (!isPlausibleToken(TableSaves.at(0).toString()))
        TableSaves[0] = QString();
    const QString token = TableSaves.at(0).toString();
    QString error;
    const bool stored = token.isEmpty() ? (securestore::remove(tokenKey(), &error), true)
                                        : securestore::write(tokenKey(), token, &error);
    if (!stored) {
        warnTokenRefused(error);
        return false;
    }
    writeSavesFile();
    return true;
}
