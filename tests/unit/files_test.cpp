// The pieces under Load and the messages: the bounded read of a whole file,
// the shown text of an entry of any length, and how a message names a path.
#include "platform/boundedread.h"
#include "platform/shownpath.h"
#include "playlist/playlistmodel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::BoundedRead;
using playlist::PlaylistModel;

// The bound counts bytes of the entry, not characters of the text, which is why the rows below
// place letters of several bytes around it.
constexpr qsizetype kShown = PlaylistModel::kShownBytes;
const QChar kEllipsis(0x2026);

// The name becomes the suffix of the test's name, so it has to be unique and made of letters,
// digits or underscores.
struct Cut {
    const char* name;
    QByteArray entry;
    QString shown;
};

// One byte decodes to one character here, so the same n serves for the entry and for the text
// expected from it.
QByteArray a(qsizetype n) { return QByteArray(n, 'a'); }
QString aText(qsizetype n) { return QString(n, QLatin1Char('a')); }

class ShownText : public ::testing::TestWithParam<Cut> {};

TEST_P(ShownText, DecodesAtMostTheFirstBytesAndMarksACut)
{
    EXPECT_EQ(PlaylistModel::displayText(GetParam().entry), GetParam().shown);
}

// In FourByteLetterAcrossTheBound two of the letter's four bytes lie within the bound, yet the
// whole letter goes. In StrayContinuationBytes kShown - 6 letters and 8 stray bytes make kShown +
// 2, so six strays stay, each shown as U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Entries, ShownText,
    ::testing::Values(
        Cut{"Short", "/m/\xc3\xa9t\xc3\xa9.mp3", QString::fromUtf8("/m/\xc3\xa9t\xc3\xa9.mp3")},
        Cut{"ExactlyTheBound", a(kShown), aText(kShown)},
        Cut{"OneByteMore", a(kShown + 1), aText(kShown) + kEllipsis},
        Cut{"ThirtyTwoMegabytes", a(32 * 1024 * 1024), aText(kShown) + kEllipsis},
        // A two-byte letter across the bound goes with the cut part.
        Cut{"TwoByteLetterAcrossTheBound", a(kShown - 1) + "\xc3\xa9" + "b", aText(kShown - 1) + kEllipsis},
        Cut{"TwoByteLetterEndingAtTheBound", a(kShown - 2) + "\xc3\xa9" + "b",
            aText(kShown - 2) + QChar(0xE9) + kEllipsis},
        Cut{"FourByteLetterAcrossTheBound", a(kShown - 2) + "\xf0\x9f\x8e\xb5" + "b", aText(kShown - 2) + kEllipsis},
        Cut{"FourByteLetterEndingAtTheBound", a(kShown - 4) + "\xf0\x9f\x8e\xb5" + "b",
            aText(kShown - 4) + QString::fromUtf8("\xf0\x9f\x8e\xb5") + kEllipsis},
        // Bytes that are no UTF-8 are cut where the bound is.
        Cut{"StrayContinuationBytes", a(kShown - 6) + QByteArray(8, '\x80'),
            aText(kShown - 6) + QString(6, QChar(0xFFFD)) + kEllipsis}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShownPath, KeepsAPathOfReadableLengthAsItIs)
{
    const QString path = QStringLiteral("/home/me/music/") + QString(200, QLatin1Char('x')) + QStringLiteral(".m3u");
    // The path has 15 + 200 + 4 = 219 characters; should the bound ever drop below that, the test
    // stops here instead of blaming shownPath.
    ASSERT_LE(path.size(), platform::kShownPathLength);
    EXPECT_EQ(platform::shownPath(path), path);
    EXPECT_EQ(platform::shownPath(QString()), QString());
}

TEST(ShownPath, LeavesOutTheMiddleOfALongPathKeepingItsStartAndItsName)
{
    const QString start = QStringLiteral("/home/me/");
    const QString name = QStringLiteral("/the-list.m3u");
    // 9 + 6000 + 13 = 6022 characters. The long run of one letter lets the checks below show that
    // the cut falls inside it, leaving both the start and the name whole.
    const QString path = start + QString(6000, QLatin1Char('d')) + name;
    const QString shown = platform::shownPath(path);
    EXPECT_EQ(shown.size(), platform::kShownPathLength);
    EXPECT_TRUE(shown.startsWith(start + QStringLiteral("ddd")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("ddd") + name));
    EXPECT_EQ(shown.count(kEllipsis), 1);
}

TEST(ShownPath, NeverSplitsACharacterOutsideTheBasicPlane)
{
    // Made of four-byte letters only, so every other place is mid-pair.
    for (const int extra : {0, 1}) {
        // Each letter is a surrogate pair, so the text has 6000 units. The one extra unit in front
        // moves the pairs from even to odd places, so a cut at a fixed place would split a pair in
        // one of the two rounds.
        const QString path = QString(extra, QLatin1Char('/')) + QString::fromUtf8("\xf0\x9f\x8e\xb5").repeated(3000);
        const QString shown = platform::shownPath(path);
        // Not an exact length, since keeping a pair whole may cost a unit.
        EXPECT_LE(shown.size(), platform::kShownPathLength);
        EXPECT_TRUE(shown.isValidUtf16()) << "extra " << extra;
        EXPECT_TRUE(shown.endsWith(QString::fromUtf8("\xf0\x9f\x8e\xb5")));
    }
}

TEST(BoundedReadFile, ReadsARegularFileWithinTheBoundWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.m3u"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray bytes = QByteArray("/m/a.mp3\r\n").repeated(10000);
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();

    // Ten bytes 10000 times make 100000, and a bound of exactly that size still admits the file.
    const BoundedRead exact = platform::readWholeFile(path, bytes.size());
    EXPECT_EQ(exact.status, BoundedRead::Status::Ok);
    EXPECT_EQ(exact.bytes, bytes);
    // With a bound of 99999 the file is refused by the size it reports: that size is handed back,
    // no bytes are, and grew stays false.
    const BoundedRead under = platform::readWholeFile(path, bytes.size() - 1);
    EXPECT_EQ(under.status, BoundedRead::Status::TooLarge);
    EXPECT_EQ(under.size, bytes.size());
    EXPECT_FALSE(under.grew);
    EXPECT_TRUE(under.bytes.isEmpty());
}

TEST(BoundedReadFile, KeepsToTheBoundWhenTheFileHoldsMoreThanItsSizeSaid)
{
    // The kernel gives this regular file a size of 0 and makes its content
    // as it is read: as a file that grows after the size was checked.
    const QString environ = QStringLiteral("/proc/self/environ");
    // The probe makes sure that the file reports size 0 and yet holds more than the 16 bytes
    // allowed below; otherwise the case cannot be shown and the test is skipped.
    QFile probe(environ);
    if (!probe.open(QIODevice::ReadOnly) || probe.size() != 0 || probe.readAll().size() <= 16)
        GTEST_SKIP() << "no /proc/self/environ of size 0 here";
    // A size of 0 passes any check made beforehand, so the refusal has to come from counting what
    // is actually read, and grew tells the two cases apart.
    const BoundedRead read = platform::readWholeFile(environ, 16);
    EXPECT_EQ(read.status, BoundedRead::Status::TooLarge);
    EXPECT_TRUE(read.grew);
    EXPECT_TRUE(read.bytes.isEmpty());
}

TEST(BoundedReadFile, AMissingFileGivesTheSystemsReason)
{
    const BoundedRead read = platform::readWholeFile(QStringLiteral("/no/such/list.m3u"), 100);
    EXPECT_EQ(read.status, BoundedRead::Status::Unreadable);
    EXPECT_EQ(read.reason, QStringLiteral("No such file or directory"));
}

} // namespace
