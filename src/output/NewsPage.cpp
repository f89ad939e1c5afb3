/*
 * Writes the news page into a work folder from theme templates and the new rows of a list, and
 * offers the tools that later edit it or find the files it uses. VstupZNastaveni gathers the input
 * and Vytvorit empties the folder, copies the pictures, fills in the templates and saves
 * index.html. The Stranka it returns records where the signature stands, which lets VymenitPodpis
 * exchange it without building the page again. SouboryStranky and NahraditOdkazy share one pattern
 * for references, so the files that are found and the references that are replaced follow the same
 * rules.
 */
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

// Deletes everything in the folder, subfolders included, so it must be one kept for this page
// alone. Starting empty also matters for the copies in Vytvorit, as QFile::copy does not
// overwrite.
void pripravitSlozku(const QString &slozka)
{
    QDir dir(slozka);
    if (dir.exists() && !dir.removeRecursively())
        throw ChybaSablony(QStringLiteral("The folder %1 cannot be emptied.").arg(slozka).toStdString());
    if (!QDir().mkpath(slozka))
        throw ChybaSablony(QStringLiteral("The folder %1 cannot be created.").arg(slozka).toStdString());
}

// The line end is part of the text whose length Stranka remembers, so BlokPodpisu has to produce
// its lines through here as well.
void pridat(QString &out, const QString &line)
{
    out += line;
    out += QLatin1String("\r\n");
}

// A picture whose cover is missing would show every customer a broken-picture frame.
QString bezPrazdnychObrazku(const QString &zaznam)
{
    // Matches a whole img tag whose src is "" or ''. The blank required before src keeps an
    // attribute such as data-src="" from counting.
    static const QRegularExpression prazdny(QStringLiteral(R"(<img\b[^>]*?\ssrc\s*=\s*(?:""|'')[^>]*>)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // A cheap test that spares items without any src the regular expression.
    if (!zaznam.contains(QLatin1String("src"), Qt::CaseInsensitive))
        return zaznam;
    QString out = zaznam;
    out.remove(prazdny);
    return out;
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
    // Films and books have separate theme settings; every kind other than Film takes the one for
    // books.
    v.slozkaMotivu = HtmlTheme::SlozkaMotivu(adresarProgramu, druh,
                                             druh == DruhStranky::Film ? s.VzhledPosta : s.VzhledPostaKnihy);
    // Joined without a separator, so adresarProgramu has to end with "/".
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
    // The empty record is static, so a reference to it held in the context stays valid after this
    // function returns.
    v.kontext = DetailPages::KontextStranky(druh, Uzivatel::Posta, s, prazdny);
    // Only the last extension is dropped: "films.old.db" gives "films.old".
    v.kontext.nazevKatalogu = QFileInfo(s.Databaze).completeBaseName();
    return v;
}

QString BlokPodpisu(const QStringList &podpis)
{
    // Lines A and B give the opening breaks, A, a break, B, a break and the closing breaks. With
    // no lines the opening and closing breaks still remain, so the block is not empty and
    // VymenitPodpis can find its place.
    QString out;
    pridat(out, QStringLiteral("<br><br>"));
    for (const QString &line : podpis) {
        pridat(out, Html(line));
        pridat(out, QStringLiteral("<br>"));
    }
    pridat(out, QStringLiteral("<br><br>"));
    return out;
}

Stranka Vytvorit(const Vstup &v, db::Query &seznam, const std::function<void()> &krok)
{
    pripravitSlozku(v.pracovniSlozka);
    bool bezHvezd = false;
    for (const QString &name : SouboryMotivu(v.slozkaMotivu)) {
        // NoStar is a marker in the theme and not a file to copy: it says that the page needs no
        // rating pictures.
        if (name == QLatin1String("NoStar"))
            bezHvezd = true;
        else
            QFile::copy(v.slozkaMotivu + name, v.pracovniSlozka + name);   // a missing one is left out
    }
    // Comes after the theme's files on purpose. QFile::copy refuses an existing target, so a theme
    // with its own 3.png keeps it and the program's picture only fills the gaps.
    if (!bezHvezd)
        for (int i = 0; i <= 5; ++i)
            QFile::copy(v.slozkaObrazku + QStringLiteral("%1.png").arg(i),
                        v.pracovniSlozka + QStringLiteral("%1.png").arg(i));

    // Every template is read before the rows are walked, so a missing one writes no page.
    const QStringList hlavicka = RadkySablony(v.slozkaMotivu + QStringLiteral("header.txt"));
    const QStringList hlavni = RadkySablony(v.slozkaMotivu + QStringLiteral("main.txt"));
    const QStringList paticka = RadkySablony(v.slozkaMotivu + QStringLiteral("footer.txt"));

    // A copy, as the input is constant and the fields below are changed for this page.
    Kontext k = v.kontext;
    k.uzivatel = Uzivatel::Posta;
    k.rezimObalu = RezimObalu::Posta;
    k.slozka = v.pracovniSlozka;
    k.hodnoceni.clear();         // the rating pictures lie beside the page
    k.univerzalniObal.clear();   // a missing cover leaves nothing
    // Declared outside the loop so that all rows share the one map while k points to it.
    QHash<QString, QString> obaly;
    k.obalyStranky = &obaly;

    QString out;
    for (const QString &line : hlavicka)
        pridat(out, NahraditZnackyHlavicky(line, k.druh, k.uzivatel, k.rozmery, k.texty));

    Stranka vysledek;
    int &novych = vysledek.novych;
    {
        db::ControlsHeld drzet(seznam);
        const db::ReadHeld cteni(seznam);   // each row's covers are short reads by key
        ZaznamDotazu zaznam(seznam);
        // k points at a local of this block, so nothing after the block may read the record
        // through k. The footer uses just the user and the texts.
        k.zaznam = &zaznam;
        seznam.First();
        const int pocet = seznam.RecordCount();
        // Looked up once; it gives the date of whichever row the list stands on.
        db::Field &datum = seznam.FieldByName(QStringLiteral("Datum_porizeni"));
        for (int i = 0; i < pocet; ++i) {
            if (JeNovinka(datum.AsDateTime(), v.novinka, v.dnes)) {
                ++novych;
                // Cleared for each item, or the result of the previous row's cover would carry
                // over.
                k.obalNalezen = false;
                // The item is collected apart from the page so that pictures without a source are
                // removed from it as a whole, even when a tag runs over several template lines.
                QString zaznam;
                for (const QString &line : hlavni)
                    pridat(zaznam, NahraditZnackyZaznamu(line, k));
                // Printed (the PDF form), each item is a box kept whole on one page.
                pridat(out, QStringLiteral("<div style=\"break-inside:avoid;page-break-inside:avoid;display:flow-root\">"));
                out += bezPrazdnychObrazku(zaznam);
                pridat(out, QStringLiteral("</div>"));
            }
            // Runs for rows that are not new too, so the number of calls equals the record count
            // and suits a progress display.
            if (krok)
                krok();
            seznam.Next();
        }
        seznam.First();
    }

    vysledek.podpis = v.podpis;
    // Measured in characters of the text right before the block is added, not in bytes of the
    // saved file. VymenitPodpis compares against the text it reads back.
    vysledek.podpisOd = out.size();
    vysledek.blokPodpisu = BlokPodpisu(v.podpis);
    out += vysledek.blokPodpisu;
    for (const QString &line : paticka)
        pridat(out, NahraditZnackyPaticky(line, k.uzivatel, k.texty));

    const QString stranka = v.pracovniSlozka + QStringLiteral("index.html");
    QString error;
    if (!TextFile::write(stranka, out, &error))
        throw ChybaSablony(QStringLiteral("The page %1 cannot be written: %2").arg(stranka, error).toStdString());
    return vysledek;
}

bool VymenitPodpis(const QString &pracovniSlozka, Stranka &stranka, const QStringList &podpis)
{
    const QString soubor = pracovniSlozka + QStringLiteral("index.html");
    QString text = TextFile::read(soubor);
    // A failed read, a Stranka that was never written (offset -1) or other text at the remembered
    // place all end here. A page that became too short gives a shorter piece, which also differs.
    if (text.isNull() || stranka.podpisOd < 0
        || QStringView(text).mid(stranka.podpisOd, stranka.blokPodpisu.size()) != stranka.blokPodpisu)
        return false;
    const QString blok = BlokPodpisu(podpis);
    text.replace(stranka.podpisOd, stranka.blokPodpisu.size(), blok);
    if (!TextFile::write(soubor, text))
        return false;
    // Updated only after the file was written, so on failure stranka keeps describing the old
    // page. The offset stays the same because the text before the signature did not change, and
    // the signature can be exchanged again.
    stranka.podpis = podpis;
    stranka.blokPodpisu = blok;
    return true;
}

namespace {

// A reference is a quoted or parenthesised name, as src="a.png", href='style.css' or url(b.gif).
const QRegularExpression &vzorOdkazu()
{
    // Any quoted attribute value fits, class="x" included; users of the pattern sort out real
    // files by name. The match stops at a blank, quote, bracket or parenthesis, and an unquoted
    // src=a.png is not found.
    static const QRegularExpression re(QStringLiteral(R"((?:=\s*["']|url\(\s*["']?)([^"'()<>\s]+))"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString jmenoOdkazu(QString ref)
{
    // The HTML escape is undone before the percent codes, the reverse of how an address is put
    // into a page. After that "a%20b.png" becomes "a b.png" and can be compared with file names.
    if (ref.contains(QLatin1String("&amp;")))
        ref.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return QUrl::fromPercentEncoding(ref.toUtf8());
}

QSet<QString> odkazy(const QString &text)
{
    QSet<QString> out;
    for (auto it = vzorOdkazu().globalMatch(text); it.hasNext();)
        out.insert(jmenoOdkazu(it.next().captured(1)));
    return out;
}

} // namespace

QString NahraditOdkazy(const QString &text, const std::function<QString(const QString &jmeno)> &za)
{
    QString out;
    qsizetype od = 0;
    for (auto it = vzorOdkazu().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString novy = za(jmenoOdkazu(m.captured(1)));
        // An empty answer means no replacement, so the callback cannot be used to blank out a
        // reference.
        if (novy.isEmpty())
            continue;
        // Only the name inside the quotes or parentheses is exchanged: src="a.png" with the answer
        // "cid:1" becomes src="cid:1". Matches come from the original text, so inserted text is
        // not searched again.
        out += QStringView(text).mid(od, m.capturedStart(1) - od);
        out += novy;
        od = m.capturedEnd(1);
    }
    // A name is preceded by at least "=" and a quote or "url(", so a replacement cannot end at 0
    // and 0 means there was none.
    if (od == 0)
        return text;
    out += QStringView(text).mid(od);
    return out;
}

QStringList SouboryStranky(const QString &pracovniSlozka)
{
    // An unreadable page gives no references and so an empty list, not an error.
    QSet<QString> jmena = odkazy(TextFile::read(pracovniSlozka + QStringLiteral("index.html")));
    const QStringList soubory = QDir(pracovniSlozka).entryList(QDir::Files, QDir::Name);
    // Names found in a style sheet are added to the same set, which is how a background picture
    // that the page itself does not mention gets into the result. The loop runs over the folder's
    // list, so the set may grow meanwhile.
    for (const QString &name : soubory)
        if (jmena.contains(name) && name.endsWith(QLatin1String(".css"), Qt::CaseInsensitive))
            jmena.unite(odkazy(TextFile::read(pracovniSlozka + name)));
    QStringList out;
    // Starting from the files on disk drops web addresses and ordinary attribute values, lists a
    // file once however often it is used, and keeps the order by name.
    for (const QString &name : soubory)
        if (name != QLatin1String("index.html") && jmena.contains(name))
            out << name;
    return out;
}

QString PracovniSlozka() { return Program::PracovniSlozka() + QStringLiteral("Novinky/"); }

} // namespace NewsPage
