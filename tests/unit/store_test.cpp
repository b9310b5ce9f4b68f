#include "settings/settings.h"
#include "support/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Every byte of a literal, NULs included.
template <std::size_t N> QByteArray literalBytes(const char (&text)[N]) { return QByteArray(text, N - 1); }

class StoreRoundTrip : public ::testing::TestWithParam<const char*> {
protected:
    // Cleared before as well as after, so that a store left by an earlier test cannot supply the
    // value.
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

// The texts hold characters with a meaning in an INI file: separators, comment signs, quotes,
// backslashes, a section header, and the leading "@" with which QSettings marks typed values.
// Commas matter because QSettings reads an unquoted one as a list separator.
INSTANTIATE_TEST_SUITE_P(Texts, StoreRoundTrip, ::testing::Values(
    "", "plain", "/home/user/My Music/list one.m3u", "  leading and trailing blanks  ",
    "C:\\winplay3\\winplay3.exe", "\\\\server\\share\\", "a=b", "a;b", "a,b", ",", "a, b, c",
    "@Variant(foo)", "@", "@@x", "#not a comment", ";not a comment", "\"quoted\"", "'single'",
    "Grüße, Motörhead – ÆØÅ ☃", "tab\there", "[section]", "1", "0"));

TEST(Store, MissingKeyReadsEmpty)
{
    testsupport::clearStore();
    // First without any file, then with a file that lacks the key. An empty and a null QString
    // compare equal, so this checks only that there is no text.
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
    // A separate QSettings reads the file, so the section and key names are checked without the
    // program's own reading code.
    QSettings file(testsupport::storePath(), QSettings::IniFormat);
    EXPECT_EQ(file.childGroups(), QStringList{QStringLiteral("Mp3 Player")});
    EXPECT_EQ(file.value(QStringLiteral("Mp3 Player/Location")).toString(), QStringLiteral("/usr/bin/mpv"));
    testsupport::clearStore();
}

// Whatever sits where the store should be, reading never fails and finds nothing.
TEST(Store, UnusableFilesReadAsMissing)
{
    // The second entry holds NUL bytes, which literalBytes keeps. Its literal is split before
    // "binary" because the b would otherwise be read as one more hex digit of \x10.
    const QByteArray contents[] = {
        literalBytes("garbage without any structure\n\x01\x02"),
        literalBytes("\x00\xff\xfe\x00\x10" "binary\x00"),
        literalBytes("[Mp3 Player\nLocation"),
    };
    for (const QByteArray& bytes : contents) {
        testsupport::writeStoreFile(bytes);
        EXPECT_EQ(ReadSetting(QStringLiteral("Location")), QString());
        EXPECT_EQ(ReadSetting(QStringLiteral("Leftclick")), QString());
        // One entry comes back for each key asked, even when nothing could be read.
        EXPECT_EQ(ReadSettingsBytes({QStringLiteral("Location"), QStringLiteral("Leftclick")}),
                  (std::vector<QByteArray>{"", ""}));
    }
    testsupport::clearStore();
    // mkpath makes a folder at the file's own path. The store is cleared first, because a file
    // already there would stop it.
    QDir().mkpath(testsupport::storePath());
    EXPECT_EQ(ReadSetting(QStringLiteral("Location")), QString());
    EXPECT_EQ(ReadSettingsBytes({QStringLiteral("Location")}), std::vector<QByteArray>{""});
    testsupport::clearStore();
}

// Stored bytes that are not UTF-8 come back as they are, and survive writes of
// their own key and of others: Qt's reader alone turns them into U+FFFD.
struct StrayCase {
    const char* name;
    // Differs from bytes where the file needs quoting: the quotes of the "quoted" case are part of
    // the line but not of the value.
    QByteArray line;  // as it stands in the file, after "Location="
    QByteArray bytes; // what it names
};

void PrintTo(const StrayCase& c, std::ostream* os) { *os << c.name; }

class StrayBytes : public ::testing::TestWithParam<StrayCase> {
protected:
    void TearDown() override { testsupport::clearStore(); }
};

TEST_P(StrayBytes, ComeBackAndSurviveWrites)
{
    const StrayCase& c = GetParam();
    // The section name's blank is written as %20, the escaped form in the INI file. The playlist
    // has a stray byte of its own, so a write is tested against a damaged neighbour too.
    testsupport::writeStoreFile("[Mp3%20Player]\nLocation=" + c.line + "\nm3u_to_play=/m/\xe9.m3u\nLeftclick=0\n");
    EXPECT_EQ(ReadSettingBytes(QStringLiteral("Location")), c.bytes);
    EXPECT_EQ(ReadSettingBytes(QStringLiteral("Leftclick")), QByteArray("0"));
    // Read together, each key as it reads alone, in the order asked; a missing one "".
    EXPECT_EQ(ReadSettingsBytes({QStringLiteral("m3u_to_play"), QStringLiteral("starthide"), QStringLiteral("Location"),
                                 QStringLiteral("Leftclick")}),
              (std::vector<QByteArray>{"/m/\xe9.m3u", "", c.bytes, "0"}));
    // A neighbour written keeps them; so does writing them back.
    ASSERT_TRUE(WriteSettingBytes(QStringLiteral("Leftclick"), "1")) << settingsError().toStdString();
    EXPECT_EQ(ReadSettingBytes(QStringLiteral("Location")), c.bytes);
    EXPECT_EQ(ReadSettingBytes(QStringLiteral("m3u_to_play")), QByteArray("/m/\xe9.m3u"));
    // Writing back exactly what was read must not change the value or its neighbour.
    ASSERT_TRUE(WriteSettingBytes(QStringLiteral("Location"), c.bytes));
    EXPECT_EQ(ReadSettingBytes(QStringLiteral("Location")), c.bytes);
    EXPECT_EQ(ReadSetting(QStringLiteral("Leftclick")), QStringLiteral("1"));
}

// In "cut_sequence" 0xc3 opens a two-byte character that never ends; in "beside_real_utf8" a valid
// é is followed by a lone 0xe9. "hex_digits_after" splits its literal because a, b, c and 1 would
// be taken into the escape.
INSTANTIATE_TEST_SUITE_P(Lines, StrayBytes, ::testing::Values(
    StrayCase{"latin1", "/opt/pl\xe9yer", "/opt/pl\xe9yer"},
    StrayCase{"hex_digits_after", "/x/\xe9" "abc1\xff", "/x/\xe9" "abc1\xff"},
    StrayCase{"cut_sequence", "/x/\xc3", "/x/\xc3"},
    StrayCase{"beside_real_utf8", "/x/\xc3\xa9\xe9", "/x/\xc3\xa9\xe9"},
    StrayCase{"quoted", "\"/x/a, \xe9\"", "/x/a, \xe9"}));

// A value in the form Qt decodes as a serialized object, which the program
// never writes, may name a length of gigabytes (here a pen's dash count): it is
// damaged, reads as missing where it is an option, and is dropped by the next
// write, while every other option is kept.
struct SerializedCase {
    const char* name;
    QByteArray file;
};

void PrintTo(const SerializedCase& c, std::ostream* os) { *os << c.name; }

// After the prefix, the bytes Qt's stream reads: a pen whose fields run on
// into a dash count of 0x4d4d4d4d.
const QByteArray kPen = "\\0\\0\\0\\x" + QByteArray(96, 'M') + "7f\\0\\0\\0\\aQString)";

class SerializedValues : public ::testing::TestWithParam<SerializedCase> {
protected:
    void TearDown() override { testsupport::clearStore(); }
};

TEST_P(SerializedValues, ReadAsDamagedAndDroppedByAWrite)
{
    testsupport::writeStoreFile(GetParam().file);
    const QStringList keys{QStringLiteral("Location"), QStringLiteral("m3u_to_play"), QStringLiteral("Leftclick")};
    const std::vector<QByteArray> kept{"/usr/bin/mp@v", "", "1"};
    EXPECT_EQ(ReadSettingsBytes(keys), kept);
    EXPECT_EQ(ReadSetting(QStringLiteral("m3u_to_play")), QString());
    EXPECT_EQ(ReadSetting(QStringLiteral("Location")), QStringLiteral("/usr/bin/mp@v"));
    ASSERT_TRUE(WriteSetting(QStringLiteral("autoplay"), QStringLiteral("0"))) << settingsError().toStdString();
    EXPECT_EQ(ReadSettingsBytes(keys), kept);
    EXPECT_EQ(ReadSetting(QStringLiteral("autoplay")), QStringLiteral("0"));
    QFile file(testsupport::storePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_FALSE(written.contains("Variant(")) << written.toStdString();
    EXPECT_FALSE(written.contains("DateTime(")) << written.toStdString();
    EXPECT_TRUE(written.contains("[Mp3%20Player]")) << written.toStdString();
}

const QByteArray kOptions = "[Mp3%20Player]\nLocation=/usr/bin/mp@v\nLeftclick=1\n";

INSTANTIATE_TEST_SUITE_P(Forms, SerializedValues, ::testing::Values(
    SerializedCase{"other_section", "[General]\nx=@Variant(" + kPen + "\n" + kOptions},
    SerializedCase{"own_section", kOptions + "foo=@Variant(" + kPen + "\n"},
    SerializedCase{"own_key", kOptions + "m3u_to_play=@Variant(" + kPen + "\n"},
    SerializedCase{"date_time", kOptions + "m3u_to_play=@DateTime(\\0\\0\\0\\x1" + kPen + "\n"},
    SerializedCase{"quoted", kOptions + "foo=\"@Variant(" + kPen + "\"\n"},
    SerializedCase{"hex_escape", kOptions + "foo=\\x40Variant(" + kPen + "\n"},
    SerializedCase{"long_hex_escape", kOptions + "foo=\\x10040Variant(" + kPen + "\n"},
    SerializedCase{"octal_escape", kOptions + "foo=\\100Variant(" + kPen + "\n"},
    SerializedCase{"skipped_escape", kOptions + "foo=\\@@Variant(" + kPen + "\n"},
    SerializedCase{"list", kOptions + "foo=a, @Variant(" + kPen + "\n"},
    SerializedCase{"list_beside_byte_array", kOptions + "foo=@ByteArray(a), @Variant(" + kPen + "\n"},
    SerializedCase{"beside_stray_bytes", kOptions + "m3u_to_play=@Variant(" + kPen + "\nbar=\xe9\n"}));

// Past a megabyte the store gets no private copy: Qt reads it itself, unless it
// would decode a serialized value, and then the store cannot be read or written.
TEST(Store, AHugeStoreIsLeftToQtOnlyWhereItDecodesNothing)
{
    const QByteArray huge = ";" + QByteArray(1 << 20, 'a') + "\n" + kOptions;
    const QStringList keys{QStringLiteral("Location"), QStringLiteral("Leftclick")};
    testsupport::writeStoreFile(huge);
    EXPECT_EQ(ReadSettingsBytes(keys), (std::vector<QByteArray>{"/usr/bin/mp@v", "1"}));
    EXPECT_TRUE(WriteSetting(QStringLiteral("autoplay"), QStringLiteral("1"))) << settingsError().toStdString();
    EXPECT_EQ(ReadSetting(QStringLiteral("autoplay")), QStringLiteral("1"));

    testsupport::writeStoreFile(huge + "foo=@Variant(" + kPen + "\n");
    EXPECT_EQ(ReadSettingsBytes(keys), (std::vector<QByteArray>{"", ""}));
    EXPECT_EQ(ReadSetting(QStringLiteral("Location")), QString());
    EXPECT_FALSE(WriteSetting(QStringLiteral("autoplay"), QStringLiteral("1")));
    EXPECT_FALSE(settingsError().isEmpty());
    testsupport::clearStore();
}

TEST(Store, AtSignsOfTheProgramsOwnFormsSurviveWrites)
{
    // "@@" and "@ByteArray(" are the forms Qt writes a leading @ and stray bytes in.
    testsupport::writeStoreFile("[Mp3%20Player]\nLocation=@@Variant(x)\nm3u_to_play=@ByteArray(/m/\\xe9@)\n"
                                "Leftclick=@@\n[a@b]\nk@=v@\n");
    const QStringList keys{QStringLiteral("Location"), QStringLiteral("m3u_to_play"), QStringLiteral("Leftclick")};
    const std::vector<QByteArray> stored{"@Variant(x)", "/m/\xe9@", "@"};
    EXPECT_EQ(ReadSettingsBytes(keys), stored);
    ASSERT_TRUE(WriteSetting(QStringLiteral("autoplay"), QStringLiteral("1"))) << settingsError().toStdString();
    EXPECT_EQ(ReadSettingsBytes(keys), stored);
    const QSettings file(testsupport::storePath(), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("a@b/k@")).toString(), QStringLiteral("v@"));
    testsupport::clearStore();
}

TEST(Store, BytesThatAreUtf8AreStoredAsText)
{
    testsupport::clearStore();
    ASSERT_TRUE(WriteSettingBytes(QStringLiteral("Location"), QString::fromUtf8("/x/é").toUtf8()));
    EXPECT_EQ(testsupport::readStore().at(QStringLiteral("Location")), QString::fromUtf8("/x/é"));
    QFile file(testsupport::storePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // "@ByteArray" is how QSettings writes a QByteArray value; bytes that are valid UTF-8 must go
    // in as plain text instead.
    EXPECT_FALSE(file.readAll().contains("@ByteArray"));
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
    // The message belongs to the latest write: a success empties what the failure left.
    EXPECT_TRUE(settingsError().isEmpty());
    testsupport::clearStore();
}

} // namespace
