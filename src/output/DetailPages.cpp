/*
 * Prepares what an HTML page of one film or book needs and passes it to HtmlTheme, which writes
 * the page. KontextStranky fills the part common to both uses; the preview then points to pictures
 * where they lie on the disk, while an exported page refers to an "img/" folder beside it. The
 * functions for films and books without a DruhStranky parameter supply the catalogue's query, the
 * global settings and the program's folders.
 */
#include "output/DetailPages.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "database/uDM.h"
#include "mainwindow/MainWindowTexts.h"
#include "platform/Paths.h"
#include "settings/Nastaveni.h"

namespace DetailPages {

using namespace HtmlTheme;

// The context keeps the address of `zaznam`, and its caption function that of `s`, so both must
// outlive it.
HtmlTheme::Kontext KontextStranky(DruhStranky druh, Uzivatel uzivatel, const NastaveniProgramu &s, const ZdrojZaznamu &zaznam)
{
    HtmlTheme::Kontext k;
    k.druh = druh;
    k.uzivatel = uzivatel;
    k.zaznam = &zaznam;
    k.rozmery = RozmeryZNastaveni(s, druh);
    k.texty = TextyStranky::zJazyka();
    k.zpusobHodnoceni = druh == DruhStranky::Film ? s.ZpusobHodnoceni : s.ZpusobHodnoceniKnihy;
    // The pointer is captured so that the settings are not copied into the function. Book captions
    // are looked up under a prefixed name: field "Rok" becomes "Knihy_Rok".
    const NastaveniProgramu *settings = &s;
    k.titulek = [settings, druh](const QString &pole) {
        return druh == DruhStranky::Film
                   ? MainWindowTexts::TitulekSloupce(QStringLiteral("DBGridDatabaze"), pole, *settings)
                   : MainWindowTexts::TitulekSloupce(QStringLiteral("DBGridDatabazeKnihy"),
                                                     QStringLiteral("Knihy_") + pole, *settings);
    };
    return k;
}

QString SlozkaMotivu(DruhStranky druh, const NastaveniProgramu &s, const QString &adresarProgramu)
{
    // Needs the namespace: a plain call would find this function itself, which takes other
    // arguments.
    return HtmlTheme::SlozkaMotivu(adresarProgramu, druh, druh == DruhStranky::Film ? s.Vzhled : s.VzhledKnihy);
}

// `pracovniSlozka` must end with "/": "/tmp/x/" gives "/tmp/x/Nahled/" for films and
// "/tmp/x/NahledKnihy/" for books, so the two previews do not overwrite each other.
QString SlozkaNahledu(DruhStranky druh, const QString &pracovniSlozka)
{
    return pracovniSlozka + (druh == DruhStranky::Film ? QStringLiteral("Nahled/") : QStringLiteral("NahledKnihy/"));
}

void VytvoritNahled(DruhStranky druh, const ZdrojZaznamu &zaznam, const NastaveniProgramu &s,
                    const QString &adresarProgramu, const QString &pracovniSlozka)
{
    HtmlTheme::Kontext k = KontextStranky(druh, Uzivatel::Nahled, s, zaznam);
    // The folder's URL is followed by N + ".png".
    k.hodnoceni = SouborUrl(adresarProgramu + QStringLiteral("Img/"));
    k.univerzalniObal = SouborUrl(s.UniverzalniObal);
    HtmlTheme::VytvoritNahled(SlozkaMotivu(druh, s, adresarProgramu), SlozkaNahledu(druh, pracovniSlozka), k);
}

void VytvoritNahledFilmu()
{
    // A named local, because the context holds its address until the page is written.
    ZaznamDotazu z(DM->ADOQueryDatabaze);
    VytvoritNahled(DruhStranky::Film, z, Nastaveni, Paths::programDir(), Paths::privateTempDir() + QStringLiteral("Vemdo/"));
}

void VytvoritNahledKnihy()
{
    ZaznamDotazu z(DM->ADOQueryDatabazeKnihy);
    VytvoritNahled(DruhStranky::Kniha, z, Nastaveni, Paths::programDir(), Paths::privateTempDir() + QStringLiteral("Vemdo/"));
}

QString NazevDetailu(int i) { return QStringLiteral("item_%1.html").arg(i); }

// `volby.slozka` must end with "/" and its "img" folder must exist already, as QFile::copy makes
// no folders.
void VytvoritDetail(DruhStranky druh, const QString &soubor, const ZdrojZaznamu &zaznam, const VolbyExportu &volby,
                    const NastaveniProgramu &s, const QString &adresarProgramu)
{
    HtmlTheme::Kontext k = KontextStranky(druh, Uzivatel::ExportDetail, s, zaznam);
    k.hodnoceni = QStringLiteral("img/");
    // Beside the page, so a page moved or uploaded with its folder keeps it.
    const QString univerzalni = QFileInfo(s.UniverzalniObal).fileName();
    // The first page of an export brings the picture and later pages find it there. A file of that
    // name is never overwritten.
    if (!univerzalni.isEmpty() && !QFileInfo::exists(volby.slozka + QStringLiteral("img/") + univerzalni))
        QFile::copy(s.UniverzalniObal, volby.slozka + QStringLiteral("img/") + univerzalni);
    // The link is percent-encoded, the disk path below is not: "obal 1.png" is linked as
    // "img/obal%201.png" but opened under its real name.
    k.univerzalniObal = QStringLiteral("img/") + Html(QString::fromLatin1(QUrl::toPercentEncoding(univerzalni)));
    if (!univerzalni.isEmpty())
        k.univerzalniSoubor = volby.slozka + QStringLiteral("img/") + univerzalni;
    k.rezimObalu = RezimObalu::Export;
    k.slozka = volby.slozka;
    // Drops the folder and the last suffix: "/data/Filmy.2.mdb" gives "Filmy.2". The catalogue in
    // the settings serves when the options name none.
    k.nazevKatalogu = QFileInfo(volby.katalog.isEmpty() ? s.Databaze : volby.katalog).completeBaseName();
    k.zmensovat = volby.zmensovat;
    k.odkazObal2 = volby.odkazObal2;
    k.zapisObalu = volby.zapisObalu;
    ZapsatStranku(SlozkaMotivu(druh, s, adresarProgramu), soubor, k);
}

void VytvoritDetailFilmu(const QString &soubor, const VolbyExportu &volby)
{
    ZaznamDotazu z(DM->ADOQueryDatabaze);
    VytvoritDetail(DruhStranky::Film, soubor, z, volby, Nastaveni, Paths::programDir());
}

void VytvoritDetailKnihy(const QString &soubor, const VolbyExportu &volby)
{
    ZaznamDotazu z(DM->ADOQueryDatabazeKnihy);
    VytvoritDetail(DruhStranky::Kniha, soubor, z, volby, Nastaveni, Paths::programDir());
}

} // namespace DetailPages
