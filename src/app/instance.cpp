/*
 * Makes the first process to lock a file the server for its user and display, and lets later ones
 * pass it file paths over a local socket. claim() comes first, as its role decides the rest: the
 * holder of the lock calls listen(), the others handOver(). A request is built by encodeRequest()
 * and reaches parseRequest() through acceptConnections() and readRequest(); a complete one is
 * acknowledged, then emitted as requestReceived(). Each end checks that its peer runs as the same
 * user before it sends or reads file names.
 */
#include "instance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

namespace app {

namespace {

const QByteArray kRequestPrefix = QByteArrayLiteral("tunewell-open 1 ");
// Digits in the longest body length we take.
const qsizetype kMaxLengthDigits = QByteArray::number(kMaxRequestBody).size();
// A peer that starts a request and never finishes it is dropped after this.
constexpr int kRequestTimeoutMs = 3000;

QString systemError(int error) { return qt_error_string(error); }

QString shown(const QByteArray& path) { return QDir::toNativeSeparators(QFile::decodeName(path)); }

bool allDigits(const QByteArray& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The length as we write it: decimal, no sign, no leading zero, within bounds.
bool plausibleLength(const QByteArray& digits)
{
    // An empty text passes here, as the first digit may still be on its way; parseRequest()
    // refuses it once the newline is there. The size is checked before toLongLong(), so the
    // conversion cannot overflow: the limit 8388608 has seven digits, so eight are refused unread
    // and 8388609 fails the comparison below.
    if (!allDigits(digits) || digits.size() > kMaxLengthDigits)
        return false;
    // A lone 0 is the length of an empty body and stays valid; 07 does not.
    if (digits.size() > 1 && digits.startsWith('0'))
        return false;
    return digits.isEmpty() || digits.toLongLong() <= kMaxRequestBody;
}

} // namespace

// The files "/a" and "/b c" give a body of 3 + 5 = 8 bytes, NULs included, so the request starts
// "tunewell-open 1 8". Each path must be absolute and free of NUL bytes: parseRequest() refuses
// the whole request over one name that does not start with a slash.
QByteArray encodeRequest(const OpenRequest& request)
{
    QByteArray body;
    for (const QByteArray& file : request.files)
        body += file + '\0';
    return kRequestPrefix + QByteArray::number(body.size()) + '\n' + body;
}

// Starts from the first byte on each call, so the caller passes all it has received, not just the
// newest part. Anything that can no longer grow into a request is Invalid at once, which keeps the
// caller from collecting bytes for nothing.
ParsedRequest parseRequest(const QByteArray& received)
{
    using Status = ParsedRequest::Status;
    ParsedRequest result;
    if (received.size() < kRequestPrefix.size()) {
        // "tune" may still become the prefix and so may no bytes at all, but "tunX" cannot.
        result.status = kRequestPrefix.startsWith(received) ? Status::Incomplete : Status::Invalid;
        return result;
    }
    if (!received.startsWith(kRequestPrefix)) {
        result.status = Status::Invalid;
        return result;
    }
    const qsizetype newline = received.indexOf('\n', kRequestPrefix.size());
    // Without a newline this takes all that follows the prefix, so a length that is too long or
    // not a number is refused before its line ends.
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

    const QByteArray body = received.mid(bodyStart);
    // With a NUL as the last byte, the search in the loop below finds an end for each name.
    if (!body.isEmpty() && !body.endsWith('\0')) {
        result.status = Status::Invalid;
        return result;
    }
    qsizetype start = 0;
    while (start < body.size()) {
        const qsizetype end = body.indexOf('\0', start);
        const QByteArray file = body.mid(start, end - start);
        if (!file.startsWith('/')) { // also refuses an empty name
            result.status = Status::Invalid;
            // One bad name spoils the request: the paths gathered before it are dropped, too.
            result.request = {};
            return result;
        }
        result.request.files.push_back(file);
        start = end + 1;
    }
    result.status = Status::Complete;
    return result;
}

QString privateFolderProblem(const QByteArray& folder)
{
    if (folder.isEmpty())
        return QStringLiteral("it is not set");
    if (!folder.startsWith('/'))
        return QStringLiteral("%1 is not an absolute path").arg(shown(folder));
    // lstat() looks at a link itself and not at its target, so a link to a private folder fails
    // the folder check below.
    struct stat info {};
    if (::lstat(folder.constData(), &info) != 0)
        return QStringLiteral("%1: %2").arg(shown(folder), systemError(errno));
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 is not a folder").arg(shown(folder));
    if (info.st_uid != ::getuid())
        return QStringLiteral("%1 belongs to another user").arg(shown(folder));
    // Only the nine permission bits decide; the message also shows the set-ID and sticky bits.
    if ((info.st_mode & 0777) != 0700)
        return QStringLiteral("%1 has mode %2, not 0700").arg(shown(folder)).arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

// The problem text is filled whenever XDG_RUNTIME_DIR is refused, even if the folder of our own
// then works, so callers must test the folder and not the problem.
InstanceFolder instanceFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString runtimeProblem = privateFolderProblem(runtime);
    if (runtimeProblem.isEmpty())
        return {runtime, {}};

    InstanceFolder result;
    result.problem = QStringLiteral("XDG_RUNTIME_DIR is not a private folder (%1)").arg(runtimeProblem);
    // A folder of our own instead; if someone else made one of that name
    // first, it fails the same checks and is not used.
    const QByteArray own = QFile::encodeName(QDir::tempPath()) + "/tunewell-" + QByteArray::number(::getuid());
    // EEXIST is the usual case after an earlier start; whether that folder may be used is decided
    // by the check that follows.
    if (::mkdir(own.constData(), 0700) != 0 && errno != EEXIST) {
        result.problem += QStringLiteral(", and %1 could not be made (%2)").arg(shown(own), systemError(errno));
        return result;
    }
    if (const QString ownProblem = privateFolderProblem(own); !ownProblem.isEmpty()) {
        result.problem += QStringLiteral(", and %1").arg(ownProblem);
        return result;
    }
    result.folder = own;
    return result;
}

// ":0.0" is cut to ":0" and becomes "tunewell-%3A0". The dot is looked for after the last colon,
// so the dots of a host name stay: "my.host:10.0" is cut to "my.host:10". Percent-encoding turns a
// slash into %2F, which keeps the name a single path component.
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
    // A failed call must return here: the zeroed uid left in peer would equal that of root.
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        size != sizeof peer)
        return false;
    return peer.uid == ::getuid();
}

// An empty folder leaves both paths empty, which claim() takes as Unavailable.
Instance::Instance(const QByteArray& folder, const QByteArray& name)
{
    if (!folder.isEmpty()) {
        m_lockPath = folder + '/' + name + ".lock";
        m_socketPath = folder + '/' + name + ".socket";
    }
}

Instance::~Instance()
{
    // The socket file goes while the lock is still held. The other way round, a new instance could
    // take the lock and listen, and then lose its socket file to this close().
    if (m_server) {
        m_server->close(); // also removes the socket file
        delete m_server;
    }
    if (m_lockFd >= 0)
        ::close(m_lockFd); // the lock goes with the descriptor
}

Instance::Role Instance::claim()
{
    if (m_lockPath.isEmpty())
        return Role::Unavailable;
    // O_CLOEXEC keeps the descriptor out of programs started from here; a child that inherited it
    // would hold the lock on after this process ends. O_NOFOLLOW makes the open fail if the last
    // part of the path is a link.
    m_lockFd = ::open(m_lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockFd < 0) {
        m_problem = QStringLiteral("%1 could not be opened (%2)").arg(shown(m_lockPath), systemError(errno));
        return Role::Unavailable;
    }
    // The kernel lets go of the lock when its holder ends, however it ends.
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0)
        return Role::First;
    // Kept before close(), which may set errno itself.
    const int error = errno;
    ::close(m_lockFd);
    m_lockFd = -1;
    if (error == EWOULDBLOCK)
        return Role::Later;
    m_problem = QStringLiteral("%1 could not be locked (%2)").arg(shown(m_lockPath), systemError(error));
    return Role::Unavailable;
}

// One deadline covers connecting, writing and the answer. False means that no acknowledgement
// arrived in time, not that the request was surely not taken.
bool Instance::handOver(const OpenRequest& request, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // At least 1, as a negative timeout would make the socket wait without end: after 1950 of 2000
    // ms this gives 50, after 2100 ms it gives 1.
    const auto left = [&] { return std::max(1, timeoutMs - static_cast<int>(clock.elapsed())); };
    const auto late = [&] { return clock.elapsed() >= timeoutMs; };

    QLocalSocket socket;
    // The running instance may hold its lock and not listen yet.
    for (;;) {
        socket.connectToServer(QFile::decodeName(m_socketPath));
        if (socket.waitForConnected(left()))
            break;
        if (late())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!peerIsThisUser(socket.socketDescriptor()))
        return false;

    socket.write(encodeRequest(request));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(left()) || late())
            return false;
    }
    QByteArray answer;
    // sizeof counts the closing NUL, so the loop waits for three bytes.
    while (answer.size() < qsizetype(sizeof kAcknowledgement - 1)) {
        if (!socket.waitForReadyRead(left()) || late())
            return false;
        answer += socket.readAll();
    }
    return answer == kAcknowledgement;
}

// Call it only after claim() returned First; without the lock, the next step could remove the
// socket of a running instance.
bool Instance::listen()
{
    const QString path = QFile::decodeName(m_socketPath);
    // We hold the lock, so a socket file there was left by an instance that
    // crashed: nobody listens on it any more.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        m_problem = QStringLiteral("cannot listen on %1 (%2)").arg(shown(m_socketPath), m_server->errorString());
        delete m_server;
        // The destructor tests this pointer, so it must not keep the deleted server.
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &Instance::acceptConnections);
    return true;
}

void Instance::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The buffer gathers the request over several readyRead signals, so it must outlive this
        // function; the connected lambda keeps it until the socket is gone.
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] { readRequest(socket, *received); });
        // The socket is the timer's context, so the timeout does nothing once the socket has been
        // deleted.
        QTimer::singleShot(kRequestTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        // Bytes that came before readyRead was connected may bring no further signal, so they are
        // read now.
        if (socket->bytesAvailable() > 0)
            readRequest(socket, *received);
    }
}

void Instance::readRequest(QLocalSocket* socket, QByteArray& received)
{
    received += socket->readAll();
    const ParsedRequest parsed = parseRequest(received);
    switch (parsed.status) {
    case ParsedRequest::Status::Incomplete:
        return;
    case ParsedRequest::Status::Invalid:
        // Not a request of ours: nothing is done, nothing answered.
        socket->abort();
        socket->deleteLater();
        return;
    case ParsedRequest::Status::Complete:
        break;
    }
    received.clear();
    // The answer goes out before the request is acted on, so the later start need not wait for
    // what the window does with it. disconnectFromServer() still sends what is pending, where
    // abort() would drop it.
    socket->write(kAcknowledgement);
    socket->disconnectFromServer();
    // Acted on from the event loop, not inside the socket's signal: adding
    // files may show a message box, which runs an event loop of its own.
    QMetaObject::invokeMethod(
        this, [this, request = parsed.request] { emit requestReceived(request); }, Qt::QueuedConnection);
}

} // namespace app
