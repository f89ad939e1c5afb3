// The theme engine on a fixture theme and a record given as a table: the steps and their
// order, escaping, covers of the detail page and of the export.
#include <gtest/gtest.h>

#include "platform/GifEncoder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <sqlite3.h>

#include "database/BlobObalu.h"
#include "output/DetailPages.h"
#include "output/HtmlTheme.h"
#include "common/TestEnv.h"
#include "platform/TextFile.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

using namespace HtmlTheme;

namespace {

// One column of the record. The logical mark decides whether "True" is shown as a yes/no word or
// as plain text.
struct Pole {
    QString name, text;
    bool logical = false;
};

// The fields are a list and not a map because their order matters: the engine fills placeholders
// field by field in this order. The index methods do no range check, so an index must be below
// PocetPoli(). A picture that was not set comes back as an empty array.
class TestRecord : public ZdrojZaznamu {
public:
    QList<Pole> pole;
    QHash<QString, QByteArray> blobs;
    int PocetPoli() const override { return int(pole.size()); }
    QString NazevPole(int i) const override { return pole[i].name; }
    QString TextPole(int i) const override { return pole[i].text; }
    bool JeLogicke(int i) const override { return pole[i].logical; }
    QByteArray Blob(const QString &p) const override { return blobs.value(p); }
    // An existing field keeps its place and its logical mark, and a new name is added at the end
    // as a plain text field. Tests can thus change a value without changing the order of
    // replacement.
    void set(const QString &name, const QString &text)
    {
        for (Pole &p : pole)
            if (p.name == name) {
                p.text = text;
                return;
            }
        pole.append({name, text});
    }
};

TestRecord film()
{
    // Two fields hold "True" but one of them is logical, so the yes/no rule can be told from a
    // match on the text. The "&" in the address shows the escaping, and the empty cover paths
    // leave the choice to the stored pictures.
    TestRecord r;
    r.pole = {{"Id_radku", "12"},          {"Nazev_filmu", "Pelíšky"}, {"Shlednuto", "True", true},
              {"Poznamka_film", "True"},   {"Vlastni_hodnoceni", "3"}, {"URL", "https://example.org/a?b=1&c=2"},
              {"Obal_umisteni", ""},       {"Obal2_umisteni", ""},     {"Obal3_umisteni", ""},
              {"Obal", ""},                {"Obal2", ""},              {"Obal3", ""}};
    return r;
}

TextyStranky texty()
{
    TextyStranky t;
    t.sAno = "Yes";
    t.sNe = "No";
    t.sSeznamFilmu = "List of films";
    t.sSeznamKnih = "List of books";
    t.sTitulek = "Tabulon";
    t.sZpet = "Back";
    t.sNahoru = "Up";
    t.LabelMin = "min";
    return t;
}

// The context keeps a pointer to the record, so the record must be a variable that outlives it; a
// temporary would leave the pointer dangling. The captions are wrapped in angle brackets to make
// it visible that captions are escaped too.
Kontext kontext(const TestRecord &r, Uzivatel u = Uzivatel::Nahled)
{
    Kontext k;
    k.uzivatel = u;
    k.zaznam = &r;
    k.texty = texty();
    k.zpusobHodnoceni = "%";
    k.titulek = [](const QString &pole) { return QStringLiteral("<") + pole + QStringLiteral(">"); };
    k.hodnoceni = "file:///prog/Img/";
    k.univerzalniObal = "file:///prog/Img/nopic.png";
    return k;
}

QByteArray pngBytes(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray data;
    QBuffer b(&data);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return data;
}

// A picture in the form in which the database stores a cover: the PNG bytes wrapped together with
// their kind. It is taller than wide by default, so scaling it is bound by the height.
QByteArray pngBlob(int w = 40, int h = 80) { return ZapisBlobObalu({DruhObrazku::Png, pngBytes(w, h)}); }

// A failed assertion leaves this helper but not the test that called it; the test runs on and is
// reported as failed.
void write(const QString &path, const QString &text) { ASSERT_TRUE(TextFile::write(path, text)); }

// The encoded form matters for names with special characters: "a b#1.jpg" becomes "a%20b%231.jpg".
// A bare "#" would cut the address there.
QString fileUrl(const QString &path) { return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()); }

} // namespace

TEST(HtmlTheme, HeaderNumbersAndTitlesByUser)
{
    const Rozmery r;
    // In the header the sizes are bare numbers, and the border placeholder is left as it stands.
    // Which list title is filled depends on the kind of page and on the user: the preview and the
    // mail fill the one of their own kind, the detail export fills both.
    const QString line = "$Width_pic1$ $Height_pic1$ $Width_pic3$ $Border_pic1$|$SeznamFilmu$|$SeznamKnih$";
    const QString credit = " www.vemdo.example, www.tabulon.example";
    EXPECT_EQ(NahraditZnackyHlavicky(line, DruhStranky::Film, Uzivatel::Nahled, r, texty()),
              "130 180 274 $Border_pic1$|List of films - Tabulon" + credit + "|$SeznamKnih$");
    EXPECT_EQ(NahraditZnackyHlavicky(line, DruhStranky::Kniha, Uzivatel::Nahled, r, texty()),
              "130 180 274 $Border_pic1$|$SeznamFilmu$|List of books - Tabulon" + credit);
    EXPECT_EQ(NahraditZnackyHlavicky(line, DruhStranky::Kniha, Uzivatel::ExportDetail, r, texty()),
              "130 180 274 $Border_pic1$|List of films - Tabulon" + credit + "|List of books - Tabulon" + credit);
    EXPECT_EQ(NahraditZnackyHlavicky(line, DruhStranky::Film, Uzivatel::Posta, r, texty()),
              "130 180 274 $Border_pic1$|List of films - Tabulon" + credit + "|$SeznamKnih$");
    EXPECT_EQ(NahraditZnackyHlavicky(line, DruhStranky::Kniha, Uzivatel::Posta, r, texty()),
              "130 180 274 $Border_pic1$|$SeznamFilmu$|List of books - Tabulon" + credit);
    EXPECT_EQ(NahraditZnackyPaticky("<$Go_up$>", Uzivatel::Nahled, texty()), "<Up>");
    // The mail has nowhere to go up to, so the placeholder is removed rather than left visible.
    EXPECT_EQ(NahraditZnackyPaticky("<$Go_up$>", Uzivatel::Posta, texty()), "<>");
}

TEST(HtmlTheme, RecordLines)
{
    struct Case {
        const char *what;
        QString line, expected;
        // Rows that give no change leave this function empty, and calling an empty one would
        // throw; hence the test in the loop below.
        std::function<void(TestRecord &)> change;
    };
    // Unlike in the header, sizes here become whole attributes such as width="130". A line with
    // $URL$ fills the address and the captions but leaves other values alone. In the row with
    // doubled dollars the value turns "$$Nazev_filmu$$" into "$Shlednuto$", and since that field
    // comes later in the record, it becomes "Yes"; Id_radku has had its turn and stays. Dollars
    // inside a value are written as "&#36;" and so cannot form a placeholder themselves.
    const QList<Case> cases = {
        {"value, caption and sizes", "$sNazev_filmu$: $Nazev_filmu$ $Width_pic1$ $Height_pic2$ $Border_pic3$",
         "&lt;Nazev_filmu&gt;: Pelíšky width=\"130\" height=\"180\" border=\"0\""},
        {"a value beside $URL$ stays, the caption is filled", "$Nazev_filmu$ $sNazev_filmu$ $URL$",
         "$Nazev_filmu$ &lt;Nazev_filmu&gt; <a href=\"https://example.org/a?b=1&amp;c=2\" target=\"_blank\">"
         "https://example.org/a?b=1&amp;c=2</a>"},
        {"yes/no words only for logical columns", "$Shlednuto$ $Poznamka_film$", "Yes True"},
        {"false", "$Shlednuto$", "No", [](TestRecord &r) { r.set("Shlednuto", "False"); }},
        {"rating picture and text", "$Vlastni_hodnoceni$ $Text_Vlastni_hodnoceni$ $ZpusobHodnoceni$ $Min$",
         "<div class=\"img_no_border\"><img src=\"file:///prog/Img/3.png\"></div> 3/5 % min"},
        {"empty rating keeps the placeholder", "$Vlastni_hodnoceni$|$Text_Vlastni_hodnoceni$",
         "$Vlastni_hodnoceni$|/5", [](TestRecord &r) { r.set("Vlastni_hodnoceni", ""); }},
        {"a script is text", "$Nazev_filmu$", "&lt;script&gt;alert(&quot;x&#39;)&lt;/script&gt;",
         [](TestRecord &r) { r.set("Nazev_filmu", "<script>alert(\"x')</script>"); }},
        {"a placeholder inside a value is text", "$Nazev_filmu$ $Go_back$", "&#36;Obal&#36; &#36;URL&#36; ",
         [](TestRecord &r) { r.set("Nazev_filmu", "$Obal$ $URL$"); }},
        {"empty URL", "$URL$", "<a href=\"\" target=\"_blank\"></a>", [](TestRecord &r) { r.set("URL", ""); }},
        {"only web addresses are links", "$URL$",
         "<a href=\"\" target=\"_blank\">javascript:alert(1)</a>",
         [](TestRecord &r) { r.set("URL", "javascript:alert(1)"); }},
        {"export links stay on the detail page", "$Link_start$x$Link_end$", "$Link_start$x$Link_end$"},
        // Fields are taken in their order, each in the line as the earlier ones left it.
        {"a dollar serves one placeholder", "$Nazev_filmu$Shlednuto$", "PelíškyShlednuto$"},
        {"a value between the line's dollars names a later field", "$$Nazev_filmu$$", "Yes",
         [](TestRecord &r) { r.set("Nazev_filmu", "Shlednuto"); }},
        {"but not an earlier one", "$$Nazev_filmu$$", "$Id_radku$",
         [](TestRecord &r) { r.set("Nazev_filmu", "Id_radku"); }},
    };
    for (const Case &c : cases) {
        TestRecord r = film();
        if (c.change)
            c.change(r);
        // A new context for each row, because the cover steps leave their result in it and a later
        // line reads it.
        Kontext k = kontext(r);
        EXPECT_EQ(NahraditZnackyZaznamu(c.line, k), c.expected) << c.what;
    }
    // Books: their own rating unit.
    TestRecord r = film();
    Kontext k = kontext(r);
    k.druh = DruhStranky::Kniha;
    k.zpusobHodnoceni = "*";
    // A book fills its own placeholder and leaves the film's one untouched.
    EXPECT_EQ(NahraditZnackyZaznamu("$ZpusobHodnoceni$ $ZpusobHodnoceniKnihy$", k), "$ZpusobHodnoceni$ *");
}

TEST(HtmlTheme, DetailPageCovers)
{
    QTemporaryDir dir;
    // A theme.txt line may not reach out of either folder.
    const QString work = dir.path() + "/w/Nahled/";
    const QString theme = dir.path() + "/t/theme/";
    QDir().mkpath(theme);
    // Each line names a file to copy from the theme to the work folder. The empty line is skipped.
    // "../x" would read /t/x, which does exist, and write /w/x, so the check after the loop proves
    // a refusal and not just a missing source.
    write(theme + "theme.txt", "style.css\n\n../x\n");
    write(theme + "style.css", "body{}");
    write(dir.path() + "/t/x", "outside");
    write(theme + "header.txt", "<meta charset=\"utf-8\">\n");
    write(theme + "main.txt", "[$Obal$]\n[$Obal2$]\n[$Obal3$]\n");
    write(theme + "footer.txt", "$Go_up$\n");

    struct Case {
        const char *what;
        QString path1, path2;
        bool blob1;
        QString expected1, expected2;
    };
    const QString nopic = "file:///prog/Img/nopic.png";
    // A stored path wins over a picture in the database, and is shown by its address alone: no
    // file is created under /covers. The ending decides the kind, so ".tiff" falls back to the
    // universal cover while ".JPG" is accepted. The third cover is empty in each row.
    const QList<Case> cases = {
        {"no cover", "", "", false, nopic, nopic},
        {"a database picture is written", "", "", true, fileUrl(work + "obal.png"), nopic},
        {"a stored path is shown in place", "/covers/a b#1.jpg", "/covers/c.gif", true,
         fileUrl("/covers/a b#1.jpg"), fileUrl("/covers/c.gif")},
        {"an upper-case extension is its kind; another kind is no cover", "/covers/BIG.JPG", "/covers/c.tiff", true,
         fileUrl("/covers/BIG.JPG"), nopic},
    };
    for (const Case &c : cases) {
        // All rows share one work folder on purpose: the second leaves obal.png there and the
        // third must get rid of it.
        TestRecord r = film();
        r.set("Obal_umisteni", c.path1);
        r.set("Obal2_umisteni", c.path2);
        if (c.blob1)
            r.blobs["Obal"] = pngBlob();
        Kontext k = kontext(r);
        // The work folder is not made beforehand, so this call has to create it.
        VytvoritNahled(theme, work, k);
        const QString page = TextFile::read(work + "nahled.html");
        EXPECT_EQ(page, "<meta charset=\"utf-8\">\r\n[" + c.expected1 + "]\r\n[" + c.expected2 + "]\r\n[" + nopic
                            + "]\r\nUp\r\n")
            << c.what;
        // The picture of an earlier record never survives into the next page.
        EXPECT_EQ(QFile::exists(work + "obal.png"), c.blob1 && c.path1.isEmpty()) << c.what;
    }
    EXPECT_TRUE(QFile::exists(work + "style.css"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/w/x"));
    // The templates and theme.txt itself are read from the theme and not copied.
    EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList({"nahled.html", "style.css"}));

    // A stored cover that cannot be read takes the universal cover; the other slots stay.
    TestRecord bad = film();
    QByteArray blob = pngBlob();
    // One changed byte near the start is enough to make the stored picture unreadable, though its
    // length and the PNG data stay the same.
    blob[2] = 'X';
    bad.blobs["Obal"] = blob;
    bad.blobs["Obal2"] = pngBlob();
    Kontext k = kontext(bad);
    ASSERT_NO_THROW(VytvoritNahled(theme, work, k));
    EXPECT_EQ(TextFile::read(work + "nahled.html"), "<meta charset=\"utf-8\">\r\n[" + nopic + "]\r\n["
                                                        + fileUrl(work + "obal2.png") + "]\r\n[" + nopic + "]\r\nUp\r\n");
}

// The covers of an older catalogue's films, as they stand in its rows.
QList<TestRecord> earlierLayoutFilms()
{
    // An error gives an empty or short list instead of a failure here; the caller checks the count
    // before it uses an index.
    QList<TestRecord> films;
    sqlite3 *h = nullptr;
    const QByteArray file = QFile::encodeName(TABULON_SOURCE_DIR "/tests/db/fixtures/earlier_layout.mdb");
    // Opened read-only, so a missing fixture is an error and is not created as an empty database.
    // The handle is closed after a failed open too, because SQLite may have allocated it.
    if (sqlite3_open_v2(file.constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return films;
    }
    sqlite3_stmt *st = nullptr;
    // The order by number lets the caller take film 1 at index 0. If the statement cannot be
    // prepared, st stays null and the loop is skipped.
    sqlite3_prepare_v2(h, "SELECT Id_radku, Obal, Obal2, Obal3, Obal_umisteni FROM Seznam ORDER BY Id_radku", -1, &st,
                       nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        TestRecord r = film();
        r.set("Id_radku", QString::number(sqlite3_column_int64(st, 0)));
        // Columns 1 to 3 map to Obal, Obal2 and Obal3. A NULL column adds no entry, which reads as
        // no picture. The bytes are copied because SQLite's pointer is valid just until the next
        // step.
        for (int c = 1; c <= 3; ++c)
            if (const void *b = sqlite3_column_blob(st, c))
                r.blobs[c == 1 ? "Obal" : QStringLiteral("Obal%1").arg(c)] =
                    QByteArray(static_cast<const char *>(b), sqlite3_column_bytes(st, c));
        r.set("Obal_umisteni", QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 4))));
        films.append(r);
    }
    // The statement has to go before the connection, since sqlite3_close refuses to close while
    // one is still open.
    sqlite3_finalize(st);
    sqlite3_close(h);
    return films;
}

TEST(HtmlTheme, UnreadableStoredCoversOfAnOlderCatalogueTakeTheUniversalCover)
{
    QTemporaryDir dir;
    const QString theme = dir.path() + "/t/";
    QDir().mkpath(theme);
    write(theme + "theme.txt", "");
    write(theme + "header.txt", "");
    write(theme + "main.txt", "$Obal$|$Obal2$|$Obal3$\n");
    write(theme + "footer.txt", "");
    const QList<TestRecord> films = earlierLayoutFilms();
    // The loop below indexes the list, so a fixture that did not open must end the test here.
    ASSERT_EQ(films.size(), 3);
    const QString work = dir.path() + "/w/";
    const QString nopic = "file:///prog/Img/nopic.png";
    // Film 1: two unreadable covers; film 2: a picture and an unreadable one.
    const QStringList detail[] = {{nopic, nopic, nopic}, {fileUrl(work + "obal.png"), nopic, nopic}};
    const QStringList export_[] = {{"U", "U", "U"}, {"img/Filmy_2.png", "U", "U"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i + 1);
        Kontext k = kontext(films[i]);
        ASSERT_NO_THROW(VytvoritNahled(theme, work, k));
        EXPECT_EQ(TextFile::read(work + "nahled.html"), detail[i].join('|') + "\r\n");

        const QString e = dir.path() + "/html/";
        QDir().mkpath(e + "img");
        // The same record goes through the export as well, where pictures are written to "img"
        // under the catalogue's name and the record's number and referenced relative to the page.
        // "U" stands out as the universal cover.
        Kontext x = kontext(films[i], Uzivatel::ExportDetail);
        x.rezimObalu = RezimObalu::Export;
        x.slozka = e;
        x.nazevKatalogu = "Filmy";
        x.univerzalniObal = "U";
        x.zmensovat = true;
        ASSERT_NO_THROW(ZapsatStranku(theme, e + "item.html", x));
        EXPECT_EQ(TextFile::read(e + "item.html"), export_[i].join('|') + "\r\n");
    }
    // The exported file must decode as a picture; its name in the page would not prove that.
    EXPECT_FALSE(QImage(dir.path() + "/html/img/Filmy_2.png").isNull());
}

TEST(HtmlTheme, ThemeFilesFollowTheThemeSetting)
{
    QTemporaryDir dir;
    const QString work = dir.path() + "/Nahled/";
    for (const QString t : {"a", "b"}) {
        const QString theme = dir.path() + "/" + t + "/";
        QDir().mkpath(theme);
        write(theme + "theme.txt", "style.css\n");
        // The style file holds the name of its theme, so its content tells which theme was copied
        // last.
        write(theme + "style.css", t);
        write(theme + "header.txt", "");
        write(theme + "main.txt", "");
        write(theme + "footer.txt", "");
    }
    TestRecord r = film();
    Kontext k = kontext(r);
    VytvoritNahled(dir.path() + "/a/", work, k);
    // A marker instead of the copied file: a second page with the same theme must not copy again
    // and overwrite it, while the change to the other theme must.
    write(work + "style.css", "kept while the theme stays");
    VytvoritNahled(dir.path() + "/a/", work, k);
    EXPECT_EQ(TextFile::read(work + "style.css"), "kept while the theme stays");
    VytvoritNahled(dir.path() + "/b/", work, k);
    EXPECT_EQ(TextFile::read(work + "style.css"), "b");

    // A missing template is an error.
    QFile::remove(dir.path() + "/b/main.txt");
    // The page cannot be built without main.txt, and this is reported instead of giving an empty
    // page.
    EXPECT_THROW(VytvoritNahled(dir.path() + "/b/", work, k), ChybaSablony);
}

// The theme's name is a settings value a restored backup may carry: it only names a folder.
TEST(HtmlTheme, AThemeNameThatIsNoFolderNameGivesTheDefaultTheme)
{
    EXPECT_EQ(SlozkaMotivu("/p/", DruhStranky::Film, "blue"), "/p/Html/movie/blue/");
    EXPECT_EQ(SlozkaMotivu("/p/", DruhStranky::Kniha, "blue"), "/p/Html/book/blue/");
    // An empty name, a dot name or a name with a slash or backslash of either kind could lead out
    // of the themes' folder, so these give "gray".
    for (const char *name : {"", "..", ".", "../../../home/user", "/etc", "a\\..\\..", "x/y"})
        EXPECT_EQ(SlozkaMotivu("/p/", DruhStranky::Film, QString::fromLatin1(name)), "/p/Html/movie/gray/") << name;
}

TEST(HtmlTheme, ExportCoversAndLinks)
{
    QTemporaryDir dir;
    const QString e = dir.path() + "/html/";
    QDir().mkpath(e + "img");
    const QString stored = dir.path() + "/stored.jpg";
    {
        QImage img(100, 50, QImage::Format_RGB32);
        img.fill(Qt::blue);
        ASSERT_TRUE(img.save(stored, "JPEG"));
    }
    // Covers 1 and 2 come from the database and cover 3 from a file, which gives two ways of
    // naming: "Filmy_2_12.png" has just the slot and the number, "Filmy_3_12_stored.jpg" adds the
    // file's own name. Cover 1 has no slot number.
    TestRecord r = film();
    r.blobs["Obal"] = pngBlob(40, 80);
    r.blobs["Obal2"] = pngBlob(40, 80);
    r.set("Obal3_umisteni", stored);
    Kontext k = kontext(r, Uzivatel::ExportDetail);
    k.rezimObalu = RezimObalu::Export;
    k.slozka = e;
    k.nazevKatalogu = "Filmy";
    k.hodnoceni = "img/";
    k.univerzalniObal = "U";
    k.odkazObal2 = true;
    k.zmensovat = true;

    // An existing picture is referenced and left as it is.
    write(e + "img/Filmy_12.png", "earlier export");
    // The line does not name $Obal2$; the link around the picture is what causes cover 2 to be
    // written.
    EXPECT_EQ(NahraditZnackyZaznamu("$Link_start$<img src=\"$Obal$\">$Link_end$", k),
              "<a href=\"img/Filmy_2_12.png\"><img src=\"img/Filmy_12.png\"></a>");
    EXPECT_EQ(TextFile::read(e + "img/Filmy_12.png"), "earlier export");
    // Written and scaled into cover 2's box (274 x 180): a tall picture keeps the height.
    EXPECT_EQ(QImage(e + "img/Filmy_2_12.png").size(), QSize(40 * 180 / 80, 180));
    EXPECT_TRUE(k.obalNalezen);
    // A cover file is copied under the record's own name; cover 3's box is 274 x 180, a wide
    // picture keeps the width.
    EXPECT_EQ(NahraditZnackyZaznamu("$Obal3$", k), "img/Filmy_3_12_stored.jpg");
    // The source is 100 x 50 and is enlarged to the box: width 274, height 50 * 274 / 100 = 137.
    EXPECT_EQ(QImage(e + "img/Filmy_3_12_stored.jpg").size(), QSize(274, 50 * 274 / 100));
    // Two films whose different files share a name keep two pictures; a GIF is scaled too.
    for (const auto &[id, barva] : {std::pair{"20", Qt::red}, {"21", Qt::green}}) {
        const QString slozka = dir.path() + "/" + id + "/";
        QDir().mkpath(slozka);
        QImage img(200, 100, QImage::Format_RGB32);
        img.fill(barva);
        QFile gif(slozka + "cover.gif");
        ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
        ASSERT_GT(gif.write(ZapsatGif(img)), 0);
        // Closing flushes the data to disk before the export reads the file.
        gif.close();
        r.set("Id_radku", id);
        r.set("Obal3_umisteni", slozka + "cover.gif");
        EXPECT_EQ(NahraditZnackyZaznamu("$Obal3$", k), "img/Filmy_3_" + QString(id) + "_cover.gif");
        const QImage kopie(e + "img/Filmy_3_" + QString(id) + "_cover.gif");
        EXPECT_EQ(kopie.size(), QSize(274, 137)) << id;
        EXPECT_EQ(kopie.pixelColor(10, 10), QColor(barva)) << id;
    }
    // Back to the first record, whose files are the ones looked at below.
    r.set("Id_radku", "12");
    // $Link_end$ follows the latest cover step, also of another line.
    r.set("Obal3_umisteni", "/none.tiff");
    // The unknown ending counts as no cover. That result stays in the context, and so $Link_end$
    // in the next call gives nothing, although linking is still on.
    EXPECT_EQ(NahraditZnackyZaznamu("$Obal3$", k), "U");
    EXPECT_EQ(NahraditZnackyZaznamu("$Link_end$|$Go_back$|$Link_item$", k),
              "|<a href=\"javascript:history.go(-1)\"><img src=\"back.gif\" border=\"0\">Back</a>|$Link_item$");
    // Without linking, both vanish and cover 2 is not asked for.
    QFile::remove(e + "img/Filmy_2_12.png");
    k.odkazObal2 = false;
    EXPECT_EQ(NahraditZnackyZaznamu("$Link_start$x$Link_end$", k), "x");
    EXPECT_FALSE(QFile::exists(e + "img/Filmy_2_12.png"));
}

TEST(HtmlTheme, ScalingKeepsTheRule)
{
    // The pixels are left unset because sizes and format alone are compared. A tall picture takes
    // the box's height and gets 50 * 180 / 100 = 90 as width; a wide one takes the width and gets
    // 50 * 130 / 100 = 65 as height. A square one fills the whole box and loses its proportions.
    QImage tall(50, 100, QImage::Format_ARGB32), wide(100, 50, QImage::Format_ARGB32), square(60, 60, QImage::Format_RGB32);
    EXPECT_EQ(ZmensitObrazek(tall, 130, 180).size(), QSize(90, 180));
    EXPECT_EQ(ZmensitObrazek(wide, 130, 180).size(), QSize(130, 65));
    EXPECT_EQ(ZmensitObrazek(square, 130, 180).size(), QSize(130, 180));
    EXPECT_EQ(ZmensitObrazek(square, 130, 180).format(), QImage::Format_RGB888);
    // A null picture passes through as null, without a division by its zero size.
    EXPECT_TRUE(ZmensitObrazek(QImage(), 130, 180).isNull());
}

TEST(HtmlTheme, ExportDetailPageGolden)
{
    // Runs the whole export of one page through DetailPages, which builds the context from the
    // settings that the other tests fill by hand: the theme folder from Vzhled and the program
    // folder, the texts from the loaded language.
    QTemporaryDir dir;
    const QString prog = dir.path() + "/prog/";
    const QString theme = prog + "Html/movie/t/";
    QDir().mkpath(theme);
    write(theme + "header.txt", "<meta charset=\"utf-8\"><title>$SeznamFilmu$</title> $Width_pic1$x$Height_pic1$\n");
    write(theme + "main.txt",
          "<h1>$Nazev_filmu$</h1> $sNazev_filmu$\n"
          "<img src=\"$Obal$\" $Width_pic1$ $Height_pic1$ $Border_pic1$>\n"
          "$Vlastni_hodnoceni$ $Text_Vlastni_hodnoceni$\n"
          "$Go_back$\n");
    write(theme + "footer.txt", "<p>$Go_up$</p>\n");
    // The captions and titles in the expected page, such as "Title" and "Back", come from this
    // language file, so it has to be loaded before the page is made.
    Texty::NacistJazyk(TestEnv::binDir() + "/Languages/english.ini");
    NastaveniProgramu s;
    s.Vzhled = "t";
    s.Databaze = dir.path() + "/Filmy.mdb";
    s.UniverzalniObal = prog + "Img/nopic.png";
    const QString e = dir.path() + "/out/html/";
    QDir().mkpath(e + "img");

    // Saving a picture does not create its folder. The universal cover must really exist here,
    // because the export copies it.
    QDir().mkpath(prog + "Img");
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(s.UniverzalniObal, "PNG"));
    TestRecord r = film();
    r.set("Nazev_filmu", "A & B");
    // The file is named after the 10 passed to NazevDetailu, while the record itself has the
    // number 12.
    DetailPages::VytvoritDetail(DruhStranky::Film, e + DetailPages::NazevDetailu(10), r, {e, false, false}, s, prog);
    const QString page = TextFile::read(e + "item_10.html");
    // The record has no cover, so the page refers to the copied universal one by a relative path.
    // The title shows sizes as bare numbers and the picture as attributes.
    EXPECT_EQ(page, "<meta charset=\"utf-8\"><title>List of films - Tabulon www.vemdo.example, www.tabulon.example"
                    "</title> 130x180\r\n"
                    "<h1>A &amp; B</h1> Title\r\n"
                    "<img src=\"img/nopic.png\" width=\"130\" height=\"180\" border=\"0\">\r\n"
                    "<div class=\"img_no_border\"><img src=\"img/3.png\"></div> 3/5\r\n"
                    "<a href=\"javascript:history.go(-1)\"><img src=\"back.gif\" border=\"0\">Back</a>\r\n"
                    "<p>Up</p>\r\n")
        << page.toStdString();
    EXPECT_TRUE(QFile::exists(e + "img/nopic.png")) << "the universal cover travels with the page";
    EXPECT_EQ(DetailPages::NazevDetailu(0), "item_0.html");
}
