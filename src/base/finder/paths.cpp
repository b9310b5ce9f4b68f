#include "paths.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace finder {

namespace {

inline unsigned char fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// The name's length, and whether it holds a line break, in one look: names
// are short, and a look for the end and another for the breaks cost twice.
qsizetype scanName(const char* name, bool* lineBreak)
{
    const char* at = name;
    bool found = false;
    for (; *at; ++at)
        found |= *at == '\n' || *at == '\r';
    *lineBreak = found;
    return at - name;
}

// Closes the directory however the read ends.
struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

// Files one entry under what it is: a link counts as what it points to,
// except that directories reached through a link are never entered.
void classify(int dirFd, const char* name, unsigned char type, DirectoryListing& listing)
{
    if (name[0] == '.')
        return; // hidden, and "." and ".."
    if (type == DT_UNKNOWN || type == DT_LNK) {
        struct stat st {};
        if (type == DT_UNKNOWN && ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return; // gone since it was listed
        if (type == DT_UNKNOWN && S_ISLNK(st.st_mode))
            type = DT_LNK;
        if (type == DT_LNK) {
            if (::fstatat(dirFd, name, &st, 0) != 0 || !S_ISREG(st.st_mode))
                return; // dangling, or not a regular file
            type = DT_REG;
        } else if (S_ISDIR(st.st_mode)) {
            type = DT_DIR;
        } else if (S_ISREG(st.st_mode)) {
            type = DT_REG;
        } else {
            return;
        }
    }

    bool lineBreak = false;
    const qsizetype size = scanName(name, &lineBreak);
    if (type == DT_DIR) {
        if (lineBreak)
            ++listing.lineBreakSubdirs;
        else
            listing.subdirs.emplace_back(name, size);
    } else if (type == DT_REG) {
        if (lineBreak)
            listing.lineBreakFiles.emplace_back(name, size);
        else
            listing.files.emplace_back(name, size);
    }
    // FIFOs, sockets and devices are never listed.
}

// Which directory the descriptor holds. The C library makes fstat a lookup of
// an empty path, which costs a walk of many small folders a fifth of its time;
// the plain system call is used where the kernel has it.
int statOpen(int fd, struct stat* st)
{
#if defined(SYS_fstat)
    return static_cast<int>(::syscall(SYS_fstat, fd, st));
#else
    return ::fstat(fd, st);
#endif
}

} // namespace

bool nameLess(const QByteArray& a, const QByteArray& b)
{
    const auto* pa = reinterpret_cast<const unsigned char*>(a.constData());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.constData());
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char fa = fold(pa[i]);
        const unsigned char fb = fold(pb[i]);
        if (fa != fb)
            return fa < fb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

namespace {

// Eight bytes of a name (fewer at its end, the rest zeros), ASCII letters
// folded, as one number that orders as the bytes do: the letters are folded
// eight at a time.
quint64 foldedWord(const char* bytes, size_t count)
{
    quint64 word = 0;
    if (count == sizeof word)
        std::memcpy(&word, bytes, sizeof word); // one load, most names
    else
        std::memcpy(&word, bytes, count);
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHighs = 0x8080808080808080ULL;
    const quint64 low = word & ~kHighs;
    const quint64 fromA = low + (0x80 - 'A') * kOnes;     // a byte's high bit: at least 'A'
    const quint64 pastZ = low + (0x80 - 'Z' - 1) * kOnes; // past 'Z'
    const quint64 upper = fromA & ~pastZ & ~word & kHighs;
    word |= upper >> 2; // 0x80 >> 2 is the case bit
    return qFromBigEndian(word);
}

} // namespace

void sortNames(std::vector<QByteArray>& names)
{
    const size_t count = names.size();
    if (count < 2)
        return;
    // The first 16 folded bytes of each name, side by side, decide most pairs
    // without reaching each name's own memory; shorter names pad with zeros,
    // which no name holds, so a tie of heads is a tie of their folded prefixes.
    // A walk sorts twice in each of its folders: the keys' room is kept.
    struct Keyed {
        quint64 head[2];
        size_t index;
    };
    thread_local std::vector<Keyed> keyed;
    keyed.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const QByteArray& name = names[i];
        const size_t size = static_cast<size_t>(name.size());
        keyed[i].head[0] = foldedWord(name.constData(), std::min<size_t>(size, 8));
        keyed[i].head[1] = size > 8 ? foldedWord(name.constData() + 8, std::min<size_t>(size - 8, 8)) : 0;
        keyed[i].index = i;
    }
    std::sort(keyed.begin(), keyed.end(), [&names](const Keyed& a, const Keyed& b) {
        if (a.head[0] != b.head[0])
            return a.head[0] < b.head[0];
        if (a.head[1] != b.head[1])
            return a.head[1] < b.head[1];
        return nameLess(names[a.index], names[b.index]);
    });
    // Each name to its place, a cycle at a time; a placed one is marked by
    // its own index.
    for (size_t start = 0; start < count; ++start) {
        if (keyed[start].index == start)
            continue;
        QByteArray held = std::move(names[start]);
        size_t at = start;
        for (;;) {
            const size_t from = keyed[at].index;
            keyed[at].index = at;
            if (from == start) {
                names[at] = std::move(held);
                break;
            }
            names[at] = std::move(names[from]);
            at = from;
        }
    }
}

QByteArray joinPath(const QByteArray& directory, const QByteArray& name)
{
    QByteArray path;
    path.reserve(directory.size() + 1 + name.size());
    path.append(directory);
    if (!directory.endsWith('/'))
        path.append('/');
    path.append(name);
    return path;
}

QByteArray normalizedPath(const QByteArray& path)
{
    QByteArray result = path;
    while (result.size() > 1 && result.endsWith('/'))
        result.chop(1);
    return result;
}

bool isPseudoFileSystem(const QByteArray& type)
{
    static const char* const kTypes[] = {
        "proc",       "sysfs",     "devtmpfs", "devpts",     "cgroup",      "cgroup2",  "debugfs",
        "tracefs",    "securityfs", "pstore",  "bpf",        "configfs",    "mqueue",   "hugetlbfs",
        "fusectl",    "binfmt_misc", "autofs", "efivarfs",   "selinuxfs",   "nsfs",     "rpc_pipefs",
        "nfsd",
    };
    for (const char* known : kTypes) {
        if (type == known)
            return true;
    }
    return false;
}

std::set<dev_t> pseudoFileSystemDevices()
{
    // Each line: id parent major:minor root mountpoint options [optional...] - type source super
    std::set<dev_t> devices;
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return devices;
    const QByteArray all = mounts.readAll();
    for (const QByteArray& line : all.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 7)
            continue;
        const qsizetype dash = fields.indexOf(QByteArray("-"));
        if (dash < 0 || dash + 1 >= fields.size())
            continue;
        if (!isPseudoFileSystem(fields.at(dash + 1)))
            continue;
        const QList<QByteArray> numbers = fields.at(2).split(':');
        bool okMajor = false;
        bool okMinor = false;
        const unsigned major = numbers.value(0).toUInt(&okMajor);
        const unsigned minor = numbers.value(1).toUInt(&okMinor);
        if (okMajor && okMinor)
            devices.insert(makedev(major, minor));
    }
    return devices;
}

PseudoDevices::PseudoDevices() : m_table(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC)) {}

PseudoDevices::~PseudoDevices()
{
    if (m_table >= 0)
        ::close(m_table);
}

const std::set<dev_t>& PseudoDevices::current()
{
    bool changed = m_table < 0 || !m_read;
    if (m_table >= 0) {
        // The look itself clears the flag: a change after it shows next time.
        pollfd watch{m_table, POLLPRI, 0};
        if (::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLERR | POLLPRI)))
            changed = true;
    }
    if (changed) {
        m_devices = pseudoFileSystemDevices();
        m_read = true;
    }
    return m_devices;
}

bool ReadFailure::vanished() const { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

Listing readDirectory(const QByteArray& path, LinkPolicy links, ReadFailure* failure)
{
    const auto fail = [failure](int error) -> Listing {
        if (failure) {
            failure->error = error;
            failure->reason = qt_error_string(error);
        }
        return nullptr;
    };

    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    if (links == LinkPolicy::DoNotFollow)
        flags |= O_NOFOLLOW;
    const int fd = ::open(path.constData(), flags);
    if (fd < 0)
        return fail(errno);
    const FdCloser closer{fd};

    auto listing = std::make_shared<DirectoryListing>();
    struct stat self {};
    if (statOpen(fd, &self) == 0) {
        listing->device = self.st_dev;
        listing->inode = self.st_ino;
    }

    // The entries straight from the kernel, a buffer at a time: a walk reads
    // tens of thousands of directories, and a directory stream would allocate
    // and check each one again.
    alignas(8) static thread_local char buffer[32768];
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
        if (got < 0)
            return fail(errno);
        if (got == 0)
            break;
        // Room for about as many files as the first buffer holds entries (a
        // short name takes some 32 bytes): most folders then grow no more.
        if (listing->files.capacity() == 0)
            listing->files.reserve(static_cast<size_t>(got) / 32);
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += entry->d_reclen;
            classify(fd, entry->d_name, entry->d_type, *listing);
        }
    }
    sortNames(listing->subdirs);
    sortNames(listing->files);
    return listing;
}

} // namespace finder
