#pragma once
// Stand-ins for the services that wait for a person: they record what would
// have been shown and answer from queues that a test fills beforehand. Each
// installs itself on construction and restores the real service on destruction.
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "platform/trayicon.h"

#include <QString>
#include <deque>
#include <vector>

namespace platform {

class RecordingMessageBoxes final : public MessageBoxes {
public:
    enum class Kind { Information, YesNo, Confirm }; // Confirm: No by default
    struct Shown {
        QWidget* parent;
        QString text;
        QString title; // as shown, so kProgramTitle when the caller gave none
        Kind kind;
    };

    RecordingMessageBoxes();
    ~RecordingMessageBoxes() override;

    void information(QWidget* parent, const QString& text, const QString& title) override;
    bool askYesNo(QWidget* parent, const QString& text, const QString& title) override;
    bool confirm(QWidget* parent, const QString& text, const QString& title) override;

    std::vector<Shown> shown;
    std::deque<bool> yesNoAnswers; // for both questions; an empty queue answers No

private:
    bool answer(QWidget* parent, const QString& text, const QString& title, Kind kind);
};

class RecordingFileDialogs final : public FileDialogs {
public:
    RecordingFileDialogs();
    ~RecordingFileDialogs() override;

    QString choose(const FileDialogRequest& request) override;

    std::vector<FileDialogRequest> shown;
    std::deque<QString> answers; // an empty queue cancels ("")
};

class RecordingTrayService final : public TrayService {
public:
    struct Call {
        std::uint32_t operation;
        TrayIconData data;
    };

    RecordingTrayService();
    ~RecordingTrayService() override;

    int notifyIcon(std::uint32_t operation, const TrayIconData& data) override;

    std::vector<Call> calls;
    bool available = true; // false: every add fails, as with no notification area
    int iconsShown = 0;    // added minus removed
};

} // namespace platform
