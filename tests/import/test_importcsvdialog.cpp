// The CSV page of the import dialog: the source list, the target fields, the mapping commands
// and the run with its completion message.
#include <gtest/gtest.h>

#include "common/CatalogueFixture.h"
#include "common/TaskDialogRecorder.h"
#include "database/uDM.h"
#include "import/uImportDatabaze.h"
#include "platform/db/Query.h"
#include "texts/Texty.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

struct CsvPage {
    CatalogueFixture f{false};
    TaskDialogRecorder rec;
    TFormImport form;
    QString chosen;

    CsvPage()
    {
        Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("english.ini")));
        f.open();
        form.VybratCSV = [this] { return chosen; };
        form.Preloz();
        form.SpTBXTabControl1->setCurrentWidget(form.TabSheetCSV);
    }
    QString write(const char *name, const QByteArray &content)
    {
        const QString p = f.dir.filePath(QLatin1String(name));
        QFile out(p);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
        return p;
    }
    void choose(const QString &path)
    {
        chosen = path;
        form.SpTBXButtonEdit2SubEditButton0->click();
    }
    void map(int source, int target)
    {
        form.ListBoxCSV->setCurrentRow(source);
        form.ListBoxTabulka->setCurrentRow(target);
        form.SpeedButtonVlozit->click();
    }
    QStringList items(QListWidget *l) const
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
        return out;
    }
};

QStringList column(const char *sql)
{
    db::Query q(&DM->ADOConnectionDatabaze);
    q.setSQL(QLatin1String(sql));
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.Fields(0).AsString();
    return out;
}

} // namespace

TEST(ImportCsvPage, BuildsAMappingAndImportsNamingTheRefusedLines)
{
    CsvPage p;
    auto &F = p.form;
    ASSERT_TRUE(F.SpTBXTabControl1->isTabEnabled(1));
    ASSERT_EQ(F.ComboBoxTabulka->count(), 6);
    EXPECT_EQ(F.ComboBoxTabulka->currentIndex(), 0);
    ASSERT_EQ(F.ListBoxTabulka->count(), 54);

    // A header field beginning with "|" is a field of the file, not a fixed value.
    const QByteArray longTitle(300, 'x');
    p.choose(p.write("films.csv", "Title;Year;|x\nAlien;1979;kept\n" + longTitle + ";1980;kept\nHeat;1995x;kept\n"));
    EXPECT_EQ(p.items(F.ListBoxCSV), QStringList({"Title", "Year", "|x"}));
    EXPECT_FALSE(F.ZdrojeCSV()[2].konstanta());
    F.EditVlastniHodnota->setText("a|b");
    F.SpTBXButtonEdit1SubEditButton0->click();
    EXPECT_EQ(p.items(F.ListBoxCSV).last(), "|a|b|");

    p.map(0, 1);
    p.map(1, 15);
    p.map(2, 2);
    p.map(3, 6);
    ASSERT_EQ(F.ListBoxSeznam->count(), 4);
    EXPECT_EQ(F.ListBoxSeznam->item(0)->text(), "[0,1]Title=" + F.ListBoxTabulka->item(1)->text());
    EXPECT_EQ(F.ListBoxSeznam->item(3)->text(), "[3,6]|a|b|=" + F.ListBoxTabulka->item(6)->text());

    // The commands are held while the run lets the window repaint.
    bool importEnabled = true, mappingEnabled = true;
    QTimer::singleShot(0, &F, [&] {
        importEnabled = F.ButtonImport->isEnabled();
        mappingEnabled = F.SpeedButtonVlozit->isEnabled();
    });
    p.rec.seen.clear();
    F.ButtonImport->click();
    EXPECT_FALSE(importEnabled);
    EXPECT_FALSE(mappingEnabled);
    EXPECT_TRUE(F.ButtonImport->isEnabled());

    EXPECT_EQ(column("SELECT Nazev_filmu FROM Seznam ORDER BY Id_radku"), QStringList({"Alien", "Heat"}));
    EXPECT_EQ(column("SELECT Rok_vydani FROM Seznam ORDER BY Id_radku"), QStringList({"1979", "0"}));
    EXPECT_EQ(column("SELECT Puvodni_nazev_filmu FROM Seznam"), QStringList({"kept", "kept"}));
    EXPECT_EQ(column("SELECT Typ_media FROM Seznam"), QStringList({"a|b", "a|b"}));
    ASSERT_EQ(p.rec.seen.size(), 1);
    const TaskDialogRequest &done = p.rec.seen[0];
    EXPECT_EQ(done.icon, TaskIcon::Warning);
    EXPECT_TRUE(done.text.startsWith(Texty::str(u"sImportBylDokoncen")));
    EXPECT_TRUE(done.details.startsWith(Texty::str(u"sImportCSVNeimportovaneRadky").arg(1)));
    EXPECT_TRUE(done.details.contains(Texty::str(u"sImportCSVRadek").arg(3).arg(QString())));
    EXPECT_FALSE(done.details.contains(Texty::str(u"sImportCSVRadek").arg(4).arg(QString())));
}

// A quote left open takes the rest of the file: the report names every line it took.
TEST(ImportCsvPage, AQuoteLeftOpenNamesEveryLineItTook)
{
    CsvPage p;
    auto &F = p.form;
    p.choose(p.write("open.csv", "Title;Year\nAlien;1979\n\"Heat;1995\nRonin;1998\nTenet;2020\n"));
    p.map(0, 1);
    p.rec.seen.clear();
    F.ButtonImport->click();
    EXPECT_EQ(column("SELECT Nazev_filmu FROM Seznam"), QStringList({"Alien"}));
    ASSERT_EQ(p.rec.seen.size(), 1);
    EXPECT_EQ(p.rec.seen[0].details,
              "Lines that were not imported (3):\nLines 3 to 5: a field in quotes begins on line 3 and its closing quote "
              "is missing, so the whole rest of the file belongs to it");
}

TEST(ImportCsvPage, TheMappingFollowsItsFileAndList)
{
    CsvPage p;
    auto &F = p.form;
    const QString wide = p.write("wide.csv", "a;b;c;d;e;f;g;h\n1;2;3;4;5;6;7;8\n");

    // An empty mapping starts nothing and says so.
    p.choose(wide);
    F.ButtonImport->click();
    EXPECT_TRUE(p.rec.has(u"sImportChybiPrirazeni"));

    // "Insert all" stops at the list's last field.
    F.ComboBoxTabulka->setCurrentIndex(2);   // authors: 6 fields
    ASSERT_EQ(F.ListBoxTabulka->count(), 6);
    F.SpeedButtonVlozitVse->click();
    ASSERT_EQ(F.Prirazeni().size(), 6);
    EXPECT_EQ(F.Prirazeni().last().cil, 5);

    // Delete removes the selected item, its data with it.
    F.ListBoxSeznam->setCurrentRow(0);
    F.SpeedButtonSmazat->click();
    EXPECT_EQ(F.Prirazeni().size(), 5);
    EXPECT_EQ(F.Prirazeni().first().zdroj.pole, 1);
    EXPECT_EQ(F.ListBoxSeznam->count(), 5);

    // Another list: the positions would mean other fields, so the mapping goes.
    F.ComboBoxTabulka->setCurrentIndex(3);
    EXPECT_TRUE(F.Prirazeni().isEmpty());
    EXPECT_EQ(F.ListBoxSeznam->count(), 0);
    // Showing the page again keeps the list chosen.
    F.SpTBXTabControl1->setCurrentWidget(F.TabSheetDatabaze);
    F.SpTBXTabControl1->setCurrentWidget(F.TabSheetCSV);
    EXPECT_EQ(F.ComboBoxTabulka->currentIndex(), 3);

    // A file of the same columns keeps mapping and fixed values; another file drops both.
    F.EditVlastniHodnota->setText("x");
    F.SpTBXButtonEdit1SubEditButton0->click();
    p.map(0, 2);
    p.map(8, 1);
    p.choose(p.write("same.csv", "a;b;c;d;e;f;g;h\nNovak;Jan\n"));
    EXPECT_EQ(F.Prirazeni().size(), 2);
    EXPECT_EQ(F.ListBoxCSV->count(), 9);
    p.choose(p.write("other.csv", "name;first\nNovak;Jan\n"));
    EXPECT_TRUE(F.Prirazeni().isEmpty());
    EXPECT_EQ(p.items(F.ListBoxCSV), QStringList({"name", "first"}));

    // The file changed on disk after its columns were read: nothing is imported.
    p.map(0, 2);
    p.write("other.csv", "surname;first\nNovak;Jan\n");
    p.rec.seen.clear();
    F.ButtonImport->click();
    EXPECT_TRUE(p.rec.has(u"sImportCSVJinaHlavicka"));
    EXPECT_TRUE(column("SELECT Prijmeni FROM Kontakty").isEmpty());
    p.write("other.csv", "name;first\nNovak;Jan\n");
    F.ButtonImport->click();
    EXPECT_EQ(column("SELECT Prijmeni FROM Kontakty"), QStringList({"Novak"}));
    EXPECT_EQ(p.rec.seen.last().icon, TaskIcon::Information);
}

TEST(ImportCsvPage, Screenshots)
{
    const QString folder = qEnvironmentVariable("TABULON_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "TABULON_SCREENSHOTS not set";
    CsvPage p;
    auto &F = p.form;
    p.choose(p.write("filmy.csv", "Název;Originální název;Rok;Žánr;Poznámka\n"
                                  "Pelíšky;;1999;Komedie;\nVesničko má středisková;;1985;Komedie;\n"
                                  "Obecná škola;;1991x;Drama;\n"));
    F.EditVlastniHodnota->setText("DVD");
    F.SpTBXButtonEdit1SubEditButton0->click();
    p.map(0, 1);
    p.map(1, 2);
    p.map(2, 15);
    p.map(3, 10);
    p.map(5, 6);
    F.resize(900, 560);
    F.show();
    QTest::qWait(100);
    F.grab().save(folder + "/csv_mapping.png");
    F.ButtonImport->click();
    QTest::qWait(100);
    F.grab().save(folder + "/csv_imported.png");
    EXPECT_EQ(column("SELECT Typ_media FROM Seznam"), QStringList({"DVD", "DVD", "DVD"}));
}

// A file whose letters would be read wrong is refused when it is chosen, with its name and the
// line, and nothing of it is listed or stored.
TEST(ImportCsvPage, AFileOfMixedEncodingsIsRefusedWhenChosen)
{
    CsvPage p;
    const QString soubor = p.write("mixed.csv", "N\xC3\xA1zev;Rok\n\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD;1999\nK\xF9\xF2;2000\n");
    p.rec.seen.clear();
    p.choose(soubor);
    ASSERT_EQ(p.rec.seen.size(), 1);
    EXPECT_EQ(p.rec.seen[0].text, "The import failed. The database was left unchanged.\n" + soubor
                                      + ": the file is written in UTF-8, but line 3 holds bytes that are not UTF-8, so its "
                                        "letters would be stored wrong; save the file again in UTF-8");
    EXPECT_EQ(p.form.ListBoxCSV->count(), 0);
    EXPECT_TRUE(p.form.EditCSV->text().isEmpty());
    EXPECT_TRUE(column("SELECT Nazev_filmu FROM Seznam").isEmpty());
}
