#pragma once
// The tags read so far, kept per file in an SQLite database between starts.
// A row is trusted only while its file has the size and modification time it
// had when it was read. Whatever goes wrong with the database (damaged,
// locked by another program, a full disk) costs only reading the files
// again: the cache never fails its caller or gives wrong tags.
//
// Used from one thread at a time (the library's cache thread): it opens the
// database at its first use, so the caller's thread never touches the disk.
#include "tags/reader.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tags {

struct CachedFile {
    QByteArray path;
    FileRead read;
};

class Cache {
public:
    explicit Cache(QString file);
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;
    ~Cache();

    // Gives found, a batch at a time as they are read, the rows of those
    // paths whose files still match them (or, without checkFiles, the rows to
    // be checked so by the caller); each path given shares its bytes with the
    // one asked for.
    using Found = std::function<void(std::vector<CachedFile>)>;
    void lookup(const std::vector<QByteArray>& paths, bool checkFiles, const Found& found);
    // Writes the files' rows in one transaction; false when the database
    // took none of them (they are simply read again next time).
    bool store(const std::vector<CachedFile>& files);

    // How often the database was found damaged and made anew.
    int rebuilds() const { return m_rebuilds; }
    QString file() const { return m_file; }

private:
    bool open();
    void close();
    bool prepare();
    // After SQLITE_CORRUPT or SQLITE_NOTADB: the file is moved aside and a new one made.
    void rebuild();
    bool damaged(int code) const;
    class Delivery;
    // SQLITE_OK, or the code that stopped the pass.
    int scan(const std::vector<QByteArray>& paths, bool checkFiles, Delivery& delivery);
    int select(const std::vector<QByteArray>& paths, bool checkFiles, Delivery& delivery);
    bool write(const std::vector<CachedFile>& files);

    QString m_file;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_select = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_all = nullptr;
    qint64 m_rows = 0; // about how many rows there are: picks a scan or lookups
    bool m_openFailed = false;
    int m_rebuilds = 0;
};

} // namespace tags
