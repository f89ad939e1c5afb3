// The HTML list export killed at random moments while it writes over an earlier site: the
// folder then holds one whole site, the earlier one or the new one, never pages of both.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "common/CatalogueFixture.h"
#include "common/FreshUser.h"
#include "common/HelperProcess.h"
#include "common/TestEnv.h"
#include "common/TestFiles.h"
#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/uDM.h"
#include "output/HtmlExport.h"
#include "platform/TextFile.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

namespace {

constexpr int kFilms = 40;

// Run k of a helper: theme "a" with one record a page, or theme "b" with three, in turn, so
// that the two sites differ in every page and in the set of pages.
int naStranku(const QString &motiv) { return motiv == QLatin1String("a") ? 1 : 3; }

HtmlExport::Volby volby(const QString &out, int k)
{
    HtmlExport::Volby v;
    v.slozka = out;
    v.motiv = k % 2 ? QStringLiteral("b") : QStringLiteral("a");
    v.polozek = naStranku(v.motiv);
    v.katalog = Databaze::CestaDatabaze;
    return v;
}

void exportovat(const QString &out, const QString &program, int k)
{
    HtmlExport::Exportovat(HtmlExport::DruhStranky::Film, DM->ADOQueryDatabaze, Editace::RezimEditaceFilmu,
                           volby(out, k), Nastaveni, program);
}

void otevrit(const QString &katalog)
{
    Databaze::CestaDatabaze = katalog;
    NacistDatabazi(Databaze::CestaDatabaze);
    OtevritSeznam(SeznamDM::Filmy);
}

// Arguments: catalogue, output folder, program folder, first run.
const HelperProcess::Register smycka("html-export-loop", [](const QStringList &a) {
    Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/english.ini"));
    RecordingMainWindow okno;
    DM = new TDM;
    DM->HlavniOkno = &okno;
    otevrit(a.value(0));
    Nastaveni.UniverzalniObal = a.value(2) + QStringLiteral("Img/nopic.png");
    HelperProcess::say("ready");
    for (int k = a.value(3).toInt();; ++k)
        exportovat(a.value(1), a.value(2), k);
    return 0;
});

// What is wrong with the site in `web`; empty when it is one whole site.
QString chybaWebu(const QString &web)
{
    const QString index = TextFile::read(web + QStringLiteral("index.html"));
    static const QRegularExpression znacka(QStringLiteral("<!--run ([ab])-->"));
    const QString motiv = znacka.match(index).captured(1);
    if (motiv.isEmpty())
        return QStringLiteral("index.html is not whole: ") + index.right(80);
    const int p = naStranku(motiv);
    QStringList expected;
    for (int n = 1; n <= HtmlExport::PocetStranek(kFilms, p); ++n)
        expected << HtmlExport::NazevStranky(n);
    for (int i = 0; i < kFilms; ++i)
        expected << QStringLiteral("item_%1.html").arg(i);
    expected.sort();
    QStringList pages = QDir(web).entryList({QStringLiteral("*.html")}, QDir::Files);
    pages.sort();
    if (pages != expected)
        return QStringLiteral("the pages of run %1 are not those of a site: %2").arg(motiv).arg(pages.size());
    static const QRegularExpression obrazek(QStringLiteral("src=\"(img/[^\"]+)\""));
    int obrazku = 0;
    for (const QString &name : pages) {
        const QString page = TextFile::read(web + name);
        if (!page.endsWith(QStringLiteral("<!--run %1-->\r\n").arg(motiv)))
            return name + QStringLiteral(" is not whole or not of run ") + motiv;
        for (auto it = obrazek.globalMatch(page); it.hasNext();) {
            const QString file = web + it.next().captured(1);
            ++obrazku;
            if (QImage(file).isNull())
                return name + QStringLiteral(" shows a picture that is missing or broken: ") + file;
        }
    }
    return obrazku ? QString() : QStringLiteral("no pictures");
}

} // namespace

TEST(HtmlExportAtAKill, AKillAnywhereLeavesTheEarlierSiteOrTheNewOne)
{
    FreshUser user;
    CatalogueFixture cat;
    Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/english.ini"));
    // Films with stored covers, so that every run writes pictures as well as pages.
    QStringList sql;
    for (int i = CatalogueFixture::Films + 1; i <= kFilms; ++i)
        sql << QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Cislo_disku, Priznak) VALUES (\"Film %1\", %1, \"0\")").arg(i);
    CatalogueFixture::exec(cat.path, sql);
    cat.open();
    OtevritSeznam(SeznamDM::Filmy);
    db::Query &filmy = DM->ADOQueryDatabaze;
    for (filmy.First(); !filmy.Eof(); filmy.Next()) {
        QImage img(120, 160, QImage::Format_RGB32);
        img.fill(QColor::fromHsv(filmy.RecNo() * 7 % 360, 200, 200));
        filmy.Edit();
        filmy.FieldByName(QStringLiteral("Obal")).setAsBytes(ZapisBlobObalu(UlozitObrazek(img, DruhObrazku::Png)));
        filmy.Post();
    }

    // A program folder with the two themes, each marking its pages.
    QTemporaryDir program;
    const QString prog = program.path() + QLatin1Char('/');
    const QString bin = TestEnv::binDir() + QLatin1Char('/');
    QDir().mkpath(prog + QStringLiteral("Img"));
    for (const QString &f : QDir(bin + QStringLiteral("Img")).entryList(QDir::Files))
        QFile::copy(bin + QStringLiteral("Img/") + f, prog + QStringLiteral("Img/") + f);
    for (const QString motiv : {QStringLiteral("a"), QStringLiteral("b")}) {
        const QString z = bin + QStringLiteral("Html/movie/gray/"), na = prog + QStringLiteral("Html/movie/") + motiv + '/';
        QDir().mkpath(na);
        for (const QString &f : QDir(z).entryList(QDir::Files))
            QFile::copy(z + f, na + f);
        TextFile::write(na + QStringLiteral("footer.txt"),
                        TextFile::read(z + QStringLiteral("footer.txt")) + QStringLiteral("\r\n<!--run %1-->").arg(motiv));
        TextFile::write(na + QStringLiteral("main.txt"),
                        TextFile::read(z + QStringLiteral("main.txt")) + QStringLiteral("\r\n<!--run %1-->").arg(motiv));
    }
    Nastaveni.UniverzalniObal = prog + QStringLiteral("Img/nopic.png");
    QTemporaryDir out;
    const QString web = out.path() + QStringLiteral("/html/");
    exportovat(out.path(), prog, 0);
    ASSERT_EQ(chybaWebu(web), QString());
    cat.close();

    // Each trial begins with the other theme than the site on the disk has.
    int trial = 0;
    const auto check = [&] {
        ++trial;
        return chybaWebu(web);
    };
    EXPECT_EQ(HelperProcess::killAtRandom(
                  QStringLiteral("html-export-loop"), TestEnv::killTrials(6),
                  [&](int t) { return QStringList{cat.path, out.path(), prog, QString::number(t + 1)}; }, 10, 400,
                  check),
              0);

    // The next run clears what the killed ones were building.
    cat.open();
    OtevritSeznam(SeznamDM::Filmy);
    exportovat(out.path(), prog, 1);
    EXPECT_EQ(chybaWebu(web), QString());
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("html")});
}
