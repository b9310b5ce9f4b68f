// The songs of real MP3s through the real main window and the program's tag
// reader: files written by lame with known tags, Show Titles on a list with a
// tagged and a tagless file, a second start that shows the tags from the
// cache without reading a file, and a damaged cache that costs only a read.
#include "app/frmmain.h"
#include "playlist/playlistmodel.h"
#include "support/recording_services.h"
#include "support/store.h"
#include "tags/library.h"
#include "widgets/window_helpers.h"

#include <QDataStream>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::writeFile;

// One second of silence as a WAV file, for lame to encode.
QByteArray silence()
{
    constexpr int rate = 8000;
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 data = rate * 2;
    out.writeRawData("RIFF", 4);
    out << quint32(36 + data);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << data;
    wav.append(QByteArray(int(data), '\0'));
    return wav;
}

const QStringList kShown = {"#EXTM3U", "#EXTINF:7,Listed", "Listed | 0:01", QStringLiteral("Abba \u2013 Waterloo | 0:01"),
                            "http://radio.example/s", "bare | 0:01"};

class SongsLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::writeWindowStore();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(writeFile(path("silence.wav"), silence()));
        encode("waterloo.mp3", {"--ta", "Abba", "--tt", "Waterloo", "--tl", "Arrival", "--tn", "3"});
        encode("bare.mp3", {});
        ASSERT_TRUE(writeFile(path("list.m3u"), "#EXTM3U\r\n#EXTINF:7,Listed\r\nbare.mp3\r\nwaterloo.mp3\r\n"
                                                "http://radio.example/s\r\nbare.mp3\r\n"));
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QString cacheFile() const { return dir.filePath(QStringLiteral("cache/tunewell/tags.sqlite")); }

    void encode(const char* name, const QStringList& tags)
    {
        QProcess lame;
        lame.start(QStringLiteral("lame"), QStringList{QStringLiteral("--quiet")} + tags
                                               + QStringList{path("silence.wav"), path(name)});
        ASSERT_TRUE(lame.waitForFinished(30000));
        ASSERT_EQ(lame.exitCode(), 0) << lame.readAllStandardError().toStdString();
    }

    // A start of the program's window over that library: the list loaded,
    // titles shown; the rows once they show what is expected, or as they
    // stand after 20 s.
    QStringList shownBy(tags::Library& library, const QStringList& expected)
    {
        frmmain window;
        window.setTagSource(&library);
        window.keepShowTitlesIn(dir.filePath(QStringLiteral("state")));
        window.showTitlesToggled(true);
        dialogs.answers.push_back(path("list.m3u"));
        QTest::mouseClick(window.cmd_load, Qt::LeftButton);
        const auto rows = [&] {
            QStringList out;
            const QAbstractItemModel* model = window.lst_mp3->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex index = model->index(row, 0);
                const QString length = index.data(playlist::PlaylistModel::LengthRole).toString();
                out << index.data().toString() + (length.isEmpty() ? QString() : QStringLiteral(" | ") + length);
            }
            return out;
        };
        QTest::qWaitFor([&] { return rows() == expected; }, 20000);
        EXPECT_EQ(library.pending(), 0u);
        return rows();
    }

    QTemporaryDir dir;
    platform::RecordingMessageBoxes boxes;
    platform::RecordingFileDialogs dialogs;
};

TEST_F(SongsLibrary, TheNextStartShowsTheTagsFromTheCacheWithoutReadingAFile)
{
    {
        tags::Library first({cacheFile(), 4});
        EXPECT_EQ(shownBy(first, kShown), kShown);
        EXPECT_EQ(first.filesRead(), 2u);
    }
    ASSERT_TRUE(QFileInfo::exists(cacheFile()));
    tags::Library second({cacheFile(), 4});
    EXPECT_EQ(shownBy(second, kShown), kShown);
    EXPECT_EQ(second.filesRead(), 0u);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SongsLibrary, ADamagedCacheCostsOnlyAReadAndShowsTheRightTags)
{
    {
        tags::Library first({cacheFile(), 4});
        EXPECT_EQ(shownBy(first, kShown), kShown);
    }
    // Every byte after the header overwritten: the database is no database.
    QFile cache(cacheFile());
    ASSERT_TRUE(cache.open(QIODevice::ReadWrite));
    const qint64 size = cache.size();
    ASSERT_GT(size, 100);
    cache.seek(16);
    cache.write(QByteArray(int(size - 16), '\x5a'));
    cache.close();
    {
        tags::Library damaged({cacheFile(), 4});
        EXPECT_EQ(shownBy(damaged, kShown), kShown);
        EXPECT_EQ(damaged.filesRead(), 2u);
    }
    tags::Library again({cacheFile(), 4});
    EXPECT_EQ(shownBy(again, kShown), kShown);
    EXPECT_EQ(again.filesRead(), 0u); // made anew, and kept
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
