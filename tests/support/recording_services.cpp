/*
 * Takes the place of the message box, file dialog and tray services for as long as a test keeps
 * the objects alive. A call is first appended to a public list, then answered from a queue or flag
 * that the test set. Because one object is installed per service, its lifetime has to span the
 * calls it should catch.
 */
#include "recording_services.h"

namespace platform {

RecordingMessageBoxes::RecordingMessageBoxes() { setMessageBoxes(this); }
RecordingMessageBoxes::~RecordingMessageBoxes() { setMessageBoxes(nullptr); }

void RecordingMessageBoxes::information(QWidget* parent, const QString& text, const QString& title)
{
    shown.push_back({parent, text, title.isEmpty() ? kProgramTitle : title, Kind::Information});
}

bool RecordingMessageBoxes::answer(QWidget* parent, const QString& text, const QString& title, Kind kind)
{
    shown.push_back({parent, text, title.isEmpty() ? kProgramTitle : title, kind});
    // The question is already recorded here, so it shows up in shown even without a queued answer.
    // The check also keeps front() from being called on an empty deque.
    if (yesNoAnswers.empty())
        return false;
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

bool RecordingMessageBoxes::askYesNo(QWidget* parent, const QString& text, const QString& title)
{
    return answer(parent, text, title, Kind::YesNo);
}

bool RecordingMessageBoxes::confirm(QWidget* parent, const QString& text, const QString& title)
{
    return answer(parent, text, title, Kind::Confirm);
}

RecordingFileDialogs::RecordingFileDialogs() { setFileDialogs(this); }
RecordingFileDialogs::~RecordingFileDialogs() { setFileDialogs(nullptr); }

QString RecordingFileDialogs::choose(const FileDialogRequest& request)
{
    shown.push_back(request);
    if (answers.empty())
        return {};
    QString answer = answers.front();
    answers.pop_front();
    return answer;
}

RecordingTrayService::RecordingTrayService() { setTrayService(this); }
RecordingTrayService::~RecordingTrayService() { setTrayService(nullptr); }

int RecordingTrayService::notifyIcon(std::uint32_t operation, const TrayIconData& data)
{
    calls.push_back({operation, data});
    if (operation == kTrayAdd) {
        // A failed add leaves iconsShown alone, and deletion below does not look at available.
        if (!available || data.hWnd == 0)
            return 0;
        ++iconsShown;
        return 1;
    }
    // The count cannot go below zero: after one add, a first delete returns 1 and a second returns
    // 0.
    if (operation == kTrayDelete && data.hWnd != 0 && iconsShown > 0) {
        --iconsShown;
        return 1;
    }
    return 0;
}

} // namespace platform
