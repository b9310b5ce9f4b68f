// Play, Play List, autoplay and the tray icon's left click: each hands a file to
// the outside player; Play List and the left click may then minimise it.
#include "frmmain.h"

#include "platform/desktop.h"
#include "platform/filedialog.h"
#include "platform/keystrokes.h"
#include "platform/messagebox.h"
#include "platform/shownpath.h"
#include "player.h"
#include "playlist/listfolder.h"
#include "playlist/m3u.h"
#include "settings/frmconfig.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Lists saved as UTF-8 come after the types the dialogs always offered.
// Translated when a dialog opens, not before a translation is loaded.
QString playlistFilter()
{
    return frmmain::tr("m3u Files (*.m3u) | *.m3u") + QLatin1Char('|') + playlist::m3u8Filter();
}

QString trayFilter()
{
    return frmmain::tr("MP3 Files (*.mp3)|*.mp3|m3u Files (*.m3u)|*.m3u") + QLatin1Char('|') + playlist::m3u8Filter();
}

const QString kPlayerWindowTitle = QStringLiteral("Winplay3");

} // namespace

struct frmmain::PlayerState {};
void frmmain::PlayerStateDeleter::operator()(PlayerState* state) const { delete state; }

void frmmain::setupPlayer()
{
    m_player.reset(new PlayerState);
    connect(cmd_play, &QPushButton::clicked, this, &frmmain::cmd_play_Click);
    connect(cmd_player, &QPushButton::clicked, this, &frmmain::cmd_player_Click);
}

void frmmain::cmd_play_Click()
{
    // The player reads tmp.m3u's entry against tmp.m3u's own folder, so a
    // relative entry goes as the path it names from the list's folder. One
    // that names no file would leave the player with nothing to play and the
    // user with no word why: the user is told, and nothing starts.
    const app::PlayedEntry played = app::playedEntry(currentText(), playlistFolder());
    if (!played.problem.isEmpty()) {
        platform::messageBoxes().information(this, played.problem);
        return;
    }
    const app::TemporaryPlaylist playlist = app::writeTemporaryPlaylist(played.line);
    if (!playlist.written) {
        platform::messageBoxes().information(
            this, tr("The temporary playlist could not be written, so the player was not started.\n\n%1")
                      .arg(playlist.error));
        return;
    }
    const std::vector<app::PlayerStart> starts = app::playerStarts(PlayerPath, playlist.path);
    if (!app::startPlayerOnce(starts[0], this))
        return;
    platform::messageBoxes().information(
        this, platform::shownPath(PlayerPath) + QLatin1Char(' ') + platform::shownPath(playlist.path));
    app::startPlayerOnce(starts[1], this);
}

void frmmain::cmd_player_Click()
{
    const QString file = ShowFileDialog(this, playlistFilter(), platform::FileDialogKind::Open, QStringLiteral("cmd_player"));
    if (file.isEmpty())
        return;
    if (StartPlayer(PlayerPath, file, this) && frmconfig::value(config()->chk_min) == 1)
        MinimizePlayer();
}

// Part of start-up, before anything can have built the configuration window:
// the playlist as the fill read it.
void frmmain::autoplay() { StartPlayer(PlayerPath, m_startupFill.text(settings::kM3uToPlay), this); }

void frmmain::trayLeftClick()
{
    const frmconfig& options = *config();
    QString file;
    if (frmconfig::value(options.Check1) == 1) {
        file = options.txt_m3u->text();
    } else {
        file = ShowFileDialog(this, trayFilter(), platform::FileDialogKind::Open, QStringLiteral("tray"));
        if (file.isEmpty())
            return;
    }
    // Read after the dialog: the location the configuration window holds now.
    if (StartPlayer(options.txt_location->text(), file, this) && frmconfig::value(options.chk_min) == 1)
        MinimizePlayer();
}

void frmmain::MinimizePlayer()
{
    // Give the player a moment to open its window.
    for (int i = 0; i < 5; ++i)
        platform::processPendingEvents();
    platform::WindowKeystrokes& keys = platform::windowKeystrokes();
    if (!keys.activateWindow(kPlayerWindowTitle))
        return;
    // Alt opens the window menu, Left and Down reach its Minimize entry, n picks it.
    for (const char* keystroke : {"%", "{LEFT}", "{DOWN}", "n"}) {
        if (!keys.sendKeys(QString::fromLatin1(keystroke)))
            return;
    }
}
