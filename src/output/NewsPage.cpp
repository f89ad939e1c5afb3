#include "output/NewsPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "mainwindow/GridColors.h"
#include "mainwindow/ProgramValues.h"
#include "output/DetailPages.h"
#include "platform/TextFile.h"
#include "platform/db/Query.h"
#include "settings/Nastaveni.h"

namespace NewsPage {

using namespace HtmlTheme;

namespace {

void pripravitSlozku(const QString &slozka)
{
    QDir dir(slozka);
    if (dir.exists() && !dir.removeRecursively())
        throw ChybaSablony(QStringLiteral("The folder %1 cannot be emptied.").arg(slozka).toStdString());
    if (!QDir().mkpath(slozka))
        throw ChybaSablony(QStringLiteral("The folder %1 cannot be created.").arg(slozka).toStdString());
}

void pridat(QString &out, const QString &line)
{
    out += line;
    out += QLatin1String("\r\n");
}

} // namespace

bool JeNovinka(const QDateTime &datumPorizeni, int dni, const QDate &dnes)
{
    return GridColors::jeNovinka(datumPorizeni, dni, dnes);
}

Vstup VstupZNastaveni(DruhStranky druh, const NastaveniProgramu &s, const QString &adresarProgramu,
                      const QString &pracovniSlozka, const QStringList &podpis)
{
    Vstup v;
    v.slozkaMotivu = HtmlTheme::SlozkaMotivu(adresarProgramu, druh,
                                             druh == DruhStranky::Film ? s.VzhledPosta : s.VzhledPostaKnihy);
    v.slozkaObrazku = adresarProgramu + QStringLiteral("Img/");
    v.pracovniSlozka = pracovniSlozka;
    v.novinka = s.Novinka;
    v.dnes = QDate::currentDate();
    v.podpis = podpis;
    // The record in the context is set per row by Vytvorit.
    static const struct Prazdny : ZdrojZaznamu {
        int PocetPoli() const override { return 0; }
        QString NazevPole(int) const override { return {}; }
        QString TextPole(int) const override { return {}; }
        bool JeLogicke(int) const override { return false; }
        QByteArray Blob(const QString &) const override { return {}; }
    } prazdny;
    v.kontext = DetailPages::KontextStranky(druh, Uzivatel::Posta, s, prazdny);
    v.kontext.nazevKatalogu = QFileInfo(s.Databaze).completeBaseName();
    return v;
}

int Vytvorit(const Vstup &v, db::Query &seznam, const std::function<void()> &krok)
{
    pripravitSlozku(v.pracovniSlozka);
    bool bezHvezd = false;
    for (const QString &name : SouboryMotivu(v.slozkaMotivu)) {
        if (name == QLatin1String("NoStar"))
            bezHvezd = true;
        else
            QFile::copy(v.slozkaMotivu + name, v.pracovniSlozka + name);   // a missing one is left out
    }
    if (!bezHvezd)
        for (int i = 0; i <= 5; ++i)
            QFile::copy(v.slozkaObrazku + QStringLiteral("%1.png").arg(i),
                        v.pracovniSlozka + QStringLiteral("%1.png").arg(i));

    // Every template is read before the rows are walked, so a missing one writes no page.
    const QStringList hlavicka = RadkySablony(v.slozkaMotivu + QStringLiteral("header.txt"));
    const QStringList hlavni = RadkySablony(v.slozkaMotivu + QStringLiteral("main.txt"));
    const QStringList paticka = RadkySablony(v.slozkaMotivu + QStringLiteral("footer.txt"));

    Kontext k = v.kontext;
    k.uzivatel = Uzivatel::Posta;
    k.rezimObalu = RezimObalu::Posta;
    k.slozka = v.pracovniSlozka;
    k.hodnoceni.clear();         // the rating pictures lie beside the page
    k.univerzalniObal.clear();   // a missing cover leaves nothing
    QHash<QString, QString> obaly;
    k.obalyStranky = &obaly;

    QString out;
    for (const QString &line : hlavicka)
        pridat(out, NahraditZnackyHlavicky(line, k.druh, k.uzivatel, k.rozmery, k.texty));

    int novych = 0;
    {
        db::ControlsHeld drzet(seznam);
        ZaznamDotazu zaznam(seznam);
        k.zaznam = &zaznam;
        seznam.First();
        const int pocet = seznam.RecordCount();
        db::Field &datum = seznam.FieldByName(QStringLiteral("Datum_porizeni"));
        for (int i = 0; i < pocet; ++i) {
            if (JeNovinka(datum.AsDateTime(), v.novinka, v.dnes)) {
                ++novych;
                k.obalNalezen = false;
                for (const QString &line : hlavni)
                    pridat(out, NahraditZnackyZaznamu(line, k));
            }
            if (krok)
                krok();
            seznam.Next();
        }
        seznam.First();
    }

    pridat(out, QStringLiteral("<br><br>"));
    for (const QString &line : v.podpis) {
        pridat(out, Html(line));
        pridat(out, QStringLiteral("<br>"));
    }
    pridat(out, QStringLiteral("<br><br>"));
    for (const QString &line : paticka)
        pridat(out, NahraditZnackyPaticky(line, k.uzivatel, k.texty));

    const QString stranka = v.pracovniSlozka + QStringLiteral("index.html");
    QString error;
    if (!TextFile::write(stranka, out, &error))
        throw ChybaSablony(QStringLiteral("The page %1 cannot be written: %2").arg(stranka, error).toStdString());
    return novych;
}

QStringList SouboryStranky(const QString &pracovniSlozka)
{
    // A reference is a quoted or parenthesised name, as src="a.png", href='style.css' or url(b.gif).
    const auto odkazy = [](const QString &text) {
        QSet<QString> out;
        static const QRegularExpression re(QStringLiteral(R"((?:=\s*["']|url\(\s*["']?)([^"'()<>\s]+))"),
                                           QRegularExpression::CaseInsensitiveOption);
        for (auto it = re.globalMatch(text); it.hasNext();) {
            const QString ref = QUrl::fromPercentEncoding(it.next().captured(1).toUtf8());
            out.insert(ref);
        }
        return out;
    };
    const QString stranka = TextFile::read(pracovniSlozka + QStringLiteral("index.html"));
    QSet<QString> jmena = odkazy(stranka.contains(QLatin1String("&amp;"))
                                     ? QString(stranka).replace(QLatin1String("&amp;"), QLatin1String("&"))
                                     : stranka);
    const QStringList soubory = QDir(pracovniSlozka).entryList(QDir::Files, QDir::Name);
    for (const QString &name : soubory)
        if (jmena.contains(name) && name.endsWith(QLatin1String(".css"), Qt::CaseInsensitive))
            jmena.unite(odkazy(TextFile::read(pracovniSlozka + name)));
    QStringList out;
    for (const QString &name : soubory)
        if (name != QLatin1String("index.html") && jmena.contains(name))
            out << name;
    return out;
}

QString PracovniSlozka() { return Program::PracovniSlozka() + QStringLiteral("Novinky/"); }

} // namespace NewsPage
