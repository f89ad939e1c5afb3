/*
 * Checks the program's question and message dialogs in two ways: through a hook that answers a
 * request in place of a window, and on the message box built from the same kind of request. A
 * TaskDialogRequest describes the dialog, createBox turns it into a QMessageBox, and resultOf and
 * verifiedOf read the chosen button's id and the check box back from it. The hook is shared by the
 * whole program, so a test that sets one has to clear it before the next test.
 */
#include <QApplication>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "platform/TaskDialog.h"
#include "widgets/TaskBox.h"

namespace {

class TaskDialogHook : public ::testing::Test {
protected:
    // Copies of the requests in the order they came, so they can be read after the call that made
    // them has ended.
    QList<TaskDialogRequest> asked;
    void SetUp() override
    {
        // The hook captures this, so it must be gone before the fixture is destroyed; TearDown
        // sees to that.
        TaskDialogTest::setHook([this](const TaskDialogRequest &r) {
            asked.append(r);
            return 101;
        });
    }
    void TearDown() override { TaskDialogTest::clearHook(); }
};

TEST_F(TaskDialogHook, AnswersQuestionsWithoutShowingAWindow)
{
    EXPECT_EQ(TaskQuestion(nullptr, "Dotaz", "Uložit změny?", "Ano", "Ne"), 101);
    // Counts the widgets of the whole application, so a window left behind by another test would
    // fail here too.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 0);
    ASSERT_EQ(asked.size(), 1);
    const TaskDialogRequest &r = asked.first();
    EXPECT_EQ(r.title, QStringLiteral("Dotaz"));
    EXPECT_EQ(r.text, QStringLiteral("Uložit změny?"));
    EXPECT_EQ(r.icon, TaskIcon::Question);
    ASSERT_EQ(r.buttons.size(), 2);
    // Captions get their ids in order from 100, so Ano is 100 and Ne, the hook's answer, is 101.
    EXPECT_EQ(r.buttons[0].id, 100);
    EXPECT_EQ(r.buttons[0].caption, QStringLiteral("Ano"));
    EXPECT_EQ(r.buttons[1].id, 101);
    EXPECT_EQ(r.buttons[1].caption, QStringLiteral("Ne"));

    TaskMessage(nullptr, TaskIcon::Error, "Chyba", "Soubor nelze otevřít");
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].icon, TaskIcon::Error);
    // A plain message asks for no buttons; createBox supplies the OK button, as
    // MessageHasOneOkButton checks.
    EXPECT_TRUE(asked[1].buttons.isEmpty());
}

TEST_F(TaskDialogHook, ClearedHookIsGone)
{
    EXPECT_TRUE(TaskDialogTest::hasHook());
    TaskDialogTest::clearHook();
    EXPECT_FALSE(TaskDialogTest::hasHook());
}

TaskDialogRequest threeWay()
{
    TaskDialogRequest r;
    r.title = QStringLiteral("Dotaz");
    r.text = QStringLiteral("Zavřít databázi a založit novou?");
    r.icon = TaskIcon::Question;
    r.commandLinks = true;
    r.buttons = {{100, "Zavřít a založit", "Otevřená databáze se zavře"},
                 {101, "Založit", "Otevřená databáze zůstane"},
                 {102, "Storno", {}}};
    // The middle button is the default, so a box that just took its first or last one would fail.
    r.defaultButton = 101;
    return r;
}

// Picks the buttons that carry a request's id, which leaves out those Qt adds itself, such as the
// one that shows the details.
QList<QAbstractButton *> customButtons(QMessageBox *box)
{
    QList<QAbstractButton *> list;
    for (QAbstractButton *b : box->findChildren<QAbstractButton *>())
        if (b->property("taskDialogId").isValid())
            list.append(b);
    return list;
}

TEST(TaskDialogBox, ThreeWayQuestionShowsCommandLinksInOrder)
{
    // The box has no parent, so the test owns it and must delete it.
    std::unique_ptr<QMessageBox> box(TaskBoxes::createBox(nullptr, threeWay()));
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Dotaz"));
    const auto buttons = box->buttons();
    ASSERT_EQ(buttons.size(), 3);
    const int expectedIds[] = {100, 101, 102};
    for (int i = 0; i < 3; ++i) {
        auto *link = qobject_cast<QCommandLinkButton *>(buttons[i]);
        ASSERT_NE(link, nullptr) << i;
        EXPECT_EQ(link->property("taskDialogId").toInt(), expectedIds[i]);
    }
    EXPECT_EQ(qobject_cast<QCommandLinkButton *>(buttons[0])->description(),
              QStringLiteral("Otevřená databáze se zavře"));
    EXPECT_EQ(box->defaultButton(), buttons[1]);
    // Positions mean something only after the layout has run, which showing the box brings about.
    box->show();   // on screen they stand one under the other in the order added
    EXPECT_LT(buttons[0]->mapTo(box.get(), QPoint()).y(), buttons[1]->mapTo(box.get(), QPoint()).y());
    EXPECT_LT(buttons[1]->mapTo(box.get(), QPoint()).y(), buttons[2]->mapTo(box.get(), QPoint()).y());
}

TEST(TaskDialogBox, ClickedButtonGivesItsId)
{
    for (int id : {100, 101, 102}) {
        std::unique_ptr<QMessageBox> box(TaskBoxes::createBox(nullptr, threeWay()));
        for (QAbstractButton *b : customButtons(box.get()))
            if (b->property("taskDialogId").toInt() == id)
                b->click();
        EXPECT_EQ(TaskBoxes::resultOf(box.get()), id);
    }
}

TEST(TaskDialogBox, EscapeAndCloseCancel)
{
    TaskDialogRequest one;
    one.buttons = {{100, "Ano", {}}};   // a lone button would otherwise take Escape
    // The three-way question has its own Storno button with id 102, yet Escape and closing must
    // give TaskCancel and not that id.
    for (const TaskDialogRequest &r : {threeWay(), one}) {
        std::unique_ptr<QMessageBox> box(TaskBoxes::createBox(nullptr, r));
        box->show();
        QTest::keyClick(box.get(), Qt::Key_Escape);
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(TaskBoxes::resultOf(box.get()), TaskCancel);

        std::unique_ptr<QMessageBox> closed(TaskBoxes::createBox(nullptr, r));
        closed->show();
        EXPECT_TRUE(closed->close());
        EXPECT_EQ(TaskBoxes::resultOf(closed.get()), TaskCancel);
    }
}

TEST(TaskDialogBox, MessageHasOneOkButton)
{
    TaskDialogRequest r;
    r.icon = TaskIcon::Warning;
    r.text = QStringLiteral("Pozor");
    // The details bring a further button into the box, but it has no id, so the count below stays
    // at one.
    r.details = QStringLiteral("podrobnosti");
    std::unique_ptr<QMessageBox> box(TaskBoxes::createBox(nullptr, r));
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->detailedText(), QStringLiteral("podrobnosti"));
    const auto ids = customButtons(box.get());
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(ids.first(), box->button(QMessageBox::Ok));
    ids.first()->click();
    EXPECT_EQ(TaskBoxes::resultOf(box.get()), TaskOk);
}

}

namespace {

TEST(TaskDialogVerification, BoxShowsTheCheckBoxAndReadsItBack)
{
    TaskDialogRequest r = threeWay();
    r.verificationText = QStringLiteral("Od aktuální pozice");
    for (bool initial : {false, true}) {
        r.verificationChecked = initial;
        std::unique_ptr<QMessageBox> box(TaskBoxes::createBox(nullptr, r));
        ASSERT_NE(box->checkBox(), nullptr);
        EXPECT_EQ(box->checkBox()->text(), r.verificationText);
        EXPECT_EQ(TaskBoxes::verifiedOf(box.get()), initial);
        // The click turns the box over, so both starting states are read back as shown and then as
        // changed.
        box->checkBox()->click();
        EXPECT_EQ(TaskBoxes::verifiedOf(box.get()), !initial);
    }
    std::unique_ptr<QMessageBox> plain(TaskBoxes::createBox(nullptr, threeWay()));
    EXPECT_EQ(plain->checkBox(), nullptr);
    // With no verification text there is no check box, and reading it must give false.
    EXPECT_FALSE(TaskBoxes::verifiedOf(plain.get()));
}

TEST(TaskDialogVerification, HookAnswersTheCheckBox)
{
    TaskDialogRequest r = threeWay();
    r.verificationText = QStringLiteral("Od aktuální pozice");
    // Starts as true, so the later check for false also proves that the hook ran and was given the
    // unticked state.
    bool seenInitial = true;
    // This form of hook also gets the state of the check box by reference, and what it writes
    // there reaches the caller.
    TaskDialogTest::setHook([&](const TaskDialogRequest &, bool &verified) {
        seenInitial = verified;
        verified = true;
        return 100;
    });
    bool verified = false;
    EXPECT_EQ(TaskDialog(nullptr, r, &verified), 100);
    EXPECT_FALSE(seenInitial);
    EXPECT_TRUE(verified);

    // Without a check box nothing is reported ticked, whatever the hook says.
    verified = true;
    EXPECT_EQ(TaskDialog(nullptr, threeWay(), &verified), 100);
    EXPECT_FALSE(verified);

    // A plain hook leaves the box as the request shows it.
    TaskDialogTest::setHook([](const TaskDialogRequest &) { return 101; });
    // The last call left verified false, so the true expected below can only come from the
    // request.
    r.verificationChecked = true;
    EXPECT_EQ(TaskDialog(nullptr, r, &verified), 101);
    EXPECT_TRUE(verified);
    // No fixture clears the hook here, and it would otherwise go on answering dialogs in later
    // tests.
    TaskDialogTest::clearHook();
}

}
