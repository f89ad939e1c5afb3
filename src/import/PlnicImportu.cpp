/*
 * Fills a film or book record from a site's item page in two steps that share one table per kind.
 * Vytezit gets the page, by request or as the document passed in, cuts out the data items the
 * table lists and downloads the cover to a temporary file. Naplnit then reworks a copy of those
 * values, offers them to the code lists, hands over the cover and writes the controls. The steps
 * meet only in the Vytezek, so the first needs no window. Whoever holds a Vytezek with a cover
 * file must pass it to Naplnit, which deletes the file on each of its paths.
 */
#include "import/PlnicImportu.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <vector>

#include "import/DefiniceWebu.h"
#include "platform/HttpGet.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "platform/TextHelpers.h"

namespace PlnicImportu {

namespace {

// The address of the page read goes into the web address field.
const char *const kAdresa = "";

struct Pole {
    const char *udaj;         // kAdresa: the page's address
    const char *ovladac;
    const char *nahradni;     // item whose value stands in when this one is empty
};

// Both steps look items up by these strings, so a name in the write order, the code lists or the
// text rules must match one in the read order exactly. A mismatch raises no error: the value
// simply comes out empty.
struct Druh {
    const char *nazev;
    std::vector<const char *> cteni;                         // read order
    std::vector<Pole> pole;                                  // write order
    std::vector<std::pair<const char *, const char *>> ciselniky;   // code list, item
    std::vector<const char *> velkymi;                       // items upper-cased on request
    std::vector<const char *> lomitka;                       // " / " lists become ", "
    bool svislaCara;                                         // the genre's " | " too
};

// OBRAZEK is read but has no control in the write order, because the picture reaches the window
// through setCover.
const Druh &film()
{
    static const Druh d{
        "film",
        {"NAZEV_FILMU", "HODNOCENI", "PUVODNI_NAZEV_FILMU", "ZANR", "ZEME", "ROK", "DELKA", "REZIE", "HUDBA", "HRAJI",
         "OBSAH", "OBRAZEK", "DISTRIBUCE", "ZVUK51", "TITULKY", "FORMATVIDEA", "SCENAR", "KAMERA", "NAMET"},
        {{"NAZEV_FILMU", "EditNazevFilmu", nullptr},
         {"PUVODNI_NAZEV_FILMU", "EditPuvodniNazevFilmu", nullptr},
         {"ZANR", "EditZanr", nullptr},
         {"ZEME", "EditZeme", nullptr},
         {"ROK", "EditRokVydani", nullptr},
         {"DELKA", "EditDelkaFilmu", nullptr},
         {"REZIE", "EditRezie", nullptr},
         {"HUDBA", "EditHudba", nullptr},
         {"HRAJI", "EditHlavniRole", nullptr},
         {"OBSAH", "MemoPopis", nullptr},
         {"HODNOCENI", "ComboBoxHodnoceni", nullptr},
         {"DISTRIBUCE", "EditVydavatelstvi", nullptr},
         {"ZVUK51", "EditZvuk", nullptr},
         {"TITULKY", "EditTitulky", nullptr},
         {"FORMATVIDEA", "EditFormatVidea", nullptr},
         {kAdresa, "EditURL", nullptr},
         {"SCENAR", "EditScenar", nullptr},
         {"KAMERA", "EditKamera", nullptr},
         {"NAMET", "EditNamet", nullptr}},
        {{"Zanr", "ZANR"}, {"Zeme", "ZEME"}, {"Rezie", "REZIE"}, {"Hudba", "HUDBA"}, {"Hlavni_role", "HRAJI"},
         {"Vydavatelstvi", "DISTRIBUCE"}, {"Zvuk", "ZVUK51"}, {"Titulky", "TITULKY"}, {"Format_videa", "FORMATVIDEA"}},
        {"NAZEV_FILMU", "PUVODNI_NAZEV_FILMU"},
        {"ZEME", "ZANR"},
        true};
    return d;
}

const Druh &kniha()
{
    static const Druh d{
        "knihy",
        {"NAZEV_KNIHY", "ORIGINALNI_NAZEV_KNIHY", "HODNOCENI", "AUTOR", "ZANR", "NAKLADATELSTVI", "ROK",
         "ROK_VYDANI_ORIGINALU", "AUTOR_OBALKY", "PREKLAD", "SERIE", "PORADI_V_SERII", "EDICE", "AUTORI_OBALKY",
         "POCET_STRAN", "VAZBA", "ISBN", "OBSAH", "OBRAZEK"},
        {{"NAZEV_KNIHY", "EditNazevKnihy", nullptr},
         {"ORIGINALNI_NAZEV_KNIHY", "EditOriginalniNazevKnihy", nullptr},
         {"HODNOCENI", "ComboBoxHodnoceniKnihy", nullptr},
         {"AUTOR", "EditAutor", nullptr},
         {"ZANR", "EditZanr", nullptr},
         {"NAKLADATELSTVI", "EditNakladatelstvi", nullptr},
         {"ROK", "EditRokVydani", nullptr},
         {"ROK_VYDANI_ORIGINALU", "EditRokVydaniOriginalu", nullptr},
         {"AUTOR_OBALKY", "EditAutorObalky", "AUTORI_OBALKY"},
         {"PREKLAD", "EditPrekladatel", nullptr},
         {"SERIE", "EditSerie", nullptr},
         {"PORADI_V_SERII", "EditPoradiVSerii", nullptr},
         {"EDICE", "EditEdice", nullptr},
         {"POCET_STRAN", "EditPocetStran", nullptr},
         {"VAZBA", "EditVazba", nullptr},
         {"ISBN", "EditISBN", nullptr},
         {"OBSAH", "MemoObsah", nullptr},
         {kAdresa, "EditURL", nullptr}},
        {{"Zanr", "ZANR"}, {"Autor", "AUTOR"}, {"Nakladatelstvi", "NAKLADATELSTVI"}, {"Vazba", "VAZBA"},
         {"Autor_obalky", "AUTOR_OBALKY"}, {"Prekladatel", "PREKLAD"}, {"Serie", "SERIE"},
         {"Poradi_v_serii", "PORADI_V_SERII"}, {"Edice", "EDICE"}},
        {"NAZEV_KNIHY"},
        {"ZANR"},
        false};
    return d;
}

// The comparison is exact, letter case included; an unknown kind gives nullptr, which each caller
// must check. The tables are function statics, so the pointer stays valid until the program ends.
const Druh *druhImportu(const QString &druh)
{
    if (druh == QLatin1String("film"))
        return &film();
    if (druh == QLatin1String("knihy"))
        return &kniha();
    return nullptr;
}

QString L(const char *t) { return QString::fromLatin1(t); }

// A cover larger than this is not taken.
constexpr qint64 kNejvetsiObal = 10 * 1024 * 1024;

// Downloads the cover into the private work folder under its sniffed kind's name; empty when
// it is no picture of the four kinds.
QString stahnoutObal(const QString &adresa, const QString &userAgent)
{
    const QString temp = Paths::privateTempDir();
    if (temp.isEmpty())
        return {};
    const QString slozka = temp + QStringLiteral("Vemdo/Import/");
    if (!QDir().mkpath(slozka))
        return {};
    const QString dat = slozka + QStringLiteral("tmp.dat");
    HttpLimits limits;
    // The limit goes into the request itself, so that an oversized picture is refused by the
    // download instead of being measured afterwards.
    limits.maxBytes = kNejvetsiObal;
    limits.userAgent = userAgent;
    if (!HttpGetFile(adresa, dat, limits).ok)
        return {};
    // The index is the detected kind, 1 to 4, and slot 0 only fills the gap. Kind 4 gives tmp.png,
    // whatever extension the address had.
    static const char *const pripony[] = {nullptr, ".jpg", ".gif", ".bmp", ".png"};
    const int druh = ZjistitTypObrazku(dat);
    if (druh < 1 || druh > 4) {
        QFile::remove(dat);
        return {};
    }
    const QString soubor = slozka + QStringLiteral("tmp") + L(pripony[druh]);
    // QFile::rename does not overwrite an existing file, so a picture left by an earlier run would
    // make it fail.
    QFile::remove(soubor);
    if (!QFile::rename(dat, soubor)) {
        QFile::remove(dat);
        return {};
    }
    return soubor;
}

// Every " /" loses its blank (again until none is left), then every "/" becomes ",".
QString lomitka(QString s)
{
    // Only blanks before the slash go; the one after it stays and becomes the blank after the
    // comma: "Drama / Komedie" turns into "Drama/ Komedie", then "Drama, Komedie".
    while (s.contains(QStringLiteral(" /")))
        s = NahraditVse(s, QStringLiteral(" /"), QStringLiteral("/"));
    return NahraditVse(s, QStringLiteral("/"), QStringLiteral(","));
}

}

QStringList Udaje(const QString &druh)
{
    QStringList out;
    if (const Druh *d = druhImportu(druh))
        for (const char *u : d->cteni)
            out << L(u);
    return out;
}

QStringList RadkyStranky(const QByteArray &body, bool utf)
{
    // A byte-order mark outranks the site's utf setting, so such a page goes to TextFile::decode
    // even when utf is on.
    const bool bom = body.startsWith("\xEF\xBB\xBF") || body.startsWith("\xFF\xFE");
    const QString text = utf && !bom ? QString::fromUtf8(body) : TextFile::decode(body);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // A body ending in a line break splits into one empty piece too many: "a\r\nb\r\n" gives "a",
    // "b" and "", and the last is dropped. Earlier blank lines stay.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

Vytezek Vytezit(const QString &definice, const QString &druh, const QString &adresa, const QString &userAgent,
                const QString &zobrazenyDokument)
{
    Vytezek v;
    v.adresa = adresa;
    const SiteDefinition def(definice);
    const Druh *d = druhImportu(druh);
    if (!def.exists() || !d) {
        v.stav = Stav::ZadnaDefinice;
        return v;
    }
    QStringList radky;
    if (def.get) {
        HttpLimits limits;
        limits.userAgent = userAgent;
        limits.totalTimeoutSeconds = 20;
        const HttpResult r = HttpGet(adresa, limits);
        if (!r.ok) {
            v.stav = Stav::StrankaNenactena;
            v.chyba = r.error;
            return v;
        }
        radky = RadkyStranky(r.data, def.utf);
    } else {
        // The whole document goes in as a single entry, line breaks included, not split as a
        // fetched page is.
        radky << zobrazenyDokument;
    }
    // This runs before any item is read, so a definition that yields a sub-page address returns
    // with no values and no cover.
    if (!NactiUdaj(def.ini(), radky, QStringLiteral("URLPopis")).isEmpty()) {
        v.stav = Stav::PopisNepodporovan;
        return v;
    }
    for (const char *u : d->cteni) {
        const QString udaj = L(u);
        QString hodnota = NactiUdaj(def.ini(), radky, udaj);
        // An item may have a second rule under its name with "2" added, as ZANR2 for ZANR, tried
        // only when the first finds nothing. The picture has no such second try.
        if (hodnota.isEmpty() && udaj != QLatin1String("OBRAZEK"))
            hodnota = NactiUdaj(def.ini(), radky, udaj + QLatin1Char('2'));
        if (!hodnota.isEmpty())
            v.udaje.insert(udaj, hodnota);
    }
    if (v.udaje.isEmpty()) {
        v.stav = Stav::NicNenalezeno;
        return v;
    }
    // A cover failure below leaves this state alone: the text values remain usable and only
    // obalSelhal reports the picture.
    v.stav = Stav::Hotovo;
    if (const QString obal = v.udaje.value(QStringLiteral("OBRAZEK")); !obal.isEmpty()) {
        const QString adresaObalu = def.coverAddress(obal);
        v.obalSoubor = adresaObalu.isEmpty() ? QString() : stahnoutObal(adresaObalu, userAgent);
        v.obalSelhal = v.obalSoubor.isEmpty();
    }
    return v;
}

Vysledek Naplnit(const Vytezek &vytezek, const QString &druh, const Volby &volby, CilImportu &cil,
                 const DoplnitCiselnikFn &doplnit)
{
    Vysledek r;
    r.stav = vytezek.stav;
    r.obalSelhal = vytezek.obalSelhal;
    const Druh *d = druhImportu(druh);
    if (vytezek.stav != Stav::Hotovo || !d) {
        // No later step will take the cover over on this path, so its file is deleted here.
        if (!vytezek.obalSoubor.isEmpty())
            QFile::remove(vytezek.obalSoubor);
        if (!d)
            r.stav = Stav::ZadnaDefinice;
        return r;
    }
    QHash<QString, QString> h = vytezek.udaje;
    const QLocale locale;
    const QString zanr = QStringLiteral("ZANR");
    // The contains test keeps operator[] from inserting an empty entry for an item the page
    // lacked.
    if (volby.zanrMalymi && h.contains(zanr))
        h[zanr] = locale.toLower(h[zanr]);
    if (volby.nazevVelkymi)
        for (const char *u : d->velkymi)
            if (h.contains(L(u)))
                h[L(u)] = locale.toUpper(h[L(u)]);
    for (const char *u : d->lomitka)
        if (h.contains(L(u)))
            h[L(u)] = lomitka(h[L(u)]);
    // "Drama | Komedie" becomes "Drama| Komedie", then "Drama, Komedie". The slashes were already
    // turned into commas above, so both separators end up alike.
    if (d->svislaCara && h.contains(zanr))
        h[zanr] = NahraditVse(NahraditVse(h[zanr], QStringLiteral(" | "), QStringLiteral("| ")), QStringLiteral("|"),
                              QStringLiteral(","));

    // This must follow the separator changes, since the callback expects comma-separated values.
    // It is called for each listed code list, with an empty string when the item was not found.
    if (volby.doplnitCiselniky && doplnit)
        for (const auto &[ciselnik, udaj] : d->ciselniky)
            doplnit(L(ciselnik), h.value(L(udaj)));

    if (!vytezek.obalSoubor.isEmpty()) {
        if (!cil.setCover(vytezek.obalSoubor))
            r.obalSelhal = true;
        // Deleted whether or not setCover accepted it, so an implementation must load the picture
        // during the call and not keep the path.
        QFile::remove(vytezek.obalSoubor);
    }

    for (const Pole &p : d->pole) {
        const QString ovladac = L(p.ovladac);
        QString hodnota = *p.udaj ? h.value(L(p.udaj)) : vytezek.adresa;
        if (hodnota.isEmpty() && p.nahradni)
            hodnota = h.value(L(p.nahradni));
        const QString dosud = cil.text(ovladac);
        const bool prazdne = dosud.isEmpty() || (!*p.udaj && dosud == QLatin1String("http://"));
        // Mode 0 writes empty values too, clearing controls whose item was not found. In other
        // modes a control holding "1999" keeps it, and an empty one is written only when there is
        // a value.
        if (volby.rezim == 0 || (prazdne && !hodnota.isEmpty())) {
            cil.setText(ovladac, hodnota);
            r.zapsano << ovladac;
        }
    }
    return r;
}

}
