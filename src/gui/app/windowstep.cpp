#include "windowstep.h"

#include <QCloseEvent>
#include <QProgressBar>

namespace app {

StepProgress::StepProgress(QWidget* window, const QString& label, const QString& cancel, int maximum)
    : QProgressDialog(window), m_bar(new QProgressBar), m_cancellable(!cancel.isEmpty())
{
    // The bar is the dialog's own, moved without setValue, which handles
    // events when the dialog is modal.
    setBar(m_bar);
    setLabelText(label);
    if (m_cancellable)
        setCancelButtonText(cancel);
    else
        setCancelButton(nullptr); // a save half done cannot be taken back by a click
    setAutoReset(false);
    setAutoClose(false);
    setRange(0, maximum);
    m_bar->setValue(0);
}

void StepProgress::advanceTo(int value)
{
    if (value > m_bar->value())
        m_bar->setValue(value);
}

void StepProgress::reject()
{
    if (m_cancellable)
        emit canceled();
}

void StepProgress::closeEvent(QCloseEvent* event)
{
    if (m_cancellable)
        QProgressDialog::closeEvent(event); // counts as Cancel
    else
        event->ignore();
}

} // namespace app
