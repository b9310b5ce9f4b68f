#pragma once
// The finder window: pick a directory and a pattern, walk the tree below it,
// and hand found files to the playlist. Shown modally by the main window's Find
// and afterwards only hidden, so its results survive between showings.
#include "lists.h"
#include "finder/search.h"
#include "platform/async.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QListView;
class QPushButton;

namespace finder {
class Feed;
class ResultsModel;
class ResultsView;
} // namespace finder

class FindFile : public QWidget {
    Q_OBJECT
public:
    // Appends entries to the playlist, all or nothing; false when nothing was
    // appended (the playlist tells the user why).
    using PlaylistSink = std::function<bool(const std::vector<QByteArray>&)>;

    // A results list holds no more entries than a 16-bit count can number.
    static constexpr int kMaxResults = 32767;

    explicit FindFile(QWidget* mainWindow = nullptr);
    ~FindFile() override;

    void setPlaylistSink(PlaylistSink sink) { m_sink = std::move(sink); }
    // Where the walk reads its directories (the file system unless set), on
    // the walk's worker thread.
    void setDirectoryReader(std::shared_ptr<const finder::DirectoryReader> reader) { m_reader = std::move(reader); }

    // Where the window is with its search. Exit and showing again change none of it.
    enum class WalkState {
        Idle,     // the criteria page, no results
        Walking,
        Stopping, // Escape: the walk ends where the window shows it, without a word
        Done,     // the results page, however the walk ended
        Ending,   // the program ends: a walk ends at once and nothing more is shown
    };
    WalkState walkState() const { return m_state; }

    // Controls (also reachable by objectName).
    QPushButton* cmdSearch;
    QWidget* Picture1;
    QLabel* lblCriteria;
    finder::PatternBox* txtSearchSpec;
    finder::FileList* filList;
    finder::DirList* dirList;
    finder::DriveList* drvList;
    QWidget* Picture2;
    QLabel* lblfound;
    QLabel* lblCount;
    QListView* lstFoundFiles;
    QPushButton* cmd_add;
    QPushButton* cmd_addall;
    QPushButton* cmd_exit;

    // The window's handlers.
    void Form_Load();
    void Form_Unload();
    void cmd_exit_Click();
    void drvList_Change();
    void dirList_Change();
    void dirList_LostFocus();
    void txtSearchSpec_Change();
    void txtSearchSpec_GotFocus();
    // The search.
    // Starts the walk on a worker; the results come in as it goes, and
    // searchFinished tells that it is over.
    void cmdSearch_Click();
    void SearchDirTree(const QByteArray& startDir);
    void ClearSearch();
    // Adding found files.
    void lstFoundFiles_Click();
    void cmd_add_Click();
    void cmd_addall_Click();
    // Escape: stops a running walk, as a full list does; otherwise Exit.
    void escapePressed();

    // A search has been started and not yet reset.
    bool searchActive() const
    {
        return m_state == WalkState::Walking || m_state == WalkState::Stopping || m_state == WalkState::Done;
    }
    bool walking() const { return m_state == WalkState::Walking || m_state == WalkState::Stopping; }
    // The results list's entries and its current one ("" when none is selected).
    std::vector<QByteArray> results();
    int resultCount();
    QByteArray currentResultText();

    // The program is ending: a running walk stops at once and shows nothing more.
    void stopForProgramEnd();

    void setVisible(bool visible) override;

signals:
    // Hidden by Exit, by the system's close, or by the program ending.
    void finderHidden();
    // The window has come to a directory the walk entered: the results show
    // what was found before it.
    void directoryEntered(const QByteArray& path);
    void searchFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    // Shows what the window has come to of the walk's results, and the count.
    void flushResults();
    // The worker has more in the feed: taken at once, or once a frame has passed.
    void fed(const std::shared_ptr<finder::Feed>& feed);
    // Takes the feed and goes through it; false when the walk ended on the way.
    bool takeFeed();
    // The worker's walk is over; everything it found is in the feed.
    void walkEnded(finder::Search::End end);
    // The window's walk is over, however it ended.
    void finishWalk(finder::Search::End end);
    void reportSkipped();

    finder::ResultsModel* m_results = nullptr;
    finder::ResultsView* m_resultsView = nullptr;
    std::shared_ptr<const finder::DirectoryReader> m_reader;
    std::shared_ptr<finder::Search> m_search; // the last one started, until Reset
    std::shared_ptr<finder::Feed> m_feed;     // the running walk's; none once it ended
    platform::Stop m_stop;                    // the running walk's
    finder::PseudoDevices m_pseudoDevices;    // not entered by a walk
    // Of the batch being gone through: its files, how many of them the list
    // holds, and how many it may hold (those found before the folder reached).
    std::vector<QByteArray> m_pending;
    size_t m_pendingShown = 0;
    size_t m_pendingReached = 0;
    QElapsedTimer m_sinceTaken;
    QTimer m_nextTake;
    bool m_taking = false;       // a batch is being gone through
    bool m_fedMeanwhile = false; // and the worker has put more in the feed
    std::optional<finder::Search::End> m_walkEnd; // and the worker's walk ended
    PlaylistSink m_sink;
    WalkState m_state = WalkState::Idle;
    bool m_clearing = false;      // the results model is being emptied: no click
    bool m_inDriveChange = false; // the drive list is being put back: no change
};
