// The two Browse buttons. Unlike every other change in the window, what they
// pick is stored at once, without waiting for Apply.
#include "frmconfig.h"

#include "platform/filedialog.h"
#include "options.h"
#include "settings/settings.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Kept as marked texts; each is translated where a dialog shows it.
constexpr const char* kPlayerFilter = QT_TRANSLATE_NOOP("frmconfig", "Exe Files (*.exe) | *.exe");
constexpr const char* kPlaylistFilter =
    QT_TRANSLATE_NOOP("frmconfig", "m3u Files (*.m3u)|*.m3u|MP3 Files (*.MP3)|*.mp3");

} // namespace

void frmconfig::cmd_Locate_Click()
{
    const QString chosen = ShowFileDialog(mainWindow(), tr(kPlayerFilter), platform::FileDialogKind::Open,
                                          QStringLiteral("cmd_Locate"), platform::ExtraFileType::Programs);
    if (!chosen.isEmpty()) {
        txt_location->setText(chosen);
        if (!WriteSettingBytes(settings::kLocation, storedForm(settings::option(settings::kLocation))))
            reportStoreFailure(this);
    }
    cmd_apply->setEnabled(true);
}

void frmconfig::cmd_locatemp3_Click()
{
    const QString chosen = ShowFileDialog(mainWindow(), tr(kPlaylistFilter), platform::FileDialogKind::Open,
                                          QStringLiteral("cmd_locatemp3"));
    if (!chosen.isEmpty())
        txt_m3u->setText(chosen);
    // Also after a cancel: the choice of what the left click plays goes with it.
    if (!WriteSettings({{settings::kLeftclick, storedForm(settings::option(settings::kLeftclick))},
                        {settings::kM3uToPlay, storedForm(settings::option(settings::kM3uToPlay))}}))
        reportStoreFailure(this);
    cmd_apply->setEnabled(true);
}
