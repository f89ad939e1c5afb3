#include "import/ImportCSV.h"

#include <QFile>
#include <algorithm>
#include <memory>
#include <vector>

#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/uDM.h"
#include "mainwindow/GridColumns.h"
#include "mainwindow/MainWindowTexts.h"
#include "platform/DateHelper.h"
#include "platform/TextFile.h"
#include "platform/TextHelpers.h"
#include "platform/db/Query.h"
#include "platform/db/RowInserter.h"
#include "settings/Nastaveni.h"

namespace ImportCSV {
namespace {

using P = Pravidlo;
using N = Nahrada;
using S = NastaveniProgramu;

// The kinds of field, written short so each list reads as its table.
constexpr Pole T(const char *s, Vychozi v = {}) { return {s, P::Zadne, N::Zadna, v}; }
constexpr Pole C0(const char *s) { return {s, P::Cele, N::Nula}; }
constexpr Pole CV(const char *s, Vychozi v) { return {s, P::Cele, N::Vychozi, v}; }
constexpr Pole A0(const char *s) { return {s, P::Castka, N::Nula}; }
constexpr Pole AV(const char *s, Vychozi v) { return {s, P::Castka, N::Vychozi, v}; }
constexpr Pole Dnes(const char *s) { return {s, P::Datum, N::Dnes}; }
constexpr Pole DP(const char *s) { return {s, P::Datum, N::Prazdno}; }
constexpr Pole F0(const char *s) { return {s, P::Priznak, N::Nepravda}; }
constexpr Pole FV(const char *s, Vychozi v) { return {s, P::Priznak, N::Vychozi, v}; }

const Pole Filmy[] = {
    T("Priznak"), T("Nazev_filmu"), T("Puvodni_nazev_filmu"), C0("Cislo_disku"), T("Vlastni_cislo_disku"),
    Dnes("Datum_vlozeni"), T("Typ_media", &S::VychoziTypMedia), CV("Pocet_disku", &S::VychoziPocetDisku),
    CV("Hodnoceni", &S::VychoziHodnoceni), T("Vlastni_hodnoceni", &S::VychoziVlastniHodnoceni), T("Zanr"),
    T("Zvuk", &S::VychoziZvuk), T("Titulky", &S::VychoziTitulky), C0("Delka_filmu"),
    T("Vydavatelstvi", &S::VychoziVydavatelstvi), C0("Rok_vydani"), T("Zeme", &S::VychoziZeme), T("Popis"),
    T("Rezie"), T("Producent"), FV("Shlednuto", &S::VychoziShlednuto), T("Hlavni_role"), T("Namet"), T("Scenar"),
    T("Hudba"), T("Kamera"), T("Poznamka_film"), T("URL"), T("Oceneni"), T("Format_videa", &S::VychoziFormatVidea),
    Dnes("Datum_porizeni"), AV("Cena_media", &S::VychoziCenaMedia), T("Umisteni", &S::VychoziUmisteni),
    T("Region", &S::VychoziRegion), T("Bonusy"), T("Poznamka_disk"), FV("Film_s_menu", &S::VychoziFilmSmenu),
    F0("Vyrazeno"), T("Vlastni_pole_1"), T("Vlastni_pole_2"), T("Vlastni_pole_3"), F0("Vlastni_CheckBox"),
    T("Obal_umisteni"), T("Obal2_umisteni"), T("Obal3_umisteni"), T("Editoval"), Dnes("Datum_posledni_uprava"),
    T("Pujceno_komu"), F0("Pujceno"), T("Kontakt_cislo"), C0("Pocet_pujceni"), C0("Vlastni_pocitadlo"),
    DP("Datum_pujceni"), DP("Datum_vraceni"),
};

// A rating that is no whole number takes the default rather than losing its line.
const Pole Knihy[] = {
    T("Priznak"), T("Nazev_knihy"), T("Originalni_nazev_knihy"), C0("Cislo_knihy"), T("Inventarni_cislo"),
    Dnes("Datum_vlozeni"), T("Typ_media", &S::VychoziTypMediaKnihy),
    CV("Pocet_vytisku", &S::VychoziPocetVytiskuKnihy), T("Isbn"), T("Autor"), T("Zanr"), T("Podzanr"),
    T("Poznamka"), Dnes("Datum_porizeni"), A0("Cena_media"), CV("Hodnoceni", &S::VychoziHodnoceniKnihy),
    T("Vlastni_hodnoceni", &S::VychoziVlastniHodnoceniKnihy), T("Pocet_stran"), C0("Rok_vydani"),
    T("Hlavni_hrdina"), T("Obsah"), T("Umisteni", &S::VychoziUmisteniKnihy), T("Nakladatelstvi"), T("Edice"),
    T("Prekladatel"), T("Ilustrace"), T("Naklad_vytisku"), T("Stav"), FV("Precteno", &S::VychoziPrectenoKnihy),
    T("Elektronicka_verze"), T("Typ_publikace"), T("Serie"), T("Poradi_v_serii"), T("Vydani"), T("Autor_obalky"),
    T("Jazyk", &S::VychoziJazykKnihy), T("Jazyk_originalu"), T("Vazba", &S::VychoziVazbaKnihy),
    T("Knizni_fond", &S::VychoziKnizniFondKnihy), C0("Rok_vydani_originalu"), T("URL"), T("Oceneni"),
    F0("Vyrazeno"), DP("Zacatek_cteni"), DP("Docteno"), T("Vlastni_pole_1"), T("Vlastni_pole_2"),
    T("Vlastni_pole_3"), T("Vlastni_pole_4"), T("Vlastni_pole_5"), T("Vlastni_pole_6"), F0("Vlastni_CheckBox"),
    T("Obal_umisteni"), T("Obal2_umisteni"), T("Obal3_umisteni"), Dnes("Datum_posledni_uprava"), T("Editoval"),
    T("Pujceno_komu"), F0("Pujceno"), T("Kontakt_cislo"), C0("Pocet_pujceni"), C0("Vlastni_pocitadlo"),
    DP("Datum_pujceni"), DP("Datum_vraceni"),
};

const Pole Autori[] = {T("Autor"), DP("Datum_narozeni"), DP("Datum_umrti"), T("Misto_narozeni"), T("Oceneni"),
                       T("Zivotopis")};

const Pole Kontakty[] = {
    C0("Cislo"), T("Jmeno"), T("Prijmeni"), T("Ulice"), T("Mesto"), T("PSC"), T("Email"), T("Telefon"), T("ICQ"),
    T("Skype"), T("Poznamka"), Dnes("Datum_vlozeni"), F0("Zasilat_novinky"), C0("Vlastni_pocitadlo"),
    C0("Pujceno_celkem"), T("Sleva"), T("Heslo"), F0("Blokovat_kartu"), Dnes("Datum_posledni_uprava"),
    T("Editoval"),
};

// An open loan or reservation stays without its date, and money keeps its fraction.
const Pole Pujceni[] = {Dnes("Datum_pujceni"), DP("Datum_vraceni"), T("Jmeno"), T("Prijmeni"), C0("Cislo"),
                        T("Typ_media"), T("Nazev"), C0("Cislo_media"), F0("Pujceno"), A0("Trzba"), T("Editoval")};
const Pole Rezervace[] = {Dnes("Datum_zadani"), DP("Datum_rezervace"), T("Jmeno"), T("Prijmeni"), C0("Cislo"),
                          T("Typ_media"), T("Nazev"), C0("Cislo_media"), F0("Rezervace"), A0("Zaloha"),
                          T("Editoval")};

using M = GridColors::Mrizka;
const Cil Cile[PocetCilu] = {
    {u"TextItemDatabaze", "Seznam", SeznamDM::Filmy, M::Filmy, "DBGridDatabaze", "Nazev_filmu", Filmy},
    {u"TextItemDatabazeKnihy", "SeznamKnih", SeznamDM::Knihy, M::Knihy, "DBGridDatabazeKnihy", "Nazev_knihy", Knihy},
    {u"TextItemAutori", "Ciselnik_Autor", SeznamDM::Autori, M::Autori, "DBGridAutori", "Autor", Autori},
    {u"TextItemKontakty", "Kontakty", SeznamDM::Kontakty, M::Kontakty, "DBGridKontakty", "Prijmeni", Kontakty},
    {u"TextItemPujceni", "Pujceni", SeznamDM::Pujceni, M::Pujceni, "DBGridPujceni", "Nazev", Pujceni},
    {u"TextItemRezervace", "Rezervace", SeznamDM::Rezervace, M::Rezervace, "DBGridRezervace", "Nazev", Rezervace},
};

QString textNastaveni(const Vychozi &v, const NastaveniProgramu &n)
{
    return std::visit(
        [&](auto m) -> QString {
            using Typ = decltype(m);
            if constexpr (std::is_same_v<Typ, std::monostate>) return {};
            else if constexpr (std::is_same_v<Typ, QString NastaveniProgramu::*>) return n.*m;
            else if constexpr (std::is_same_v<Typ, int NastaveniProgramu::*>) return QString::number(n.*m);
            else return (n.*m) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        },
        v);
}

QString precist(const QString &soubor, qint64 nejvic = -1)
{
    QFile f(soubor);
    if (soubor.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw ChybaSouboru(QStringLiteral("%1: %2").arg(soubor, f.errorString()).toStdString());
    QByteArray bytes;
    if (nejvic < 0) {
        bytes = f.readAll();
    } else {
        bytes = f.readLine(nejvic);
    }
    if (f.error() != QFileDevice::NoError)
        throw ChybaSouboru(QStringLiteral("%1: %2").arg(soubor, f.errorString()).toStdString());
    return TextFile::decode(bytes);
}

// Row-level refusals; any other engine error ends the run.
bool chybaRadku(const db::DbError &e)
{
    switch (e.sqliteCode() & 0xff) {
    case 0:
    case 18:   // SQLITE_TOOBIG
    case 19:   // SQLITE_CONSTRAINT
    case 20:   // SQLITE_MISMATCH
        return true;
    default: return false;
    }
}

} // namespace

const Cil &CilImportu(int i) { return Cile[std::clamp(i, 0, PocetCilu - 1)]; }

QStringList TitulkyPoli(int cil, const NastaveniProgramu &n)
{
    const Cil &c = CilImportu(cil);
    const QString grid = QLatin1String(c.mrizkaJmeno);
    const QString pre = GridColumns::predpona(c.mrizka);
    QStringList out;
    for (const Pole &p : c.pole) out << MainWindowTexts::TitulekSloupce(grid, pre + QLatin1String(p.sloupec), n);
    return out;
}

QStringList RozdelitRadek(QStringView radek)
{
    QStringList out;
    for (const QStringView f : radek.split(u';')) out << f.toString();
    return out;
}

QStringList NacistHlavicku(const QString &soubor)
{
    QString radek = precist(soubor, 1 << 20);
    if (radek.endsWith(u'\n')) radek.chop(1);
    if (radek.endsWith(u'\r')) radek.chop(1);
    return RozdelitRadek(radek);
}

Radek::Radek(const Cil &cil, const QList<Prirazeni> &prirazeni, const NastaveniProgramu &n, QDate dnes)
    : m_cil(cil), m_prirazeni(prirazeni), m_n(n), m_dnes(dnes)
{
    m_sloty.resize(qsizetype(cil.pole.size()));
    m_hodnoty.resize(qsizetype(cil.pole.size()));
}

QString Radek::vychozi(const Pole &p) const { return textNastaveni(p.vychozi, m_n); }

QVariant Radek::hodnota(const Pole &p, const QString &text) const
{
    switch (p.pravidlo) {
    case P::Zadne: return text.isEmpty() ? QVariant() : QVariant(text);
    case P::Cele: {
        bool ok = false;
        const int i = text.toInt(&ok);
        return ok ? QVariant(qint64(i)) : QVariant();
    }
    case P::Castka: {
        bool ok = false;
        const double d = text.isEmpty() ? 0 : DateHelper::locale().toDouble(text, &ok);
        return ok ? QVariant(d) : QVariant();
    }
    case P::Datum: {
        if (text.isEmpty()) return {};
        auto it = m_data.constFind(text);
        if (it == m_data.constEnd()) it = m_data.insert(text, DateHelper::parseDateTime(text));
        return it->isValid() ? QVariant(*it) : QVariant();
    }
    case P::Priznak: {
        if (text.compare(u"TRUE", Qt::CaseInsensitive) == 0) return true;
        if (text.compare(u"FALSE", Qt::CaseInsensitive) == 0) return false;
        return {};
    }
    }
    return {};
}

// A replacement that fails the check itself leaves the field without a value.
QVariant Radek::nahrada(const Pole &p) const
{
    switch (p.nahrada) {
    case N::Zadna:
    case N::Prazdno: return {};
    case N::Nula: return p.pravidlo == P::Castka ? QVariant(0.0) : QVariant(qint64(0));
    case N::Dnes: return QDateTime(m_dnes, QTime(0, 0));
    case N::Nepravda: return false;
    case N::Vychozi: return hodnota(p, vychozi(p));
    }
    return {};
}

const QVariantList &Radek::hodnoty(QStringView radek)
{
    m_pole = radek.split(u';');
    for (QString &s : m_sloty) s.clear();
    const qsizetype n = m_sloty.size();
    for (const Prirazeni &m : m_prirazeni) {
        if (m.cil < 0 || m.cil >= n) continue;   // beyond the list's last field
        if (m.zdroj.konstanta()) m_sloty[m.cil] = m.zdroj.hodnota;
        else m_sloty[m.cil] = m.zdroj.pole < m_pole.size() ? m_pole[m.zdroj.pole].toString() : QString();
    }
    for (qsizetype i = 0; i < n; ++i) {
        const Pole &p = m_cil.pole[size_t(i)];
        QString &s = m_sloty[i];
        if (s.isEmpty() && !std::holds_alternative<std::monostate>(p.vychozi)) s = vychozi(p);
        if (s.contains(u'\'') || s.contains(u'"')) s = NahraditUvozovky(s);
        QVariant v = hodnota(p, s);
        if (!v.isValid() && p.pravidlo != P::Zadne) v = nahrada(p);
        m_hodnoty[i] = std::move(v);
    }
    return m_hodnoty;
}

Vysledek Importovat(TDM &dm, int cislo, const QString &soubor, const QList<Prirazeni> &prirazeni,
                    const NastaveniProgramu &n, const Prubeh &prubeh)
{
    const Cil &cil = CilImportu(cislo);
    const QString text = precist(soubor);

    // Line starts; a line ends at LF (a CR before it dropped), the file's last line break ends
    // its last line.
    std::vector<std::pair<qsizetype, qsizetype>> radky;
    for (qsizetype zacatek = 0; zacatek < text.size();) {
        qsizetype konec = text.indexOf(u'\n', zacatek);
        const qsizetype dalsi = konec < 0 ? text.size() : konec + 1;
        if (konec < 0) konec = text.size();
        qsizetype delka = konec - zacatek;
        if (delka > 0 && text[zacatek + delka - 1] == u'\r') --delka;
        radky.emplace_back(zacatek, delka);
        zacatek = dalsi;
    }

    Vysledek v;
    v.radku = std::max<int>(0, int(radky.size()) - 1);
    const bool filmy = cil.seznam == SeznamDM::Filmy, knihy = cil.seznam == SeznamDM::Knihy;
    db::Query &seznam = DotazSeznamu(dm, cil.seznam);
    db::Connection &c = dm.ADOConnectionDatabaze;

    QStringList sloupce;
    for (const Pole &p : cil.pole) sloupce << QLatin1String(p.sloupec);
    db::RowInserter vkladani(c, QLatin1String(cil.tabulka), sloupce);
    qsizetype nazevPole = 0;
    while (qstrcmp(cil.pole[size_t(nazevPole)].sloupec, cil.nazev) != 0) ++nazevPole;

    // The list's displays rest while the rows go in, and its mode keeps the data module's
    // per-row work off; both come back however the run ends.
    QString *rezim = filmy ? &Editace::RezimEditaceFilmu : knihy ? &Editace::RezimEditaceKnihy : nullptr;
    struct Obnova {
        TDM &dm;
        db::Query &seznam;
        QString *rezim;
        std::unique_ptr<db::ControlsHeld> drzet;
        bool zapsano = false;
        ~Obnova()
        {
            if (rezim) rezim->clear();
            try {
                if (seznam.Active()) seznam.Refresh();
            } catch (...) {
                // The run's own outcome is the one reported.
            }
            drzet.reset();
            if (!zapsano) return;
            // Rows stored end like a save: the count, the preview and the figures follow them.
            try {
                if (seznam.Active() && seznam.AfterScroll) seznam.AfterScroll(seznam);
            } catch (...) {
            }
            if (dm.HlavniOkno && dm.HlavniOkno->ZobrazitPanelStatistiky()) dm.HlavniOkno->SpustitStatistiku();
        }
    } obnova{dm, seznam, rezim, seznam.Active() ? std::make_unique<db::ControlsHeld>(seznam) : nullptr};
    if (rezim) *rezim = QStringLiteral("edit");

    Radek radek(cil, prirazeni, n, QDate::currentDate());
    c.BeginTrans();
    try {
        for (size_t i = 1; i < radky.size(); ++i) {
            const QVariantList &hodnoty = radek.hodnoty(QStringView(text).mid(radky[i].first, radky[i].second));
            QString nazev;
            try {
                vkladani.insert(hodnoty);
                ++v.ulozeno;
                nazev = hodnoty[nazevPole].toString();
            } catch (const db::DbError &e) {
                if (!chybaRadku(e)) throw;
                v.chybne.append({int(i) + 1, e.Message()});
            }
            if (prubeh) prubeh(int(i), v.radku, nazev);
        }
        c.CommitTrans();
        obnova.zapsano = v.ulozeno > 0;
    } catch (...) {
        try {
            c.RollbackTrans();
        } catch (...) {
        }
        throw;
    }
    if (v.radku > 0) {
        if (filmy) Databaze::ObnovitMiniatury = true;
        if (knihy) Databaze::ObnovitMiniaturyKnihy = true;
    }
    return v;
}

} // namespace ImportCSV
