/*
 * Describes the tables of the catalogue and derives from that one description the statements that
 * create them and the steps that upgrade older files. Compact column texts are split into name and
 * type pairs, collected once into a table list and looked up by name. The upgrade steps copy their
 * new tables from that list, so a change to a column text reaches new catalogues and the tables
 * such steps create, but columns for existing tables need an ALTER TABLE statement of their own.
 */
#include "database/Schema.h"

namespace Schema {
namespace {

// Column lists exactly as they stand in the CREATE TABLE statements.
const char *const kSeznam =
    "Id_radku AUTOINCREMENT,Nazev_filmu TEXT(255),Puvodni_nazev_filmu TEXT(255),Cislo_disku INTEGER,"
    "Vlastni_cislo_disku TEXT(255),Datum_vlozeni DATETIME,Typ_media TEXT(255),Pocet_disku INTEGER,"
    "Hodnoceni INTEGER,Vlastni_hodnoceni TEXT(20),Zanr MEMO,Zvuk MEMO,Titulky MEMO,Delka_filmu INTEGER,"
    "Vydavatelstvi TEXT(255),Rok_vydani INTEGER,Zeme TEXT(255),Popis MEMO,Rezie TEXT(255),"
    "Producent TEXT(255),Shlednuto LOGICAL,Hlavni_role MEMO,Namet TEXT(255),Scenar TEXT(255),"
    "Hudba TEXT(255),Kamera TEXT(255),Poznamka_film MEMO,URL TEXT(255),Oceneni TEXT(255),"
    "Format_videa TEXT(255),Datum_porizeni DATETIME,Cena_media MONEY,Umisteni TEXT(255),Region TEXT(20),"
    "Bonusy MEMO,Poznamka_disk MEMO,Film_s_menu LOGICAL,Vyrazeno LOGICAL,Vlastni_pole_1 TEXT(255),"
    "Vlastni_pole_2 TEXT(255),Vlastni_pole_3 TEXT(255),Vlastni_CheckBox LOGICAL,Obal OLEOBJECT,"
    "Obal_umisteni MEMO,Obal2 OLEOBJECT,Obal2_umisteni MEMO,Obal3 OLEOBJECT,Obal3_umisteni MEMO,"
    "Datum_posledni_uprava DATETIME,Editoval TEXT(255),Pujceno_komu TEXT(255),Pujceno LOGICAL,"
    "Kontakt_cislo TEXT(20),Pocet_pujceni INTEGER,Vlastni_pocitadlo INTEGER,Datum_pujceni DATETIME,"
    "Datum_vraceni DATETIME,Priznak TEXT(20)";

const char *const kKontakty =
    "Id_radku AUTOINCREMENT,Cislo INTEGER,Jmeno TEXT(255),Prijmeni TEXT(255),Ulice TEXT(255),"
    "Mesto TEXT(255),PSC TEXT(20),Email TEXT(255),Telefon TEXT(255),ICQ TEXT(255),Skype TEXT(255),"
    "Poznamka MEMO,Datum_vlozeni DATETIME,Zasilat_novinky LOGICAL,Vlastni_pocitadlo INTEGER,"
    "Pujceno_celkem INTEGER,Sleva TEXT(255),Heslo TEXT(255),Blokovat_kartu LOGICAL,"
    "Datum_posledni_uprava DATETIME,Editoval TEXT(255)";

const char *const kPujceni =
    "Id_radku AUTOINCREMENT,Datum_pujceni DATETIME,Datum_vraceni DATETIME,Jmeno TEXT(255),"
    "Prijmeni TEXT(255),Cislo INTEGER,Typ_media TEXT(255),Nazev TEXT(255),Cislo_media INTEGER,"
    "Pujceno LOGICAL,Trzba MONEY,Tabulka TEXT(15),Id_zaznamu INTEGER,Editoval TEXT(255)";

const char *const kRezervace =
    "Id_radku AUTOINCREMENT,Datum_zadani DATETIME,Datum_rezervace DATETIME,Jmeno TEXT(255),"
    "Prijmeni TEXT(255),Cislo INTEGER,Typ_media TEXT(255),Nazev TEXT(255),Cislo_media INTEGER,"
    "Rezervace LOGICAL,Zaloha MONEY,Tabulka TEXT(15),Id_zaznamu INTEGER,Editoval TEXT(255)";

const char *const kSeznamKnih =
    "Id_radku AUTOINCREMENT,Nazev_knihy TEXT(255),Originalni_nazev_knihy TEXT(255),Cislo_knihy INTEGER,"
    "Inventarni_cislo TEXT(255),Datum_vlozeni DATETIME,Typ_media TEXT(255),Pocet_vytisku INTEGER,"
    "Isbn TEXT(255),Autor TEXT(255),Zanr TEXT(255),Podzanr TEXT(255),Poznamka MEMO,"
    "Datum_porizeni DATETIME,Cena_media MONEY,Hodnoceni INTEGER,Vlastni_hodnoceni TEXT(20),"
    "Pocet_stran TEXT(20),Rok_vydani INTEGER,Hlavni_hrdina TEXT(255),Obsah MEMO,Umisteni TEXT(255),"
    "Nakladatelstvi TEXT(255),Edice TEXT(255),Prekladatel TEXT(255),Ilustrace TEXT(255),"
    "Naklad_vytisku TEXT(255),Stav TEXT(255),Precteno LOGICAL,Elektronicka_verze MEMO,"
    "Typ_publikace TEXT(255),Serie TEXT(255),Poradi_v_serii TEXT(255),Vydani TEXT(255),"
    "Autor_obalky TEXT(255),Jazyk TEXT(255),Jazyk_originalu TEXT(255),Vazba TEXT(255),"
    "Knizni_fond TEXT(255),Rok_vydani_originalu INTEGER,URL TEXT(255),Oceneni TEXT(255),"
    "Vyrazeno LOGICAL,Zacatek_cteni DATETIME,Docteno DATETIME,Vlastni_pole_1 TEXT(255),"
    "Vlastni_pole_2 TEXT(255),Vlastni_pole_3 TEXT(255),Vlastni_pole_4 TEXT(255),"
    "Vlastni_pole_5 TEXT(255),Vlastni_pole_6 TEXT(255),Vlastni_CheckBox LOGICAL,Obal OLEOBJECT,"
    "Obal_umisteni MEMO,Obal2 OLEOBJECT,Obal2_umisteni MEMO,Obal3 OLEOBJECT,Obal3_umisteni MEMO,"
    "Datum_posledni_uprava DATETIME,Editoval TEXT(255),Pujceno_komu TEXT(255),Pujceno LOGICAL,"
    "Kontakt_cislo TEXT(20),Pocet_pujceni INTEGER,Vlastni_pocitadlo INTEGER,Datum_pujceni DATETIME,"
    "Datum_vraceni DATETIME,Priznak TEXT(20)";

// Starts with a comma because it is appended directly to the text of the name column.
const char *const kOsoba =   // actors and authors, after the name column
    ",Datum_narozeni DATETIME,Datum_umrti DATETIME,Misto_narozeni TEXT(255),Oceneni TEXT(255),"
    "Zivotopis MEMO";

const char *const kNastaveni =
    "Id_radku AUTOINCREMENT,Verze_programu TEXT(255),Ulozeni_obrazku MEMO,Posledni_zaloha DATETIME,"
    "Poznamky MEMO,Podpis MEMO,User_Agent_List MEMO";

const char *const kCenaPujceni = "Id_radku AUTOINCREMENT,Pocet_dni INTEGER,Cena MONEY";

// The film lookups are split in two because Ciselnik_Hlavni_role, which has more columns than a
// plain lookup, stands between them in both the table order and the index order.
const char *const kCiselnikyFilmu1[] = {"Typ_media", "Zanr", "Zvuk", "Titulky", "Vydavatelstvi",
                                        "Zeme", "Rezie", "Producent", "Umisteni"};
const char *const kCiselnikyFilmu2[] = {"Oceneni", "Format_videa", "Namet", "Scenar",
                                        "Hudba", "Kamera", "Vlastni_pole"};
const char *const kCiselnikyKnih[] = {"Podzanr", "Nakladatelstvi", "Edice", "Prekladatel",
                                      "Ilustrace", "Typ_publikace", "Serie", "Poradi_v_serii",
                                      "Vydani", "Autor_obalky", "Jazyk", "Jazyk_originalu",
                                      "Vazba", "Knizni_fond", "Vlastni_pole_Knihy"};

// Splits at each comma and then at the first space of each part, so a column text must have no
// space after a comma and no comma inside a type. "Cislo_disku INTEGER" has its space at index 11:
// the name is the first 11 characters and the type is everything from index 12.
Tabulka rozlozit(const QString &nazev, const QString &sloupce)
{
    Tabulka t{nazev, {}};
    for (const QString &s : sloupce.split(QLatin1Char(','))) {
        const int mezera = s.indexOf(QLatin1Char(' '));
        t.sloupce.append({s.left(mezera), s.mid(mezera + 1)});
    }
    return t;
}

// A plain lookup has two columns, the second named after the value: "Zvuk" gives the table
// Ciselnik_Zvuk with Id_radku and Zvuk TEXT(255).
Tabulka ciselnik(const QString &hodnota)
{
    return rozlozit(QStringLiteral("Ciselnik_") + hodnota,
                    QStringLiteral("Id_radku AUTOINCREMENT,") + hodnota + QStringLiteral(" TEXT(255)"));
}

// The lookup by name does not depend on this order, but the result must hold every table that the
// upgrade steps ask for, since they dereference the lookup without testing it.
QList<Tabulka> sestavit()
{
    QList<Tabulka> t;
    t << rozlozit(QStringLiteral("Seznam"), QLatin1String(kSeznam))
      << rozlozit(QStringLiteral("Kontakty"), QLatin1String(kKontakty))
      << rozlozit(QStringLiteral("Pujceni"), QLatin1String(kPujceni))
      << rozlozit(QStringLiteral("Rezervace"), QLatin1String(kRezervace))
      << rozlozit(QStringLiteral("SeznamKnih"), QLatin1String(kSeznamKnih));
    for (const char *c : kCiselnikyFilmu1)
        t << ciselnik(QLatin1String(c));
    t << rozlozit(QStringLiteral("Ciselnik_Hlavni_role"),
                  QStringLiteral("Id_radku AUTOINCREMENT,Hlavni_role TEXT(255)") + QLatin1String(kOsoba));
    for (const char *c : kCiselnikyFilmu2)
        t << ciselnik(QLatin1String(c));
    t << rozlozit(QStringLiteral("Ciselnik_Autor"),
                  QStringLiteral("Id_radku AUTOINCREMENT,Autor TEXT(255)") + QLatin1String(kOsoba));
    for (const char *c : kCiselnikyKnih)
        t << ciselnik(QLatin1String(c));
    t << rozlozit(QStringLiteral("Nastaveni_DB"), QLatin1String(kNastaveni))
      << rozlozit(QStringLiteral("Ciselnik_Cena_pujceni"), QLatin1String(kCenaPujceni));
    return t;
}

// Each step names the version it starts from, the version it leads to, the tables to create and
// the ALTER TABLE statements to run. It reads the finished table list, so building that list must
// never call back into the steps.
QList<KrokAktualizace> sestavitKroky()
{
    QList<KrokAktualizace> k;
    KrokAktualizace prvni{QStringLiteral("4.0.0.0"), QStringLiteral("4.1.0.0"), {}, {}};
    prvni.noveTabulky << SeznamKnihPuvodni() << *NajitTabulku(QStringLiteral("Ciselnik_Autor"));
    for (const QString &c : KnizniCiselniky())
        prvni.noveTabulky << *NajitTabulku(c);
    prvni.noveSloupce = QStringList{
        QStringLiteral("ALTER TABLE Pujceni ADD Tabulka TEXT(15)"),
        QStringLiteral("ALTER TABLE Pujceni ADD Id_zaznamu INTEGER"),
        QStringLiteral("ALTER TABLE Rezervace ADD Tabulka TEXT(15)"),
        QStringLiteral("ALTER TABLE Rezervace ADD Id_zaznamu INTEGER"),
        QStringLiteral("ALTER TABLE Ciselnik_Hlavni_role ADD Datum_narozeni DATETIME"),
        QStringLiteral("ALTER TABLE Ciselnik_Hlavni_role ADD Datum_umrti DATETIME"),
        QStringLiteral("ALTER TABLE Ciselnik_Hlavni_role ADD Misto_narozeni TEXT(255)"),
        QStringLiteral("ALTER TABLE Ciselnik_Hlavni_role ADD Oceneni TEXT(255)"),
        QStringLiteral("ALTER TABLE Ciselnik_Hlavni_role ADD Zivotopis MEMO"),
        QStringLiteral("ALTER TABLE Nastaveni_DB ADD User_Agent_List MEMO")};
    k << prvni;

    const Tabulka cena = *NajitTabulku(QStringLiteral("Ciselnik_Cena_pujceni"));
    k << KrokAktualizace{QStringLiteral("4.1.0.0"), QStringLiteral("4.1.1.0"), {cena}, {}};
    // Files at this version may lack the price list; it is created here too (skipped when present).
    k << KrokAktualizace{QStringLiteral("4.1.0.1"), QStringLiteral("4.1.1.0"), {cena}, {}};
    k << KrokAktualizace{QStringLiteral("4.1.1.0"), QStringLiteral("4.1.2.0"), {}, {}};
    k << KrokAktualizace{QStringLiteral("4.1.2.0"), QStringLiteral("4.1.3.0"), {},
                         {QStringLiteral("ALTER TABLE Seznam ADD Priznak TEXT(20)"),
                          QStringLiteral("ALTER TABLE SeznamKnih ADD Priznak TEXT(20)"),
                          QStringLiteral("ALTER TABLE SeznamKnih ADD Zacatek_cteni DATETIME"),
                          QStringLiteral("ALTER TABLE SeznamKnih ADD Docteno DATETIME")}};
    const QStringList dalsi{QStringLiteral("4.1.3.0"), QStringLiteral("4.1.4.0"),
                            QStringLiteral("4.1.5.0"), QStringLiteral("4.1.6.0"),
                            QStringLiteral("4.2.0.0"), QStringLiteral("4.2.1.0"),
                            QStringLiteral("4.2.2.0"), QStringLiteral("4.2.3.0")};
    for (int i = 0; i + 1 < dalsi.size(); ++i)
        k << KrokAktualizace{dalsi[i], dalsi[i + 1], {}, {}};
    return k;
}

}  // namespace

const QList<Tabulka> &Tabulky()
{
    // Built on first use and constant afterwards, which is why pointers into it can be handed out.
    static const QList<Tabulka> tabulky = sestavit();
    return tabulky;
}

// Ignores case and returns null for an unknown name. The pointer refers to an element of the
// shared list: the caller must not delete it, and takes a copy when it needs a changed table.
const Tabulka *NajitTabulku(const QString &nazev)
{
    for (const Tabulka &t : Tabulky())
        if (t.nazev.compare(nazev, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Puts the split columns back together in their order, without quoting names. The price list gives
// "CREATE TABLE Ciselnik_Cena_pujceni (Id_radku AUTOINCREMENT,Pocet_dni INTEGER,Cena MONEY)".
QString PrikazVytvoreni(const Tabulka &tabulka)
{
    QStringList casti;
    for (const Sloupec &s : tabulka.sloupce)
        casti << s.nazev + QLatin1Char(' ') + s.typ;
    return QStringLiteral("CREATE TABLE ") + tabulka.nazev + QStringLiteral(" (")
           + casti.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The same index name and key column serve every table, which works because each table description
// begins with Id_radku.
QString PrikazIndexu(const QString &tabulka)
{
    return QStringLiteral("CREATE INDEX idxPrimary ON ") + tabulka
           + QStringLiteral(" (Id_radku) WITH PRIMARY");
}

// Names the same forty tables as the table list, in a slightly different order: Nastaveni_DB and
// Ciselnik_Autor come before the book lookups here. The names are listed separately from the table
// list, so a new table outside the lookup arrays must be added in both places.
QStringList PoradiIndexu()
{
    QStringList p{QStringLiteral("Seznam"), QStringLiteral("Kontakty"), QStringLiteral("Pujceni"),
                  QStringLiteral("Rezervace"), QStringLiteral("SeznamKnih")};
    for (const char *c : kCiselnikyFilmu1)
        p << QStringLiteral("Ciselnik_") + QLatin1String(c);
    p << QStringLiteral("Ciselnik_Hlavni_role");
    for (const char *c : kCiselnikyFilmu2)
        p << QStringLiteral("Ciselnik_") + QLatin1String(c);
    p << QStringLiteral("Nastaveni_DB") << QStringLiteral("Ciselnik_Autor");
    p << KnizniCiselniky();
    p << QStringLiteral("Ciselnik_Cena_pujceni");
    return p;
}

Tabulka SeznamKnihPuvodni()
{
    // Works on a copy, so the removal below leaves the shared description complete.
    Tabulka t = *NajitTabulku(QStringLiteral("SeznamKnih"));
    const QStringList pozdejsi{QStringLiteral("Zacatek_cteni"), QStringLiteral("Docteno"),
                               QStringLiteral("Priznak")};
    // The names are compared with regard to case and must be spelled as in the column text; a
    // misspelt one would stay in the table.
    t.sloupce.removeIf([&](const Sloupec &s) { return pozdejsi.contains(s.nazev); });
    return t;
}

// Shares its array with the table list, so each name returned here is found by the lookup that the
// first upgrade step relies on.
QStringList KnizniCiselniky()
{
    QStringList p;
    for (const char *c : kCiselnikyKnih)
        p << QStringLiteral("Ciselnik_") + QLatin1String(c);
    return p;
}

const QList<KrokAktualizace> &KrokyAktualizace()
{
    // Built once on first use, which also builds the table list if nothing has asked for it yet.
    static const QList<KrokAktualizace> kroky = sestavitKroky();
    return kroky;
}

}
