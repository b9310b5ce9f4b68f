#pragma once
// Taking a playlist somewhere: which file of the list goes to which name in a
// folder of its own, and the list that names the copies. Plain rules over
// bytes; what the disk says about each file comes in through the probe.
#include "entries.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace playlist {

// Whether there is anything to copy: an entry that names a file.
bool hasFileEntries(const Entries& entries);

// FAT, exFAT and NTFS hold names of at most this many UTF-16 units; other
// file systems this many bytes.
inline constexpr int kMaxNameLength = 255;

// A file name (no '/') made fit for FAT, exFAT and NTFS, in UTF-8: read as
// UTF-8, or as Latin-1 when it is not valid UTF-8; \ : * ? " < > | and
// control characters become '_'; trailing dots and blanks go; cut to
// kMaxNameLength UTF-16 units, keeping the extension.
QByteArray safeFileName(const QByteArray& name);

// The plain form of a name, for a destination that refuses the name itself
// (FAT through FUSE takes only ASCII): read as safeFileName reads it, letters
// lose their accents (the marks of their Unicode decomposition), and every
// other character outside printable ASCII, and each of FAT's forbidden ones,
// becomes one '_'; trailing dots and blanks go, and it is cut to fit.
QByteArray plainFileName(const QByteArray& name);

// What the disk says about a file the list names.
struct SourceFile {
    bool readable = false; // a regular file that can be opened for reading
    QString problem;       // why not, when not
    qint64 size = 0;
    // Two paths to one file (a link, "a/../b") are one file.
    quint64 device = 0;
    quint64 inode = 0;
};
using SourceProbe = std::function<SourceFile(const QByteArray& path)>;

struct CopyOptions {
    bool number = false;    // "001 name.mp3", in playlist order
    bool safeNames = false; // the destination takes only FAT's names
    QByteArray listName = "playlist.m3u";
    // Where the copies go: a file that lies there already (the same file,
    // as the probe tells) keeps its own name, and nothing is copied beside it.
    QByteArray destination;
};

struct PlannedFile {
    QByteArray source; // the resolved path
    QByteArray name;   // in the destination
    qint64 size = 0;
    quint64 device = 0;
    quint64 inode = 0;
};

struct SkippedEntry {
    QByteArray path; // the resolved path
    QString problem;
};

struct CopyPlan {
    // One line of the copied list. file >= 0: the line belongs to files[file]
    // and goes when that file is not copied; isName: the line is that file's
    // new name, otherwise text as the entry stood.
    struct Line {
        int file = -1;
        bool isName = false;
        QByteArray text;
    };
    std::vector<PlannedFile> files; // in playlist order
    std::vector<Line> lines;
    std::vector<SkippedEntry> skipped; // missing, unreadable or a Windows path, with their lines left out
    QByteArray listName;               // the playlist's own name, safe when names must be
    bool safeNames = false;
    qint64 totalBytes = 0;
};

// Every entry that names a file, resolved against listFolder, becomes a copy
// under its file name; two different files of one name get "name (2).mp3"
// (on FAT regardless of case), except that a file already in the destination
// keeps its name there. Without numbering a file listed twice is
// copied once; with it each entry is a copy of its own, so that the folder in
// name order plays as the list does. A '#' or empty entry belongs to the next
// entry that is not one; stream addresses stay as they are.
CopyPlan planCopy(const Entries& entries, const QByteArray& listFolder, const CopyOptions& options,
                  const SourceProbe& probe);

// The n-th name (n >= 2) to try for a copy when a name is taken: "name (n).ext",
// cut to fit as the plan's names are.
QByteArray variantName(const QByteArray& name, int n, bool safeNames);

// The names a copy tries in turn after its planned one, when the destination
// has something else under a name or refuses it: after a taken name the next
// variant, after a refused one its plain form and then variants of that.
// Names that isTaken says belong to other files are passed over; an empty
// name means there is none left to try.
class NameSequence {
public:
    NameSequence(QByteArray planned, bool safeNames, std::function<bool(const QByteArray&)> isTaken);
    QByteArray next(bool refused);
    // Whether the names now come from the plain form.
    bool plain() const { return m_plain; }

private:
    QByteArray m_planned;
    QByteArray m_base;
    bool m_safeNames;
    std::function<bool(const QByteArray&)> m_isTaken;
    bool m_plain = false;
    int m_n = 1;
};

// How two names compare in the destination: on FAT regardless of case.
QByteArray nameKey(const QByteArray& name, bool safeNames);

// The copied playlist, CR LF after each line: names[i] is the name files[i]
// got, or empty when it was not copied, and then its lines are left out.
QByteArray copiedListBytes(const CopyPlan& plan, const std::vector<QByteArray>& names);

// ---- the rules of a copy under way ------------------------------------------

// What the destination holds under a name, as sizeThere tells it: the size of
// a regular file, kNothingThere, or kNotAFile.
inline constexpr qint64 kNothingThere = -1;
inline constexpr qint64 kNotAFile = -2;
using SizeThere = std::function<qint64(const QByteArray& name)>;

// The names of one round of a copy: the plan's own, and those its copies
// took on the way, compared as the destination compares them.
class CopyNames {
public:
    explicit CopyNames(const CopyPlan& plan);
    CopyNames(const CopyNames&) = delete;
    CopyNames& operator=(const CopyNames&) = delete;
    bool isTaken(const QByteArray& name) const;
    void take(const QByteArray& name);
    // The names files[file] tries after its planned one; this must outlive it.
    NameSequence othersFor(int file) const;

private:
    const CopyPlan& m_plan;
    std::set<QByteArray> m_taken;
};

// The name an earlier copy left files[file] under: where nothing is under the
// planned name, the first of its plain forms that holds a file of its size;
// empty where there is none (the destination refused them all, and the list
// there leaves the file out).
QByteArray earlierCopyName(const CopyPlan& plan, int file, const CopyNames& names, const SizeThere& sizeThere);

// What the files and a list of listBytes take on a destination of whole
// blocks; nothing for a file whose name holds a regular file of its size
// already (an earlier copy, which is kept).
qint64 spaceNeeded(const CopyPlan& plan, qint64 listBytes, qint64 blockSize, const SizeThere& sizeThere);

// Of the copies an earlier round made, by name, those this plan names no
// more: strays, to be removed.
std::vector<QByteArray> strayCopies(const CopyPlan& plan, const std::vector<QByteArray>& made);

// A name refused although the plan did not make names safe: the destination
// takes less than its type said, and the copy is planned again with safe
// names, each tried on the destination first.
inline bool plansAgainWithSafeNames(const CopyPlan& plan) { return !plan.safeNames; }

// What the playlist's name holds in the destination already.
enum class ListThere {
    Nothing,       // or something that is not a file, which the write then reports
    TheSameBytes,  // one of the lists this copy writes
    AnotherList,   // replaced only when the user says so
    TheListCopied, // the list being copied, whose relative entries the copy's would replace: never
};
// size: as sizeThere tells of the list's name; read: its bytes, when it can be read; ours: what
// this copy writes, as planned and as an earlier one left it. The list's
// folder is that of the playlist last loaded or saved: a list of the name in
// that very folder is taken for the one being copied.
ListThere listThere(qint64 size, const std::function<std::optional<QByteArray>()>& read, const std::vector<QByteArray>& ours,
                    bool destinationIsListFolder);

} // namespace playlist
