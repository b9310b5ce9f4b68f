#pragma once
// Directory paths and names as the file system holds them: bytes. Nothing here
// decodes a name, so a name that is not valid UTF-8 is kept byte for byte.
#include <QByteArray>
#include <QString>

#include <memory>
#include <set>
#include <sys/types.h>
#include <vector>

namespace finder {

// Name order of the lists: ASCII letters folded, ties broken by the bytes.
bool nameLess(const QByteArray& a, const QByteArray& b);
void sortNames(std::vector<QByteArray>& names);

// The directory followed by the separator (unless it already ends in one) and
// the name: "/" + "a.mp3" is "/a.mp3", "/music" + "a.mp3" is "/music/a.mp3".
QByteArray joinPath(const QByteArray& directory, const QByteArray& name);

// An absolute path without trailing separators (the root stays "/").
QByteArray normalizedPath(const QByteArray& path);

// Kernel file systems that hold no user files (proc, sysfs, devtmpfs, ...).
bool isPseudoFileSystem(const QByteArray& type);

// The device numbers of every mounted pseudo file system right now.
std::set<dev_t> pseudoFileSystemDevices();

// The same devices, kept between searches and read again only once the mount
// table has changed since the last look (the kernel flags that on an open
// /proc/self/mountinfo); without that file, read every time.
class PseudoDevices {
public:
    PseudoDevices();
    ~PseudoDevices();
    PseudoDevices(const PseudoDevices&) = delete;
    PseudoDevices& operator=(const PseudoDevices&) = delete;

    const std::set<dev_t>& current();

private:
    int m_table = -1; // the open mount table, watched for changes
    bool m_read = false;
    std::set<dev_t> m_devices;
};

// What one read of a directory yields. Hidden names (a leading ".") are left
// out, as are names holding a line break, which are counted.
struct DirectoryListing {
    std::vector<QByteArray> subdirs; // real directories only, never links to them
    std::vector<QByteArray> files;   // regular files and links to regular files
    int lineBreakSubdirs = 0;
    std::vector<QByteArray> lineBreakFiles; // matched against the pattern later
    dev_t device = 0;
    ino_t inode = 0; // with the device, which directory this is, whatever the path
};
using Listing = std::shared_ptr<const DirectoryListing>;

struct ReadFailure {
    int error = 0;      // errno
    QString reason;     // the system's description of it
    // Gone, or replaced by something that is not a directory, since it was listed.
    bool vanished() const;
};

enum class LinkPolicy { Follow, DoNotFollow };

// Reads the directory once. On failure returns nullptr and fills failure.
// DoNotFollow refuses a path whose last component is a symbolic link.
Listing readDirectory(const QByteArray& path, LinkPolicy links, ReadFailure* failure);

} // namespace finder
