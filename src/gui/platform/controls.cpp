#include "controls.h"

#include "desktop.h"

#include "programpictures.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QIconEngine>
#include <QKeyEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QPaintEvent>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

namespace platform {
namespace {

constexpr char kWindowRoleProperty[] = "tunewellAccessibleRole";
constexpr char kSilentProperty[] = "tunewellAccessibleSilent";
constexpr int kCaptionFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

// Never a default button, so Enter does nothing by itself in a window; but
// Enter on the focused button clicks it, as it does in every Qt dialog.
class Button final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // A caption wider than the button (a translation longer than the English
    // the layout was drawn for) is drawn smaller until it fits, as the labels'
    // and check boxes' are; one that fits keeps the window's font. The English
    // captions fit as laid out, so untranslated nothing is measured.
    void showEvent(QShowEvent* event) override
    {
        if (platform::translationsLoaded())
            fitCaption();
        QPushButton::showEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!event->isAutoRepeat())
                click();
            event->accept();
            return;
        }
        QPushButton::keyPressEvent(event);
    }

private:
    void fitCaption()
    {
        if (m_pointSize <= 0)
            m_pointSize = font().pointSizeF();
        QStyleOptionButton option;
        initStyleOption(&option);
        const int room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
        // As painted: an access key's "&" is not drawn, "&&" is one "&".
        QString caption;
        const QString written = text();
        for (qsizetype i = 0; i < written.size(); ++i) {
            if (written[i] == QLatin1Char('&') && i + 1 < written.size())
                ++i;
            caption += written[i];
        }
        QFont fitted = font();
        for (double size = m_pointSize;; size -= 0.25) {
            fitted.setPointSizeF(size);
            if (QFontMetrics(fitted).horizontalAdvance(caption) <= room || size - 0.25 < kSmallestCaption)
                break;
        }
        if (fitted.pointSizeF() != font().pointSizeF())
            setFont(fitted);
    }

    static constexpr double kSmallestCaption = 6.0;
    double m_pointSize = 0; // the size the caption is drawn at when it fits
};

// A drop-down list that says what it is. Qt on Linux names a combo box by its
// current text, so the drive list would be announced as "/"; with an
// accessible name set, that name is what a screen reader hears.
class NamedComboBox final : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return combo()->accessibleName().isEmpty() ? combo()->currentText() : combo()->accessibleName();
        if (t == QAccessible::Value)
            return combo()->currentText();
        return QAccessibleWidget::text(t);
    }
    // The popup's list, where the choices are.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == combo()->view() ? 0 : -1;
    }
    QStringList actionNames() const override { return {showMenuAction()}; }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction())
            combo()->showPopup();
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* accessibleFor(const QString& /*className*/, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (const QVariant role = widget->property(kWindowRoleProperty); role.isValid() && widget->isWindow())
        return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
    // A filler without a name: what it holds is heard, it is not.
    if (widget->property(kSilentProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::Client);
    // Decided when Qt first asks, which may be before the name is set.
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && !combo->isEditable())
        return new NamedComboBox(combo);
    return nullptr;
}

// The pixels are built into the program (see embedpictures), so no image is
// read: the image stays over them and the pixmap takes it as it is.
QPixmap pixmapOf(const pictures::Picture& picture)
{
    return QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(picture.pixels), picture.width,
                                     picture.height, picture.width * 4, QImage::Format_ARGB32_Premultiplied));
}

} // namespace

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, QRect at)
{
    // No accessible name: a screen reader reads the caption, whatever it is now.
    auto* button = new Button(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(at);
    return button;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, QRect at)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(at);
    return label;
}

QIcon programIcon()
{
    // One icon for the whole run: the tray keeps every icon it is handed a
    // handle for, so a fresh one per window would be one more copy each time.
    static const QIcon icon = [] {
        QIcon sizes;
        for (const pictures::Picture& picture : pictures::icons)
            sizes.addPixmap(pixmapOf(picture));
        return sizes;
    }();
    return icon;
}

QPixmap programPicture() { return pixmapOf(pictures::design); }

namespace {

// Qt hands the X server every size a window's icon lists, each time a window
// is made. The largest alone is a quarter of a megabyte, which the server
// takes in before the window is mapped: about 1.5 ms of a start on two cores.
// Window managers draw title bars, task bars and switchers from the smaller
// sizes and draw anything larger from the installed icon theme. So a window's
// icon lists the sizes up to kLargestListed; drawn at any size and scale
// factor, it still takes the best of all the pictures.
constexpr int kLargestListed = 128;

class WindowIconEngine final : public QIconEngine {
public:
    explicit WindowIconEngine(QIcon pictures) : m_pictures(std::move(pictures)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        m_pictures.paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_pictures.actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_pictures.pixmap(size, 1.0, mode, state);
    }
    // Asked in device pixels already.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal /*scale*/) override
    {
        return m_pictures.pixmap(size, 1.0, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        QList<QSize> listed;
        for (const QSize& size : m_pictures.availableSizes(mode, state))
            if (size.width() <= kLargestListed && size.height() <= kLargestListed)
                listed.append(size);
        return listed;
    }
    bool isNull() override { return m_pictures.isNull(); }
    QString key() const override { return QStringLiteral("tunewell-window"); }
    QIconEngine* clone() const override { return new WindowIconEngine(m_pictures); }

private:
    const QIcon m_pictures;
};

} // namespace

QIcon windowIcon()
{
    static const QIcon icon(new WindowIconEngine(programIcon()));
    return icon;
}

void chainTabOrder(const std::map<int, QWidget*>& byTabIndex)
{
    QWidget* previous = nullptr;
    for (const auto& [index, widget] : byTabIndex) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void setAccessibleWindowRole(QWidget* window, QAccessible::Role role)
{
    window->setProperty(kWindowRoleProperty, static_cast<int>(role));
}

void setAccessibleSilent(QWidget* container)
{
    container->setProperty(kSilentProperty, true);
}

void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(accessibleFor);
}

// ---------------------------------------------------------------------------

WrappingCheckBox::WrappingCheckBox(QWidget* parent) : QCheckBox(parent)
{
    connect(this, &QCheckBox::stateChanged, this, [this] { emit valueChanged(value()); });
}

int WrappingCheckBox::value() const
{
    switch (checkState()) {
    case Qt::Unchecked: return 0;
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    }
    return 0;
}

void WrappingCheckBox::setValue(int value)
{
    setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// Two states for the user; the third (greyed) only when code sets it.
void WrappingCheckBox::nextCheckState() { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }

bool WrappingCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void WrappingCheckBox::setText(const QString& text)
{
    QCheckBox::setText(text);
    // A hidden box is fitted when it is shown (its pending resize) or asked;
    // until then nobody sees its font, and start-up fills hidden windows.
    if (isVisible())
        fitCaption();
    else
        m_fitPending = true;
}

QRect WrappingCheckBox::indicatorRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
}

QRect WrappingCheckBox::captionRect() const
{
    const int left = indicatorRect().right() + 1 + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
    return QRect(left, 0, std::max(0, width() - left), height());
}

bool WrappingCheckBox::fits(const QFont& font) const
{
    const QRect box = captionRect();
    const QRect needed = QFontMetrics(font).boundingRect(box, kCaptionFlags, text());
    return needed.width() <= box.width() && needed.height() <= box.height();
}

bool WrappingCheckBox::captionFits() const
{
    if (m_fitPending)
        const_cast<WrappingCheckBox*>(this)->fitCaption();
    return fits(font());
}

void WrappingCheckBox::fitCaption()
{
    // Start from the size the box was meant to have, so a shorter caption set
    // later gets its full size back.
    m_fitPending = false;
    QFont shrunk = font();
    if (m_pointSize <= 0)
        m_pointSize = shrunk.pointSizeF();
    for (double size = m_pointSize;; size -= 0.25) {
        shrunk.setPointSizeF(size);
        if (fits(shrunk) || size - 0.25 < 6.0)
            break;
    }
    setFont(shrunk);
    update();
}

void WrappingCheckBox::resizeEvent(QResizeEvent* event)
{
    QCheckBox::resizeEvent(event);
    fitCaption();
}

void WrappingCheckBox::showEvent(QShowEvent* event)
{
    if (m_fitPending)
        fitCaption();
    QCheckBox::showEvent(event);
}

void WrappingCheckBox::paintEvent(QPaintEvent* /*event*/)
{
    if (m_fitPending)
        fitCaption();
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);

    QStyleOptionButton indicator = option;
    indicator.rect = indicatorRect();
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, indicator);

    const QRect caption = captionRect();
    style()->drawItemText(&painter, caption, kCaptionFlags, option.palette, isEnabled(), text(), QPalette::WindowText);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = painter.fontMetrics().boundingRect(caption, kCaptionFlags, text()).adjusted(-1, 0, 1, 0) & rect();
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void PaintedOnceGroupBox::paintEvent(QPaintEvent* event)
{
    // Qt has filled the background already; only a plain colour is copied
    // exactly by a picture filled with it.
    const QBrush background = palette().brush(backgroundRole());
    if (!autoFillBackground() || background.style() != Qt::SolidPattern || !background.isOpaque()) {
        QGroupBox::paintEvent(event);
        return;
    }
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const DrawnFrom now{int(option.state),
                        option.rect,
                        int(option.direction),
                        option.palette.cacheKey(),
                        font().key(),
                        option.text,
                        int(option.textAlignment),
                        option.textColor.rgba(),
                        int(option.subControls),
                        int(option.activeSubControls),
                        int(option.features),
                        option.lineWidth,
                        option.midLineWidth,
                        devicePixelRatioF(),
                        style(),
                        background.color().rgba()};
    if (m_look.isNull() || !(now == m_drawnFrom)) {
        // The painter set up as one on the box itself would be.
        m_look = QPixmap(size() * now.ratio);
        m_look.setDevicePixelRatio(now.ratio);
        m_look.fill(background.color());
        QPainter painter(&m_look);
        painter.setPen(palette().color(foregroundRole()));
        painter.setBackground(background);
        painter.setFont(font());
        painter.setLayoutDirection(layoutDirection());
        painter.setClipRect(rect());
        style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
        m_drawnFrom = now;
    }
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawPixmap(0, 0, m_look);
}

} // namespace platform
