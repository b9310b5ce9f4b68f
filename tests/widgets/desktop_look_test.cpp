// How the windows look on a user's desktop: under a dark palette every caption
// stays readable (measured on the drawn pixels), and the icons are drawn at
// each size rather than scaled from one.
#include "app/frmmain.h"
#include "finder/findfile.h"
#include "foundation_fixture.h"
#include "platform/controls.h"
#include "platform/desktop.h"
#include "platform/messagebox.h"
#include "settings/frmconfig.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLibraryInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

using foundationtest::validStore;

// Relative luminance of an sRGB colour, from 0 for black to 1 for white; alpha plays no part. The
// dark theme's window grey 0x2d gives about 0.026 and its text grey 0xf0 about 0.87.
double luminance(QRgb rgb)
{
    // The stored value is gamma-encoded and has to be made linear before the weighted sum; very
    // dark values lie on the straight part of the curve, where the power formula does not hold.
    const auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// Contrast ratio of two colours in either order: 1 for equal ones, 21 for black and white. The
// 0.05 keeps the divisor above zero when one of them is black. Text 0xf0 on window 0x2d gives
// (0.87 + 0.05) / (0.026 + 0.05), about 12.
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A palette like the dark themes of the desktops: light text on dark grounds.
QPalette darkPalette()
{
    QPalette p;
    const QColor window(0x2d, 0x2d, 0x2d), base(0x1e, 0x1e, 0x1e), text(0xf0, 0xf0, 0xf0);
    // Active and Inactive get the same colours, so what is measured does not depend on whether the
    // window under test has the focus.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, window);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::Light, QColor(0x50, 0x50, 0x50));
        p.setColor(group, QPalette::Midlight, QColor(0x45, 0x45, 0x45));
        p.setColor(group, QPalette::Mid, QColor(0x25, 0x25, 0x25));
        p.setColor(group, QPalette::Dark, QColor(0x18, 0x18, 0x18));
        p.setColor(group, QPalette::Shadow, Qt::black);
    }
    // The disabled grey 0x80 on 0x2d reaches only about 3.5, under the 4.5 that expectReadable
    // asks for. That causes no failure because captions() leaves disabled controls out.
    p.setColor(QPalette::Disabled, QPalette::Window, window);
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return p;
}

struct Caption {
    QWidget* widget;
    QString text;
    QRect rect; // where the text is drawn, in the window's coordinates
};

// Where each visible, enabled control draws its caption.
std::vector<Caption> captions(QWidget* window)
{
    std::vector<Caption> found;
    // Takes the area a control gives its text, in that control's own coordinates, and records the
    // part of the text that can be seen, in the window's coordinates. The flags have to match how
    // the control lays its text out, or the rectangle would lie beside the drawn letters.
    const auto add = [&](QWidget* w, const QString& text, const QRect& local, int flags) {
        if (text.isEmpty())
            return;
        // Only what the widget's own box and its parents' let through is shown
        // (the finder's count label lies almost wholly off its page).
        QRect visible = w->fontMetrics().boundingRect(local, flags, text) & w->rect();
        // Each ancestor's rectangle is moved into w's coordinates before the intersection: if w
        // sits at (10, 20) inside p, p's rectangle starts at (-10, -20) as seen from w. The walk
        // ends after the window itself, since nothing above it is in the grabbed image.
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            visible &= p->rect().translated(-w->mapTo(p, QPoint(0, 0)));
            if (p == window)
                break;
        }
        // A caption clipped away entirely is dropped, as there would be no pixels to measure.
        if (!visible.isEmpty())
            found.push_back({w, text, QRect(w->mapTo(window, visible.topLeft()), visible.size())});
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // isVisibleTo asks whether the control would show if the window did, so controls on a
        // hidden page are left out. To measure another page or state, a test has to switch to it
        // and call expectReadable again.
        if (!w->isVisibleTo(window) || !w->isEnabled())
            continue;
        if (auto* box = qobject_cast<platform::WrappingCheckBox*>(w)) {
            add(box, box->text(), box->captionRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            // The style computes the contents area from the option alone, so it needs the button's
            // size and state from initFrom before it is asked.
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            // The ampersand marks the shortcut letter and is not drawn; left in, it would make the
            // measured text wider than the drawn one.
            add(button, QString(button->text()).remove(QLatin1Char('&')), contents, Qt::AlignCenter);
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            // Without the wrap flag a label of several lines would be measured as one long line,
            // and its lower lines would be missed.
            const int wrap = label->wordWrap() ? Qt::TextWordWrap : 0;
            add(label, QString(label->text()).remove(QLatin1Char('&')), label->contentsRect(),
                static_cast<int>(label->alignment()) | wrap);
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            QStyleOptionGroupBox option;
            option.initFrom(group);
            // The title's rectangle depends on the length of its text, so the title must be in the
            // option before the style is asked for it.
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
            add(group, group->title(), title, Qt::AlignCenter);
        }
    }
    return found;
}

// The caption's contrast as drawn: its most frequent colour is the ground, the
// pixel that stands out most from it is the text.
double measuredContrast(const QImage& image, const QRect& rect)
{
    std::map<QRgb, int> counts;
    // QRect's right() and bottom() are the last column and row inside the rectangle, hence the
    // inclusive bounds. An empty rectangle runs neither loop.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    // Zero is below any real contrast, so a caption with no pixels fails the caller's check
    // instead of passing unmeasured.
    if (counts.empty())
        return 0;
    // On a tie the lower colour value stays the ground, because the map is ordered and the
    // comparison is strict. The lookup of counts[ground] finds an existing key, so the map does
    // not grow while it is being walked.
    QRgb ground = counts.begin()->first;
    for (const auto& [colour, count] : counts)
        if (count > counts[ground])
            ground = colour;
    // A caption drawn in the colour of its ground leaves this at 1 and fails. Smoothed letter
    // edges lie between text and ground, so taking the maximum picks out the solid core of the
    // letters.
    double best = 1;
    for (const auto& [colour, count] : counts)
        best = std::max(best, contrast(colour, ground));
    return best;
}

// Grabs the window as it stands and checks each caption shown in it. A failed ASSERT here leaves
// only this helper; the calling test goes on.
void expectReadable(QWidget* window, const char* what)
{
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    const std::vector<Caption> shown = captions(window);
    // An empty list would let the loop below pass without having checked anything.
    ASSERT_FALSE(shown.empty()) << what;
    for (const Caption& caption : shown) {
        // Captions are in logical coordinates, the image in device pixels. At a ratio of 2 a
        // caption at (10, 20) of size 80 x 16 is looked up at (20, 40) with size 160 x 32.
        const QRect inImage(caption.rect.topLeft() * image.devicePixelRatio(), caption.rect.size() * image.devicePixelRatio());
        // 4.5 is the minimum that the WCAG accessibility guidelines set at level AA for text of
        // normal size. The rectangle is cut to the image because reading a pixel outside it is
        // invalid.
        EXPECT_GE(measuredContrast(image, inImage & image.rect()), 4.5)
            << what << ": " << caption.widget->objectName().toStdString() << " \"" << caption.text.toStdString() << "\"";
    }
}

// Runs each test under the dark palette with a valid store written. Both are in place before the
// test body builds its windows. The palette belongs to the whole application, so the former one is
// kept and put back for the tests that follow.
class DarkDesktop : public ::testing::Test, protected foundationtest::Services {
protected:
    void SetUp() override
    {
        m_palette = QApplication::palette();
        QApplication::setPalette(darkPalette());
        testsupport::writeStore(validStore());
    }
    void TearDown() override { QApplication::setPalette(m_palette); }

private:
    QPalette m_palette;
};

TEST_F(DarkDesktop, EveryCaptionOfTheMainWindowIsReadable)
{
    frmmain main;
    // No show() is called: constructing frmmain is expected to bring the window up by itself.
    ASSERT_TRUE(main.isVisible());
    expectReadable(&main, "main window");
    // Nothing there fixes a colour: the window follows the palette.
    const QImage image = main.grab().toImage();
    // A pixel near the bottom left corner, two columns in and on the last row but one, is taken as
    // bare window ground and must have exactly the palette's colour.
    EXPECT_EQ(QColor(image.pixel(2, image.height() - 2)), darkPalette().color(QPalette::Window));
}

TEST_F(DarkDesktop, EveryCaptionOfTheConfigurationWindowIsReadable)
{
    frmmain main;
    // The configuration window is opened through the button, as a user would open it, and measured
    // in its first state before Check1 changes it.
    main.cmd_config->click();
    ASSERT_TRUE(main.config()->isVisible());
    expectReadable(main.config(), "configuration window");
    main.config()->Check1->click(); // the other caption, and the controls it enables
    expectReadable(main.config(), "configuration window, Check1 set");
}

TEST_F(DarkDesktop, EveryCaptionOfTheFinderIsReadableOnBothPages)
{
    QTemporaryDir music;
    ASSERT_TRUE(music.isValid());
    // Empty files are enough here: the test needs two results in the list, not music that plays.
    for (const char* name : {"one.mp3", "two.mp3"}) {
        QFile file(music.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString before = QDir::currentPath();
    // The finder is given no folder, so the test makes the temporary one current before the finder
    // is built.
    ASSERT_TRUE(QDir::setCurrent(music.path()));
    {
        FindFile finder;
        finder.show();
        expectReadable(&finder, "finder, criteria page");
        finder.cmdSearch_Click();
        // The search is still running when cmdSearch_Click returns. qWaitFor keeps processing
        // events until the walk ends, and gives up after its default time limit.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !finder.walking(); }));
        ASSERT_EQ(finder.resultCount(), 2);
        // A result is selected so that cmd_add becomes enabled; while disabled its caption would
        // be skipped and not measured.
        finder.lstFoundFiles->setCurrentIndex(finder.lstFoundFiles->model()->index(0, 0));
        ASSERT_TRUE(finder.cmd_add->isEnabled());
        expectReadable(&finder, "finder, results page");
    }
    // The inner block has already destroyed the finder. The process leaves the temporary folder
    // before QTemporaryDir removes it at the end of the test.
    QDir::setCurrent(before);
}

// ---------------------------------------------------------------------------

QImage pixelsAt(const QIcon& icon, int logical, double scale)
{
    // The size is logical and the scale multiplies it: 16 at scale 2.0 asks for 32 x 32 pixels.
    // The fixed format lets the result be compared with drawn().
    return icon.pixmap(QSize(logical, logical), scale).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage drawn(int size)
{
    // One arg() call fills both places of %1, so 32 reads the file under 32x32. A size without a
    // file gives a null image.
    return QImage(QStringLiteral(":/icons/hicolor/%1x%1/apps/tunewell.png").arg(size)).convertToFormat(QImage::Format_ARGB32);
}

TEST_F(DarkDesktop, WindowAndTrayIconsAreDrawnForScaleTwo)
{
    frmmain main; // window mode: no tray icon yet
    main.cmd_config->click();
    FindFile finder;
    // The tray icon has to be added before its handle is read from app::TrayIconData.
    ASSERT_NE(AddTrayIcon(QStringLiteral("Tunewell"), &main), 0);
    const QIcon tray = platform::iconFromHandle(app::TrayIconData.hIcon);
    // The keys are pointers, so the map is ordered by address and not by name; the loop does not
    // rely on any order.
    const std::map<const char*, QIcon> icons = {
        {"main window", main.windowIcon()},
        {"configuration window", main.config()->windowIcon()},
        {"finder", finder.windowIcon()},
        {"tray", tray},
    };
    for (const auto& [what, icon] : icons) {
        // Doubled, these sizes are 32, 48, 64, 128 and 256, each of which has a file of its own
        // among the resources.
        for (int logical : {16, 24, 32, 64, 128}) {
            const QImage image = pixelsAt(icon, logical, 2.0);
            // QIcon may return a pixmap smaller than asked for when it holds no picture that
            // large, so the size is checked before the pixels.
            ASSERT_EQ(image.size(), QSize(2 * logical, 2 * logical)) << what << " at " << logical;
            // The image made for that many pixels, not a smaller one blown up.
            EXPECT_EQ(image, drawn(2 * logical)) << what << " at " << logical << " x 2";
        }
    }
    RemoveTrayIcon();
}

// The largest difference of one colour channel between two pictures of one
// size (256 when their sizes differ).
int largestDifference(const QImage& a, const QImage& b)
{
    // Two channel values differ by 255 at most, so 256 exceeds any tolerance a caller could
    // sensibly set.
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

// The main window's frame keeps a picture of its look; through every change
// it shows what Qt's own group box draws, whole and in part (as behind a
// button that turned on or off). The frame's stretched edges, drawn into the
// picture, may round one level apart.
TEST(Frames, AGroupBoxPaintedOnceLooksAsQtsOwnThroughItsChanges)
{
    // Both boxes go through the same steps and are compared after each one. Neither is shown:
    // grab() and render() draw them regardless.
    platform::PaintedOnceGroupBox once;
    QGroupBox plain;
    QFont larger = plain.font();
    larger.setPointSize(larger.pointSize() + 4);
    // The steps build on one another and their order matters: the first gives the boxes a size,
    // "on again" undoes "off", and all after "resized" run at 300 x 120. A new step inherits
    // whatever the earlier ones left set.
    const std::pair<const char*, std::function<void(QGroupBox&)>> steps[] = {
        {"titled and filled", [](QGroupBox& box) {
             box.setAutoFillBackground(true);
             box.setTitle(QStringLiteral("Tunewell"));
             box.resize(240, 160);
         }},
        {"painted again unchanged", [](QGroupBox&) {}},
        {"another title", [](QGroupBox& box) { box.setTitle(QStringLiteral("Another, longer title")); }},
        {"off", [](QGroupBox& box) { box.setEnabled(false); }},
        {"on again", [](QGroupBox& box) { box.setEnabled(true); }},
        {"resized", [](QGroupBox& box) { box.resize(300, 120); }},
        {"a dark palette", [](QGroupBox& box) { box.setPalette(darkPalette()); }},
        {"a larger font", [&](QGroupBox& box) { box.setFont(larger); }},
        {"checkable", [](QGroupBox& box) { box.setCheckable(true); }},
        {"not filled", [](QGroupBox& box) { box.setAutoFillBackground(false); }},
    };
    for (const auto& [name, step] : steps) {
        step(once);
        step(plain);
        EXPECT_LE(largestDifference(once.grab().toImage(), plain.grab().toImage()), 1) << name;
        // A patch near the right edge, away from the corner where drawing starts: at width 240 it
        // covers x from 180 to 229 and y from 30 to 69.
        const QRegion part(QRect(once.width() - 60, 30, 50, 40));
        QPixmap onceDrawn(once.size()), plainDrawn(plain.size());
        // A new pixmap has undefined contents. The same red in both makes the untouched pixels
        // equal, so a pixel painted by only one of the boxes shows up as a difference.
        onceDrawn.fill(Qt::red);
        plainDrawn.fill(Qt::red);
        once.render(&onceDrawn, {}, part);
        plain.render(&plainDrawn, {}, part);
        EXPECT_LE(largestDifference(onceDrawn.toImage(), plainDrawn.toImage()), 1) << name << ", in part";
    }
}

TEST(Icons, ThirtyTwoPixelsKeepTheDesignsColours)
{
    // The XPM and the 32 pixel PNG are separate files that must agree in each pixel, so a change
    // to one needs the same change in the other.
    const QImage design = QImage(QStringLiteral(":/tunewell.xpm")).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(drawn(32), design);
}

// The icon and the picture are built into the program from the resources; what
// is shown must be, pixel for pixel, what reading those files gives.
QIcon iconReadFromResources()
{
    QIcon icon;
    // These sizes must be the ones programIcon() offers, in the same order, because the test below
    // compares the two lists as a whole.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/tunewell.png").arg(size), QSize(size, size));
    return icon;
}

TEST(Icons, EverySizeShowsTheFileItWasBuiltFrom)
{
    const QIcon read = iconReadFromResources();
    const QIcon icon = platform::programIcon();
    ASSERT_EQ(icon.availableSizes(), read.availableSizes());
    for (const QSize& size : read.availableSizes()) {
        const QImage shown = icon.pixmap(size).toImage();
        ASSERT_EQ(shown.size(), size);
        EXPECT_EQ(shown, read.pixmap(size).toImage()) << size.width();
        // Compares with the file itself, without QIcon in between. The file is converted to the
        // shown image's format because images of different formats do not compare reliably pixel
        // by pixel.
        EXPECT_EQ(shown, drawn(size.width()).convertToFormat(shown.format())) << size.width();
    }
}

// Needs the store for building the main window but leaves the application's palette as it is.
class Pictures : public ::testing::Test, protected foundationtest::Services {
protected:
    void SetUp() override { testsupport::writeStore(validStore()); }
};

TEST_F(Pictures, TheMainWindowShowsTheDesign)
{
    frmmain main;
    // The label is found by its object name, so renaming Image1 in the window breaks this test.
    const auto* image = main.findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_NE(image, nullptr);
    const QImage shown = image->pixmap().toImage();
    EXPECT_EQ(shown, QPixmap(QStringLiteral(":/tunewell.xpm")).toImage());
    EXPECT_EQ(shown, QImage(QStringLiteral(":/tunewell.xpm")).convertToFormat(shown.format()));
}

// ---------------------------------------------------------------------------

void writeFile(const QString& path)
{
    // The folders above the file are made first, since opening a file for writing does not create
    // them.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# Tunewell\n");
}

TEST(Readme, TheInstalledOneComesFirstThenTheSourceTreesThenNone)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    // The installed file is looked for relative to the program's folder: from bin, one level up
    // and then down into share/doc/tunewell.
    const QString installed = prefix.filePath(QStringLiteral("share/doc/tunewell/README.md"));
    const QString source = prefix.filePath(QStringLiteral("src/README.md"));
    ASSERT_TRUE(QDir().mkpath(bin));

    EXPECT_EQ(frmconfig::readmePath(bin, source), QString()); // neither exists
    writeFile(source);
    // The expected path is canonical because the temporary folder may itself be reached through a
    // symbolic link. canonicalFilePath() is empty for a missing file, so it is asked only after
    // the file has been written.
    EXPECT_EQ(frmconfig::readmePath(bin, source), QFileInfo(source).canonicalFilePath());
    writeFile(installed);
    // Both files exist by now, so this step shows that the installed one takes precedence.
    EXPECT_EQ(frmconfig::readmePath(bin, source), QFileInfo(installed).canonicalFilePath());
}

TEST_F(DarkDesktop, TheConfigurationWindowShowsAReadmeThatExists)
{
    frmmain main;
    // The text is read without opening the configuration window, so it has to be filled in by the
    // time config() hands the window out.
    const QString shown = main.config()->Text1->toPlainText();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/README.md"))) << shown.toStdString();
    EXPECT_TRUE(QFileInfo(shown).isFile()) << shown.toStdString();
}

TEST(Translations, QtsOwnTextsFollowTheLanguage)
{
    ASSERT_TRUE(platform::installTranslations(QLocale(QLocale::German, QLocale::Germany)).qt)
        << "Qt's German translations are missing (Debian: qt6-translations-l10n)";
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // The expected texts keep the ampersand, since text() returns the caption with its shortcut
    // mark.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&Nein"));
}

// The real information box, answered from inside its own event loop: the
// texts of its buttons; forced tells whether the key failed to close it.
QStringList informationButtons(Qt::Key closingKey, bool& forced)
{
    QStringList texts;
    bool returned = false;
    forced = false;
    // information() does not return until the box is closed, so the answer is queued beforehand;
    // the zero timer fires once the box's own event loop runs.
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            // The button texts are collected before the key is sent, because the key is meant to
            // close the box. If no modal window is up, the list stays empty and the caller's
            // comparison fails.
            for (const QPushButton* button : box->findChildren<QPushButton*>())
                texts << button->text();
            QTest::keyClick(box, closingKey);
        }
    });
    QTimer::singleShot(5000, [&] {
        if (QWidget* box = QApplication::activeModalWidget(); box && !returned) {
            forced = true;
            box->close();
        }
    });
    platform::setMessageBoxes(nullptr);
    platform::messageBoxes().information(nullptr, QStringLiteral("Some words."));
    returned = true;
    return texts;
}

TEST(Translations, TheInformationBoxSaysOkAsQtsOwnBoxDoesAndClosesByKey)
{
    for (const char* language : {"es", "ru", "de"}) {
        QTranslator translator;
        // Loads Qt's own catalogue for the language from Qt's translations folder, for example
        // qtbase_de for "de".
        ASSERT_TRUE(translator.load(QLocale(QString::fromLatin1(language)), QStringLiteral("qtbase"), QStringLiteral("_"),
                                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            << language;
        QCoreApplication::installTranslator(&translator);
        QMessageBox qtsOwn;
        qtsOwn.setStandardButtons(QMessageBox::Ok);
        // The expected word comes from a message box of Qt's under the same translator, so no
        // translation is written into the test.
        const QString ok = qtsOwn.button(QMessageBox::Ok)->text();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            bool forced = false;
            // Comparing with a list of one also requires that the box has exactly one button.
            EXPECT_EQ(informationButtons(key, forced), QStringList{ok}) << language;
            EXPECT_FALSE(forced) << language << ": key " << key << " did not close the box";
        }
        // Removed at the end of each turn, so the next language is tested without this one still
        // installed.
        QCoreApplication::removeTranslator(&translator);
    }
}

TEST(Translations, ALanguageQtHasNoTextsForLoadsNothing)
{
    // With no Qt catalogue for the language, the qt member of the result must report false, the
    // same member the German test requires to be true.
    EXPECT_FALSE(platform::installTranslations(QLocale(QLocale::Zulu, QLocale::SouthAfrica)).qt);
}

} // namespace
