#pragma once
// Controls as every window of the program places them: named, at a fixed spot,
// and buttons that are never default buttons yet click when Enter is pressed on
// them, as people expect of any focused button.
#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <map>

class QLabel;
class QPushButton;
class QWidget;

namespace platform {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, QRect at);
QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, QRect at);

// The program's icon at every size it is drawn in, for windows and the tray,
// so it stays sharp at any size and scale factor.
QIcon programIcon();
// The same pictures as the icon of the program's windows, which lists only
// the sizes that window managers draw from a window (up to 128 pixels) but
// draws any size, at any scale factor, from all of them.
QIcon windowIcon();
// The program's design as drawn at its own size, 32 by 32: the main window's
// picture.
QPixmap programPicture();

// Tab moves through the widgets in the order of their tab indexes, across
// frames and pages alike.
void chainTabOrder(const std::map<int, QWidget*>& byTabIndex);

// What a screen reader is told a top-level window is (a frame or a dialog);
// plain QWidget windows would otherwise be announced as fillers.
void setAccessibleWindowRole(QWidget* window, QAccessible::Role role);

// A container that a screen reader passes over, announcing only what it
// holds; for a frame whose caption only repeats the window's title. Before
// anything is set on the container (a caption, a name): Qt makes its
// accessible side on the first such change and keeps it.
void setAccessibleSilent(QWidget* container);

// Teaches Qt's accessibility the program's own rules: the window roles above,
// and a drop-down list named by its accessible name where one is set (Qt on
// Linux names it by its current value). Safe to call more than once; every
// window calls it before it builds its controls.
void installAccessibility();

// A group box filled with its background that draws its own look (the
// background, the frame, the title) once into a picture and copies from it
// after, until anything the style draws it from changes (its size, state,
// title, palette, font, style). A button in front of it that turns on or off
// has the box painted again behind its corners, and the style would load its
// frame image and lay out the title each time.
class PaintedOnceGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct DrawnFrom {
        int state = 0;
        QRect rect;
        int direction = 0;
        qint64 palette = 0;
        QString font;
        QString text;
        int alignment = 0;
        QRgb textColor = 0;
        int subControls = 0;
        int activeSubControls = 0;
        int features = 0;
        int lineWidth = 0;
        int midLineWidth = 0;
        qreal ratio = 0;
        const QStyle* style = nullptr;
        QRgb background = 0;
        friend bool operator==(const DrawnFrom&, const DrawnFrom&) = default;
    };
    QPixmap m_look;
    DrawnFrom m_drawnFrom;
};

// A check box whose caption wraps inside its box (Qt's own cannot wrap). It is
// one control, so a screen reader finds it once, named by its caption at all
// times. Clicking anywhere in its box toggles it. Values are 0, 1 and 2
// (greyed); a click only ever toggles between 0 and 1.
class WrappingCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit WrappingCheckBox(QWidget* parent = nullptr);
    int value() const;          // 0, 1 or 2
    void setValue(int value);   // runs valueChanged only when the value changes
    // The caption; a longer one is drawn smaller until it fits the box.
    void setText(const QString& text);
    // Whether the caption is wholly visible in the box as it is drawn now.
    bool captionFits() const;
    // Where the caption is drawn, in the box's coordinates.
    QRect captionRect() const;

signals:
    void valueChanged(int value);

protected:
    void nextCheckState() override;
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QRect indicatorRect() const;
    bool fits(const QFont& font) const;
    void fitCaption();

    double m_pointSize = 0; // the size the caption is drawn at when it fits
    bool m_fitPending = false; // the caption changed while the box was hidden
};

} // namespace platform
