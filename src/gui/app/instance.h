#pragma once
// One running Tunewell per user and display. The first start holds a lock and
// listens on a local socket in a folder only the user may enter; a later start
// finds the lock taken, hands its files to the running one over the socket and
// ends. A crashed instance leaves its socket file behind, but its lock dies
// with it, so the next start takes over.
#include "platform/descriptor.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QSocketNotifier>

#include <memory>
#include <vector>

namespace app {

// ---- the request a later start sends ----------------------------------------
//
//   "tunewell-open 2 " <length of the body, decimal> "\n" <body>
//
// where the body is the later start's working folder (an absolute path),
// then each file name as it was given, each followed by one NUL byte. No
// names asks only that the main window be shown. Names are bytes, since a
// file name need not be valid text; the running instance makes them absolute.

struct OpenRequest {
    QByteArray folder;             // where relative names are found
    std::vector<QByteArray> files; // as given on the command line
    // The files named absolutely, "." and ".." taken out.
    std::vector<QByteArray> absoluteFiles() const;
    bool operator==(const OpenRequest&) const = default;
};

// Linux takes at most 6 MiB of arguments and environment together on any
// command line, whatever the stack limit; names sent as given therefore fit,
// with room for a working folder of 2 MiB.
inline constexpr qsizetype kMaxRequestBody = 8 * 1024 * 1024;

QByteArray encodeRequest(const OpenRequest& request);

struct ParsedRequest {
    enum class Status { Incomplete, Invalid, Complete };
    Status status = Status::Incomplete;
    OpenRequest request; // when Complete
};

// What the bytes received so far amount to: the start of a request (wait for
// more), one whole request and nothing after it, or something we did not send.
ParsedRequest parseRequest(const QByteArray& received);

// What the running instance answers once it has taken a request.
inline constexpr char kAcknowledgement[] = "ok\n";

// ---- where the socket lives -------------------------------------------------

// A folder only the user may enter: it exists, is a real folder (not a link),
// belongs to this user and grants nobody else anything. "" when it is fine,
// otherwise why not.
QString privateFolderProblem(const QByteArray& folder);

struct InstanceFolder {
    QByteArray folder; // "" when there is no safe place
    QString problem;   // why $XDG_RUNTIME_DIR was not used, or why nothing was
};
// $XDG_RUNTIME_DIR when it is private; otherwise a folder "tunewell-<uid>" of
// our own, mode 0700, in the temporary folder.
InstanceFolder instanceFolder();

// "tunewell-<display>", the display as in $DISPLAY without its screen number,
// made safe for a file name (":0.0" and ":0" are the same display).
QByteArray instanceName(const QByteArray& display);

// True when the other end of a connected local socket runs as this user.
bool peerIsThisUser(qintptr socketDescriptor);

// ---- how much of the descriptor table the channel may take ------------------

// Connections held at once while their requests come in. A later start sends
// its request as it connects, so more are only ever held for a flood.
inline constexpr int kMaxPeers = 16;
// Descriptors the channel leaves free for the rest of the program: a thread
// that starts needs one for its event loop, a file dialog or a save a few, and
// the event loop may abort the program when it cannot have one.
inline constexpr int kReservedDescriptors = 16;

// ---- the instance -----------------------------------------------------------

class Instance final : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First,       // we hold the lock: listen() and run
        Later,       // another instance runs: handOver() and end
        Unavailable, // no safe place for the lock: run on our own
    };

    // Paths: <folder>/<name>.lock and <folder>/<name>.socket. When that
    // socket path is too long for a socket's address, the socket goes into a
    // short private folder of the user's instead, under a name made from it.
    Instance(const QByteArray& folder, const QByteArray& name);
    ~Instance() override;

    // Takes the lock when nobody holds it. Needs no QCoreApplication.
    Role claim();
    QString problem() const { return m_problem; }

    // Later: sends the request and waits, at most timeoutMs, until the running
    // instance has taken it. Needs no event loop.
    bool handOver(const OpenRequest& request, int timeoutMs = 2000);

    // First: removes a socket left by a crashed instance and listens. When it
    // cannot, it lets go of the lock, so that a later start runs on its own
    // instead of waiting for an answer.
    bool listen();

    // Where the socket is, or "" when no place for it was found.
    QByteArray socketPath() const { return m_socketPath; }

signals:
    // A later start on this display asked for the window and these files.
    void requestReceived(const app::OpenRequest& request);

private:
    class Peer; // one accepted connection while its request comes in

    void acceptConnections();
    bool makeRoomForAPeer();
    void pauseAccepting();
    void take(platform::Descriptor socket);
    void readRequest(Peer* peer);
    void dropPeer(Peer* peer);
    void releaseLock();

    QByteArray m_lockPath;
    QByteArray m_socketPath;
    QString m_socketProblem; // why there is no socket path
    QString m_problem;
    platform::Descriptor m_lock;
    platform::Descriptor m_listen;
    // Watches m_listen; declared after it, so it goes first.
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<Peer*> m_peers; // in the order they were accepted
};

} // namespace app
