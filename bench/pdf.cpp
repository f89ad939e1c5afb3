// PDF benchmark: a list of N films (1,000 by default) written through the shipped "pdf" theme,
// loaded and turned into a PDF on A4 with 1 cm margins, fitted and numbered.
//
//   bench_pdf [--films N] [--rounds N]
//
// Each round of each side loads the page afresh and prints it. Ours: THtml2Pdf on the loaded
// page (the width measured, the page printed by the engine, the paper fixed and the numbers
// stamped). Baseline: the engine's own print of the same page on the same paper and margins,
// as it comes. Both alternate over the rounds in this process; the figures are the median and
// the minimum of wall and processor time, their ratio and pages per second. The processor time
// is this process's and that of the engine's processes (its zygote and renderers, which lay out
// and print the page): their user and system time from /proc, with that of the renderers they
// have reaped.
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
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>
#include <vector>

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

// Processor time of every process below this one (the engine's), in milliseconds: utime, stime
// and the cutime and cstime of the children each has waited for. Gives -1 when /proc cannot
// be read or shows no such process, so that the figures say so.
double engineCpuMs()
{
    struct Proc {
        long ppid = 0;
        double ticks = 0;
    };
    std::map<long, Proc> procs;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &e : entries) {
        bool number = false;
        const long pid = e.toLong(&number);
        if (!number)
            continue;
        std::ifstream f("/proc/" + e.toStdString() + "/stat");
        std::string stat;
        if (!std::getline(f, stat))
            continue;   // gone meanwhile
        // After the name in parentheses: state ppid ... utime(14) stime(15) cutime(16) cstime(17).
        std::istringstream rest(stat.substr(stat.rfind(')') + 2));
        std::vector<std::string> fields;
        for (std::string v; rest >> v && fields.size() < 15;)
            fields.push_back(v);
        if (fields.size() < 15)
            continue;
        Proc p;
        p.ppid = std::stol(fields[1]);
        for (int i = 11; i <= 14; ++i)
            p.ticks += std::stod(fields[i]);
        procs[pid] = p;
    }
    std::vector<long> mine{long(getpid())};
    double ticks = 0;
    for (size_t i = 0; i < mine.size(); ++i)
        for (const auto &[pid, p] : procs)
            if (p.ppid == mine[i]) {
                mine.push_back(pid);
                ticks += p.ticks;
            }
    if (mine.size() == 1)
        return -1;
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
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

    Html2Pdf::PdfSettings settings;
    settings.drawPageNumbers = true;
    settings.pageNumberFormat = Html2Pdf::PageNumberFormatFromLanguage();
    settings.dpi = 96;
    const float margin = Html2Pdf::CmToPoints(1);
    const QPageLayout layout(QPageSize(QSizeF(595, 842), QPageSize::Point), QPageLayout::Portrait,
                             QMarginsF(margin, margin, margin, margin), QPageLayout::Point);

    QWebEnginePage page;
    const auto load = [&] {
        bool loaded = false;
        const auto c = QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool) { loaded = true; });
        page.load(QUrl::fromLocalFile(html));
        WaitUntil([&] { return loaded; }, 600000);
        QObject::disconnect(c);
    };
    t.restart();
    load();   // the engine started and the file read once, for both sides alike
    std::printf("first load of the page (untimed) %.0f ms\n", ms(t));
    const bool engineSeen = engineCpuMs() >= 0;
    if (!engineSeen)
        std::printf("the engine's processes cannot be read from /proc: the processor time is this process's only\n");

    int pages = 0;
    qsizetype oursBytes = 0, plainBytes = 0;
    const std::function<void()> ours = [&] {
        load();
        Html2Pdf::THtml2Pdf pdf;
        pdf.Viewer = &page;
        pdf.Apply(settings);
        pages = pdf.RenderPages();
        pdf.SaveToFile(folder + QStringLiteral("ours.pdf"));
        oursBytes = pdf.Document().size();
    };
    const std::function<void()> plain = [&] {
        load();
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
    };
    // Alternating, who goes first alternating too; the processor time counts the engine's
    // processes beside this one.
    std::vector<double> a, b, ca, cb, ea, eb;
    for (int r = 0; r < options.rounds; ++r)
        for (int side = 0; side < 2; ++side) {
            const bool oursNow = (side == 0) == (r % 2 == 0);
            const double engine0 = engineCpuMs();
            const double cpu0 = bench::cpuMs();
            QElapsedTimer w;
            w.start();
            (oursNow ? ours : plain)();
            const double wall = ms(w);
            const double engine = engineSeen ? std::max(0.0, engineCpuMs() - engine0) : 0.0;
            (oursNow ? a : b).push_back(wall);
            (oursNow ? ca : cb).push_back(bench::cpuMs() - cpu0 + engine);
            (oursNow ? ea : eb).push_back(engine);
        }
    bench::header("ours", "engine");
    bench::row("load + list page to PDF", a, b, ca, cb);
    if (engineSeen)
        std::printf("of the processor time, the engine's processes: ours %.1f ms, engine alone %.1f ms (medians)\n",
                    bench::stats(ea).median, bench::stats(eb).median);
    const bench::Stats oursStats = bench::stats(a);
    std::printf("films %d, pages %d (ours %lld bytes, engine alone %lld bytes); ours %.1f pages/s\n", options.films,
                pages, qlonglong(oursBytes), qlonglong(plainBytes), pages / (oursStats.median / 1000));
    return 0;
}
