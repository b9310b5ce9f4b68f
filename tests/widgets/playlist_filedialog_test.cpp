// ShowFileDialog over the real QFileDialog widget: the title, the filter pairs,
// the empty proposed name, open and save, case-insensitive patterns, and the
// programs listed where a filter asks for *.exe. The test plays the user: it
// finds the open dialog, reads what it lists, types a name and presses a button.
#include "platform/filedialog.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using Names = std::set<QString>;
using Kind = platform::FileDialogKind;

// Hidden file dialogs are passed over, so one that was closed but not yet destroyed is not taken
// for the open one. While none is visible the result is null, and withDialog keeps asking until
// that changes.
QFileDialog* openDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// What the dialog's file list shows for its current folder.
Names listed(QFileDialog* dialog)
{
    // A set drops the order of the rows, so tests compare which names are listed and not how they
    // are sorted. A missing view or model gives the empty set.
    Names names;
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (!view || !view->model())
        return names;
    // Rows are counted below the view's root index, which stands for the current folder. The model
    // holds the whole folder tree, so its top-level rows would be something else.
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        names.insert(view->model()->index(row, 0, root).data().toString());
    return names;
}

// Qt fills the listing in the background after a change of folder or filter, so one read could
// come too early. The match must be exact: a name too many fails just like a missing one. The last
// listing goes out through `seen`, for the failure message.
bool waitForListing(QFileDialog* dialog, const Names& expected, Names& seen)
{
    const bool equal = QTest::qWaitFor([&] {
        seen = listed(dialog);
        return seen == expected;
    }, 5000);
    seen = listed(dialog);
    return equal;
}

std::string show(const Names& names)
{
    std::string out;
    for (const QString& n : names)
        out += "[" + n.toStdString() + "]";
    return out;
}

// It returns void because the ASSERT macros need that. A failed ASSERT leaves only this function,
// and withDialog then cancels the dialog that is still open. The child names are those of Qt's own
// widget dialog, so a native dialog would offer nothing to find here.
void typeAndAccept(QFileDialog* dialog, const QString& name)
{
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    // The button box holds Save or Open depending on the accept mode, and button() gives null for
    // a standard button it does not have.
    QPushButton* accept = buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                         : QDialogButtonBox::Open);
    ASSERT_NE(accept, nullptr);
    QTest::mouseClick(accept, Qt::LeftButton);
}

// Runs ShowFileDialog while `drive` acts on the dialog; the dialog is
// cancelled afterwards if `drive` left it open, so no test can hang on it.
QString withDialog(const QString& filter, Kind kind, const std::function<void(QFileDialog*)>& drive,
                   platform::ExtraFileType extra = platform::ExtraFileType::None)
{
    // The timer is queued before the blocking call below and fires in the event loop that runs
    // while the dialog is up. The callback then sits on the stack above ShowFileDialog, which
    // cannot return before `drive` is done. This is why tests can capture their locals by
    // reference.
    QTimer::singleShot(0, [drive] {
        QFileDialog* dialog = nullptr;
        // The timer can fire before the dialog is on screen, so its appearance is waited for, up
        // to 5 seconds.
        if (QTest::qWaitFor([&] { return (dialog = openDialog()) != nullptr; }, 5000)) {
            drive(dialog);
            // After an accepted name or a reject() in `drive` the dialog is already hidden, and a
            // second reject is skipped.
            if (dialog->isVisible())
                dialog->reject();
        } else {
            ADD_FAILURE() << "no file dialog appeared";
        }
    });
    return ShowFileDialog(nullptr, filter, kind, QStringLiteral("test"), extra);
}

// Creates an empty file and sets its permissions outright, so the umask has no say in them.
// Without `executable` no execute bit is set, which the tests of the programs listing depend on.
void touch(const QString& path, bool executable = false)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        p |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
    ASSERT_TRUE(file.setPermissions(p));
}

// Each test gets a fresh folder. SONG.MP3 and song.mp3 differ only in case, so the disk must tell
// case apart, or the second touch would reopen the first file. The *.exe files have no execute
// bit, while player has the bit but no extension. The folder sub turns up in the expected listings
// whatever the filter is, as name filters do not hide folders.
class RealFileDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        touch(path("SONG.MP3"));
        touch(path("song.mp3"));
        touch(path("list.m3u"));
        touch(path("notes.txt"));
        touch(path("GAME.EXE"));
        touch(path("setup.exe"));
        touch(path("player"), true);
    }
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QTemporaryDir dir;
};

TEST_F(RealFileDialog, OpenShowsTheTitleTheFilterAndMatchesPatternsWithoutCase)
{
    QString title, proposed;
    QStringList types;
    // The starting values are the wrong answers, so the checks below fail if the callback never
    // ran.
    bool native = true, opens = false;
    Names seen;
    bool complete = false;
    const QString chosen = withDialog(QStringLiteral("MP3 Files (*.mp3) | *.mp3"), Kind::Open, [&](QFileDialog* d) {
        title = d->windowTitle();
        native = !d->testOption(QFileDialog::DontUseNativeDialog);
        opens = d->acceptMode() == QFileDialog::AcceptOpen && d->fileMode() == QFileDialog::ExistingFile;
        // Read before typeAndAccept writes its own name into the same field.
        proposed = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        auto* combo = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        // A missing combo box leaves `types` empty, and the comparison below reports it without a
        // crash.
        for (int i = 0; combo && i < combo->count(); ++i)
            types << combo->itemText(i);
        d->setDirectory(dir.path()); // the user goes to the folder
        complete = waitForListing(d, {"SONG.MP3", "song.mp3", "sub"}, seen);
        typeAndAccept(d, QStringLiteral("SONG.MP3"));
    });
    EXPECT_EQ(title, QStringLiteral("Please Select a Command Prompt"));
    EXPECT_FALSE(native);
    EXPECT_TRUE(opens);
    EXPECT_EQ(proposed, QString());
    // Only the label before the bar is shown, without the space that stood next to the bar. The
    // pattern after it does not become a type of its own.
    EXPECT_EQ(types, QStringList{QStringLiteral("MP3 Files (*.mp3)")});
    EXPECT_TRUE(complete) << show(seen);
    EXPECT_EQ(chosen, path("SONG.MP3"));
}

TEST_F(RealFileDialog, TwoPairsOfferTwoTypesAndTheSecondCallProposesNothing)
{
    // Four pieces make two label and pattern pairs. There are no spaces round the bars here,
    // unlike in the other tests, and both spellings must work.
    const QString filter = QStringLiteral("MP3 Files (*.mp3)|*.mp3|m3u Files (*.m3u)|*.m3u");
    QStringList types;
    Names seen;
    bool complete = false;
    const QString first = withDialog(filter, Kind::Open, [&](QFileDialog* d) {
        auto* combo = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; combo && i < combo->count(); ++i)
            types << combo->itemText(i);
        d->setDirectory(dir.path());
        // value(1) gives an empty string if there is no second filter, where an index operator
        // would run past the list.
        d->selectNameFilter(d->nameFilters().value(1));
        complete = waitForListing(d, {"list.m3u", "sub"}, seen);
        typeAndAccept(d, QStringLiteral("list.m3u"));
    });
    EXPECT_EQ(types, (QStringList{QStringLiteral("MP3 Files (*.mp3)"), QStringLiteral("m3u Files (*.m3u)")}));
    EXPECT_TRUE(complete) << show(seen);
    EXPECT_EQ(first, path("list.m3u"));

    // Starts as a text no dialog would propose, so an empty result proves that the field was read.
    // The list.m3u chosen in the first call must not come back as a proposal.
    QString proposed = QStringLiteral("<unset>");
    const QString second = withDialog(filter, Kind::Open, [&](QFileDialog* d) {
        proposed = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        d->reject();
    });
    EXPECT_EQ(proposed, QString());
    EXPECT_EQ(second, QString()); // a cancel gives ""
}

// Where a dialog opens is asked of it, not left to Qt: the first folder at
// first, then the folder of the file chosen in it last.
TEST_F(RealFileDialog, OpensInTheFirstFolderThenWhereAFileWasChosen)
{
    const QString sub = path("sub");
    // This setting outlives the test, so it is cleared below; otherwise later dialogs would be
    // sent to a folder that is deleted with the fixture. It stays in force for the second dialog,
    // which shows that the folder of the last chosen file goes before it.
    platform::setFirstDialogFolder([sub] { return sub; });
    QString first, second;
    withDialog(QStringLiteral("m3u Files (*.m3u) | *.m3u"), Kind::Open, [&](QFileDialog* d) {
        first = d->directory().absolutePath();
        d->setDirectory(dir.path());
        typeAndAccept(d, QStringLiteral("list.m3u"));
    });
    withDialog(QStringLiteral("m3u Files (*.m3u) | *.m3u"), Kind::Open, [&](QFileDialog* d) {
        // Only reads the folder; withDialog cancels the dialog afterwards.
        second = d->directory().absolutePath();
    });
    platform::setFirstDialogFolder({});
    EXPECT_EQ(first, sub);
    EXPECT_EQ(second, QDir(dir.path()).absolutePath());
}

TEST_F(RealFileDialog, SaveHasTheSameTitleAndReturnsTheTypedName)
{
    QString title;
    bool saves = false;
    const QString chosen = withDialog(QStringLiteral("m3u Files (*.m3u) | *.m3u"), Kind::Save, [&](QFileDialog* d) {
        title = d->windowTitle();
        saves = d->acceptMode() == QFileDialog::AcceptSave;
        d->setDirectory(dir.path());
        // No file of this name exists in the folder, so Qt has no reason to ask about overwriting,
        // a question that would hold up the click.
        typeAndAccept(d, QStringLiteral("new.m3u"));
    });
    EXPECT_EQ(title, QStringLiteral("Please Select a Command Prompt"));
    EXPECT_TRUE(saves);
    EXPECT_EQ(chosen, path("new.m3u"));
}

// Any extension counts, not just the one of the filter: "new" becomes "new.m3u", while "new.list"
// and "new.m3u8" stay as typed. The case of a typed extension is kept too, so "new.M3U" is not
// changed.
TEST_F(RealFileDialog, SaveAddsTheExtensionOnlyToANameWithoutOne)
{
    const struct {
        const char* typed;
        const char* saved;
    } cases[] = {
        {"new", "new.m3u"},
        {"new.m3u", "new.m3u"},
        {"new.M3U", "new.M3U"},
        {"new.m3u8", "new.m3u8"},
        {"new.M3U8", "new.M3U8"},
        {"new.list", "new.list"},
    };
    for (const auto& c : cases) {
        const QString chosen = withDialog(QStringLiteral("m3u Files (*.m3u) | *.m3u"), Kind::Save, [&](QFileDialog* d) {
            d->setDirectory(dir.path());
            typeAndAccept(d, QString::fromLatin1(c.typed));
        });
        EXPECT_EQ(chosen, path(c.saved)) << c.typed;
    }
}

TEST_F(RealFileDialog, OpenAddsNoExtension)
{
    // QFileDialog appends its default suffix to names without an extension. An empty suffix
    // therefore means that a typed "player" stays "player" when opening.
    QString suffix = QStringLiteral("unset");
    withDialog(QStringLiteral("m3u Files (*.m3u) | *.m3u"), Kind::Open, [&](QFileDialog* d) { suffix = d->defaultSuffix(); });
    EXPECT_EQ(suffix, QString());
}

TEST_F(RealFileDialog, ProgramsAreListedBesideExeFiles)
{
    Names seen;
    bool complete = false;
    const QString chosen = withDialog(QStringLiteral("Exe Files (*.exe) | *.exe"), Kind::Open, [&](QFileDialog* d) {
        d->setDirectory(dir.path());
        // GAME.EXE and setup.exe are listed for their names although they cannot run, and player
        // for its execute bit although it does not match *.exe. The music files and notes.txt have
        // neither and stay out.
        complete = waitForListing(d, {"GAME.EXE", "setup.exe", "player", "sub"}, seen);
        typeAndAccept(d, QStringLiteral("player"));
    });
    EXPECT_TRUE(complete) << show(seen);
    EXPECT_EQ(chosen, path("player"));
}

TEST_F(RealFileDialog, OnlyTheExeFilterListsPrograms)
{
    Names seen, seenExe, seenBack;
    bool complete = false, completeExe = false, completeBack = false;
    withDialog(QStringLiteral("m3u Files (*.m3u)|*.m3u|Exe Files (*.exe)|*.exe"), Kind::Open, [&](QFileDialog* d) {
        d->setDirectory(dir.path());
        complete = waitForListing(d, {"list.m3u", "sub"}, seen);
        // The user picks the second type in the combo box, then the first again.
        auto* combo = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        // A key press changes the type the way a user does, from index 0 to 1, where
        // selectNameFilter would set it from code. The listing must follow in both directions, so
        // player has to vanish again after the Up key.
        QTest::keyClick(combo, Qt::Key_Down);
        completeExe = waitForListing(d, {"GAME.EXE", "setup.exe", "player", "sub"}, seenExe);
        QTest::keyClick(combo, Qt::Key_Up);
        completeBack = waitForListing(d, {"list.m3u", "sub"}, seenBack);
    });
    EXPECT_TRUE(complete) << show(seen);
    EXPECT_TRUE(completeExe) << show(seenExe);
    EXPECT_TRUE(completeBack) << show(seenBack);
}

TEST_F(RealFileDialog, TheProgramsTypeListsOnlyTheFilesTheUserMayRun)
{
    // Neither an .exe name nor an execute bit, so it must be missing from both listings below.
    touch(path("not-a-program"));
    QStringList types;
    Names seenExe, seenPrograms;
    bool completeExe = false, completePrograms = false;
    const QString chosen = withDialog(
        QStringLiteral("Exe Files (*.exe) | *.exe"), Kind::Open,
        [&](QFileDialog* d) {
            auto* combo = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            for (int i = 0; combo && i < combo->count(); ++i)
                types << combo->itemText(i);
            d->setDirectory(dir.path());
            completeExe = waitForListing(d, {"GAME.EXE", "setup.exe", "player", "sub"}, seenExe);
            // The user picks the second type: *.exe files that cannot run go.
            QTest::keyClick(combo, Qt::Key_Down);
            completePrograms = waitForListing(d, {"player", "sub"}, seenPrograms);
            typeAndAccept(d, QStringLiteral("player"));
        },
        platform::ExtraFileType::Programs);
    // The extra type comes after those of the filter, so one press of the Down key from the first
    // reaches it.
    EXPECT_EQ(types, (QStringList{QStringLiteral("Exe Files (*.exe)"), QStringLiteral("Programs")}));
    EXPECT_TRUE(completeExe) << show(seenExe);
    EXPECT_TRUE(completePrograms) << show(seenPrograms);
    EXPECT_EQ(chosen, path("player"));
}

// The same extra type is asked for as in the test above, but with Kind::Save the filter's own type
// must be the only one.
TEST_F(RealFileDialog, ASaveDialogOffersNoProgramsType)
{
    QStringList types;
    withDialog(
        QStringLiteral("m3u Files (*.m3u) | *.m3u"), Kind::Save,
        [&](QFileDialog* d) {
            auto* combo = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            for (int i = 0; combo && i < combo->count(); ++i)
                types << combo->itemText(i);
        },
        platform::ExtraFileType::Programs);
    EXPECT_EQ(types, QStringList{QStringLiteral("m3u Files (*.m3u)")});
}

// Uses the real /usr/bin and needs no temporary folder, hence a plain TEST. It is skipped where
// mpv cannot be run.
TEST(RealFileDialogSystem, TheDistributionsPlayerCanBePicked)
{
    const QString mpv = QStringLiteral("/usr/bin/mpv");
    if (!QFileInfo(mpv).isExecutable())
        GTEST_SKIP() << "mpv is not installed";
    bool listedMpv = false;
    const QString chosen = withDialog(QStringLiteral("Exe Files (*.exe) | *.exe"), Kind::Open, [&](QFileDialog* d) {
        d->setDirectory(QStringLiteral("/usr/bin"));
        // The other contents of /usr/bin are unknown, so one name is looked for and not an exact
        // set. The wait is longer because the folder can be large.
        listedMpv = QTest::qWaitFor([&] { return listed(d).count(QStringLiteral("mpv")) == 1; }, 10000);
        typeAndAccept(d, QStringLiteral("mpv"));
    });
    EXPECT_TRUE(listedMpv);
    // Both sides are resolved through symbolic links, so a linked folder or program does not
    // matter. A cancelled dialog gives "", whose canonical path is empty, and the check fails.
    EXPECT_EQ(QFileInfo(chosen).canonicalFilePath(), QFileInfo(mpv).canonicalFilePath());
}

} // namespace
