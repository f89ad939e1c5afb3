// The film and book record engine on fixture rows, without windows.
#include "EditingFixture.h"

#include "database/Databaze.h"
#include "settings/Nastaveni.h"
#include "platform/DateHelper.h"
#include "platform/TextHelpers.h"
#include "settings/CoverStorage.h"

#include <QDir>

using Zaznam::Druh;
using Zaznam::Editor;

namespace {

// A film with every column of the record set (the cover as a file of slot 1 where a save in
// files mode keeps it).
qint64 fullFilm(const QString &coverPath)
{
    // The path is pasted into the SQL text, so it must hold no double quote; an empty one stores
    // an empty string. The last value, "10100001", sets flags 1, 3 and 8.
    DM->ADOConnectionDatabaze.Execute(
        "INSERT INTO Seznam (Nazev_filmu, Puvodni_nazev_filmu, Cislo_disku, Vlastni_cislo_disku, Datum_vlozeni, "
        "Typ_media, Pocet_disku, Hodnoceni, Vlastni_hodnoceni, Zanr, Zvuk, Titulky, Delka_filmu, Vydavatelstvi, "
        "Rok_vydani, Zeme, Popis, Rezie, Producent, Shlednuto, Hlavni_role, Namet, Scenar, Hudba, Kamera, "
        "Poznamka_film, URL, Oceneni, Format_videa, Datum_porizeni, Cena_media, Umisteni, Region, Bonusy, "
        "Poznamka_disk, Film_s_menu, Vyrazeno, Vlastni_pole_1, Vlastni_pole_2, Vlastni_pole_3, Vlastni_CheckBox, "
        "Obal_umisteni, Pujceno, Kontakt_cislo, Pocet_pujceni, Vlastni_pocitadlo, Datum_pujceni, Datum_vraceni, "
        "Priznak) VALUES (\"Samotáři\", \"Loners\", 7, \"A-7\", #3/4/2001#, \"DVD\", 2, 80, \"3\", \"drama\", "
        "\"DD 5.1\", \"české\", 103, \"Bontonfilm\", 2000, \"Česko\", \"Řádek 1\r\nŘádek 2\", \"David Ondříček\", "
        "\"Lucky Man\", True, \"Jitka Schneiderová, Ivan Trojan\", \"Petr Zelenka\", \"Petr Zelenka\", "
        "\"Ecstasy of Saint Theresa\", \"Richard Řeřicha\", \"pozn\", \"https://example.org/s\", \"Lev\", \"16:9\", "
        "#5/6/2002#, 249.9, \"Police 3\", \"2\", \"trailer\", \"disk ok\", True, False, \"v1\", \"v2\", \"v3\", "
        "True, \"" + coverPath + "\", True, \"1\", 4, 2, #1/2/2003#, #1/9/2003#, \"10100001\")");
    // The highest id is taken as that of the row just inserted, which holds while ids grow and
    // nothing else inserts in between.
    db::Query q(&DM->ADOConnectionDatabaze);
    q.setSQL("SELECT Max(Id_radku) AS m FROM Seznam");
    q.Open();
    return q.Fields(0).AsLargeInt();
}

qint64 fullBook()
{
    // Each path of the electronic versions ends with CR LF, the form a save writes, so the column
    // can come back unchanged. The contents text has its line break as CR LF too.
    DM->ADOConnectionDatabaze.Execute(
        "INSERT INTO SeznamKnih (Nazev_knihy, Originalni_nazev_knihy, Cislo_knihy, Inventarni_cislo, Datum_vlozeni, "
        "Typ_media, Pocet_vytisku, Isbn, Autor, Zanr, Podzanr, Poznamka, Datum_porizeni, Cena_media, Hodnoceni, "
        "Vlastni_hodnoceni, Pocet_stran, Rok_vydani, Hlavni_hrdina, Obsah, Umisteni, Nakladatelstvi, Edice, "
        "Prekladatel, Ilustrace, Naklad_vytisku, Stav, Precteno, Elektronicka_verze, Typ_publikace, Serie, "
        "Poradi_v_serii, Vydani, Autor_obalky, Jazyk, Jazyk_originalu, Vazba, Knizni_fond, Rok_vydani_originalu, "
        "URL, Oceneni, Vyrazeno, Zacatek_cteni, Docteno, Vlastni_pole_1, Vlastni_pole_2, Vlastni_pole_3, "
        "Vlastni_pole_4, Vlastni_pole_5, Vlastni_pole_6, Vlastni_CheckBox, Pujceno, Priznak) VALUES "
        "(\"Krakatit\", \"Krakatit\", 9, \"INV-9\", #2/3/2010#, \"kniha\", 3, \"80-1\", \"Karel Čapek\", \"román\", "
        "\"sci-fi\", \"pozn\", #2/4/2010#, 120.5, 90, \"5\", \"320\", 1924, \"Prokop\", \"Obsah\r\ndruhý\", \"B2\", "
        "\"Aventinum\", \"Spisy\", \"-\", \"Josef Čapek\", \"5000\", \"dobrý\", True, "
        "\"/knihy/krakatit.pdf\r\n/knihy/krakatit.epub\r\n\", \"román\", \"Spisy\", \"7\", \"1.\", \"J. Č.\", "
        "\"čeština\", \"čeština\", \"vázaná\", \"hlavní\", 1924, \"https://example.org/k\", \"-\", False, #1/5/2020#, "
        "#2/1/2020#, \"a\", \"b\", \"c\", \"d\", \"e\", \"f\", True, False, \"01000000\")");
    db::Query q(&DM->ADOConnectionDatabaze);
    q.setSQL("SELECT Max(Id_radku) AS m FROM SeznamKnih");
    q.Open();
    return q.Fields(0).AsLargeInt();
}

QMap<QString, QString> withoutStamps(QMap<QString, QString> m)
{
    // A save may stamp these two columns, so they would differ even when the record itself is
    // untouched. The map is a copy, and the caller's stays whole.
    m.remove("Datum_posledni_uprava");
    m.remove("Editoval");
    return m;
}

} // namespace

TEST_F(EditingTest, FilmAndBookWithEveryColumnSaveBackUnchanged)
{
    // The cover file stands where files mode keeps it, so a save leaves it in place.
    const qint64 film = fullFilm(QString());
    // The film is inserted without a path first, because the file name depends on the row's id,
    // which exists only after the insert. The path is then set by the UPDATE below.
    const QString cover = CoverStorage::NazevSouboruObalu(Databaze::AdresarObrazku, Databaze::CestaDatabaze, false, 1,
                                                          int(film), DruhObrazku::Png);
    const ObrazekObalu png = pngCover();
    {
        // The block closes the file, so its bytes are on disk before the editor loads the cover.
        QFile f(cover);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png.data);
    }
    exec(QStringLiteral("UPDATE Seznam SET Obal_umisteni = \"%1\" WHERE Id_radku = %2").arg(cover).arg(film));
    const qint64 book = fullBook();
    // The rows were inserted past the list queries; reopening the catalogue makes the lists show
    // them, which gotoRow needs.
    cat.close();
    cat.open();
    cat.openEveryList();

    for (auto [druh, id, table] : {std::tuple{Druh::Film, film, QStringLiteral("Seznam")},
                                   std::tuple{Druh::Kniha, book, QStringLiteral("SeznamKnih")}}) {
        SCOPED_TRACE(table.toStdString());
        // Taken before the editor touches the row, as the reference for the comparison after the
        // save.
        const auto before = row(table, id);
        Editor e(druh);
        gotoRow(e.seznam(), id);
        e.rezim() = "edit";
        e.Nacti();
        EXPECT_EQ(e.idRadku, id);
        // Loading alone must not count as a change: a conversion that did not come back the same
        // would give 1 here.
        e.ZkontrolujZmeny();
        EXPECT_EQ(e.StavZmen, 0);
        ASSERT_EQ(e.Uloz(nullptr), Editor::Vysledek::Ulozeno) << e.posledniChyba.toStdString();
        EXPECT_EQ(withoutStamps(row(table, id)), withoutStamps(before));
        // A successful save clears the mode, so an editor used again has to be given its mode
        // first.
        EXPECT_TRUE(e.rezim().isEmpty());
    }
    EXPECT_EQ(fileBytes(cover), png.data);   // the picture keeps its bytes
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(EditingTest, NewFilmStoresTheFallbacks)
{
    // The replacement price is kept as text with a decimal comma; a new film takes it when its own
    // price is not a number.
    Nastaveni.VychoziCenaMedia = "12,5";
    Editor e(Druh::Film);
    e.rezim() = "novy";
    e.VymazUdaje();
    e.VychoziUdaje();
    EXPECT_EQ(e.f.text("ComboBoxRegion"), "2");
    EXPECT_EQ(e.f.h.value("ComboBoxVlastniHodnoceni").toInt(), 4);
    EXPECT_TRUE(e.f.h.value("CheckBoxFilmSmenu").toBool());
    e.ZapamatujUdaje();
    e.f.setText("EditNazevFilmu", "Nový");
    e.f.setText("EditCisloDisku", "10");
    // The inputs from here on are ones the save replaces or shortens: a price that is no number
    // becomes 12.5, 300 characters become 255, and a disc count of "x" becomes 1.
    e.f.setText("EditCenaMedia", "levné");
    e.f.setText("EditRezie", QString(300, u'R'));
    e.f.setText("EditPocetDisku", "x");
    ASSERT_EQ(e.Uloz(nullptr), Editor::Vysledek::Ulozeno) << e.posledniChyba.toStdString();
    const auto r = row("Seznam", e.idRadku);
    EXPECT_EQ(r["Delka_filmu"], "0");
    EXPECT_EQ(r["Rok_vydani"], "0");
    EXPECT_EQ(QString(r["Cena_media"]).replace(',', '.').toDouble(), 12.5);
    EXPECT_EQ(e.f.text("EditCenaMedia"), "12,5");             // the edit shows the replacement
    // The director is cut to 255 characters without a question, unlike an overlong title, which
    // makes the save fail.
    EXPECT_EQ(r["Rezie"], QString(255, u'R'));
    EXPECT_EQ(e.f.text("EditRezie").size(), 255);
    EXPECT_EQ(r["Pocet_disku"], "1");
    EXPECT_EQ(r["Pocet_pujceni"], "0");
    EXPECT_EQ(r["Vlastni_pocitadlo"], "0");
    // A film lent to nobody stores null as its contact, where the counters above store 0.
    EXPECT_EQ(r["Kontakt_cislo"], "<null>");
    EXPECT_EQ(r["Vlastni_hodnoceni"], "4");
    EXPECT_EQ(r["Datum_vlozeni"], DateHelper::formatDate(QDate::currentDate()));   // empty date: today
    EXPECT_EQ(count("Seznam"), CatalogueFixture::Films + 1);
}

TEST_F(EditingTest, FlagsAreEightCharactersAndShortTextsAskNothing)
{
    Editor e(Druh::Film);
    e.rezim() = "novy";
    e.VymazUdaje();
    // Flag n is the nth character from the left, so 1, 3 and 8 give "10100001".
    for (int n : {1, 3, 8}) e.f.h[QStringLiteral("Priznak%1").arg(n)] = true;
    e.f.setText("EditNazevFilmu", "Vlajky");
    e.f.setText("EditCisloDisku", "11");
    ASSERT_EQ(e.Uloz(nullptr), Editor::Vysledek::Ulozeno);
    EXPECT_EQ(row("Seznam", e.idRadku)["Priznak"], "10100001");

    struct Case { const char *stored; int checked; };
    // With "0100" flag 2 is on, and flags 5 to 8, which have no character, count as off. In the
    // empty case checked is 0, which equals no n from 1 to 8, so all flags must be off.
    for (const Case c : {Case{"0100", 2}, Case{"", 0}}) {
        SCOPED_TRACE(c.stored);
        exec(QStringLiteral("UPDATE Seznam SET Priznak = \"%1\" WHERE Id_radku = 1").arg(c.stored));
        // The row was changed by direct SQL, so the list is reopened on it before the editor
        // loads.
        e.ZnovuOtevrit(1);
        e.rezim() = "edit";
        e.Nacti();
        for (int n = 1; n <= 8; ++n) EXPECT_EQ(e.f.h.value(QStringLiteral("Priznak%1").arg(n)).toBool(), n == c.checked);
        // Set by hand so that the result below comes from this check and is not left over from an
        // earlier one.
        e.StavZmen = 0;
        e.ZkontrolujZmeny();
        EXPECT_EQ(e.StavZmen, 0);
    }
}

TEST_F(EditingTest, CaseRulesAndApostrophes)
{
    // The setting is named after the film title, but the original title is raised to capitals as
    // well.
    Nastaveni.PriUlozeniPrevadetNazevFilmuNaVelkaPismena = true;
    Editor e(Druh::Film);
    e.rezim() = "novy";
    e.VymazUdaje();
    e.f.setText("EditNazevFilmu", "tom's \"žluťoučký\" kůň");
    e.f.setText("EditPuvodniNazevFilmu", "horse");
    // The genre goes the other way: it is stored in small letters with no setting made for it
    // here.
    e.f.setText("EditZanr", "KOMEDIE");
    e.f.setText("EditCisloDisku", "12");
    ASSERT_EQ(e.Uloz(nullptr), Editor::Vysledek::Ulozeno);
    const auto r = row("Seznam", e.idRadku);
    // Both the apostrophe and the double quote are stored as an acute accent, one character for
    // one.
    EXPECT_EQ(r["Nazev_filmu"], "TOM´S ´ŽLUŤOUČKÝ´ KŮŇ");
    EXPECT_EQ(r["Puvodni_nazev_filmu"], "HORSE");
    EXPECT_EQ(r["Zanr"], "komedie");
    EXPECT_EQ(e.f.text("EditNazevFilmu"), "TOM'S \"ŽLUŤOUČKÝ\" KŮŇ");   // the control shows the case, not the accents
}

TEST_F(EditingTest, CodeListsGainTheValuesInTheirOrder)
{
    Editor film(Druh::Film);
    film.rezim() = "novy";
    film.VymazUdaje();
    film.f.setText("EditNazevFilmu", "Ciselniky");
    film.f.setText("EditCisloDisku", "13");
    film.f.setText("EditZanr", "Western");
    film.f.setText("EditVlastniPole1", "moje");
    // During the save the fixture's hook collects each list name and value in codeLists, in the
    // order of the calls.
    ASSERT_EQ(film.Uloz(nullptr), Editor::Vysledek::Ulozeno);
    QStringList names;
    for (const auto &[n, t] : codeLists) names << n;
    // All 17 lists are offered a value, even those whose field this test left alone, such as Zvuk.
    EXPECT_EQ(names.join(','), "Typ_media,Zanr,Zvuk,Titulky,Vydavatelstvi,Zeme,Rezie,Producent,Hlavni_role,Namet,"
                               "Scenar,Hudba,Kamera,Oceneni,Format_videa,Umisteni,Vlastni_pole");
    // The list gets the genre after the case rule, so "Western" arrives as "western".
    EXPECT_TRUE(codeLists.contains(std::pair<QString, QString>("Zanr", "western")));
    EXPECT_TRUE(codeLists.contains(std::pair<QString, QString>("Vlastni_pole", "moje")));

    // Without this the film's entries would be counted among the book's.
    codeLists.clear();
    Editor book(Druh::Kniha);
    book.rezim() = "novy";
    book.VymazUdaje();
    book.f.setText("EditNazevKnihy", "Kniha");
    book.f.setText("EditCisloKnihy", "5");
    book.f.setText("EditVydani", "první");
    ASSERT_EQ(book.Uloz(nullptr), Editor::Vysledek::Ulozeno);
    names.clear();
    for (const auto &[n, t] : codeLists) names << n;
    EXPECT_EQ(names.size(), 19);
    // The edition was filled in, yet no code list of that name is offered its value.
    EXPECT_FALSE(names.contains("Vydani"));
    EXPECT_EQ(names.last(), "Vlastni_pole_Knihy");
}

TEST_F(EditingTest, SaveWritesTheLoadedRowWhateverTheListShows)
{
    // Rows the edits must not touch, kept for comparison.
    const auto kolja = row("Seznam", 2), arie = row("Seznam", 3);
    // A quick letter filter that excludes the edited film.
    Editor e(Druh::Film);
    gotoRow(e.seznam(), 1);
    e.rezim() = "edit";
    e.Nacti();
    // Setting the filter does not run the list query; it takes effect at ZnovuOtevrit, after the
    // save.
    StavDotazu[Seznam::Filmy].FiltrPismene = "Nazev_filmu LIKE \"K%\"";
    e.f.setText("EditZeme", "Slovensko");
    // The save goes by the id remembered at loading, so the row the list stands on does not
    // matter.
    ASSERT_EQ(e.Uloz(nullptr), Editor::Vysledek::Ulozeno);
    e.ZnovuOtevrit(e.idRadku);
    EXPECT_EQ(row("Seznam", 1)["Zeme"], "Slovensko");
    EXPECT_EQ(row("Seznam", 2), kolja);
    EXPECT_EQ(e.seznam().RecordCount(), 1);   // the list no longer shows it
    // The saved film is filtered out, so the list stands on the one row left, film 2.
    EXPECT_EQ(e.seznam().FieldByName("Id_radku").AsInteger(), 2);

    // A list loaded by the SQL box; the save reopens it with the list's own query.
    StavDotazu[Seznam::Filmy].FiltrPismene.clear();
    db::Query &q = e.seznam();
    q.Close();
    // This list holds a single row, so it stands on film 3 without a search.
    q.setSQL("SELECT * FROM Seznam WHERE Cislo_disku = 3");
    q.Open();
    e.rezim() = "edit";
    e.Nacti();
    ASSERT_EQ(e.idRadku, 3);
    e.f.setText("EditBonusy", "bonus");
    ASSERT_EQ(e.Uloz(nullptr), Editor::Vysledek::Ulozeno);
    e.ZnovuOtevrit(e.idRadku);
    EXPECT_EQ(row("Seznam", 3)["Bonusy"], "bonus");
    EXPECT_EQ(row("Seznam", 2), kolja);
    // The hand-written SQL is gone: the list has its own query again, with all the films, and
    // stands on the edited one.
    EXPECT_EQ(q.RecordCount(), CatalogueFixture::Films);
    EXPECT_EQ(q.FieldByName("Id_radku").AsInteger(), 3);   // found by key
    Q_UNUSED(arie);
}

TEST_F(EditingTest, OverlongTextIsRefusedBeforeAnyWrite)
{
    const QByteArray before = fileBytes(cat.path);
    Editor e(Druh::Film);
    gotoRow(e.seznam(), 1);
    e.rezim() = "edit";
    e.Nacti();
    // One character over the 255 that fit.
    e.f.setText("EditNazevFilmu", QString(256, u'x'));
    EXPECT_EQ(e.Uloz(nullptr), Editor::Vysledek::Chyba);
    // Fatal, because asked[0] is read next.
    ASSERT_EQ(asked.size(), 1);
    // The message names the field by its label in the chosen language.
    EXPECT_TRUE(asked[0].text.contains(Texty::text(u"FORMEDITACE", u"LabelNazevFilmu"))) << asked[0].text.toStdString();
    EXPECT_EQ(e.rezim(), "edit");
    EXPECT_EQ(e.f.text("EditNazevFilmu").size(), 256);   // the form keeps its text
    // The catalogue file is compared byte by byte, so even a write that was undone later would be
    // noticed if it left a trace.
    EXPECT_EQ(fileBytes(cat.path), before);
}

TEST_F(EditingTest, FailedCoverWriteLeavesNoRowAndNoFile)
{
    // The pictures "folder" lies below a plain file: no cover can be written there.
    QFile plain(cat.dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    Databaze::AdresarObrazku = cat.dir.filePath("plain/Pictures/");
    Editor e(Druh::Film);
    e.rezim() = "novy";
    e.VymazUdaje();
    e.f.setText("EditNazevFilmu", "S obalem");
    e.f.setText("EditCisloDisku", "20");
    e.f.obaly[0].obrazek = pngCover();
    // The picture is put into the slot directly, so the flag that marks it as changed has to be
    // set as well.
    e.f.obaly[0].zmenen = true;
    EXPECT_EQ(e.Uloz(nullptr), Editor::Vysledek::Chyba);
    // The new row must not outlive the failed cover: the table has as many films as before.
    EXPECT_EQ(count("Seznam"), CatalogueFixture::Films);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].icon, TaskIcon::Error);
    EXPECT_EQ(e.rezim(), "novy");
    EXPECT_EQ(e.f.text("EditNazevFilmu"), "S obalem");
    // The trailing star in the pattern also catches a temporary name built by adding to ".png".
    EXPECT_TRUE(QDir(cat.dir.path()).entryList({"*.png*"}, QDir::Files).isEmpty());
    // The query is usable again: the next save goes through.
    Databaze::AdresarObrazku = cat.picturesDir;
    // The same editor is used without loading or clearing, since the failure left its mode and
    // fields as they were.
    ASSERT_EQ(e.Uloz(nullptr), Editor::Vysledek::Ulozeno) << e.posledniChyba.toStdString();
    const QString path = row("Seznam", e.idRadku)["Obal_umisteni"];
    EXPECT_EQ(fileBytes(path), e.f.obaly[0].obrazek->data);
    EXPECT_EQ(QDir(cat.picturesDir).entryList(QDir::Files).size(), 1);   // no temporary file left
}

TEST_F(EditingTest, CoversByStorageMode)
{
    // Database mode: a cover kept as a file moves into the record; the old file goes.
    const QString old = cat.picturesDir + "stary.png";
    const ObrazekObalu png = pngCover(Qt::green);
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png.data);
    }
    exec(QStringLiteral("UPDATE Seznam SET Obal_umisteni = \"%1\" WHERE Id_radku = 1").arg(old));
    // 1 keeps covers in the database and 0 keeps them as files.
    Nastaveni.UkladatObrazky = 1;
    Editor e(Druh::Film);
    e.ZnovuOtevrit(1);
    e.rezim() = "edit";
    e.Nacti();
    ASSERT_TRUE(e.f.obaly[0].obrazek);
    // The slot tells where the cover was loaded from, not where the setting will put it; the save
    // moves it.
    EXPECT_EQ(e.f.obaly[0].umisteni, Zaznam::SlotObalu::Disk);
    ASSERT_EQ(e.Uloz(nullptr), Editor::Vysledek::Ulozeno);
    EXPECT_FALSE(QFile::exists(old));
    // The path column is emptied along with the move, so the record does not point to the deleted
    // file.
    EXPECT_EQ(row("Seznam", 1)["Obal_umisteni"], "");
    // Loading again shows that the picture now comes from the record, with the same bytes.
    e.ZnovuOtevrit(1);
    e.Nacti();
    ASSERT_TRUE(e.f.obaly[0].obrazek);
    EXPECT_EQ(e.f.obaly[0].obrazek->data, png.data);
    EXPECT_EQ(e.f.obaly[0].umisteni, Zaznam::SlotObalu::Databaze);

    // Files mode, a book: slot 2 becomes the named file.
    Nastaveni.UkladatObrazky = 0;
    Editor b(Druh::Kniha);
    b.ZnovuOtevrit(1);
    b.rezim() = "edit";
    b.Nacti();
    // The array counts from 0, so index 1 is slot 2 and goes to the Obal2 columns.
    b.f.obaly[1].obrazek = png;
    b.f.obaly[1].zmenen = true;
    b.ZkontrolujZmeny();
    EXPECT_EQ(b.StavZmen, 1);   // a changed cover is a change
    ASSERT_EQ(b.Uloz(nullptr), Editor::Vysledek::Ulozeno);
    const auto r = row("SeznamKnih", 1);
    // The name is built from the catalogue, the kind, the slot and the row id: slot 2 of book 1
    // gives "Filmy_book_2_1.png".
    EXPECT_EQ(r["Obal2_umisteni"], cat.picturesDir + "Filmy_book_2_1.png");
    EXPECT_EQ(fileBytes(r["Obal2_umisteni"]), png.data);
    // In files mode the picture column itself stays null; the record holds the path alone.
    EXPECT_EQ(r["Obal2"], "<null>");

    // A cover path outside the pictures folder is never deleted.
    const QString outside = cat.dir.filePath("venku.png");
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png.data);
    }
    exec(QStringLiteral("UPDATE Seznam SET Obal_umisteni = \"%1\" WHERE Id_radku = 2").arg(outside));
    Nastaveni.UkladatObrazky = 1;
    e.ZnovuOtevrit(2);
    e.rezim() = "edit";
    e.Nacti();
    ASSERT_EQ(e.Uloz(nullptr), Editor::Vysledek::Ulozeno);
    EXPECT_TRUE(QFile::exists(outside));
}

TEST_F(EditingTest, DuplicateQuestionListsBothAndNoWritesNothing)
{
    // The two rows differ from each other only in letter case, and both must be reported, so
    // titles are compared without regard to case.
    exec("INSERT INTO Seznam (Nazev_filmu, Puvodni_nazev_filmu, Cislo_disku) VALUES (\"Dvojník\", \"Double\", 5)");
    exec("INSERT INTO Seznam (Nazev_filmu, Puvodni_nazev_filmu, Cislo_disku) VALUES (\"DVOJNÍK\", \"double\", 6)");
    // The list shows no row: the table is asked all the same.
    StavDotazu[Seznam::Filmy].FiltrPismene = "Nazev_filmu LIKE \"Q%\"";
    Editor e(Druh::Film);
    e.ZnovuOtevrit();
    e.rezim() = "novy";
    e.VymazUdaje();
    e.f.setText("EditNazevFilmu", "Dvojník");
    e.f.setText("EditPuvodniNazevFilmu", "Double");
    e.f.setText("EditCisloDisku", "30");
    // 101 refuses the save and 100, used further down, accepts it.
    answers = {101};
    EXPECT_EQ(e.Uloz(nullptr), Editor::Vysledek::Odmitnuto);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].text.contains("Dvojník (číslo 5)")) << asked[0].text.toStdString();
    EXPECT_TRUE(asked[0].text.contains("DVOJNÍK (číslo 6)"));
    // The refusing button is the default, so confirming without reading stores no duplicate.
    EXPECT_EQ(asked[0].defaultButton, 101);
    EXPECT_EQ(count("Seznam"), CatalogueFixture::Films + 2);
    // After a refusal the mode and the fields stay, so the same save can be tried again with
    // another answer.
    EXPECT_EQ(e.rezim(), "novy");
    EXPECT_EQ(e.f.text("EditCisloDisku"), "30");
    answers = {100};
    EXPECT_EQ(e.Uloz(nullptr), Editor::Vysledek::Ulozeno);
    EXPECT_EQ(count("Seznam"), CatalogueFixture::Films + 3);

    // An edited film is never asked about.
    asked.clear();
    e.ZnovuOtevrit(e.idRadku);
    e.rezim() = "edit";
    // Nothing is loaded before this save; the form still holds the values just stored. The two
    // twins are still in the table, yet no question comes.
    EXPECT_EQ(e.Uloz(nullptr), Editor::Vysledek::Ulozeno);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(EditingTest, BookDifferences)
{
    Editor b(Druh::Kniha);
    b.rezim() = "novy";
    b.VymazUdaje();
    b.f.setText("EditNazevKnihy", "Nová");
    b.f.setText("EditCisloKnihy", "3");
    b.f.setText("EditCenaMedia", "drahé");
    b.f.setText("EditJazykOriginalu", "angličtina");
    b.f.setText("EditZacatekCteni", "");
    // The control's value is a list with one path per item; the save joins them into one text.
    b.f.h["ListBoxElektronickaVerze"] = QStringList{"/a.pdf", "/b's.epub"};
    ASSERT_EQ(b.Uloz(nullptr), Editor::Vysledek::Ulozeno);
    auto r = row("SeznamKnih", b.idRadku);
    EXPECT_EQ(QString(r["Cena_media"]).replace(',', '.').toDouble(), 0.0);             // books fall back to 0, not a setting
    EXPECT_EQ(r["Zacatek_cteni"], "<null>");
    // Each path ends with CR LF, the last one too. The apostrophe stays, while in a title it would
    // become an accent, because a changed path would no longer find its file.
    EXPECT_EQ(r["Elektronicka_verze"], "/a.pdf\r\n/b's.epub\r\n");   // paths kept as they are

    // The next new book keeps the original language; the reading dates can be emptied.
    b.VymazUdaje();
    // Clearing empties the form for the next book but leaves this one value standing.
    EXPECT_EQ(b.f.text("EditJazykOriginalu"), "angličtina");
    // The stored path deliberately lacks its line end, while a save would write one.
    exec(QStringLiteral("UPDATE SeznamKnih SET Zacatek_cteni = #1/5/2020#, Elektronicka_verze = \"/x.pdf\" "
                        "WHERE Id_radku = %1").arg(b.idRadku));
    b.ZnovuOtevrit(b.idRadku);
    b.rezim() = "edit";
    b.Nacti();
    EXPECT_EQ(b.f.h.value("ListBoxElektronickaVerze").toStringList(), QStringList{"/x.pdf"});
    b.ZkontrolujZmeny();
    EXPECT_EQ(b.StavZmen, 0);   // no final line end asks nothing
    // The row now has a date, so the null checked below shows that emptying the field really
    // overwrites it.
    b.f.setText("EditZacatekCteni", "");
    b.f.setText("EditDocteno", "nedatum");
    ASSERT_EQ(b.Uloz(nullptr), Editor::Vysledek::Ulozeno);
    r = row("SeznamKnih", b.idRadku);
    EXPECT_EQ(r["Zacatek_cteni"], "<null>");
    // Text that is no date is dropped, and the field shows this after the save.
    EXPECT_EQ(b.f.text("EditDocteno"), "");
}

TEST_F(EditingTest, LentFilmFindsItsContactByQuery)
{
    // The contacts list is filtered down to Eva; Kolja is lent to Jan (1).
    db::Query &k = DM->ADOQueryKontakty;
    k.Close();
    // The list holds contact 2 alone, so a search within it could not find contact 1.
    k.setSQL("SELECT * FROM Kontakty WHERE Cislo = 2");
    k.Open();
    Editor e(Druh::Film);
    e.ZnovuOtevrit(2);
    e.rezim() = "edit";
    e.Nacti();
    EXPECT_EQ(e.f.text("EditPujcenoKomu"), "1");
    // The number stands in brackets at the end of the text, the form CisloZTextuKontaktu reads.
    EXPECT_EQ(e.f.kontaktText, "Jan Novák, (1)");
    EXPECT_EQ(k.FieldByName("Cislo").AsInteger(), 2);   // the list did not move
    // The fixture is taken to have no contact 99; a number that finds none leaves the field empty
    // instead of showing it.
    exec("UPDATE Seznam SET Kontakt_cislo = \"99\" WHERE Id_radku = 2");
    e.ZnovuOtevrit(2);
    e.Nacti();
    EXPECT_EQ(e.f.text("EditPujcenoKomu"), "");
}

TEST(RecordRules, SplitNames)
{
    struct Case { const char *text; QStringList names; };
    // A comma at the very end is dropped, so "X," gives one name. A comma with a space behind it
    // still separates, so "X, " gives "X" and an empty name, and ", X" starts with an empty one.
    for (const Case &c : {Case{"X, Y", {"X", "Y"}}, Case{"X,", {"X"}}, Case{", X", {"", "X"}}, Case{"X", {"X"}},
                          Case{"X, ", {"X", ""}}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Zaznam::RozdelitJmena(c.text), c.names);
    }
    EXPECT_EQ(NahraditUvozovky("a'b\"c"), "a´b´c");
    // The number is taken from the brackets and returned as text, without the name and the comma
    // before it.
    EXPECT_EQ(Zaznam::CisloZTextuKontaktu("Jan Novák, (12)"), "12");
}
