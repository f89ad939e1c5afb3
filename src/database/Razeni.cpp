#include "database/Razeni.h"

#include "platform/IniFile.h"

namespace {

const QString sekce = QStringLiteral("SETTINGS");

QStringList sloupce(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

const QStringList &tabulka(Seznam s)
{
    static const QStringList filmy = sloupce(
        "Id_radku Nazev_filmu Puvodni_nazev_filmu Cislo_disku Vlastni_cislo_disku Datum_vlozeni "
        "Typ_media Pocet_disku Hodnoceni Vlastni_hodnoceni Zanr Zvuk Titulky Delka_filmu "
        "Vydavatelstvi Rok_vydani Zeme Popis Rezie Producent Shlednuto Hlavni_role Namet Scenar "
        "Hudba Kamera Poznamka_film URL Oceneni Format_videa Datum_porizeni Cena_media Umisteni "
        "Region Bonusy Poznamka_disk Film_s_menu Vyrazeno Vlastni_pole_1 Vlastni_pole_2 "
        "Vlastni_pole_3 Vlastni_CheckBox Obal Obal_umisteni Obal2 Obal2_umisteni Obal3 "
        "Obal3_umisteni Datum_posledni_uprava Editoval Pujceno_komu Pujceno Kontakt_cislo "
        "Pocet_pujceni Vlastni_pocitadlo Datum_pujceni Datum_vraceni Priznak");
    static const QStringList osoby = sloupce(
        "Id_radku Hlavni_role Datum_narozeni Datum_umrti Misto_narozeni Oceneni Zivotopis");
    static const QStringList kontakty = sloupce(
        "Id_radku Cislo Jmeno Prijmeni Ulice Mesto PSC Email Telefon ICQ Skype Poznamka "
        "Datum_vlozeni Zasilat_novinky Vlastni_pocitadlo Pujceno_celkem Sleva Heslo "
        "Blokovat_kartu Datum_posledni_uprava Editoval");
    static const QStringList pujceni = sloupce(
        "Id_radku Datum_pujceni Datum_vraceni Jmeno Prijmeni Cislo Typ_media Nazev Cislo_media "
        "Pujceno Trzba Tabulka Id_zaznamu Editoval");
    static const QStringList rezervace = sloupce(
        "Id_radku Datum_zadani Datum_rezervace Jmeno Prijmeni Cislo Typ_media Nazev Cislo_media "
        "Rezervace Zaloha Tabulka Id_zaznamu Editoval");
    static const QStringList knihy = sloupce(
        "Id_radku Nazev_knihy Originalni_nazev_knihy Cislo_knihy Inventarni_cislo Datum_vlozeni "
        "Typ_media Pocet_vytisku Isbn Autor Zanr Podzanr Poznamka Datum_porizeni Cena_media "
        "Hodnoceni Vlastni_hodnoceni Pocet_stran Rok_vydani Hlavni_hrdina Obsah Umisteni "
        "Nakladatelstvi Edice Prekladatel Ilustrace Naklad_vytisku Stav Precteno "
        "Elektronicka_verze Typ_publikace Serie Poradi_v_serii Vydani Autor_obalky Jazyk "
        "Jazyk_originalu Vazba Knizni_fond Rok_vydani_originalu URL Oceneni Vyrazeno "
        "Zacatek_cteni Docteno Vlastni_pole_1 Vlastni_pole_2 Vlastni_pole_3 Vlastni_pole_4 "
        "Vlastni_pole_5 Vlastni_pole_6 Vlastni_CheckBox Obal Obal_umisteni Obal2 Obal2_umisteni "
        "Obal3 Obal3_umisteni Datum_posledni_uprava Editoval Pujceno_komu Pujceno Kontakt_cislo "
        "Pocet_pujceni Vlastni_pocitadlo Datum_pujceni Datum_vraceni Priznak");
    static const QStringList autori = [] {
        QStringList l = osoby;
        l[1] = QStringLiteral("Autor");
        return l;
    }();
    switch (s) {
    case Seznam::Filmy: return filmy;
    case Seznam::Herci: return osoby;
    case Seznam::Kontakty: return kontakty;
    case Seznam::Pujceni: return pujceni;
    case Seznam::Rezervace: return rezervace;
    case Seznam::Knihy: return knihy;
    case Seznam::Autori: return autori;
    }
    return filmy;
}

} // namespace

const QStringList &SloupceTabulky(Seznam s)
{
    return tabulka(s);
}

bool JeSloupecTabulky(Seznam s, const QString &pole)
{
    return tabulka(s).contains(pole, Qt::CaseInsensitive);
}

bool JePlatneRazeni(Seznam s, const PolozkaRazeni &p)
{
    return (p.smer == QLatin1String("ASC") || p.smer == QLatin1String("DESC"))
        && JeSloupecTabulky(s, p.pole);
}

QString KlicOrderBy(Seznam s, int i)
{
    QString k = QStringLiteral("OrderBy") + QLatin1String(Popis(s).klic);
    return i > 0 ? k + QString::number(i) : k;
}

QString KlicRazeni(Seznam s, int i)
{
    QString k = QStringLiteral("Razeni") + QLatin1String(Popis(s).klic);
    return i > 0 ? k + QString::number(i) : k;
}

bool NacistRazeniZNastaveni(IniFile &ini, TStavDotazu &stav)
{
    bool zapsano = false;
    for (int index = 0; index < PocetSeznamu; ++index) {
        const Seznam s = SeznamPodleIndexu(index);
        StavSeznamu &st = stav[s];
        st.PoleRazeni = PoleRazeniT{};
        st.KlauzuleRazeni.clear();

        const QString pole1 = ini.ReadString(sekce, KlicOrderBy(s, 1), QString());
        const QString smer1 = ini.ReadString(sekce, KlicRazeni(s, 1), QString());
        const QString stareSmer = ini.ReadString(sekce, KlicRazeni(s, 0), QString());
        if (pole1.isEmpty() && smer1.isEmpty() && !stareSmer.isEmpty()) {
            // Older settings kept one pair; it becomes pair 1. The values come from a
            // file that may have been edited by hand: only a column of the list's table
            // with a known direction may reach SQL, anything else is dropped.
            const PolozkaRazeni stary{ini.ReadString(sekce, KlicOrderBy(s, 0), QString()), stareSmer};
            if (JePlatneRazeni(s, stary)) {
                st.PoleRazeni[0] = stary;
                ini.WriteString(sekce, KlicOrderBy(s, 1), stary.pole);
                ini.WriteString(sekce, KlicRazeni(s, 1), stary.smer);
                zapsano = true;
            }
        } else {
            for (int i = 1; i <= PocetPoliRazeni; ++i) {
                PolozkaRazeni p{ini.ReadString(sekce, KlicOrderBy(s, i), QString()),
                                ini.ReadString(sekce, KlicRazeni(s, i), QString())};
                // A pair whose field is no column of the table, or whose direction
                // is neither "ASC" nor "DESC", is dropped whole.
                const bool poleOk = p.pole.isEmpty() || JeSloupecTabulky(s, p.pole);
                const bool smerOk = p.smer.isEmpty() || p.smer == QLatin1String("ASC")
                    || p.smer == QLatin1String("DESC");
                if (!poleOk || !smerOk)
                    p = PolozkaRazeni{};
                st.PoleRazeni[i - 1] = p;
            }
        }
        st.KlauzuleRazeni = SestavitRazeni(st.PoleRazeni);
        if (st.KlauzuleRazeni.isEmpty()) {
            st.PoleRazeni[0] = PolozkaRazeni{QLatin1String(Popis(s).vychoziRazeni), QStringLiteral("ASC")};
            st.KlauzuleRazeni = SestavitRazeni(st.PoleRazeni);
        }
    }
    return zapsano;
}

void ZapsatRazeniDoNastaveni(IniFile &ini, const TStavDotazu &stav, Seznam s)
{
    const StavSeznamu &st = stav[s];
    for (int i = 1; i <= PocetPoliRazeni; ++i) {
        ini.WriteString(sekce, KlicOrderBy(s, i), st.PoleRazeni[i - 1].pole);
        ini.WriteString(sekce, KlicRazeni(s, i), st.PoleRazeni[i - 1].smer);
    }
}
