/*
 * Asks for a destination and a playlist name, copies the playlist with its files there, and tells
 * how it went. cmd_copy_Click checks the input and builds a request; startCopy hands it to a
 * CopyJob and opens a CopyProgress window fed by the job's signals. The job's finished signal
 * leads to copyFinished, which either reports and closes the dialog, or returns to it, or starts
 * again with leave to replace the list. A set m_job means that a copy is running: it blocks a
 * second start and turns closing the dialog into a request to stop.
 */
#include "copydialog.h"

#include "copyjob.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "platform/shownpath.h"
#include "playlist/copyplan.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {
namespace {

// Only marked for translation here, and translated by tr(kTitle) at each use, because a constant
// is set before a translation can be loaded. The context has to stay the one tr() uses in
// CopyDialog.
constexpr const char* kTitle = QT_TRANSLATE_NOOP("app::CopyDialog", "Copy Playlist and Files");
// A message lists this many skipped entries at most; the rest are counted.
constexpr std::size_t kListedSkips = 15;

// Counts in steps of 1024 with one decimal, so 1536 bytes show as 1.5 kB in an English locale.
QString sizeText(qint64 bytes) { return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat); }

// One file has a text of its own; zero takes the plural form, "0 files".
QString filesText(int count)
{
    return count == 1 ? QCoreApplication::translate("app::CopyDialog", "1 file")
                      : QCoreApplication::translate("app::CopyDialog", "%1 files").arg(count);
}

// For messages only: the decoded text may not lead back to the same bytes, so the paths used for
// copying stay QByteArray.
QString shownBytes(const QByteArray& path) { return platform::shownPath(QFile::decodeName(path)); }

// One line for each entry up to the limit, then a line with the remainder: 17 entries give 15
// lines and "and 2 more." An empty list gives an empty string, so report() checks for that before
// it writes a heading.
QString skippedText(const std::vector<playlist::SkippedEntry>& skipped)
{
    QStringList lines;
    for (std::size_t i = 0; i < skipped.size() && i < kListedSkips; ++i)
        //: An entry left out of the copied playlist, and why
        lines << QCoreApplication::translate("app::CopyDialog", "%1 (%2)")
                     .arg(shownBytes(skipped[i].path), skipped[i].problem);
    if (skipped.size() > kListedSkips)
        lines << QCoreApplication::translate("app::CopyDialog", "and %1 more.").arg(skipped.size() - kListedSkips);
    return lines.join(QLatin1Char('\n'));
}

// Same limit as skippedText. Both names go in through one arg() call, which fills the places in a
// single pass, so a "%2" inside the first file name is left as it is.
QString renamedText(const std::vector<RenamedCopy>& renamed)
{
    QStringList lines;
    for (std::size_t i = 0; i < renamed.size() && i < kListedSkips; ++i)
        //: A file copied under the plain form of its name: its own name, and the one it got
        lines << QCoreApplication::translate("app::CopyDialog", "%1 \u2192 %2")
                     .arg(QFile::decodeName(renamed[i].from), QFile::decodeName(renamed[i].to));
    if (renamed.size() > kListedSkips)
        lines << QCoreApplication::translate("app::CopyDialog", "and %1 more.").arg(renamed.size() - kListedSkips);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

bool canCopyPlaylist(const playlist::Entries& entries) { return playlist::hasFileEntries(entries); }

// Returns at once with the dialog open; the copy itself is started from its Copy button. The
// dialog deletes itself when it closes, so the returned pointer must not be used after that. It
// works on its own copy of the entries, and later changes to the playlist do not reach it.
CopyDialog* copyPlaylistAndFiles(QWidget* parent, const playlist::Entries& entries, const QByteArray& listFolder,
                                 CopySongs songs)
{
    auto* dialog = new CopyDialog(parent, entries, listFolder, std::move(songs));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
    return dialog;
}

CopyProgress::CopyProgress(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("copy_progress"));
    setWindowTitle(tr("Copying Playlist and Files"));
    lbl_files = new QLabel(this);
    lbl_files->setObjectName(QStringLiteral("lbl_files"));
    // File names are shown here; without this a name holding something like <b> could be taken for
    // rich text.
    lbl_files->setTextFormat(Qt::PlainText);
    lbl_bytes = new QLabel(this);
    lbl_bytes->setObjectName(QStringLiteral("lbl_bytes"));
    bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("bar"));
    // Thousandths instead of bytes: the bar takes int, and a byte count over 2 GB would not fit.
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
    // The bar has no caption of its own.
    bar->setAccessibleName(tr("Bytes copied"));
    cmd_stop = new QPushButton(tr("Cancel"), this);
    cmd_stop->setObjectName(QStringLiteral("cmd_stop"));
    cmd_stop->setAccessibleDescription(tr("Stops the copy; the files already complete stay"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_files);
    layout->addWidget(lbl_bytes);
    layout->addWidget(bar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_stop);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    // The button, Escape and closing the window all end up in reject(), so stopping has one path.
    connect(cmd_stop, &QPushButton::clicked, this, &CopyProgress::reject);
}

// `file` counts from zero: 2 of 5 is shown as "File 3 of 5". When it reaches `files` the songs are
// done and `name` is the playlist. No files and no bytes together mean that the sizes are not
// known yet. The name is filled in last, so a percent sign and digit in it are not taken for a
// place to fill.
void CopyProgress::showProgress(int file, int files, qint64 bytesDone, qint64 bytesTotal, const QString& name)
{
    if (files == 0 && bytesTotal == 0)
        lbl_files->setText(tr("Looking at the files..."));
    else if (file < files)
        lbl_files->setText(tr("File %1 of %2: %3").arg(file + 1).arg(files).arg(name));
    else
        lbl_files->setText(tr("Writing the playlist %1").arg(name));
    lbl_bytes->setText(tr("%1 of %2").arg(sizeText(bytesDone), sizeText(bytesTotal)));
    // 1500 of 6000 bytes gives 250. The product is formed in 64 bits before the division, and a
    // total of zero sets the bar to full instead of dividing by it.
    bar->setValue(bytesTotal > 0 ? int(bytesDone * 1000 / bytesTotal) : 1000);
    // The first call opens the window; startCopy makes one before the job starts.
    if (!isVisible())
        QDialog::show();
}

// The disabled button also serves as the mark that a stop was asked for, which reject() reads.
void CopyProgress::stopping()
{
    cmd_stop->setEnabled(false);
    lbl_bytes->setText(tr("Stopping..."));
}

// Does not call QDialog::reject, so the window stays until copyFinished deletes it: the job needs
// time to end after it is told to. Once the button is disabled, further attempts to close do
// nothing.
void CopyProgress::reject()
{
    if (cmd_stop->isEnabled())
        emit stopAsked();
}

CopyDialog::CopyDialog(QWidget* parent, playlist::Entries entries, QByteArray listFolder, CopySongs songs)
    : QDialog(parent), m_entries(std::move(entries)), m_listFolder(std::move(listFolder)), m_songs(std::move(songs))
{
    setObjectName(QStringLiteral("frmcopy"));
    setWindowTitle(tr(kTitle));

    txt_destination = new QLineEdit(this);
    txt_destination->setObjectName(QStringLiteral("txt_destination"));
    txt_destination->setAccessibleDescription(
        tr("The folder the playlist and its files are copied to, such as a memory card"));
    cmd_browse = new QPushButton(tr("&Browse..."), this);
    cmd_browse->setObjectName(QStringLiteral("cmd_browse"));
    cmd_browse->setAccessibleDescription(tr("Chooses the destination folder"));
    auto* lbl_destination = new QLabel(tr("Destination &folder:"), this);
    lbl_destination->setBuddy(txt_destination);

    txt_listname = new QLineEdit(QStringLiteral("playlist.m3u"), this);
    txt_listname->setObjectName(QStringLiteral("txt_listname"));
    txt_listname->setAccessibleDescription(tr("The name of the playlist written into the destination folder"));
    auto* lbl_listname = new QLabel(tr("&Playlist file name:"), this);
    lbl_listname->setBuddy(txt_listname);

    chk_number = new QCheckBox(tr("&Number the files in playlist order"), this);
    chk_number->setObjectName(QStringLiteral("chk_number"));
    chk_number->setAccessibleDescription(
        tr("Names the copies 001, 002 and so on, for players that play a folder in name order"));
    chk_titles = new QCheckBox(tr("Write titles from tags"), this);
    chk_titles->setObjectName(QStringLiteral("chk_titles"));
    chk_titles->setChecked(true);
    chk_titles->setAccessibleDescription(
        tr("Writes an #EXTINF line with artist and title before each copy that has none, for players that show it"));
    // The songs' count and length; the sizes follow in the copy's progress.
    lbl_songs = new QLabel(m_songs.totals, this);
    lbl_songs->setObjectName(QStringLiteral("lbl_songs"));
    lbl_songs->setTextFormat(Qt::PlainText);
    // Without totals there is nothing to show, so the label is hidden instead of leaving an empty
    // line.
    lbl_songs->setVisible(!m_songs.totals.isEmpty());

    auto* buttons = new QDialogButtonBox(this);
    cmd_copy = buttons->addButton(tr("&Copy"), QDialogButtonBox::AcceptRole);
    cmd_copy->setObjectName(QStringLiteral("cmd_copy"));
    cmd_copy->setDefault(true);
    cmd_cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cmd_cancel->setObjectName(QStringLiteral("cmd_cancel"));

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(txt_destination, 1);
    folderRow->addWidget(cmd_browse);
    auto* form = new QFormLayout;
    form->addRow(lbl_destination, folderRow);
    form->addRow(lbl_listname, txt_listname);
    form->addRow(chk_number);
    form->addRow(chk_titles);
    form->addRow(lbl_songs);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(480);
    txt_destination->setFocus();

    connect(cmd_browse, &QPushButton::clicked, this, &CopyDialog::cmd_browse_Click);
    // The box's own accepted() would close the dialog; Copy decides that itself.
    connect(cmd_copy, &QPushButton::clicked, this, &CopyDialog::cmd_copy_Click);
    // Goes to the overridden reject(), which is also what Escape and the window's close button
    // reach.
    connect(cmd_cancel, &QPushButton::clicked, this, &CopyDialog::reject);
}

CopyDialog::~CopyDialog() = default; // the job is a child: it stops and is waited for

void CopyDialog::cmd_browse_Click()
{
    platform::FileDialogRequest request;
    request.window = this;
    request.title = tr("Choose the Destination Folder");
    request.kind = platform::FileDialogKind::Folder;
    request.dialog = QStringLiteral("cmd_browse");
    // A folder typed in already is the place to look first.
    const QString typed = txt_destination->text().trimmed();
    if (!typed.isEmpty() && QFileInfo(typed).isDir())
        request.folder = typed;
    const QString folder = platform::chooseFile(request);
    // An empty result leaves the folder typed before in place.
    if (!folder.isEmpty())
        txt_destination->setText(folder);
}

void CopyDialog::cmd_copy_Click()
{
    // startCopy would overwrite m_job and lose track of the running copy.
    if (m_job)
        return;
    // 1. A folder that is there, and a playlist name that is a name.
    const QString folder = txt_destination->text().trimmed();
    if (folder.isEmpty()) {
        tell(tr("Choose the folder to copy the playlist and its files to."));
        return;
    }
    if (!QFileInfo(folder).isDir()) {
        tell(tr("The folder %1 does not exist.").arg(platform::shownPath(folder)));
        return;
    }
    const QString listName = txt_listname->text().trimmed();
    // The list is written straight into the destination, so "lists/a.m3u" is refused for its
    // slash, and "." and ".." because they name folders.
    if (listName.isEmpty() || listName.contains(QLatin1Char('/')) || listName == QLatin1String(".")
        || listName == QLatin1String("..")) {
        tell(tr("The playlist file name is a name without a folder, such as playlist.m3u."));
        return;
    }

    // 2. The copy, off the interface thread; this dialog waits behind the progress.
    CopyRequest request;
    request.entries = m_entries;
    request.listFolder = m_listFolder;
    // From here on paths are bytes in the file system's encoding, as the entries' own paths are.
    request.destination = QFile::encodeName(folder);
    request.listName = QFile::encodeName(listName);
    request.number = chk_number->isChecked();
    // With the box unchecked, request.titles stays as CopyRequest builds it.
    if (chk_titles->isChecked())
        request.titles = m_songs.titles;
    startCopy(std::move(request));
}

// Runs for the first try and again after the user agrees to replace a list. Each run gets a new
// job and a new progress window, which exist together until copyFinished takes both away.
void CopyDialog::startCopy(CopyRequest request)
{
    // Both are kept before the request is moved into the job: copyFinished needs the destination
    // for its messages and the whole request for a second try.
    m_destination = request.destination;
    m_request = request;
    m_progress = new CopyProgress(this);
    m_progress->setWindowModality(Qt::WindowModal);
    m_job = new CopyJob(std::move(request), this);
    connect(m_job, &CopyJob::progressed, m_progress, &CopyProgress::showProgress);
    connect(m_job, &CopyJob::finished, this, &CopyDialog::copyFinished);
    // Reached from the progress window's own reject() and from CopyDialog::reject(). Cancelling
    // only asks: the job still ends through its finished signal, and the outcome is reported from
    // there.
    connect(m_progress, &CopyProgress::stopAsked, this, [this] {
        m_job->cancel();
        m_progress->stopping();
    });
    // Opens the window with "Looking at the files..." before the job has anything to report.
    m_progress->showProgress(0, 0, 0, 0, {});
    m_job->start();
}

// While a job runs the dialog stays open, and copyFinished closes it after the job has ended. Only
// without a job does this close the dialog directly.
void CopyDialog::reject()
{
    // Closing the window while files are copied stops the copy first.
    if (m_job) {
        if (m_progress)
            emit m_progress->stopAsked();
        return;
    }
    QDialog::reject();
}

// The single end of each run, whether done, failed or cancelled. Two outcomes concern only the
// playlist's name and can lead back to the open dialog; the others are reported and close it.
void CopyDialog::copyFinished()
{
    const CopyOutcome outcome = m_job->outcome();
    // Deleted later because this runs in answer to the job's own signal. m_job is cleared before
    // the messages below, so the dialog no longer counts as copying.
    m_job->deleteLater();
    m_job = nullptr;
    delete m_progress;
    // 3. A playlist of that name there: asked, or another name, before
    // anything was copied.
    const QString folder = shownBytes(m_destination);
    const QString list = QFile::decodeName(outcome.listName);
    if (outcome.status == CopyOutcome::Status::ListIsSource) {
        tell(tr("%1 in %2 is the playlist being copied, which is never replaced. Type another name for the "
                "copied playlist.")
                 .arg(list, folder));
        // The dialog stays open with the name selected, so typing replaces it and Copy can be
        // pressed again.
        txt_listname->setFocus();
        txt_listname->selectAll();
        return;
    }
    if (outcome.status == CopyOutcome::Status::ListExists) {
        if (platform::messageBoxes().confirm(this, tr("%1 already exists in %2. Replace it?").arg(list, folder),
                                             tr(kTitle))) {
            // The same request, except that the existing list may now be replaced. That consent
            // lasts for this run only: the next press of Copy builds a fresh request and asks
            // again.
            CopyRequest again = m_request;
            again.replaceList = true;
            startCopy(std::move(again));
            return;
        }
        txt_listname->setFocus();
        txt_listname->selectAll();
        return;
    }
    report(outcome);
    // Sent after failed and cancelled copies too. It comes before accept(), which closes the
    // dialog and, with WA_DeleteOnClose, leads to its deletion.
    emit copyEnded();
    accept();
}

// Turns an outcome into one message. Done may carry up to four additions, each present only when
// it applies, so a plain success is a single sentence.
void CopyDialog::report(const CopyOutcome& outcome)
{
    const QString folder = shownBytes(m_destination);
    // Reads like "Copied: 3 of 12 files." and is used where a copy broke off partway, since files
    // already complete stay in the folder.
    const QString copied = tr("Copied: %1 of %2.").arg(outcome.filesCopied).arg(filesText(outcome.filesPlanned));
    switch (outcome.status) {
    case CopyOutcome::Status::Done: {
        QString text = tr("The playlist %1 and %2 are in %3.")
                           .arg(QFile::decodeName(outcome.listName), filesText(outcome.filesCopied), folder);
        if (outcome.safeNames)
            text += QStringLiteral("\n\n")
                    + tr("The folder takes only names fit for FAT, so some names were changed to fit.");
        if (!outcome.renamed.empty())
            text += QStringLiteral("\n\n")
                    + tr("The folder did not take these names, so the files were copied under plain ones:")
                    + QLatin1Char('\n') + renamedText(outcome.renamed);
        // These names were refused by the folder, unlike the skipped entries below, whose source
        // files are the trouble; both are missing from the written list.
        if (!outcome.refused.empty())
            text += QStringLiteral("\n\n")
                    + tr("The folder took neither the name nor a plain form of it for these files, which were "
                         "left out of the playlist:")
                    + QLatin1Char('\n') + skippedText(outcome.refused);
        if (!outcome.skipped.empty())
            text += QStringLiteral("\n\n")
                    + tr("The playlist was written without these entries, whose files are missing or "
                         "cannot be read:")
                    + QLatin1Char('\n') + skippedText(outcome.skipped);
        tell(text);
        return;
    }
    case CopyOutcome::Status::NoSpace:
        tell(tr("The files do not fit in %1: they need %2, and %3 are free. Nothing was copied.")
                 .arg(folder, sizeText(outcome.bytesNeeded), sizeText(outcome.bytesFree)));
        return;
    case CopyOutcome::Status::NoFolder:
        tell(tr("The folder %1 cannot be used (%2). Nothing was copied.").arg(folder, outcome.reason));
        return;
    case CopyOutcome::Status::WriteFailed:
        // All four texts go in with one arg() call, so a "%4" in the failed file's name is not
        // filled in by mistake.
        tell(tr("The copy stopped: %1 could not be written in %2 (%3). %4 The playlist was not written.")
                 .arg(shownBytes(outcome.failedName), folder, outcome.reason, copied));
        return;
    case CopyOutcome::Status::Cancelled:
        tell(tr("The copy was cancelled. %1 The playlist was not written.").arg(copied));
        return;
    case CopyOutcome::Status::ListExists:
    case CopyOutcome::Status::ListIsSource:
        return; // asked in copyFinished
    }
}

void CopyDialog::tell(const QString& text) { platform::messageBoxes().information(this, text, tr(kTitle)); }

} // namespace app
