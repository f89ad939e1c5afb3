/*
 * Builds the column descriptions of the list grids and the preview grids, and works out start
 * widths for list columns. navrh takes a grid's field names from pole, names each column with
 * predpona and lets uprav set kind, width, alignment and visibility. navrhNahledu does this for
 * the previews from the data module's field list, without uprav. sirkaPodleObsahu measures
 * captions and sample values against the designed widths, which navrzenaSirka collects from navrh
 * once and keeps.
 */
#include "mainwindow/GridColumns.h"

#include "database/uDM.h"
#include "platform/DateHelper.h"

#include <QHash>
#include <QSet>
#include <algorithm>

using GridColors::Mrizka;

namespace GridColumns {

namespace {

// The order of the names is the order of the columns. split keeps empty parts, so exactly one
// space must separate the names, also where one literal continues in the next; a doubled or
// trailing space would add a column with an empty field name.
QStringList pole(Mrizka m)
{
    switch (m) {
    case Mrizka::Filmy:
        return QStringLiteral(
                   "Id_radku Priznak Nazev_filmu Puvodni_nazev_filmu Cislo_disku Vlastni_cislo_disku "
                   "Datum_vlozeni Typ_media Pocet_disku Hodnoceni Vlastni_hodnoceni Zanr Zvuk Titulky "
                   "Delka_filmu Vydavatelstvi Rok_vydani Zeme Popis Rezie Producent Shlednuto Hlavni_role "
                   "Namet Scenar Hudba Kamera Poznamka_film URL Oceneni Format_videa Datum_porizeni "
                   "Cena_media Umisteni Region Bonusy Poznamka_disk Film_s_menu Vyrazeno Vlastni_pole_1 "
                   "Vlastni_pole_2 Vlastni_pole_3 Vlastni_CheckBox Obal Obal_umisteni Obal2 Obal2_umisteni "
                   "Obal3 Obal3_umisteni Editoval Datum_posledni_uprava Pujceno_komu Pujceno Kontakt_cislo "
                   "Pocet_pujceni Vlastni_pocitadlo Datum_pujceni Datum_vraceni")
            .split(' ');
    case Mrizka::Knihy:
        return QStringLiteral(
                   "Id_radku Priznak Nazev_knihy Originalni_nazev_knihy Cislo_knihy Inventarni_cislo "
                   "Datum_vlozeni Typ_media Pocet_vytisku Isbn Autor Zanr Podzanr Poznamka Datum_porizeni "
                   "Cena_media Hodnoceni Vlastni_hodnoceni Pocet_stran Rok_vydani Hlavni_hrdina Obsah "
                   "Umisteni Nakladatelstvi Edice Prekladatel Ilustrace Naklad_vytisku Stav Precteno "
                   "Elektronicka_verze Typ_publikace Serie Poradi_v_serii Vydani Autor_obalky Jazyk "
                   "Jazyk_originalu Vazba Knizni_fond Rok_vydani_originalu URL Oceneni Vyrazeno "
                   "Zacatek_cteni Docteno Vlastni_pole_1 Vlastni_pole_2 Vlastni_pole_3 Vlastni_pole_4 "
                   "Vlastni_pole_5 Vlastni_pole_6 Vlastni_CheckBox Obal Obal_umisteni Obal2 Obal2_umisteni "
                   "Obal3 Obal3_umisteni Datum_posledni_uprava Editoval Pujceno_komu Pujceno Kontakt_cislo "
                   "Pocet_pujceni Vlastni_pocitadlo Datum_pujceni Datum_vraceni")
            .split(' ');
    case Mrizka::Herci:
        return QStringLiteral("Id_radku Hlavni_role Datum_narozeni Datum_umrti Misto_narozeni Oceneni Zivotopis")
            .split(' ');
    case Mrizka::Autori:
        return QStringLiteral("Id_radku Autor Datum_narozeni Datum_umrti Misto_narozeni Oceneni Zivotopis")
            .split(' ');
    case Mrizka::HerciFilmy:
        return {QStringLiteral("Nazev_filmu"), QStringLiteral("Puvodni_nazev_filmu")};
    case Mrizka::Kontakty:
        return QStringLiteral("Id_radku Cislo Jmeno Prijmeni Ulice Mesto PSC Email Telefon ICQ Skype Poznamka "
                              "Datum_vlozeni Zasilat_novinky Vlastni_pocitadlo Pujceno_celkem Sleva Heslo "
                              "Blokovat_kartu Datum_posledni_uprava Editoval")
            .split(' ');
    case Mrizka::Pujceni:
        return QStringLiteral("Id_radku Datum_pujceni Datum_vraceni Jmeno Prijmeni Cislo Typ_media Nazev "
                              "Cislo_media Pujceno Trzba Editoval")
            .split(' ');
    case Mrizka::Rezervace:
        return QStringLiteral("Id_radku Datum_zadani Datum_rezervace Jmeno Prijmeni Cislo Typ_media Nazev "
                              "Cislo_media Rezervace Zaloha Editoval")
            .split(' ');
    }
    return {};
}

QSet<QString> mnozina(const char *s)
{
    const QStringList l = QString::fromLatin1(s).split(' ');
    return QSet<QString>(l.begin(), l.end());
}

// Expects c.pole to be set; whatever is not touched keeps the defaults of the struct. The cases
// are separate because one name can need different settings per grid: Nazev_filmu gets 84 in Filmy
// but stays 0, the default width, in HerciFilmy.
void uprav(Mrizka m, SloupecMrizky &c)
{
    const QString &f = c.pole;
    if (f == QLatin1String("Id_radku") && m != Mrizka::HerciFilmy)
        c.viditelny = false;
    switch (m) {
    case Mrizka::Filmy:
    case Mrizka::Knihy: {
        const bool filmy = m == Mrizka::Filmy;
        // Priznak occurs in both lists, hence the extra test. Nazev_filmu and Nazev_knihy each
        // occur in one of the two, so the name is enough.
        if (f == QLatin1String("Priznak") && filmy) c.sirka = 82;
        if (f == QLatin1String("Nazev_filmu")) c.sirka = 84;
        if (f == QLatin1String("Nazev_knihy")) c.sirka = 77;
        if (f == QLatin1String("Cislo_disku") || f == QLatin1String("Cislo_knihy"))
            c.zarovnani = Qt::AlignRight | Qt::AlignVCenter;
        if (f == QLatin1String("Hodnoceni")) c.druh = DruhSloupce::Progress;
        if (f == QLatin1String("Vlastni_hodnoceni")) c.druh = DruhSloupce::Rate;
        // Films and books need separate sets because a shared name can differ in kind: Zanr is a
        // Memo for films and stays Text for books. Being static, the sets are built once and not
        // per column.
        static const QSet<QString> memoFilmy = mnozina(
            "Zanr Zvuk Titulky Popis Hlavni_role Poznamka_film Bonusy Poznamka_disk Obal_umisteni "
            "Obal2_umisteni Obal3_umisteni");
        static const QSet<QString> memoKnihy =
            mnozina("Poznamka Obsah Elektronicka_verze Obal_umisteni Obal2_umisteni Obal3_umisteni");
        static const QSet<QString> checkFilmy = mnozina("Shlednuto Film_s_menu Vyrazeno Vlastni_CheckBox Pujceno");
        static const QSet<QString> checkKnihy = mnozina("Precteno Vyrazeno Vlastni_CheckBox Pujceno");
        if ((filmy ? memoFilmy : memoKnihy).contains(f)) c.druh = DruhSloupce::Memo;
        if ((filmy ? checkFilmy : checkKnihy).contains(f)) c.druh = DruhSloupce::CheckBox;
        if (filmy && (f == QLatin1String("Popis") || f == QLatin1String("Hlavni_role"))) c.zalamovat = true;
        if (!filmy && f == QLatin1String("Obsah")) c.zalamovat = true;
        // Has to stay ahead of the caption test below, which recognises covers by druh.
        if (f == QLatin1String("Obal") || f == QLatin1String("Obal2") || f == QLatin1String("Obal3"))
            c.druh = DruhSloupce::Graphic;
        if (f == QLatin1String("Obal2") || f == QLatin1String("Obal3")) c.viditelny = false;
        // A card shows covers, flags and the long texts without a caption.
        if (c.druh == DruhSloupce::Graphic || f == QLatin1String("Priznak") || f == QLatin1String("Popis")
            || f == QLatin1String("Obsah"))
            c.slide.titulek = QString();
        break;
    }
    case Mrizka::Herci:
    case Mrizka::Autori:
        if (f == QLatin1String("Zivotopis")) c.druh = DruhSloupce::Memo;
        if (m == Mrizka::Herci && f == QLatin1String("Oceneni")) c.sirka = 79;
        break;
    case Mrizka::Kontakty:
        if (f == QLatin1String("Poznamka")) { c.druh = DruhSloupce::Memo; c.zalamovat = true; }
        if (f == QLatin1String("Zasilat_novinky") || f == QLatin1String("Blokovat_kartu"))
            c.druh = DruhSloupce::CheckBox;
        // The kind stays Text; this flag alone marks the value as masked.
        if (f == QLatin1String("Heslo")) c.maskovany = true;
        break;
    case Mrizka::Pujceni:
        if (f == QLatin1String("Pujceno")) c.druh = DruhSloupce::CheckBox;
        break;
    case Mrizka::Rezervace:
        if (f == QLatin1String("Rezervace")) c.druh = DruhSloupce::CheckBox;
        if (f == QLatin1String("Prijmeni")) c.sirka = 75;
        break;
    case Mrizka::HerciFilmy:
        break;
    }
}

// A value as long as the field usually holds, for the start width; none for columns whose
// caption or designed width is enough.
QString typickaHodnota(const QString &pole)
{
    static const QSet<QString> nazvy = mnozina("Nazev_filmu Puvodni_nazev_filmu Nazev_knihy Originalni_nazev_knihy Nazev");
    static const QSet<QString> jmena = mnozina(
        "Rezie Producent Autor Hlavni_hrdina Prekladatel Ilustrace Autor_obalky Jmeno Prijmeni Ulice Mesto "
        "Pujceno_komu Vydavatelstvi Nakladatelstvi Edice Serie Misto_narozeni Umisteni");
    if (nazvy.contains(pole))
        return QStringLiteral("Marečku, podejte mi pero!");
    if (jmena.contains(pole))
        return QStringLiteral("Kristýna Nováková");
    if (pole == QLatin1String("Email"))
        return QStringLiteral("kristyna.novakova@example.org");
    // These two names also begin with Datum_, so they must be tested before the prefix below.
    // Their sample has a time of day, while the one below is at midnight.
    if (pole == QLatin1String("Datum_vlozeni") || pole == QLatin1String("Datum_posledni_uprava"))
        return DateHelper::formatDateTime(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 59)));
    if (pole.startsWith(QLatin1String("Datum_")) || pole == QLatin1String("Zacatek_cteni")
        || pole == QLatin1String("Docteno"))
        return DateHelper::formatDateTime(QDateTime(QDate(2026, 12, 28), QTime(0, 0)));
    // An empty result tells sirkaPodleObsahu to go by the designed width and the caption.
    return {};
}

} // namespace

namespace {
// The designed widths of each grid's fields, gathered once: a grid fits every column of its
// own to its texts while the window is built.
int navrzenaSirka(Mrizka m, const QString &pole)
{
    // Filled on the first call by running navrh for each listed grid; later calls are two hash
    // lookups. A grid missing from this list would lose its designed widths and get kVychoziSirka
    // for all its columns.
    static const QHash<int, QHash<QString, int>> sirky = [] {
        QHash<int, QHash<QString, int>> h;
        for (const Mrizka g : {Mrizka::Filmy, Mrizka::Knihy, Mrizka::Herci, Mrizka::HerciFilmy, Mrizka::Autori,
                               Mrizka::Kontakty, Mrizka::Pujceni, Mrizka::Rezervace})
            for (const SloupecMrizky &d : navrh(g))
                if (d.sirka > 0)
                    h[int(g)].insert(d.pole, d.sirka);
        return h;
    }();
    // Both lookups allow a miss: Filmy with Nazev_filmu gives 84, Filmy with Zvuk gives 80, and
    // Pujceni, which has no designed widths, gives 80 through an empty inner hash.
    return sirky.value(int(m)).value(pole, kVychoziSirka);
}
} // namespace

// Measures s.titulek as it stands, so titles have to be applied before the call for the shown
// caption to fit. s.sirka is not read; the starting point is the designed width, whatever the
// column was set to since.
int sirkaPodleObsahu(Mrizka m, const SloupecMrizky &s, const QFontMetrics &bunky, const QFontMetrics &zahlavi)
{
    const int navrzena = navrzenaSirka(m, s.pole);
    // Room for the sort mark and its number at the right of the caption.
    constexpr int kZnackaRazeni = 23, kOkraje = 10;
    // A Nazev_filmu caption of 60 pixels needs 60 + 23 + 10 = 93, more than the designed 84, so 93
    // is taken. A caption of 40 needs 73, and 84 stands.
    int sirka = std::max(navrzena, zahlavi.horizontalAdvance(s.titulek) + kZnackaRazeni + kOkraje);
    // Memo columns and the drawn kinds are not widened to a sample. For a Text column at 93 whose
    // sample measures 150 pixels, 150 + 10 = 160 wins.
    if (s.druh == DruhSloupce::Text) {
        const QString t = typickaHodnota(s.pole);
        if (!t.isEmpty())
            sirka = std::max(sirka, bunky.horizontalAdvance(t) + kOkraje);
    }
    return sirka;
}

// Keeps component names apart where grids share a field: Datum_narozeni becomes
// DBGridHerci_Datum_narozeni and Autori_Datum_narozeni. The names are title keys, so a changed
// prefix no longer matches titles kept under the old one.
QString predpona(Mrizka m)
{
    switch (m) {
    case Mrizka::Filmy: return {};
    case Mrizka::Knihy: return QStringLiteral("Knihy_");
    case Mrizka::Herci: return QStringLiteral("DBGridHerci_");
    case Mrizka::HerciFilmy: return QStringLiteral("DBGridHerciFilmy_");
    case Mrizka::Autori: return QStringLiteral("Autori_");
    case Mrizka::Kontakty: return QStringLiteral("Kontakty_");
    case Mrizka::Pujceni: return QStringLiteral("Pujceni_");
    case Mrizka::Rezervace: return QStringLiteral("Rezervace_");
    }
    return {};
}

QString tabulka(Mrizka m)
{
    switch (m) {
    case Mrizka::Filmy:
    // The actor's films are rows of the same table as the whole films list.
    case Mrizka::HerciFilmy: return QStringLiteral("Seznam");
    case Mrizka::Knihy: return QStringLiteral("SeznamKnih");
    case Mrizka::Herci: return QStringLiteral("Ciselnik_Hlavni_role");
    case Mrizka::Autori: return QStringLiteral("Ciselnik_Autor");
    case Mrizka::Kontakty: return QStringLiteral("Kontakty");
    case Mrizka::Pujceni: return QStringLiteral("Pujceni");
    case Mrizka::Rezervace: return QStringLiteral("Rezervace");
    }
    return {};
}

QList<SloupecMrizky> navrh(Mrizka m)
{
    QList<SloupecMrizky> out;
    const QString pre = predpona(m);
    for (const QString &f : pole(m)) {
        SloupecMrizky c;
        c.pole = f;
        c.jmeno = pre + f;
        c.titulek = f;
        // Runs after the defaults above because it chooses its settings by c.pole.
        uprav(m, c);
        out << c;
    }
    return out;
}

// Kinds are set here directly, widths stay 0 and no column is hidden. The order must match the
// cells given to GridNahledu::ZobrazitRadek, which are paired with the columns by index.
QList<SloupecMrizky> navrhNahledu(bool knihy)
{
    QList<SloupecMrizky> out;
    for (const QString &f : TDM::PoleNahledu(knihy)) {
        SloupecMrizky c;
        // The component name has this field in capitals, ColumnKnihy_ISBN, while pole keeps Isbn.
        c.pole = f;
        c.jmeno = (knihy ? QStringLiteral("ColumnKnihy_") : QStringLiteral("Column_"))
                  + (f == QLatin1String("Isbn") ? QStringLiteral("ISBN") : f);
        c.titulek = f;
        if (f == QLatin1String("Obal")) {
            c.druh = DruhSloupce::Graphic;
            // A null string inside the optional means a card without a caption; an unset optional
            // would fall back to the column's title.
            c.slide.titulek = QString();
        }
        if (f == QLatin1String("Hodnoceni")) c.druh = DruhSloupce::Progress;
        if (f == QLatin1String("Vlastni_hodnoceni")) c.druh = DruhSloupce::Rate;
        if (f == QLatin1String("Popis") || f == QLatin1String("Obsah")) c.druh = DruhSloupce::Memo;
        if (f == QLatin1String("Pujceno")) c.druh = DruhSloupce::CheckBox;
        out << c;
    }
    return out;
}

} // namespace GridColumns
