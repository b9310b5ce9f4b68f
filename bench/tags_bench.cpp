// Tags for a list of 32,767 tagged MP3s of about 20 KB (on 2 cores: run it
// under taskset -c 0,1).
//   BM_Tags/cold    the library (12 readers, a new cache written as it goes)
//                   from want() to allIn() with the files dropped from the
//                   page cache before each run, beside the floor: TagLib in
//                   one plain loop on one thread (a stat, title, artist,
//                   album, genre, track, year, the length from the fast audio
//                   properties), dropped the same way; in turns, which goes first;
//   BM_Tags/warm    the same with the files in the page cache;
//   BM_Tags/cache   a second start: a new library on the cache the first one
//                   wrote, beside the floor: the same rows written by plain
//                   SQLite, read back on a new connection in one query, each
//                   file's size and time checked with a stat.
// Counters: medians of the iterations' library and floor times and of their
// ratios; the time to the first tag (the first arrived()) and to the last
// (allIn()); the interface thread's longest stall, as the longest gap between
// ticks of a 1 ms timer on it while the tags come in. BM_TagsMemory: the
// resident memory the library holding all tags adds to the list of paths
// alone, half a second after allIn() (the cache's last write done), after
// malloc_trim. BM_CacheSize: the cache's file beside the floor's.
//
// The files are made once, in tags-fixture beside the binary (reused by later
// runs): one lame file, copied with TagLib writing other tags into each copy.
// "Cold" drops only our files' pages (posix_fadvise), not the machine's cache.
#include "median.h"
#include "tags/library.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using benchsupport::median;

constexpr int kFiles = 32767;

QString g_fixture;
std::vector<QByteArray> g_paths;

// ---- the files ----------------------------------------------------------------------

bool makeFixture()
{
    const QString done = g_fixture + QStringLiteral("/complete");
    g_paths.clear();
    for (int i = 0; i < kFiles; ++i) {
        const int album = i / 16;
        g_paths.push_back(QFile::encodeName(g_fixture)
                          + QStringLiteral("/Artist %1/Album %2/%3 Song %4.mp3")
                                .arg(album % 600).arg(album).arg(i % 16 + 1, 2, 10, QLatin1Char('0')).arg(i)
                                .toUtf8());
    }
    if (QFile::exists(done))
        return true;
    std::fprintf(stderr, "Making %d MP3s in %s (once)...\n", kFiles, qPrintable(g_fixture));
    if (!QDir().mkpath(g_fixture))
        return false;
    // About 20 KB: 1.2 s at 128 kbit/s.
    const QString model = g_fixture + QStringLiteral("/model.mp3");
    QProcess lame;
    lame.start(QStringLiteral("lame"), {QStringLiteral("-r"), QStringLiteral("-s"), QStringLiteral("44.1"),
                                        QStringLiteral("-m"), QStringLiteral("m"), QStringLiteral("--bitwidth"),
                                        QStringLiteral("16"), QStringLiteral("-b"), QStringLiteral("128"),
                                        QStringLiteral("--silent"), QStringLiteral("-"), model});
    if (!lame.waitForStarted())
        return false;
    lame.write(QByteArray(int(44100 * 2 * 1.2), '\0'));
    lame.closeWriteChannel();
    if (!lame.waitForFinished(60000) || lame.exitCode() != 0)
        return false;
    for (int i = 0; i < kFiles; ++i) {
        const QString path = QFile::decodeName(g_paths[size_t(i)]);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        if (!QFile::copy(model, path))
            return false;
        const int album = i / 16;
        TagLib::MPEG::File file(g_paths[size_t(i)].constData(), false);
        TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
        tag->setTitle(TagLib::String(QStringLiteral("Song %1 of the day").arg(i).toStdString(), TagLib::String::UTF8));
        tag->setArtist(TagLib::String(QStringLiteral("Artist %1").arg(album % 600).toStdString(), TagLib::String::UTF8));
        tag->setAlbum(TagLib::String(QStringLiteral("Album %1").arg(album).toStdString(), TagLib::String::UTF8));
        tag->setGenre(TagLib::String(QStringLiteral("Genre %1").arg(album % 24).toStdString(), TagLib::String::UTF8));
        tag->setTrack(unsigned(i % 16 + 1));
        tag->setYear(unsigned(1960 + album % 60));
        if (!file.save(TagLib::MPEG::File::ID3v2))
            return false;
    }
    QFile mark(done);
    return mark.open(QIODevice::WriteOnly);
}

// Drops our files' pages from the page cache: the next read comes from the disk.
void dropFiles()
{
    for (const QByteArray& path : g_paths) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fdatasync(fd);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
}

// ---- the floors -------------------------------------------------------------------

struct FloorRow {
    std::string path, title, artist, album, genre;
    long long size = 0, mtime = 0;
    unsigned track = 0, year = 0;
    int length = -1;
};

// TagLib in one plain loop on one thread.
std::vector<FloorRow> floorLoop()
{
    std::vector<FloorRow> rows;
    rows.reserve(g_paths.size());
    for (const QByteArray& path : g_paths) {
        struct stat status {};
        if (::stat(path.constData(), &status) != 0)
            continue;
        TagLib::FileRef file(path.constData(), true, TagLib::AudioProperties::Fast);
        if (file.isNull() || !file.tag())
            continue;
        FloorRow row;
        row.path = path.toStdString();
        row.size = status.st_size;
        row.mtime = status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec;
        const TagLib::Tag* tag = file.tag();
        row.title = tag->title().to8Bit(true);
        row.artist = tag->artist().to8Bit(true);
        row.album = tag->album().to8Bit(true);
        row.genre = tag->genre().to8Bit(true);
        row.track = tag->track();
        row.year = tag->year();
        if (file.audioProperties())
            row.length = file.audioProperties()->lengthInSeconds();
        rows.push_back(std::move(row));
    }
    return rows;
}

QString floorDatabase() { return g_fixture + QStringLiteral("/floor.sqlite"); }

bool writeFloorDatabase(const std::vector<FloorRow>& rows)
{
    QFile::remove(floorDatabase());
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(floorDatabase()).constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db,
                 "CREATE TABLE tags(path TEXT PRIMARY KEY, size INTEGER, mtime INTEGER, title TEXT, artist TEXT, "
                 "album TEXT, genre TEXT, track INTEGER, year INTEGER, length INTEGER); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO tags VALUES(?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
    for (const FloorRow& row : rows) {
        sqlite3_bind_text(insert, 1, row.path.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(insert, 2, row.size);
        sqlite3_bind_int64(insert, 3, row.mtime);
        sqlite3_bind_text(insert, 4, row.title.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 5, row.artist.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 6, row.album.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 7, row.genre.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 8, int(row.track));
        sqlite3_bind_int(insert, 9, int(row.year));
        sqlite3_bind_int(insert, 10, row.length);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The rows read back in one query on a new connection, each checked against its file.
size_t floorQuery()
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(floorDatabase()).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 0;
    sqlite3_stmt* all = nullptr;
    sqlite3_prepare_v2(db, "SELECT path, size, mtime, title, artist, album, genre, track, year, length FROM tags", -1,
                       &all, nullptr);
    std::vector<FloorRow> rows;
    rows.reserve(g_paths.size());
    while (sqlite3_step(all) == SQLITE_ROW) {
        const char* path = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        struct stat status {};
        if (::stat(path, &status) != 0 || status.st_size != sqlite3_column_int64(all, 1)
            || status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec != sqlite3_column_int64(all, 2))
            continue;
        FloorRow row;
        row.path = path;
        row.title = reinterpret_cast<const char*>(sqlite3_column_text(all, 3));
        row.artist = reinterpret_cast<const char*>(sqlite3_column_text(all, 4));
        row.album = reinterpret_cast<const char*>(sqlite3_column_text(all, 5));
        row.genre = reinterpret_cast<const char*>(sqlite3_column_text(all, 6));
        row.track = unsigned(sqlite3_column_int(all, 7));
        row.year = unsigned(sqlite3_column_int(all, 8));
        row.length = sqlite3_column_int(all, 9);
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(all);
    sqlite3_close(db);
    return rows.size();
}

// ---- the library --------------------------------------------------------------------

QString cacheFile() { return g_fixture + QStringLiteral("/cache/tags.sqlite"); }

void removeCache()
{
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(cacheFile() + QLatin1String(suffix));
}

struct Run {
    double seconds = -1; // to allIn(): the last tag
    double firstSeconds = -1;
    double longestStallMs = 0;
    double wantMs = 0; // the call itself, on the interface thread
    quint64 filesRead = 0;
    bool right = false;
};

Run runLibrary()
{
    Run run;
    tags::Library library(tags::Library::Options{cacheFile(), 12});
    QElapsedTimer clock;
    bool done = false;
    QObject::connect(&library, &tags::TagSource::arrived, [&] {
        if (run.firstSeconds < 0)
            run.firstSeconds = double(clock.nsecsElapsed()) * 1e-9;
    });
    QObject::connect(&library, &tags::TagSource::allIn, [&] {
        run.seconds = double(clock.nsecsElapsed()) * 1e-9;
        done = true;
    });
    // The interface thread's heartbeat: a gap between ticks is a stall.
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    heartbeat.start();
    sinceTick.start();
    clock.start();
    library.want(g_paths);
    run.wantMs = double(clock.nsecsElapsed()) * 1e-6;
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    longest = std::max(longest, sinceTick.nsecsElapsed());
    run.longestStallMs = double(longest) * 1e-6;
    run.filesRead = library.filesRead();
    run.right = library.pending() == 0;
    for (size_t i = 0; run.right && i < g_paths.size(); i += 997) {
        const tags::Tags* found = library.find(g_paths[i]);
        run.right = found && found->title == QStringLiteral("Song %1 of the day").arg(i) && found->seconds == 1;
    }
    return run;
}

double timed(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) * 1e-9;
}

struct Figures {
    std::vector<double> library, floor, ratio, first, stall, want;
    void add(const Run& run, double floorSeconds)
    {
        library.push_back(run.seconds);
        floor.push_back(floorSeconds);
        ratio.push_back(run.seconds / floorSeconds);
        first.push_back(run.firstSeconds);
        stall.push_back(run.longestStallMs);
        want.push_back(run.wantMs);
    }
    void report(benchmark::State& state) const
    {
        state.counters["library_ms"] = median(library) * 1e3;
        state.counters["floor_ms"] = median(floor) * 1e3;
        state.counters["ratio"] = median(ratio);
        state.counters["first_tag_ms"] = median(first) * 1e3;
        state.counters["last_tag_ms"] = median(library) * 1e3;
        state.counters["longest_stall_ms"] = *std::max_element(stall.begin(), stall.end());
        state.counters["median_stall_ms"] = median(stall);
        state.counters["want_call_ms"] = median(want);
    }
};

void BM_Tags(benchmark::State& state, bool cold)
{
    Figures figures;
    for (auto _ : state) {
        const bool libraryFirst = figures.library.size() % 2 == 0;
        double floor = 0;
        Run run;
        for (int turn = 0; turn < 2; ++turn) {
            if (cold)
                dropFiles();
            if ((turn == 0) == libraryFirst) {
                removeCache();
                run = runLibrary();
            } else {
                size_t rows = 0;
                floor = timed([&] { rows = floorLoop().size(); });
                if (rows != g_paths.size()) {
                    state.SkipWithError("the floor missed files");
                    return;
                }
            }
        }
        if (!run.right || run.filesRead != g_paths.size()) {
            state.SkipWithError("the library gave wrong tags or read files twice");
            return;
        }
        state.SetIterationTime(run.seconds);
        figures.add(run, floor);
    }
    figures.report(state);
}

void BM_TagsFromCache(benchmark::State& state)
{
    // What a first start leaves, and the floor's rows.
    removeCache();
    runLibrary();
    if (!writeFloorDatabase(floorLoop())) {
        state.SkipWithError("could not write the floor's database");
        return;
    }
    Figures figures;
    for (auto _ : state) {
        const bool libraryFirst = figures.library.size() % 2 == 0;
        double floor = 0;
        Run run;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == libraryFirst) {
                run = runLibrary();
            } else {
                size_t rows = 0;
                floor = timed([&] { rows = floorQuery(); });
                if (rows != g_paths.size()) {
                    state.SkipWithError("the floor's query missed rows");
                    return;
                }
            }
        }
        if (!run.right || run.filesRead != 0) {
            state.SkipWithError("the second start gave wrong tags or read files");
            return;
        }
        state.SetIterationTime(run.seconds);
        figures.add(run, floor);
    }
    figures.report(state);
}

qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong() * 1024;
    return -1;
}

// The list's paths are held already (as the playlist holds them); the
// library, its tags, its threads and its cache connection come on top.
void BM_TagsMemory(benchmark::State& state, bool fromCache)
{
    if (!fromCache)
        removeCache();
    for (auto _ : state) {
        malloc_trim(0);
        const qint64 before = residentBytes();
        auto library = std::make_unique<tags::Library>(tags::Library::Options{cacheFile(), 12});
        bool done = false;
        QObject::connect(library.get(), &tags::TagSource::allIn, [&] { done = true; });
        library->want(g_paths);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Held, not being made: the last rows written to the cache meanwhile.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        malloc_trim(0);
        const qint64 after = residentBytes();
        state.counters["MB_above_list"] = double(after - before) / (1024.0 * 1024.0);
        state.counters["files_read"] = double(library->filesRead());
    }
}

void BM_CacheSize(benchmark::State& state)
{
    for (auto _ : state) {
        removeCache();
        runLibrary(); // and gone: its last rows written
        const double cache = double(QFileInfo(cacheFile()).size() + QFileInfo(cacheFile() + QStringLiteral("-wal")).size());
        if (!QFile::exists(floorDatabase()))
            writeFloorDatabase(floorLoop());
        const double floor = double(QFileInfo(floorDatabase()).size());
        state.counters["cache_MB"] = cache / (1024.0 * 1024.0);
        state.counters["floor_db_MB"] = floor / (1024.0 * 1024.0);
        state.counters["ratio"] = cache / floor;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_fixture = QCoreApplication::applicationDirPath() + QStringLiteral("/tags-fixture");
    if (!makeFixture()) {
        std::fprintf(stderr, "could not make the files in %s\n", qPrintable(g_fixture));
        return 1;
    }
    benchmark::RegisterBenchmark("BM_Tags/cold", BM_Tags, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("BM_Tags/warm", BM_Tags, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
    benchmark::RegisterBenchmark("BM_Tags/cache", BM_TagsFromCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
    benchmark::RegisterBenchmark("BM_TagsMemory/from_files", BM_TagsMemory, false)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_TagsMemory/from_cache", BM_TagsMemory, true)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CacheSize", BM_CacheSize)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
