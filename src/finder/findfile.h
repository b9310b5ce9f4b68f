#pragma once
// The finder window: pick a directory and a pattern, walk the tree below it,
// and hand found files to the playlist. Shown modally by the main window's Find
// and afterwards only hidden, so its results survive between showings.
#include "lists.h"
#include "readahead.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class QLabel;
class QListView;
class QPushButton;

namespace finder {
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
    // Where the walk reads its directories (the file system unless set).
    void setDirectoryReader(std::shared_ptr<const finder::DirectoryReader> reader) { m_reader = std::move(reader); }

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
    void cmdSearch_Click();
    bool SearchDirTree(const QByteArray& startDir, const QByteArray& returnDir);
    void ClearSearch();
    // Adding found files.
    void lstFoundFiles_Click();
    void cmd_add_Click();
    void cmd_addall_Click();
    // Escape: stops a running walk, as a full list does; otherwise Exit.
    void escapePressed();

    bool searchActive() const { return m_searchActive; }
    bool walking() const { return m_walking; }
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
    // The walk has entered a directory and is about to let events run.
    void directoryEntered(const QByteArray& path);
    void searchFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Skipped {
        QByteArray path;
        QString reason;
    };
    void buildLayout();
    void flushResults();
    void flushIfDue();
    bool listFiles(const QByteArray& directory); // false when the list is full
    void noteSkipped(const QByteArray& path, const finder::ReadFailure& failure);
    void reportSkipped(bool stoppedEarly);

    finder::ResultsModel* m_results = nullptr;
    finder::ResultsView* m_resultsView = nullptr;
    std::shared_ptr<const finder::DirectoryReader> m_reader;
    std::vector<QByteArray> m_pending; // found, not yet handed to the view
    QElapsedTimer m_sinceFlush;
    PlaylistSink m_sink;
    bool m_searchActive = false;
    bool m_walking = false;
    bool m_stopRequested = false; // by the user, who wants no message about it
    bool m_programEnding = false;
    bool m_clearing = false;
    bool m_inDriveChange = false;
    std::set<dev_t> m_pseudoDevices;
    int m_skippedCount = 0;
    std::vector<Skipped> m_firstSkipped;
    int m_lineBreakNames = 0;
};
