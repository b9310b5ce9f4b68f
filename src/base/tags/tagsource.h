#pragma once
// What is known of the songs behind the entries: their tags, read off the
// interface thread and kept per file. Windows ask for the files they show and
// are told when tags come in; they never wait for a file.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <vector>

namespace tags {

struct Tags {
    QString title;
    QString artist;
    QString album;
    QString genre;
    int track = 0; // 0: none
    int disc = 0;  // 0: none
    int year = 0;  // 0: none
    int seconds = -1; // the length in whole seconds; -1: not known
    // Whether the file names its song at all: a title, an artist or an album.
    bool hasTags() const { return !title.isEmpty() || !artist.isEmpty() || !album.isEmpty(); }
    bool operator==(const Tags&) const = default;
};

enum class State {
    Pending, // not read yet
    Read,    // read: find() gives what the file holds (perhaps no tags, only a length)
    NoSong,  // read: not music, unreadable, or gone
};

class TagSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // path: a file's absolute path as the file system names it.
    virtual State state(const QByteArray& path) const = 0;
    // The tags of a file in state Read; nullptr otherwise.
    virtual const Tags* find(const QByteArray& path) const = 0;
    // The files to read, nearest to what is on screen first; replaces the
    // previous wish. Files already read are skipped.
    virtual void want(std::vector<QByteArray> paths) = 0;
    // How many files of the last wish are still Pending.
    virtual size_t pending() const = 0;

signals:
    // Tags of wanted files came in (batched: at most one signal every 16 ms).
    void arrived();
    // Every file of the last wish is read.
    void allIn();
};

} // namespace tags
