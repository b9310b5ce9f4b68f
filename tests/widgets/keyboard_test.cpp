// The keyboard in the real windows: Enter on a focused button clicks it, no
// button is a default button, and the main window's shortcuts click their
// buttons (so a disabled one does nothing).
#include "app/frmmain.h"
#include "finder/findfile.h"
#include "foundation_fixture.h"
#include "settings/frmconfig.h"

#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using foundationtest::validStore;

class Keyboard : public ::testing::Test, protected foundationtest::Services {
protected:
    void SetUp() override
    {
        testsupport::writeStore(validStore());
        main = std::make_unique<frmmain>();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    // Presses keys in the main window as the user would, on the focused widget.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : main.get();
        QTest::keyClick(target, key, modifiers);
    }
    std::unique_ptr<frmmain> main;
};

TEST_F(Keyboard, ReturnAndKeypadEnterClickTheFocusedButton)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } enters[] = {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& enter : enters) {
        dialogs.shown.clear();
        main->cmd_add->setFocus();
        press(enter.key, enter.modifiers);
        ASSERT_EQ(dialogs.shown.size(), 1u) << enter.key;
        EXPECT_EQ(dialogs.shown[0].filter, QStringLiteral("MP3 Files (*.mp3) | *.mp3"));
    }
}

TEST_F(Keyboard, NoButtonIsADefaultButton)
{
    for (QPushButton* button : main->findChildren<QPushButton*>())
        EXPECT_FALSE(button->isDefault() || button->autoDefault()) << button->objectName().toStdString();
    main->cmd_config->click();
    for (QPushButton* button : main->config()->findChildren<QPushButton*>())
        EXPECT_FALSE(button->isDefault() || button->autoDefault()) << button->objectName().toStdString();
    // Enter on a check box clicks no button: the window stays open, nothing asked.
    main->config()->chk_min->setFocus();
    QTest::keyClick(main->config()->chk_min, Qt::Key_Return);
    EXPECT_TRUE(main->config()->isVisible());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Keyboard, ShortcutsClickTheirButtons)
{
    main->lst_mp3->setFocus();
    press(Qt::Key_S, Qt::ControlModifier); // Save As.. is disabled: nothing
    EXPECT_TRUE(dialogs.shown.empty());

    press(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, platform::FileDialogKind::Open);
    EXPECT_EQ(dialogs.shown[0].filter, QStringLiteral("m3u Files (*.m3u) | *.m3u|m3u8 Files (*.m3u8)|*.m3u8"));

    dialogs.answers.push_back(QStringLiteral("/music/a.mp3"));
    main->cmd_add->click(); // something to save now
    ASSERT_TRUE(main->cmd_save->isEnabled());
    main->lst_mp3->setFocus();
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[2].kind, platform::FileDialogKind::Save);

    press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_NE(main->finder(), nullptr);
    EXPECT_TRUE(main->finder()->isVisible());
    main->finder()->cmd_exit->click();

    QSignalSpy ending(main.get(), &frmmain::programEnding);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(ending.count(), 1);
}

TEST_F(Keyboard, DeleteOnThePlaylistDeletesOnlyWhenTheButtonCould)
{
    ASSERT_TRUE(main->appendEntries({"/music/a.mp3", "/music/b.mp3"}));
    main->lst_mp3->setFocus();
    press(Qt::Key_Delete); // nothing selected: Delete is disabled
    EXPECT_EQ(main->playlistCount(), 2);

    press(Qt::Key_Home); // the first entry becomes the selected one
    ASSERT_TRUE(main->cmd_delete->isEnabled());
    press(Qt::Key_Delete);
    EXPECT_EQ(main->playlistEntries(), std::vector<QByteArray>{"/music/b.mp3"});

    // Elsewhere Delete is the focused control's business, not the playlist's.
    main->cmd_add->setFocus();
    press(Qt::Key_Home);
    press(Qt::Key_Delete);
    EXPECT_EQ(main->playlistCount(), 1);
}

} // namespace
