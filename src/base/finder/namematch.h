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

#include <string>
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
    // All the files of one folder.
    void addFiles(const QByteArray& folder, const std::vector<QByteArray>& names);
    // The same for a whole path (for tests and small callers).
    void addPath(const QByteArray& path);

    // For each entry, in the order given, the file it is matched with.
    std::vector<NameMatch> matches();
    // The same for the entries at those indexes only, in that order.
    std::vector<NameMatch> matches(const std::vector<int>& which);

private:
    struct Folder {
        int parent;     // -1 above the root
        int name;       // folded name's id
        QByteArray path;
        // The wanted files in it: the name's index and the file's among the
        // candidates of that name.
        std::vector<std::pair<int, int>> files;
    };
    int nameId(const QByteArray& folded);
    int folderOf(const QByteArray& path);
    // Once the walk is done: each folder's files ready to be looked up.
    void makeIndex();
    // How many of the folder's last `depth` names are those of the entry's.
    int shared(int folder, const std::vector<int>& names, int most) const;
    void matchRange(const std::vector<int>& which, size_t from, size_t to, std::vector<NameMatch>& out) const;
    // How many files of that name the folder holds, and the first of them
    // (its index among the candidates of that name).
    struct InFolder {
        int count = 0;
        int first = -1;
    };
    InFolder filesNamed(int folder, int name) const;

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
    // Folded file names the entries want, each with its index: an
    // open-addressed table over a hash made while folding, since every name
    // the walk lists is looked up.
    struct WantedSlot {
        quint64 hash;
        int index; // -1: an empty slot
    };
    std::vector<WantedSlot> m_wantedSlots;
    std::vector<QByteArray> m_wantedNames; // by index
    int wantedIndex(const QByteArray& folded, quint64 hash) const;
    int addWanted(const QByteArray& folded);
    // Folds name into m_folding and gives its index, or -1.
    int lookUp(const QByteArray& name);
    // By that index: the files of that name (folder, name as listed).
    struct Candidate {
        int folder; // -1: the root
        // The name as listed, in m_listedNames: one buffer for all, so that
        // keeping 400,000 names costs no allocation each.
        qsizetype nameAt;
        int nameSize;
    };
    std::string m_listedNames;
    std::vector<std::vector<Candidate>> m_candidates;
    // For each folder and each depth d, as deep as an entry asks: the hash
    // of its last d names, in an open-addressed table filled while the walk
    // goes. A folder's path lies in its names, so an entry finds the folders
    // that end as it does in one look-up, however many files share a name.
    struct Suffix {
        int folder;
        int next; // the one before it with the same hash, or -1
    };
    std::vector<Suffix> m_suffixes;
    struct Head {
        quint64 hash;
        int last = -1; // -1: an empty slot
        int count = 0;
    };
    std::vector<Head> m_heads;
    size_t m_headsUsed = 0;
    size_t m_deepest = 0; // the most folders an entry has
    static constexpr size_t kLookedThrough = 16;
    bool m_indexed = false;
    void addSuffix(quint64 hash, int folder);
    const Head* headOf(quint64 hash) const;
};

} // namespace finder
