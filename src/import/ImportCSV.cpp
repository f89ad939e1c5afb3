#include "import/ImportCSV.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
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
#include "texts/Pocty.h"
#include "texts/Texty.h"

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

// Lines end at LF (a CR before it is no part of the last field); in a file without any, at CR.
char konecRadku(QByteArrayView data) { return data.contains('\n') || !data.contains('\r') ? '\n' : '\r'; }

// The bytes of a file, read whole (a file mapped into memory that shrinks on a removable drive
// or a share kills the program), in UTF-8 or Windows-1250; a file that marks itself as UTF-16
// or UTF-32, or holds the zero bytes of UTF-16 without a mark, is turned into UTF-8 first.
// Bytes that fit none of these are refused before anything is read from them.
class Bajty {
public:
    explicit Bajty(const QString &soubor) : m_f(soubor)
    {
        if (soubor.isEmpty() || !m_f.open(QIODevice::ReadOnly)) chyba();
        m_velikost = m_f.size();
        m_zmena = m_f.fileTime(QFileDevice::FileModificationTime);
        m_kopie = m_f.readAll();
        if (m_f.error() != QFileDevice::NoError) chyba();
        if (m_kopie.size() != m_velikost) zmeneny();
        m_data = m_kopie;
        struct Znacka {
            const char *bajty;
            int sirka;   // of a character's unit, in bytes, as long as the mark
            bool le;
        };
        // UTF-32 LE before UTF-16 LE, whose mark begins its own.
        static const Znacka znacky[] = {
            {"\xFF\xFE\0\0", 4, true}, {"\0\0\xFE\xFF", 4, false}, {"\xFF\xFE", 2, true}, {"\xFE\xFF", 2, false}};
        for (const Znacka &z : znacky) {
            if (m_data.startsWith(QByteArrayView(z.bajty, z.sirka))) {
                prevest(m_data.sliced(z.sirka), z.sirka, z.le);
                return;
            }
        }
        const bool znackaUtf8 = m_data.startsWith("\xEF\xBB\xBF");
        if (znackaUtf8) {
            m_data = m_data.sliced(3);
        } else if (const std::optional<bool> le = utf16BezZnacky(m_data)) {
            prevest(m_data, 2, *le);
            return;
        }
        // A Windows-1250 text shows a valid UTF-8 character only by chance among its many bytes
        // that are none; letters in UTF-8 with as many bytes or fewer among them that are not
        // would be stored wrong read either way.
        const Sekvence s = utf8(m_data);
        m_utf8 = s.chybne == 0;
        if (s.chybne > 0 && (znackaUtf8 || s.vicebajtove >= s.chybne))
            throw ChybaSouboru(QStringLiteral("%1: %2")
                                   .arg(soubor, Texty::str(u"sImportCSVNeniUtf8").arg(radek(m_data, s.prvniChybna)))
                                   .toStdString());
    }
    QByteArrayView data() const { return m_data; }
    QString text(QByteArrayView b) const
    {
        return m_utf8 ? QString::fromUtf8(b) : TextFile::fromWindows1250(b.toByteArray());
    }
    // The file is no longer what was read (another program, a drive taken out): its rows are
    // not to be kept.
    void overitNezmeneny() const
    {
        const QFileInfo ted(m_f.fileName());
        if (!ted.exists() || ted.size() != m_velikost || ted.lastModified() != m_zmena) zmeneny();
    }
private:
    struct Sekvence {
        qsizetype vicebajtove = 0;   // characters of more than one byte
        qsizetype chybne = 0;        // bytes that begin no character
        qsizetype prvniChybna = -1;
    };
    static Sekvence utf8(QByteArrayView b)
    {
        Sekvence out;
        const auto *const z = reinterpret_cast<const unsigned char *>(b.data());
        const auto *p = z;
        const auto *const e = p + b.size();
        while (p < e) {
            if (*p < 0x80) {
                ++p;
                continue;
            }
            const int n = delkaZnaku(p, e);
            if (n == 0) {
                if (out.prvniChybna < 0) out.prvniChybna = p - z;
                ++out.chybne;
                ++p;
                continue;
            }
            ++out.vicebajtove;
            p += n;
        }
        return out;
    }
    // The length of the UTF-8 character at p beginning with a byte over 0x7F; 0 if none begins there.
    static int delkaZnaku(const unsigned char *p, const unsigned char *e)
    {
        int n;
        char32_t c;
        if ((*p & 0xE0) == 0xC0) n = 1, c = *p & 0x1F;
        else if ((*p & 0xF0) == 0xE0) n = 2, c = *p & 0x0F;
        else if ((*p & 0xF8) == 0xF0) n = 3, c = *p & 0x07;
        else return 0;
        if (e - p <= n) return 0;
        for (int i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80) return 0;
            c = (c << 6) | (p[i] & 0x3F);
        }
        static constexpr char32_t nejmensi[] = {0, 0x80, 0x800, 0x10000};
        if (c < nejmensi[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
        return n + 1;
    }
    // The line the byte at `at` is on.
    static int radek(QByteArrayView b, qsizetype at)
    {
        return 1 + int(std::count(b.begin(), b.begin() + at, konecRadku(b)));
    }
    // UTF-16 without its mark (little-endian or not), or none: a text's characters below 256
    // (its separators, line ends, digits) put their zero byte after the other in little-endian
    // order, before it in big-endian order. A stray zero byte in another text is no such sign.
    static std::optional<bool> utf16BezZnacky(QByteArrayView b)
    {
        if (b.size() % 2 || !b.contains('\0')) return std::nullopt;
        qsizetype sude = 0, liche = 0;
        for (qsizetype i = 0; i < b.size(); ++i)
            if (b[i] == '\0') ++(i % 2 ? liche : sude);
        const qsizetype vic = std::max(sude, liche), min = std::min(sude, liche);
        if (vic < b.size() / 2 / 16 || min * 4 > vic) return std::nullopt;
        return liche > sude;
    }
    // UTF-16 or UTF-32 (units of `sirka` bytes) into UTF-8. A text holds no zero character, no
    // half of a character and none beyond Unicode: those are the bytes of some other file.
    void prevest(QByteArrayView b, int sirka, bool le)
    {
        if (b.size() % sirka) nezname();
        const auto *p = reinterpret_cast<const unsigned char *>(b.data());
        QString text;
        text.reserve(b.size() / sirka);
        for (qsizetype i = 0; i < b.size(); i += sirka) {
            char32_t c = 0;
            for (int k = 0; k < sirka; ++k) c |= char32_t(p[i + k]) << (8 * (le ? k : sirka - 1 - k));
            if (c == 0 || c > 0x10FFFF || (sirka == 4 && QChar::isSurrogate(c))) nezname();
            if (QChar::requiresSurrogates(c)) {
                text += QChar(QChar::highSurrogate(c));
                text += QChar(QChar::lowSurrogate(c));
            } else {
                text += QChar(char16_t(c));
            }
        }
        if (!text.isValidUtf16()) nezname();
        m_kopie = text.toUtf8();
        m_data = m_kopie;
    }
    [[noreturn]] void nezname() const
    {
        throw ChybaSouboru(
            QStringLiteral("%1: %2").arg(m_f.fileName(), Texty::str(u"sImportCSVNeznameKodovani")).toStdString());
    }
    [[noreturn]] void zmeneny() const
    {
        throw ChybaSouboru(
            QStringLiteral("%1: %2").arg(m_f.fileName(), Texty::str(u"sImportCSVSouborSeZmenil")).toStdString());
    }
    [[noreturn]] void chyba() const
    {
        throw ChybaSouboru(QStringLiteral("%1: %2").arg(m_f.fileName(), m_f.errorString()).toStdString());
    }
    QFile m_f;
    qint64 m_velikost = 0;
    QDateTime m_zmena;
    QByteArray m_kopie;
    QByteArrayView m_data;
    bool m_utf8 = true;
};

// Cuts the bytes into records and their fields.
class Cteni {
public:
    enum class Chyba { Zadna, Dlouhy, Neukonceny };
    explicit Cteni(QByteArrayView data) : m_data(data), m_konec(konecRadku(data)) {}

    // The next record; false at the end of the data. A record over NejdelsiRadek, or with a quote
    // the data never closes, is passed over whole, its fields not kept.
    bool dalsi()
    {
        m_pole.clear();
        m_kusy.clear();
        m_kopie.resize(0);
        m_chyba = Chyba::Zadna;
        m_radek = m_dalsiRadek;
        const qsizetype n = m_data.size();
        if (m_pos >= n) return false;
        const char *const d = m_data.data();
        const qsizetype zacatek = m_pos;
        auto hlidat = [&](qsizetype k) {
            if (m_chyba == Chyba::Zadna && k - zacatek > NejdelsiRadek) m_chyba = Chyba::Dlouhy;
            return m_chyba == Chyba::Zadna;
        };
        qsizetype i = m_pos;
        for (;;) {
            if (i < n && d[i] == '"') {
                // The quoted part, then whatever follows it up to the field's end as plain text.
                ++i;
                const qsizetype kus = m_kopie.size();
                bool otevreny = true;
                for (;;) {
                    const auto *q = static_cast<const char *>(std::memchr(d + i, '"', size_t(n - i)));
                    const qsizetype k = q ? q - d : n;
                    m_dalsiRadek += int(std::count(d + i, d + k, m_konec));
                    if (hlidat(k)) m_kopie.append(d + i, k - i);
                    if (!q) {
                        i = n;
                        break;
                    }
                    i = k + 1;
                    if (i < n && d[i] == '"') {
                        if (hlidat(i)) m_kopie.append('"');
                        ++i;
                        continue;
                    }
                    otevreny = false;
                    break;
                }
                if (otevreny) {
                    m_chyba = Chyba::Neukonceny;
                    break;
                }
                const qsizetype e = konecPole(d, i, n, m_konec);
                if (hlidat(e)) {
                    m_kopie.append(d + i, e - i);
                    m_kusy.push_back({-1 - kus, m_kopie.size() - kus});
                }
                i = e;
            } else {
                const qsizetype e = konecPole(d, i, n, m_konec);
                if (hlidat(e)) m_kusy.push_back({i, e - i});
                i = e;
            }
            if (i < n && d[i] == ';') {
                ++i;
                continue;
            }
            break;
        }
        if (i < n) {   // the line's end
            ++m_dalsiRadek;
            ++i;
            if (m_chyba == Chyba::Zadna && m_konec == '\n') {
                auto &posledni = m_kusy.back();
                if (posledni.second > 0 && pole(m_kusy.size() - 1).back() == '\r') --posledni.second;
            }
        }
        m_pos = i;
        m_posledni = m_dalsiRadek - (i > 0 && d[i - 1] == m_konec ? 1 : 0);
        if (m_chyba != Chyba::Zadna) m_kusy.clear();
        for (size_t k = 0; k < m_kusy.size(); ++k) m_pole.push_back(pole(k));
        return true;
    }

    int radek() const { return m_radek; }   // the line the record begins on
    int posledni() const { return m_posledni; }   // and the line it ends on
    Chyba chyba() const { return m_chyba; }
    // Valid until the next call of dalsi().
    const std::vector<QByteArrayView> &pole() const { return m_pole; }

private:
    // The end of an unquoted field: the next ";" or line end.
    static qsizetype konecPole(const char *d, qsizetype i, qsizetype n, char konec)
    {
        while (i < n && d[i] != ';' && d[i] != konec) ++i;
        return i;
    }
    QByteArrayView pole(size_t k) const
    {
        const auto [od, delka] = m_kusy[k];
        return od >= 0 ? QByteArrayView(m_data.data() + od, delka)
                       : QByteArrayView(m_kopie.constData() + (-1 - od), delka);
    }

    QByteArrayView m_data;
    char m_konec;
    qsizetype m_pos = 0;
    int m_radek = 1, m_dalsiRadek = 1, m_posledni = 1;
    Chyba m_chyba = Chyba::Zadna;
    QByteArray m_kopie;   // the quoted fields of the record without their quotes
    std::vector<std::pair<qsizetype, qsizetype>> m_kusy;   // start (-1 - start in m_kopie), length
    std::vector<QByteArrayView> m_pole;
};

QString duvod(const Cteni &cteni)
{
    return cteni.chyba() == Cteni::Chyba::Dlouhy ? Texty::strPocet(u"sImportCSVDlouhyRadek", NejdelsiRadek)
                                                 : Texty::str(u"sImportCSVNeukoncenyText").arg(cteni.radek());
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

QStringList NacistHlavicku(const QString &soubor)
{
    const Bajty bajty(soubor);
    Cteni cteni(bajty.data());
    QStringList out;
    if (cteni.dalsi()) {
        if (cteni.chyba() != Cteni::Chyba::Zadna)
            throw ChybaSouboru(QStringLiteral("%1: %2").arg(soubor, duvod(cteni)).toStdString());
        for (const QByteArrayView b : cteni.pole()) out << bajty.text(b);
    }
    return out.isEmpty() ? QStringList{QString()} : out;
}

QString BezZnackyTextu(QString bunka)
{
    if (bunka.size() >= 2 && bunka[0] == u'\'') {
        switch (bunka[1].unicode()) {
        case u'=':
        case u'+':
        case u'-':
        case u'@':
        case u'\t':
        case u'\r': bunka.remove(0, 1); break;
        default: break;
        }
    }
    return bunka;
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

const QVariantList &Radek::hodnoty(const QStringList &pole)
{
    for (QString &s : m_sloty) s.clear();
    const qsizetype n = m_sloty.size();
    for (const Prirazeni &m : m_prirazeni) {
        if (m.cil < 0 || m.cil >= n) continue;   // beyond the list's last field
        if (m.zdroj.konstanta()) m_sloty[m.cil] = m.zdroj.hodnota;
        else m_sloty[m.cil] = m.zdroj.pole < pole.size() ? pole[m.zdroj.pole] : QString();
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
    const Bajty bajty(soubor);

    // The records are counted first, so the progress knows its end.
    int zaznamu = 0;
    for (Cteni pocet(bajty.data()); pocet.dalsi();) ++zaznamu;

    Vysledek v;
    v.radku = std::max(0, zaznamu - 1);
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
        Cteni cteni(bajty.data());
        cteni.dalsi();   // the header
        QStringList pole;
        for (int i = 1; cteni.dalsi(); ++i) {
            QString nazev;
            if (cteni.chyba() != Cteni::Chyba::Zadna) {
                v.chybne.append({cteni.radek(), cteni.posledni(), duvod(cteni)});
            } else {
                pole.resize(0);
                for (const QByteArrayView b : cteni.pole()) pole << BezZnackyTextu(bajty.text(b));
                const QVariantList &hodnoty = radek.hodnoty(pole);
                try {
                    vkladani.insert(hodnoty);
                    ++v.ulozeno;
                    nazev = hodnoty[nazevPole].toString();
                } catch (const db::DbError &e) {
                    if (!chybaRadku(e)) throw;
                    v.chybne.append({cteni.radek(), cteni.posledni(), e.Message()});
                }
            }
            if (prubeh) prubeh(i, v.radku, nazev);
        }
        bajty.overitNezmeneny();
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
