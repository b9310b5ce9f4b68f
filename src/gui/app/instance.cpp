#include "instance.h"

#include "commandline.h"
#include "platform/descriptor.h"
#include "platform/systemreason.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <thread>

namespace app {

namespace {

const QByteArray kRequestPrefix = QByteArrayLiteral("tunewell-open 2 ");
// Digits in the longest body length we take.
const qsizetype kMaxLengthDigits = QByteArray::number(kMaxRequestBody).size();
// A peer that starts a request and never finishes it is dropped after this.
constexpr int kRequestTimeoutMs = 3000;
// With no descriptor to spare, accepting waits this long before it tries again.
constexpr int kAcceptPauseMs = 200;
// The longest path a socket's address holds, its ending NUL aside.
constexpr qsizetype kMaxSocketPath = sizeof(sockaddr_un::sun_path) - 1;
// A later start tries again this often while nobody takes its connection.
constexpr int kConnectPauseMs = 20;
// The running instance reads a request in pieces of this size, so that
// whatever a peer sends is judged before much of it is kept.
constexpr qsizetype kReadPiece = 64 * 1024;

QString shown(const QByteArray& path) { return QDir::toNativeSeparators(QFile::decodeName(path)); }

bool allDigits(const QByteArray& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The length as we write it: decimal, no sign, no leading zero, within bounds.
bool plausibleLength(const QByteArray& digits)
{
    if (!allDigits(digits) || digits.size() > kMaxLengthDigits)
        return false;
    if (digits.size() > 1 && digits.startsWith('0'))
        return false;
    return digits.isEmpty() || digits.toLongLong() <= kMaxRequestBody;
}

sockaddr_un socketAddress(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(std::min(path.size(), kMaxSocketPath)));
    return address;
}

// What is left of a hand-over's time, in milliseconds; 0 once it is up.
class Deadline {
public:
    explicit Deadline(int ms) : m_ms(ms) { m_clock.start(); }
    int left() const { return int(std::max<qint64>(0, m_ms - m_clock.elapsed())); }

private:
    QElapsedTimer m_clock;
    qint64 m_ms;
};

// Waits until the socket is ready for events, or reports an error or a
// hang-up, which the next call on it then tells. false when time is up.
bool waitFor(int fd, short events, const Deadline& deadline)
{
    for (;;) {
        const int left = deadline.left();
        if (left <= 0)
            return false;
        pollfd ready{fd, events, 0};
        const int count = ::poll(&ready, 1, left);
        if (count > 0)
            return true;
        if (count < 0 && errno != EINTR)
            return false;
    }
}

// A non-blocking socket connected to path, or none.
platform::Descriptor connectTo(const QByteArray& path)
{
    platform::Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.valid())
        return socket;
    const sockaddr_un address = socketAddress(path);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        socket.reset();
    return socket;
}

// Sends all of bytes, waiting while the socket's buffer is full. MSG_NOSIGNAL:
// a peer that has gone is an error here, not a SIGPIPE that ends the program.
bool sendAll(int fd, QByteArrayView bytes, const Deadline& deadline)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = ::send(fd, bytes.data() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (sent > 0) {
            done += sent;
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT, deadline))
            continue;
        return false;
    }
    return true;
}

// How many more descriptors the process may open: its limit less those open
// now, in every thread. 0 when not even the count can be taken; no bound when
// the system does not show the open ones.
long long descriptorsLeft()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<long long>::max();
    DIR* open = ::opendir("/proc/self/fd");
    if (!open)
        return errno == EMFILE || errno == ENFILE ? 0 : std::numeric_limits<long long>::max();
    long long count = -1; // the listing's own descriptor
    while (const dirent* entry = ::readdir(open)) {
        if (entry->d_name[0] != '.')
            ++count;
    }
    ::closedir(open);
    return std::max(0LL, static_cast<long long>(limit.rlim_cur) - count);
}

// A connection waits in the queue.
bool connectionWaiting(int listening)
{
    pollfd ready{listening, POLLIN, 0};
    return ::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0;
}

} // namespace

std::vector<QByteArray> OpenRequest::absoluteFiles() const
{
    std::vector<QByteArray> absolute;
    absolute.reserve(files.size());
    for (const QByteArray& file : files)
        absolute.push_back(absoluteFilePath(file, folder));
    return absolute;
}

QByteArray encodeRequest(const OpenRequest& request)
{
    QByteArray body = request.folder + '\0';
    for (const QByteArray& file : request.files)
        body += file + '\0';
    return kRequestPrefix + QByteArray::number(body.size()) + '\n' + body;
}

ParsedRequest parseRequest(const QByteArray& received)
{
    using Status = ParsedRequest::Status;
    ParsedRequest result;
    if (received.size() < kRequestPrefix.size()) {
        result.status = kRequestPrefix.startsWith(received) ? Status::Incomplete : Status::Invalid;
        return result;
    }
    if (!received.startsWith(kRequestPrefix)) {
        result.status = Status::Invalid;
        return result;
    }
    const qsizetype newline = received.indexOf('\n', kRequestPrefix.size());
    const QByteArray digits =
        received.mid(kRequestPrefix.size(), newline < 0 ? -1 : newline - kRequestPrefix.size());
    if (!plausibleLength(digits) || (newline >= 0 && digits.isEmpty())) {
        result.status = Status::Invalid;
        return result;
    }
    if (newline < 0) {
        result.status = Status::Incomplete;
        return result;
    }

    const qsizetype length = digits.toLongLong();
    const qsizetype bodyStart = newline + 1;
    const qsizetype have = received.size() - bodyStart;
    if (have < length) {
        result.status = Status::Incomplete;
        return result;
    }
    if (have > length) { // one request per connection, nothing after it
        result.status = Status::Invalid;
        return result;
    }

    // The folder, absolute, then the names as given (any bytes but NUL).
    const QByteArrayView body(received.constData() + bodyStart, length);
    const qsizetype folderEnd = body.indexOf('\0');
    if (folderEnd < 0 || !body.first(folderEnd).startsWith('/') || !body.endsWith('\0')) {
        result.status = Status::Invalid;
        return result;
    }
    result.request.folder = body.first(folderEnd).toByteArray();
    qsizetype start = folderEnd + 1;
    while (start < body.size()) {
        const qsizetype end = body.indexOf('\0', start);
        result.request.files.push_back(body.sliced(start, end - start).toByteArray());
        start = end + 1;
    }
    result.status = Status::Complete;
    return result;
}

QString privateFolderProblem(const QByteArray& folder)
{
    if (folder.isEmpty())
        return QCoreApplication::translate("app::Instance", "it is not set");
    if (!folder.startsWith('/'))
        return QCoreApplication::translate("app::Instance", "%1 is not an absolute path").arg(shown(folder));
    struct stat info {};
    if (::lstat(folder.constData(), &info) != 0)
        return QCoreApplication::translate("app::Instance", "%1: %2").arg(shown(folder), platform::systemReason(errno));
    if (!S_ISDIR(info.st_mode))
        return QCoreApplication::translate("app::Instance", "%1 is not a folder").arg(shown(folder));
    if (info.st_uid != ::getuid())
        return QCoreApplication::translate("app::Instance", "%1 belongs to another user").arg(shown(folder));
    if ((info.st_mode & 0777) != 0700)
        return QCoreApplication::translate("app::Instance", "%1 has mode %2, not 0700")
            .arg(shown(folder))
            .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

InstanceFolder instanceFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString runtimeProblem = privateFolderProblem(runtime);
    if (runtimeProblem.isEmpty())
        return {runtime, {}};

    InstanceFolder result;
    result.problem =
        QCoreApplication::translate("app::Instance", "XDG_RUNTIME_DIR is not a private folder (%1)").arg(runtimeProblem);
    // A folder of our own instead; if someone else made one of that name
    // first, it fails the same checks and is not used.
    const QByteArray own = QFile::encodeName(QDir::tempPath()) + "/tunewell-" + QByteArray::number(::getuid());
    if (::mkdir(own.constData(), 0700) != 0 && errno != EEXIST) {
        result.problem += QCoreApplication::translate("app::Instance", ", and %1 could not be made (%2)")
                              .arg(shown(own), platform::systemReason(errno));
        return result;
    }
    if (const QString ownProblem = privateFolderProblem(own); !ownProblem.isEmpty()) {
        result.problem += QCoreApplication::translate("app::Instance", ", and %1").arg(ownProblem);
        return result;
    }
    result.folder = own;
    return result;
}

namespace {

// A short private folder for a socket whose own path is too long: ours in the
// temporary folder, or in /tmp when that one is deep too. Checked as the
// fallback folder is. Sets *problem and gives "" when there is none.
QByteArray shortSocketFolder(qsizetype room, QString* problem)
{
    const QByteArray own = "/tunewell-" + QByteArray::number(::getuid());
    QStringList problems;
    for (const QByteArray& base : {QFile::encodeName(QDir::tempPath()), QByteArray("/tmp")}) {
        const QByteArray folder = base + own;
        if (folder.size() > room) {
            problems << QCoreApplication::translate("app::Instance", "%1 is too long").arg(shown(folder));
            continue;
        }
        if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
            problems << QCoreApplication::translate("app::Instance", "%1 could not be made (%2)")
                            .arg(shown(folder), platform::systemReason(errno));
            continue;
        }
        if (const QString folderProblem = privateFolderProblem(folder); !folderProblem.isEmpty()) {
            problems << folderProblem;
            continue;
        }
        return folder;
    }
    *problem = problems.join(QCoreApplication::translate("app::Instance", ", and "));
    return {};
}

} // namespace

QByteArray instanceName(const QByteArray& display)
{
    QByteArray shownDisplay = display;
    // host:display.screen: every screen of a display is the same desktop.
    const qsizetype colon = shownDisplay.lastIndexOf(':');
    if (colon >= 0) {
        const qsizetype dot = shownDisplay.indexOf('.', colon);
        if (dot >= 0)
            shownDisplay.truncate(dot);
    }
    return "tunewell-" + shownDisplay.toPercentEncoding();
}

bool peerIsThisUser(qintptr socketDescriptor)
{
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        size != sizeof peer)
        return false;
    return peer.uid == ::getuid();
}

Instance::Instance(const QByteArray& folder, const QByteArray& name)
{
    if (folder.isEmpty())
        return;
    m_lockPath = folder + '/' + name + ".lock";
    m_socketPath = folder + '/' + name + ".socket";
    if (m_socketPath.size() <= kMaxSocketPath)
        return;
    // Named after the path it stands for, so that every start that shares
    // the lock finds the same socket, and no other lock's start finds it.
    const QByteArray hash = QCryptographicHash::hash(m_socketPath, QCryptographicHash::Sha256).toHex().left(32);
    const QByteArray file = '/' + hash + ".socket";
    const QByteArray tooLong = m_socketPath;
    const QByteArray shortFolder = shortSocketFolder(kMaxSocketPath - file.size(), &m_socketProblem);
    m_socketPath = shortFolder.isEmpty() ? QByteArray() : shortFolder + file;
    if (m_socketPath.isEmpty())
        m_socketProblem = tr("%1 is too long for a socket, and %2").arg(shown(tooLong), m_socketProblem);
}

Instance::~Instance()
{
    if (m_listen.valid()) {
        m_notifier.reset(); // before the descriptor it watches
        m_listen.reset();
        ::unlink(m_socketPath.constData()); // ours: we still hold the lock
    }
    releaseLock();
}

void Instance::releaseLock()
{
    m_lock.reset(); // the lock goes with the descriptor
}

Instance::Role Instance::claim()
{
    if (m_lockPath.isEmpty())
        return Role::Unavailable;
    m_lock.reset(::open(m_lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!m_lock.valid()) {
        m_problem = tr("%1 could not be opened (%2)").arg(shown(m_lockPath), platform::systemReason(errno));
        return Role::Unavailable;
    }
    // The kernel lets go of the lock when its holder ends, however it ends.
    if (::flock(m_lock.get(), LOCK_EX | LOCK_NB) == 0)
        return Role::First;
    const int error = errno;
    m_lock.reset();
    if (error == EWOULDBLOCK)
        return Role::Later;
    m_problem = tr("%1 could not be locked (%2)").arg(shown(m_lockPath), platform::systemReason(error));
    return Role::Unavailable;
}

bool Instance::handOver(const OpenRequest& request, int timeoutMs)
{
    const Deadline deadline(timeoutMs);
    if (m_socketPath.isEmpty())
        return false;
    // The running instance may hold its lock and not listen yet, or have
    // every place in its queue taken for a moment.
    platform::Descriptor socket = connectTo(m_socketPath);
    while (!socket.valid()) {
        const int pause = std::min(kConnectPauseMs, deadline.left());
        if (pause <= 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        socket = connectTo(m_socketPath);
    }
    const int fd = socket.get();
    if (!peerIsThisUser(fd))
        return false;

    if (!sendAll(fd, encodeRequest(request), deadline))
        return false;
    QByteArray answer;
    while (answer.size() < qsizetype(sizeof kAcknowledgement - 1)) {
        char piece[16];
        const ssize_t got = ::recv(fd, piece, sizeof piece, 0);
        if (got > 0) {
            answer.append(piece, got);
            continue;
        }
        if (got == 0) // closed without a word: not taken
            return false;
        if (errno == EINTR)
            continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitFor(fd, POLLIN, deadline))
            return false;
    }
    return answer == kAcknowledgement;
}

bool Instance::listen()
{
    const auto fail = [this](const QString& why) {
        m_problem = why;
        releaseLock();
        return false;
    };
    if (m_socketPath.isEmpty())
        return fail(m_socketProblem.isEmpty() ? tr("there is no place for the socket") : m_socketProblem);
    const QString where = shown(m_socketPath);
    const auto failWith = [&](int error) {
        return fail(tr("cannot listen on %1 (%2)").arg(where, platform::systemReason(error)));
    };

    // We hold the lock, so whatever is at the socket's path was left by an
    // instance that crashed: nobody listens on it any more. A folder there
    // is nothing of ours and stays.
    struct stat info {};
    if (::lstat(m_socketPath.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return failWith(EISDIR);
        if (::unlink(m_socketPath.constData()) != 0)
            return failWith(errno);
    }
    m_listen.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!m_listen.valid())
        return failWith(errno);
    const int fd = m_listen.get();
    const sockaddr_un address = socketAddress(m_socketPath);
    // Only this user may connect: the folder is private, and the socket too.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::chmod(m_socketPath.constData(), 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        const int error = errno;
        m_listen.reset();
        ::unlink(m_socketPath.constData());
        return failWith(error);
    }
    m_notifier = std::make_unique<QSocketNotifier>(qintptr(fd), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &Instance::acceptConnections);
    // Called once now, while descriptors are free: the sanitizers' first
    // check of a call on this type needs descriptors of its own, and would
    // misreport the call made when none are left.
    m_notifier->setEnabled(true);
    return true;
}

void Instance::acceptConnections()
{
    // A few connections a turn, then back to the event loop: a flood of them
    // must not keep the window from being drawn.
    for (int turn = 0; turn < kMaxPeers && connectionWaiting(m_listen.get()); ++turn) {
        if (!makeRoomForAPeer()) {
            // The program needs what is left more than a connection does;
            // the waiting ones stay queued until there is room again.
            pauseAccepting();
            return;
        }
        platform::Descriptor accepted(::accept4(m_listen.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (accepted.valid()) {
            take(std::move(accepted));
            continue;
        }
        switch (errno) {
        case EINTR:
        case ECONNABORTED:
        case EAGAIN:
            continue;
        default:
            // Out of descriptors or memory after all: wait, as above.
            pauseAccepting();
            return;
        }
    }
}

void Instance::pauseAccepting()
{
    m_notifier->setEnabled(false);
    QTimer::singleShot(kAcceptPauseMs, m_notifier.get(), [notifier = m_notifier.get()] { notifier->setEnabled(true); });
}

// One accepted connection while its request comes in. The notifier goes
// before the descriptor it watches.
class Instance::Peer final : public QObject {
public:
    Peer(platform::Descriptor socket, QObject* parent)
        : QObject(parent), m_socket(std::move(socket)), m_notifier(qintptr(m_socket.get()), QSocketNotifier::Read),
          m_lastHeard(Clock::now())
    {
    }
    int fd() const { return m_socket.get(); }
    QSocketNotifier* notifier() { return &m_notifier; }
    QByteArray received;
    void heard() { m_lastHeard = Clock::now(); }
    // Since when it has sent nothing.
    auto silentSince() const { return m_lastHeard; }

    // Closes the connection at once; the object goes from the event loop,
    // since this may be called from its notifier's signal.
    void drop()
    {
        m_notifier.setEnabled(false);
        m_socket.reset();
        deleteLater();
    }

private:
    using Clock = std::chrono::steady_clock;
    platform::Descriptor m_socket;
    QSocketNotifier m_notifier;
    Clock::time_point m_lastHeard;
};

// Room for one more peer, both in number and in descriptors, with the
// reserve kept whole once it is taken. The peer that has been silent longest
// makes room: a later start that is sending its files is heard from all the
// time, a connection that only waits is not.
bool Instance::makeRoomForAPeer()
{
    const auto room = [this] {
        return qsizetype(m_peers.size()) < kMaxPeers && descriptorsLeft() > kReservedDescriptors;
    };
    while (!room()) {
        if (m_peers.empty())
            return false;
        const auto oldest = std::min_element(m_peers.begin(), m_peers.end(), [](const Peer* a, const Peer* b) {
            return a->silentSince() < b->silentSince();
        });
        dropPeer(*oldest);
    }
    return true;
}

void Instance::dropPeer(Peer* peer)
{
    const auto it = std::find(m_peers.begin(), m_peers.end(), peer);
    if (it == m_peers.end())
        return; // dropped already; the object is on its way out
    m_peers.erase(it);
    peer->drop();
}

void Instance::take(platform::Descriptor socket)
{
    if (!peerIsThisUser(socket.get()))
        return; // another user's: closed unanswered
    auto* peer = new Peer(std::move(socket), this);
    m_peers.push_back(peer);
    connect(peer->notifier(), &QSocketNotifier::activated, this, [this, peer] { readRequest(peer); });
    QTimer::singleShot(kRequestTimeoutMs, peer, [this, peer] { dropPeer(peer); });
    readRequest(peer); // what came with the connection
}

void Instance::readRequest(Peer* peer)
{
    QByteArray& received = peer->received;
    ParsedRequest parsed;
    for (;;) {
        const qsizetype had = received.size();
        received.resize(had + kReadPiece);
        const ssize_t got = ::recv(peer->fd(), received.data() + had, size_t(kReadPiece), 0);
        received.resize(had + std::max<ssize_t>(got, 0));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // the rest comes later
        if (got <= 0) { // gone, or broken, before the request was whole
            dropPeer(peer);
            return;
        }
        peer->heard();
        parsed = parseRequest(received);
        if (parsed.status != ParsedRequest::Status::Incomplete)
            break;
    }

    if (parsed.status == ParsedRequest::Status::Invalid) {
        // Not a request of ours: nothing is done, nothing answered.
        dropPeer(peer);
        return;
    }
    // The answer fits the empty buffer of a new socket. A peer that has gone
    // meanwhile does not see it, but its request was whole and is acted on.
    while (::send(peer->fd(), kAcknowledgement, sizeof kAcknowledgement - 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
    dropPeer(peer);
    // Acted on from the event loop, not inside the socket's signal: adding
    // files may show a message box, which runs an event loop of its own.
    QMetaObject::invokeMethod(
        this, [this, request = parsed.request] { emit requestReceived(request); }, Qt::QueuedConnection);
}

} // namespace app
