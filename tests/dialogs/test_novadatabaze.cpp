/*
 * Exercises the dialog that makes a new catalogue, using real folders and database files in a
 * temporary home. The dialog takes a folder, a file name and a pictures folder; its button asks
 * what to do about an open catalogue, checks the input, creates the file and, depending on the
 * answer, opens it. A hook records the messages and plays back queued answers, and an override
 * stands in for the folder picker. The working catalogue, its pictures folder, the data module
 * pointer and the remembered folders are global state, so they are set before each test, and a
 * catalogue still open is closed after it.
 */
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include "database/Databaze.h"
#include "database/uDM.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/uVytvoritNovouDatabazi.h"
#include "platform/TaskDialog.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "texts/Texty.h"

namespace {

// The dialog with its folder picker answered by the test.
class Dialog : public TFormVytvoritNovouDatabazi {
public:
    // Empty means that the picker was closed without a choice.
    QString picked;
    QStringList asked;   // start folders the picker was opened at
protected:
    // The base class calls this virtual method for both pickers, so the override keeps a blocking
    // window away and shows which start folder was passed.
    QString VybratSlozku(const QString &, const QString &start) override
    {
        asked.append(start);
        return picked;
    }
};

// A message as the dialog showed it: first line the instruction key (texts are
// keys without a language file), then the content.
struct Shown {
    QString title, instruction, content;
    TaskIcon icon;
};

struct NewCatalogue : ::testing::Test {
    // Members are destroyed in reverse order, so the data module goes before the folder that holds
    // its database files.
    QTemporaryDir home;
    QList<Shown> shown;
    QList<int> answers;   // answers to the questions, in order; empty: cancel
    TDM dm;

    void SetUp() override
    {
        // The home folder is looked up from this variable, so it must be set before a dialog works
        // out its default folders. Otherwise the tests would write into the real Documents folder.
        qputenv("HOME", home.path().toUtf8());
        QDir().mkpath(home.filePath(QStringLiteral("Documents")));
        Texty::NacistJazyk(home.filePath(QStringLiteral("none.ini")));
        DM = &dm;
        // An empty path means that no catalogue is open. A path left from another test would make
        // the button ask its question first.
        Databaze::CestaDatabaze.clear();
        Databaze::AdresarObrazku.clear();
        // The remembered picker folders are static too; a leftover would replace the default that
        // the picker test expects.
        TFormVytvoritNovouDatabazi::PosledniAdresarDatabaze.clear();
        TFormVytvoritNovouDatabazi::PosledniAdresarObrazky.clear();
        TaskDialogTest::setHook([this](const TaskDialogRequest &r) {
            // indexOf gives -1 when there is no line break, and the whole text is then the
            // instruction. Otherwise "key\nfolder" splits at position 3 into "key" and "folder".
            const qsizetype nl = r.text.indexOf(QLatin1Char('\n'));
            shown.append({r.title, nl < 0 ? r.text : r.text.left(nl), nl < 0 ? QString() : r.text.mid(nl + 1), r.icon});
            // A message without buttons of its own is only confirmed and takes nothing from
            // answers, so that list holds replies to real questions alone.
            if (r.buttons.isEmpty())
                return TaskOk;
            return answers.isEmpty() ? TaskCancel : answers.takeFirst();
        });
    }
    void TearDown() override
    {
        TaskDialogTest::clearHook();
        // The catalogue is closed while DM still points to the module and the files still exist;
        // only then is the pointer dropped.
        if (!Databaze::CestaDatabaze.isEmpty())
            UzavritDatabazi(Databaze::CestaDatabaze, false, true, false);
        DM = nullptr;
    }

    QString data() const { return home.filePath(QStringLiteral("Documents/Data/")); }
    QStringList instructions() const
    {
        QStringList keys;
        for (const Shown &s : shown)
            keys.append(s.instruction);
        return keys;
    }
    // Fills the dialog as shown, then sets the three edits without the warnings of typing.
    void prepare(Dialog &d, const QString &folder, const QString &name, const QString &pictures)
    {
        // FormShow fills the edits with defaults, so the values of the test must come after it.
        // Setting a missing folder or an invalid name raises a warning at once, and clearing shown
        // last leaves only the messages of the button.
        d.FormShow();
        d.EditAdresarDatabaze->setText(folder);
        d.EditDatabaze->setText(name);
        d.EditAdresarObrazky->setText(pictures);
        shown.clear();
    }
    static QString picturesFolderIn(const QString &catalogue)
    {
        // A connection of its own reads the file without touching the working catalogue in DM. It
        // is closed before returning, so the file is not kept open.
        db::Connection c;
        c.setConnectionString(catalogue);
        c.Open();
        db::Query q(&c);
        q.setSQL(QStringLiteral("SELECT * FROM Nastaveni_DB"));
        q.Open();
        const QString folder = q.FieldByName(QStringLiteral("Ulozeni_obrazku")).AsString();
        q.Close();
        c.Close();
        return folder;
    }
};

}

TEST_F(NewCatalogue, ShowingPreparesTheDataFoldersWithoutAWarning)
{
    Dialog d;
    d.Preloz();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("FormVytvoritNovouDatabazi"));
    EXPECT_EQ(d.EditAdresarObrazkySubEditButton0->text(), QStringLiteral("EditAdresarDatabazeButton"));
    d.FormShow();
    // Filling the edits runs the same check as typing, so the folders have to exist before their
    // paths are set. The other order would show a warning here.
    EXPECT_TRUE(shown.isEmpty()) << instructions().join(", ").toStdString();
    EXPECT_EQ(d.EditAdresarDatabaze->text(), data());
    EXPECT_EQ(d.EditAdresarObrazky->text(), data() + QStringLiteral("Pictures/"));
    EXPECT_EQ(d.EditDatabaze->text(), QStringLiteral("NazevDatabaze"));
    // Showing the dialog also sets the program-wide data folder, not just the edits.
    EXPECT_EQ(Program::AdresarDat, data());
    EXPECT_TRUE(QDir(data() + QStringLiteral("Pictures")).exists());
    EXPECT_TRUE(QDir(data() + QStringLiteral("Backup")).exists());
}

TEST_F(NewCatalogue, TypingWarnsAboutMissingFoldersAndInvalidNames)
{
    Dialog d;
    d.FormShow();
    struct Case {
        QLineEdit *edit;
        QString text;
        const char *warning;   // nullptr: none
    };
    // A folder is accepted without its final slash. The characters ":" and "?" are refused in
    // names although Linux file systems allow them, an empty name counts as invalid, and letters
    // of other scripts pass.
    const Case cases[] = {
        {d.EditAdresarDatabaze, home.filePath(QStringLiteral("missing")), "sNeplatnyNazevAdresare"},
        {d.EditAdresarDatabaze, home.path(), nullptr},
        {d.EditAdresarObrazky, home.filePath(QStringLiteral("nowhere/")), "sNeplatnyNazevAdresare"},
        {d.EditDatabaze, QStringLiteral("Filmy: nové?"), "sTentoNazevSouboruneniPlatny"},
        {d.EditDatabaze, QString(), "sTentoNazevSouboruneniPlatny"},
        {d.EditDatabaze, QStringLiteral("Фильмы 映画"), nullptr},
    };
    for (const Case &c : cases) {
        shown.clear();
        // setText emits textChanged as typing does, but only when the text really changes. A new
        // case must therefore differ from what its edit already holds.
        c.edit->setText(c.text);
        if (!c.warning) {
            EXPECT_TRUE(shown.isEmpty()) << c.text.toStdString();
            continue;
        }
        // Exactly one message: changing one edit must not report the others, even where they hold
        // a bad value from an earlier case.
        ASSERT_EQ(shown.size(), 1) << c.text.toStdString();
        EXPECT_EQ(shown[0].instruction, QLatin1String(c.warning));
        EXPECT_EQ(shown[0].content, c.text);
        EXPECT_EQ(shown[0].title, QStringLiteral("sVarovani"));
        EXPECT_EQ(shown[0].icon, TaskIcon::Warning);
    }
}

TEST_F(NewCatalogue, CreatesOpensAndRecordsThePicturesFolder)
{
    Dialog d;
    const QString pictures = home.filePath(QStringLiteral("Obrazky/"));
    QDir().mkpath(pictures);
    // chopped(1) turns ".../Data/" into ".../Data". Without the slash being added back, the file
    // would become ".../DataFilmy.mdb" beside the folder.
    prepare(d, data().chopped(1), QStringLiteral("Filmy"), pictures);   // folder without its slash
    // finished is emitted however the dialog is closed, so it tells closed from still open without
    // regard to the result.
    QSignalSpy closed(&d, &QDialog::finished);
    d.ButtonVytvoritClick();
    const QString path = data() + QStringLiteral("Filmy.mdb");
    EXPECT_TRUE(shown.isEmpty()) << instructions().join(", ").toStdString();
    EXPECT_EQ(d.EditAdresarDatabaze->text(), data()) << "the edit shows the added slash";
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(QFile::exists(path));
    // With no catalogue open there is no question, and the new file becomes the working one
    // straight away.
    EXPECT_EQ(Databaze::CestaDatabaze, path);
    EXPECT_EQ(Databaze::AdresarObrazku, pictures);
    EXPECT_TRUE(DM->ADOQueryDatabaze.Active());
}

TEST_F(NewCatalogue, ChecksOfTheButton)
{
    struct Case {
        const char *name;
        QString folder, file, pictures;
        QStringList messages;   // instruction keys in order
        bool staysOpen;
    };
    const QString existing = home.filePath(QStringLiteral("pics/"));
    QDir().mkpath(existing);
    QDir().mkpath(data());
    // An empty file is enough, because the name is refused for being taken and the content is not
    // looked at.
    QFile taken(data() + QStringLiteral("Taken.mdb"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    // Both folders are checked even when the first is missing, hence two messages in the third
    // case. Only a taken name leaves the dialog open for another try. An invalid name closes it
    // without a message from the button; its warning came while typing and was cleared by prepare.
    // The /proc folder passes the existence check, but the kernel lets no one create files there.
    const Case cases[] = {
        {"missing folder", home.filePath(QStringLiteral("gone/")), QStringLiteral("A"), existing,
         {QStringLiteral("sNeplatnyAdresar")}, false},
        {"missing pictures folder", data(), QStringLiteral("B"), home.filePath(QStringLiteral("gone2/")),
         {QStringLiteral("sNeplatnyAdresar")}, false},
        {"both missing", home.filePath(QStringLiteral("x/")), QStringLiteral("C"), home.filePath(QStringLiteral("y/")),
         {QStringLiteral("sNeplatnyAdresar"), QStringLiteral("sNeplatnyAdresar")}, false},
        {"file exists", data(), QStringLiteral("Taken"), existing, {QStringLiteral("sZadejteJinyNazevDatabaze")}, true},
        {"invalid name", data(), QStringLiteral("a|b"), existing, {}, false},
        // The folder exists but no file can be made in it.
        {"creation fails", QStringLiteral("/proc/"), QStringLiteral("D"), existing,
         {QStringLiteral("sNepodariloSeZalozitDatabazi")}, false},
    };
    for (const Case &c : cases) {
        // Most cases close the dialog, so each one gets a new instance and a new spy.
        Dialog d;
        prepare(d, c.folder, c.file, c.pictures);
        QSignalSpy closed(&d, &QDialog::finished);
        d.ButtonVytvoritClick();
        EXPECT_EQ(instructions(), c.messages) << c.name;
        EXPECT_EQ(closed.count(), c.staysOpen ? 0 : 1) << c.name;
        // The path must stay empty after each failure, also because the next case would otherwise
        // begin with the question about an open catalogue.
        EXPECT_TRUE(Databaze::CestaDatabaze.isEmpty()) << c.name;
        // value(0) gives an empty string for an empty list, so the case without messages passes
        // both conditions by.
        if (c.messages.value(0) == QLatin1String("sZadejteJinyNazevDatabaze"))
            EXPECT_EQ(shown[0].content, data() + QStringLiteral("Taken.mdb"));
        if (c.messages.value(0) == QLatin1String("sNeplatnyAdresar")) {
            EXPECT_EQ(shown[0].title, QStringLiteral("sChyba"));
            EXPECT_EQ(shown[0].icon, TaskIcon::Error);
        }
    }
    EXPECT_FALSE(QFile::exists(data() + QStringLiteral("a|b.mdb")));
}

TEST_F(NewCatalogue, WithACatalogueOpenTheQuestionDecides)
{
    // The catalogue that is open.
    const QString open = home.filePath(QStringLiteral("Open.mdb"));
    const QString openPictures = home.filePath(QStringLiteral("OpenPictures/"));
    QDir().mkpath(openPictures);
    Databaze::AdresarObrazku = openPictures;
    ASSERT_TRUE(VytvoritDatabazi(open));
    Databaze::CestaDatabaze = open;
    NacistDatabazi(Databaze::CestaDatabaze);
    // Everything below depends on this catalogue being open, so the test ends here if loading it
    // did not keep the path.
    ASSERT_EQ(Databaze::CestaDatabaze, open);
    // The blocks share this one open catalogue. The first four must leave it as it is, and the one
    // that replaces it therefore comes last.
    const QString pictures = home.filePath(QStringLiteral("NewPictures/"));
    QDir().mkpath(pictures);

    {   // 102: the dialog closes, nothing changes.
        Dialog d;
        prepare(d, data(), QStringLiteral("Storno"), pictures);
        // prepare clears the messages but not the answers, and the hook takes this one when the
        // button asks.
        answers = {102};
        QSignalSpy closed(&d, &QDialog::finished);
        d.ButtonVytvoritClick();
        EXPECT_EQ(instructions(), QStringList{QStringLiteral("sProgramPouzivaDatabazi")});
        EXPECT_EQ(shown[0].content, open);
        EXPECT_EQ(closed.count(), 1);
        EXPECT_FALSE(QFile::exists(data() + QStringLiteral("Storno.mdb")));
        EXPECT_EQ(Databaze::CestaDatabaze, open);
    }
    {   // The question closed another way: the dialog stays open.
        Dialog d;
        prepare(d, data(), QStringLiteral("Zavreno"), pictures);
        // With no answer queued the hook returns TaskCancel. Unlike 102, this leaves the dialog
        // open, so the user can still change the input.
        answers = {};
        QSignalSpy closed(&d, &QDialog::finished);
        d.ButtonVytvoritClick();
        EXPECT_EQ(shown.size(), 1);
        EXPECT_EQ(closed.count(), 0);
        EXPECT_FALSE(QFile::exists(data() + QStringLiteral("Zavreno.mdb")));
    }
    {   // 100 with a missing folder: the open catalogue is not closed for nothing.
        Dialog d;
        prepare(d, home.filePath(QStringLiteral("gone/")), QStringLiteral("X"), pictures);
        answers = {100};
        d.ButtonVytvoritClick();
        // The order of the messages shows the order of the work: the question first, then the
        // folder check, and closing the old catalogue only after both.
        EXPECT_EQ(instructions(), (QStringList{QStringLiteral("sProgramPouzivaDatabazi"), QStringLiteral("sNeplatnyAdresar")}));
        EXPECT_EQ(Databaze::CestaDatabaze, open);
        EXPECT_TRUE(DM->ADOQueryDatabaze.Active());
    }
    {   // 101: the new file records its own pictures folder; the open catalogue stays the working one.
        Dialog d;
        prepare(d, data(), QStringLiteral("Jen"), pictures);
        answers = {101};
        d.ButtonVytvoritClick();
        EXPECT_EQ(instructions(), QStringList{QStringLiteral("sProgramPouzivaDatabazi")});
        ASSERT_TRUE(QFile::exists(data() + QStringLiteral("Jen.mdb")));
        EXPECT_EQ(Databaze::CestaDatabaze, open);
        EXPECT_EQ(Databaze::AdresarObrazku, openPictures);
        EXPECT_TRUE(DM->ADOQueryDatabaze.Active());
        // The new file is not opened by the program here, so its stored folder is read from the
        // file itself. It must be the dialog's folder and not that of the open catalogue.
        EXPECT_EQ(picturesFolderIn(data() + QStringLiteral("Jen.mdb")), pictures);
    }
    {   // 100: the open catalogue is closed and the new one becomes the working one.
        Dialog d;
        prepare(d, data(), QStringLiteral("Nova"), pictures);
        answers = {100};
        d.ButtonVytvoritClick();
        // The working path now names the new file, so TearDown closes this one.
        EXPECT_EQ(Databaze::CestaDatabaze, data() + QStringLiteral("Nova.mdb"));
        EXPECT_EQ(Databaze::AdresarObrazku, pictures);
        EXPECT_TRUE(DM->ADOQueryDatabaze.Active());
    }
}

TEST_F(NewCatalogue, FolderPickersFillTheirOwnEdit)
{
    Dialog d;
    d.FormShow();
    const QString chosen = home.filePath(QStringLiteral("Chosen"));
    QDir().mkpath(chosen);

    d.picked = chosen;
    d.EditAdresarObrazkySubEditButton0Click();
    // The edit gets the folder with a slash added, while the remembered folder keeps the form the
    // picker returned.
    EXPECT_EQ(d.EditAdresarObrazky->text(), chosen + QLatin1Char('/'));
    EXPECT_EQ(TFormVytvoritNovouDatabazi::PosledniAdresarObrazky, chosen);
    // Each picker remembers its own folder, so a choice for the pictures must not move the start
    // of the other.
    EXPECT_TRUE(TFormVytvoritNovouDatabazi::PosledniAdresarDatabaze.isEmpty());
    EXPECT_EQ(d.EditAdresarDatabaze->text(), data());

    // Nothing chosen yet in the catalogue picker: its default folder.
    d.picked.clear();
    // The edit is moved off its default first; otherwise the next check would also pass if the
    // button did nothing.
    d.EditAdresarDatabaze->setText(home.path());
    d.EditAdresarDatabazeSubEditButton0Click();
    EXPECT_EQ(d.EditAdresarDatabaze->text(), data());

    // The root stays a single slash.
    d.picked = QStringLiteral("/");
    d.EditAdresarDatabazeSubEditButton0Click();
    // The slash is added only where it is missing, so "/" does not become "//".
    EXPECT_EQ(d.EditAdresarDatabaze->text(), QStringLiteral("/"));

    // The picker opens at its remembered folder.
    d.picked.clear();
    d.EditAdresarObrazkySubEditButton0Click();
    // The remembered folder serves twice: it is the start folder of the picker, and it is put into
    // the edit again when nothing is picked.
    EXPECT_EQ(d.asked.last(), chosen);
    EXPECT_EQ(d.EditAdresarObrazky->text(), chosen + QLatin1Char('/'));
}
