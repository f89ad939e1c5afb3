// The news page from a mail-theme fixture and a real catalogue: the new-item window, the
// placeholders and escaping, covers from files and from the catalogue, the signature, the
// work folder and the files a message attaches.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "common/CatalogueFixture.h"
#include "common/TestEnv.h"
#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "output/NewsPage.h"
#include "platform/TextFile.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

using HtmlTheme::DruhStranky;

namespace {

QString fixture(const QString &name) { return TestEnv::sourceDir() + "/tests/output/news/" + name; }

// The tests fill this by position, so a new field belongs at the end. Trailing fields left out
// become empty: {"Old", date, "5"} has no address, no cover paths and no blob.
struct Film {
    QString nazev;
    QDateTime porizeno;   // invalid: no date
    QString hodnoceni, url, obal, obal2, obal3;
    QByteArray blob;
};

// A test stores its records, opens a query over them and hands it to NewsPage::Vytvorit with the
// input from vstup; the result is then read back from folder(). The connection is declared after
// the catalogue and the temporary folders, so it is destroyed before them.
class NewsPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Texty::NacistJazyk(TestEnv::binDir() + "/Languages/english.ini");
        ASSERT_TRUE(work.isValid() && covers.isValid());
        c.setConnectionString(Databaze::RetezecPripojeni(fx.path));
        c.Open();
        s.Databaze = fx.path;
        s.ZpusobHodnoceni = "%";
        s.ZpusobHodnoceniKnihy = "pts";
        // Taken once and used both for the records' dates and for the page's own day, so a run
        // across midnight still counts the same five days.
        dnes = QDate::currentDate();
    }

    void addFilms(const QList<Film> &films)
    {
        db::Query q(&c);
        q.setSQL("SELECT * FROM Seznam");
        q.Open();
        for (const Film &f : films) {
            q.Append();
            q.FieldByName("Nazev_filmu").setAsString(f.nazev);
            // An invalid date leaves the field of the new row unset, which is how a film without a
            // date gets into the catalogue.
            if (f.porizeno.isValid())
                q.FieldByName("Datum_porizeni").setAsDateTime(f.porizeno);
            q.FieldByName("Vlastni_hodnoceni").setAsString(f.hodnoceni);
            q.FieldByName("URL").setAsString(f.url);
            q.FieldByName("Obal_umisteni").setAsString(f.obal);
            q.FieldByName("Obal2_umisteni").setAsString(f.obal2);
            q.FieldByName("Obal3_umisteni").setAsString(f.obal3);
            q.FieldByName("Delka_filmu").setAsInteger(100);
            q.FieldByName("Shlednuto").setAsBoolean(true);
            q.FieldByName("Popis").setAsString("True");
            if (!f.blob.isEmpty())
                q.FieldByName("Obal").setAsBytes(f.blob);
            q.Post();
        }
    }

    NewsPage::Vstup vstup(DruhStranky druh)
    {
        NewsPage::Vstup v = NewsPage::VstupZNastaveni(druh, s, TestEnv::binDir() + "/", folder(), {"Jan & Eva", "<b>Shop</b>"});
        // Set after VstupZNastaveni, so the fixture theme and the test's own day win over whatever
        // the settings gave.
        v.slozkaMotivu = fixture(druh == DruhStranky::Film ? "movie/mail/" : "book/mail/");
        v.dnes = dnes;
        return v;
    }

    QString folder() const { return work.path() + "/Vemdo/Novinky/"; }
    QString page() const { return TextFile::read(folder() + "index.html"); }
    // The content is the folder name followed by the file name, so a copy tells where it came
    // from: cover("two", "same.jpg") holds "twosame.jpg". The local QFile closes on return, before
    // the caller uses the path.
    QString cover(const QString &dir, const QString &name)
    {
        QDir().mkpath(covers.path() + "/" + dir);
        const QString p = covers.path() + "/" + dir + "/" + name;
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dir.toUtf8() + name.toUtf8());
        return p;
    }

    CatalogueFixture fx{false};
    QTemporaryDir work, covers;
    db::Connection c;
    NastaveniProgramu s;
    QDate dnes;
};

QByteArray pngBlob()
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::blue);
    return ZapisBlobObalu(UlozitObrazek(img, DruhObrazku::Png));
}

} // namespace

TEST_F(NewsPageTest, FilmsPageMatchesTheExpectedFile)
{
    // The window opens just after midnight five days ago: B lies exactly on that moment and stays
    // out, C one second later is in. With A from today and E from three days ahead that makes
    // three new items; D has no date and does not count.
    const QDateTime hranice(dnes.addDays(-5), QTime(0, 0));
    // Titles and addresses carry a script tag, a javascript: address, an ampersand and a
    // placeholder name; expected_films.html fixes what becomes of them on the page.
    addFilms({
        {"B exactly five days", hranice, "4", "", cover("x", "old.jpg")},
        {"A <script>alert(1)</script>", QDateTime(dnes, QTime(9, 30)), "5", "javascript:alert(1)",
         cover("one", "same.JPG"), cover("two", "same.jpg"), cover("x", "scan.tiff")},
        {"C one second later", hranice.addSecs(1), "7", "https://example.org/?a=1&b=2", "", "", "", pngBlob()},
        {"D no date", {}, "3", "", cover("x", "nodate.png")},
        {"E future $Nazev_filmu$", QDateTime(dnes.addDays(3), QTime(0, 0)), "", "", cover("three", "same.jpg")},
    });
    // A file of an earlier build does not survive the next one.
    QDir().mkpath(folder());
    TextFile::write(folder() + "stale.jpg", "x");

    db::Query q(&c);
    q.setSQL("SELECT * FROM Seznam ORDER BY Nazev_filmu");
    q.Open();
    // Starting on record 3 shows that the build covers the whole query wherever it stands: the
    // step callback runs five times, for the old and the undated film too, and the query ends on
    // record 1.
    q.setRecNo(3);
    int kroky = 0;
    EXPECT_EQ(NewsPage::Vytvorit(vstup(DruhStranky::Film), q, [&] { ++kroky; }).novych, 3);
    EXPECT_EQ(kroky, 5);
    EXPECT_EQ(q.RecNo(), 1);

    EXPECT_EQ(page(), TextFile::read(fixture("expected_films.html")));
    // old.jpg and nodate.png belong to films that are not new, and scan.tiff is not copied
    // although its film is. Names clash regardless of case, so same.jpg after same.JPG becomes
    // same_2.jpg. Of 0.png to 5.png the attachment list further down keeps just 5.png, the new
    // films being rated 5, 7 and not at all.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files, QDir::Name),
              QStringList({"0.png", "1.png", "2.png", "3.png", "4.png", "5.png", "Filmy_3.png", "bg.png",
                           "index.html", "same.JPG", "same_2.jpg", "same_3.jpg", "style.css"}));
    // Each record keeps its own picture though the three files share a name.
    EXPECT_EQ(TextFile::read(folder() + "same.JPG"), "onesame.JPG");
    EXPECT_EQ(TextFile::read(folder() + "same_2.jpg"), "twosame.jpg");
    EXPECT_EQ(TextFile::read(folder() + "same_3.jpg"), "threesame.jpg");
    // What a message attaches: what the page and its style sheet refer to.
    EXPECT_EQ(NewsPage::SouboryStranky(folder()),
              QStringList({"5.png", "Filmy_3.png", "bg.png", "same.JPG", "same_2.jpg", "same_3.jpg", "style.css"}));
}

TEST_F(NewsPageTest, BooksPageMatchesTheExpectedFileWithoutStars)
{
    db::Query q(&c);
    q.setSQL("SELECT * FROM SeznamKnih");
    q.Open();
    q.Append();
    q.FieldByName("Nazev_knihy").setAsString("Válka s mloky");
    q.FieldByName("Autor").setAsString("Karel Čapek");
    q.FieldByName("Vlastni_hodnoceni").setAsString("4");
    q.FieldByName("Datum_porizeni").setAsDateTime(QDateTime(dnes, QTime(0, 0)));
    q.FieldByName("Obal").setAsBytes(pngBlob());
    q.Post();
    q.Append();
    q.FieldByName("Nazev_knihy").setAsString("Old book");
    q.FieldByName("Datum_porizeni").setAsDateTime(QDateTime(dnes.addYears(-1), QTime(0, 0)));
    q.Post();
    q.Requery();

    // The step callback may be left out. The book from a year ago is outside the window, which
    // leaves one new item, and its cover from the catalogue is the single picture in the folder.
    EXPECT_EQ(NewsPage::Vytvorit(vstup(DruhStranky::Kniha), q).novych, 1);
    EXPECT_EQ(page(), TextFile::read(fixture("expected_books.html")));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files, QDir::Name),
              QStringList({"Filmy_1.png", "index.html", "style.css"}));
}

TEST_F(NewsPageTest, NoNewItemGivesHeaderSignatureAndFooter)
{
    addFilms({{"Old", QDateTime(dnes.addDays(-30), QTime(0, 0)), "5"}});
    db::Query q(&c);
    q.setSQL("SELECT * FROM Seznam");
    q.Open();
    NewsPage::Vstup v = vstup(DruhStranky::Film);
    v.podpis.clear();
    EXPECT_EQ(NewsPage::Vytvorit(v, q).novych, 0);
    const QString expected = "<html><head><link rel=\"stylesheet\" href=\"style.css\"></head>\r\n"
                             "<body data-size=\"130x180\" title=\"$Nazev_filmu$ $Border_pic1$ $Go_up$\">\r\n"
                             "<br><br>\r\n<br><br>\r\n<p class=\"up\"></p>\r\n</body></html>\r\n";
    // The comparison is exact down to the CRLF line ends, and the placeholder names in the body
    // tag's title are expected to come through unreplaced.
    EXPECT_EQ(page(), expected);
}

TEST_F(NewsPageTest, FailuresEndTheBuild)
{
    // The length 7 is given because the second byte is zero, where a plain C string would end: two
    // leading bytes and the five letters of TIcon.
    addFilms({{"New", QDateTime(dnes, QTime(0, 0)), "5", "", "", "", "", QByteArray("\x05\x00TIcon", 7) + "xxxx"}});
    db::Query q(&c);
    q.setSQL("SELECT * FROM Seznam");
    q.Open();
    // A cover of a kind the program does not know takes the universal cover's place: the page is built.
    EXPECT_NO_THROW(NewsPage::Vytvorit(vstup(DruhStranky::Film), q));
    EXPECT_TRUE(QFileInfo::exists(folder() + "index.html"));
    // Removed so that the last check speaks about the second build and not about the page left by
    // this one.
    QFile::remove(folder() + "index.html");

    // A theme without main.txt writes no page.
    QTemporaryDir theme;
    for (const char *name : {"theme.txt", "header.txt", "footer.txt"})
        QFile::copy(fixture(QString("movie/mail/") + name), theme.path() + "/" + name);
    NewsPage::Vstup v = vstup(DruhStranky::Film);
    v.slozkaMotivu = theme.path() + "/";
    EXPECT_THROW(NewsPage::Vytvorit(v, q), HtmlTheme::ChybaSablony);
    EXPECT_FALSE(QFileInfo::exists(folder() + "index.html"));
}
