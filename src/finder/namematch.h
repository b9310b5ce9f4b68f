#pragma once
// Which file an entry that names no file most likely meant, once its music
// has moved: a file of the same name, letters compared without case and '\'
// read as '/'. Where several files have that name, the one whose folders
// match the most of the entry's last folders (nearest first, without case)
// wins; where the best of them tie, none is taken: which one the entry meant
// cannot be told.
//
// Plain code over names and paths: the walk hands in what it lists, nothing
// here reads the disk.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <memory>
#include <vector>

namespace finder {

// A name as names are compared here: ASCII letters lowered, other valid UTF-8
// case-folded, bytes that are not UTF-8 kept as they are (ASCII lowered).
QByteArray foldedName(QByteArrayView name);

struct NameMatch {
    enum class Kind {
        NotFound,  // no file of that name
        Found,     // path: the one file taken
        Ambiguous, // several files fit equally well
    };
    Kind kind = Kind::NotFound;
    QByteArray path;    // absolute, when Found
    int candidates = 0; // files of that name
    // Found: how many of the entry's last folders the file's share;
    // Ambiguous: how many the tied files share.
    int folders = 0;
    friend bool operator==(const NameMatch&, const NameMatch&) = default;
};

class NameMatcher {
public:
    // The entries to find files for, as their lines read (a Windows drive or
    // share path, a relative or an absolute one).
    explicit NameMatcher(const std::vector<QByteArray>& entries);
    ~NameMatcher();
    NameMatcher(const NameMatcher&) = delete;
    NameMatcher& operator=(const NameMatcher&) = delete;

    // Whether some entry names a file of that name: the walk hands in only
    // those. Cheap: one fold and one look-up.
    bool wants(QByteArrayView name) const;
    // A file the walk listed: the folder it is in (absolute, as the walk
    // names it) and its name. Names no entry wants are ignored.
    void addFile(const QByteArray& folder, const QByteArray& name);
    // The same for a whole path (for tests and small callers).
    void addPath(const QByteArray& path);

    // For each entry, in the order given, the file it is matched with.
    std::vector<NameMatch> matches();

private:
    struct Folder {
        int parent;     // -1 above the root
        int name;       // folded name's id
        QByteArray path;
    };
    struct Node;
    int nameId(QByteArrayView folded);
    int folderOf(const QByteArray& path);
    // Splits a node's members by the folder one level further up.
    void expand(Node& node);

    // Folded names, of files and folders alike, by id.
    QHash<QByteArray, int> m_names;
    std::vector<Folder> m_folders;
    QHash<QByteArray, int> m_folderByPath;
    // The folder asked for last: a walk hands in a folder's files together.
    bool m_hasLast = false;
    int m_lastFolder = -1;
    QByteArray m_lastFolderPath;
    QByteArray m_folding; // reused, so that a look-up allocates nothing

    struct Wanted {
        int name;                 // the file name's id
        std::vector<int> folders; // the entry's folders, nearest first, by id
    };
    std::vector<Wanted> m_entries;
    // Folded file names the entries want, each with its index.
    QHash<QByteArray, int> m_wanted;
    // By that index: the files of that name (folder, name as listed).
    struct Candidate {
        int folder; // -1: the root
        QByteArray name;
    };
    std::vector<std::vector<Candidate>> m_candidates;
    std::vector<std::unique_ptr<Node>> m_nodes;
};

} // namespace finder
