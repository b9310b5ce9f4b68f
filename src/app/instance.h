#pragma once
// One running Tunewell per user and display. The first start holds a lock and
// listens on a local socket in a folder only the user may enter; a later start
// finds the lock taken, hands its files to the running one over the socket and
// ends. A crashed instance leaves its socket file behind, but its lock dies
// with it, so the next start takes over.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <vector>

class QLocalServer;
class QLocalSocket;

namespace app {

// ---- the request a later start sends ----------------------------------------
//
//   "tunewell-open 1 " <length of the body, decimal> "\n" <body>
//
// where the body is each file's absolute path followed by one NUL byte. An
// empty body asks only that the main window be shown. Paths are bytes, since
// a file name need not be valid text.

struct OpenRequest {
    std::vector<QByteArray> files;
    bool operator==(const OpenRequest&) const = default;
};

// More than the longest command line Linux takes (2 MiB), so any real request fits.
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

// ---- the instance -----------------------------------------------------------

class Instance final : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First,       // we hold the lock: listen() and run
        Later,       // another instance runs: handOver() and end
        Unavailable, // no safe place for the lock: run on our own
    };

    // Paths: <folder>/<name>.lock and <folder>/<name>.socket.
    Instance(const QByteArray& folder, const QByteArray& name);
    ~Instance() override;

    // Takes the lock when nobody holds it. Needs no QCoreApplication.
    Role claim();
    QString problem() const { return m_problem; }

    // Later: sends the request and waits, at most timeoutMs, until the running
    // instance has taken it. Needs no event loop.
    bool handOver(const OpenRequest& request, int timeoutMs = 2000);

    // First: removes a socket left by a crashed instance and listens.
    bool listen();

signals:
    // A later start on this display asked for the window and these files.
    void requestReceived(const app::OpenRequest& request);

private:
    void acceptConnections();
    void readRequest(QLocalSocket* socket, QByteArray& received);

    QByteArray m_lockPath;
    QByteArray m_socketPath;
    QString m_problem;
    int m_lockFd = -1;
    QLocalServer* m_server = nullptr;
};

} // namespace app
