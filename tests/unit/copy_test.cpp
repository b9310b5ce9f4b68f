// The plan of a copy (names made safe, clashes, numbers, the written list)
// and the copy of one file onto a real folder.
#include "platform/filecopy.h"
#include "playlist/copyplan.h"
#include "support/folder_files.h"
#include "support/entries.h"
#include "support/scratch_mount.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using playlist::CopyOptions;
using playlist::CopyPlan;
using playlist::SourceFile;
using testsupport::E;

// --- the safe-name rule ---------------------------------------------------

struct NameCase {
    // Serves both as the test's name and as the message on failure, so within one table the words
    // must stay distinct even after caseName() has replaced their punctuation.
    const char* what;
    QByteArray name;
    QByteArray expected;
};

class SafeName : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeName, MakesNamesFatTakes)
{
    EXPECT_EQ(playlist::safeFileName(GetParam().name), GetParam().expected) << GetParam().what;
}

// A case's words as a test's name.
std::string caseName(const ::testing::TestParamInfo<NameCase>& info)
{
    std::string name = info.param.what;
    // GoogleTest takes letters, digits and underscores in a parameter's name, so "Latin-1 read as
    // Latin-1" becomes "Latin_1_read_as_Latin_1". The cast matters because isalnum() is undefined
    // for a negative char.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Each forbidden character gives one underscore, and runs are not merged. Where a letter such as b
// follows a hex escape the literal is split, or the compiler would read the letter as part of the
// number. A single byte sequence that is not UTF-8 makes the whole name Latin-1: in "\xc3(" the
// first byte becomes "Ã", two bytes in the result.
INSTANTIATE_TEST_SUITE_P(
    Table, SafeName,
    ::testing::Values(
        NameCase{"backslash", "a\\b.mp3", "a_b.mp3"}, NameCase{"colon", "a:b.mp3", "a_b.mp3"},
        NameCase{"star", "a*b.mp3", "a_b.mp3"}, NameCase{"question mark", "a?b.mp3", "a_b.mp3"},
        NameCase{"quote", "a\"b.mp3", "a_b.mp3"}, NameCase{"less", "a<b.mp3", "a_b.mp3"},
        NameCase{"greater", "a>b.mp3", "a_b.mp3"}, NameCase{"bar", "a|b.mp3", "a_b.mp3"},
        NameCase{"all at once", "AC\\DC: *Live?* \"<1>\" | x.mp3", "AC_DC_ _Live__ __1__ _ x.mp3"},
        NameCase{"control characters", "a\x01" "b\x1f" "c\x7f.mp3", "a_b_c_.mp3"},
        NameCase{"a tab", "a\tb.mp3", "a_b.mp3"},
        NameCase{"trailing dots", "Song...", "Song"},
        NameCase{"trailing blanks", "Song   ", "Song"},
        NameCase{"dots and blanks mixed", "Song.mp3 . .", "Song.mp3"},
        NameCase{"leading and inner dots stay", ".hidden. name.mp3", ".hidden. name.mp3"},
        NameCase{"nothing left", " . ", "_"},
        NameCase{"valid UTF-8 kept", "Bj\xc3\xb6rk \xe2\x80\x93 J\xc3\xb3ga.mp3", "Bj\xc3\xb6rk \xe2\x80\x93 J\xc3\xb3ga.mp3"},
        NameCase{"Latin-1 read as Latin-1", "Caf\xe9 M\xfcller.mp3", "Caf\xc3\xa9 M\xc3\xbcller.mp3"},
        NameCase{"broken UTF-8 read as Latin-1", "\xc3(.mp3", "\xc3\x83(.mp3"},
        NameCase{"Latin-1 C1 bytes are control characters", "a\x85" "b.mp3", "a_b.mp3"}),
    caseName);

TEST(SafeName, CutsLongNamesToTheUnitsFatHoldsKeepingTheExtension)
{
    // "é" is two bytes but one UTF-16 unit: 300 of them fit as 251.
    QByteArray e;
    for (int i = 0; i < 300; ++i)
        e += "\xc3\xa9";
    // The limit is 255 UTF-16 units, and the extension takes 4 of them, which leaves 251 letters.
    // In bytes the result is 251 * 2 + 4 = 506, so a limit counted in bytes would cut far too
    // early.
    const QByteArray cut = playlist::safeFileName(e + ".mp3");
    const QString text = QString::fromUtf8(cut);
    EXPECT_EQ(text.size(), 255);
    EXPECT_TRUE(text.endsWith(QLatin1String(".mp3")));
    EXPECT_EQ(text.left(251), QString(251, QChar(0xe9)));

    // A character outside the BMP is two units and is never split.
    QByteArray smiles;
    for (int i = 0; i < 200; ++i)
        smiles += "\xf0\x9f\x98\x80";
    const QString cutSmiles = QString::fromUtf8(playlist::safeFileName(smiles + ".mp3"));
    // Of the 251 units left beside the extension, 125 pairs fill 250. The odd unit stays unused
    // because half a pair is no character, so the name ends at 254.
    EXPECT_EQ(cutSmiles.size(), 254);
    EXPECT_TRUE(cutSmiles.endsWith(QLatin1String(".mp3")));
    // A lone surrogate would not survive the way to UTF-8 and back, so this catches a split pair
    // anywhere in the name. Index 249 below is the last unit before the extension and has to be
    // the second half of its pair.
    EXPECT_EQ(QString::fromUtf8(cutSmiles.toUtf8()), cutSmiles);
    EXPECT_FALSE(cutSmiles.at(249).isHighSurrogate());

    // A name that fits stays whole.
    const QByteArray fits = QByteArray(251, 'x') + ".mp3";
    EXPECT_EQ(playlist::safeFileName(fits), fits);
}

// --- the plain form, for destinations that refuse the name itself ----------

class PlainName : public ::testing::TestWithParam<NameCase> {};

// This form is stricter than safeFileName(): what is left is ASCII, so it suits a destination that
// refuses even a name already made safe.
TEST_P(PlainName, KeepsPrintableAsciiAndLettersWithoutTheirAccents)
{
    EXPECT_EQ(playlist::plainFileName(GetParam().name), GetParam().expected) << GetParam().what;
}

// Characters are decomposed first and their combining marks dropped, so "é" leaves "e", while a
// letter with no decomposition, such as "ß", becomes one underscore. The Japanese "ガ" splits into
// a letter and a sound mark and so gives one underscore, not two. A name that is just a mark has
// nothing left and falls back to "_".
INSTANTIATE_TEST_SUITE_P(
    Table, PlainName,
    ::testing::Values(
        NameCase{"ASCII stays", "Plain Song (Live) [2] it's.mp3", "Plain Song (Live) [2] it's.mp3"},
        NameCase{"accents go", "\xc2\xbfQu\xc3\xa9? Caf\xc3\xa9 M\xc3\xbcller \xc3\x85ngstr\xc3\xb6m.mp3",
                 "_Que_ Cafe Muller Angstrom.mp3"},
        NameCase{"decomposed accents go too", "Cafe\xcc\x81.mp3", "Cafe.mp3"},
        NameCase{"letters without a decomposition", "\xc3\x86sir Stra\xc3\x9f" "e \xc3\xb8.mp3", "_sir Stra_e _.mp3"},
        NameCase{"Japanese: one _ a character", "\xe6\x97\xa5\xe6\x9c\xac\xe3\x81\xae\xe6\xad\x8c.mp3", "____.mp3"},
        NameCase{"a sound mark goes with its letter", "\xe3\x82\xac.mp3", "_.mp3"},
        NameCase{"an emoji is one _", "\xf0\x9f\x98\x80 Smile.mp3", "_ Smile.mp3"},
        NameCase{"an emoji's variation selector goes", "\xe2\x9d\xa4\xef\xb8\x8f Love.mp3", "_ Love.mp3"},
        NameCase{"FAT's forbidden characters", "AC:DC \"Back\" <1>|a\\b*?.mp3", "AC_DC _Back_ _1__a_b__.mp3"},
        NameCase{"control characters", "a\x01\x7f" "b.mp3", "a__b.mp3"},
        NameCase{"Latin-1 read as Latin-1", "Caf\xe9.mp3", "Cafe.mp3"},
        NameCase{"trailing dots and blanks", "Caf\xc3\xa9 . .", "Cafe"},
        NameCase{"nothing left", "\xcc\x81", "_"}),
    caseName);

TEST(PlainName, CutToTheLengthFatHolds)
{
    QByteArray name;
    for (int i = 0; i < 300; ++i)
        name += "\xe6\x97\xa5";
    // The 300 characters turn into 300 underscores before the cut, which again leaves 251 beside
    // the extension. Here units and bytes are the same number.
    const QByteArray plain = playlist::plainFileName(name + ".mp3");
    EXPECT_EQ(plain, QByteArray(251, '_') + ".mp3");
}

TEST(PlainName, TheNamesACopyTriesInTurn)
{
    // These are keys, not names: nameKey() with true folds case, so they are written in lower
    // case, and "Cafe.mp3" is found taken through "cafe.mp3".
    const std::set<QByteArray> others{"cafe.mp3", "cafe (3).mp3", "x (2).mp3"};
    const auto isTaken = [&](const QByteArray& name) { return others.count(playlist::nameKey(name, true)) > 0; };

    // Refused: the plain form, past the names of other files (on FAT regardless of case).
    playlist::NameSequence cafe("Caf\xc3\xa9.mp3", true, isTaken);
    EXPECT_FALSE(cafe.plain());
    // The argument tells why the last name failed: true when the destination refused it, false
    // when something else has it. The plain form "Cafe.mp3" is among the taken names, so its first
    // free variant comes out.
    EXPECT_EQ(cafe.next(true), "Cafe (2).mp3");
    EXPECT_TRUE(cafe.plain());
    // The count goes on from where it stood: 3 is among the taken names, so 4 is the next one
    // offered.
    EXPECT_EQ(cafe.next(false), "Cafe (4).mp3"); // something else there under "Cafe (2).mp3"
    EXPECT_EQ(cafe.next(true), "");               // the plain form refused too: the file stays out

    // Taken: the variants; a plain name refused has no plainer form.
    playlist::NameSequence x("x.mp3", true, isTaken);
    // A clash alone does not switch to the plain form. The name keeps its spelling and moves on
    // past the taken "x (2).mp3".
    EXPECT_EQ(x.next(false), "x (3).mp3");
    EXPECT_EQ(x.next(true), "");
}

// --- the plan -------------------------------------------------------------

// Files the probe knows: path -> size; the same inode for paths in `same`.
struct Disk {
    std::map<QByteArray, qint64> sizes;
    // Paths given the same number here stand for one file, as a hard link would. A path may be
    // left out, and most tests leave the map empty.
    std::map<QByteArray, quint64> inodes;

    // The returned function keeps a pointer to this Disk, so the Disk has to outlive it. The tests
    // hand it straight to planCopy() while their local disk still exists.
    playlist::SourceProbe probe() const
    {
        return [this](const QByteArray& path) {
            SourceFile file;
            const auto found = sizes.find(path);
            if (found == sizes.end()) {
                file.problem = QStringLiteral("No such file or directory");
                return file;
            }
            file.readable = true;
            file.size = found->second;
            const auto inode = inodes.find(path);
            // A path without a number of its own gets one from its hash, so different paths count
            // as different files. A shared default would make the plan merge them into a single
            // copy.
            file.inode = inode != inodes.end() ? inode->second : std::hash<std::string>()(path.toStdString());
            return file;
        };
    }
};

// The order is that of plan.files. copiedListBytes() matches names to files by position, so a list
// passed to it must keep this length and order.
std::vector<QByteArray> namesOf(const CopyPlan& plan)
{
    std::vector<QByteArray> names;
    for (const auto& file : plan.files)
        names.push_back(file.name);
    return names;
}

std::vector<QByteArray> sourcesOf(const CopyPlan& plan)
{
    std::vector<QByteArray> sources;
    for (const auto& file : plan.files)
        sources.push_back(file.source);
    return sources;
}

TEST(CopyPlan, EachFileUnderItsNameClashesNumberedRelativeOnesResolved)
{
    Disk disk{{{"/m/a.mp3", 10}, {"/n/a.mp3", 20}, {"/lists/rel/b.mp3", 5}, {"/o/a.mp3", 1}, {"/m/A.mp3", 2}}, {}};
    const CopyPlan plan = playlist::planCopy(E({"/m/a.mp3", "/n/a.mp3", "rel/b.mp3", "/o/a.mp3", "/m/A.mp3"}),
                                             "/lists", {}, disk.probe());
    EXPECT_EQ(sourcesOf(plan),
              (std::vector<QByteArray>{"/m/a.mp3", "/n/a.mp3", "/lists/rel/b.mp3", "/o/a.mp3", "/m/A.mp3"}));
    // Outside FAT, "A.mp3" and "a.mp3" are two names.
    EXPECT_EQ(namesOf(plan),
              (std::vector<QByteArray>{"a.mp3", "a (2).mp3", "b.mp3", "a (3).mp3", "A.mp3"}));
    // 10 + 20 + 5 + 1 + 2: every file adds its size, those that had to take a variant name
    // included.
    EXPECT_EQ(plan.totalBytes, 38);
    EXPECT_TRUE(plan.skipped.empty());
}

TEST(CopyPlan, AWindowsPathIsSkippedWithItsLinesAndTheDiskIsNotAsked)
{
    // Files that the Windows entries would name, glued to the list's folder
    // or read from the working folder: none of them is meant.
    Disk disk{{{"/lists/C:\\Music\\a.mp3", 1}, {"C:\\Music\\a.mp3", 1}, {"//server/m/b.mp3", 1},
               {"/lists/\\\\server\\m\\b.mp3", 1}, {"/m/c.mp3", 1}},
              {}};
    // The disk above holds every wrong reading of the two Windows entries, so a plan that asked
    // for any of them would find a file and copy it. Skipping must therefore be decided from the
    // entry's text.
    const CopyPlan plan = playlist::planCopy(
        E({"#EXTINF:1,W", "C:\\Music\\a.mp3", "\\\\server\\m\\b.mp3", "/m/c.mp3"}), "/lists", {}, disk.probe());
    EXPECT_EQ(sourcesOf(plan), (std::vector<QByteArray>{"/m/c.mp3"}));
    ASSERT_EQ(plan.skipped.size(), 2u);
    EXPECT_EQ(plan.skipped[0].path, "C:\\Music\\a.mp3");
    EXPECT_EQ(plan.skipped[1].path, "\\\\server\\m\\b.mp3");
    EXPECT_EQ(plan.skipped[0].problem, QStringLiteral("a Windows drive or share, not a file here"));
    // The #EXTINF line belonged to the first skipped entry and goes with it. Left in, it would
    // describe c.mp3 with another song's title.
    EXPECT_EQ(playlist::copiedListBytes(plan, namesOf(plan)), "c.mp3\r\n");
}

TEST(CopyPlan, OnFatNamesAreSafeAndClashRegardlessOfCase)
{
    Disk disk{{{"/m/x:y.mp3", 1}, {"/n/x?y.mp3", 1}, {"/m/Song.mp3", 1}, {"/n/song.MP3", 1}}, {}};
    CopyOptions options;
    options.safeNames = true;
    options.listName = "my:list.m3u";
    const CopyPlan plan = playlist::planCopy(E({"/m/x:y.mp3", "/n/x?y.mp3", "/m/Song.mp3", "/n/song.MP3"}), "/",
                                             options, disk.probe());
    // The first two names differ at the source and clash only once ":" and "?" have both become
    // "_", so clashes have to be looked for after the names are made safe. "song (2).MP3" keeps
    // its own capitals: case is ignored for comparing, not changed in the name.
    EXPECT_EQ(namesOf(plan), (std::vector<QByteArray>{"x_y.mp3", "x_y (2).mp3", "Song.mp3", "song (2).MP3"}));
    EXPECT_EQ(plan.listName, "my_list.m3u");
}

TEST(CopyPlan, NoCopyTakesThePlaylistsOwnName)
{
    Disk disk{{{"/m/playlist.m3u", 1}}, {}};
    const CopyPlan plan = playlist::planCopy(E({"/m/playlist.m3u"}), "/", {}, disk.probe());
    // With no list name given, the list is called playlist.m3u. That name is reserved before any
    // file gets one, since the list is written into the same folder and would otherwise meet the
    // copy there.
    EXPECT_EQ(namesOf(plan), (std::vector<QByteArray>{"playlist (2).m3u"}));
}

TEST(CopyPlan, OneFileListedTwiceIsOneCopyUnlessNumbered)
{
    // a.mp3 and link.mp3 share inode 1, so they are one file under two paths. With a.mp3 listed
    // twice, three of the four entries lead to the same copy.
    Disk disk{{{"/m/a.mp3", 7}, {"/m/link.mp3", 7}, {"/m/b.mp3", 3}}, {{"/m/a.mp3", 1}, {"/m/link.mp3", 1}}};
    const auto entries = E({"/m/a.mp3", "/m/b.mp3", "/m/a.mp3", "/m/link.mp3"});
    const CopyPlan plain = playlist::planCopy(entries, "/", {}, disk.probe());
    EXPECT_EQ(namesOf(plain), (std::vector<QByteArray>{"a.mp3", "b.mp3"}));
    // Two copies still give four lines: each entry keeps its place in the list and points at the
    // shared copy, under the name of the path met first.
    EXPECT_EQ(playlist::copiedListBytes(plain, namesOf(plain)), "a.mp3\r\nb.mp3\r\na.mp3\r\na.mp3\r\n");

    CopyOptions numbered;
    numbered.number = true;
    const CopyPlan plan = playlist::planCopy(entries, "/", numbered, disk.probe());
    // A number stands for a place in the list, so a file that comes up at two places needs two
    // names and hence two copies. The name after the number is that of the entry's own path, as
    // link.mp3 shows.
    EXPECT_EQ(namesOf(plan),
              (std::vector<QByteArray>{"001 a.mp3", "002 b.mp3", "003 a.mp3", "004 link.mp3"}));
    EXPECT_EQ(playlist::copiedListBytes(plan, namesOf(plan)),
              "001 a.mp3\r\n002 b.mp3\r\n003 a.mp3\r\n004 link.mp3\r\n");
}

TEST(CopyPlan, NumbersHaveAsManyDigitsAsTheCountNeeds)
{
    // The width is three digits at least and grows with the count: 2 and 999 entries both give
    // three, 1000 gives four even for the first file. That way sorting by name keeps the list's
    // order.
    for (const auto& [count, first, last] : {std::tuple{999, "001 s0.mp3", "999 s998.mp3"},
                                             std::tuple{1000, "0001 s0.mp3", "1000 s999.mp3"},
                                             std::tuple{2, "001 s0.mp3", "002 s1.mp3"}}) {
        Disk disk;
        playlist::Entries entries;
        for (int i = 0; i < count; ++i) {
            // File names count from 0 and the plan's numbers from 1, which is why s998.mp3 is
            // number 999.
            entries.push_back("/m/s" + QByteArray::number(i) + ".mp3");
            disk.sizes[entries.back()] = 1;
        }
        CopyOptions options;
        options.number = true;
        const CopyPlan plan = playlist::planCopy(entries, "/", options, disk.probe());
        ASSERT_EQ(plan.files.size(), std::size_t(count));
        EXPECT_EQ(plan.files.front().name, first);
        EXPECT_EQ(plan.files.back().name, last);
    }
}

TEST(CopyPlan, TheListKeepsCommentsWithTheirEntryAndStreamsAsTheyAre)
{
    Disk disk{{{"/m/a.mp3", 1}, {"/m/b.mp3", 1}, {"/m/c.mp3", 1}}, {}};
    // Covers each kind of line: a header, comments before a file, a blank line, a stream, a
    // missing file and a closing comment. The blank line is dropped from the written list, and the
    // closing comment stays because no file follows it.
    const auto entries = E({"#EXTM3U", "#EXTINF:1,A", "/m/a.mp3", "", "#EXTINF:-1,Radio", "http://radio.example/x",
                            "#EXTINF:2,Gone", "/m/missing.mp3", "#EXTINF:3,B", "/m/b.mp3", "#EXTINF:4,C",
                            "/m/c.mp3", "#the end"});
    const CopyPlan plan = playlist::planCopy(entries, "/", {}, disk.probe());
    // The stream counts neither as skipped nor as a file to copy. It goes into the list unchanged,
    // together with its own #EXTINF line.
    ASSERT_EQ(plan.skipped.size(), 1u);
    EXPECT_EQ(plan.skipped[0].path, "/m/missing.mp3");
    EXPECT_EQ(plan.skipped[0].problem, QStringLiteral("No such file or directory"));
    EXPECT_EQ(playlist::copiedListBytes(plan, namesOf(plan)),
              "#EXTM3U\r\n#EXTINF:1,A\r\na.mp3\r\n#EXTINF:-1,Radio\r\nhttp://radio.example/x\r\n"
              "#EXTINF:3,B\r\nb.mp3\r\n#EXTINF:4,C\r\nc.mp3\r\n#the end\r\n");

    // A file that failed while copying goes with its own lines only.
    std::vector<QByteArray> names = namesOf(plan);
    // An empty name tells copiedListBytes() that this file did not arrive. Index 1 is b.mp3,
    // because the stream and the missing file have no place in plan.files.
    names[1].clear();
    EXPECT_EQ(playlist::copiedListBytes(plan, names),
              "#EXTM3U\r\n#EXTINF:1,A\r\na.mp3\r\n#EXTINF:-1,Radio\r\nhttp://radio.example/x\r\n"
              "#EXTINF:4,C\r\nc.mp3\r\n#the end\r\n");
}

TEST(CopyPlan, AHeaderBehindAByteOrderMarkIsAHeader)
{
    Disk disk{{{"/m/a.mp3", 1}}, {}};
    // The mark's three bytes stand before the "#", so a test of the first character alone would
    // take the line for a path and report it missing. The written list keeps the mark.
    const auto entries = E({"\xEF\xBB\xBF#EXTM3U", "#EXTINF:1,A", "/m/a.mp3"});
    const CopyPlan plan = playlist::planCopy(entries, "/", {}, disk.probe());
    EXPECT_TRUE(plan.skipped.empty());
    EXPECT_EQ(playlist::copiedListBytes(plan, namesOf(plan)), "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:1,A\r\na.mp3\r\n");
    // The header is the list's, not the first file's: it stays when that file is missing.
    for (const QByteArray& header : {QByteArray("#EXTM3U"), QByteArray("\xEF\xBB\xBF#EXTM3U")}) {
        const CopyPlan gone = playlist::planCopy(E({header, "#EXTINF:1,Gone", "/m/missing.mp3", "#EXTINF:2,A", "/m/a.mp3"}),
                                                 "/", {}, disk.probe());
        ASSERT_EQ(gone.skipped.size(), 1u);
        EXPECT_EQ(gone.skipped[0].path, "/m/missing.mp3");
        // The "#EXTINF:1,Gone" line leaves with its file while the header directly above it stays,
        // so the two must be told apart even though both come before the same entry.
        EXPECT_EQ(playlist::copiedListBytes(gone, namesOf(gone)), header + "\r\n#EXTINF:2,A\r\na.mp3\r\n");
    }
    // A mark alone on its line names no file either, so a list holding nothing but marks and
    // headers has nothing to copy.
    EXPECT_FALSE(playlist::hasFileEntries(E({"\xEF\xBB\xBF#EXTM3U"})));
    EXPECT_FALSE(playlist::hasFileEntries(E({"\xEF\xBB\xBF", "#EXTM3U"})));
}

TEST(CopyPlan, AnythingToCopyOnlyWhenAnEntryNamesAFile)
{
    EXPECT_FALSE(playlist::hasFileEntries({}));
    // A stream is an address and not a file, so a list made up of streams has nothing to copy.
    EXPECT_FALSE(playlist::hasFileEntries(E({"", "#EXTM3U", "http://radio.example/x"})));
    EXPECT_TRUE(playlist::hasFileEntries(E({"#EXTM3U", "song.mp3"})));
}

TEST(CopyPlan, AFileAlreadyInTheDestinationKeepsItsName)
{
    // The destination is the list's own folder: album/one.mp3 is there, the
    // same file, and sub/one.mp3 before it in the list gets the variant.
    Disk disk{{{"/album/one.mp3", 5}, {"/album/sub/one.mp3", 6}, {"/album/sub/two.mp3", 7}}, {}};
    CopyOptions options;
    // Names of files already in this folder are settled before the list's order is followed. By
    // order alone sub/one.mp3 would claim "one.mp3", and the file that rightly bears it would need
    // a second copy beside itself.
    options.destination = "/album";
    const auto entries = E({"sub/one.mp3", "one.mp3", "sub/two.mp3"});
    const CopyPlan plan = playlist::planCopy(entries, "/album", options, disk.probe());
    EXPECT_EQ(namesOf(plan), (std::vector<QByteArray>{"one (2).mp3", "one.mp3", "two.mp3"}));

    // Elsewhere the list's order decides, as ever.
    options.destination = "/card";
    // The same entries planned for another folder: nothing is in place there, so the first one
    // listed gets the plain name and the second the variant.
    EXPECT_EQ(namesOf(playlist::planCopy(entries, "/album", options, disk.probe())),
              (std::vector<QByteArray>{"one.mp3", "one (2).mp3", "two.mp3"}));

    // Numbered, every file is a copy of its own.
    options.destination = "/album";
    options.number = true;
    EXPECT_EQ(namesOf(playlist::planCopy(entries, "/album", options, disk.probe())),
              (std::vector<QByteArray>{"001 one.mp3", "002 one.mp3", "003 two.mp3"}));
}

TEST(CopyPlan, VariantsAreCutToFitToo)
{
    const QByteArray longName = QByteArray(251, 'x') + ".mp3";
    // The name already has the full 255 units, so the 4 of " (2)" have to come out of its stem:
    // 247 + 4 + 4 = 255. The number and the extension stay whole.
    const QByteArray variant = playlist::variantName(longName, 2, false);
    EXPECT_EQ(variant.size(), 255);
    EXPECT_TRUE(variant.endsWith(" (2).mp3"));
}

// --- the copy of one file -------------------------------------------------

using testsupport::bytesOf;
using testsupport::entriesOf;
using testsupport::write;

// A step returns true to carry on. Returning false ends the copy, as the test of a stop below
// does.
const platform::CopyStep kGoOn = [](qint64) { return true; };

TEST(FileCopy, CopiesWholeThenKeepsTheSameBytesLeavesOthersAlone)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("song.mp3");
    QByteArray content(3 << 20, '\0');
    // The second term shifts the pattern by one with every 4096 bytes, so neighbouring blocks
    // differ and a repeated or misplaced one would show in the comparison.
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 + i / 4096);
    write(source, content);
    QDir(dir.path()).mkdir("to");
    const QByteArray to = QFile::encodeName(dir.filePath("to"));

    qint64 stepped = 0;
    // A step receives the bytes handled since the step before, not a running total, so the calls
    // have to add up to the file's size.
    const platform::CopyStep count = [&](qint64 bytes) { stepped += bytes; return true; };
    EXPECT_EQ(platform::copyFile(QFile::encodeName(source), to, "copy.mp3", count).status,
              platform::FileCopy::Status::Copied);
    EXPECT_EQ(stepped, content.size());
    EXPECT_EQ(bytesOf(dir.filePath("to/copy.mp3")), content);
    EXPECT_EQ(entriesOf(dir.filePath("to")), QStringList{"copy.mp3"});

    struct stat before {}, after {};
    ::stat(QFile::encodeName(dir.filePath("to/copy.mp3")).constData(), &before);
    EXPECT_EQ(platform::copyFile(QFile::encodeName(source), to, "copy.mp3", kGoOn).status,
              platform::FileCopy::Status::AlreadyThere);
    ::stat(QFile::encodeName(dir.filePath("to/copy.mp3")).constData(), &after);
    // The same inode means the file was left in place. Writing it afresh and renaming it over the
    // old one would give the same bytes but usually another inode.
    EXPECT_EQ(before.st_ino, after.st_ino);

    // Same size, other bytes: not ours to replace.
    QByteArray other = content;
    // The sizes match and one bit of the last byte differs, so a comparison that stopped early or
    // looked at sizes alone would wrongly say the copy is there.
    other[other.size() - 1] = char(other.back() ^ 1);
    write(dir.filePath("to/other.mp3"), other);
    EXPECT_EQ(platform::copyFile(QFile::encodeName(source), to, "other.mp3", kGoOn).status,
              platform::FileCopy::Status::Occupied);
    EXPECT_EQ(bytesOf(dir.filePath("to/other.mp3")), other);
}

TEST(FileCopy, ALongerFileThatStartsWithTheSameBytesIsAnotherFile)
{
    QTemporaryDir dir;
    const QByteArray content(5000, 's');
    write(dir.filePath("song.mp3"), content);
    QDir(dir.path()).mkdir("to");
    // The first 5000 bytes are identical, so a comparison that ends where the source ends would
    // find no difference. The extra bytes have to count.
    const QByteArray longer = content + "and more";
    write(dir.filePath("to/song.mp3"), longer);
    const QByteArray to = QFile::encodeName(dir.filePath("to"));

    EXPECT_EQ(platform::copyFile(QFile::encodeName(dir.filePath("song.mp3")), to, "song.mp3", kGoOn).status,
              platform::FileCopy::Status::Occupied);
    // With another name to go to, the copy goes there and the longer file stays.
    const platform::FileCopy copied = platform::copyFile(
        QFile::encodeName(dir.filePath("song.mp3")), to, "song.mp3", kGoOn,
        [](platform::FileCopy::Status why) { return why == platform::FileCopy::Status::Occupied ? "song (2).mp3" : ""; });
    EXPECT_EQ(copied.status, platform::FileCopy::Status::Copied);
    // The caller gives further names through the function, which here answers Occupied with this
    // one and anything else with an empty name, meaning there is none. The result carries the name
    // really used, which the written list depends on.
    EXPECT_EQ(copied.name, "song (2).mp3");
    EXPECT_EQ(bytesOf(dir.filePath("to/song.mp3")), longer);
    EXPECT_EQ(bytesOf(dir.filePath("to/song (2).mp3")), content);
}

TEST(FileCopy, TheSourceItselfInTheDestinationIsThereAlready)
{
    QTemporaryDir dir;
    write(dir.filePath("song.mp3"), QByteArray(5000, 's'));
    // Source and target are the same file here. The step fails the test if it is called at all, so
    // the match has to be noticed before any content is read.
    const platform::FileCopy copied =
        platform::copyFile(QFile::encodeName(dir.filePath("song.mp3")), QFile::encodeName(dir.path()), "song.mp3",
                           [](qint64) { ADD_FAILURE() << "the file was read"; return true; });
    EXPECT_EQ(copied.status, platform::FileCopy::Status::AlreadyThere);
    EXPECT_EQ(copied.name, "song.mp3");
    EXPECT_EQ(entriesOf(dir.path()), QStringList{"song.mp3"});
}

TEST(FileCopy, TheTemporaryFilesOfAKilledCopyGoThoseOfARunningOneStay)
{
    QTemporaryDir dir;
    // Only the first two names have the full form: a leading dot, hexadecimal digits in the middle
    // and .part at the very end. The others each miss one piece, such as the digits or the dot,
    // and must survive because they may be somebody's own files.
    for (const char* name : {".tunewell-5eed.part", ".tunewell-1a2b3c.part", ".tunewell-.part",
                             ".tunewell-x1.part", ".tunewell-ab.part.mp3", "tunewell-ab.part", "song.mp3"})
        write(dir.filePath(name), "x");
    // The name has the right form, but it is a folder, and just files are cleared away.
    QDir(dir.path()).mkdir(".tunewell-d1.part");
    // A copy still running holds a lock on its file.
    const int running = ::open(QFile::encodeName(dir.filePath(".tunewell-1a2b3c.part")).constData(), O_RDONLY);
    ASSERT_GE(running, 0);
    // An flock() belongs to the open file, not to the process, so the cleanup's own attempt to
    // lock this file fails even though both run in this test.
    ASSERT_EQ(::flock(running, LOCK_EX), 0);

    platform::removeStaleTemporaries(QFile::encodeName(dir.path()));
    EXPECT_EQ(entriesOf(dir.path()), (QStringList{".tunewell-.part", ".tunewell-1a2b3c.part", ".tunewell-ab.part.mp3",
                                                  ".tunewell-d1.part", ".tunewell-x1.part", "song.mp3",
                                                  "tunewell-ab.part"}));
    ::close(running);
    // Closing the descriptor released the lock, as the end of a killed process would, so the same
    // file now counts as left over and goes.
    platform::removeStaleTemporaries(QFile::encodeName(dir.path()));
    EXPECT_FALSE(entriesOf(dir.path()).contains(".tunewell-1a2b3c.part"));
}

TEST(FileCopy, AStopOrAMissingSourceLeavesNothingBehind)
{
    QTemporaryDir dir;
    write(dir.filePath("song.mp3"), QByteArray(3 << 20, 'x'));
    QDir(dir.path()).mkdir("to");
    const QByteArray to = QFile::encodeName(dir.filePath("to"));
    // Refuses at the first step, when writing has begun but the copy is incomplete.
    const platform::CopyStep stop = [](qint64) { return false; };
    EXPECT_EQ(platform::copyFile(QFile::encodeName(dir.filePath("song.mp3")), to, "copy.mp3", stop).status,
              platform::FileCopy::Status::Stopped);
    // Hidden files are listed too, so this also covers the temporary file the bytes went into.
    EXPECT_TRUE(entriesOf(dir.filePath("to")).isEmpty());

    const platform::FileCopy missing =
        platform::copyFile(QFile::encodeName(dir.filePath("gone.mp3")), to, "gone.mp3", kGoOn);
    // A source that cannot be read has a status of its own, apart from trouble at the destination,
    // and carries the system's words for the error.
    EXPECT_EQ(missing.status, platform::FileCopy::Status::SourceFailed);
    EXPECT_EQ(missing.reason, QStringLiteral("No such file or directory"));
    EXPECT_TRUE(entriesOf(dir.filePath("to")).isEmpty());

    const platform::SourceStatus folder = platform::sourceStatus(QFile::encodeName(dir.path()));
    EXPECT_FALSE(folder.readable);
    EXPECT_EQ(folder.problem, QStringLiteral("it is a folder"));
}

// Something else may put a file under the copy's name at any moment before
// the copy bears it: that file stays as it is, and the copy takes the next
// name, or says the name is taken.
class Claim : public ::testing::TestWithParam<const char*> {};

TEST_P(Claim, AFileThatAppearsAtTheNameMeanwhileIsLeftAlone)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("to");
    // Declared after dir, so it is destroyed first and the mount object is gone before the
    // temporary folder beneath it is removed.
    std::optional<testsupport::ScratchMount> mount;
    // The parameter is a plain character pointer, so one side is made a std::string to compare the
    // text and not the addresses.
    if (GetParam() == std::string("FAT through FUSE")) {
        mount.emplace(testsupport::ScratchMount::fusefat(dir.filePath("card.img"), dir.filePath("to"), 32 << 20));
        // Not every machine can mount this, so the test is skipped there with the reason instead
        // of failing.
        if (!mount->mounted())
            GTEST_SKIP() << mount->problem().toStdString();
    }
    const QByteArray content(3 << 20, 'c');
    write(dir.filePath("song.mp3"), content);
    const QByteArray source = QFile::encodeName(dir.filePath("song.mp3"));
    const QByteArray theirs = "someone else's";
    const platform::NextName second = [](platform::FileCopy::Status why) -> QByteArray {
        return why == platform::FileCopy::Status::Occupied ? "song (2).mp3" : "";
    };
    struct Case {
        const char* when;
        bool whileWritten; // or while the copy waits in its batch, unnamed
        bool another;      // a next name to go to
    };
    for (const Case& c : {Case{"while written", true, true}, Case{"while waiting", false, true},
                          Case{"while waiting, no other name", false, false}}) {
        SCOPED_TRACE(c.when);
        // The cases share one folder, and on FUSE one mount of 32 MiB, so what the case before
        // left is deleted. A song.mp3 still lying there would make the file appear too early.
        for (const QString& name : entriesOf(dir.filePath("to")))
            QFile::remove(dir.filePath("to/" + name));
        const QString target = dir.filePath("to/song.mp3");
        const platform::CopyStep appear = [&](qint64) {
            // The step may be called several times for 3 MiB, and the check makes sure the other
            // file is put there once, on the first call.
            if (c.whileWritten && !QFile::exists(target))
                write(target, theirs);
            return true;
        };
        platform::CopyBatch batch;
        // An empty function means there is no other name to offer, so a clash has to end as
        // Occupied.
        const platform::NextName next = c.another ? second : platform::NextName();
        // Copied at this point means the bytes are written, even if the other file is already at
        // the target. The name and status that count are the ones finish() returns, so a caller
        // must not use the name from here for the list.
        ASSERT_EQ(batch.add(source, QFile::encodeName(dir.filePath("to")), "song.mp3", appear, next).status,
                  platform::FileCopy::Status::Copied);
        if (!c.whileWritten)
            write(target, theirs);
        // Here the waiting copy gets its name, and a clash is settled by asking next. One file was
        // added, so one result comes back.
        const std::vector<platform::FileCopy> results = batch.finish(kGoOn);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(bytesOf(target), theirs);
        if (c.another) {
            EXPECT_EQ(results[0].status, platform::FileCopy::Status::Copied);
            EXPECT_EQ(results[0].name, "song (2).mp3");
            EXPECT_EQ(bytesOf(dir.filePath("to/song (2).mp3")), content);
            EXPECT_EQ(entriesOf(dir.filePath("to")), (QStringList{"song (2).mp3", "song.mp3"}));
        } else {
            EXPECT_EQ(results[0].status, platform::FileCopy::Status::Occupied);
            // The copy was written in full and then given up. Neither its bytes nor a temporary
            // file stay behind, and the other file is untouched.
            EXPECT_EQ(entriesOf(dir.filePath("to")), QStringList{"song.mp3"});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, Claim, ::testing::Values("a folder here", "FAT through FUSE"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // The parameters contain spaces, which a test's name may not, so the
                             // names come from the position in the list above. A third file system
                             // would need its own name here.
                             return info.index == 0 ? std::string("Here") : std::string("FatThroughFuse");
                         });

TEST(FileCopy, FatFamiliesByTheirMountTableNames)
{
    // Types mounted through FUSE count as well. "fuseblk" does not tell which file system lies
    // behind it, so it is treated as one that needs safe names.
    for (const char* fat : {"vfat", "msdos", "exfat", "ntfs", "ntfs3", "fuse.fusefat", "fuse.exfat", "fuseblk"})
        EXPECT_TRUE(platform::takesOnlySafeNames(fat)) << fat;
    // "fuse.sshfs" shows that the fuse prefix alone does not decide. An empty type, one that is
    // not known, is taken to accept names as they are.
    for (const char* other : {"ext4", "btrfs", "tmpfs", "xfs", "fuse.sshfs", "overlay", ""})
        EXPECT_FALSE(platform::takesOnlySafeNames(other)) << other;
}

} // namespace
