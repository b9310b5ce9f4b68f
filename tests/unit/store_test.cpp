#include "settings/settings.h"
#include "support/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// Every byte of a literal, NULs included.
template <std::size_t N> QByteArray literalBytes(const char (&text)[N]) { return QByteArray(text, N - 1); }

class StoreRoundTrip : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { testsupport::clearStore(); }
    void TearDown() override { testsupport::clearStore(); }
};

TEST_P(StoreRoundTrip, TextComesBackExactly)
{
    const QString text = QString::fromUtf8(GetParam());
    ASSERT_TRUE(WriteSetting(QStringLiteral("m3u_to_play"), text)) << settingsError().toStdString();
    EXPECT_EQ(ReadSetting(QStringLiteral("m3u_to_play")), text);
    // And from a fresh reading of the file, not just a cache.
    EXPECT_EQ(testsupport::readStore().at(QStringLiteral("m3u_to_play")), text);
}

INSTANTIATE_TEST_SUITE_P(Texts, StoreRoundTrip, ::testing::Values(
    "", "plain", "/home/user/My Music/list one.m3u", "  leading and trailing blanks  ",
    "C:\\winplay3\\winplay3.exe", "\\\\server\\share\\", "a=b", "a;b", "a,b", ",", "a, b, c",
    "@Variant(foo)", "@", "@@x", "#not a comment", ";not a comment", "\"quoted\"", "'single'",
    "Grüße, Motörhead – ÆØÅ ☃", "tab\there", "[section]", "1", "0"));

TEST(Store, MissingKeyReadsEmpty)
{
    testsupport::clearStore();
    EXPECT_EQ(ReadSetting(QStringLiteral("Location")), QString());
    testsupport::writeStore({{QStringLiteral("Leftclick"), QStringLiteral("1")}});
    EXPECT_EQ(ReadSetting(QStringLiteral("Location")), QString());
    EXPECT_EQ(ReadSetting(QStringLiteral("Leftclick")), QStringLiteral("1"));
    testsupport::clearStore();
}

TEST(Store, KeysLiveInTheMp3PlayerSectionOfTheTunewellFile)
{
    testsupport::clearStore();
    ASSERT_TRUE(WriteSetting(QStringLiteral("Location"), QStringLiteral("/usr/bin/mpv")));
    EXPECT_TRUE(testsupport::storePath().endsWith(QStringLiteral("/Tunewell/Tunewell.conf")));
    EXPECT_TRUE(testsupport::storePath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    QSettings file(testsupport::storePath(), QSettings::IniFormat);
    EXPECT_EQ(file.childGroups(), QStringList{QStringLiteral("Mp3 Player")});
    EXPECT_EQ(file.value(QStringLiteral("Mp3 Player/Location")).toString(), QStringLiteral("/usr/bin/mpv"));
    testsupport::clearStore();
}

// Whatever sits where the store should be, reading never fails and finds nothing.
TEST(Store, UnusableFilesReadAsMissing)
{
    const QByteArray contents[] = {
        literalBytes("garbage without any structure\n\x01\x02"),
        literalBytes("\x00\xff\xfe\x00\x10" "binary\x00"),
        literalBytes("[Mp3 Player\nLocation"),
    };
    for (const QByteArray& bytes : contents) {
        testsupport::writeStoreFile(bytes);
        EXPECT_EQ(ReadSetting(QStringLiteral("Location")), QString());
        EXPECT_EQ(ReadSetting(QStringLiteral("Leftclick")), QString());
    }
    testsupport::clearStore();
    QDir().mkpath(testsupport::storePath());
    EXPECT_EQ(ReadSetting(QStringLiteral("Location")), QString());
    testsupport::clearStore();
}

TEST(Store, FailedWriteSaysSo)
{
    // A folder where the file should be cannot be written, even by root.
    testsupport::clearStore();
    QDir().mkpath(testsupport::storePath());
    EXPECT_FALSE(WriteSetting(QStringLiteral("Location"), QStringLiteral("/usr/bin/mpv")));
    EXPECT_FALSE(settingsError().isEmpty());
    testsupport::clearStore();
    EXPECT_TRUE(WriteSetting(QStringLiteral("Location"), QStringLiteral("/usr/bin/mpv")));
    EXPECT_TRUE(settingsError().isEmpty());
    testsupport::clearStore();
}

} // namespace
