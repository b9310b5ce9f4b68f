// Reading songs' tags: every kind of file a list may name, the cache between
// starts and through its faults, and the library that feeds the windows.
#include "tags/cache.h"
#include "tags/library.h"
#include "tags/reader.h"

#include "support/scratch_mount.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <taglib/apetag.h>
#include <taglib/mpegfile.h>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using tags::State;
using tags::Tags;

// An MP3 of `seconds` of silence written by lame, with lame's own tag options.
QByteArray makeMp3(const QString& path, const QStringList& tagOptions, int seconds = 2)
{
    // The checks in here are EXPECT, not ASSERT, because gtest's ASSERT returns without a value
    // and this function has one to return.
    QProcess lame;
    lame.start(QStringLiteral("lame"),
               QStringList{QStringLiteral("-r"), QStringLiteral("-s"), QStringLiteral("44.1"), QStringLiteral("-m"),
                           QStringLiteral("m"), QStringLiteral("--bitwidth"), QStringLiteral("16"),
                           QStringLiteral("--silent")}
                   + tagOptions + QStringList{QStringLiteral("-"), path});
    EXPECT_TRUE(lame.waitForStarted());
    // The input is raw 16-bit mono at 44.1 kHz, so each second takes 44100 * 2 = 88200 bytes; the
    // default of 2 seconds is 176400 zeros.
    lame.write(QByteArray(44100 * 2 * seconds, '\0'));
    // lame reads its input until it ends. Without this the process would wait for more and the
    // next line would run into its 30 seconds.
    lame.closeWriteChannel();
    EXPECT_TRUE(lame.waitForFinished(30000));
    EXPECT_EQ(lame.exitCode(), 0) << lame.readAllStandardError().toStdString();
    // Paths go to the reader and the library as the file system's bytes, so they are encoded here
    // once.
    return QFile::encodeName(path);
}

// Track 3, year 1999 and genre Jazz are fixed, and the reader's test compares against exactly
// these values.
QStringList songOptions(const QString& title, const QString& artist = QStringLiteral("Artist"),
                        const QString& album = QStringLiteral("Album"))
{
    return {QStringLiteral("--tt"), title, QStringLiteral("--ta"), artist, QStringLiteral("--tl"), album,
            QStringLiteral("--tn"), QStringLiteral("3"), QStringLiteral("--ty"), QStringLiteral("1999"),
            QStringLiteral("--tg"), QStringLiteral("Jazz")};
}

// Bytes the process has read through the system so far.
qint64 bytesReadByProcess()
{
    // The rchar count covers the bytes that read calls returned, whether or not they came from the
    // disk. It belongs to the whole process and includes reading this very file, so just the
    // difference of two calls is of use. -1 means the count could not be had.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// Gives the file the modification time it had, as a copy keeping its stamp would.
void setStamp(const QByteArray& path, const struct stat& before)
{
    // The order is what utimensat expects: access time first, modification time second, both to
    // the nanosecond. A failed ASSERT leaves this helper but not the test that called it.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
}

struct stat statOf(const QByteArray& path)
{
    // Starts zeroed, so a failed stat gives back zeros together with the reported failure.
    struct stat status {};
    EXPECT_EQ(::stat(path.constData(), &status), 0);
    return status;
}

// Overwrites the file with zeros, keeping its size and time: read again, it holds no song.
void blankKeepingStamp(const QByteArray& path)
{
    // The stamp has to be taken before the write, which moves the modification time. ReadWrite
    // opens the file without cutting it, so the zeros replace the content in place.
    const struct stat before = statOf(path);
    QFile file(QFile::decodeName(path));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(QByteArray(qsizetype(before.st_size), '\0'));
    // Closing comes before the stamp is put back: bytes still buffered would otherwise be written
    // afterwards and move the time again.
    file.close();
    setStamp(path, before);
}

// Gives each test a folder of its own. The cache sits in a subfolder that does not exist at first,
// so the library has to make it.
class TagsTest : public ::testing::Test {
protected:
    QString at(const QString& name) const { return m_dir.filePath(name); }
    QByteArray pathOf(const QString& name) const { return QFile::encodeName(at(name)); }
    QString cacheFile() const { return at(QStringLiteral("cache/tags.sqlite")); }

    // Wants paths of a new library on cacheFile and waits for all of them.
    std::unique_ptr<tags::Library> readAll(const std::vector<QByteArray>& paths, const QString& cache, int readers = 12)
    {
        // The library is handed to the caller still open. A test that ignores the result closes it
        // at once, which is how many tests fill the cache before they open it again.
        auto library = std::make_unique<tags::Library>(tags::Library::Options{cache, readers});
        // Connected before the wish is made, so the signal can't be missed. wait() counts just the
        // signals that come while it runs, which is why the count is checked as well.
        QSignalSpy allIn(library.get(), &tags::TagSource::allIn);
        library->want(paths);
        EXPECT_TRUE(allIn.wait(20000) || allIn.count() > 0);
        EXPECT_EQ(library->pending(), 0u);
        return library;
    }

    // Outlives the locals of a test, so a library held there is closed before its folder is
    // removed.
    QTemporaryDir m_dir;
};

// --- the reader ---

TEST_F(TagsTest, ReadsWhatLameWroteInEachKindOfTag)
{
    struct Case {
        const char* name;
        QStringList options;
        QString title;
    };
    // These letters all fit in Latin-1, while the Greek and Japanese ones below don't; that is why
    // the second text is paired with the UTF-16 option.
    const QString accented = QStringLiteral("Caf\u00e9 \u00e0 l'heure");
    const QString greek = QStringLiteral("\u03a9mega \u00b7 \u65e5\u672c");
    const Case cases[] = {
        {"id3v1 and id3v2", {}, accented},
        {"id3v1 only", {QStringLiteral("--id3v1-only")}, QStringLiteral("Plain title")},
        {"id3v2 only", {QStringLiteral("--id3v2-only")}, accented},
        {"id3v2 utf-16", {QStringLiteral("--id3v2-only"), QStringLiteral("--id3v2-utf16")}, greek},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three seconds instead of the helper's default of 2, so the length checked below follows
        // from this call.
        const QByteArray path = makeMp3(at(QString::fromLatin1(c.name) + QStringLiteral(".mp3")),
                                        c.options + songOptions(c.title), 3);
        const tags::FileRead read = tags::readFile(path);
        // Stops the test here when nothing was read, since comparing the fields of empty tags
        // would only add noise.
        ASSERT_EQ(read.state, State::Read);
        EXPECT_EQ(read.tags.title, c.title);
        EXPECT_EQ(read.tags.artist, QStringLiteral("Artist"));
        EXPECT_EQ(read.tags.album, QStringLiteral("Album"));
        EXPECT_EQ(read.tags.genre, QStringLiteral("Jazz"));
        EXPECT_EQ(read.tags.track, 3);
        EXPECT_EQ(read.tags.year, 1999);
        EXPECT_EQ(read.tags.seconds, 3);
        EXPECT_EQ(read.stamp.size, QFileInfo(QFile::decodeName(path)).size());
    }
}

TEST_F(TagsTest, ReadsTheDiscNumberAndAnApeTag)
{
    // The value 2/3 means disc two of three, and the part before the slash is what counts.
    const QByteArray disc = makeMp3(at(QStringLiteral("disc.mp3")),
                                    songOptions(QStringLiteral("On disc two"))
                                        + QStringList{QStringLiteral("--tv"), QStringLiteral("TPOS=2/3")});
    EXPECT_EQ(tags::readFile(disc).tags.disc, 2);

    const QByteArray ape = makeMp3(at(QStringLiteral("ape.mp3")), {QStringLiteral("--id3v1-only")});
    {
        // The braces close TagLib's file before readFile opens the same path.
        TagLib::MPEG::File file(ape.constData());
        file.strip(TagLib::MPEG::File::ID3v1);
        // Asks for the tag to be created if there is none. The file owns it, so it must not be
        // deleted here and is not valid past the braces.
        TagLib::APE::Tag* tag = file.APETag(true);
        tag->setTitle(TagLib::String("From APE", TagLib::String::UTF8));
        tag->setArtist(TagLib::String("Ape Artist", TagLib::String::UTF8));
        tag->addValue("DISC", TagLib::String("4"));
        // StripOthers removes the other kinds of tag while saving, so what is read below can come
        // from the APE tag alone.
        ASSERT_TRUE(file.save(TagLib::MPEG::File::APE, TagLib::File::StripOthers));
    }
    const tags::FileRead read = tags::readFile(ape);
    ASSERT_EQ(read.state, State::Read);
    EXPECT_EQ(read.tags.title, QStringLiteral("From APE"));
    EXPECT_EQ(read.tags.artist, QStringLiteral("Ape Artist"));
    EXPECT_EQ(read.tags.disc, 4);
    EXPECT_EQ(read.tags.seconds, 2);
}

// A FLAC file of one second of 44.1 kHz mono with a Vorbis comment: the
// stream's facts and the tags, no audio frames (TagLib reads none of them).
QByteArray flacBytes(const QList<QByteArray>& comments)
{
    // A block starts with one byte for its kind, whose top bit marks the last block, then its size
    // in three bytes, highest first. The stream facts below are 34 bytes long, so their size is
    // written as 00 00 22.
    const auto block = [](int kind, const QByteArray& data, bool last) {
        QByteArray head(4, '\0');
        head[0] = char((last ? 0x80 : 0) | kind);
        for (int i = 0; i < 3; ++i)
            head[1 + i] = char((data.size() >> (8 * (2 - i))) & 0xff);
        return head + data;
    };
    QByteArray info;
    // The length is given because the text holds NUL bytes, at the first of which a plain append
    // would stop.
    info.append("\x10\x00\x10\x00", 4).append(6, '\0');
    // Four numbers share 64 bits: 20 for the rate, 3 for the channels less one, 5 for the sample
    // size less one and 36 for the number of samples. So 0 means mono, 15 means 16 bits, and 44100
    // samples at 44100 Hz make the one second the test expects.
    const quint64 packed = (quint64(44100) << 44) | (quint64(0) << 41) | (quint64(15) << 36) | 44100;
    for (int i = 7; i >= 0; --i)
        info.append(char((packed >> (8 * i)) & 0xff));
    // Fills the block to the size the format fixes: 4 + 6 + 8 + 16 = 34 bytes.
    info.append(16, '\0');
    // The Vorbis comment counts lowest byte first, the opposite of the block sizes around it, so
    // the two must not share a helper.
    const auto le32 = [](quint32 n) {
        QByteArray bytes;
        for (int i = 0; i < 4; ++i)
            bytes.append(char((n >> (8 * i)) & 0xff));
        return bytes;
    };
    // The comment block opens with the name of its writer, here 4 bytes long, followed by the
    // number of comments. Each comment then carries its own size in front.
    QByteArray vorbis = le32(4) + "test" + le32(quint32(comments.size()));
    for (const QByteArray& comment : comments)
        vorbis += le32(quint32(comment.size())) + comment;
    return "fLaC" + block(0, info, false) + block(4, vorbis, true);
}

TEST_F(TagsTest, ReadsOtherKindsOfMusicTheSameWay)
{
    const QByteArray flac = flacBytes({"TITLE=Flac title", "ARTIST=Flac artist", "ALBUM=Flac album",
                                       "TRACKNUMBER=5", "DISCNUMBER=1/2", "DATE=2004", "GENRE=Folk"});
    // Named by its content, and by a name that says something else.
    for (const char* name : {"song.flac", "song.mp3"}) {
        SCOPED_TRACE(name);
        QFile file(at(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(flac);
        file.close();
        const tags::FileRead read = tags::readFile(pathOf(QString::fromLatin1(name)));
        // The name decides how the file is read, so FLAC content under an mp3 name may end in
        // either of two ways, but must not produce a title.
        if (QByteArray(name).endsWith(".mp3")) {
            // Read as what its name says, it holds no song: never the wrong tags.
            EXPECT_TRUE(read.state == State::NoSong || read.tags.title.isEmpty());
            continue;
        }
        ASSERT_EQ(read.state, State::Read);
        // The numbers stand for track, disc, year and seconds in that order. Comparing whole Tags
        // also catches a field that was filled when it should not be.
        const Tags expected{QStringLiteral("Flac title"), QStringLiteral("Flac artist"), QStringLiteral("Flac album"),
                            QStringLiteral("Folk"), 5, 1, 2004, 1};
        EXPECT_EQ(read.tags, expected);
    }
}

TEST_F(TagsTest, AFileWithoutTagsIsASongWithALengthOnly)
{
    const QByteArray path = makeMp3(at(QStringLiteral("bare.mp3")), {}, 4);
    const tags::FileRead read = tags::readFile(path);
    // The state is Read and not NoSong: silence without tags is still a song, and hasTags is what
    // tells it from a tagged one.
    ASSERT_EQ(read.state, State::Read);
    EXPECT_FALSE(read.tags.hasTags());
    EXPECT_EQ(read.tags.seconds, 4);
}

TEST_F(TagsTest, FilesThatHoldNoSongAreNoSongAndNeverBlock)
{
    QFile text(at(QStringLiteral("notes.mp3")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("These are not the songs you are looking for.\n").repeated(50));
    text.close();
    // Nothing has the other end of this pipe open, so an ordinary open for reading would wait for
    // a writer that does not come.
    ASSERT_EQ(::mkfifo(pathOf(QStringLiteral("pipe.mp3")).constData(), 0600), 0);
    // The link leads to a device that gives zeros without end; a reader that waited for the end of
    // the file would not return.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), at(QStringLiteral("zero.mp3"))));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.mp3")));
    QFile empty(at(QStringLiteral("empty.mp3")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // All of these give the same state, the missing file and the folder included, so callers have
    // a single case to handle for whatever isn't a song.
    for (const char* name : {"notes.mp3", "pipe.mp3", "zero.mp3", "folder.mp3", "empty.mp3", "missing.mp3"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(tags::readFile(pathOf(QString::fromLatin1(name))).state, State::NoSong);
    }
}

TEST_F(TagsTest, ATruncatedFileGivesWhatItStillHolds)
{
    // An ID3v2 tag stands at the front of the file, so a cut at the end takes the audio first and
    // leaves the tag whole for longest.
    const QByteArray whole = makeMp3(at(QStringLiteral("whole.mp3")),
                                     QStringList{QStringLiteral("--id3v2-only")} + songOptions(QStringLiteral("Cut short")), 3);
    QFile file(QFile::decodeName(whole));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // 5 bytes are fewer than the 10 of an ID3v2 header, 40 end within the tag, and half of the
    // file leaves the tag whole.
    for (const qsizetype keep : {qsizetype(5), qsizetype(40), bytes.size() / 2}) {
        SCOPED_TRACE(keep);
        QFile cut(at(QStringLiteral("cut.mp3")));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cut.write(bytes.left(keep));
        cut.close();
        const tags::FileRead read = tags::readFile(pathOf(QStringLiteral("cut.mp3")));
        if (keep == bytes.size() / 2) {
            // The tag is whole and the audio half there.
            ASSERT_EQ(read.state, State::Read);
            EXPECT_EQ(read.tags.title, QStringLiteral("Cut short"));
        } else if (read.state == State::Read) {
            // For the short cuts either state is accepted, but a title that does come out has to
            // be the whole one or none, not a piece of it.
            EXPECT_TRUE(read.tags.title.isEmpty() || read.tags.title == QStringLiteral("Cut short"));
        }
    }
}

TEST_F(TagsTest, AHugeFileCostsNoMoreThanTheBudget)
{
    // Sparse: 5 GB of zeros after a real song's start, as a damaged disk image might be.
    const QByteArray path = pathOf(QStringLiteral("huge.mp3"));
    QFile file(QFile::decodeName(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Growing the file this way leaves a hole that reads as zeros, so the test needs neither the
    // space nor the time for 5 GB.
    ASSERT_TRUE(file.resize(5LL * 1024 * 1024 * 1024));
    file.close();
    const qint64 before = bytesReadByProcess();
    // -1 would mean the count is not available, and the difference below would say nothing.
    ASSERT_GE(before, 0);
    const tags::FileRead read = tags::readFile(path);
    const qint64 spent = bytesReadByProcess() - before;
    EXPECT_EQ(read.state, State::NoSong);
    // The size comes back even though there is no song, so the result can be remembered with its
    // stamp. 5368709120 also lies above 4294967295, so a size kept in 32 bits would show up here.
    EXPECT_EQ(read.stamp.size, 5LL * 1024 * 1024 * 1024);
    // The 64 KiB on top leave room for what the process reads besides the song, the counter's own
    // file among it.
    EXPECT_LE(spent, tags::kReadBudget + 64 * 1024);
}

// --- the cache ---

TEST_F(TagsTest, ASecondStartTakesTheTagsFromTheCache)
{
    // A quote and bytes that are no UTF-8: a path is outside input, bound, never spliced into SQL.
    const QByteArray odd = QFile::encodeName(m_dir.path()) + "/it's \xff\xfe\"; DROP TABLE files; --.mp3";
    // lame writes under a plain name first, as its arguments are built from QString, which can't
    // carry bytes that are no UTF-8. The rename then works on the raw bytes.
    const QByteArray made = makeMp3(at(QStringLiteral("odd.mp3")), songOptions(QStringLiteral("Odd one")));
    ASSERT_EQ(::rename(made.constData(), odd.constData()), 0);
    const QByteArray plain = makeMp3(at(QStringLiteral("plain.mp3")), songOptions(QStringLiteral("Plain one")));
    const QByteArray notes = pathOf(QStringLiteral("notes.mp3"));
    // A file without a song is part of the wish because that answer has to be cached too;
    // otherwise it would be opened again at each start.
    QFile text(QFile::decodeName(notes));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no song here\n");
    text.close();
    const std::vector<QByteArray> paths{odd, plain, notes};
    {
        // The braces destroy the first library before the files are blanked, so the second one
        // depends on what reached the cache and not on memory.
        const auto first = readAll(paths, cacheFile());
        EXPECT_EQ(first->filesRead(), 3u);
        ASSERT_NE(first->find(odd), nullptr);
        EXPECT_EQ(first->find(odd)->title, QStringLiteral("Odd one"));
    }
    // Read again, these would hold no song; the cache still trusts their stamps.
    blankKeepingStamp(odd);
    blankKeepingStamp(plain);
    const auto second = readAll(paths, cacheFile());
    // Zero files read covers the notes as well, so their NoSong below is also an answer from the
    // cache.
    EXPECT_EQ(second->filesRead(), 0u);
    ASSERT_NE(second->find(odd), nullptr);
    EXPECT_EQ(second->find(odd)->title, QStringLiteral("Odd one"));
    ASSERT_NE(second->find(plain), nullptr);
    EXPECT_EQ(second->find(plain)->title, QStringLiteral("Plain one"));
    EXPECT_EQ(second->find(plain)->seconds, 2);
    EXPECT_EQ(second->state(notes), State::NoSong);
}

TEST_F(TagsTest, AChangedFileIsReadAgain)
{
    struct Change {
        const char* name;
        bool sameSize; // else one more second of music
        long nanoseconds; // added to the time
    };
    // Each round changes one half of the stamp and leaves the other as it was, so a check that
    // looked at the size or the time alone would fail one of them.
    const Change changes[] = {{"time by a nanosecond", true, 1}, {"size", false, 0}};
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const QByteArray path = makeMp3(at(QStringLiteral("song.mp3")), songOptions(QStringLiteral("Before")));
        // The library is dropped right away, which leaves the old title in the cache before the
        // file changes.
        readAll({path}, cacheFile());
        // Taken before the file is written anew, so the old time can be put back and just the
        // wanted difference remains.
        struct stat stamp = statOf(path);
        // Afters has as many letters as Before, so with the same 2 seconds the new file keeps its
        // size; the third second is what changes it in the other round.
        makeMp3(QFile::decodeName(path), songOptions(QStringLiteral("Afters")), change.sameSize ? 2 : 3);
        // The remainder keeps the value in the range utimensat accepts: 999999999 plus 1 becomes
        // 0, which still differs from the time before.
        stamp.st_mtim.tv_nsec = (stamp.st_mtim.tv_nsec + change.nanoseconds) % 1000000000;
        if (!change.sameSize)
            ASSERT_NE(statOf(path).st_size, stamp.st_size);
        else
            ASSERT_EQ(statOf(path).st_size, stamp.st_size);
        setStamp(path, stamp);
        const auto again = readAll({path}, cacheFile());
        EXPECT_EQ(again->filesRead(), 1u);
        ASSERT_NE(again->find(path), nullptr);
        EXPECT_EQ(again->find(path)->title, QStringLiteral("Afters"));
    }
}

TEST_F(TagsTest, ADamagedDatabaseIsMadeAnewWithTheRightTags)
{
    const QByteArray path = makeMp3(at(QStringLiteral("song.mp3")), songOptions(QStringLiteral("Survivor")));
    std::vector<QByteArray> many{path};
    for (int i = 0; i < 300; ++i) { // pages enough that damage in the middle is met
        const QByteArray other = pathOf(QStringLiteral("other%1.mp3").arg(i));
        QFile::copy(QFile::decodeName(path), QFile::decodeName(other));
        many.push_back(other);
    }
    struct Damage {
        const char* name;
        qint64 at; // -1: the whole file replaced
    };
    // The first damage empties the file and writes 12288 bytes of rubbish, so it is no database
    // from its first byte. The second keeps the first 4096 bytes, so the file still looks like a
    // database and the damage shows only once later pages are read.
    for (const Damage damage : {Damage{"not a database", -1}, Damage{"pages overwritten", 4096}}) {
        SCOPED_TRACE(damage.name);
        // Clears what the round before left. An old .damaged file would make the check below pass
        // without anything having been set aside.
        for (const char* suffix : {"", "-wal", "-shm", ".damaged"})
            QFile::remove(cacheFile() + QLatin1String(suffix));
        readAll(many, cacheFile());
        QFile file(cacheFile());
        // Makes sure the 300 copies gave a database larger than the damage about to be written.
        ASSERT_GT(file.size(), 3 * 4096);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        if (damage.at < 0)
            file.resize(0);
        // Turns the -1 that stands for the whole file into an offset of 0.
        file.seek(std::max<qint64>(0, damage.at));
        file.write(QByteArray(3 * 4096, '\x5a'));
        file.close();
        auto rebuilt = readAll(many, cacheFile());
        // Rows before the damage that still match their files may be used.
        if (damage.at < 0)
            EXPECT_EQ(rebuilt->filesRead(), many.size());
        ASSERT_NE(rebuilt->find(path), nullptr);
        EXPECT_EQ(rebuilt->find(path)->title, QStringLiteral("Survivor"));
        const quint64 readWhenRebuilt = rebuilt->filesRead();
        // Closes the library before the files are looked at and before the next one opens the same
        // cache.
        rebuilt.reset();
        EXPECT_TRUE(QFile::exists(cacheFile() + QStringLiteral(".damaged")));
        // What the damaged file still gave was not read from the files, so it
        // is read once more; the rest comes from the new cache.
        const auto fromCache = readAll(many, cacheFile());
        // If 100 of the 301 files were still answered from the damaged database, 201 were read and
        // stored anew, and this start reads the 100 left: 301 - 201.
        EXPECT_EQ(fromCache->filesRead(), many.size() - readWhenRebuilt);
        ASSERT_NE(fromCache->find(path), nullptr);
        EXPECT_EQ(fromCache->find(path)->title, QStringLiteral("Survivor"));
    }
}

TEST_F(TagsTest, ADatabaseLockedByAnotherProgramCostsOnlyReadingAgain)
{
    const QByteArray path = makeMp3(at(QStringLiteral("song.mp3")), songOptions(QStringLiteral("Locked out")));
    // sqlite3_open makes the file but not its folder, and no library has run yet to make it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(cacheFile()).absolutePath()));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(cacheFile()).constData(), &other), SQLITE_OK);
    // The exclusive transaction stays open while the library runs, so the library can neither read
    // nor fill the cache.
    ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE theirs(x); BEGIN EXCLUSIVE; INSERT INTO theirs VALUES(1)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    {
        // The title must still arrive, taken from the song itself.
        const auto library = readAll({path}, cacheFile());
        ASSERT_NE(library->find(path), nullptr);
        EXPECT_EQ(library->find(path)->title, QStringLiteral("Locked out"));
    }
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // Once it is free again the cache works as ever.
    readAll({path}, cacheFile());
    // The run before this one stored the tags and this one finds them. The other program's table
    // is still in the database and must not disturb either.
    const auto later = readAll({path}, cacheFile());
    EXPECT_EQ(later->filesRead(), 0u);
    ASSERT_NE(later->find(path), nullptr);
    EXPECT_EQ(later->find(path)->title, QStringLiteral("Locked out"));
}

TEST_F(TagsTest, ACacheOnAFullDiskCostsOnlyReadingAgain)
{
    const QString folder = at(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Declared before the library, so the library is destroyed first and no longer has its cache
    // open when the mount goes.
    const auto mount = testsupport::ScratchMount::tmpfs(folder, 64 * 1024);
    // Mounting may not be allowed where the tests run; the test is then skipped with the reason
    // instead of failing.
    if (!mount.mounted())
        GTEST_SKIP() << mount.problem().toStdString();
    // Uses up the 64 KiB beforehand, so the cache finds no room when the library wants to write.
    ASSERT_TRUE(testsupport::fillUp(folder + QStringLiteral("/filler")));
    std::vector<QByteArray> paths;
    const QByteArray first = makeMp3(at(QStringLiteral("song0.mp3")), songOptions(QStringLiteral("Song 0")));
    paths.push_back(first);
    for (int i = 1; i < 50; ++i) {
        // The songs lie beside the small mount and not in it, so just the cache suffers from the
        // full disk. All of them are copies of song0, which is why one title is expected for each.
        paths.push_back(pathOf(QStringLiteral("song%1.mp3").arg(i)));
        QFile::copy(QFile::decodeName(first), QFile::decodeName(paths.back()));
    }
    const QString cache = folder + QStringLiteral("/tunewell/tags.sqlite");
    const auto library = readAll(paths, cache);
    for (const QByteArray& path : paths) {
        ASSERT_NE(library->find(path), nullptr);
        EXPECT_EQ(library->find(path)->title, QStringLiteral("Song 0"));
    }
}

TEST_F(TagsTest, TheCacheIsPrivate)
{
    const QByteArray path = makeMp3(at(QStringLiteral("song.mp3")), songOptions(QStringLiteral("Mine")));
    readAll({path}, cacheFile());
    // Masks out the file type and compares the rights: the owner alone may read and write the
    // file, and the folder checked next is closed to others as well.
    EXPECT_EQ(statOf(QFile::encodeName(cacheFile())).st_mode & 0777, 0600u);
    EXPECT_EQ(statOf(QFile::encodeName(QFileInfo(cacheFile()).absolutePath())).st_mode & 0777, 0700u);
}

// --- the library ---

class LibraryTest : public TagsTest {
protected:
    // Runs lame once and copies its file 120 times. The tests count files and watch their order,
    // so equal content does no harm.
    void SetUp() override
    {
        const QByteArray model = makeMp3(at(QStringLiteral("model.mp3")), songOptions(QStringLiteral("Model")));
        for (int i = 0; i < 120; ++i) {
            m_paths.push_back(pathOf(QStringLiteral("song%1.mp3").arg(i, 3, 10, QLatin1Char('0'))));
            ASSERT_TRUE(QFile::copy(QFile::decodeName(model), QFile::decodeName(m_paths.back())));
        }
    }
    std::vector<QByteArray> m_paths;
};

TEST_F(LibraryTest, FilesNearestToTheScreenAreReadFirst)
{
    // With a single reader the files end in the order they were started. Several readers could
    // finish a later file first and break the check below without any mistake in the order.
    tags::Library library(tags::Library::Options{QString(), 1});
    // Turned round, so that reading in the order of the names would not pass by chance.
    std::vector<QByteArray> wish(m_paths.rbegin(), m_paths.rend());
    QSignalSpy allIn(&library, &tags::TagSource::allIn);
    std::vector<size_t> readAtEachArrival;
    bool prefix = true;
    QObject::connect(&library, &tags::TagSource::arrived, [&] {
        // Counts the files at the front of the wish that are done; all behind them must still be
        // pending. With files 0, 1 and 3 done the count would be 2, and file 3 would clear the
        // flag.
        size_t read = 0;
        while (read < wish.size() && library.state(wish[read]) != State::Pending)
            ++read;
        for (size_t i = read; i < wish.size(); ++i)
            prefix = prefix && library.state(wish[i]) == State::Pending;
        readAtEachArrival.push_back(read);
    });
    library.want(wish);
    // No event has been handled since the wish was made, so every file of it is still open at this
    // point.
    EXPECT_EQ(library.pending(), wish.size());
    EXPECT_EQ(library.state(wish.front()), State::Pending);
    ASSERT_TRUE(allIn.wait(20000));
    EXPECT_TRUE(prefix) << "a file was read before one nearer the screen";
    ASSERT_FALSE(readAtEachArrival.empty());
    EXPECT_EQ(readAtEachArrival.back(), wish.size());
}

TEST_F(LibraryTest, TagsArriveInBatchesAtMostEverySixteenMilliseconds)
{
    // Eight readers finish files close together, which gives the batching something to gather.
    tags::Library library(tags::Library::Options{QString(), 8});
    QSignalSpy allIn(&library, &tags::TagSource::allIn);
    std::vector<qint64> times;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&library, &tags::TagSource::arrived, [&] { times.push_back(clock.nsecsElapsed()); });
    library.want(m_paths);
    ASSERT_TRUE(allIn.wait(20000));
    EXPECT_EQ(allIn.count(), 1);
    EXPECT_EQ(library.pending(), 0u);
    ASSERT_FALSE(times.empty());
    // Fewer signals than the 120 files prove that at least one signal carried several.
    EXPECT_LT(times.size(), m_paths.size());
    // The bound is 15 ms, one less than the interval the test is named after, so a timer that
    // fires slightly early does not fail it.
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], 15'000'000) << "arrivals " << i - 1 << " and " << i;
    for (const QByteArray& path : m_paths) {
        ASSERT_NE(library.find(path), nullptr);
        EXPECT_EQ(library.find(path)->title, QStringLiteral("Model"));
    }
    // Repeated names are held once.
    EXPECT_EQ(library.find(m_paths.front())->artist.constData(), library.find(m_paths.back())->artist.constData());
}

TEST_F(LibraryTest, AWishReplacesTheLastAndEndsInAllIn)
{
    tags::Library library(tags::Library::Options{QString(), 4});
    QSignalSpy allIn(&library, &tags::TagSource::allIn);
    // The first wish names files 0 to 99 and the second 90 to 119, with the last one twice. That
    // makes 31 names but 30 files, the number pending and read below.
    const std::vector<QByteArray> first(m_paths.begin(), m_paths.begin() + 100);
    // The second names a file twice, and some of the first.
    std::vector<QByteArray> second(m_paths.begin() + 90, m_paths.end());
    second.push_back(m_paths.back());
    library.want(first);
    // Follows with no event loop in between, so files 0 to 89 are dropped before any is read, and
    // the first wish gets no allIn of its own.
    library.want(second);
    EXPECT_EQ(library.pending(), 30u);
    ASSERT_TRUE(allIn.wait(20000));
    EXPECT_EQ(allIn.count(), 1);
    EXPECT_EQ(library.pending(), 0u);
    for (const QByteArray& path : second)
        EXPECT_EQ(library.state(path), State::Read);
    // A wish of files all known ends at once, though later, as a signal does.
    library.want(second);
    EXPECT_EQ(library.pending(), 0u);
    // Still 1 although nothing is pending: the signal is not sent from within want(), so a caller
    // may connect or finish its own work first.
    EXPECT_EQ(allIn.count(), 1);
    ASSERT_TRUE(allIn.wait(5000));
    // Only the files of the wish that holds were read, each once.
    EXPECT_EQ(library.filesRead(), 30u);
}

TEST_F(LibraryTest, ALibraryGoneWhileReadingGetsNothingAndNothingBreaks)
{
    // Gone at once (the cache not asked yet), and gone with readers at work.
    for (const bool midway : {false, true}) {
        SCOPED_TRACE(midway ? "while reading" : "at once");
        // A single reader keeps most of the 120 files waiting when the first batch arrives, so the
        // library can be destroyed in the middle of its work.
        auto library = std::make_unique<tags::Library>(tags::Library::Options{cacheFile(), 1});
        QSignalSpy arrived(library.get(), &tags::TagSource::arrived);
        library->want(m_paths);
        if (midway) {
            ASSERT_TRUE(arrived.wait(20000));
            // Makes sure the round is what it claims; with all files read it would just repeat an
            // ordinary end.
            ASSERT_GT(library->pending(), 0u);
        }
        // The spy still exists when the library goes, which is allowed: Qt cuts a connection when
        // its sender is destroyed.
        library.reset();
        // Under the address sanitizer, anything handed to the library after it went fails here.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // What was read before it went is still good.
    const auto later = readAll(m_paths, cacheFile());
    for (const QByteArray& path : m_paths) {
        ASSERT_NE(later->find(path), nullptr);
        EXPECT_EQ(later->find(path)->title, QStringLiteral("Model"));
    }
}

} // namespace
