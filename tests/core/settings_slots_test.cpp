// The table of settings slots against the first-start record and the slot
// rules the records and the automation registry follow.
#include "functions.h"
#include "global_registry.h"
#include "globals.h"
#include "storage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What a first start writes on a device without one of the other languages.
const QByteArray FirstStartRecord =
    R"([8,600,0,"random",10,0,"random","en",0,1,false,0,"black",15,"",1,1,"","white",0,0,1,1,0])";

// The mirrors as they were, put back when the test ends.
class SlotTable : public ::testing::Test {
protected:
    // The temporary directory receives whatever the test saves, so the real documents directory
    // stays untouched. m_values gets one entry for each mirrored row, in table order, and holds no
    // names, so TearDown has to walk the table with the same filter.
    void SetUp() override
    {
        storage::setDocumentsDir(m_dir.path());
        m_record = TableSettings;
        for (const SlotRow& row : SettingsTable)
            if (isMirrored(row))
                m_values.append(findGlobal(QString::fromLatin1(row.name))->get());
    }
    void TearDown() override
    {
        // Counts mirrored rows only. SetUp stored nothing for the others, so indexing by table
        // position would give later rows their neighbour's value.
        int i = 0;
        for (const SlotRow& row : SettingsTable) {
            if (!isMirrored(row))
                continue;
            // Written straight through the row's pointer, which neither checks the value nor saves
            // a file. A mirrored row without an int or text pointer is taken to have a flag
            // pointer.
            const QJsonValue v = m_values.at(i++);
            if (row.intGlobal)
                *row.intGlobal = v.toInt();
            else if (row.textGlobal)
                *row.textGlobal = v.toString();
            else
                *row.flagGlobal = v.toBool();
        }
        TableSettings = m_record;
    }

private:
    QTemporaryDir m_dir;
    QJsonArray m_record;
    QJsonArray m_values;
};

TEST_F(SlotTable, FirstStartValuesAreTheFirstStartRecord)
{
    const QJsonArray record = QJsonDocument::fromJson(FirstStartRecord).array();
    // Fatal on purpose, since the loop reads the record by position. Slots count from 1 and the
    // array from 0, hence n - 1.
    ASSERT_EQ(record.size(), SettingsSlotCount);
    for (const SlotRow& row : SettingsTable) {
        SCOPED_TRACE(row.name);
        const int n = slotNumber(row.slot);
        if (row.slot == Slot::Lang) {
            EXPECT_FALSE(row.hasFirstValue) << "the device chooses the language";
            continue;
        }
        // The record was written after the start had counted itself: slot 22 holds 1 there, while
        // the table's own first value is 0.
        QJsonValue expected = record.at(n - 1);
        if (row.slot == Slot::AppRunCounter)
            expected = expected.toInt() - 1; // the first start counts itself
        EXPECT_EQ(firstStartValue(row), expected);
    }
    QJsonArray listed;
    for (int n = 1; n <= DefaultListSlots; ++n)
        listed.append(record.at(n - 1));
    EXPECT_EQ(defaultSettingsList(), listed);
}

TEST_F(SlotTable, EachSlotTakesOnlyItsTypeAndChangesItsMirror)
{
    auto sample = [](SlotType type) -> QJsonValue {
        switch (type) {
        case SlotType::Int: return 7;
        case SlotType::Number: return 2.5;
        case SlotType::String: return QStringLiteral("x7");
        case SlotType::Bool: return true;
        }
        return {};
    };
    // Text rows get a number and all others get the text "7", so a digit string must not be
    // converted on the way in.
    auto foreign = [](SlotType type) -> QJsonValue {
        return type == SlotType::String ? QJsonValue(7) : QJsonValue(QStringLiteral("7"));
    };
    for (const SlotRow& row : SettingsTable) {
        SCOPED_TRACE(row.name);
        // Emptied for each row, so that a refused change can be seen to have left no value in the
        // slot.
        TableSettings = QJsonArray();
        EXPECT_FALSE(changeSetting(row.slot, foreign(row.type)));
        if (row.type == SlotType::Int) {
            EXPECT_FALSE(changeSetting(row.slot, 7.5)) << "a whole number only";
        }
        EXPECT_FALSE(settingsSlotPresent(row.slot));

        // A stored value of the wrong type counts as missing.
        setSettingsSlot(row.slot, foreign(row.type));
        // setSettingsSlot stored the foreign value without the type check of changeSetting, so
        // reading has to check the type again.
        EXPECT_FALSE(settingsSlotPresent(row.slot));
        EXPECT_FALSE(copySlotToGlobal(row.slot));

        const GlobalEntry* global = findGlobal(QString::fromLatin1(row.name));
        if (!isMirrored(row)) {
            // Even a value of the right type is refused here, and the registry knows no global
            // under the row's name.
            EXPECT_FALSE(changeSetting(row.slot, sample(row.type))) << "nothing mirrors it";
            EXPECT_EQ(global, nullptr);
            continue;
        }
        ASSERT_NE(global, nullptr);
        EXPECT_TRUE(changeSetting(row.slot, sample(row.type)));
        EXPECT_EQ(settingsSlot(row.slot), sample(row.type));
        EXPECT_EQ(global->get(), sample(row.type));
        // Set through the registry, as automation does: global, slot, save.
        ASSERT_TRUE(global->set(firstStartValue(row).isUndefined() ? QJsonValue(QStringLiteral("en"))
                                                                    : firstStartValue(row)));
        // Read back from disk, since the slot in memory alone would not show that the registry's
        // set also saved.
        const QJsonArray saved =
            QJsonDocument::fromJson(*storage::readFile(storage::pathFor(QStringLiteral("settings.json")))).array();
        EXPECT_EQ(saved.at(slotNumber(row.slot) - 1), settingsSlot(row.slot));
        EXPECT_EQ(global->get(), settingsSlot(row.slot));
    }
}

} // namespace
