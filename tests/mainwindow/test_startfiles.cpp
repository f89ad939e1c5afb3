// What the start reads from files the user (or anything else) put there: the settings file, the
// language file's letters and the last catalogue. Each is cut or refused with a word naming it,
// and nothing of it is lost.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "common/FreshUser.h"
#include "common/OwnerRightsOnly.h"
#include "database/Databaze.h"
#include "database/uDM.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/uMainForm.h"
#include "platform/IniFile.h"
#include "platform/TaskDialog.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

namespace {

struct StartFiles : ::testing::Test, FreshUser {
    QList<TaskDialogRequest> shown;
    std::unique_ptr<TDM> dm;

    void SetUp() override
    {
        dm = std::make_unique<TDM>();
        DM = dm.get();
        TaskDialogTest::setHook([this](const TaskDialogRequest &r) {
            shown.append(r);
            return r.buttons.isEmpty() ? TaskOk : TaskCancel;
        });
    }
    void TearDown() override
    {
        TaskDialogTest::clearHook();
        DM = nullptr;
    }
    QString texts() const
    {
        QStringList t;
        for (const TaskDialogRequest &r : shown)
            t.append(r.text);
        return t.join(QStringLiteral(" / "));
    }
    // A catalogue made by the program at `path` (its folder made first) and opened once, so
    // that it is at the current version.
    static void catalogue(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        Databaze::AdresarObrazku = QFileInfo(path).absolutePath() + QLatin1Char('/');
        ASSERT_TRUE(VytvoritDatabazi(path)) << path.toStdString();
        QString open = path;
        NacistDatabazi(open);
        UzavritDatabazi(open, false, true, false);
    }
};

QStringList letters(TmainForm &form)
{
    QStringList out;
    for (QAction *a : form.tbRychlyFiltr->actions())
        if (a->isCheckable() && !(a->text().size() == 1 && a->text()[0].isDigit()))
            out << a->text();
    return out;
}


}  // namespace

// A settings file far past what the program writes is kept aside whole, and the start goes on
// with the defaults; one within the bounds is read as ever.
TEST_F(StartFiles, ASettingsFilePastItsBoundsIsKeptAsideAndTheStartTakesTheDefaults)
{
    const QString last = documents() + QStringLiteral("Filmy.mdb");
    catalogue(last);
    struct Case {
        const char *what;
        QByteArray content;
    };
    const QByteArray head = "[SETTINGS]\nDatabaze=" + QFile::encodeName(last) + "\nVypujcitNa=9\n";
    QByteArray manyKeys = head;
    for (int i = 0; i <= NejviceRadkuNastaveni; ++i)
        manyKeys += "k" + QByteArray::number(i) + "=1\n";
    const Case cases[] = {
        {"one long line", head + "Dlouhy=" + QByteArray(NejvetsiSouborNastaveni, 'x') + "\n"},
        {"too many keys", manyKeys},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        Nastaveni = NastaveniProgramu();
        QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
        {
            QFile f(settingsFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        TmainForm form;
        form.FormCreate();
        ASSERT_EQ(shown.size(), 1) << texts().toStdString();
        const QStringList aside = QDir(QFileInfo(settingsFile()).absolutePath())
                                      .entryList({QStringLiteral("Settings-*.ini")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        const QString kept = QFileInfo(settingsFile()).absolutePath() + QLatin1Char('/') + aside[0];
        EXPECT_EQ(shown[0].icon, TaskIcon::Warning);
        EXPECT_EQ(shown[0].text, Texty::str(u"sNastaveniOdlozeno").arg(settingsFile(), kept));
        QFile k(kept);
        ASSERT_TRUE(k.open(QIODevice::ReadOnly));
        EXPECT_TRUE(k.readAll() == c.content) << "kept byte for byte";
        EXPECT_EQ(Nastaveni.VypujcitNa, 5);
        EXPECT_TRUE(Databaze::CestaDatabaze.isEmpty());
        form.close();
        EXPECT_LT(QFileInfo(settingsFile()).size(), 64 * 1024) << "the next start reads what this one wrote";
        QFile::remove(kept);
        QFile::remove(settingsFile());
    }

    // Within the bounds: read, nothing moved.
    shown.clear();
    Nastaveni = NastaveniProgramu();
    {
        QFile f(settingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(head + "Dlouhy=" + QByteArray(NejvetsiSouborNastaveni / 2, 'x') + "\n");
    }
    TmainForm form;
    form.FormCreate();
    EXPECT_TRUE(shown.isEmpty()) << texts().toStdString();
    EXPECT_EQ(Nastaveni.VypujcitNa, 9);
    EXPECT_EQ(Databaze::CestaDatabaze, last);
    form.close();
}

// A folder or a pipe in place of the settings file is said to be one (not a file too large),
// set aside whole, and the start takes the defaults.
TEST_F(StartFiles, AFolderOrPipeInPlaceOfTheSettingsFileIsSaidToBeOne)
{
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "pipe" : "folder");
        shown.clear();
        Nastaveni = NastaveniProgramu();
        QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
        if (pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(settingsFile()).constData(), 0600), 0);
        else
            ASSERT_TRUE(QDir().mkpath(settingsFile()));
        TmainForm form;
        form.FormCreate();
        ASSERT_EQ(shown.size(), 1) << texts().toStdString();
        const QStringList aside = QDir(QFileInfo(settingsFile()).absolutePath())
                                      .entryList({QStringLiteral("Settings-*.ini")}, QDir::AllEntries | QDir::System);
        ASSERT_EQ(aside.size(), 1);
        const QString kept = QFileInfo(settingsFile()).absolutePath() + QLatin1Char('/') + aside[0];
        EXPECT_EQ(shown[0].text.toStdString(), Texty::str(u"sNastaveniNeniSouborOdlozeno").arg(settingsFile(), kept).toStdString());
        form.close();
        if (pipe)
            QFile::remove(kept);
        else
            QDir(kept).removeRecursively();
        QFile::remove(settingsFile());
    }
}

// The quick-filter bar takes the letters the language file holds, never more than it can show,
// however large a count the file states.
TEST_F(StartFiles, TheLettersOfALanguageFileAreBoundedByWhatItHolds)
{
    TmainForm form;
    form.FormCreate();
    const QString many = root.filePath(QStringLiteral("many.ini"));
    {
        QFile f(many);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[ALPHABET]\nPocet=200\n");
        for (int i = 0; i < 200; ++i)
            f.write(QByteArray::number(i) + "=L" + QByteArray::number(i) + "\n");
    }
    shown.clear();
    form.VytvoritRychlyFiltr(many);
    const QStringList cut = letters(form);
    ASSERT_EQ(cut.size(), Texty::MaxPismenAbecedy);
    EXPECT_EQ(cut.first(), QStringLiteral("L0"));
    EXPECT_EQ(cut.last(), QStringLiteral("L%1").arg(Texty::MaxPismenAbecedy - 1));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, Texty::str(u"sAbecedaZkracena").arg(many).arg(200).arg(Texty::MaxPismenAbecedy));

    // A count of two billion over three letters (and keys that only look like numbers).
    const QString huge = root.filePath(QStringLiteral("huge.ini"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[ALPHABET]\nPocet=2147483647\n5=C\n0=A\n1=B\n07=X\n+2=Y\n3=\n");
    }
    shown.clear();
    form.VytvoritRychlyFiltr(huge);
    EXPECT_EQ(letters(form), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(shown.isEmpty()) << texts().toStdString();

    // The count still ends the letters.
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[ALPHABET]\nPocet=2\n0=A\n1=B\n2=C\n");
    }
    form.VytvoritRychlyFiltr(huge);
    EXPECT_EQ(letters(form), (QStringList{"A", "B"}));
    form.close();
}

// A last catalogue that cannot be a catalogue file says why at once, naming it.
TEST_F(StartFiles, ALastCatalogueThatCannotBeOpenedSaysWhyAtOnce)
{
    // A pipe: opening it would wait for a writer for ever. Should the start wait, a writer
    // comes after a while so that the test ends, and says so.
    const QString pipe = documents() + QStringLiteral("roura.mdb");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Longer than the database engine takes, with a real catalogue at its end.
    QString deep = root.filePath(QStringLiteral("home/Documents"));
    while (QFile::encodeName(deep).size() < 520)
        deep += QLatin1Char('/') + QString(60, QChar(u'č'));
    const QString longPath = deep + QStringLiteral("/Filmy.mdb");
    QDir().mkpath(deep);
    {
        const QString shortPath = documents() + QStringLiteral("Kratka.mdb");
        catalogue(shortPath);
        ASSERT_TRUE(QFile::copy(shortPath, longPath));
    }
    struct Case {
        QString path;
        QString reason;
    };
    const Case cases[] = {
        {pipe, Texty::str(u"sDatabazeNeniSoubor") + QLatin1Char(' ') + pipe},
        {longPath, Texty::str(u"sDatabazeCestaPrilisDlouha").arg(QFile::encodeName(longPath).size()).arg(504)
                       + QLatin1Char(' ') + longPath},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        shown.clear();
        Nastaveni = NastaveniProgramu();
        writeSetting(QStringLiteral("Databaze"), c.path);
        std::atomic<bool> done{false}, unblocked{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 200 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (done)
                return;
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            unblocked = fd >= 0;
            if (fd >= 0)
                ::close(fd);
        });
        TmainForm form;
        form.FormCreate();
        done = true;
        watchdog.join();
        EXPECT_FALSE(unblocked) << "the start waited on the pipe";
        ASSERT_EQ(shown.size(), 1) << texts().toStdString();
        EXPECT_EQ(shown[0].icon, TaskIcon::Error);
        EXPECT_TRUE(shown[0].text.startsWith(Texty::str(u"sNepodariloSeOtevritDatabazi")));
        EXPECT_TRUE(shown[0].text.endsWith(c.reason)) << shown[0].text.toStdString();
        EXPECT_TRUE(Databaze::CestaDatabaze.isEmpty());
        form.close();
    }
    EXPECT_TRUE(QFileInfo(longPath).isFile()) << "the file is left as it was";
}

// A catalogue the user may not write opens for browsing, and says so at once with the reason,
// before an edit is typed that no save could keep.
TEST_F(StartFiles, ACatalogueThatCannotBeWrittenSaysSoWhenItOpens)
{
    const QString file = documents() + QStringLiteral("Soubor/Filmy.mdb");
    const QString folder = documents() + QStringLiteral("Slozka/Filmy.mdb");
    const QString writable = documents() + QStringLiteral("Volny/Filmy.mdb");
    catalogue(file);
    catalogue(folder);
    catalogue(writable);
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    ASSERT_TRUE(QFile::setPermissions(QFileInfo(folder).absolutePath(),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                                          | QFileDevice::ExeUser));
    // The reasons are read once the start has loaded the language.
    const auto fileReason = [] { return Texty::str(u"sDatabazeSouborJenProCteni"); };
    const auto folderReason = [&] { return Texty::str(u"sDatabazeSlozkaJenProCteni").arg(QFileInfo(folder).absolutePath()); };
    struct Case {
        QString path;
        std::function<QString()> reason;   // none: writable, nothing said
    };
    const Case cases[] = {
        {file, fileReason},
        {folder, folderReason},
        {writable, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        shown.clear();
        Nastaveni = NastaveniProgramu();
        writeSetting(QStringLiteral("Databaze"), c.path);
        TmainForm form;
        {
            const OwnerRightsOnly rights;
            if (!rights.ok())
                GTEST_SKIP() << "this root cannot give up its right to write any file";
            form.FormCreate();
        }
        EXPECT_EQ(Databaze::CestaDatabaze.toStdString(), c.path.toStdString()) << "it opens for browsing; " << texts().toStdString();
        if (!c.reason) {
            EXPECT_TRUE(shown.isEmpty()) << texts().toStdString();
        } else {
            ASSERT_EQ(shown.size(), 1) << texts().toStdString();
            EXPECT_EQ(shown[0].icon, TaskIcon::Warning);
            EXPECT_EQ(shown[0].text.toStdString(), Texty::str(u"sDatabazeNelzeZapisovat").arg(c.path, c.reason()).toStdString());
        }
        form.close();
    }
    QFile::setPermissions(QFileInfo(folder).absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                | QFileDevice::ExeOwner);

    // One that still needs its upgrade cannot be opened: the reason is said, not the engine's refusal.
    const QString old = documents() + QStringLiteral("Stary/Filmy.mdb");
    QDir().mkpath(QFileInfo(old).absolutePath());
    ASSERT_TRUE(VytvoritDatabazi(old));
    ASSERT_TRUE(QFile::setPermissions(old, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    shown.clear();
    Nastaveni = NastaveniProgramu();
    writeSetting(QStringLiteral("Databaze"), old);
    TmainForm form;
    {
        const OwnerRightsOnly rights;
        form.FormCreate();
    }
    ASSERT_EQ(shown.size(), 1) << texts().toStdString();
    EXPECT_TRUE(shown[0].text.endsWith(old + QStringLiteral(": ") + Texty::str(u"sDatabazeSouborJenProCteni")))
        << shown[0].text.toStdString();
    EXPECT_TRUE(Databaze::CestaDatabaze.isEmpty());
    form.close();
}
