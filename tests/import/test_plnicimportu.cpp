// Item pages served on the loopback, cut by the shipped example definitions and written into a
// form without windows.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/FreshUser.h"
#include "common/LocalHttpServer.h"
#include "common/TestFiles.h"
#include "common/TestEnv.h"
#include "database/BlobObalu.h"
#include "import/DefiniceWebu.h"
#include "import/PlnicImportu.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

using namespace PlnicImportu;

namespace {

// The bytes follow the requested kind alone, so tests can serve a picture under an address with
// another extension.
QByteArray picture(DruhObrazku kind)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    return UlozitObrazek(image, kind).data;
}

// The editing window's controls as texts; the cover files it was given with their kinds.
struct FakeForm : CilImportu {
    // A control never written reads as an empty text. Being a map, the whole form can be compared
    // at once, including controls written by mistake.
    QMap<QString, QString> fields;
    QList<QPair<QString, int>> covers;
    // What setCover answers; false plays a form that cannot read the picture.
    bool coverLoads = true;
    QString text(const QString &control) const override { return fields.value(control); }
    void setText(const QString &control, const QString &value) override { fields[control] = value; }
    bool setCover(const QString &file) override
    {
        // The kind is read during the call because the work file is gone after the import. The
        // call is recorded even when the answer is false.
        covers.append({QFileInfo(file).fileName(), ZjistitTypObrazku(file)});
        return coverLoads;
    }
};

// The order matters: a test compares it with the list of written controls, which comes in the
// order of writing.
const QStringList kFilmControls = {"EditNazevFilmu", "EditPuvodniNazevFilmu", "EditZanr", "EditZeme", "EditRokVydani",
                                   "EditDelkaFilmu", "EditRezie", "EditHudba", "EditHlavniRole", "MemoPopis",
                                   "ComboBoxHodnoceni", "EditVydavatelstvi", "EditZvuk", "EditTitulky",
                                   "EditFormatVidea", "EditURL", "EditScenar", "EditKamera", "EditNamet"};

// A test serves pages, makes a definition that points at the server and calls run, which cuts the
// page into values and writes them into a FakeForm. What would go to the code lists is collected
// in codeLists.
class WebImport : public ::testing::Test {
protected:
    FreshUser user;
    LocalHttpServer server;
    QTemporaryDir dir;
    // Filled by the callback in run in the order of the calls. It only grows, so tests with
    // several cases clear it before each.
    QList<QPair<QString, QString>> codeLists;
    const QString agent = QStringLiteral("Tabulon-test/1.0");

    // A copy of a shipped definition whose addresses point at the loopback server.
    QString definition(const char *shipped, const QByteArray &site, const QByteArray &extra = {},
                       const char *name = nullptr)
    {
        QByteArray text = TestFiles::get(TestEnv::binDir() + QStringLiteral("/Import/") + QLatin1String(shipped));
        // EXPECT and not ASSERT, since a function that returns a value cannot use the latter.
        EXPECT_FALSE(text.isEmpty()) << shipped;
        text.replace("http://" + site, server.url().toLatin1());
        // Added at the very end, so an extra section has to bring its own line break and heading.
        text += extra;
        // Without a name of its own a second copy of the same definition overwrites the first.
        const QString path = dir.filePath(QLatin1String(name ? name : shipped));
        TestFiles::put(path, text);
        return path;
    }
    QByteArray fixture(const char *name) const
    {
        return TestFiles::get(TestEnv::sourceDir() + QStringLiteral("/tests/import/fixtures/") + QLatin1String(name));
    }
    Vysledek run(const QString &def, const QString &kind, const QString &page, const Volby &options, FakeForm &form)
    {
        // The extracted result goes on to Naplnit whatever its state, so a failed page has to pass
        // through it without touching the form.
        const Vytezek v = Vytezit(def, kind, server.url(page), agent);
        return Naplnit(v, kind, options, form,
                       [this](const QString &n, const QString &values) { codeLists.append({n, values}); });
    }
    static FakeForm filledForm(const QStringList &controls, const QString &text)
    {
        FakeForm f;
        for (const QString &c : controls)
            f.fields[c] = text;
        return f;
    }
    QStringList workFiles() const
    {
        // A folder that does not exist also gives an empty list.
        return QDir(Paths::privateTempDir() + QStringLiteral("Vemdo/Import")).entryList(QDir::Files);
    }
};

// Lists every control, also the ones expected to be empty, because the comparison covers the keys
// too. Only the address differs between the pages.
QMap<QString, QString> expectedFilm(const QString &address)
{
    return {{"EditNazevFilmu", "Pelíšky"},
            {"EditPuvodniNazevFilmu", "Cosy Dens"},
            {"EditZanr", "komedie, drama, rodinný"},
            {"EditZeme", "Česko, Slovensko"},
            {"EditRokVydani", "1999"},
            {"EditDelkaFilmu", "115"},
            {"EditRezie", "Jan Hřebejk"},
            {"EditHudba", "Ondřej Soukup"},
            {"EditHlavniRole", "Miroslav Donutil, Jiří Kodet, Emília Vášáryová"},
            {"MemoPopis", "Vánoce 1967 v jedné pražské vile – a dvě rodiny, které se nemohou vystát."},
            {"ComboBoxHodnoceni", "86"},
            {"EditVydavatelstvi", ""},
            {"EditZvuk", ""},
            {"EditTitulky", ""},
            {"EditFormatVidea", ""},
            {"EditURL", address},
            {"EditScenar", "Petr Šabach, Petr Jarchovský"},
            {"EditKamera", "Jan Malíř"},
            {"EditNamet", ""}};
}

}

// The same film is served in two encodings with a definition for each, and both must give
// identical texts, including the accents and the dash in the description.
TEST_F(WebImport, FilmPageInBothCharsetsFillsEveryControl)
{
    // The cover's address says JPEG; the file is a PNG and is named by what it is.
    server.set(QStringLiteral("/obaly/pelisky.jpg"), picture(DruhObrazku::Png));
    const QByteArray page = fixture("film.html");
    ASSERT_FALSE(page.isEmpty());
    server.set(QStringLiteral("/film/1-pelisky"), page);
    server.set(QStringLiteral("/film/2-pelisky"), TextFile::toWindows1250(QString::fromUtf8(page)));
    const QString utf8 = definition("filmy-priklad.ini", "filmy.example");
    // Read from the copy made above, so the loopback address is already in it and only the charset
    // switch changes.
    QByteArray ansiText = TestFiles::get(utf8);
    ansiText.replace("UTF=true", "UTF=false");
    const QString ansi = dir.filePath(QStringLiteral("ansi.ini"));
    TestFiles::put(ansi, ansiText);

    const struct { const char *what; QString def; const char *page; } cases[] = {
        {"UTF-8 site", utf8, "/film/1-pelisky"},
        {"Windows-1250 site", ansi, "/film/2-pelisky"},
    };
    for (const auto &c : cases) {
        codeLists.clear();
        // Every control starts with an old text, so one that was skipped would stand out in the
        // comparison.
        FakeForm form = filledForm(kFilmControls, QStringLiteral("stará hodnota"));
        const Vysledek r = run(c.def, QStringLiteral("film"), QLatin1String(c.page), Volby{}, form);
        EXPECT_EQ(r.stav, Stav::Hotovo) << c.what;
        EXPECT_FALSE(r.obalSelhal) << c.what;
        // Fill mode 0 writes every control, emptying those the page has nothing for.
        EXPECT_EQ(form.fields, expectedFilm(server.url(QLatin1String(c.page)))) << c.what;
        EXPECT_EQ(r.zapsano, kFilmControls) << c.what;
        // The address ends in .jpg, yet the work file is tmp.png, and the form sees kind 4, the
        // PNG.
        EXPECT_EQ(form.covers, (QList<QPair<QString, int>>{{"tmp.png", 4}})) << c.what;
        EXPECT_TRUE(workFiles().isEmpty()) << c.what;
        // Items the page lacks are still handed on, with an empty text, and the order is part of
        // the check.
        const QList<QPair<QString, QString>> lists = {{"Zanr", "komedie, drama, rodinný"},
                                                      {"Zeme", "Česko, Slovensko"},
                                                      {"Rezie", "Jan Hřebejk"},
                                                      {"Hudba", "Ondřej Soukup"},
                                                      {"Hlavni_role", "Miroslav Donutil, Jiří Kodet, Emília Vášáryová"},
                                                      {"Vydavatelstvi", ""},
                                                      {"Zvuk", ""},
                                                      {"Titulky", ""},
                                                      {"Format_videa", ""}};
        EXPECT_EQ(codeLists, lists) << c.what;
    }
    // The plain requests carry the browser's identity.
    EXPECT_EQ(server.userAgents(QStringLiteral("/film/1-pelisky")), QList<QByteArray>{agent.toLatin1()});
    // Two requests, one for each case, since both pages name the same cover; each page itself was
    // fetched under its own address.
    EXPECT_EQ(server.userAgents(QStringLiteral("/obaly/pelisky.jpg")),
              (QList<QByteArray>{agent.toLatin1(), agent.toLatin1()}));
}

// In mode 1 a control with a text is left alone, while an empty one is filled from the page.
TEST_F(WebImport, OnlyEmptyModeKeepsTheUsersTextsAndTakesTheCover)
{
    server.set(QStringLiteral("/obaly/pelisky.jpg"), picture(DruhObrazku::Jpeg));
    server.set(QStringLiteral("/film/1"), fixture("film.html"));
    FakeForm form;
    form.fields = {{"EditNazevFilmu", "Můj název"}, {"EditZanr", ""}, {"EditURL", "http://"},
                   {"EditNamet", "vlastní námět"}, {"ComboBoxHodnoceni", "50"}};
    Volby options;
    options.rezim = 1;
    options.doplnitCiselniky = false;
    // The genres keep the page's capitals, "Komedie, Drama, Rodinný", where the default options
    // gave them in lower case.
    options.zanrMalymi = false;
    const Vysledek r = run(definition("filmy-priklad.ini", "filmy.example"), QStringLiteral("film"), "/film/1", options,
                           form);
    EXPECT_EQ(r.stav, Stav::Hotovo);
    EXPECT_EQ(form.fields.value("EditNazevFilmu"), QStringLiteral("Můj název"));
    EXPECT_EQ(form.fields.value("ComboBoxHodnoceni"), QStringLiteral("50"));
    EXPECT_EQ(form.fields.value("EditNamet"), QStringLiteral("vlastní námět"));
    EXPECT_EQ(form.fields.value("EditZanr"), QStringLiteral("Komedie, Drama, Rodinný"));
    EXPECT_EQ(form.fields.value("EditURL"), server.url(QStringLiteral("/film/1")));
    EXPECT_EQ(form.fields.value("EditKamera"), QStringLiteral("Jan Malíř"));
    EXPECT_FALSE(r.zapsano.contains("EditVydavatelstvi"));   // nothing to write
    EXPECT_EQ(form.covers, (QList<QPair<QString, int>>{{"tmp.jpg", 1}}));
    // With the code lists switched off the callback is not called at all, not even with empty
    // texts.
    EXPECT_TRUE(codeLists.isEmpty());
}

TEST_F(WebImport, BookPageTakesTheCoverArtistsAndKeepsItsBarInTheGenre)
{
    // Here a GIF is served under a .png address, so again only the content can give the right name
    // and kind.
    server.set(QStringLiteral("/obaly/saturnin.png"), picture(DruhObrazku::Gif));
    server.set(QStringLiteral("/kniha/saturnin"), fixture("kniha.html"));
    FakeForm form;
    Volby options;
    // Affects the title alone: it becomes SATURNIN, while the original title and the series stay
    // Saturnin.
    options.nazevVelkymi = true;
    const Vysledek r = run(definition("knihy-priklad.ini", "knihy.example"), QStringLiteral("knihy"),
                           "/kniha/saturnin", options, form);
    ASSERT_EQ(r.stav, Stav::Hotovo);
    const QMap<QString, QString> expected = {{"EditNazevKnihy", "SATURNIN"},
                                             {"EditOriginalniNazevKnihy", "Saturnin"},
                                             {"ComboBoxHodnoceniKnihy", "92"},
                                             {"EditAutor", "Zdeněk Jirotka"},
                                             {"EditZanr", "humor, román | klasika"},
                                             {"EditNakladatelstvi", "Československý spisovatel"},
                                             {"EditRokVydani", "2008"},
                                             {"EditRokVydaniOriginalu", "1942"},
                                             {"EditAutorObalky", "Adolf Born, Jiří Šalamoun"},
                                             {"EditPrekladatel", ""},
                                             {"EditSerie", "Saturnin"},
                                             {"EditPoradiVSerii", "1"},
                                             {"EditEdice", ""},
                                             {"EditPocetStran", "256"},
                                             {"EditVazba", "vázaná"},
                                             {"EditISBN", "978-80-7459-047-1"},
                                             {"MemoObsah", "Humoristický román o neobyčejném sluhovi."},
                                             {"EditURL", server.url(QStringLiteral("/kniha/saturnin"))}};
    // The form started without any control, so equality also shows that nothing outside this list
    // was written.
    EXPECT_EQ(form.fields, expected);
    EXPECT_EQ(form.covers, (QList<QPair<QString, int>>{{"tmp.gif", 2}}));
    // The cover artists found under the other item are not added to the list.
    const QList<QPair<QString, QString>> lists = {
        {"Zanr", "humor, román | klasika"}, {"Autor", "Zdeněk Jirotka"}, {"Nakladatelstvi", "Československý spisovatel"},
        {"Vazba", "vázaná"}, {"Autor_obalky", ""}, {"Prekladatel", ""}, {"Serie", "Saturnin"},
        {"Poradi_v_serii", "1"}, {"Edice", ""}};
    EXPECT_EQ(codeLists, lists);
}

// Each case stops for a different reason and has to report its own state, yet none may change a
// control, give a cover or touch a code list.
TEST_F(WebImport, NothingToTakeLeavesTheFormAsItWas)
{
    server.set(QStringLiteral("/film/prazdna"), "<html><body><p>Nic tu není.</p></body></html>");
    const QString def = definition("filmy-priklad.ini", "filmy.example");
    // Saved under its own name, because the plain definition from the line above is used by other
    // cases in the table.
    const QString popis = definition("filmy-priklad.ini", "filmy.example", "\n[URLPopis]\nStartStr=<p>\nKonecStr=</p>\n",
                                    "popis.ini");
    const struct { const char *what; QString def; const char *page; Stav stav; } cases[] = {
        {"empty page", def, "/film/prazdna", Stav::NicNenalezeno},
        {"page not found", def, "/film/chybi", Stav::StrankaNenactena},
        {"sub-page definition", popis, "/film/prazdna", Stav::PopisNepodporovan},
        {"no definition file", dir.filePath(QStringLiteral("chybi.ini")), "/film/prazdna", Stav::ZadnaDefinice},
    };
    for (const auto &c : cases) {
        codeLists.clear();
        // The untouched copy is kept, so the form after the run can be compared with exactly what
        // it held before.
        const FakeForm before = filledForm(kFilmControls, QStringLiteral("moje"));
        FakeForm form = before;
        const Vysledek r = run(c.def, QStringLiteral("film"), QLatin1String(c.page), Volby{}, form);
        EXPECT_EQ(r.stav, c.stav) << c.what;
        EXPECT_EQ(form.fields, before.fields) << c.what;
        EXPECT_TRUE(r.zapsano.isEmpty()) << c.what;
        EXPECT_TRUE(form.covers.isEmpty()) << c.what;
        EXPECT_TRUE(codeLists.isEmpty()) << c.what;
    }
}

TEST_F(WebImport, ACoverIsTakenOnlyFromTheWebAndOnlyAsAPicture)
{
    // The length is given because the data holds zero bytes; a plain C string would end at the
    // first of them.
    const QByteArray tiff("II*\x00\x08\x00\x00\x00", 8);
    // The columns are the served bytes, whether the address names a local file, the form's answer
    // and the expected requests. The large one has a JPEG's first bytes followed by 11 MB, so its
    // size is what rules it out, not its kind.
    const struct { const char *what; QByteArray img; bool local; bool loads; int requests; } cases[] = {
        {"TIFF", tiff, false, true, 1},
        {"text", "<html>not a picture</html>", false, true, 1},
        {"too large", QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(11 * 1024 * 1024, 'x'), false, true, 1},
        {"picture the form cannot read", QByteArray("\x89PNG\r\n\x1a\nbroken", 14), false, false, 1},
        {"local file", picture(DruhObrazku::Png), true, true, 0},
    };
    int n = 0;
    for (const auto &c : cases) {
        // Each case has its own addresses, /film/1 with /obaly/1.jpg and so on, so the request
        // counts do not mix.
        const QString path = QStringLiteral("/film/%1").arg(++n);
        const QString img = QStringLiteral("/obaly/%1.jpg").arg(n);
        QByteArray page = fixture("film.html");
        page.replace("/obaly/pelisky.jpg", c.local ? "file:///etc/passwd" : img.toLatin1());
        server.set(path, page);
        server.set(img, c.img);
        // Written afresh in each pass, so the change made for the local file cannot carry over
        // into another case.
        const QString def = definition("filmy-priklad.ini", "filmy.example");
        if (c.local) {
            // The page's own address stands alone as the cover address.
            QByteArray text = TestFiles::get(def);
            text.replace("URLObrazek=" + server.url().toLatin1(), "URLObrazek=");
            TestFiles::put(def, text);
        }
        FakeForm form;
        form.coverLoads = c.loads;
        const Vysledek r = run(def, QStringLiteral("film"), path, Volby{}, form);
        // A lost cover does not spoil the import: the state is still a success, the texts are
        // written and only obalSelhal tells of it.
        EXPECT_EQ(r.stav, Stav::Hotovo) << c.what;
        EXPECT_TRUE(r.obalSelhal) << c.what;
        EXPECT_EQ(form.fields.value("EditNazevFilmu"), QStringLiteral("Pelíšky")) << c.what;
        EXPECT_EQ(server.hits(img), c.requests) << c.what;
        // Pictures refused by kind, size or address never reach the form. The broken PNG has a
        // valid signature, so it is offered once and the form refuses it.
        EXPECT_EQ(form.covers.size(), c.loads ? 0 : 1) << c.what;
        EXPECT_TRUE(workFiles().isEmpty()) << c.what;
    }
}

// With GET off in the definition, the text of the document passed in is cut and the page is not
// requested.
TEST_F(WebImport, WithoutGetTheShownDocumentIsRead)
{
    const QString def = definition("filmy-priklad.ini", "filmy.example", {}, "shown.ini");
    QByteArray text = TestFiles::get(def);
    text.replace("GET=true", "GET=false");
    TestFiles::put(def, text);
    server.set(QStringLiteral("/obaly/pelisky.jpg"), picture(DruhObrazku::Png));
    // Called directly and not through run, to look at the extracted values before any form is
    // involved.
    const Vytezek v = Vytezit(def, QStringLiteral("film"), server.url(QStringLiteral("/film/1")), agent,
                              QString::fromUtf8(fixture("film.html")));
    EXPECT_EQ(v.stav, Stav::Hotovo);
    EXPECT_EQ(server.hits(QStringLiteral("/film/1")), 0);
    EXPECT_EQ(v.udaje.value(QStringLiteral("HRAJI")), QStringLiteral("Miroslav Donutil, Jiří Kodet, Emília Vášáryová"));
    // No form takes the cover over here, so the test removes the work file that the extraction
    // left.
    QFile::remove(v.obalSoubor);
}
