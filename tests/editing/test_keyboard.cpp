// Ctrl as seen while a key or mouse event is handled.
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/Keyboard.h"

namespace {
struct Probe : QLineEdit {
    QList<bool> seen;
    void keyPressEvent(QKeyEvent *e) override
    {
        // The simulated click sends Ctrl and Shift as key presses of their own, so only A is
        // recorded, once per click.
        if (e->key() == Qt::Key_A)
            seen << JeStisknutCtrl();
        QLineEdit::keyPressEvent(e);
    }
};
}

TEST(Keyboard, CtrlIsSeenOnlyWhileHeld)
{
    Probe probe;
    probe.show();
    QTest::keyClick(&probe, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&probe, Qt::Key_A, Qt::NoModifier);
    QTest::keyClick(&probe, Qt::Key_A, Qt::ShiftModifier);
    // The second click shows that Ctrl does not linger, the third that Shift is not mistaken for
    // it.
    EXPECT_EQ(probe.seen, (QList<bool>{true, false, false}));
}
