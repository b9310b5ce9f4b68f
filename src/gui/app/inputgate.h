#pragma once
// While a step runs off the interface thread (Remove Missing Files' check, a
// save), the user's input goes to its progress dialog only, so that the
// playlist cannot change under it.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace app {

class InputOnlyFor final : public QObject {
public:
    explicit InputOnlyFor(QWidget* dialog) : m_dialog(dialog) { qApp->installEventFilter(this); }
    ~InputOnlyFor() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Shortcut:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && (widget == m_dialog || m_dialog->isAncestorOf(widget)))
                return false;
            if (event->type() == QEvent::ShortcutOverride)
                event->accept(); // taken: no shortcut fires
            return true;
        }
        default:
            return false;
        }
    }

private:
    QWidget* m_dialog;
};


} // namespace app
