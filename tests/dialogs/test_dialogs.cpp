/*
 * Runs the calendar, pick list, about box, user data and progress windows against a temporary
 * folder and checks what they show, return and store. The fixture puts the settings file and
 * program folder there and loads a language file that does not exist. Tests call handlers
 * directly, send mouse and key events, or queue a zero timer before a call that blocks, so that
 * the action runs inside its event loop. Language, locale and paths are static and outlive a test,
 * so the fixture sets language and paths anew before each one.
 */
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/TestEnv.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/uCalendar.h"
#include "mainwindow/uOAplikaci.h"
#include "mainwindow/uStatus.h"
#include "mainwindow/uUzivatel.h"
#include "mainwindow/uVyber.h"
#include "platform/DateHelper.h"
#include "platform/IniFile.h"
#include "platform/TaskDialog.h"
#include "texts/Texty.h"

namespace {

// Every entry shows its key (no language file), so the texts the windows show
// name the keys they read.
struct KeyTexts : ::testing::Test {
    // Googletest builds a new fixture object for each test, so no test sees the settings or
    // licence files of another. The folder is removed with the object.
    QTemporaryDir dir;
    void SetUp() override
    {
        // This must run before a window takes its texts. A test that needs real wording loads a
        // language file over it.
        Texty::NacistJazyk(dir.filePath(QStringLiteral("none.ini")));
        Program::SouborNastaveni = dir.filePath(QStringLiteral("Settings.ini"));
        Program::AdresarProgramu = dir.path() + QLatin1Char('/');
    }
    // The hook is static and may hold references to locals of the test that set it, so it must not
    // stay after that test.
    void TearDown() override { TaskDialogTest::clearHook(); }
};

}

// ---- Calendar ---------------------------------------------------------------

struct Calendar : KeyTexts {};

TEST_F(Calendar, ClearButtonGivesTheEmptyDateInAnyLocale)
{
    for (const char *locale : {"cs_CZ", "en_US", "ja_JP"}) {
        DateHelper::setLocale(QLocale(QString::fromLatin1(locale)));
        TFormCalendar calendar;
        EXPECT_EQ(calendar.ButtonSmazatDatum->text(), QStringLiteral("sSmazatDatum"));
        calendar.NastavitDatum(QDate(2024, 5, 17));
        // A spy records only signals emitted after it is made, so it has to exist before the
        // click.
        QSignalSpy chosen(&calendar, &QDialog::accepted);
        QTest::mouseClick(calendar.ButtonSmazatDatum, Qt::LeftButton);
        EXPECT_EQ(chosen.count(), 1) << locale;
        // 1 January 1900 stands for no date: the button yields this value, and TextDatumu turns it
        // into empty text rather than "1.1.1900".
        EXPECT_EQ(calendar.Datum(), QDate(1900, 1, 1)) << locale;
        EXPECT_EQ(TFormCalendar::TextDatumu(calendar.Datum()), QString()) << locale;
    }
    // The loop leaves ja_JP in the static locale of DateHelper. Czech is set so that later date
    // texts do not depend on it.
    DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ")));
}

// The calendar of a date field names months and days in the program's language, whatever the
// system's.
TEST_F(Calendar, ItSpeaksTheProgramsLanguageOnAnEnglishSystem)
{
    // A default-constructed QLocale copies the current default. It is kept here because the
    // default holds for the whole process and is put back at the end.
    const QLocale system;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/czech.ini"));
    TFormCalendar calendar;
    QLineEdit edit;
    edit.setText(TFormCalendar::TextDatumu(QDate(2021, 2, 3)));
    // The field is handed over without Vybrat, which would block. The calendar can then be shown
    // and inspected from outside.
    calendar.PredOtevrenim(&edit);
    calendar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
    // This is the object name Qt itself gives the month button inside a QCalendarWidget; the
    // widget has no public accessor for it.
    auto *month = calendar.MonthCalendar1->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text().toStdString(), QLocale(QLocale::Czech).standaloneMonthName(2).toStdString());
    auto *view = calendar.MonthCalendar1->findChild<QTableView *>();
    ASSERT_NE(view, nullptr);
    // Row 0 holds the day names and column 0 the week numbers, so cell (0, 1) is the first day of
    // the week. Qt numbers Monday as 1, so the check also requires a week that starts on Monday.
    EXPECT_EQ(view->model()->index(0, 1).data().toString().toStdString(),
              QLocale(QLocale::Czech).standaloneDayName(1, QLocale::ShortFormat).toStdString());
    QLocale::setDefault(system);
}

TEST_F(Calendar, ClickingADayClosesThePopUpAsChosen)
{
    TFormCalendar calendar;
    calendar.NastavitDatum(QDate(2024, 5, 17));
    calendar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
    auto *view = calendar.MonthCalendar1->findChild<QTableView *>();
    ASSERT_NE(view, nullptr);
    // Find the cell of the 20th of the shown month and click it.
    QModelIndex cell;
    // Skipping column 0 matters for this month: the week of 13 May 2024 is number 20, and its row
    // comes before that of the 20th, so the search would stop at the week number. The 20th itself
    // is in row 4, within the limit r < 5. The break leaves only the inner loop; the valid cell
    // then ends the outer one.
    for (int r = 0; r < view->model()->rowCount() && !cell.isValid(); ++r)
        for (int c = 1; c < view->model()->columnCount(); ++c) {   // column 0: week numbers
            const QModelIndex i = view->model()->index(r, c);
            if (i.data().toString() == QLatin1String("20") && r < 5) {
                cell = i;
                break;
            }
        }
    ASSERT_TRUE(cell.isValid());
    QSignalSpy chosen(&calendar, &QDialog::accepted);
    // An item view takes mouse events on its viewport, and visualRect gives coordinates of that
    // same widget.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(calendar.Datum(), QDate(2024, 5, 20));
}

TEST_F(Calendar, DateFieldGetsTheChosenDateOrEmptyText)
{
    // The field text "3.2.2021" is read in the order day, month, year, so the locale must be Czech
    // before the calendar parses it.
    DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ")));
    TFormCalendar calendar;
    QLineEdit edit;
    edit.setText(QStringLiteral("3.2.2021"));

    // Vybrat does not return until the calendar closes. The timer is queued first and fires once
    // the event loop inside Vybrat runs, when the field's date has already been taken over.
    QTimer::singleShot(0, &calendar, [&] {
        EXPECT_EQ(calendar.Datum(), QDate(2021, 2, 3));   // opens at the field's date
        calendar.MonthCalendar1->setSelectedDate(QDate(2021, 2, 14));
        // setSelectedDate changes the selection but does not emit activated, so the signal that a
        // user's choice would send is emitted by hand.
        Q_EMIT calendar.MonthCalendar1->activated(QDate(2021, 2, 14));
    });
    EXPECT_TRUE(calendar.Vybrat(&edit));
    EXPECT_EQ(edit.text(), QStringLiteral("14.2.2021"));

    QTimer::singleShot(0, &calendar, [&] { calendar.ButtonSmazatDatum->click(); });
    // Clearing counts as a choice: Vybrat returns true and the field becomes empty. Only a
    // rejected calendar returns false and leaves the text as it was.
    EXPECT_TRUE(calendar.Vybrat(&edit));
    EXPECT_EQ(edit.text(), QString());

    edit.setText(QStringLiteral("1.1.2000"));
    QTimer::singleShot(0, &calendar, [&] { calendar.reject(); });   // closed without a choice
    EXPECT_FALSE(calendar.Vybrat(&edit));
    EXPECT_EQ(edit.text(), QStringLiteral("1.1.2000"));
}

// ---- Pick list --------------------------------------------------------------

struct PickList : KeyTexts {};

TEST_F(PickList, OkAndDoubleClickPickTheRowEscPicksNothing)
{
    const QStringList texts{QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Gama")};
    {
        TFormVyber form;
        // Vysledek is static, so it outlives the form and can be read after closing. It also
        // carries over between the blocks: the second leaves "Gama" there, and the last one checks
        // that Esc does not let that old pick through.
        EXPECT_EQ(TFormVyber::Vysledek, QString());
        form.Naplnit(texts);
        form.GridVyber->selectRow(1);
        QTest::mouseClick(form.ButtonOK, Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(TFormVyber::Vysledek, QStringLiteral("Beta"));
    }
    {
        TFormVyber form;
        form.Naplnit(texts);
        form.show();
        // The position of the row is taken from the laid-out grid, so the window has to be on
        // screen before visualRect is asked.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        const QRect cell = form.GridVyber->visualRect(form.GridVyber->model()->index(2, 0));
        // A double-click arrives after the press and release of its first click.
        QTest::mouseClick(form.GridVyber->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(form.GridVyber->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(TFormVyber::Vysledek, QStringLiteral("Gama"));
    }
    {
        TFormVyber form;
        form.Naplnit(texts);   // the first row is selected
        form.show();
        // The key goes to the grid rather than the form, as it would with the focus in the list.
        // The grid must therefore let Esc reach the dialog.
        QTest::keyClick(form.GridVyber, Qt::Key_Escape);
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_EQ(TFormVyber::Vysledek, QString()) << "Esc must cancel, not pick the selected row";
    }
}

TEST_F(PickList, FewerThanTwoCandidatesNeedNoWindow)
{
    // Nothing here could close a window, so a pick list that opened one would hang the test. A
    // single candidate is returned as it is, and none gives empty text.
    EXPECT_EQ(TFormVyber::Vybrat(nullptr, {}, {}, {QStringLiteral("Jediny")}), QStringLiteral("Jediny"));
    EXPECT_EQ(TFormVyber::Vybrat(nullptr, {}, {}, {}), QString());
}

// ---- User data and the about box ------------------------------------------

struct AboutBox : KeyTexts {
    void writeUser(std::initializer_list<std::pair<const char *, const char *>> keys)
    {
        IniFile ini(Program::SouborNastaveni);
        // All six keys are emptied first, so a value from an earlier call cannot remain when the
        // new list leaves it out.
        for (const char *k : {"Jmeno", "Prijmeni", "Email", "Ulice", "Mesto", "PSC"})
            ini.WriteString(QStringLiteral("USER"), QLatin1String(k), QString());
        for (const auto &[k, v] : keys)
            ini.WriteString(QStringLiteral("USER"), QLatin1String(k), QString::fromUtf8(v));
        // A failed ASSERT returns from the function it stands in, which is why this helper returns
        // void.
        ASSERT_TRUE(ini.UpdateFile());
    }
};

TEST_F(AboutBox, UserLineFollowsTheKeysThatAreSet)
{
    struct Case {
        std::initializer_list<std::pair<const char *, const char *>> keys;
        const char *expected;
    };
    // Each set value brings its own separator: the first name a space, the postcode nothing, the
    // others a comma and a space. "Jan" and "Novák" give "Jan " + "Novák, ", so the trailing comma
    // is expected when no postcode follows. With no value at all the line is "N/A".
    const Case cases[] = {
        {{}, "N/A"},
        {{{"Jmeno", "Jan"}, {"Prijmeni", "Novák"}}, "Jan Novák, "},
        {{{"Jmeno", "Jan"}, {"Prijmeni", "Novák"}, {"Email", "jan@example.cz"}, {"Ulice", "Dlouhá 5"},
          {"Mesto", "Brno"}, {"PSC", "60200"}},
         "Jan Novák, jan@example.cz, Dlouhá 5, Brno, 60200"},
        {{{"PSC", "60200"}}, "60200"},
        {{{"Mesto", "Brno"}}, "Brno, "},
    };
    for (const Case &c : cases) {
        writeUser(c.keys);
        EXPECT_EQ(TFormOAplikaci::TextUzivatele(IniFile(Program::SouborNastaveni)), QString::fromUtf8(c.expected));
    }
}

TEST_F(AboutBox, ShowsTitleVersionUserLineAndAgreement)
{
    writeUser({{"Jmeno", "Jan"}});
    // The agreement is looked up below the program folder, which the fixture has pointed at dir.
    QDir().mkpath(dir.filePath(QStringLiteral("Languages/License")));
    QFile licence(dir.filePath(QStringLiteral("Languages/License/English.txt")));
    ASSERT_TRUE(licence.open(QIODevice::WriteOnly));
    licence.write("Agreement line 1\nAgreement line 2\n");
    licence.close();

    TFormOAplikaci about;
    about.Preloz();
    EXPECT_EQ(about.ButtonZmenitUzivatele->toolTip(), QStringLiteral("ButtonZmenitUzivatele"));
    about.FormActivate();
    EXPECT_TRUE(about.LabelProgram->text().startsWith(QStringLiteral("sTitulek ")));
    EXPECT_GT(about.LabelProgram->text().size(), QStringLiteral("sTitulek ").size()) << "no version";
    const QStringList lines = about.MemoOAplikaci->toPlainText().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 4);
    // The trailing space is the separator of the first name, left in place because nothing follows
    // it. The empty line after it parts the user line from the agreement.
    EXPECT_EQ(lines[0], QStringLiteral("TabSheetUzivatel: Jan "));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("Agreement line 1"));
    // With the cursor at the start, a long agreement is shown from its top and not from its end.
    EXPECT_EQ(about.MemoOAplikaci->textCursor().position(), 0);

    // Without the agreement file the user line still shows; nothing else.
    ASSERT_TRUE(QFile::remove(licence.fileName()));
    // The texts are read from disk again at each call, so the removed file takes effect in the
    // same window.
    about.NacistInformace();
    EXPECT_EQ(about.MemoOAplikaci->toPlainText().trimmed(), QStringLiteral("TabSheetUzivatel: Jan"));
}

TEST_F(AboutBox, UserDialogSavesEveryKeyAndRefreshesTheAboutBox)
{
    writeUser({{"Jmeno", "Jan"}, {"Mesto", "Brno"}});
    TFormOAplikaci about;
    about.NacistInformace();
    // The dialog is given the about box so that saving can refresh it. It also works without one,
    // as the next tests do.
    TFormUzivatel form(&about);
    form.Preloz();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("FormUzivatel"));
    EXPECT_EQ(form.LabelPSC->text(), QStringLiteral("LabelPSC"));
    form.FormActivate();
    EXPECT_EQ(form.EditJmeno->text(), QStringLiteral("Jan"));
    EXPECT_EQ(form.EditMesto->text(), QStringLiteral("Brno"));

    form.EditJmeno->setText(QStringLiteral("Eva"));
    form.EditMesto->clear();
    form.EditPSC->setText(QStringLiteral("11000"));
    QTest::mouseClick(form.ButtonUlozit, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The file is read only after the save, so these checks see what was written and not what the
    // edits hold.
    const IniFile ini(Program::SouborNastaveni);
    EXPECT_EQ(ini.ReadString(QStringLiteral("USER"), QStringLiteral("Jmeno"), {}), QStringLiteral("Eva"));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("USER"), QStringLiteral("Mesto")));
    // A cleared field is stored as an empty value and its key is kept. A missing key would give
    // the default "x" here.
    EXPECT_EQ(ini.ReadString(QStringLiteral("USER"), QStringLiteral("Mesto"), QStringLiteral("x")), QString());
    EXPECT_EQ(ini.ReadString(QStringLiteral("USER"), QStringLiteral("PSC"), {}), QStringLiteral("11000"));
    // NacistInformace is not called again by the test; the new line, "Eva " + "11000", comes from
    // the save itself.
    EXPECT_TRUE(about.MemoOAplikaci->toPlainText().startsWith(QStringLiteral("TabSheetUzivatel: Eva 11000")));
}

TEST_F(AboutBox, EscapeInTheUserDialogWritesNothing)
{
    writeUser({{"Jmeno", "Jan"}});
    TFormUzivatel form;
    form.show();
    form.EditJmeno->setText(QStringLiteral("Eva"));
    // The key is sent to the edit that holds the changed text, so it has to travel up to the
    // dialog to cancel it.
    QTest::keyClick(form.EditJmeno, Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(IniFile(Program::SouborNastaveni).ReadString(QStringLiteral("USER"), QStringLiteral("Jmeno"), {}),
              QStringLiteral("Jan"));
}

TEST_F(AboutBox, UserDataThatCannotBeWrittenIsReported)
{
    Program::SouborNastaveni = dir.filePath(QStringLiteral("missing/folder/Settings.ini"));
    // A plain file under the name of the needed folder makes creating the path fail whatever
    // rights the test runs with, which a read-only folder would not do for root.
    QFile blocker(dir.filePath(QStringLiteral("missing")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));   // a file where the folder should be
    blocker.close();
    QList<TaskDialogRequest> shown;
    // The hook answers in place of a window that would wait for a user, and keeps the request for
    // the checks.
    TaskDialogTest::setHook([&](const TaskDialogRequest &r) { shown.append(r); return TaskOk; });
    TFormUzivatel form;
    form.EditJmeno->setText(QStringLiteral("Eva"));
    form.ButtonUlozitClick();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].icon, TaskIcon::Error);
    // A failed save must not end the dialog as accepted, or the caller would take the data as
    // stored.
    EXPECT_NE(form.result(), QDialog::Accepted);
}

// ---- Progress window ----------------------------------------------------------

TEST_F(KeyTexts, ProgressWindowTakesItsTextsAndSwapsBars)
{
    TFormStatus status;
    status.Preloz();
    EXPECT_EQ(status.windowTitle(), QStringLiteral("FormStatus"));
    EXPECT_EQ(status.LabelStatus->text(), QStringLiteral("LabelStatus"));
    // isVisible is true only while the window itself is shown, so show() has to come before the
    // bars are compared.
    status.show();
    EXPECT_TRUE(status.ProgressBarStatus->isVisible());
    EXPECT_FALSE(status.ProgressBarStatusMarq->isVisible());
    status.ZobrazitMarquee(true);
    EXPECT_FALSE(status.ProgressBarStatus->isVisible());
    EXPECT_TRUE(status.ProgressBarStatusMarq->isVisible());
}
