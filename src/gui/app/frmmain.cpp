#include "frmmain.h"

#include "finder/findfile.h"
#include "platform/controls.h"
#include "platform/desktop.h"
#include "platform/filedialog.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "platform/twips.h"
#include "playlist/keeper.h"
#include "settings/frmconfig.h"
#include "settings/options.h"
#include "settings/settings.h"
#include "tray.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QShortcut>

#include <cmath>
#include <map>
#include <span>

using platform::makeButton;
using platform::twipsRect;

namespace {

template <class View = QListView>
View* makeList(QWidget* parent, const char* name, const QString& accessibleName)
{
    auto* list = new View(parent);
    list->setObjectName(QLatin1String(name));
    list->setAccessibleName(accessibleName);
    list->setGeometry(twipsRect(120, 240, 3375, 2010));
    return list;
}

} // namespace

frmmain::frmmain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmmain"));
    platform::installAccessibility();
    platform::setAccessibleWindowRole(this, QAccessible::Window);
    buildLayout();
    setupPlaylist();
    setupSongs();
    // A file dialog opens first in the list's folder, then where it was left.
    platform::setFirstDialogFolder([this] { return QFile::decodeName(m_editor->folder()); });
    setupPlayer();
    setupFinder();
    setupShortcuts();
    Form_Load();
}

frmmain::~frmmain()
{
    platform::setFirstDialogFolder({});
    Form_Terminate();
}

void frmmain::buildLayout()
{
    setWindowTitle(tr("Tunewell"));
    setFont(platform::classicFont());
    setWindowIcon(platform::windowIcon());
    setFixedSize(platform::twipsToPixels(4335), platform::twipsToPixels(4665));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(platform::programPicture());
    Image1->setGeometry(twipsRect(3840, 120, 480, 480));

    // Its caption is the window's title: heard each time the focus came in.
    // Silent before it has a caption, whose setting already asks for the
    // frame's accessible side.
    f = new platform::PaintedOnceGroupBox(this);
    platform::setAccessibleSilent(f);
    f->setTitle(tr("Tunewell"));
    f->setObjectName(QStringLiteral("f"));
    f->setGeometry(twipsRect(0, 0, 4335, 3855));
    f->setAutoFillBackground(true); // Image1 lies behind it, never seen

    lst_mp3 = makeList<playlist::PlaylistView>(f, "lst_mp3", tr("Playlist"));
    List1 = makeList(f, "List1", tr("Work list"));
    List1->hide();
    // Shown in the playlist's place while a reorder rebuilds it; a name of its
    // own, so a screen reader never finds two playlists.
    List2 = makeList(f, "List2", tr("Cover list"));
    List2->hide();
    playlist::PlaylistView::makeFastAndPassive(List2);
    // The cover list is shown only inside a move, which is over before anything
    // is painted, so it never paints. Without this its coming and going would
    // make Qt paint the whole playlist again after every move.
    List2->setUpdatesEnabled(false);

    cmd_first = makeButton(f, "cmd_first", tr("First"), twipsRect(3600, 360, 615, 375));
    cmd_down = makeButton(f, "cmd_down", tr("Down"), twipsRect(3600, 1320, 615, 375));
    cmd_last = makeButton(f, "cmd_last", tr("Last"), twipsRect(3600, 1800, 615, 375));
    cmd_add = makeButton(f, "cmd_add", tr("Add"), twipsRect(120, 2400, 975, 375));
    cmd_delete = makeButton(f, "cmd_delete", tr("Delete"), twipsRect(1320, 2400, 975, 375));
    cmd_play = makeButton(f, "cmd_play", tr("Play"), twipsRect(2520, 2400, 975, 375));
    cmd_Random = makeButton(f, "cmd_Random", tr("Random"), twipsRect(120, 2880, 975, 375));
    cmd_save = makeButton(f, "cmd_save", tr("Save As.."), twipsRect(1320, 2880, 975, 375));
    cmd_load = makeButton(f, "cmd_load", tr("Load"), twipsRect(2520, 2880, 975, 375));
    cmd_player = makeButton(f, "cmd_player", tr("Play List"), twipsRect(120, 3360, 975, 375));
    cmd_find = makeButton(f, "cmd_find", tr("Find"), twipsRect(1320, 3360, 975, 375));
    // Up belongs to the window and lies in front of the frame's button column.
    CMD_UP = makeButton(this, "CMD_UP", tr("Up"), twipsRect(3600, 840, 615, 375));
    cmd_config = makeButton(this, "cmd_config", tr("Configure"), twipsRect(120, 4200, 975, 375));
    cmd_ok = makeButton(this, "cmd_ok", tr("Ok"), twipsRect(1320, 4200, 975, 375));
    cmd_quite = makeButton(this, "cmd_quite", tr("Exit"), twipsRect(2520, 4200, 975, 375));
    Image1->lower();
    CMD_UP->raise();

    for (QPushButton* button : {cmd_first, CMD_UP, cmd_down, cmd_last, cmd_delete, cmd_play, cmd_Random, cmd_save})
        button->setEnabled(false);

    // Tab order as the layout numbers it, across the frame and the window.
    const std::map<int, QWidget*> tabOrder = {
        {1, lst_mp3},     {2, cmd_delete}, {3, cmd_add},    {4, cmd_Random},  {5, cmd_play},
        {6, cmd_save},    {7, cmd_load},   {8, List1},      {9, cmd_ok},      {10, cmd_config},
        {11, cmd_quite},  {12, cmd_find},  {13, cmd_player}, {14, CMD_UP},    {15, cmd_down},
        {16, List2},      {17, cmd_first}, {18, cmd_last},
    };
    platform::chainTabOrder(tabOrder);

    connect(cmd_ok, &QPushButton::clicked, this, &frmmain::cmd_ok_Click);
    connect(cmd_config, &QPushButton::clicked, this, &frmmain::cmd_config_Click);
    connect(cmd_quite, &QPushButton::clicked, this, &frmmain::cmd_quite_Click);
    connect(cmd_find, &QPushButton::clicked, this, &frmmain::cmd_find_Click);
}

void frmmain::setupShortcuts()
{
    // Each key clicks its button, so a disabled button's key does nothing and
    // every rule that holds for a click holds for the key.
    const auto clickOn = [](const QKeySequence& keys, QPushButton* button, QWidget* where,
                                Qt::ShortcutContext context) {
        auto* shortcut = new QShortcut(keys, where);
        shortcut->setContext(context);
        connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    };
    clickOn(QKeySequence(Qt::Key_Delete), cmd_delete, lst_mp3, Qt::WidgetShortcut);
    clickOn(QKeySequence(Qt::CTRL | Qt::Key_O), cmd_load, this, Qt::WindowShortcut);
    clickOn(QKeySequence(Qt::CTRL | Qt::Key_S), cmd_save, this, Qt::WindowShortcut);
    clickOn(QKeySequence(Qt::CTRL | Qt::Key_F), cmd_find, this, Qt::WindowShortcut);
    clickOn(QKeySequence(Qt::CTRL | Qt::Key_Q), cmd_quite, this, Qt::WindowShortcut);
}

void frmmain::Form_Load()
{
    CenterForm(this);

    // Step 2 and 3: the location. What the fill reads goes to the
    // configuration window when that is first needed (config()).
    const QByteArray location = ReadSettingBytes(settings::kLocation);
    PlayerPath = QString::fromUtf8(location);
    m_startupFill.read.push_back(location);
    if (PlayerPath.isEmpty())
        platform::messageBoxes().information(this, tr("You must set your Mp3 player Location."));

    if (!fillOptions()) {
        m_startupFill.defaults = writeDefaults();
        cmd_ok->setVisible(false);
        show();
        return;
    }

    bool shown = true;
    if (m_startupFill.isSet(settings::kStartupsys)) {
        m_trayIconAdded = AddTrayIcon(QStringLiteral("Tunewell"), this) != 0;
        // Without a notification area the window is the only way in, and Ok
        // would hide it for good.
        shown = !m_trayIconAdded;
        cmd_ok->setVisible(m_trayIconAdded);
    } else {
        cmd_ok->setVisible(false);
    }

    if (m_startupFill.isSet(settings::kAutoplay))
        autoplay();

    if (shown)
        show();
}

bool frmmain::fillOptions()
{
    // The rest of the table, in its order, after the location of step 2; a
    // check box that cannot take its stored value ends the fill there.
    const auto rest = std::span(settings::kOptionTable).subspan(1);
    const std::vector<QByteArray> stored = ReadSettingsBytes(settings::optionKeys().mid(1));
    for (std::size_t i = 0; i < rest.size(); ++i) {
        m_startupFill.read.push_back(stored[i]);
        if (!settings::takes(rest[i], stored[i]))
            return false;
    }
    return true;
}

settings::Options frmmain::writeDefaults()
{
    // Reset only what is broken: a valid stored option survives a broken
    // neighbour, in the very bytes it was stored as.
    settings::Options kept;
    std::vector<std::pair<QString, QByteArray>> writes;
    const std::vector<QByteArray> stored = ReadSettingsBytes(settings::optionKeys());
    for (const settings::Option& option : settings::kOptionTable) {
        const QByteArray value = settings::keptOrDefault(option, stored[settings::optionIndex(option)]);
        kept.stored[settings::optionIndex(option)] = value;
        writes.emplace_back(option.key, value);
    }
    if (!WriteSettings(writes))
        frmconfig::reportStoreFailure(this);
    return kept;
}

frmconfig* frmmain::config()
{
    if (!m_config) {
        m_config = std::make_unique<frmconfig>(this);
        m_config->presentStartupFill(m_startupFill);
    }
    return m_config.get();
}

void frmmain::cmd_ok_Click() { hide(); }

void frmmain::cmd_config_Click()
{
    hide();
    frmconfig* window = config();
    window->show();
    window->raise();
    window->activateWindow();
}

void frmmain::cmd_quite_Click()
{
    RemoveTrayIcon();
    m_trayIconAdded = false;
    m_ending = true;
    close();
    endProgram();
}

void frmmain::endProgram()
{
    m_ending = true;
    if (m_trayIconAdded) {
        RemoveTrayIcon();
        m_trayIconAdded = false;
    }
    // The other windows go with the program; none of their handlers run.
    if (m_config)
        m_config->hide();
    if (m_finder)
        m_finder->hide();
    hide();
    // The last change reaches the disk; the user sees the program gone.
    if (m_keeper)
        m_keeper->finish();
    emit programEnding();
    QCoreApplication::quit();
}

void frmmain::Form_Unload() { hide(); }

void frmmain::Form_Terminate() { hide(); }

void frmmain::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    if (m_ending) {
        event->accept();
        return;
    }
    // Closed by the window manager: the icon is the way back; without one the
    // program would be left running unreachable, so it ends instead.
    event->ignore();
    if (!m_trayIconAdded)
        endProgram();
}

void frmmain::Form_MouseMove(int /*button*/, int /*shift*/, double x, double /*y*/)
{
    const int eventCode = static_cast<int>(std::lround(x));
    if (m_trayBusy)
        return;
    m_trayBusy = true;
    struct ClearBusy {
        bool& flag;
        ~ClearBusy() { flag = false; }
    } clear{m_trayBusy};

    switch (eventCode) {
    case platform::kLeftButtonDown:
        trayLeftClick();
        break;
    case platform::kRightButtonDown:
        presentMainWindow();
        break;
    default:
        break;
    }
}

void frmmain::trayNotification(std::uint32_t message, int eventCode)
{
    if (message == platform::kMouseMove)
        Form_MouseMove(0, 0, eventCode, 0);
}
