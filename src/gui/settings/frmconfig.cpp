/*
 * Builds the setup form and moves option values between its controls, the settings store and a
 * copy in memory. The options are walked through settings::kOptionTable, whose entries point at
 * the control that shows them: presentStored puts stored bytes into a control and storedForm gets
 * them out again. The enabled state of the Apply button doubles as the mark for unsaved changes;
 * filling the controls can set it, so the start-up fill and the return to stored values settle it
 * last. Leaving the form hides it, shows the main window and puts the stored values back.
 */
#include "frmconfig.h"

#include "platform/controls.h"
#include "platform/desktop.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "platform/optionstore.h"
#include "platform/shownpath.h"
#include "platform/twips.h"
#include "options.h"
#include "settings/settings.h"

#include <QCloseEvent>
#include <QDate>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <limits>
#include <map>

#ifndef TUNEWELL_README_FROM_PROGRAM
// Relative to the folder of the executable: from /usr/bin the default leads to
// /usr/share/doc/tunewell/README.md.
#define TUNEWELL_README_FROM_PROGRAM "../share/doc/tunewell/README.md"
#endif
#ifndef TUNEWELL_SOURCE_README
#define TUNEWELL_SOURCE_README ""
#endif

using platform::classicFont;
using platform::makeButton;
using platform::makeLabel;
using platform::twipsRect;

namespace {

// These captions are only marked for translation here, since tr() cannot run for a constant at
// this level. The context must stay the class name, because tr(kAskFileCaption) looks the text up
// under it.
const char* const kAskFileCaption = QT_TRANSLATE_NOOP(
    "frmconfig", "When the icon in the system tray is left clicked it will allows you to select what mp3/m3u to play");
const char* const kPlayListCaption =
    QT_TRANSLATE_NOOP("frmconfig", "Allow Mp3 list to be played if left clicked on icon in system tray");

// The parent owns the box and the position counts from the parent's corner: Check1 at 120, 240
// twips lies 8 pixels right and 16 down inside Frame2.
WrappingCheckBox* makeCheck(QWidget* parent, const char* name, const QString& caption, QRect at)
{
    auto* box = new WrappingCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    // Placed first, so the caption is fitted once, to its own box.
    box->setGeometry(at);
    box->setText(caption);
    return box;
}

QGroupBox* makeFrame(QWidget* parent, const char* name, const QString& caption, QRect at)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(at);
    return frame;
}

} // namespace

// The form is a top-level window without a parent, so the main window does not own it; the pointer
// is kept to bring that window back on leaving. The window hints ask for a title bar without the
// usual buttons. Controls get their starting values first and their connections last.
frmconfig::frmconfig(QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("frmconfig"));
    platform::installAccessibility();
    platform::setAccessibleWindowRole(this, QAccessible::Dialog);
    setWindowTitle(tr("Tunewell Setup "));
    setWindowIcon(platform::windowIcon());
    setFont(classicFont());
    // 7305 by 3525 twips is 487 by 235 pixels. The controls have fixed places too, so a resizable
    // window would gain nothing.
    setFixedSize(platform::twipsToPixels(7305), platform::twipsToPixels(3525));

    Frame1 = makeFrame(this, "Frame1", tr("Mp3 Player Location"), twipsRect(0, 0, 3375, 1335));
    txt_location = new QLineEdit(QStringLiteral("C:\\WINPLAY3\\WINPLAY3.EXE"), Frame1);
    txt_location->setObjectName(QStringLiteral("txt_location"));
    txt_location->setAccessibleName(tr("Mp3 Player Location"));
    txt_location->setGeometry(twipsRect(120, 360, 3135, 285));
    txt_location->setEnabled(false);
    // A line edit cuts its text at 32,767 characters by default; a stored
    // path cut short would name another file once applied.
    txt_location->setMaxLength(std::numeric_limits<int>::max());
    cmd_Locate = makeButton(Frame1, "cmd_Locate", tr("Browse"), twipsRect(120, 840, 1335, 375));
    // Both Browse buttons read the same; a screen reader tells them apart by
    // this. The field above cannot take the focus (it is disabled), so the
    // button says which player is set now.
    const auto describePlayer = [this] {
        cmd_Locate->setAccessibleDescription(
            tr("Chooses the player program; now %1").arg(platform::shownPath(txt_location->text())));
    };
    // The path was set before the connection below exists, so the first description has to be made
    // by a direct call.
    describePlayer();
    connect(txt_location, &QLineEdit::textChanged, cmd_Locate, describePlayer);

    Frame2 = makeFrame(this, "Frame2", tr("Left Clicking"), twipsRect(0, 1440, 3375, 2055));
    Check1 = makeCheck(Frame2, "Check1", tr(kAskFileCaption), twipsRect(120, 240, 2775, 615));
    txt_m3u = new QLineEdit(Frame2);
    txt_m3u->setObjectName(QStringLiteral("txt_m3u"));
    txt_m3u->setAccessibleName(tr("Playlist to play"));
    txt_m3u->setGeometry(twipsRect(120, 960, 3135, 285));
    txt_m3u->setEnabled(false);
    txt_m3u->setMaxLength(std::numeric_limits<int>::max());
    // Only the Browse button and the fill change it: no typing, pasting or dropping.
    txt_m3u->setReadOnly(true);
    txt_m3u->installEventFilter(this);
    cmd_locatemp3 = makeButton(Frame2, "cmd_locatemp3", tr("Browse"), twipsRect(120, 1440, 1335, 375));
    cmd_locatemp3->setAccessibleDescription(tr("Chooses the playlist to play"));
    // This button and the field above it stay disabled until Check1_Click finds the box ticked.
    cmd_locatemp3->setEnabled(false);
    chk_play = makeCheck(Frame2, "chk_play", tr("Autoplay List on Application Startup"),
                         twipsRect(1680, 1320, 1575, 615));

    Frame3 = makeFrame(this, "Frame3", QString(), twipsRect(3480, 2520, 3735, 975));
    cmd_ok = makeButton(Frame3, "cmd_ok", tr("OK"), twipsRect(120, 360, 975, 375));
    cmd_cancel = makeButton(Frame3, "cmd_cancel", tr("Cancel"), twipsRect(1320, 360, 975, 375));
    cmd_apply = makeButton(Frame3, "cmd_apply", tr("Apply"), twipsRect(2520, 360, 975, 375));
    cmd_apply->setEnabled(false);

    chk_min = makeCheck(this, "chk_min", tr("Minimize Winplay on Startup"), twipsRect(3600, 1920, 3735, 255));
    chk_min->setValue(1);
    Label1 = makeLabel(this, "Label1", tr("Report problems as the README explains."),
                       twipsRect(4320, 600, 2895, 255));
    lbltxt[1] = makeLabel(this, "lbltxt_1",
                          tr("%1 The Tunewell developers").arg(QDate::currentDate().year()),
                          twipsRect(4680, 300, 1980, 195));
    lbltxt[0] = makeLabel(this, "lbltxt_0", tr("Tunewell 1,1"), twipsRect(4680, 120, 1665, 195));
    lbltxt[0]->setFont(classicFont(true));
    for (QLabel* label : {Label1, lbltxt[1], lbltxt[0]})
        platform::fitTextToBoxWhenShown(label);
    // Looked up once, while the form is built; a README that appears later is not noticed by this
    // form.
    const QString readme = readmePath(platform::executableFolder());
    Text1 = new QPlainTextEdit(readme.isEmpty() ? tr("No README was found beside the program.") : readme, this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(tr("README file"));
    Text1->setGeometry(twipsRect(4320, 960, 2895, 495));
    Text1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->document()->setDocumentMargin(1);
    Text1->setEnabled(false);
    {
        // Disabled, yet black on light grey rather than the style's greyed text.
        QPalette palette = Text1->palette();
        // A disabled control draws from the Disabled group, so setting the colours for the active
        // one alone would not change what is seen here.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
            palette.setColor(group, QPalette::Text, Qt::black);
        }
        Text1->setPalette(palette);
    }
    chk_ststupin = makeCheck(this, "chk_ststupin", tr("Statup in SystemTray"),
                             twipsRect(3600, 1560, 2295, 255));
    chk_ststupin->setValue(1);
    chk_hide = makeCheck(this, "chk_hide", tr("Hide Winplay When Playing"),
                         twipsRect(3600, 2280, 3735, 255));
    chk_hide->hide();
    picIcon = makeLabel(this, "picIcon", QString(), twipsRect(3480, 240, 615, 735));
    picIcon->setPixmap(platform::programPicture());
    picIcon->setScaledContents(true);

    // The numbers are positions in the tab order. A std::map is walked by ascending key, so the
    // order in which the pairs are written does not matter.
    const std::map<int, QWidget*> tabOrder = {
        {1, txt_location}, {2, cmd_Locate}, {4, Check1}, {5, txt_m3u},      {6, cmd_locatemp3},
        {7, chk_play},     {9, cmd_ok},     {10, cmd_cancel}, {11, cmd_apply}, {12, chk_min},
        {16, Text1},       {17, chk_ststupin}, {18, chk_hide},
    };
    platform::chainTabOrder(tabOrder);

    // Connected only now: the starting values set above, such as the ticks in chk_min and
    // chk_ststupin, would otherwise run the handlers and enable Apply before the user has changed
    // anything.
    connect(Check1, &WrappingCheckBox::valueChanged, this, &frmconfig::Check1_Click);
    connect(chk_hide, &WrappingCheckBox::valueChanged, this, &frmconfig::chk_hide_Click);
    connect(chk_min, &WrappingCheckBox::valueChanged, this, &frmconfig::chk_min_Click);
    connect(chk_play, &WrappingCheckBox::valueChanged, this, &frmconfig::chk_play_Click);
    connect(chk_ststupin, &WrappingCheckBox::valueChanged, this, &frmconfig::chk_ststupin_Click);
    connect(cmd_apply, &QPushButton::clicked, this, &frmconfig::cmd_apply_Click);
    connect(cmd_ok, &QPushButton::clicked, this, &frmconfig::cmd_ok_Click);
    connect(cmd_cancel, &QPushButton::clicked, this, &frmconfig::cmd_cancel_Click);
    connect(cmd_Locate, &QPushButton::clicked, this, &frmconfig::cmd_Locate_Click);
    connect(cmd_locatemp3, &QPushButton::clicked, this, &frmconfig::cmd_locatemp3_Click);

    Form_Load();
}

void frmconfig::Form_Load() { CenterForm(this); }

// Returns the first candidate that is an existing regular file, with links and ".." resolved, or
// an empty string when neither is. The installed copy is tried first and so wins when both exist.
QString frmconfig::readmePath(const QString& programFolder, const QString& sourceReadme)
{
    // Installed, the README lies in the documentation folder of the prefix the
    // program was installed under; run from a build, in the source tree.
    const QString installed =
        QFileInfo(programFolder + QLatin1Char('/') + QStringLiteral(TUNEWELL_README_FROM_PROGRAM)).absoluteFilePath();
    for (const QString& candidate : {installed, sourceReadme}) {
        if (const QFileInfo file(candidate); !candidate.isEmpty() && file.isFile())
            return file.canonicalFilePath();
    }
    return {};
}

// Shows one stored value in the control its option points at. The kind decides which member
// pointer is used, so it must match the one the table entry has set. Text is accepted as it comes;
// a check box value that cannot be read returns false and leaves the box unchanged.
bool frmconfig::presentStored(const settings::Option& option, const QByteArray& stored)
{
    if (option.kind == settings::OptionKind::Text) {
        (this->*option.text)->setText(settings::shownText(option, stored));
        // Kept beside the text because decoding can lose bytes; storedForm gives these back while
        // the text is unedited.
        m_filledFrom[settings::optionIndex(option)] = stored;
        return true;
    }
    const auto value = settings::checkBoxValue(QString::fromUtf8(stored));
    if (!value)
        return false;
    (this->*option.box)->setValue(*value);
    return true;
}

// The reverse of presentStored: the bytes to write for what the control shows now, with a check
// box as decimal digits, so 1 becomes "1".
QByteArray frmconfig::storedForm(const settings::Option& option) const
{
    if (option.kind == settings::OptionKind::CheckBox)
        return QByteArray::number((this->*option.box)->value());
    // Bytes that are not UTF-8 show as U+FFFD; written back from the text they
    // would name another file.
    const QString text = (this->*option.text)->text();
    const QByteArray& filledFrom = m_filledFrom[settings::optionIndex(option)];
    // A path holding the lone byte E9 shows U+FFFD there, and encoding that text would give EF BF
    // BD. While the text still equals the decoded bytes, the original E9 is returned; after any
    // edit that makes it differ, the new text is encoded. Empty remembered bytes skip the
    // comparison, so the text shown is what counts.
    if (!filledFrom.isEmpty() && text == QString::fromUtf8(filledFrom))
        return filledFrom;
    return text.toUtf8();
}

void frmconfig::Check1_Click()
{
    // Value 1 means that a left click plays the chosen playlist, so the playlist controls and the
    // caption follow it. This also runs when code changes the box, which is why Apply can become
    // enabled during a fill.
    const bool playList = Check1->value() == 1;
    Check1->setText(tr(playList ? kPlayListCaption : kAskFileCaption));
    txt_m3u->setEnabled(playList);
    cmd_locatemp3->setEnabled(playList);
    chk_play->setEnabled(playList);
    cmd_apply->setEnabled(true);
}

void frmconfig::chk_hide_Click()
{
    cmd_apply->setEnabled(true);
    // chk_hide and chk_min exclude each other. Clearing the other box may run its handler, but
    // that one finds 0 and changes nothing back, so the two cannot call each other endlessly.
    if (chk_hide->value() == 1)
        chk_min->setValue(0);
}

void frmconfig::chk_min_Click()
{
    cmd_apply->setEnabled(true);
    if (chk_min->value() == 1)
        chk_hide->setValue(0);
}

void frmconfig::chk_play_Click() { cmd_apply->setEnabled(true); }

void frmconfig::chk_ststupin_Click() { cmd_apply->setEnabled(true); }

// Writes the whole table in one call, unchanged options included, and returns whether that worked.
// A failure has already been reported to the user when this returns false, so callers need not
// show a message of their own.
bool frmconfig::applyToStore()
{
    std::vector<std::pair<QString, QByteArray>> writes;
    for (const settings::Option& option : settings::kOptionTable)
        writes.emplace_back(option.key, storedForm(option));
    const bool saved = WriteSettings(writes);
    if (!saved)
        reportStoreFailure(this);
    return saved;
}

// settingsError() is asked for when the message is built, so call this straight after the failed
// operation, before another use of the store can change the reason.
void frmconfig::reportStoreFailure(QWidget* parent)
{
    platform::messageBoxes().information(
        parent, tr("Tunewell could not save its options to %1 (%2).")
                  .arg(platform::shownPath(platform::OptionStore::fileName()), settingsError()));
}

void frmconfig::cmd_apply_Click()
{
    // A failed write keeps the changes marked as unsaved.
    if (applyToStore())
        cmd_apply->setEnabled(false);
}

void frmconfig::cmd_ok_Click()
{
    // With Apply disabled there is nothing to save and no question is asked. The form closes after
    // either answer; on No, the edits are dropped when closeToMainWindow returns the controls to
    // the stored values.
    if (cmd_apply->isEnabled()
        && platform::messageBoxes().askYesNo(
            this, tr("WARNING: You have not saved changes. Do you wish to save changes"),
            tr("Tolvane")))
        cmd_apply_Click();
    closeToMainWindow();
}

void frmconfig::cmd_cancel_Click() { closeToMainWindow(); }

void frmconfig::closeToMainWindow()
{
    // Without a main window the form is just hidden and reset.
    if (m_mainWindow) {
        m_mainWindow->show();
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
    hide();
    // Done after hiding, so the user does not see the controls change back.
    returnToStoredValues();
}

// Reads the controls and not the store, so edits that have not been applied are included.
settings::Options frmconfig::options() const
{
    settings::Options values;
    for (const settings::Option& option : settings::kOptionTable)
        values.stored[settings::optionIndex(option)] = storedForm(option);
    return values;
}

// Replaces what all the options' controls show and remembers it as the fallback for
// returnToStoredValues. It does not settle the Apply button: a check box that changes here can
// enable it, and the callers below put it right afterwards.
void frmconfig::present(const settings::Options& values)
{
    for (const settings::Option& option : settings::kOptionTable)
        presentStored(option, values.stored[settings::optionIndex(option)]);
    rememberPresented();
}

void frmconfig::presentStartupFill(const settings::StartupFill& fill)
{
    // Entries are matched to options by position, so they must be in table order and no more than
    // the table holds. A shorter list is fine: three entries fill the first three options and
    // leave the other controls as they are.
    for (std::size_t i = 0; i < fill.read.size(); ++i)
        presentStored(settings::kOptionTable[i], fill.read[i]);
    if (fill.defaults) {
        // The controls take what the store now holds, so Apply and OK write
        // back the same; the mark stays as the broken fill left it.
        const bool unsaved = cmd_apply->isEnabled();
        // Taken before present() runs, because the check box handlers it sets off may enable
        // Apply. If Apply was disabled here, it is disabled again afterwards.
        present(*fill.defaults);
        cmd_apply->setEnabled(unsaved);
        return;
    }
    // The values just filled in are no unsaved changes.
    cmd_apply->setEnabled(false);
    rememberPresented();
}

// Drops unapplied edits by filling the form from the store, option by option. Each value starts as
// the one last presented and is replaced only if the store can be read and its value is
// acceptable, so one bad key does not hold back the others.
void frmconfig::returnToStoredValues()
{
    // An unreadable store, or a key broken behind the program's back, must not
    // leave unapplied edits in force: the values last given stand in for it.
    settings::Options values = m_presented;
    if (settingsReadable()) {
        const std::vector<QByteArray> stored = ReadSettingsBytes(settings::optionKeys());
        for (const settings::Option& option : settings::kOptionTable) {
            // The keys were asked for through optionKeys(), and the answers are read by the same
            // index as the table.
            const std::size_t index = settings::optionIndex(option);
            if (settings::takes(option, stored[index]))
                values.stored[index] = stored[index];
        }
    }
    present(values);
    // Last, since present() may just have enabled it through the check box handlers.
    cmd_apply->setEnabled(false);
}

// Ignoring the event keeps Qt from closing the window itself; the Cancel path hides it and the
// same form can be shown again.
void frmconfig::closeEvent(QCloseEvent* event)
{
    // Closed by the window manager: as Cancel, so the main window comes back.
    event->ignore();
    cmd_cancel_Click();
}

void frmconfig::keyPressEvent(QKeyEvent* event)
{
    // A plain QWidget, unlike a QDialog, does nothing on Escape. Escape with a modifier is passed
    // on like other keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmd_cancel_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmconfig::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txt_m3u && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys that carry no text, such as the arrows, go on to the field.
        if (!key->text().isEmpty()) {
            // txt_m3u_KeyPress: every typed character is cancelled.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Callers get the compile-time path through this function and need no definition of the macro
// themselves.
QString frmconfig::sourceTreeReadme() { return QStringLiteral(TUNEWELL_SOURCE_README); }
