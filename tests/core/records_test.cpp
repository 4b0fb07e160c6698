// The sign-in record: token in secure storage, never on disk, expiry rule.
#include "functions.h"
#include "globals.h"
#include "securestore.h"
#include "startup.h"
#include "storage.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SignInRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "records_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        securestore::setService(QStringLiteral("quennet-test-%1").arg(QCoreApplication::applicationPid()));
        storage::setDocumentsDir(m_dir.path());
        securestore::remove(tokenKey());
    }
    void TearDown() override { securestore::remove(tokenKey()); }

    QByteArray savesFile() const
    {
        QFile f(storage::pathFor(QStringLiteral("saves.json")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(SignInRecord, TokenGoesToSecureStorageOnly)
{
    TableSaves = QJsonArray{QStringLiteral("lip_secretToken1"), 31536000, 1700000000};
    ASSERT_TRUE(saveSaves());
    EXPECT_EQ(savesFile(), QByteArray(R"(["",31536000,1700000000])"));
    EXPECT_EQ(securestore::read(tokenKey()).value_or(QString()), QStringLiteral("lip_secretToken1"));

    TableSaves = QJsonArray();
    loadSaves();
    EXPECT_EQ(TableSaves.at(0).toString(), QStringLiteral("lip_secretToken1"));
    EXPECT_EQ(TableSaves.at(1).toInt(), 31536000);
}

TEST_F(SignInRecord, OlderFileWithTokenIsMovedOffTheDisk)
{
    QFile f(storage::pathFor(QStringLiteral("saves.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(["lip_oldToken1",5000000,1700000000])");
    f.close();

    loadSaves();
    EXPECT_EQ(TableSaves.at(0).toString(), QStringLiteral("lip_oldToken1"));
    EXPECT_FALSE(savesFile().contains("lip_oldToken"));
    EXPECT_EQ(securestore::read(tokenKey()).value_or(QString()), QStringLiteral("lip_oldToken1"));
}

TEST_F(SignInRecord, MissingOrBrokenFileGivesEmptyRecord)
{
    for (const QByteArray& content : {QByteArray(), QByteArray("not json"), QByteArray("[]")}) {
        QFile f(storage::pathFor(QStringLiteral("saves.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        loadSaves();
        EXPECT_EQ(TableSaves, (QJsonArray{QString(), 0, 0}));
    }
}

TEST(TokenExpiry, DropsTokensWithLessThanADayLeft)
{
    const double t0 = 1700000000;
    const struct {
        const char* name;
        double lifetime, elapsed;
        bool valid;
    } rows[] = {{"a year-long token a day old", 31536000, 86400, true},
                {"at the last allowed second", 200000, 200000 - 86400, true},
                {"one second past", 200000, 200000 - 86400 + 1, false},
                {"lifetime under a day", 86399, 0, false},
                {"exactly a day, same second", 86400, 0, true},
                {"exactly a day, next second", 86400, 1, false},
                {"empty record", 0, t0, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const double saved = row.lifetime == 0 ? 0 : t0;
        EXPECT_EQ(tokenStillValid(row.lifetime, saved, saved + row.elapsed), row.valid);
    }
}

TEST(VersionLine, EndsWithTheNoticeYears)
{
    EXPECT_TRUE(versionLine(2026).endsWith(QStringLiteral("%1-2026").arg(NoticeFirstYear)));
    EXPECT_TRUE(versionLine(NoticeFirstYear).endsWith(QString::number(NoticeFirstYear)));
    EXPECT_TRUE(versionLine(2030).contains(QStringLiteral("1.41")));
}

} // namespace
