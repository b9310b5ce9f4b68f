#pragma once
// The main window: the playlist and its buttons, and the program's start-up.
// Its handlers are spread over a few files by concern:
//   frmmain.cpp           layout, start-up, Ok/Configure/Exit, closing, tray notifications
//   frmmain_playlist.cpp  the playlist and its editing buttons
//   frmmain_player.cpp    Play, Play List, autoplay, the tray's left click, minimising
//   frmmain_find.cpp      Find
//   frmmain_open.cpp      files from the command line or a later start
//   frmmain_history.cpp   undo and redo, the playlist's context menu and its clean-ups
// The playlist itself, its rules and its undo steps are the editor's
// (playlist::Editor); the window shows it and forwards the user's clicks.
#include "platform/safefile.h"
#include "platform/trayicon.h"
#include "playlist/editor.h"
#include "playlist/listfolder.h"
#include "playlist/playlistview.h"
#include "settings/options.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QThreadPool;
class QTimer;
class frmconfig;
namespace tags {
class TagSource;
}
class FindFile;
namespace playlist {
class Keeper;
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

    // The configuration window, built the first time it is needed: start-up
    // works on what it read and leaves the window, whose build would come
    // before the main window is mapped, unbuilt until then.
    frmconfig* config();
    FindFile* finder() const { return m_finder.get(); }
    bool trayIconAdded() const { return m_trayIconAdded; }

    // Controls (also reachable by objectName).
    QGroupBox* f;
    playlist::PlaylistView* lst_mp3;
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
    playlist::Editor& editor() const { return *m_editor; }
    int playlistCount() const { return m_editor->count(); }
    int currentIndex() const { return m_editor->current(); }
    QByteArray currentText() const { return m_editor->currentText(); }
    std::vector<QByteArray> playlistEntries() const { return m_editor->entries(); }
    // The finder's entries, appended to lst_mp3 and List2. When the playlist
    // would grow past its capacity nothing is appended, the user is told, and
    // false returned.
    bool appendEntries(const std::vector<QByteArray>& entries);
    // The list's folder (the editor's): that of the playlist file last loaded
    // or saved; "" before either.
    QByteArray playlistFolder() const { return m_editor->folder(); }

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
    void makePathsAbsolute();
    void makePathsRelative();
    // Opens the relink dialog for the playlist as it stands now.
    void relinkMissingFiles();
    // The menu is still asking the disk whether some entry names no file.
    bool missingCheckRunning() const { return m_checkingMissing; }
    // Remove Missing Files' check or a save is under way off the interface
    // thread, its dialog open over the window.
    bool stepRunning() const { return m_stepRunning; }
    // Keeps the playlist in folder (the user's state folder) from now on,
    // and offers what the previous run left there to Restore Last Playlist.
    void keepPlaylist(const QString& folder);
    playlist::Keeper* keeper() const { return m_keeper.get(); }
    // Restore Last Playlist, and whether it would do anything: the previous
    // run's playlist is known, not empty, and not the one shown.
    bool canRestoreLastPlaylist() const;
    void restoreLastPlaylist();
    // Opens the copy dialog for the playlist as it stands now.
    void copyPlaylistAndFiles();
    // The playlist's context menu at globalPos, until it closes: one menu,
    // its items brought up to date before each opening.
    void showPlaylistMenu(const QPoint& globalPos);
    QMenu* playlistMenu() const { return m_playlistMenu; }
    // Everything an undo step restores.
    playlist::EditorState editorState() const { return m_editor->state(); }

    // frmmain_songs.cpp
    // Where the playlist's tags come from (one source for the program).
    void setTagSource(tags::TagSource* source);
    // Show Titles, as the previous run left it in the user's state folder;
    // kept there at each change from now on.
    void keepShowTitlesIn(const QString& stateFolder);
    void showTitlesToggled(bool on);
    bool showTitles() const { return m_editor->playlistModel().showTitles(); }
    void addTitlesFromTags();
    void sortByArtistAndAlbum();
    // "200 songs, 13 h 20 min": the list's tooltip below its rows and its
    // accessible description.
    QString songTotalsText() const;

    // frmmain_open.cpp
    // Shows the window and brings it to the front, as the tray icon's right
    // button does.
    void presentMainWindow();
    // Adds files named on a command line (absolute paths, as bytes) in order:
    // an .m3u file adds its entries as Load reads them, by the rule for lists
    // that come in (playlist::Arrivals), any other file itself as Add adds a
    // chosen one. What cannot be added is named in one message.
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
    void setupSongs();    // frmmain_songs.cpp
    void refreshSongs();
    void showSongTotals();
    void showSongItems();
    void setShowTitles(bool on);
    bool tagsPending() const;
    void buildPlaylistMenu();
    // A move button's click: the cover list stands in front while the
    // playlist changes.
    void moveCurrent(playlist::Move how);
    // Tells the user what the editor refused to add; false when it refused
    // everything for want of room.
    bool saidRefused(const playlist::Refused& refused);
    void showCurrent(int row);
    void showButtons(const playlist::ButtonStates& states);
    void playlistSelectionChanged();
    void filesDropped(const QByteArray& uriList);
    // frmmain_open.cpp: dropped files as they come in, a playlist file read
    // as a list; why one could not be read goes to problems.
    playlist::Arrivals droppedArrivals(const playlist::Entries& dropped, QStringList& problems) const;
    // What Save As.. does once the file is written, or could not be.
    void savedAs(const QString& path, const QByteArray& folder, std::optional<playlist::Entries> rewritten,
                 const playlist::Entries& written, const platform::FileWrite& write);
    bool fillOptions();   // start-up steps 4-9; false on the first read failure
    // Resets the broken options in the store; returns all seven as now stored.
    settings::Options writeDefaults();
    void endProgram();

    settings::StartupFill m_startupFill; // what start-up read, for the configuration window
    std::unique_ptr<frmconfig> m_config;
    std::unique_ptr<FindFile> m_finder;
    bool m_trayIconAdded = false;
    bool m_trayBusy = false;
    bool m_ending = false;

    playlist::Editor* m_editor = nullptr; // a child of the window, made after the views
    QMenu* m_playlistMenu = nullptr;
    QAction* m_restoreItem = nullptr;
    QAction* m_removeDuplicatesItem = nullptr;
    QAction* m_removeMissingItem = nullptr;
    QAction* m_sortByPathItem = nullptr;
    QAction* m_sortByFileNameItem = nullptr;
    QAction* m_reverseItem = nullptr;
    QAction* m_absoluteItem = nullptr;
    QAction* m_relativeItem = nullptr;
    QAction* m_relinkItem = nullptr;
    struct MissingAnswer;
    std::shared_ptr<MissingAnswer> m_missingAnswer; // the last, for the list it was asked about
    bool m_checkingMissing = false;
    bool m_stepRunning = false;
    // Where Save As.. writes: each save on a thread made for it (saves are
    // rare, and one stuck on a dead disk holds no thread other work waits
    // for), made by this thread so it acts with this thread's rights. The
    // window's end waits for a save under way: Exit never cuts one off.
    QThreadPool m_saves;
    void checkForMissing();
    void takeMissingAnswer(const std::shared_ptr<MissingAnswer>& answer);
    QAction* m_copyItem = nullptr;
    QAction* m_showTitlesItem = nullptr;
    QAction* m_addTitlesItem = nullptr;
    QAction* m_sortByArtistItem = nullptr;
    QTimer* m_songsTimer = nullptr;
    QTimer* m_totalsTimer = nullptr;
    // The list the tag source was last asked for, shared with the worker
    // that makes a long list's wish.
    std::shared_ptr<const playlist::Entries> m_wished;
    QByteArray m_wishedFolder;
    quint64 m_wishes = 0; // a wish made on a worker is handed over only if still the last
    quint64 m_wishHanded = 0; // the last wish the source was given
    QString m_lastTotals;
    QString m_stateFolder;
    std::unique_ptr<QThreadPool> m_stateWriter; // waited for when the window goes
    bool m_showingCurrent = false; // the window itself is changing lst_mp3's selection
    struct PlayerState;
    struct PlayerStateDeleter {
        void operator()(PlayerState* state) const;
    };
    std::unique_ptr<PlayerState, PlayerStateDeleter> m_player;
    // Goes before the editor (a child of the window), whose playlist it
    // writes one last time.
    std::unique_ptr<playlist::Keeper> m_keeper;
};
