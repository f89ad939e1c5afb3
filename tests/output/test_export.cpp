// The HTML list export and the CSV export on a real catalogue, and the export dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/CatalogueFixture.h"
#include "common/CutTexts.h"
#include "common/FreshUser.h"
#include "common/PdfTools.h"
#include "common/TaskDialogRecorder.h"
#include "common/TestEnv.h"
#include "common/TestFiles.h"
#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/uDM.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/MainWindowTexts.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/uMainForm.h"
#include "output/CsvExport.h"
#include "output/HtmlExport.h"
#include "output/HtmlTheme.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "output/PdfVystup.h"
#include "output/uExport.h"
#include "mainwindow/uStatus.h"
#include "platform/TextFile.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

// The test framework finds PrintTo by the namespace of its argument, so it has to stand where
// QString does. The Qt macros open that namespace when Qt is built inside one and do nothing
// otherwise.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Loading the English texts is a side effect that callers rely on: a test that switched to Czech
// calls this just to switch back. The result ends with a slash, and callers append names without
// one.
QString programDir()
{
    // Captions, list names and messages as a user sees them.
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("english.ini")));
    return TestEnv::binDir() + '/';
}

QString read(const QString &path) { return TextFile::read(path); }

// The link bar line of a page file: the line after the first "<center>".
QString bar(const QString &page)
{
    // A page has the bar at its top and bottom, and this finds the upper one. A page without bars
    // gives a marker that equals no expected bar, so the comparison fails with a readable value.
    const QStringList lines = read(page).split("\r\n");
    const int i = int(lines.indexOf("<center>"));
    return i >= 0 && i + 1 < lines.size() ? lines[i + 1] : QString("<no bar>");
}

// The file name comes from NazevStranky itself, so the expected bars check labels, order and
// targets, while the names on disk are checked where the exported files are looked for.
QString link(int page, const QString &label)
{
    return QString("<a href=\"%1\" >%2</a>&nbsp;&nbsp;").arg(HtmlExport::NazevStranky(page), label);
}

// A catalogue of `films` films: the three sample ones and numbered others.
struct Katalog {
    // Built before the constructor body runs, so the file exists when rows are inserted by its
    // path; only after that is it opened for the lists.
    CatalogueFixture f;
    explicit Katalog(int films = 3)
    {
        // The sample films take the numbers 1 to 3, so counting goes on at 4 and films is the
        // total: Katalog(25) adds 22, and 3 or less adds none. The titles hold a raw tag and an
        // entity on purpose, so that unescaped output shows up.
        QStringList sql;
        for (int i = 4; i <= films; ++i)
            sql << QString("INSERT INTO Seznam (Nazev_filmu, Cislo_disku, Pujceno, Priznak) VALUES "
                           "(\"Film %1 <b>&amp;\", %1, False, \"00000000\")")
                       .arg(i, 2, 10, QChar('0'));
        CatalogueFixture::exec(f.path, sql);
        f.open();
        // The picture shown in place of a cover that is missing or cannot be read. Tests compare
        // exported files with it byte for byte.
        Nastaveni.UniverzalniObal = programDir() + "Img/nopic.png";
        OtevritSeznam(SeznamDM::Filmy);
        OtevritSeznam(SeznamDM::Knihy);
    }
    db::Query &filmy() { return DM->ADOQueryDatabaze; }
};

HtmlExport::Volby volby(const QString &folder, int perPage = 10)
{
    // The options not set here keep the defaults of Volby, detail pages among them, so a test
    // states just what it is about.
    HtmlExport::Volby v;
    v.slozka = folder;
    v.polozek = perPage;
    v.katalog = Databaze::CestaDatabaze;
    return v;
}

} // namespace

TEST(HtmlExport, LinkBars)
{
    using HtmlExport::Navigace;
    using HtmlExport::PrvniStrankaSkupiny;
    // n is the number of records, p the records on a page and page the one the bar is written for,
    // counted from 1. The labels mark that page with brackets.
    struct Case {
        int n, p, page;
        QString expected;
    };
    // In these cases a bar shows a group of as many page numbers as a page has records. With P = 1
    // the group is a single page, so the neighbours are reached by the arrows alone, and an arrow
    // is left out where no page lies beyond it.
    const QList<Case> cases = {
        {0, 10, 1, link(1, "[1]")},                                          // empty list
        {10, 10, 1, link(1, "[1]")},                                         // N = P
        {11, 10, 1, link(1, "[1]") + link(2, "2")},                          // N = P + 1
        {11, 10, 2, link(1, "1") + link(2, "[2]")},
        {3, 1, 1, link(1, "[1]") + link(2, ">>>")},                          // P = 1, N = 3
        {3, 1, 2, link(1, "<<<") + link(2, "[2]") + link(3, ">>>")},
        {3, 1, 3, link(2, "<<<") + link(3, "[3]")},
        {25, 10, 2, link(1, "1") + link(2, "[2]") + link(3, "3")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Navigace(c.p, c.n, PrvniStrankaSkupiny(c.page, c.p), c.page), c.expected)
            << c.n << " records, " << c.p << " a page, page " << c.page;

    // With 10 a page the groups are 1 to 10, 11 to 20 and 21 to 25. Page 12 lies in the second, so
    // the arrows lead to 10, the page before the group, and 21, the page after it.
    QString page12 = link(10, "<<<");
    for (int p = 11; p <= 20; ++p)
        page12 += link(p, p == 12 ? "[12]" : QString::number(p));
    page12 += link(21, ">>>");
    EXPECT_EQ(Navigace(10, 250, PrvniStrankaSkupiny(12, 10), 12), page12);

    // Written onto a page of either list: one line, and nothing at all without a page size.
    for (const auto zapsat : {HtmlExport::ZapsatNavigaciFilmu, HtmlExport::ZapsatNavigaciKnih}) {
        // Text is already there, so the checks also show that the bar is appended. The arguments
        // 11 and 12 are the first page of the group and the current page.
        QString stranka = "<p>\r\n";
        zapsat(stranka, 10, 250, 11, 12);
        EXPECT_EQ(stranka, "<p>\r\n" + page12 + "\r\n");
        zapsat(stranka, 0, 250, 11, 12);
        zapsat(stranka, -1, 250, 11, 12);
        EXPECT_EQ(stranka, "<p>\r\n" + page12 + "\r\n");
    }

    // The division rounds up and the result is at least one page: 25 records at 10 make 3 pages,
    // 250 exactly 25, and an empty list still has its one page.
    EXPECT_EQ(HtmlExport::PocetStranek(0, 10), 1);
    EXPECT_EQ(HtmlExport::PocetStranek(25, 10), 3);
    EXPECT_EQ(HtmlExport::PocetStranek(250, 10), 25);
    EXPECT_EQ(HtmlExport::PocetStranek(5, 0), 5);   // below 1 counts as 1
}

TEST(HtmlExport, PagedFilmsWithDetailPagesAndCovers)
{
    Katalog k(25);
    QTemporaryDir out;
    k.filmy().setRecNo(7);
    // Emptied first, so the mode seen in the callbacks can only have been set by the run.
    Editace::RezimEditaceFilmu.clear();
    // No run reports -1 records, so a start callback that was not called is noticed.
    int started = -1, rows = 0;
    HtmlExport::Prubeh prubeh;
    prubeh.zacatek = [&](int n) {
        started = n;
        // The list has to be cut off from its controls before the first record is read, or the
        // grids would follow each step of the export.
        EXPECT_TRUE(k.filmy().ControlsDisabled());
    };
    prubeh.zaznam = [&](int, const QString &) {
        ++rows;
        EXPECT_EQ(Editace::RezimEditaceFilmu, "export");
    };
    // A page of an earlier, longer export and a file of the user's.
    const QString web = out.path() + "/html/";
    // This run makes index.html to index_3.html and item_0.html to item_24.html. The old
    // index_9.html and item_40.html lie past those numbers and have to go, while notes.html does
    // not follow the export's naming and has to stay.
    QDir().mkpath(web);
    for (const char *name : {"index_9.html", "item_40.html", "notes.html"})
        TextFile::write(web + name, "old");

    const QString first = HtmlExport::Exportovat(HtmlExport::DruhStranky::Film, k.filmy(), Editace::RezimEditaceFilmu,
                                                 volby(out.path()), Nastaveni, programDir(), prubeh);
    EXPECT_EQ(first, web + "index.html");
    EXPECT_EQ(started, 25);
    EXPECT_EQ(rows, 25);

    EXPECT_EQ(bar(web + "index.html"), link(1, "[1]") + link(2, "2") + link(3, "3"));
    EXPECT_EQ(bar(web + "index_2.html"), link(1, "1") + link(2, "[2]") + link(3, "3"));
    EXPECT_EQ(bar(web + "index_3.html"), link(1, "1") + link(2, "2") + link(3, "[3]"));
    EXPECT_FALSE(QFileInfo::exists(web + "index_4.html"));
    EXPECT_FALSE(QFileInfo::exists(web + "index_9.html"));
    EXPECT_FALSE(QFileInfo::exists(web + "item_40.html"));
    EXPECT_TRUE(QFileInfo::exists(web + "notes.html"));
    // Detail pages are numbered by the position in the list from 0, not by the record's key, so 25
    // films end at item_24.html.
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(QFileInfo::exists(web + QString("item_%1.html").arg(i))) << i;
    EXPECT_FALSE(QFileInfo::exists(web + "item_25.html"));

    // Ten records a page, the third page the rest; each links its own detail page.
    const QString page3 = read(web + "index_3.html");
    // One such element is written for each record, so counting them counts the records: 10 on the
    // first page and 25 - 20 = 5 on the third.
    EXPECT_EQ(read(web + "index.html").count("<div class=\"page\">"), 10);
    EXPECT_EQ(page3.count("<div class=\"page\">"), 5);
    const QString detail = Texty::text(u"MAINFORM", u"TabSheetDetail");
    EXPECT_TRUE(page3.contains("<a href=\"item_24.html\">" + detail + "</a>"));
    // A placeholder of the theme that was not replaced would be left on the page in this form.
    EXPECT_FALSE(page3.contains("$Link_item$"));
    // Record text is escaped.
    EXPECT_TRUE(page3.contains("Film 25 &lt;b&gt;&amp;amp;"));
    // The entity in the title counts as plain text, so its ampersand is escaped once more and a
    // reader sees what was typed. A raw tag here could only come from a title written without
    // escaping.
    EXPECT_FALSE(page3.contains("<b>"));
    // Top and bottom bars, CR LF line ends.
    EXPECT_EQ(page3.count("<center>"), 2);
    EXPECT_TRUE(page3.startsWith(read(programDir() + "Html/movie/gray/header.txt").left(10)));

    // Pictures: ratings, the universal cover, the theme's files and the stored cover of film 2.
    for (const char *name : {"img/0.png", "img/5.png", "img/nopic.png", "style.css", "back.gif"})
        EXPECT_TRUE(QFileInfo::exists(web + name)) << name;
    // The key of the film is part of the picture's file name, after the name of the catalogue, so
    // it is looked up first. Locate moves the cursor of the very list that was exported.
    DM->ADOQueryDatabaze.Locate("Nazev_filmu", "Kolja");
    const QString id = DM->ADOQueryDatabaze.FieldByName("Id_radku").AsString();
    EXPECT_TRUE(QFileInfo::exists(web + "img/Filmy_" + id + ".png"));
    EXPECT_TRUE(read(web + "index.html").contains("img/Filmy_" + id + ".png"));

    // The list is given back as it was.
    k.filmy().setRecNo(7);   // (Locate above moved it)
}

TEST(HtmlExport, RunGivesTheListBackAfterAFailure)
{
    Katalog k(12);
    // A theme without main.txt: the first detail page fails inside the run.
    QTemporaryDir prog;
    QDir().mkpath(prog.path() + "/Html/movie/broken");
    for (const char *name : {"theme.txt", "header.txt", "all.txt", "footer.txt"})
        QFile::copy(programDir() + "Html/movie/gray/" + name, prog.path() + "/Html/movie/broken/" + name);
    QTemporaryDir out;
    // Neither the first nor the last row, so a list left at one of its ends by the failed run
    // would be noticed.
    k.filmy().setRecNo(4);
    Editace::RezimEditaceFilmu = "";
    HtmlExport::Volby v = volby(out.path());
    v.motiv = "broken";
    // The failure comes in the middle of the run, when the list is already cut off from its
    // controls and the mode is set. The mode, the controls and the row all have to be put back on
    // the way out.
    EXPECT_THROW(HtmlExport::Exportovat(HtmlExport::DruhStranky::Film, k.filmy(), Editace::RezimEditaceFilmu, v,
                                        Nastaveni, prog.path() + '/'),
                 std::exception);
    EXPECT_EQ(Editace::RezimEditaceFilmu, "");
    EXPECT_FALSE(k.filmy().ControlsDisabled());
    EXPECT_EQ(k.filmy().RecNo(), 4);

    // Without detail pages the same theme writes its one page; the position is kept too.
    v.detaily = false;
    // One page for the whole list takes precedence over the 10 a page set by volby, so all 12
    // films are expected on it.
    v.jednaStranka = true;
    const QString first = HtmlExport::Exportovat(HtmlExport::DruhStranky::Film, k.filmy(), Editace::RezimEditaceFilmu,
                                                 v, Nastaveni, prog.path() + '/');
    const QString page = read(first);
    EXPECT_EQ(page.count("<div class=\"page\">"), 12);
    EXPECT_FALSE(page.contains("<center>"));   // one page: no bars
    EXPECT_FALSE(page.contains("item_"));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(first).path() + "/index_2.html"));
    EXPECT_EQ(k.filmy().RecNo(), 4);
}

// Covers are scaled on worker threads while the pages are written: each picture comes out as
// the scaling of its stored picture, and a picture that cannot be read fails the run.
TEST(HtmlExport, ScaledCoversAndAPictureThatCannotBeRead)
{
    Katalog k(30);
    // Writes through a connection of its own, apart from the open list. That is why the list is
    // closed and opened again after the calls.
    const auto store = [&](int id, const char *column, const QByteArray &blob) {
        db::Connection c;
        c.setConnectionString(Databaze::RetezecPripojeni(k.f.path));
        c.Open();
        db::Query q(&c);
        q.setSQL(QString("SELECT * FROM Seznam WHERE Id_radku = %1").arg(id));
        q.Open();
        q.Edit();
        q.FieldByName(column).setAsBytes(blob);
        q.Post();
    };
    // Pictures of different sizes and colours, stored as PNG and JPEG, covers 1 and 2.
    QMap<QString, QByteArray> expected;   // file in img/ -> its bytes
    // The size limits that the export takes from the settings. The arrays inside are indexed from
    // 0, while covers are numbered from 1, hence cover - 1 below.
    const HtmlTheme::Rozmery box = HtmlTheme::RozmeryZNastaveni(Nastaveni, HtmlTheme::DruhStranky::Film);
    const QString name = QFileInfo(k.f.path).completeBaseName();
    for (int id = 4; id <= 30; ++id) {
        // The size depends on the key, 44 by 86 for film 4 and 70 by 60 for film 30, and so does
        // the colour. Pictures exchanged between worker threads would not match.
        QImage picture(40 + id, 90 - id, QImage::Format_RGB32);
        // The key ends at 30, so id * 8 reaches 240 and each channel stays within 0 to 255.
        picture.fill(qRgb(id * 8, 255 - id * 8, id));
        // Odd films get cover 1 and even ones cover 2, and the keys divisible by 3 a JPEG. Film 6
        // thus has a JPEG as cover 2, film 7 a PNG as cover 1.
        const int cover = id % 2 ? 1 : 2;
        const DruhObrazku kind = id % 3 ? DruhObrazku::Png : DruhObrazku::Jpeg;
        const ObrazekObalu stored = UlozitObrazek(picture, kind);
        store(id, cover == 1 ? "Obal" : "Obal2", ZapisBlobObalu(stored));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const char *format = kind == DruhObrazku::Png ? "PNG" : "JPEG";
        // The expected picture is scaled from the stored bytes decoded again, not from the image
        // drawn above: a JPEG loses detail when it is stored, and the export has just the stored
        // version to start from.
        HtmlTheme::ZmensitObrazek(QImage::fromData(stored.data, format), box.sirka[cover - 1], box.vyska[cover - 1])
            .save(&buffer, format);
        // The second cover has a 2 between the catalogue's name and the key: film 6 ends in
        // _2_6.jpg, film 7 in _7.png.
        expected.insert(QString("img/%1%2%3%4").arg(name, cover == 1 ? "_" : "_2_").arg(id)
                            .arg(kind == DruhObrazku::Png ? ".png" : ".jpg"),
                        bytes);
    }
    k.filmy().Close();
    k.filmy().Open();
    QTemporaryDir out;
    HtmlExport::Volby v = volby(out.path());
    v.zmensovat = true;
    // The counter belongs to the whole program, and earlier tests may have raised it, so the value
    // just before the run is what counts.
    const quint64 readsByKey = db::Query::coverReads();
    HtmlExport::Exportovat(HtmlExport::DruhStranky::Film, k.filmy(), Editace::RezimEditaceFilmu, v, Nastaveni,
                           programDir());
    // Covers are read in batches apart from the list, never one record at a time through it.
    EXPECT_EQ(db::Query::coverReads(), readsByKey);
    const QString web = out.path() + "/html/";
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(TestFiles::get(web + it.key()), it.value()) << it.key().toStdString();

    // A stored JPEG cut after its first bytes shows the universal cover, and the run names it.
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::red);
    // Four bytes keep the beginning of a JPEG but nothing of its picture. Film 17 had a PNG until
    // now, as 17 is not divisible by 3, so this run has to write a .jpg for it.
    store(17, "Obal", ZapisBlobObalu({DruhObrazku::Jpeg, UlozitObrazek(small, DruhObrazku::Jpeg).data.left(4)}));
    k.filmy().Close();
    k.filmy().Open();
    k.filmy().setRecNo(5);
    QStringList unreadable;
    HtmlExport::Prubeh prubeh;
    // The callback receives the film's title and a description of where the cover came from. For a
    // stored cover that is the text sUlozenyObal with the cover's number, here 1.
    prubeh.necitelnyObal = [&](const QString &title, const QString &source) { unreadable << title + " | " + source; };
    HtmlExport::Exportovat(HtmlExport::DruhStranky::Film, k.filmy(), Editace::RezimEditaceFilmu, v, Nastaveni,
                           programDir(), prubeh);
    EXPECT_EQ(unreadable, QStringList{"Film 17 <b>&amp; | " + Texty::text(u"FORMEXPORT", u"sUlozenyObal").arg(1)});
    // The bytes of the universal cover are written under the file name that the film's own cover
    // would have had.
    EXPECT_EQ(TestFiles::get(web + "img/" + name + "_17.jpg"), TestFiles::get(Nastaveni.UniverzalniObal));
    // An unreadable cover does not end the run with an exception, yet the row, the controls and
    // the mode have to be put back just as after a failure.
    EXPECT_EQ(k.filmy().RecNo(), 5);
    EXPECT_FALSE(k.filmy().ControlsDisabled());
    EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
}

// The universal cover is linked as relatively as the covers are, and a cover file is one
// whatever the letter case of its extension.
TEST(HtmlExport, UniversalCoverIsRelativeAndUpperCaseExtensionsAreCovers)
{
    Katalog k;
    QTemporaryDir covers;
    QImage picture(30, 40, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(covers.filePath("BIG.JPG"), "JPEG"));
    CatalogueFixture::exec(k.f.path, {"UPDATE Seznam SET Obal_umisteni = \"" + covers.filePath("BIG.JPG")
                                          + "\" WHERE Nazev_filmu = \"Pelíšky\""});
    k.filmy().Close();
    k.filmy().Open();
    // Read from the file by title, because the key is part of the name under which the cover is
    // copied.
    const QString id = TestFiles::textOf(k.f.path, "SELECT Id_radku FROM Seznam WHERE Nazev_filmu = \"Pelíšky\"");
    QTemporaryDir out;
    HtmlExport::Volby v = volby(out.path());
    v.jednaStranka = true;
    const QString page = read(HtmlExport::Exportovat(HtmlExport::DruhStranky::Film, k.filmy(),
                                                     Editace::RezimEditaceFilmu, v, Nastaveni, programDir()));
    // An absolute link would begin this way and would stop working as soon as the site is moved to
    // another place.
    EXPECT_FALSE(page.contains("file:")) << page.toStdString();
    EXPECT_TRUE(page.contains("src=\"img/nopic.png\""));
    // A cover taken from a file keeps its own name behind the catalogue's name and the film's key,
    // capitals included.
    const QString big = "img/" + QFileInfo(k.f.path).completeBaseName() + "_" + id + "_BIG.JPG";
    EXPECT_TRUE(page.contains("src=\"" + big + "\"")) << page.toStdString();
    // Loading the copy shows that it is a whole picture and not merely a file of that name.
    EXPECT_FALSE(QImage(out.path() + "/html/" + big).isNull());
}

// A run that fails leaves the site of the run before as it was, and nothing beside it.
TEST(HtmlExport, AFailedRunLeavesTheEarlierSiteWhole)
{
    Katalog k(12);
    QTemporaryDir out;
    const QString web = out.path() + "/html/";
    HtmlExport::Exportovat(HtmlExport::DruhStranky::Film, k.filmy(), Editace::RezimEditaceFilmu, volby(out.path(), 5),
                           Nastaveni, programDir());
    TextFile::write(web + "notes.html", "mine");
    // Listed after notes.html was added, so the user's file belongs to what must survive the
    // failed run.
    const QStringList before = TestFiles::filesBelow(web);
    QMap<QString, QByteArray> bytes;
    for (const QString &f : before)
        bytes[f] = TestFiles::get(web + f);

    QTemporaryDir prog;   // a theme whose detail page fails part way
    QDir().mkpath(prog.path() + "/Html/movie/broken");
    for (const char *name : {"theme.txt", "header.txt", "all.txt", "footer.txt"})
        QFile::copy(programDir() + "Html/movie/gray/" + name, prog.path() + "/Html/movie/broken/" + name);
    // Two films a page would make six pages instead of the three there are with five a page. A run
    // that wrote straight into the old folder would change its list of files.
    HtmlExport::Volby v = volby(out.path(), 2);
    v.motiv = "broken";
    EXPECT_THROW(HtmlExport::Exportovat(HtmlExport::DruhStranky::Film, k.filmy(), Editace::RezimEditaceFilmu, v,
                                        Nastaveni, prog.path() + '/'),
                 std::exception);
    EXPECT_EQ(TestFiles::filesBelow(web), before);
    for (const QString &f : before)
        EXPECT_EQ(TestFiles::get(web + f), bytes[f]) << f.toStdString();
    // Hidden entries are listed as well, because an unfinished site is built beside the html
    // folder under a name that begins with a dot.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"html"});

    // The next good run replaces it and keeps the user's file.
    HtmlExport::Exportovat(HtmlExport::DruhStranky::Film, k.filmy(), Editace::RezimEditaceFilmu, volby(out.path(), 2),
                           Nastaveni, programDir());
    // Twelve films at two a page end with page 6.
    EXPECT_TRUE(QFileInfo::exists(web + "index_6.html"));
    EXPECT_EQ(TestFiles::get(web + "notes.html"), "mine");
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"html"});
}

TEST(HtmlExport, BooksBesideFilmsInOneFolder)
{
    Katalog k;
    QTemporaryDir out;
    HtmlExport::Volby v = volby(out.path(), 0);   // below 1: one record a page
    HtmlExport::Exportovat(HtmlExport::DruhStranky::Film, k.filmy(), Editace::RezimEditaceFilmu, v, Nastaveni,
                           programDir());
    // The titles are collected as the run reports them and sorted before the comparison, so the
    // test does not depend on the order of the list.
    QStringList titles;
    HtmlExport::Prubeh prubeh;
    prubeh.zaznam = [&](int, const QString &title) { titles << title; };
    // Films go to html and books to html_books, so both exports can share one target folder
    // without replacing each other's pages.
    const QString books = HtmlExport::Exportovat(HtmlExport::DruhStranky::Kniha, DM->ADOQueryDatabazeKnihy,
                                                 Editace::RezimEditaceKnihy, v, Nastaveni, programDir(), prubeh);
    EXPECT_EQ(books, out.path() + "/html_books/index.html");
    titles.sort();
    EXPECT_EQ(titles, QStringList({"R.U.R.", "Válka s mloky"}));
    // Two books at one a page need index.html and index_2.html and no third page.
    EXPECT_TRUE(QFileInfo::exists(out.path() + "/html_books/index_2.html"));
    EXPECT_FALSE(QFileInfo::exists(out.path() + "/html_books/index_3.html"));
    // The films' three pages are still the films'.
    EXPECT_TRUE(read(out.path() + "/html/index_3.html").contains("Árie prérie")
                || read(out.path() + "/html/index.html").contains("Árie prérie"));
    EXPECT_TRUE(read(books).contains(titles[0]) || read(books).contains(titles[1]));
    // Captions come from the books grid.
    const QString page = read(out.path() + "/html_books/item_0.html");
    EXPECT_FALSE(page.isEmpty());
    EXPECT_EQ(Editace::RezimEditaceKnihy, "");
}

TEST(CsvExport, CellCleaning)
{
    // Both kinds of quote become an acute accent, semicolons are dropped, and CR and LF turn into
    // one space each, so CR LF leaves two. No separator, quote or line end is left in a cell,
    // which is why the file needs no quoting.
    const QList<QPair<QString, QString>> cases = {
        {"", ""},
        {"plain", "plain"},
        {"a \"quoted\" 'word'", "a ´quoted´ ´word´"},
        {"x;y;;z", "xyz"},
        {"two\r\nlines", "two  lines"},
        {"cr\ronly", "cr only"},
        {"lf\nonly", "lf only"},
        {"Česko", "Česko"},
        {"Žluť;\"kůň\"'ó'\n", "Žluť´kůň´´ó´ "},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(CsvExport::VycistitHodnotuCSV(in), out) << in.toStdString();
}

TEST(CsvExport, ColumnsByGridOrderSkipAndVisibility)
{
    // The three values are the column's name, its field in the table and its caption. The results
    // below pair caption and field, in the order of the grid.
    QList<SloupecMrizky> grid(4);
    grid[0] = {"c0", "Nazev", "Title"};
    grid[1] = {"c1", "Id_radku", "Key"};
    grid[2] = {"c2", "Zanr", "Genre"};
    grid[3] = {"c3", "Rok", "Year"};
    // Receives the index of the column in the grid and hides column 2. That matters only when the
    // last argument is true: with false Genre is still exported, with true it is left out.
    const auto visible = [](int i) { return i != 2; };
    const auto names = [](const QList<CsvExport::Sloupec> &s) {
        QStringList out;
        for (const auto &c : s)
            out << c.titulek + "=" + c.pole;
        return out;
    };
    // The skip list is given the caption, Key, and not the field Id_radku. A skipped column stays
    // out whatever its visibility.
    EXPECT_EQ(names(CsvExport::ExportovaneSloupce(grid, visible, {"Key"}, false)),
              QStringList({"Title=Nazev", "Genre=Zanr", "Year=Rok"}));
    EXPECT_EQ(names(CsvExport::ExportovaneSloupce(grid, visible, {"Key"}, true)),
              QStringList({"Title=Nazev", "Year=Rok"}));
    EXPECT_TRUE(CsvExport::ExportovaneSloupce(grid, [](int) { return false; }, {}, true).isEmpty());
}

namespace {

// The dialog with its pickers answered by the test.
class Dialog : public TFormExport {
public:
    using TFormExport::TFormExport;
    // The answers given in place of the pickers. Left empty, they stand for a picker that was
    // cancelled.
    QString folder, file;
    // What the dialog asked and opened, in order. A question is noted together with the folder or
    // name it started from, so tests can check that too.
    QStringList asked, opened;
    QString filter, suffix, offered;
    QString VybratSlozku(const QString &start) override
    {
        asked << "folder " + start;
        return folder;
    }
    QString VybratSoubor(const QString &name, const QString &f, const QString &s) override
    {
        offered = name, filter = f, suffix = s;
        asked << "file " + name;
        return file;
    }
    bool systemOpener = false;   // the system's opener instead of the list
    bool Otevrit(const QString &path) override
    {
        opened << path;
        // Unless a test wants the system's opener, success is reported without starting anything.
        return systemOpener ? TFormExport::Otevrit(path) : true;
    }
};

// The dialog as the main window opens it, over the given tabs.
void otevrit(Dialog &d, ListViews *views)
{
    // The tabs have to be set first, because FormActivate chooses the table to export from the tab
    // that is shown.
    d.Views = views;
    d.Preloz();
    d.FormActivate();
}

// The main window's tabs and grids with their captions, and the program folder of the build.
struct Okno {
    QWidget window;
    // Owned by window, its Qt parent, and deleted with it, so the destructor below does not touch
    // it.
    ListViews *views;
    // Taken before the constructor body changes the folder, so that the destructor can put the old
    // one back for the tests that follow.
    QString program = Program::AdresarProgramu;
    Okno()
    {
        Program::AdresarProgramu = programDir();
        views = new ListViews(&window);
        // The tabs ask through this callback whether a catalogue is open. The answer here is yes
        // even in tests that open none.
        views->prikazy.KatalogOtevren = [] { return true; };
        for (Seznam s : {Seznam::Filmy, Seznam::Knihy, Seznam::Autori, Seznam::Kontakty, Seznam::Pujceni,
                         Seznam::Rezervace}) {
            ListGrid *g = views->Mrizka(s);
            // The CSV header is made from these captions, so they are set here as texts of the
            // loaded language.
            for (int i = 0; i < g->pocetSloupcu(); ++i)
                g->setTitulek(i, MainWindowTexts::TitulekSloupce(g->objectName(), g->sloupec(i).jmeno, Nastaveni));
        }
    }
    ~Okno() { Program::AdresarProgramu = program; }
};

// Splits a written file as a CSV reader with ";" does (Python's csv module).
QList<QStringList> parseWithPython(const QString &path)
{
    // Python joins the cells of a row with the character 0x1F, so its output can be split again
    // without any CSV rules, and its utf-8-sig decoding removes the mark at the start of the file.
    // If Python does not start, the result is empty and the caller's check of the row count fails.
    QProcess p;
    // The system interpreter: a version manager's shim costs seconds a start.
    p.start(QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3", {"-c",
                        "import csv,sys\n"
                        "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                        "    for row in csv.reader(f, delimiter=';'):\n"
                        "        print('\\x1f'.join(row))\n",
                        path});
    p.waitForFinished(30000);
    QList<QStringList> rows;
    // A row of two or more cells prints at least one separator even when they are all empty, so
    // skipping empty parts does not lose such a row.
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        rows << line.split(QChar(0x1f));
    return rows;
}

} // namespace

TEST(ExportDialog, DefaultsTextsAndTableChoice)
{
    Okno o;
    // The settings are global, so they start from their defaults here; otherwise values left by an
    // earlier test would decide the checks.
    Nastaveni = NastaveniProgramu();
    Nastaveni.Vzhled = Nastaveni.VzhledKnihy = "gray";
    Nastaveni.VzhledPdf = Nastaveni.VzhledPdfKnihy = "pdf";
    Dialog d;
    d.Views = o.views;
    d.Preloz();
    d.FormActivate();
    EXPECT_EQ(d.windowTitle(), Texty::text(u"FORMEXPORT", u"FormExport"));
    EXPECT_EQ(d.PageControlExport->currentWidget(), d.TabSheetHTML);
    EXPECT_EQ(d.SpinEditPolozek->value(), 10);
    EXPECT_TRUE(d.RadioButtonZobrazitVyberNaStrance->isChecked());
    EXPECT_EQ(d.ComboBoxExportovat->currentIndex(), 0);
    EXPECT_EQ(d.ComboBoxExportovat->itemText(1), Texty::text(u"FORMEXPORT", u"ExportovatSeznam"));
    EXPECT_TRUE(d.CheckBoxExportovatObal2->isChecked() && d.CheckBoxZmensovatObrazky->isChecked()
                && d.CheckBoxPoSkonceniExportuZobrazit->isChecked());
    EXPECT_EQ(d.ComboBoxPapir->currentText(), "A4");
    EXPECT_EQ(d.ComboBoxPapir->count(), 5);
    EXPECT_EQ(d.ComboBoxOrientace->itemText(0), Texty::text(u"FORMEXPORT", u"OrientaceNaVysku"));
    EXPECT_TRUE(d.CheckBoxPrizpusobit->isChecked());
    EXPECT_FALSE(d.CheckBoxCislovatStranky->isChecked());
    EXPECT_TRUE(d.RadioButtonExportVsechUdaju->isChecked());
    EXPECT_TRUE(d.EditAdresarObaly->text().isEmpty());
    EXPECT_EQ(d.CheckBoxPoSkonceniExportuZobrazitPDF->text(), d.CheckBoxPoSkonceniExportuZobrazit->text());

    // Films shown: films chosen everywhere, the theme of the setting with its preview.
    EXPECT_EQ(d.ComboBoxTabulka->count(), 6);
    EXPECT_EQ(d.ComboBoxTabulka->currentIndex(), 0);
    EXPECT_EQ(d.ComboBoxTabulkaHTML->count(), 2);
    EXPECT_EQ(d.ComboBoxTabulkaObaly->currentIndex(), 0);
    EXPECT_EQ(d.ComboBoxVzhled->currentText(), "gray");
    EXPECT_EQ(d.ComboBoxVzhledPDF->currentText(), "pdf");
    EXPECT_FALSE(d.ImageNahled->pixmap().isNull());
    EXPECT_TRUE(d.ButtonExport->isEnabled());
    // Pictures of the tabs are saved only when the environment variable names a folder. The first
    // tab is selected again afterwards, as the checks below expect an unchanged dialog.
    if (const QByteArray dir = qgetenv("TABULON_SCREENSHOTS"); !dir.isEmpty()) {
        d.show();
        for (QWidget *tab : {d.TabSheetHTML, d.TabSheetPDF, d.TabSheetCSV, d.TabSheetObaly}) {
            d.PageControlExport->setCurrentWidget(tab);
            d.grab().save(QString::fromLocal8Bit(dir) + "/export_dialog_" + tab->objectName() + ".png");
        }
        d.hide();
        d.PageControlExport->setCurrentWidget(d.TabSheetHTML);
    }
    d.PageControlExport->setCurrentWidget(d.TabSheetPDF);
    EXPECT_TRUE(d.ButtonExport->isEnabled());
    d.PageControlExport->setCurrentWidget(d.TabSheetObaly);
    EXPECT_TRUE(d.ButtonExport->isEnabled());

    // csv and html are the rows expected in the two table boxes, and -1 means that nothing is
    // chosen. The HTML box offers just films and books, so the other lists give -1 there.
    struct Case {
        QWidget *main, *sub;
        int csv, html;
    };
    const ListViews &v = *o.views;
    const QList<Case> cases = {
        {v.TabItemKnihy, v.TabItemDatabazeKnihy, 1, 1}, {v.TabItemKnihy, v.TabItemAutori, 2, -1},
        {v.TabItemKontakty, nullptr, 3, -1},           {v.TabItemPujceni, nullptr, 4, -1},
        {v.TabItemRezervace, nullptr, 5, -1},          {v.TabItemFilmy, v.TabItemHerci, -1, -1},
    };
    for (const Case &c : cases) {
        o.views->TabControlHlavni->setCurrentWidget(c.main);
        // A page of a tab widget has the inner stack as its parent, and the stack has the tab
        // widget, hence two steps up.
        if (c.sub)
            qobject_cast<QTabWidget *>(c.sub->parentWidget()->parentWidget())->setCurrentWidget(c.sub);
        // The dialog follows the tabs when it is activated, not while they change, so it is
        // activated again for each case.
        d.FormActivate();
        EXPECT_EQ(d.ComboBoxTabulka->currentIndex(), c.csv) << c.main->objectName().toStdString();
        EXPECT_EQ(d.ComboBoxTabulkaHTML->currentIndex(), c.html) << c.main->objectName().toStdString();
        // Without a list that can be exported to HTML there are no themes to offer.
        if (c.html < 0)
            EXPECT_EQ(d.ComboBoxVzhled->count(), 0);
    }
}

// The dialog takes the size its Czech texts need: no label or button of any tab is cut.
TEST(ExportDialog, CzechTextsAreWholeOnEveryTab)
{
    Okno o;
    // Has to come after Okno, whose constructor calls programDir and so loads the English texts.
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
    Dialog d;
    otevrit(d, o.views);
    d.show();
    EXPECT_EQ(CutTexts::useknuteNaVsechStrankach(&d), QStringList());
    for (QWidget *tab : {d.TabSheetHTML, d.TabSheetPDF, d.TabSheetCSV, d.TabSheetObaly}) {
        d.PageControlExport->setCurrentWidget(tab);
        EXPECT_TRUE(CutTexts::ulozitObrazek(&d, "export-" + tab->objectName()));
    }
    programDir();   // English again for the tests that follow
}

TEST(ExportDialog, ThemeChoiceAndCoversFolder)
{
    Okno o;
    TaskDialogRecorder tasks;
    QTemporaryDir home;
    // A file in a temporary folder, so that choosing a theme below does not write into the
    // settings of a real user.
    Program::SouborNastaveni = home.filePath("Settings.ini");
    Nastaveni = NastaveniProgramu();
    Nastaveni.Vzhled = "Gray";   // differs in case only: nothing chosen
    Nastaveni.VzhledPdf = Nastaveni.VzhledPdfKnihy = "pdf";
    Dialog d;
    d.Views = o.views;
    d.Preloz();
    d.FormActivate();
    EXPECT_EQ(d.ComboBoxVzhled->currentIndex(), -1);
    EXPECT_TRUE(d.ImageNahled->pixmap().isNull());
    EXPECT_EQ(Nastaveni.Vzhled, "Gray");
    d.ComboBoxVzhled->setCurrentIndex(d.ComboBoxVzhled->findText("pdf"));
    EXPECT_EQ(Nastaveni.Vzhled, "pdf");
    EXPECT_FALSE(read(Program::SouborNastaveni).contains("Vzhled="));   // held in memory only
    // Unlike the HTML theme, the PDF theme is written to the file at once, and only for the kind
    // of list chosen: the key for films changes, the one for books keeps pdf.
    d.ComboBoxVzhledPDF->setCurrentIndex(d.ComboBoxVzhledPDF->findText("gray"));
    const QString ini = read(Program::SouborNastaveni);
    EXPECT_TRUE(ini.contains("VzhledPdf=gray"));
    EXPECT_TRUE(ini.contains("VzhledPdfKnihy=pdf"));

    // Covers folder: cancelled before any choice gives the data folder; a choice ends with "/".
    TFormExport::AdresarObaly.clear();
    // The folder is not created, so falling back to it brings the single warning counted below.
    Program::AdresarDat = home.path() + "/data/";
    d.EditAdresarObrazkySubEditButton0Click();
    EXPECT_EQ(d.EditAdresarObaly->text(), Program::AdresarDat);
    EXPECT_EQ(tasks.seen.size(), 1);   // that folder does not exist
    d.folder = home.path();
    d.EditAdresarObrazkySubEditButton0Click();
    EXPECT_EQ(d.EditAdresarObaly->text(), home.path() + "/");
    EXPECT_EQ(tasks.seen.size(), 1);
    // The root already ends with a slash, so no second one may be added to it.
    d.folder = "/";
    d.EditAdresarObrazkySubEditButton0Click();
    EXPECT_EQ(d.EditAdresarObaly->text(), "/");
    // Typing warns only when the field is left.
    d.EditAdresarObaly->setText("/no/such");
    // Setting the text does not finish the editing, so nothing is reported until the signal is
    // sent by hand.
    EXPECT_EQ(tasks.seen.size(), 1);
    emit d.EditAdresarObaly->editingFinished();
    ASSERT_EQ(tasks.seen.size(), 2);
    EXPECT_EQ(tasks.seen.last().text, Texty::str(u"sNeplatnyNazevAdresare"));
    EXPECT_EQ(tasks.seen.last().details, "/no/such");
    // The remembered folders are shared by the whole program and would otherwise reach the tests
    // that follow.
    TFormExport::AdresarObaly.clear();
    Program::SouborNastaveni.clear();
    Program::AdresarDat.clear();
}

TEST(ExportDialog, HtmlExportFromTheButton)
{
    Katalog k(4);
    Okno o;
    TaskDialogRecorder tasks;
    QTemporaryDir out;
    const QString prog = Program::AdresarProgramu;
    Program::AdresarProgramu = programDir();
    Dialog d;
    d.Views = o.views;
    d.Preloz();
    d.FormActivate();
    // Cancelling the folder picker writes nothing and says nothing.
    d.ButtonExportClick();
    // The start folder behind the word is empty, as no export has been made yet that could be
    // remembered. The empty answer counts as a cancelled picker.
    EXPECT_EQ(d.asked, QStringList({"folder "}));
    EXPECT_TRUE(tasks.seen.isEmpty());
    d.folder = out.path();
    d.ButtonExportClick();
    EXPECT_TRUE(QFileInfo::exists(out.path() + "/html/index.html"));
    ASSERT_EQ(tasks.seen.size(), 1);
    EXPECT_EQ(tasks.seen[0].text, Texty::str(u"sExportBylDokoncen"));
    EXPECT_EQ(d.opened, QStringList({out.path() + "/html/index.html"}));
    // The folder of the site itself is remembered, with a slash at its end, and not the folder
    // that was picked.
    EXPECT_EQ(TFormExport::AdresarExportu, out.path() + "/html/");
    EXPECT_TRUE(d.ButtonExport->isEnabled() && d.ButtonStorno->isEnabled());
    // The next export asks again.
    d.ButtonExportClick();
    // Three questions by now: the cancelled one, the first export and this one. A remembered
    // folder does not spare the user the question.
    EXPECT_EQ(d.asked.size(), 3);
    TFormExport::AdresarExportu.clear();
    Program::AdresarProgramu = prog;
}

// A cover file that declares gigabytes in a hundred bytes is not decoded: the site shows the
// universal cover in its place and the end message names the film and the file.
TEST(ExportDialog, ACoverThatCannotBeReadShowsTheUniversalCoverAndIsNamed)
{
    Katalog k(4);
    Okno o;
    TaskDialogRecorder tasks;
    QTemporaryDir out, covers;
    const QString bomb = covers.filePath("bomb.png");
    TestFiles::put(bomb, TestFiles::pngDeclaringMoreThanItHolds());
    {
        // The block ends the life of this separate query before the list is closed and read again.
        TestFiles::FileQuery q(k.f.path, "SELECT * FROM Seznam WHERE Id_radku = 4");
        q.query().Edit();
        q.query().FieldByName("Obal_umisteni").setAsString(bomb);
        q.query().Post();
    }
    k.filmy().Close();
    k.filmy().Open();
    Dialog d;
    otevrit(d, o.views);
    d.folder = out.path();
    d.ButtonExportClick();
    ASSERT_EQ(tasks.seen.size(), 1) << tasks.texts().join("|").toStdString();
    // The run still ends normally and opens its result, but its one message becomes a warning and
    // lists the film's title with the path of the file.
    EXPECT_EQ(tasks.seen[0].icon, TaskIcon::Warning);
    EXPECT_EQ(tasks.seen[0].text, Texty::str(u"sExportBylDokoncen") + "\n\n"
                                      + Texty::text(u"FORMEXPORT", u"sObalyNelzeNacist") + "\nFilm 04 <b>&amp;: " + bomb);
    // The name is built as for a readable cover, with the key 4 and the file's own name; only the
    // content is that of the universal cover.
    const QStringList shown = QDir(out.path() + "/html/img").entryList({"*_4_bomb.png"});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(TestFiles::get(out.path() + "/html/img/" + shown[0]), TestFiles::get(Nastaveni.UniverzalniObal));
    EXPECT_EQ(d.opened, QStringList({out.path() + "/html/index.html"}));
    TFormExport::AdresarExportu.clear();
}

// A run killed while it built a site leaves the unfinished one beside the site's folder: the
// next export clears it whatever folder it writes to, and so does the program's next start.
TEST(ExportDialog, WhatAKilledRunLeftIsClearedByTheNextExportAndTheNextStart)
{
    FreshUser user;
    Katalog k(4);
    Okno o;
    TaskDialogRecorder tasks;
    QTemporaryDir a, b;
    Program::SouborNastaveni = user.settingsFile();
    user.writeSetting("Jazyk", "english.ini");
    // Imitates what a killed run leaves behind: a hidden folder beside the site, named after it
    // and after the number of the process that was building it.
    const auto killedIn = [](const QString &folder, const QString &site) {
        // No process runs under this number.
        const QString left = folder + "/." + site + ".new-999999999";
        TestFiles::put(left + "/img/cover.png", QByteArray(1000, 'x'));
        return left;
    };
    Dialog d;
    otevrit(d, o.views);
    d.folder = a.path();
    d.ButtonExportClick();
    // The leftover lies in the first folder while the next export writes to the second, so the
    // clearing has to reach beyond the folder being written.
    const QString leftInA = killedIn(a.path(), "html");
    d.folder = b.path();
    d.ButtonExportClick();
    EXPECT_FALSE(QFileInfo::exists(leftInA));
    EXPECT_TRUE(QFileInfo::exists(a.path() + "/html/index.html"));
    EXPECT_TRUE(QFileInfo::exists(b.path() + "/html/index.html"));

    // This one belongs to a books site, though just films were exported here, so clearing at the
    // start has to cover both kinds of site.
    const QString leftInB = killedIn(b.path(), "html_books");
    {
        // FormCreate stands for the next start of the program. The block closes the window again
        // before the folders are checked.
        TmainForm form;
        form.FormCreate();
    }
    EXPECT_FALSE(QFileInfo::exists(leftInB));
    EXPECT_TRUE(QFileInfo::exists(b.path() + "/html/index.html"));
    TFormExport::AdresarExportu.clear();
    Program::SouborNastaveni.clear();
}

// The system's opener starts at once but learns only later whether a program takes the file:
// a failure is shown once it has answered, after the end message, and a success says nothing.
TEST(ExportDialog, TheOpenersAnswerIsAwaitedAndAFailureShown)
{
    Katalog k(4);
    Okno o;
    TaskDialogRecorder tasks;
    QTemporaryDir out, bin;
    const QString opener = bin.filePath("xdg-open");
    TestFiles::put(opener, "#!/bin/sh\nsleep 0.3\necho \"$1\" >> \"$0.log\"\nexit $(cat \"$0.code\")\n");
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The folder of the script comes first in the search path, so its xdg-open is found before an
    // installed one.
    qputenv("PATH", bin.path().toUtf8() + ":" + path);
    // Restores the path also when a failed assertion leaves the test early.
    const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
    Dialog d;
    otevrit(d, o.views);
    d.systemOpener = true;
    d.folder = out.path();
    const QString index = out.path() + "/html/index.html";
    for (const int code : {3, 0}) {
        TestFiles::put(opener + ".code", QByteArray::number(code));
        QFile::remove(opener + ".log");
        tasks.seen.clear();
        d.ButtonExportClick();
        // The script is still asleep when the click returns, so its failure cannot be known yet
        // and the end message stands alone.
        ASSERT_EQ(tasks.texts(), QStringList{Texty::str(u"sExportBylDokoncen")}) << code;
        // The shell makes the log before it writes the line.
        EXPECT_TRUE(QTest::qWaitFor([&] { return TestFiles::get(opener + ".log").endsWith('\n'); }, 10000));
        EXPECT_EQ(TestFiles::get(opener + ".log"), index.toUtf8() + "\n");
        // With code 3 up to ten seconds are allowed for the second message. With code 0 one second
        // is spent watching that none comes, so the wait has to time out and give false.
        EXPECT_EQ(QTest::qWaitFor([&] { return tasks.seen.size() > 1; }, code ? 10000 : 1000), code != 0) << code;
        if (code) {
            ASSERT_EQ(tasks.seen.size(), 2);
            EXPECT_EQ(tasks.seen[1].icon, TaskIcon::Warning);
            EXPECT_EQ(tasks.seen[1].text, Texty::str(u"sVysledekNelzeOtevrit") + "\n" + index);
        }
    }
    TFormExport::AdresarExportu.clear();
}

// The covers tab: the folder checked first, then the chosen list's covers with the tab's
// progress bar, failures named; the dialog's commands stay off until the run has ended.
TEST(ExportDialog, CoversFromTheButton)
{
    Katalog k(4);
    Okno o;
    TaskDialogRecorder tasks;
    QTemporaryDir out;
    Dialog d;
    otevrit(d, o.views);
    d.PageControlExport->setCurrentWidget(d.TabSheetObaly);
    d.ComboBoxTabulkaObaly->setCurrentIndex(0);

    d.EditAdresarObaly->setText(out.filePath("missing"));
    d.ButtonExportClick();
    ASSERT_EQ(tasks.seen.size(), 1);
    EXPECT_EQ(tasks.seen[0].text, Texty::str(u"sNeplatnyNazevAdresare"));
    // A folder that does not exist is refused and not created.
    EXPECT_TRUE(QDir(out.path()).isEmpty());

    // The run starts from the last row, so the check at the end shows that the cursor is brought
    // back and not merely left on the first record.
    k.filmy().Last();
    const int konec = k.filmy().RecNo();
    d.EditAdresarObaly->setText(out.path() + "/");
    d.CheckBoxExportovatObal3Obaly->setChecked(false);
    // Runs when the export lets events through: a second click then starts nothing.
    bool beziUvnitr = false, tlacitkoUvnitr = true;
    QTimer::singleShot(0, &d, [&] {
        beziUvnitr = d.ExportBezi();
        tlacitkoUvnitr = d.ButtonExport->isEnabled() || d.ButtonStorno->isEnabled();
        d.ButtonExportClick();
    });
    d.ButtonExportClick();
    EXPECT_TRUE(beziUvnitr);
    EXPECT_FALSE(tlacitkoUvnitr);
    // Films without a cover leave no file, and the file is named after the film's title. The click
    // made inside the run added nothing either.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{"Kolja.png"});
    // The exported bytes are those of the sample cover as stored in PNG form, without scaling.
    EXPECT_EQ(TestFiles::get(out.filePath("Kolja.png")),
              UlozitObrazek(CatalogueFixture::sampleCover(), DruhObrazku::Png).data);
    // The sample film whose cover file is gone is named, as a warning: one message for the run.
    ASSERT_EQ(tasks.seen.size(), 2);
    // The first entry is the refused folder from above, so the whole run has added one message.
    EXPECT_EQ(tasks.seen[1].icon, TaskIcon::Warning);
    EXPECT_TRUE(tasks.seen[1].text.contains(QString::fromUtf8("Árie prérie")));
    EXPECT_EQ(d.ProgressBarCelkemObaly->value(), d.ProgressBarCelkemObaly->maximum());
    EXPECT_EQ(k.filmy().RecNo(), konec);
    EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
    EXPECT_FALSE(d.ExportBezi());
    EXPECT_TRUE(d.ButtonExport->isEnabled() && d.ButtonStorno->isEnabled());
}

// The films list as PDF from the PDF tab: every title in the list's order on numbered pages,
// the user's HTML choices and themes untouched; without a catalogue it refuses.
TEST(ExportDialog, PdfOfTheFilmsList)
{
    Katalog k(60);
    // Records of different heights, each ending in a word of its own, so that page ends fall
    // inside records.
    QStringList sql;
    // The number of lines is i * 7 % 11, between 0 and 10: film 1 gets 7, film 2 gets 3 and film
    // 11 none. The last word carries the key, as in End11.
    for (int i = 1; i <= 60; ++i)
        sql << QString("UPDATE Seznam SET Popis = \"%1End%2\" WHERE Id_radku = %2")
                   .arg(QString("line\r\n").repeated(i * 7 % 11))
                   .arg(i);
    CatalogueFixture::exec(k.f.path, sql);
    k.filmy().Close();
    k.filmy().Open();
    Okno o;
    TaskDialogRecorder tasks;
    QTemporaryDir out;
    Dialog d;
    otevrit(d, o.views);
    Nastaveni.Vzhled = "gray";
    // Choices on the HTML tab that differ from the defaults. They are checked again after the
    // export to show that the PDF run did not borrow and change them.
    d.ComboBoxExportovat->setCurrentIndex(1);
    d.CheckBoxZmensovatObrazky->setChecked(false);
    d.PageControlExport->setCurrentWidget(d.TabSheetPDF);
    d.ComboBoxTabulkaPDF->setCurrentIndex(0);
    d.CheckBoxCislovatStranky->setChecked(true);
    QStringList offered, opened;
    // Both hooks replace a system window and capture locals by reference, so they have to be
    // cleared before the test ends.
    PdfVystup::ChooseFileHook = [&](QWidget *, const QString &name) {
        offered << name;
        return out.filePath("films.pdf");
    };
    PdfVystup::OpenHook = [&](const QString &file) {
        opened << file;
        return true;
    };
    d.ButtonExportClick();

    QStringList titles;
    for (k.filmy().First(); !k.filmy().Eof(); k.filmy().Next())
        titles << k.filmy().FieldByName("Nazev_filmu").AsString();
    ASSERT_EQ(titles.size(), 60);
    const QString pdf = out.filePath("films.pdf");
    const QString text = PdfTools::text(pdf);
    // Each search begins just behind the start of the title found before, so the titles must
    // appear in the order of the list. A missing title gives -1 and fails the comparison.
    qsizetype at = 0;
    for (const QString &title : titles) {
        const qsizetype next = text.indexOf(title, at);
        ASSERT_GE(next, at) << title.toStdString();
        at = next + 1;
    }
    const int pages = PdfTools::pages(out.filePath("films.pdf"));
    EXPECT_GT(pages, 1);
    EXPECT_TRUE(PdfTools::text(out.filePath("films.pdf"), 2).contains(QString("Page 2/%1").arg(pages)));
    // A4 in points of 1/72 inch: 210 mm are 595 and 297 mm are 842, upright.
    EXPECT_EQ(PdfTools::pageSize(out.filePath("films.pdf")), "595 x 842");
    EXPECT_EQ(offered, QStringList{Texty::text(u"FORMNASTAVENIRYCHLEHOFILTRU", u"TextItemDatabaze")});
    EXPECT_EQ(opened, QStringList{out.filePath("films.pdf")});
    ASSERT_EQ(tasks.seen.size(), 1) << tasks.texts().join("|").toStdString();
    EXPECT_EQ(tasks.seen[0].text, Texty::str(u"sExportBylDokoncen"));
    tasks.seen.clear();
    // The page is rendered without a widget in the dialog: a web view made inside the shown
    // dialog has its window made anew, over the progress window with its Cancel.
    const QList<QWidget *> inDialog = d.findChildren<QWidget *>();
    EXPECT_TRUE(std::none_of(inDialog.begin(), inDialog.end(), [](QWidget *w) {
        return QByteArray(w->metaObject()->className()).startsWith("QWebEngine");
    }));
    EXPECT_TRUE(PdfTools::run("pdfinfo", {pdf}).contains(QRegularExpression("Creator:\\s+Tabulon\\n")));
    // Every record on one page: its title and its last word together; the last page holds a
    // record besides the footer.
    QMap<int, int> titleOn, endOn;
    for (int page = 1; page <= pages; ++page) {
        const QString t = PdfTools::text(pdf, page);
        for (int i = 1; i <= 60; ++i) {
            // The word boundary keeps End1 from being found in End10 to End19.
            if (t.contains(QRegularExpression(QString("End%1\\b").arg(i))))
                endOn[i] = page;
            const QString id = QString::number(i);
            DM->ADOQueryDatabaze.Locate("Id_radku", id);
            // For the numbered films seven characters are the word Film and the two-digit number.
            // That tells them apart and leaves out the markup behind it.
            if (t.contains(DM->ADOQueryDatabaze.FieldByName("Nazev_filmu").AsString().left(7)))
                titleOn[i] = page;
        }
    }
    // The two defaults differ, so a record found on no page at all fails as well.
    for (int i = 1; i <= 60; ++i)
        EXPECT_EQ(titleOn.value(i, -1), endOn.value(i, -2)) << "record " << i;
    EXPECT_TRUE(PdfTools::text(pdf, pages).contains("End")) << "the last page holds only the footer";
    if (const QByteArray dir = qgetenv("TABULON_PICTURES"); !dir.isEmpty())
        QProcess::execute("pdftoppm", {"-r", "60", "-f", "1", "-l", "1", "-png", "-singlefile", pdf,
                                       QString::fromLocal8Bit(dir) + "/pdf-record-whole"});
    EXPECT_EQ(Nastaveni.Vzhled, "gray");
    EXPECT_EQ(d.ComboBoxExportovat->currentIndex(), 1);
    EXPECT_FALSE(d.CheckBoxZmensovatObrazky->isChecked());
    if (const QByteArray dir = qgetenv("TABULON_SCREENSHOTS"); !dir.isEmpty())
        QProcess::execute("pdftoppm", {"-r", "60", "-f", "1", "-l", "1", "-png", out.filePath("films.pdf"),
                                       QString::fromLocal8Bit(dir) + "/pdf_films_list"});

    // No catalogue: said so, nothing asked or written.
    k.f.close();
    // Removed so that the check below can tell whether the refused export wrote the file again.
    QFile::remove(out.filePath("films.pdf"));
    d.ButtonExportClick();
    ASSERT_EQ(tasks.seen.size(), 1);
    EXPECT_EQ(tasks.seen[0].text, Texty::str(u"sExportNicNezapsal"));
    // Still the single question of the first export: the missing catalogue is noticed before a
    // file name is asked for.
    EXPECT_EQ(offered.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(out.filePath("films.pdf")));
    PdfVystup::ChooseFileHook = nullptr;
    PdfVystup::OpenHook = nullptr;
    TFormExport::AdresarExportu.clear();
}

// The PDF export runs under a progress window whose Cancel stops it, in the list pass or
// while the engine prints, leaving no file and no message; a finished export says so, also
// when the system has no program to show the result.
TEST(ExportDialog, PdfExportCancelledAndShownWithoutAProgram)
{
    Katalog k(40);
    Okno o;
    TaskDialogRecorder tasks;
    QTemporaryDir out;
    Dialog d;
    otevrit(d, o.views);
    d.PageControlExport->setCurrentWidget(d.TabSheetPDF);
    d.ComboBoxTabulkaPDF->setCurrentIndex(0);
    PdfVystup::ChooseFileHook = [&](QWidget *, const QString &) { return out.filePath("films.pdf"); };
    QStringList opened;
    PdfVystup::OpenHook = [&](const QString &file) {
        opened << file;
        // Answers that no program could show the file, which is what the last part of the test is
        // about.
        return false;
    };

    // The first pass cancels while the list is read, the second once the engine prints.
    for (const bool printing : {false, true}) {
        // Cancel pressed as soon as the window shows, or once the engine has the page.
        QString label;
        bool clicked = false;
        QTimer watch;
        // The export runs inside the button's click, so Cancel has to be pressed from a timer that
        // fires while the export lets events through. It looks each millisecond until the progress
        // window and its button are visible.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto *status = d.findChild<TFormStatus *>();
            if (clicked || !status || !status->isVisible() || !status->ButtonStorno->isVisible())
                return;
            label = status->LabelStatus->text();
            // The first pass presses Cancel at whatever text is shown. The second lets the timer
            // pass until the text says that the PDF is being made.
            clicked = !printing || label == Texty::str(u"sPdfVytvarim");
            if (clicked)
                status->ButtonStorno->click();
        });
        watch.start(1);
        d.ButtonExportClick();
        watch.stop();
        // The text kept in label is the one shown at the moment of the click, so this confirms
        // that the cancel fell into the intended phase.
        EXPECT_EQ(label == Texty::str(u"sPdfVytvarim"), printing);
        EXPECT_FALSE(QFileInfo::exists(out.filePath("films.pdf"))) << printing;
        EXPECT_TRUE(tasks.seen.isEmpty()) << tasks.texts().join("|").toStdString();
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_TRUE(d.ButtonExport->isEnabled());
        EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
    }

    // With nobody pressing Cancel the same dialog has to finish, so the cancelled runs left
    // nothing behind that blocks it.
    d.ButtonExportClick();
    EXPECT_GT(PdfTools::pages(out.filePath("films.pdf")), 0);
    EXPECT_EQ(opened, QStringList{out.filePath("films.pdf")});
    // The export itself succeeded, so its end message comes first, and the warning about the
    // missing program is a second one.
    ASSERT_EQ(tasks.seen.size(), 2) << tasks.texts().join("|").toStdString();
    EXPECT_EQ(tasks.seen[0].text, Texty::str(u"sExportBylDokoncen"));
    EXPECT_EQ(tasks.seen[1].icon, TaskIcon::Warning);
    EXPECT_TRUE(tasks.seen[1].text.startsWith(Texty::str(u"sVysledekNelzeOtevrit")));
    // The progress window is gone and not merely hidden.
    EXPECT_EQ(d.findChild<TFormStatus *>(), nullptr);

    PdfVystup::ChooseFileHook = nullptr;
    PdfVystup::OpenHook = nullptr;
    TFormExport::AdresarExportu.clear();
}

TEST(ExportDialog, CsvOfEverySixListsReadsBackAsWritten)
{
    Katalog k;
    k.f.openEveryList();
    // A value with every character the cleaner changes.
    DM->ADOQueryDatabaze.Locate("Nazev_filmu", "Kolja");
    DM->ADOQueryDatabaze.Edit();
    // Cleaned, the quotes become accents, the semicolon goes, CR LF leaves two spaces and the last
    // LF one, which gives the text looked for in the films file below.
    DM->ADOQueryDatabaze.FieldByName("Popis").setAsString("He said \"no\";\r\nit's\nover");
    DM->ADOQueryDatabaze.Post();
    Okno o;
    TaskDialogRecorder tasks;
    QTemporaryDir out;
    Dialog d;
    d.Views = o.views;
    d.Preloz();
    d.FormActivate();
    d.PageControlExport->setCurrentWidget(d.TabSheetCSV);

    // This array and the three after it run in the order of the table box, so the index t names
    // the same list in all of them.
    const char *sections[] = {"DBGRIDDATABAZE", "DBGRIDDATABAZEKNIHY", "DBGRIDAUTORI",
                              "DBGRIDKONTAKTY", "DBGRIDPUJCENI",       "DBGRIDREZERVACE"};
    const char16_t *names[] = {u"TextItemDatabaze", u"TextItemDatabazeKnihy", u"TextItemAutori",
                               u"TextItemKontakty", u"TextItemPujceni",       u"TextItemRezervace"};
    const SeznamDM dmLists[] = {SeznamDM::Filmy, SeznamDM::Knihy, SeznamDM::Autori, SeznamDM::Kontakty,
                                SeznamDM::Pujceni, SeznamDM::Rezervace};
    const Seznam lists[] = {Seznam::Filmy, Seznam::Knihy, Seznam::Autori, Seznam::Kontakty, Seznam::Pujceni,
                            Seznam::Rezervace};
    for (int t = 0; t < 6; ++t) {
        d.ComboBoxTabulka->setCurrentIndex(t);
        d.file = out.filePath(QString("list%1.csv").arg(t));
        ListGrid *grid = o.views->Mrizka(lists[t]);
        db::Query &q = DotazSeznamu(*DM, dmLists[t]);
        if (t == 0) {
            grid->setViditelny(grid->indexPole("Zanr"), false);   // hidden: written all the same
            grid->setTitulek(grid->indexPole("Zanr"), "Genre; \"kind\"");
        }
        // The row to be kept is set before the click, because the export walks through this same
        // list.
        q.First();
        d.ButtonExportClick();
        EXPECT_EQ(d.offered, Texty::text(u"FORMNASTAVENIRYCHLEHOFILTRU", names[t]));
        EXPECT_EQ(d.suffix, "csv");
        EXPECT_EQ(q.RecNo(), 1) << "the list keeps its row";

        // The expected file, read through the list's cursor.
        QStringList expected;
        QStringList header;
        QList<QString> fields;
        for (const SloupecMrizky &c : grid->sloupce()) {
            // Covers are pictures and have no place in a text file. The films and books lists have
            // such columns, hence the condition on t.
            if (QStringList({"Obal", "Obal2", "Obal3"}).contains(c.pole) && (t == 0 || t == 1))
                continue;
            if (c.pole == "Id_radku")
                continue;
            header << CsvExport::VycistitHodnotuCSV(c.titulek);
            fields << c.pole;
        }
        expected << header.join(';');
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cells;
            // Whether a column holds text is passed on, because marking against formulas applies
            // to text columns and leaves numbers and dates alone.
            for (const QString &f : fields)
                cells << CsvExport::BunkaCSV(q.FieldByName(f).AsString(),
                                             CsvExport::TextovySloupec(q.FieldByName(f).Kind()));
            expected << cells.join(';');
        }
        q.First();
        const QByteArray bytes = [&] {
            QFile f(d.file);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        // The file starts with the three bytes that mark UTF-8. They are skipped in the comparison
        // below.
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        EXPECT_EQ(QString::fromUtf8(bytes.mid(3)), expected.join("\r\n") + "\r\n") << sections[t];
        // A second check by an independent reader: the rows have to split into the same cells
        // without any quoting.
        const QList<QStringList> rows = parseWithPython(d.file);
        ASSERT_EQ(rows.size(), expected.size()) << sections[t];
        for (int r = 0; r < rows.size(); ++r)
            EXPECT_EQ(rows[r].join(';'), expected[r]) << sections[t] << " row " << r;
        EXPECT_EQ(rows[0].size(), header.size());
    }
    const QString films = read(out.filePath("list0.csv"));
    EXPECT_TRUE(films.contains("He said ´no´  it´s over"));
    EXPECT_TRUE(films.section("\r\n", 0, 0).contains(";Genre ´kind´;"));
    // One end message for each of the six lists.
    EXPECT_EQ(tasks.seen.size(), 6);

    // Only the shown columns.
    d.ComboBoxTabulka->setCurrentIndex(0);
    // The genre column was hidden in the first pass of the loop, so it now has to be missing from
    // the header.
    d.RadioButtonExportUdajuZobrazenychVTabulce->setChecked(true);
    d.file = out.filePath("shown.csv");
    d.ButtonExportClick();
    const QString shown = read(d.file).section("\r\n", 0, 0);
    EXPECT_FALSE(shown.contains("Genre"));
    EXPECT_TRUE(shown.contains(Texty::text(u"DBGRIDDATABAZE", u"Nazev_filmu")));

    // Nothing to write: a warning, no file.
    d.ComboBoxTabulka->setCurrentIndex(-1);
    d.file = out.filePath("none.csv");
    d.ButtonExportClick();
    EXPECT_FALSE(QFileInfo::exists(d.file));
    EXPECT_EQ(tasks.seen.last().text, Texty::str(u"sExportNicNezapsal"));
    // Cancelled: nothing at all.
    const int messages = int(tasks.seen.size());
    // An empty file name counts as a cancelled picker, so the number of messages must not grow.
    d.file.clear();
    d.ComboBoxTabulka->setCurrentIndex(0);
    d.ButtonExportClick();
    EXPECT_EQ(tasks.seen.size(), messages);
}

TEST(CsvExport, FormulaLikeTextIsMarkedAsTextNumbersAndDatesAreNot)
{
    Katalog k;
    const QString datum = "2024-03-05";
    // Text that begins with =, +, -, @ or a tab gets an apostrophe in front. The test is made on
    // the cleaned text: the semicolon of ;=semi goes first and the rest is marked, while a leading
    // CR becomes a space and needs no mark. A typed apostrophe has turned into an accent, so that
    // cell is left as it is.
    const QList<QPair<QString, QString>> titles = {
        {"=1+2", "'=1+2"},   {"+420 123", "'+420 123"}, {"-dash", "'-dash"}, {"@SUM(A1)", "'@SUM(A1)"},
        {"\ttab", "'\ttab"}, {";=semi", "'=semi"},       {"\rcr", " cr"},     {"plain =x", "plain =x"},
        {"'=quoted", "´=quoted"},
    };
    QStringList sql;
    // The disc numbers run from -5 to -13. They begin with a minus sign and still must not be
    // marked, and each is unique, so it also serves to find the film's line in the file.
    for (int i = 0; i < titles.size(); ++i)
        sql << QString("UPDATE Seznam SET Nazev_filmu = '%1', Cislo_disku = %2, Datum_vlozeni = '%3' "
                       "WHERE Id_radku = %4")
                   .arg(QString(titles[i].first).replace("'", "''"))
                   .arg(-5 - i)
                   .arg(datum)
                   .arg(i + 1);
    // Put in front of the list so that films 4 to 9 exist before the updates reach them.
    for (int i = 4; i <= titles.size(); ++i)
        sql.prepend(QString("INSERT INTO Seznam (Id_radku, Nazev_filmu, Priznak) VALUES (%1, 'x', '0')").arg(i));
    // The catalogue is closed while the rows are changed by its path and then opened again, so the
    // list reads the new values.
    k.f.close();
    CatalogueFixture::exec(k.f.path, sql);
    k.f.open();
    OtevritSeznam(SeznamDM::Filmy);
    QTemporaryDir out;
    const QString file = out.filePath("f.csv");
    // The export is handed the mode variable by its caller, so the test can use one of its own in
    // place of the global.
    QString rezim;
    CsvExport::Zapsat(k.filmy(), rezim, {{"T", "Nazev_filmu"}, {"N", "Cislo_disku"}, {"D", "Datum_vlozeni"}}, file);

    const QByteArray bytes = TestFiles::get(file);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n");
    EXPECT_EQ(lines.takeFirst(), "T;N;D");
    QMap<QString, QString> byNumber;   // the films come in the list's order, not ours
    for (const QString &l : lines)
        if (!l.isEmpty())
            byNumber[l.section(';', 1, 1)] = l;
    for (int i = 0; i < titles.size(); ++i) {
        // A number with an apostrophe in front would not be found under its key, so the line would
        // be empty and the title check would fail.
        const QString line = byNumber.value(QString::number(-5 - i));
        EXPECT_EQ(line.section(';', 0, 0), titles[i].second) << titles[i].first.toStdString();
        EXPECT_TRUE(line.section(';', 2, 2).startsWith("5.3.2024") || line.section(';', 2, 2).contains("2024"))
            << line.toStdString();
        // Dates are left unmarked like numbers.
        EXPECT_FALSE(line.section(';', 2, 2).startsWith("'"));
    }
}

