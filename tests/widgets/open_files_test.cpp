// frmmain::openFiles through the real main window: files and playlists in
// order, names kept as bytes, and one message naming what was not added.
#include "app/frmmain.h"
#include "support/recording_services.h"
#include "playlist/entries.h"
#include "support/store.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

using Entries = std::vector<QByteArray>;

// Each test gets a fresh temporary folder, a new option store and a real frmmain whose message
// boxes are recorded. The tests call openFiles directly and then compare the playlist with the
// recorded boxes.
class OpenFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Written before the window is built, so that the window starts from this store and not
        // from what an earlier test left.
        testsupport::writeWindowStore();
        ASSERT_TRUE(dir.isValid());
        // Kept as bytes, so that names which are not valid UTF-8 can be appended without passing
        // through QString.
        folder = QFile::encodeName(dir.path());
        window = std::make_unique<frmmain>();
        // Drops whatever was shown while the window was being built; the tests count only the
        // boxes that openFiles brings up.
        boxes.shown.clear();
    }

    // A file of these bytes under a name of these bytes; returns the name.
    QByteArray file(const QByteArray& name, const QByteArray& bytes = {})
    {
        const QByteArray path = folder + '/' + name;
        // Plain open takes the name byte for byte, so a lone \xe9 or a line break reaches the file
        // system unchanged.
        const int fd = ::open(path.constData(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
        EXPECT_GE(fd, 0) << path.constData();
        // With the default empty bytes this writes nothing and returns 0, which still matches the
        // size and leaves an empty file.
        EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
        return path;
    }

    // Used in failure output, so that an unexpected box is printed with its text.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const auto& box : boxes.shown)
            texts << box.text;
        return texts;
    }

    QTemporaryDir dir;
    QByteArray folder;
    platform::RecordingMessageBoxes boxes;
    platform::RecordingFileDialogs dialogs;
    // Declared last and so destroyed first, while the recorders and the folder it may use still
    // exist.
    std::unique_ptr<frmmain> window;
};

TEST_F(OpenFiles, FilesAndPlaylistEntriesArriveInOrderAsBytes)
{
    // The byte \xe9 before a dot is not valid UTF-8, so any round trip through text would change
    // this name.
    const QByteArray latin1 = file("caf\xe9.mp3");
    const QByteArray song = file("a song.MP3");
    // Load's rules: CR LF, CR alone, a last line without an end, empty lines kept.
    const QByteArray list = file("list.m3u", "/x/one.mp3\r\n\r\n/x/\xff.mp3\r/x/last.mp3");
    const QByteArray upper = file("OTHER.M3U", "/y/1.mp3\r\n");
    // Its content looks like an entry, but the name is not that of a playlist, so the file itself
    // is added and its line is not.
    const QByteArray notes = file("notes.txt", "/not/an/entry\r\n");

    // latin1 is given first and last, which shows that duplicates are kept.
    window->openFiles({latin1, list, song, upper, notes, latin1});

    // list.m3u gives four entries: the line ended by CR LF, the empty line, the line ended by CR
    // alone and the unfinished last one. With one from OTHER.M3U and the four plain files, latin1
    // counted twice, that makes nine.
    EXPECT_EQ(window->playlistEntries(),
              Entries({latin1, "/x/one.mp3", "", "/x/\xff.mp3", "/x/last.mp3", song, "/y/1.mp3", notes, latin1}));
    const QAbstractItemModel* cover = window->List2->model();
    EXPECT_EQ(cover->rowCount(), 9);
    EXPECT_TRUE(boxes.shown.empty()) << shownTexts().join('|').toStdString();
    // As after Add: Save As.. and Random on, nothing current.
    EXPECT_TRUE(window->cmd_save->isEnabled());
    EXPECT_TRUE(window->cmd_Random->isEnabled());
    EXPECT_FALSE(window->cmd_delete->isEnabled());
    EXPECT_EQ(window->currentIndex(), -1);
}

TEST_F(OpenFiles, WhatCannotBeAddedIsNamedInOneMessageAndTheRestIsAdded)
{
    const QByteArray good = file("good.mp3");
    // A line break is legal in a file name here, but a playlist holds one entry per line, so such
    // a name cannot be stored as one entry.
    const QByteArray lineBreak = file("two\nlines.mp3");
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("songs"))));
    // One line more than the limit, which the message below gives as 32,767.
    const QByteArray huge = file("huge.m3u", QByteArray("/s.mp3\r\n").repeated(playlist::kMaxEntries + 1));

    window->openFiles({folder + "/missing.mp3", good, lineBreak, folder + "/songs", huge, folder + "/no/such.m3u"});

    // None of the lines of huge.m3u arrive: a playlist that is too long is refused whole, not cut
    // at the limit.
    EXPECT_EQ(window->playlistEntries(), Entries({good}));
    ASSERT_EQ(boxes.shown.size(), 1u) << shownTexts().join('|').toStdString();
    const QString shown = QDir::toNativeSeparators(dir.path());
    // The lines follow the order of the arguments, with good.mp3 left out. A single arg call fills
    // in every %1.
    EXPECT_EQ(boxes.shown[0].text,
              QStringLiteral("%1/missing.mp3 does not exist.\n"
                             "%1/two\nlines.mp3 was not added: its name holds a line break.\n"
                             "%1/songs is a folder; folders are not added.\n"
                             "%1/huge.m3u holds more than 32,767 lines, and a playlist holds at most 32,767 entries.\n"
                             "%1/no/such.m3u does not exist.")
                  .arg(shown));
    EXPECT_EQ(boxes.shown[0].title, platform::kProgramTitle);
}

TEST_F(OpenFiles, APlaylistThatIsNoRegularFileIsRefusedUnread)
{
    // Read by Load's rules: a named pipe would block the program for good.
    const QByteArray pipe = folder + "/pipe.m3u";
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    const QByteArray good = file("good.mp3");

    // The pipe comes first, so the arrival of good.mp3 shows that openFiles went on after refusing
    // it.
    window->openFiles({pipe, good});

    EXPECT_EQ(window->playlistEntries(), Entries({good}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              QStringLiteral("%1/pipe.m3u is a named pipe, not a playlist file.").arg(QDir::toNativeSeparators(dir.path())));
}

TEST_F(OpenFiles, ASongThatIsNoRegularFileIsRefusedWithWhatItIs)
{
    const QByteArray pipe = folder + "/pipe.mp3";
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    const QByteArray link = folder + "/zero.mp3";
    // A link is judged by what it points to, but the message names the link itself.
    ASSERT_EQ(::symlink("/dev/zero", link.constData()), 0);
    const QByteArray good = file("good.mp3");

    window->openFiles({"/dev/zero", pipe, link, good});

    EXPECT_EQ(window->playlistEntries(), Entries({good}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("/dev/zero is a device, not a regular file.\n"
                                                  "%1/pipe.mp3 is a named pipe, not a regular file.\n"
                                                  "%1/zero.mp3 is a device, not a regular file.")
                                       .arg(QDir::toNativeSeparators(dir.path())));
}

TEST_F(OpenFiles, BeyondCapacityNothingIsAdded)
{
    // Exactly at the limit, so it is still accepted whole and without a box.
    const QByteArray full = file("full.m3u", QByteArray("/s.mp3\r\n").repeated(playlist::kMaxEntries));
    window->openFiles({full});
    ASSERT_EQ(window->playlistCount(), playlist::kMaxEntries);
    ASSERT_TRUE(boxes.shown.empty());

    window->openFiles({file("one more.mp3")});
    EXPECT_EQ(window->playlistCount(), playlist::kMaxEntries);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Nothing was added"))) << boxes.shown[0].text.toStdString();
}

TEST_F(OpenFiles, ManyRefusalsAreCutShort)
{
    Entries missing;
    for (int i = 0; i < 25; ++i)
        missing.push_back(folder + "/gone" + QByteArray::number(i) + ".mp3");
    window->openFiles(missing);
    ASSERT_EQ(boxes.shown.size(), 1u);
    const QStringList lines = boxes.shown[0].text.split('\n');
    // Ten refusals are named and the eleventh line counts the other 25 - 10 = 15.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("gone0.mp3 does not exist.")));
    EXPECT_EQ(lines[10], QStringLiteral("... and 15 more."));
}

TEST_F(OpenFiles, OneStartsFilesAreOneUndoStep)
{
    // From the first state, so the step must hold the buttons that openFiles
    // turns on after the entries are in.
    const playlist::EditorState before = window->editorState();
    const QByteArray list = file("list.m3u", "/x/one.mp3\r\n/x/two.mp3\r\n");
    const QByteArray song = file("song.mp3");

    window->openFiles({list, song});
    const playlist::EditorState after = window->editorState();
    ASSERT_EQ(window->playlistCount(), 3);

    // One step must take back all three entries, though they came from a playlist and a single
    // file.
    window->undoStep();
    EXPECT_EQ(window->editorState(), before);
    window->redoStep();
    EXPECT_EQ(window->editorState(), after);
}

TEST_F(OpenFiles, NoFilesChangeNothing)
{
    window->openFiles({});
    EXPECT_EQ(window->playlistCount(), 0);
    // Save As.. is turned on by adding files, so it must stay off when the list of files is empty.
    EXPECT_FALSE(window->cmd_save->isEnabled());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(OpenFiles, PresentingShowsAHiddenWindow)
{
    window->hide(); // as Ok or the notification area leave it
    ASSERT_FALSE(window->isVisible());
    // Must make the window visible again by itself, since nothing else here calls show.
    window->presentMainWindow();
    EXPECT_TRUE(window->isVisible());
}

} // namespace
