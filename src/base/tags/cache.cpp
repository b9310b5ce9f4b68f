#include "tags/cache.h"

#include "platform/privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <unordered_set>

namespace tags {
namespace {

// The rows' layout; another number in the file means rows of another layout,
// which are dropped rather than misread.
constexpr int kLayout = 1;
// Another program holding the database is waited for this long at most.
constexpr int kBusyMs = 50;

// Rows handed out at a time: each is a short stop for the interface thread.
constexpr size_t kLookupBatch = 512;

constexpr const char* kColumns = "path, size, mtime, state, title, artist, album, genre, track, disc, year, seconds";

struct ByteHash {
    size_t operator()(const QByteArray& bytes) const { return qHash(bytes); }
};

int primary(int code) { return code & 0xff; }

QString text(sqlite3_stmt* statement, int column)
{
    const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return chars ? QString::fromUtf8(chars, sqlite3_column_bytes(statement, column)) : QString();
}

// A row from column 1 on (column 0 is the path).
FileRead fromRow(sqlite3_stmt* statement)
{
    FileRead read;
    read.stamp = {sqlite3_column_int64(statement, 1), sqlite3_column_int64(statement, 2)};
    read.state = sqlite3_column_int(statement, 3) == 1 ? State::Read : State::NoSong;
    if (read.state == State::Read) {
        read.tags.title = text(statement, 4);
        read.tags.artist = text(statement, 5);
        read.tags.album = text(statement, 6);
        read.tags.genre = text(statement, 7);
        read.tags.track = sqlite3_column_int(statement, 8);
        read.tags.disc = sqlite3_column_int(statement, 9);
        read.tags.year = sqlite3_column_int(statement, 10);
        read.tags.seconds = sqlite3_column_type(statement, 11) == SQLITE_NULL ? -1 : sqlite3_column_int(statement, 11);
    }
    return read;
}

// The statement keeps pointers to what it was given until it is reset;
// texts stay alive here until then.
class Binder {
public:
    explicit Binder(sqlite3_stmt* statement) : m_statement(statement) {}
    ~Binder()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    void blob(int index, const QByteArray& bytes)
    {
        sqlite3_bind_blob(m_statement, index, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
    }
    void text(int index, const QString& value)
    {
        if (value.isEmpty()) {
            sqlite3_bind_null(m_statement, index);
            return;
        }
        m_texts.push_back(value.toUtf8());
        sqlite3_bind_text(m_statement, index, m_texts.back().constData(), int(m_texts.back().size()), SQLITE_STATIC);
    }
    void number(int index, qint64 value) { sqlite3_bind_int64(m_statement, index, value); }
    void numberOrNull(int index, qint64 value, qint64 none)
    {
        if (value == none)
            sqlite3_bind_null(m_statement, index);
        else
            sqlite3_bind_int64(m_statement, index, value);
    }

private:
    sqlite3_stmt* m_statement;
    std::vector<QByteArray> m_texts;
};

} // namespace

Cache::Cache(QString file) : m_file(std::move(file)) {}

Cache::~Cache() { close(); }

bool Cache::damaged(int code) const
{
    return primary(code) == SQLITE_CORRUPT || primary(code) == SQLITE_NOTADB;
}

void Cache::close()
{
    sqlite3_finalize(m_select);
    sqlite3_finalize(m_insert);
    sqlite3_finalize(m_all);
    m_select = m_insert = m_all = nullptr;
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

void Cache::rebuild()
{
    close();
    // Kept beside for whoever wants to see what happened; an older one goes.
    const QString aside = m_file + QStringLiteral(".damaged");
    QFile::remove(aside);
    if (!QFile::rename(m_file, aside))
        QFile::remove(m_file);
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(m_file + QLatin1String(suffix));
    ++m_rebuilds;
}

bool Cache::open()
{
    if (m_file.isEmpty())
        return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!platform::privateFolder(QFileInfo(m_file).absolutePath()).isEmpty())
            return false;
        const QByteArray name = QFile::encodeName(m_file);
        int code = sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (code == SQLITE_OK) {
            platform::privateFile(m_file);
            sqlite3_busy_timeout(m_db, kBusyMs);
            // A cache: a lost last write costs a read, so the disk is not made to wait.
            // The table is read in one pass: a large page cache would only hold memory.
            code = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-512",
                                nullptr, nullptr, nullptr);
        }
        if (code == SQLITE_OK)
            code = prepare() ? SQLITE_OK : sqlite3_errcode(m_db);
        if (code == SQLITE_OK)
            return true;
        const bool broken = damaged(code);
        close();
        if (!broken)
            return false;
        rebuild();
    }
    return false;
}

bool Cache::prepare()
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &statement, nullptr) != SQLITE_OK)
        return false;
    const int stepped = sqlite3_step(statement);
    const int layout = stepped == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    if (stepped != SQLITE_ROW)
        return false;
    if (layout != kLayout) {
        // Without rowid, the path is stored once: in the key.
        const QByteArray create = QByteArrayLiteral(
            "BEGIN IMMEDIATE; DROP TABLE IF EXISTS files; "
            "CREATE TABLE files(path BLOB PRIMARY KEY NOT NULL, size INTEGER NOT NULL, mtime INTEGER NOT NULL, "
            "state INTEGER NOT NULL, title TEXT, artist TEXT, album TEXT, genre TEXT, track INTEGER, disc INTEGER, "
            "year INTEGER, seconds INTEGER) WITHOUT ROWID; PRAGMA user_version=")
            + QByteArray::number(kLayout) + "; COMMIT";
        if (sqlite3_exec(m_db, create.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    if (sqlite3_prepare_v2(m_db, "SELECT count(*) FROM files", -1, &statement, nullptr) != SQLITE_OK)
        return false;
    const bool counted = sqlite3_step(statement) == SQLITE_ROW;
    m_rows = counted ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    if (!counted)
        return false;
    const QByteArray columns(kColumns);
    return sqlite3_prepare_v3(m_db, ("SELECT " + columns + " FROM files WHERE path = ?1").constData(), -1,
                              SQLITE_PREPARE_PERSISTENT, &m_select, nullptr) == SQLITE_OK
        && sqlite3_prepare_v3(m_db, ("SELECT " + columns + " FROM files").constData(), -1,
                              SQLITE_PREPARE_PERSISTENT, &m_all, nullptr) == SQLITE_OK
        && sqlite3_prepare_v3(m_db,
                              ("INSERT OR REPLACE INTO files(" + columns + ") VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)").constData(),
                              -1, SQLITE_PREPARE_PERSISTENT, &m_insert, nullptr) == SQLITE_OK;
}

// Hands out the rows found a batch at a time.
class Cache::Delivery {
public:
    explicit Delivery(const Found& found) : m_found(found) {}
    void add(CachedFile file)
    {
        m_batch.push_back(std::move(file));
        if (m_batch.size() >= kLookupBatch)
            flush();
    }
    void flush()
    {
        if (m_batch.empty())
            return;
        m_found(std::move(m_batch));
        m_batch.clear();
    }

private:
    const Found& m_found;
    std::vector<CachedFile> m_batch;
};

int Cache::scan(const std::vector<QByteArray>& paths, bool checkFiles, Delivery& delivery)
{
    std::unordered_set<QByteArray, ByteHash> wanted(paths.begin(), paths.end());
    const Binder reset(m_all);
    int code;
    while ((code = sqlite3_step(m_all)) == SQLITE_ROW) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_all, 0));
        const auto hit = wanted.find(QByteArray::fromRawData(bytes, sqlite3_column_bytes(m_all, 0)));
        if (hit == wanted.end())
            continue;
        FileRead read = fromRow(m_all);
        if (!checkFiles || stampOf(*hit) == read.stamp)
            delivery.add({*hit, std::move(read)});
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

int Cache::select(const std::vector<QByteArray>& paths, bool checkFiles, Delivery& delivery)
{
    for (const QByteArray& path : paths) {
        Binder bind(m_select);
        bind.blob(1, path);
        const int code = sqlite3_step(m_select);
        if (code == SQLITE_ROW) {
            FileRead read = fromRow(m_select);
            if (!checkFiles || stampOf(path) == read.stamp)
                delivery.add({path, std::move(read)});
        } else if (code != SQLITE_DONE) {
            return code;
        }
    }
    return SQLITE_OK;
}

void Cache::lookup(const std::vector<QByteArray>& paths, bool checkFiles, const Found& found)
{
    if (paths.empty() || (!m_db && !open()))
        return;
    Delivery delivery(found);
    // One pass over the table when the wish is a fair part of it; a lookup
    // per path when the table is much larger than the wish.
    const int code = qint64(paths.size()) * 8 >= m_rows ? scan(paths, checkFiles, delivery) : select(paths, checkFiles, delivery);
    // A row given out is (or is to be) checked against its file's size and
    // time to the nanosecond: sound, even when a page further on is damaged.
    delivery.flush();
    // Made anew: what it held is read from the files again and written there.
    if (damaged(code))
        rebuild();
    // The page cache only helped this pass; the memory goes back.
    if (m_db)
        sqlite3_db_release_memory(m_db);
}

bool Cache::write(const std::vector<CachedFile>& files)
{
    int code = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    qint64 added = 0;
    for (size_t i = 0; code == SQLITE_OK && i < files.size(); ++i) {
        const CachedFile& file = files[i];
        if (file.read.stamp.size < 0)
            continue;
        Binder bind(m_insert);
        bind.blob(1, file.path);
        bind.number(2, file.read.stamp.size);
        bind.number(3, file.read.stamp.mtimeNs);
        bind.number(4, file.read.state == State::Read ? 1 : 2);
        const Tags& tags = file.read.tags;
        bind.text(5, tags.title);
        bind.text(6, tags.artist);
        bind.text(7, tags.album);
        bind.text(8, tags.genre);
        bind.numberOrNull(9, tags.track, 0);
        bind.numberOrNull(10, tags.disc, 0);
        bind.numberOrNull(11, tags.year, 0);
        bind.numberOrNull(12, tags.seconds, -1);
        code = sqlite3_step(m_insert);
        code = code == SQLITE_DONE ? SQLITE_OK : code;
        ++added;
    }
    if (code == SQLITE_OK)
        code = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        m_rows += added;
        return true;
    }
    // Busy, full or broken: nothing of this batch is kept.
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (damaged(code))
        rebuild();
    return false;
}

bool Cache::store(const std::vector<CachedFile>& files)
{
    if (files.empty())
        return true;
    // A database found damaged is made anew and given the batch once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!m_db && !open())
            return false;
        if (write(files)) {
            // The pages written are on disk; the memory that held them goes back.
            sqlite3_db_release_memory(m_db);
            return true;
        }
        if (m_db)
            return false;
    }
    return false;
}

} // namespace tags
