// The writers that keep the user's data, onto a drive that fills up: the file a writer would
// replace stays whole, the user is told why with the file, and nothing says it was done.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include <cerrno>
#include <cstring>

#include "common/CatalogueFixture.h"
#include "common/TaskDialogRecorder.h"
#include "common/TestEnv.h"
#include "common/TestFiles.h"
#include "common/TinyDrive.h"
#include "database/ArchivSlozky.h"
#include "database/BackupRestore.h"
#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/uDM.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/uMainForm.h"
#include "mainwindow/uUzivatel.h"
#include "output/CsvExport.h"
#include "output/ExportObalu.h"
#include "output/HtmlExport.h"
#include "platform/IniFile.h"
#include "platform/KopieSouboru.h"
#include "platform/db/Query.h"
#include "queries/KartaZaznamu.h"
#include "queries/uNastaveniRychlehoFiltru.h"
#include "reportwindows/ReportDesigner.h"
#include "settings/CoverStorage.h"
#include "settings/Nastaveni.h"
#include "settings/uNastaveni.h"
#include "settings/uWizard.h"
#include "texts/Texty.h"

namespace {

// What a writer did on the full drive.
struct Outcome {
    bool done = false;   // it said it had written
    QString message;     // what the user is told; empty: nothing
};

Outcome thrown(const std::function<void()> &write)
{
    try {
        write();
    } catch (const std::exception &e) {
        return {false, QString::fromUtf8(e.what())};
    }
    return {true, {}};
}

QString native(const QString &path) { return QDir::toNativeSeparators(path); }
QString fullDrive(const QString &path) { return Texty::str(u"sDiskPlny").arg(native(path)); }

// What a writer leaves beside its target: nothing but the files that were there.
QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.part*"), QStringLiteral("*.XXXXXX"), QStringLiteral("*~")},
                                  QDir::Files | QDir::Hidden);
}

// A file the user keeps: an INI text a few kilobytes long, which every reader here takes.
QByteArray keptFile()
{
    QByteArray text = "[SETTINGS]\r\nVypujcitNa=9\r\n";
    for (int i = 0; text.size() < 12 * 1024; ++i)
        text += "Polozka" + QByteArray::number(i) + "=hodnota, kterou uzivatel nechce ztratit\r\n";
    return text;
}

// A user whose settings file is on `drive`, in Czech, with no catalogue.
void settingsOn(const QString &drive)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(drive + QStringLiteral("/config")));
    Program::NastavitSlozky();
    Nastaveni = NastaveniProgramu();
    Databaze::CestaDatabaze.clear();
    IniFile ini(Program::SouborNastaveni);
    ini.WriteString(QStringLiteral("SETTINGS"), QStringLiteral("LanguageFile"), QStringLiteral("czech.ini"));
    ASSERT_TRUE(ini.UpdateFile());
}

// The main window of a user whose settings are on `drive`, in Czech, with no catalogue; the
// question such a window asks is declined.
struct WindowWithSettingsOn {
    TDM dm;
    TaskDialogRecorder shown;
    std::unique_ptr<TmainForm> form;

    explicit WindowWithSettingsOn(const QString &drive)
    {
        settingsOn(drive);
        DM = &dm;
        shown.answer = 101;
        form = std::make_unique<TmainForm>();
        form->FormCreate();
        form->show();
        QCoreApplication::processEvents();
    }
    ~WindowWithSettingsOn()
    {
        form.reset();
        DM = nullptr;
    }
};

}  // namespace

// Each writer replaces a file of the user's on a drive with no room left: the file stays byte
// for byte, the message names the file and the full drive, and the writer does not report success.
TEST(FullDriveWriters, TheOldFileStaysWholeAndTheUserIsToldWhy)
{
    TINY_DRIVE_OR_RERUN(drive)
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
    if (Program::AdresarProgramu.isEmpty())
        Program::NastavitSlozky();
    CatalogueFixture cat;   // off the drive: only the files written go there
    cat.open();
    cat.openEveryList();
    const QTemporaryDir work;
    db::Query &films = cat.dm().ADOQueryDatabaze;
    const auto column = [&](int id, const char *name) {
        db::Query q(&DM->ADOConnectionDatabaze);
        q.setSQL(QStringLiteral("SELECT * FROM Seznam WHERE Id_radku = %1").arg(id));
        q.Open();
        db::Field &f = q.FieldByName(QLatin1String(name));
        return f.IsBlob() ? f.AsBytes() : f.AsString().toUtf8();
    };
    const QByteArray storedCover = column(2, "Obal");
    ASSERT_FALSE(storedCover.isEmpty());

    struct Case {
        const char *what;
        QString file;   // on the drive, holding the kept file before the drive fills
        std::function<Outcome(const QString &file)> write;
        QStringList told;                  // what the message holds
        std::function<void()> more = {};   // what else must stay as it was
    };
    const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
    const QString settings = drive + "/config/Settings.ini", covers = drive + "/obrazky/Filmy_2.png",
                  csv = drive + "/export/seznam.csv", card = drive + "/karty/film.card",
                  report = drive + "/Report/movie/Seznam.fr3", backup = drive + "/zalohy/backup.bck",
                  web = drive + "/web/html/index.html", coverExport = drive + "/obaly/Kolja.png";
    const Case cases[] = {
        {"the settings at exit", settings,
         [](const QString &file) {
             QString chyba;
             const bool ok = UlozitNastaveniPriUkonceni(file, QStringLiteral("/data/Filmy.mdb"), &chyba);
             return Outcome{ok, chyba};
         },
         {noSpace}},
        {"covers out to files", covers,
         [&](const QString &file) {
             return thrown([&] { CoverStorage::toFiles(cat.dm(), QFileInfo(file).path() + '/', cat.path); });
         },
         {fullDrive(covers)},
         [&] {
             EXPECT_EQ(column(2, "Obal"), storedCover) << "the stored copy stays";
             EXPECT_TRUE(column(2, "Obal_umisteni").isEmpty()) << "and is not pointed at the file";
         }},
        {"a CSV export", csv,
         [&](const QString &file) {
             QString rezim;
             return thrown([&] {
                 CsvExport::Zapsat(films, rezim, {{QStringLiteral("Název"), QStringLiteral("Nazev_filmu")}}, file);
             });
         },
         {fullDrive(csv)}},
        {"an HTML export", web,
         [&](const QString &) {
             HtmlExport::Volby v;
             v.slozka = drive + "/web";
             v.katalog = cat.path;
             return thrown([&] {
                 HtmlExport::Exportovat(HtmlExport::DruhStranky::Film, films, Editace::RezimEditaceFilmu, v, Nastaveni,
                                        TestEnv::binDir() + '/');
             });
         },
         {Texty::str(u"sDiskPlny").section(QLatin1Char('%'), 0, 0), drive + "/web"}},
        {"a cover export", coverExport,
         [&](const QString &file) {
             ExportObalu::Moznosti m;
             m.slozka = QFileInfo(file).path();
             m.obaly = {true, false, false};
             const ExportObalu::Vysledek v = ExportObalu::Exportovat(films, m);
             return Outcome{v.zapsano > 0 || v.chyby.isEmpty(), ExportObalu::ZpravaODokonceni(v)};
         },
         {Texty::str(u"sDiskPlny").section(QLatin1Char('%'), 0, 0)}},
        {"a record card", card,
         [&](const QString &file) {
             return thrown([&] { Karta::UlozitKartu(films, false, cat.path, work.filePath(QStringLiteral("karta")), file); });
         },
         {fullDrive(card)}},
        {"a report template", report,
         [](const QString &file) {
             TaskDialogRecorder shown;
             TFormNavrhSestavy navrh(Program::AdresarProgramu + QStringLiteral("Report/movie/Films with covers.fr3"),
                                     file);
             const bool ok = navrh.ButtonUlozitClick();
             return Outcome{ok, shown.texts().join(QLatin1Char('\n'))};
         },
         {fullDrive(report)}},
        {"a backup", backup,
         [&](const QString &file) {
             cat.close();
             backup::BackupOptions options;
             options.folder = QFileInfo(file).path();
             options.includeSettings = false;
             options.settingsDir = options.programDir = options.userDir = work.filePath(QStringLiteral("nic"));
             TJvZlibMultiple archiver;
             return thrown([&] { backup::makeBackup(cat.path, options, archiver, {}); });
         },
         {fullDrive(backup)},
         [&] { EXPECT_EQ(QDir(drive + "/zalohy").entryList(QDir::Files), QStringList{"backup.bck"}); }},
    };
    const QByteArray kept = keptFile();
    for (const Case &c : cases)
        TestFiles::put(c.file, kept);
    TinyDrive::fill(drive);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = c.write(c.file);
        EXPECT_FALSE(o.done);
        EXPECT_TRUE(TestFiles::get(c.file) == kept) << "the kept file is whole";
        EXPECT_EQ(leftovers(QFileInfo(c.file).path()), QStringList());
        for (const QString &part : c.told)
            EXPECT_TRUE(o.message.contains(part)) << o.message.toStdString() << "\nlacks: " << part.toStdString();
        if (c.more)
            c.more();
    }
    Editace::RezimEditaceFilmu.clear();
}

// Quitting on a full drive: the settings file keeps what it held and the user hears of it
// once, with the file and the cause.
TEST(FullDriveWriters, QuittingOnAFullDriveKeepsTheSettingsAndSaysSo)
{
    TINY_DRIVE_OR_RERUN(drive)
    WindowWithSettingsOn user(drive);
    TaskDialogRecorder &shown = user.shown;
    {
        user.form->close();   // what a quit writes, written once with room to spare
        const QByteArray kept = TestFiles::get(Program::SouborNastaveni);
        ASSERT_GT(kept.size(), 1000);

        TmainForm again;
        again.FormCreate();
        again.show();
        QCoreApplication::processEvents();
        Nastaveni.VypujcitNa = 11;   // a change the quit would write
        TinyDrive::fill(drive);
        shown.seen.clear();
        again.close();
        ASSERT_EQ(shown.seen.size(), 1) << shown.texts().join(" / ").toStdString();
        EXPECT_EQ(shown.seen[0].icon, TaskIcon::Error);
        EXPECT_EQ(shown.seen[0].text, Texty::str(u"sNastaveniNelzeUlozit")
                                          .arg(native(Program::SouborNastaveni), fullDrive(Program::SouborNastaveni)));
        EXPECT_TRUE(TestFiles::get(Program::SouborNastaveni) == kept) << "the settings file is whole";
        EXPECT_EQ(leftovers(QFileInfo(Program::SouborNastaveni).path()), QStringList());
    }
}

// Every window that saves the settings, on a full drive: the file stays as it was and the user
// reads which file could not be saved and why, in the program's language.
TEST(FullDriveWriters, EveryWindowSavingTheSettingsSaysWhichFileAndWhy)
{
    TINY_DRIVE_OR_RERUN(drive)
    WindowWithSettingsOn user(drive);
    TaskDialogRecorder &shown = user.shown;
    TmainForm &form = *user.form;
    {
        form.UlozitRozlozeniNastroju(QStringLiteral("Pokladna"));   // written with room, deleted below
        const std::pair<const char *, std::function<void()>> saves[] = {
            {"the user's own data",
             [] {
                 TFormUzivatel u;
                 u.EditJmeno->setText(QStringLiteral("Jana"));
                 u.ButtonUlozitClick();
             }},
            {"a toolbar layout", [&] { form.UlozitRozlozeniNastroju(QStringLiteral("Sklad")); }},
            {"deleting a toolbar layout",
             [&] {
                 form.tbRozvrzeniComboBox->setCurrentIndex(form.tbRozvrzeniComboBox->findText(QStringLiteral("Pokladna")));
                 form.aSmazatRozlozeniExecute();
             }},
            {"a filter kept for later",
             [&] {
                 form.ComboBoxFiltrText->setEditText(QStringLiteral("Kolja"));
                 form.aUlozitFiltrExecute();
             }},
            {"the quick filter's columns",
             [&] {
                 TFormNastaveniRychlehoFiltru f(*form.Views, &form);
                 f.ButtonUlozitClick();
             }},
            {"the first start's wizard",
             [&] {
                 TFormWizard w(nullptr, &form);
                 w.FormClose();
             }},
            {"the settings dialog",
             [&] {
                 TFormNastaveniProgramu d(nullptr, &form);
                 d.ButtonUlozitClick();
             }},
        };
        const QString file = Program::SouborNastaveni;
        const QByteArray kept = TestFiles::get(file);
        TinyDrive::fill(drive);
        for (const auto &[what, save] : saves) {
            SCOPED_TRACE(what);
            shown.seen.clear();
            save();
            ASSERT_EQ(shown.seen.size(), 1) << shown.texts().join(" / ").toStdString();
            EXPECT_EQ(shown.seen[0].text, Texty::str(u"sNastaveniNelzeUlozit").arg(native(file), fullDrive(file)));
            EXPECT_TRUE(TestFiles::get(file) == kept) << "the settings file is whole";
        }
        EXPECT_EQ(leftovers(QFileInfo(file).path()), QStringList());
    }
}
