#pragma once
// The main window: the playlist and its buttons, and the program's start-up.
// Its handlers are spread over a few files by concern:
//   frmmain.cpp           layout, start-up, Ok/Configure/Exit, closing, tray notifications
//   frmmain_playlist.cpp  the playlist and its editing buttons
//   frmmain_player.cpp    Play, Play List, autoplay, the tray's left click, minimising
//   frmmain_find.cpp      Find
//   frmmain_open.cpp      files from the command line or a later start
//   frmmain_history.cpp   undo and redo, the playlist's context menu and its clean-ups
#include "platform/trayicon.h"
#include "playlist/history.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QListView;
class QPushButton;
class frmconfig;
class FindFile;
namespace settings {
struct Options;
}

namespace playlist {
enum class Move;
}

class frmmain : public QWidget, public platform::TrayNotificationReceiver {
    Q_OBJECT
public:
    // Creating the window runs its start-up (Form_Load), which shows it or, in
    // tray mode, leaves it hidden.
    explicit frmmain(QWidget* parent = nullptr);
    ~frmmain() override;

    // The player location as stored when the program started.
    QString PlayerPath;

    frmconfig* config() const { return m_config.get(); }
    FindFile* finder() const { return m_finder.get(); }
    bool trayIconAdded() const { return m_trayIconAdded; }

    // Controls (also reachable by objectName).
    QGroupBox* f;
    QListView* lst_mp3;
    QListView* List1; // the work list; never shown
    QListView* List2; // the cover list, shown while a move rebuilds lst_mp3
    QPushButton* cmd_first;
    QPushButton* CMD_UP;
    QPushButton* cmd_down;
    QPushButton* cmd_last;
    QPushButton* cmd_add;
    QPushButton* cmd_delete;
    QPushButton* cmd_play;
    QPushButton* cmd_Random;
    QPushButton* cmd_save;
    QPushButton* cmd_load;
    QPushButton* cmd_player;
    QPushButton* cmd_find;
    QPushButton* cmd_config;
    QPushButton* cmd_ok;
    QPushButton* cmd_quite;
    QLabel* Image1;

    // frmmain.cpp
    void Form_Load();
    void cmd_ok_Click();
    void cmd_config_Click();
    void cmd_quite_Click();
    void Form_Unload();
    void Form_Terminate();
    // x in pixels: the tray's event code rides in the horizontal position.
    void Form_MouseMove(int button, int shift, double x, double y);
    void trayNotification(std::uint32_t message, int eventCode) override;

    // frmmain_find.cpp
    void cmd_find_Click();

    // frmmain_playlist.cpp
    void cmd_add_Click();
    void cmd_delete_Click();
    void lst_mp3_Click();
    void cmd_first_Click();
    void CMD_UP_Click();
    void cmd_down_Click();
    void cmd_last_Click();
    void cmd_Random_Click();
    void cmd_save_Click();
    void cmd_load_Click();
    // What other parts of the program need of the playlist.
    int playlistCount() const;
    int currentIndex() const;           // -1 when no entry is current
    QByteArray currentText() const;     // "" when no entry is current
    std::vector<QByteArray> playlistEntries() const;
    // Appends to lst_mp3 and List2 as Add does. When the playlist would grow
    // past its capacity nothing is appended, the user is told, and false returned.
    bool appendEntries(const std::vector<QByteArray>& entries);
    // The folder of the playlist file last loaded or saved; "" before either.
    QString playlistFolder() const;

    // frmmain_history.cpp
    // Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y.
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    void undoStep();
    void redoStep();
    void removeDuplicates();
    void removeMissingFiles();
    void sortByPath();
    void sortByFileName();
    void reverseOrder();
    // The playlist's context menu at globalPos, until it closes.
    void showPlaylistMenu(const QPoint& globalPos);
    // Everything an undo step restores.
    playlist::EditorState editorState() const;
    const playlist::History& history() const { return *m_history; }

    // Makes whatever the enclosing scope does to the playlist one undo step,
    // e.g. `const EditStep step(*this, QStringLiteral("Open"));`. Steps within
    // a step are part of it; a scope that changes no entry and no order
    // leaves no step.
    class EditStep {
    public:
        EditStep(frmmain& window, QString label);
        ~EditStep();
        EditStep(const EditStep&) = delete;
        EditStep& operator=(const EditStep&) = delete;

    private:
        frmmain& m_window;
        QString m_label;
    };
    // Runs fn as one undo step and gives back what it returns.
    template <class Fn>
    decltype(auto) recordStep(const QString& label, Fn&& fn)
    {
        const EditStep step(*this, label);
        return fn();
    }

    // frmmain_open.cpp
    // Shows the window and brings it to the front, as the tray icon's right
    // button does.
    void presentMainWindow();
    // Adds files named on a command line (absolute paths, as bytes) in order:
    // an .m3u file adds its entries as Load reads them, any other file itself
    // as Add adds a chosen one. What cannot be added is named in one message.
    void openFiles(const std::vector<QByteArray>& paths);

    // frmmain_player.cpp
    void cmd_play_Click();
    void cmd_player_Click();
    void MinimizePlayer();
    void autoplay();      // start-up's step 12
    void trayLeftClick(); // the tray icon's left-click action

signals:
    // Exit, or the last way back to the program closed: the program ends.
    void programEnding();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void setupShortcuts();
    void setupPlaylist(); // frmmain_playlist.cpp
    void setupPlayer();   // frmmain_player.cpp
    void setupFinder();   // frmmain_find.cpp
    void setupHistory();  // frmmain_history.cpp
    // A move button's click, noted as a step by its two places alone.
    void recordMove(const QString& label, playlist::Move how, void (frmmain::*click)());
    // A clean-up's result as one step; positions, when known, say where each
    // entry of order stood before.
    void applyCleanup(const QString& label, playlist::Entries order, std::vector<int> positions = {});

    // What the history works on (frmmain_playlist.cpp).
    playlist::PlaylistModel& playlistModel() const;
    playlist::PlaylistModel& coverModel() const;
    playlist::Frame playlistFrame() const;
    void setPlaylistFrame(const playlist::Frame& frame);
    void leaveNoneCurrent();
    // The lists after a clean-up: both hold order, nothing is current.
    void showCleanedUp(playlist::Entries order);
    bool fillOptions();   // start-up steps 2-9; false on the first read failure
    // Resets the broken options in the store; returns all seven as now stored.
    settings::Options writeDefaults();
    void endProgram();

    std::unique_ptr<frmconfig> m_config;
    std::unique_ptr<FindFile> m_finder;
    bool m_trayIconAdded = false;
    bool m_trayBusy = false;
    bool m_ending = false;

    // State owned by the files named above, defined (with its deleter) there.
    struct PlaylistState;
    struct PlayerState;
    struct PlaylistStateDeleter {
        void operator()(PlaylistState* state) const;
    };
    struct PlayerStateDeleter {
        void operator()(PlayerState* state) const;
    };
    std::unique_ptr<PlaylistState, PlaylistStateDeleter> m_playlist;
    std::unique_ptr<PlayerState, PlayerStateDeleter> m_player;
    struct HistoryTarget;
    struct HistoryTargetDeleter {
        void operator()(HistoryTarget* target) const;
    };
    std::unique_ptr<HistoryTarget, HistoryTargetDeleter> m_historyTarget;
    std::unique_ptr<playlist::History> m_history;
};
