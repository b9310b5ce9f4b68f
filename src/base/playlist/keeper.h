#pragma once
// Keeps the working playlist in the user's state folder, so that Exit, a
// crash or a power cut loses at most its last second: after each change of
// the editor the entries and the list's folder are written there, complete
// or not at all, at most once a second and on a worker thread. At start the
// file the previous run left is set aside, so that this run's changes never
// write over it; Restore Last Playlist puts it back.
//
// The folder holds:
//   lock               held by the run that keeps; a second window keeps nothing
//   current-playlist   this run's playlist
//   previous-playlist  what the last run that changed its playlist left
#include "keptplaylist.h"
#include "platform/descriptor.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace playlist {

class Editor;

class Keeper final : public QObject {
    Q_OBJECT
public:
    // Milliseconds of a steady clock; tests give one of their own.
    using Clock = std::function<qint64()>;

    Keeper(QString folder, const Editor& editor, Clock clock = {}, QObject* parent = nullptr);
    // Writes what is still waiting, as finish() does.
    ~Keeper() override;

    // Takes the folder for this run: makes it private, takes its lock and
    // sets aside (off this thread) what the previous run left; what is
    // written later comes after that. False when another run keeps there or
    // the folder cannot be had: then nothing is kept.
    bool start();
    bool keeping() const { return m_lock.valid(); }
    QString currentFile() const;
    QString previousFile() const;

    // The playlist the previous run left: nothing until it has been read
    // (lastPlaylistRead), nor when there is none that can be read.
    const std::optional<KeptPlaylist>& lastPlaylist() const { return m_last; }

    // Starts the write that is due by the clock; otherwise arranges the
    // timer for when it will be. Run by the timer.
    void writeIfDue();
    // Waits for the write under way, then writes the change still waiting,
    // and waits for that too: for Exit, after the windows are gone.
    void finish();
    // How many writes have begun, for tests.
    int writesStarted() const { return m_writesStarted; }

signals:
    void lastPlaylistRead();
    // A write ended, whether or not the file could be written.
    void written(bool ok);

private:
    void changed();
    void arrange();
    void startWrite();
    void wrote(int write, bool ok);
    qint64 now() const { return m_clock(); }
    KeptPlaylist snapshot() const;

    QString m_folder;
    const Editor& m_editor;
    Clock m_clock;
    platform::Descriptor m_lock;
    // One thread: the set-aside first, then each write, in order.
    QThreadPool m_pool;
    QTimer m_timer;
    KeepPacer m_pacer;
    // What the last write took; a playlist that is still that is not written again.
    std::optional<KeptPlaylist> m_lastWritten;
    std::optional<KeptPlaylist> m_last;
    // Set by the worker when the previous run's file could not be set
    // aside: this run then writes nothing over it.
    std::shared_ptr<std::atomic<bool>> m_mayWrite = std::make_shared<std::atomic<bool>>(true);
    int m_writesStarted = 0;
    // The writes that finish() waited for: their late answers are not news.
    int m_writesSettled = 0;
};

} // namespace playlist
