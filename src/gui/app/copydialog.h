#pragma once
// "Copy Playlist and Files": the playlist and every file it names copied into
// one folder (a memory card, a stick, a phone), with a list that names the
// copies. The editor's playlist stays as it is.
#include "copyjob.h"
#include "playlist/entries.h"

#include <QByteArray>
#include <QHash>
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace app {


// Whether the playlist's menu offers the copy: the list holds an entry that
// names a file.
bool canCopyPlaylist(const playlist::Entries& entries);

// What the playlist's tags give the copy: the songs' count and length as
// shown, and the title lines "Write titles from tags" adds.
struct CopySongs {
    QString totals;
    QHash<QByteArray, QByteArray> titles;
};

class CopyDialog;
// Opens the dialog over parent (window-modal, without waiting) for a copy of
// entries, whose relative paths are read against listFolder. The dialog
// deletes itself when done; it is returned for those who want to follow it.
CopyDialog* copyPlaylistAndFiles(QWidget* parent, const playlist::Entries& entries, const QByteArray& listFolder,
                                 CopySongs songs = {});

// Files and bytes done, and the way to stop.
class CopyProgress final : public QDialog {
    Q_OBJECT
public:
    explicit CopyProgress(QWidget* parent);

    void showProgress(int file, int files, qint64 bytesDone, qint64 bytesTotal, const QString& name);
    void stopping();

    QLabel* lbl_files;
    QLabel* lbl_bytes;
    QProgressBar* bar;
    QPushButton* cmd_stop;

signals:
    void stopAsked();

protected:
    // Escape and the window's close button ask the copy to stop, like Cancel.
    void reject() override;
};

class CopyDialog final : public QDialog {
    Q_OBJECT
public:
    CopyDialog(QWidget* parent, playlist::Entries entries, QByteArray listFolder, CopySongs songs = {});
    ~CopyDialog() override;

    QLineEdit* txt_destination;
    QPushButton* cmd_browse;
    QLineEdit* txt_listname;
    QCheckBox* chk_number;
    QCheckBox* chk_titles;
    QLabel* lbl_songs;
    QPushButton* cmd_copy;
    QPushButton* cmd_cancel;

    // While the copy runs; nullptr otherwise.
    CopyProgress* progress() const { return m_progress; }

    void cmd_browse_Click();
    void cmd_copy_Click();

signals:
    // The copy ended and its message was shown; the dialog closes next.
    void copyEnded();

protected:
    void reject() override;

private:
    void startCopy(CopyRequest request);
    void copyFinished();
    void report(const CopyOutcome& outcome);
    void tell(const QString& text);

    playlist::Entries m_entries;
    QByteArray m_listFolder;
    CopySongs m_songs;
    QByteArray m_destination;
    CopyRequest m_request; // the last copy asked for, to start again once the user said Yes
    CopyJob* m_job = nullptr;
    QPointer<CopyProgress> m_progress;
};

} // namespace app
