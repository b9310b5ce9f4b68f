#pragma once
// "Relink Missing Files": for each entry that names no file, a file of the
// same name found below a folder the user picks, offered for a tick; the
// ticked ones are rewritten in one undo step. The search runs off the
// interface thread; the dialog shows where it is and can stop it.
#include "playlist/editor.h"

#include <QByteArray>
#include <QDialog>
#include <QTimer>

#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace app {

class RelinkRows;
struct RelinkFound;
struct RelinkProgress;
struct RelinkHalves;

class RelinkDialog final : public QDialog {
    Q_OBJECT
public:
    // The dialog reads the playlist at each Search and writes it through
    // editor at Relink. startFolder: where the search looks first.
    RelinkDialog(QWidget* parent, playlist::Editor& editor, const QByteArray& startFolder);
    ~RelinkDialog() override;

    QLineEdit* txt_folder;
    QPushButton* cmd_browse;
    QPushButton* cmd_search;
    QListView* lst_relink;
    QLabel* lbl_status;
    QPushButton* cmd_relink;
    QPushButton* cmd_cancel;

    void cmd_browse_Click();
    void cmd_search_Click();
    void cmd_relink_Click();

    bool searching() const { return m_progress != nullptr; }
    // The rows shown: each "old entry → new file" (or why none is offered)
    // and whether it is ticked (false for a row that cannot be).
    int rowCount() const;
    QString rowText(int row) const;
    bool rowTicked(int row) const;
    void setRowTicked(int row, bool ticked);

signals:
    // A search ended (found, stopped or refused) and its line is shown.
    void searchEnded();

protected:
    // Escape, Cancel and the window's close: a running search stops, nothing changes.
    void reject() override;

private:
    void halfDone(const std::shared_ptr<RelinkProgress>& progress, const std::shared_ptr<RelinkHalves>& halves);
    void searchFinished(const std::shared_ptr<RelinkFound>& found);
    void showProgress();
    void stopSearch();

    playlist::Editor& m_editor;
    RelinkRows* m_rows;
    // What the last search was made on: the rows are valid for it alone.
    playlist::Entries m_searched;
    QByteArray m_searchedFolder;
    std::shared_ptr<RelinkProgress> m_progress; // while a search runs
    QTimer m_progressTimer;
};

// Opens the dialog over window (window-modal, without waiting) for the
// editor's playlist, looking in the list's folder first. It deletes itself
// when closed.
RelinkDialog* relinkMissingFiles(QWidget* window, playlist::Editor& editor);

} // namespace app
