#pragma once
// The playlist editor: the playlist (lst_mp3's entries), the cover list
// List2, the current entry, the button states the rules give, and the undo
// history. Every way in (a button, a key, a drop, the finder, the command
// line, the context menu) calls one of its operations; each applies its rule
// and pushes its own step. Views show its two models; nothing here knows of
// a widget.
#include "buttons.h"
#include "cleanups.h"
#include "commands.h"
#include "entries.h"
#include "keptplaylist.h"
#include "playlistmodel.h"
#include "relink.h"
#include "reorder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace playlist {

// The whole editor, as tests compare it before and after a step.
struct EditorState {
    Entries entries; // lst_mp3
    Entries cover;   // List2
    Frame frame;
    friend bool operator==(const EditorState&, const EditorState&) = default;
};

// A name with a CR or LF: a playlist file, one entry a line, would split it
// in two. No way in adds one.
bool holdsLineBreak(QByteArrayView name);

// What an operation that adds entries did not add.
struct Refused {
    // The names that hold a line break, in the order they came.
    Entries lineBreaks;
    // When the rest would have made the playlist pass kMaxEntries, none of it
    // was added: the count the playlist would have had. 0 when it fitted.
    qsizetype wouldHold = 0;
    bool full() const { return wouldHold > 0; }
};

// Whether two lists hold the very same entries (copies of one QByteArray,
// sharing their bytes) in the same order.
bool sameEntries(const Entries& a, const Entries& b);

class Editor final : public QObject {
    Q_OBJECT
public:
    // Steps kept; the oldest go first.
    static constexpr int kStepsKept = 100;

    explicit Editor(QObject* parent = nullptr);

    PlaylistModel& playlistModel() { return m_entries; }
    PlaylistModel& coverModel() { return m_cover; }
    const Entries& entries() const { return m_entries.entries(); }
    int count() const { return m_entries.count(); }
    int current() const { return m_current; } // -1 when no entry is current
    Entry currentText() const;                // "" when no entry is current
    const ButtonStates& buttons() const { return m_buttons; }
    EditorState state() const;
    // The list's folder: that of the playlist file last loaded (Load, a list
    // opened from a command line or handed over by a later start) or saved;
    // "" before either, when relative entries are read against the working
    // folder at start. Bytes, as the file system names it.
    const QByteArray& folder() const { return m_folder; }

    QUndoStack& history() { return m_history; }
    const QUndoStack& history() const { return m_history; }
    // What the kept steps hold on to beyond the playlist, in bytes.
    size_t heldBytes() const;

    // The user makes row current: the selection rules (lst_mp3_Click).
    void select(int row);

    // Every operation that adds entries leaves out the names that hold a line
    // break (a Load's lines hold none), and adds the rest all or nothing: what would make the playlist
    // pass kMaxEntries is not added at all, and then no folder is taken
    // either. Each says what it refused; its button rule applies either way.

    // Add, once its dialog has closed: what was chosen (nothing when it was
    // cancelled) goes to the end of both lists; Save As.. and Random go on.
    Refused add(const Entries& chosen);
    // The finder's Add and Add All: to the end of both lists, no button changes.
    Refused appendFound(const Entries& found);
    // A drop and the files of a command line, each as Add. listFolder: the
    // folder a playlist file among them gave (see Arrivals); it becomes the
    // list's folder.
    Refused appendDropped(const Entries& dropped, const std::optional<QByteArray>& listFolder = {});
    Refused appendOpened(const Entries& opened, const std::optional<QByteArray>& listFolder = {});
    // Delete.
    void remove();
    // First, Up, Down, Last: whether the move would do anything, and the move.
    bool canMove(Move how) const;
    void move(Move how);
    void random();
    // Load, once its dialog has closed: the entries read (none when the
    // dialog was cancelled or the file refused) replace both lists. Read
    // entries past kMaxEntries count as a refused file. Being a file's
    // lines, they are not looked through for line breaks.
    Refused load(std::optional<Entries> read, const QByteArray& folder);
    // Restore Last Playlist: the playlist a previous run left, entries and
    // folder, replaces both lists as Load does, in one step; one past
    // kMaxEntries changes nothing.
    Refused restoreLastPlaylist(const KeptPlaylist& kept);
    // What the playlist is now, as it would be kept.
    KeptPlaylist kept() const { return {entries(), m_folder}; }

    // What Save As.. writes into folder: the entries with each relative one
    // rewritten to name the same file from there; nothing when every byte
    // stays (the same folder, or no relative entry).
    std::optional<Entries> entriesSavedInto(const QByteArray& folder) const;
    // A save that wrote its file in folder: each entry was current in turn.
    // written: what entriesSavedInto gave, which the playlist then holds too
    // (one undo step, which gives back the old entries and folder together).
    void saved(const QByteArray& folder, std::optional<Entries> written = {});
    // The finder window closed.
    void finderClosed();

    // The context menu's clean-ups, and whether each would change anything.
    bool canRemoveDuplicates() const;
    bool canRemoveMissingFiles() const { return count() > 0; }
    bool canSortByPath() const;
    bool canSortByFileName() const;
    bool canReverseOrder() const;
    void removeDuplicates();
    // missing: the positions in checked that name no file. Nothing is removed
    // when the playlist no longer holds checked (a change came in meanwhile).
    void removeMissingFiles(const Entries& checked, const std::vector<int>& missing);
    void sortByPath();
    void sortByFileName();
    void reverseOrder();
    // Add Titles from Tags and Sort by Artist and Album, with the tags the
    // playlist's model knows.
    bool canAddTitlesFromTags() const;
    void addTitlesFromTags();
    bool canSortByArtistAndAlbum() const;
    void sortByArtistAndAlbum();
    // Make Paths Absolute, Make Paths Relative: both need a list folder.
    bool canMakePathsAbsolute() const;
    bool canMakePathsRelative() const;
    void makePathsAbsolute();
    void makePathsRelative();
    // Relink Missing Files: the entries at the given positions get their new
    // text, in one step. Nothing, and false, when the playlist no longer
    // holds checked (a change came in while the user chose).
    bool relinkMissingFiles(const Entries& checked, const std::vector<Relink>& relinks);

    void undo() { m_history.undo(); }
    void redo() { m_history.redo(); }

    // The sort keys are made off this thread after a Load and for entries
    // added. This makes those still being made alongside the thread making
    // them, and takes them in: a sort does so first, and so may a test or a
    // benchmark.
    void finishSortKeys();
    void finishSortKeys(SortKeys::Kind kind);
    const SortKeys& sortKeys() const { return m_sortKeys; }

signals:
    // Sent before the lists change when an entry stops being current, so that
    // a view can let its selection go before its rows do.
    void currentChanged(int row);
    void buttonsChanged(const ButtonStates& states);
    // The entries or the list's folder changed: a step was made, taken back
    // or made again, or a save or an empty read named another folder.
    void playlistChanged();

private:
    friend class EditStep;
    Frame frame() const { return {m_current, m_buttons, m_folder}; }
    void leaveNoneCurrent() { setCurrent(-1); }
    void restore(const Frame& frame, bool withFolder);
    void setCurrent(int row);
    void setButtons(const ButtonStates& states);

    // One operation: noteChanges adds the list changes to the step (none
    // leaves no step), then the step is pushed (which makes them) and rule
    // sets the buttons. clearsCurrent: no entry is current afterwards.
    // folder: the list's folder from then on, when the operation sets one.
    void edit(const QString& label, bool clearsCurrent, const std::function<void(QUndoCommand*)>& noteChanges,
              const std::function<void(ButtonStates&)>& rule, const std::optional<QByteArray>& folder = {});
    Refused append(const QString& label, Entries added, bool enablesSaveAndRandom,
                   std::optional<QByteArray> folder = {});
    // A clean-up: change makes the list change on a list; result is the new
    // list, for a cover list that differed from the playlist.
    void cleanUp(const QString& label, const std::function<Entries()>& result,
                 const std::function<void(PlaylistModel&, QUndoCommand*)>& change);
    void reorder(const QString& label, const std::vector<int>& order);
    void removePositions(const QString& label, const std::vector<int>& removed);
    // Both lists become rewritten (nothing when it is empty).
    void rewritePaths(const QString& label, std::optional<Entries> rewritten);
    void makeSortKeys(const Entries& entries);
    void takeSortKeys(SortKeyMaking& making, SortKeys::Kind kind);

    PlaylistModel m_entries;
    PlaylistModel m_cover;
    int m_current = -1;
    ButtonStates m_buttons; // all off, as at the window's start
    QByteArray m_folder;
    LastDraw m_lastDraw; // outlives the steps, which are the history's
    QUndoStack m_history;
    SortKeys m_sortKeys;
    std::vector<std::shared_ptr<SortKeyMaking>> m_makingKeys; // in the order they started
};

} // namespace playlist
