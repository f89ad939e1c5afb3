// PDF benchmark: a list of N films (1,000 by default) written through the shipped "pdf" theme,
// loaded once, then turned into a PDF on A4 with 1 cm margins, fitted and numbered.
//
//   bench_pdf [--films N] [--rounds N]
//
// Ours: THtml2Pdf on the loaded page (the width measured, the page printed by the engine, the
// paper fixed and the numbers stamped). Baseline: the engine's own print of the same loaded
// page on the same paper and margins, as it comes. Both alternate over the rounds in this
// process; the figures are the median and the minimum of wall and processor time (this process
// only), their ratio and pages per second.
#include "output/Html2Pdf.h"
#include "output/HtmlTheme.h"
#include "output/DetailPages.h"
#include "platform/EventWait.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QPageLayout>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <algorithm>
#include <cstdio>

namespace {

using bench::ms;

// One synthetic film of the list.
class Film : public HtmlTheme::ZdrojZaznamu {
public:
    explicit Film(int i) : m_i(i) {}
    int PocetPoli() const override { return int(std::size(kPole)); }
    QString NazevPole(int i) const override { return QString::fromLatin1(kPole[i]); }
    QString TextPole(int i) const override
    {
        switch (i) {
        case 0: return QStringLiteral("Film %1 – Příliš žluťoučký kůň").arg(m_i, 4, 10, QLatin1Char('0'));
        case 1: return QStringLiteral("Original title %1").arg(m_i);
        case 2: return QStringLiteral("Drama, Komedie");
        case 3: return QString::number(1950 + m_i % 70);
        case 4: return QStringLiteral("CZ, SK");
        case 5: return QString::number(80 + m_i % 60);
        case 6: return QStringLiteral("Režisér %1").arg(m_i % 97);
        case 7: return QStringLiteral("Herec A, Herečka B, Herec C, Herečka D, Herec E");
        case 8: return QStringLiteral("Scenárista %1").arg(m_i % 31);
        default: return QStringLiteral("Popis filmu %1, který se táhne přes několik řádků. ").arg(m_i).repeated(4);
        }
    }
    bool JeLogicke(int) const override { return false; }
    QByteArray Blob(const QString &) const override { return {}; }

private:
    static constexpr const char *kPole[] = {"Nazev_filmu", "Puvodni_nazev_filmu", "Zanr", "Rok_vydani", "Zeme",
                                            "Delka_filmu", "Rezie", "Hlavni_role", "Scenar", "Popis"};
    int m_i;
};

// header.txt, all.txt once a film and footer.txt of the films' "pdf" theme, as a list page.
QString writeList(const QString &folder, int films)
{
    using namespace HtmlTheme;
    const QString theme = SlozkaMotivu(Paths::programDir(), DruhStranky::Film, QStringLiteral("pdf"));
    for (const QString &f : SouboryMotivu(theme))
        QFile::copy(theme + f, folder + f);
    Film first(0);
    Kontext k = DetailPages::KontextStranky(DruhStranky::Film, Uzivatel::ExportSeznam, Nastaveni, first);
    k.rezimObalu = RezimObalu::ExportPrepsat;
    k.slozka = folder;
    QStringList out;
    const auto lines = [&](const char *name) { return TextFile::read(theme + QLatin1String(name)).split(QLatin1Char('\n')); };
    for (const QString &l : lines("header.txt"))
        out << NahraditZnackyHlavicky(l, DruhStranky::Film, Uzivatel::ExportSeznam, k.rozmery, k.texty);
    const QStringList all = lines("all.txt");
    for (int i = 1; i <= films; ++i) {
        Film film(i);
        k.zaznam = &film;
        for (const QString &l : all)
            out << NahraditZnackyZaznamu(l, k);
    }
    for (const QString &l : lines("footer.txt"))
        out << NahraditZnackyPaticky(l, Uzivatel::ExportSeznam, k.texty);
    const QString file = folder + QStringLiteral("index.html");
    TextFile::write(file, out.join(QLatin1Char('\n')));
    return file;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    bench::Options options;
    options.films = 1000;
    options.minRounds = 5;
    if (!bench::parseOptions(app.arguments(), "bench_pdf", options))
        return 2;
    Texty::NacistJazyk(Paths::programDir() + QStringLiteral("Languages/english.ini"));

    QTemporaryDir tmp;
    const QString folder = tmp.path() + QStringLiteral("/");
    QElapsedTimer t;
    t.start();
    const QString html = writeList(folder, options.films);
    std::printf("list page of %d films written in %.0f ms\n", options.films, ms(t));

    QWebEnginePage page;
    bool loaded = false;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool) { loaded = true; });
    t.restart();
    page.load(QUrl::fromLocalFile(html));
    WaitUntil([&] { return loaded; }, 600000);
    std::printf("page loaded in %.0f ms\n", ms(t));

    Html2Pdf::PdfSettings settings;
    settings.drawPageNumbers = true;
    settings.pageNumberFormat = Html2Pdf::PageNumberFormatFromLanguage();
    settings.dpi = 96;
    const float margin = Html2Pdf::CmToPoints(1);
    const QPageLayout layout(QPageSize(QSizeF(595, 842), QPageSize::Point), QPageLayout::Portrait,
                             QMarginsF(margin, margin, margin, margin), QPageLayout::Point);

    int pages = 0;
    qsizetype oursBytes = 0, plainBytes = 0;
    // The engine renders in a process of its own: the processor time below is this process's.
    bench::header("ours", "engine");
    const bench::Stats ours = bench::compare("list page to PDF", options.rounds, [&] {
        Html2Pdf::THtml2Pdf pdf;
        pdf.Viewer = &page;
        pdf.Apply(settings);
        pages = pdf.RenderPages();
        pdf.SaveToFile(folder + QStringLiteral("ours.pdf"));
        oursBytes = pdf.Document().size();
    }, [&] {
        bool done = false;
        QByteArray data;
        page.printToPdf(
            [&](const QByteArray &d) {
                data = d;
                done = true;
            },
            layout);
        WaitUntil([&] { return done; }, 600000);
        QFile f(folder + QStringLiteral("plain.pdf"));
        f.open(QIODevice::WriteOnly);
        f.write(data);
        f.close();
        plainBytes = data.size();
    });
    std::printf("films %d, pages %d (ours %lld bytes, engine alone %lld bytes); ours %.1f pages/s\n", options.films,
                pages, qlonglong(oursBytes), qlonglong(plainBytes), pages / (ours.median / 1000));
    return 0;
}
