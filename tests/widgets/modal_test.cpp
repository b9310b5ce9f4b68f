// A dialog gives the keyboard back to the control that had it, and a control
// the user goes to once the dialog is gone keeps it.
#include "platform/modal.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(GivingFocusBack, TheControlThatHadItGetsItAndOneChosenAfterwardsKeepsIt)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QPushButton(QStringLiteral("First"), &window);
    auto* second = new QPushButton(QStringLiteral("Second"), &window);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }));

    QDialog dialog(&window);
    QTimer::singleShot(0, &dialog, [&] {
        second->setFocus(); // the dialog's own doings may move the window's focus
        dialog.accept();
    });
    platform::execAndGiveFocusBack(dialog);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }));

    // The user clicks another control before the later looks at the focus.
    second->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([] { return platform::focusChecksPending() == 0; }));
    EXPECT_TRUE(second->hasFocus());
}

} // namespace
