#pragma once
// The finder's three list components over the file system, and its pattern box.
// Each keeps its data apart from its view: assigning a path reads the directory
// at once, while the view is rebuilt only when it is shown and events run, so a
// walk can drive the lists through thousands of directories cheaply.
#include "finder/paths.h"
#include "finder/pattern.h"
#include "finder/search.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace finder {

// Hidden list views rebuild nothing; a shown one catches up once events run.
class LazyListWidget : public QListWidget {
    Q_OBJECT
public:
    explicit LazyListWidget(QWidget* parent = nullptr);

protected:
    void invalidateView();
    virtual void rebuildView() = 0;
    void showEvent(QShowEvent* event) override;
    bool m_rebuilding = false;

private:
    void catchUp();
    bool m_dirty = true;
    bool m_queued = false;
};

// drvList: the mounted volumes holding real file systems; a volume is known by
// its root path. Its change notification runs for the user's choice and for
// assignments alike, but only when the selected volume really changes.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    QByteArray drive() const;
    // Selects the volume that holds the path.
    void setDrive(const QByteArray& path);
    // The root of the volume that holds the path.
    QByteArray volumeOf(const QByteArray& path) const;
    const std::vector<QByteArray>& volumes() const { return m_volumes; }
    // Replaces the volumes shown (reads the mounted ones when empty).
    void setVolumes(std::vector<QByteArray> roots);

    // Volumes come and go: the list is read again whenever it opens.
    void showPopup() override;

signals:
    void changed();

private:
    std::vector<QByteArray> m_volumes;
    bool m_fixedVolumes = false;
};

// dirList: a current directory shown with its ancestors and its subdirectories.
// Index -1 is the current directory, -2 its parent and so on up to the root;
// 0 .. listCount()-1 are the subdirectories' full paths.
class DirList : public LazyListWidget {
    Q_OBJECT
public:
    explicit DirList(QWidget* parent = nullptr);

    QByteArray path() const { return m_path; }
    // Reads the directory and makes it current; false (nothing changed) when it
    // cannot be read, with the reason.
    bool setPath(const QByteArray& path, ReadFailure* failure = nullptr);
    // Makes an already read directory current without reading it again.
    void setListing(const QByteArray& path, Listing listing);
    Listing listing() const { return m_listing; }

    int listCount() const;
    QByteArray list(int index) const; // "" outside the entries
    int listIndex() const { return m_listIndex; }
    void setListIndex(int index);

signals:
    void changed();
    void lostFocus();

protected:
    void rebuildView() override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int depth() const; // number of ancestors above the current directory
    int rowOf(int index) const;
    int indexOf(int row) const;
    void openHighlighted();

    QByteArray m_path;
    Listing m_listing;
    int m_listIndex = -1;
};

// filList: the names of one directory's files that match a pattern.
class FileList : public LazyListWidget {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);

    QByteArray path() const { return m_path; }
    // Reads the directory; an unreadable one lists nothing.
    void setPath(const QByteArray& path);
    // Takes the names of a directory already read; nothing is read again.
    void setListing(const QByteArray& path, Listing listing);
    QString pattern() const { return m_pattern.text(); }
    void setPattern(const QString& pattern);
    const FilePattern& filePattern() const { return m_pattern; }

    int listCount() const { return static_cast<int>(matches().names.size()); }
    QByteArray list(int index) const;
    // Names holding a line break that match the pattern but cannot be listed.
    int lineBreakMatches() const { return matches().lineBreaks; }

protected:
    void rebuildView() override;

private:
    void refilter();
    // Matched when first asked for: a search sets the pattern and the listing
    // of folders with tens of thousands of files, and the list is never shown.
    const Matches& matches() const;

    QByteArray m_path;
    Listing m_listing;
    FilePattern m_pattern{QStringLiteral("*")};
    mutable Matches m_matches;
    mutable bool m_matched = true;
};

// txtSearchSpec: reports every focus gain, and keeps the whole text selected
// when the focus arrives by a mouse click, as it does by Tab or access key.
class PatternBox : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void gotFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_selectAfterClick = false;
};

} // namespace finder
