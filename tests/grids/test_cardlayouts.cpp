// The built-in card layouts against the designer's tables, written here in their own form.
#include <QApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "mainwindow/GridColumns.h"
#include "mainwindow/SlideCard.h"
#include "settings/VychoziRozlozeni.h"
#include "texts/Texty.h"

using namespace VychoziRozlozeni;

namespace {

// Placement tables of the four grids. Preview grids: column | bottom | side | also set.
// List grids: left | columns with top (and their own size or caption) | the group's size and caption.
const char *const kNahledFilmy = R"(
| Column_Nazev_filmu | 120, 24, 144 x 16, top | 8, 48, 144 x 16, top |  |
| Column_Puvodni_nazev_filmu | 120, 56, 144 x 16, top | 8, 80, 144 x 16, top |  |
| Column_Obal | 8, 16, 104 x 120, unchanged | 8, 104, 144 x 136, unchanged |  |
| Column_Cislo_disku | 1088, 120, 72 x 16, left | 100, 16, 48 x 16, top | bottom: alignment left; side: alignment right |
| Column_Vlastni_cislo_disku | 1088, 104, 72 x 16, left | 8, 16, 72 x 16, top | bottom: alignment left; side: alignment left |
| Column_Rok_vydani | 1088, 8, 72 x 16, left | 8, 536, 144 x 16, top |  |
| Column_Delka_filmu | 1088, 24, 72 x 16, left | 8, 568, 144 x 16, top |  |
| Column_Zanr | 120, 88, 144 x 16, top | 8, 320, 144 x 16, top |  |
| Column_Hodnoceni | 760, 24, 96 x 16, top | 8, 256, 144 x 16, top |  |
| Column_Zeme | 120, 120, 144 x 16, top | 8, 352, 144 x 16, top |  |
| Column_Vlastni_hodnoceni | 760, 56, 96 x 16, top | 8, 288, 144 x 16, top |  |
| Column_Popis | 272, 8, 480 x 135, top | 8, 600, 144 x 104, top | bottom: caption text empty; side: caption text: the text of Popis ([DBGRIDDATABAZE]) followed by ":" |
| Column_Rezie | 872, 24, 120 x 16, top | 8, 384, 144 x 16, top |  |
| Column_Hlavni_role | 872, 56, 120 x 80, top | 8, 416, 144 x 40, top |  |
| Column_Zvuk | 760, 88, 96 x 16, top | 8, 472, 144 x 16, top |  |
| Column_Titulky | 760, 120, 96 x 30, top | 8, 504, 144 x 16, top | bottom: multi-line on; side: multi-line off |
| Column_Pujceno | 1088, 56, 72 x 16, left | 8, 752, 144 x 16, top |  |
| Column_Pujceno_komu | 1088, 72, 72 x 16, left | 8, 784, 144 x 16, top |  |
| Column_Umisteni | 1088, 40, 72 x 16, left | 8, 720, 144 x 16, top |  |
)";
// A row gives one column's place in each of two layouts. ColumnKnihy_Nazev_knihy reads as
// QRect(120, 24, 144, 16) at the bottom and QRect(8, 48, 144, 16) at the side. The test expects 23
// columns placed, one for each row here, so a row is added or dropped together with that number.
const char *const kNahledKnihy = R"(
| ColumnKnihy_Obal | 8, 16, 104 x 120, unchanged | 8, 104, 144 x 136, unchanged |  |
| ColumnKnihy_Nazev_knihy | 120, 24, 144 x 16, top | 8, 48, 144 x 16, top |  |
| ColumnKnihy_Originalni_nazev_knihy | 120, 56, 144 x 16, top | 8, 256, 144 x 16, top |  |
| ColumnKnihy_Autor | 120, 88, 144 x 16, top | 8, 80, 144 x 16, top |  |
| ColumnKnihy_Prekladatel | 120, 120, 144 x 16, top | 8, 288, 144 x 16, top |  |
| ColumnKnihy_Obsah | 272, 8, 480 x 135, unchanged | 8, 790, 144 x 40, unchanged |  |
| ColumnKnihy_Ilustrace | 760, 24, 120 x 16, top | 8, 320, 144 x 16, top |  |
| ColumnKnihy_Autor_obalky | 760, 56, 120 x 16, top | 8, 352, 144 x 16, top |  |
| ColumnKnihy_ISBN | 760, 88, 120 x 16, top | 8, 608, 144 x 16, top |  |
| ColumnKnihy_Zanr | 760, 120, 120 x 16, top | 8, 384, 144 x 16, top |  |
| ColumnKnihy_Hodnoceni | 888, 24, 96 x 16, top | 8, 672, 144 x 16, top |  |
| ColumnKnihy_Vlastni_hodnoceni | 888, 56, 96 x 16, top | 8, 704, 144 x 16, top |  |
| ColumnKnihy_Podzanr | 888, 88, 96 x 16, top | 8, 416, 144 x 16, top |  |
| ColumnKnihy_Edice | 888, 120, 96 x 16, top | 8, 448, 144 x 16, top |  |
| ColumnKnihy_Serie | 1080, 24, 80 x 16, left | 8, 480, 144 x 16, top |  |
| ColumnKnihy_Poradi_v_serii | 1080, 40, 80 x 16, left | 8, 512, 144 x 16, top |  |
| ColumnKnihy_Vydani | 1080, 56, 80 x 16, left | 8, 544, 144 x 16, top |  |
| ColumnKnihy_Vazba | 1080, 72, 80 x 16, left | 8, 576, 144 x 16, top |  |
| ColumnKnihy_Umisteni | 1080, 88, 80 x 16, left | 8, 640, 144 x 16, top |  |
| ColumnKnihy_Inventarni_cislo | 1080, 104, 80 x 16, left | 8, 16, 80 x 16, top |  |
| ColumnKnihy_Cislo_knihy | 1080, 120, 80 x 16, left | 100, 16, 48 x 16, top | bottom: alignment left; side: alignment right |
| ColumnKnihy_Pujceno | 1248, 24, 80 x 16, left | 8, 736, 144 x 16, top |  |
| ColumnKnihy_Pujceno_komu | 1248, 40, 80 x 16, left | 8, 768, 144 x 16, top |  |
)";
// The left edge and the size in the last cell hold for the whole group, and an entry adds its top.
// Zanr 88 in the group at 120 means QRect(120, 88, 144, 16). Titulky 120, 96 x 20 in the group at
// 520 brings its own size and becomes QRect(520, 120, 96, 20).
const char *const kSeznamFilmy = R"(
| 8 | Priznak 18; Obal 34, 104 x 104, top | 104 x 16, left |
| 72 | Cislo_disku 2 | 40 x 16, left |
| 120 | Nazev_filmu 24; Puvodni_nazev_filmu 56; Zanr 88; Zeme 120 | 144 x 16, top |
| 272 | Popis 8 | 240 x 130, top |
| 520 | Hodnoceni 24; Vlastni_hodnoceni 56; Zvuk 88; Titulky 120, 96 x 20 | 96 x 16, top |
| 632 | Rezie 24; Hlavni_role 56, 120 x 48; Oceneni 120 | 120 x 16, top |
| 848 | Rok_vydani 24; Delka_filmu 40; Umisteni 56; Pujceno 72; Pujceno_komu 88; Shlednuto 104; Datum_porizeni 120 | 72 x 16, left |
| 864 | Vlastni_cislo_disku 8 | 56 x 16, left |
| 1048 | Vlastni_pole_1 8; Typ_media 24; Pocet_disku 40; Datum_vlozeni 56; Vydavatelstvi 72; Producent 88; Scenar 104; Namet 120 | 80 x 16, left |
| 1240 | Hudba 8; Kamera 24; Poznamka_film 40; URL 56; Format_videa 72; Cena_media 88; Region 104; Datum_vraceni 120 | 80 x 16, left |
| 1472 | Datum_pujceni 8; Kontakt_cislo 24; Vlastni_pocitadlo 40; Pocet_pujceni 56; Datum_posledni_uprava 72; Editoval 88; Vyrazeno 104; Film_s_menu 120 | 80 x 16, left |
| 1664 | Vlastni_pole_2 8; Vlastni_pole_3 24; Vlastni_CheckBox 40; Poznamka_disk 56; Bonusy 72, top; Id_radku 88; Obal_umisteni 104; Obal2_umisteni 120 | 80 x 16, left |
| 1856 | Obal3_umisteni 8, 80 x 16; Obal2 32; Obal3 88 | 80 x 48, left |
)";
// An entry's own word wins over the group's: Knihy_Obal sits in a group marked left, but its
// "unchanged" means the layout must not touch where its caption stands. The 68 entries match the
// count the list test expects from pouzit.
const char *const kSeznamKnihy = R"(
| 8 | Knihy_Priznak 18; Knihy_Obal 34, 104 x 104, unchanged | 104 x 16, left |
| 72 | Knihy_Cislo_knihy 2 | 40 x 16, left |
| 120 | Knihy_Nazev_knihy 24; Knihy_Originalni_nazev_knihy 56; Knihy_Autor 88; Knihy_Prekladatel 120 | 144 x 16, top |
| 272 | Knihy_Obsah 8, caption text empty | 240 x 130, unchanged |
| 520 | Knihy_Ilustrace 24; Knihy_Autor_obalky 56; Knihy_Isbn 88; Knihy_Zanr 120 | 120 x 16, top |
| 648 | Knihy_Hodnoceni 24; Knihy_Vlastni_hodnoceni 56; Knihy_Podzanr 88; Knihy_Edice 120 | 96 x 16, top |
| 840 | Knihy_Inventarni_cislo 8; Knihy_Serie 24; Knihy_Poradi_v_serii 40; Knihy_Vydani 56; Knihy_Vazba 72; Knihy_Oceneni 120 | 80 x 16, left |
| 880 | Knihy_Rok_vydani 88; Knihy_Rok_vydani_originalu 104 | 40 x 16, left |
| 1048 | Knihy_Jazyk 8; Knihy_Jazyk_originalu 24; Knihy_Typ_media 40; Knihy_Pocet_vytisku 56; Knihy_Datum_vlozeni 72; Knihy_Typ_publikace 88; Knihy_Precteno 104; Knihy_Hlavni_hrdina 120 | 80 x 16, left |
| 1256 | Knihy_Poznamka 8; Knihy_URL 24; Knihy_Nakladatelstvi 40; Knihy_Datum_porizeni 56; Knihy_Cena_media 72; Knihy_Stav 88; Knihy_Knizni_fond 104; Knihy_Vyrazeno 120 | 80 x 16, left |
| 1464 | Knihy_Umisteni 8; Knihy_Pocet_stran 24; Knihy_Naklad_vytisku 40; Knihy_Elektronicka_verze 56; Knihy_Pujceno 72; Knihy_Pujceno_komu 88; Knihy_Datum_pujceni 104; Knihy_Datum_vraceni 120 | 80 x 16, left |
| 1672 | Knihy_Vlastni_pole_1 8; Knihy_Vlastni_pole_2 24; Knihy_Vlastni_pole_3 40; Knihy_Vlastni_pole_4 56; Knihy_Vlastni_pole_5 72; Knihy_Vlastni_pole_6 88; Knihy_Kontakt_cislo 120 | 80 x 16, left |
| 1720 | Knihy_Vlastni_CheckBox 104 | 32 x 16, left |
| 1896 | Knihy_Vlastni_pocitadlo 8; Knihy_Pocet_pujceni 24; Knihy_Datum_posledni_uprava 40; Knihy_Editoval 56; Knihy_Obal_umisteni 72; Knihy_Obal2_umisteni 88; Knihy_Obal3_umisteni 104, unchanged; Knihy_Id_radku 120 | 80 x 16, left |
| 2048 | Knihy_Obal2 8; Knihy_Obal3 64 | 80 x 48, unchanged |
| 2208 | Knihy_Zacatek_cteni 8; Knihy_Docteno 24 | 80 x 16, left |
)";

// What one table row demands of one column. An optional without a value means the layout must
// leave that property alone, and porovnat then expects the mark that Karty put there beforehand.
struct Ocekavani {
    // Has no "unchanged" form, because a layout places every column it lists. While a row is being
    // read, -1 in x or y means that number has not come yet.
    QRect meze;
    std::optional<bool> nahore; // nullopt: unchanged
    // Only the horizontal part is compared.
    std::optional<Qt::Alignment> zarovnani;
    std::optional<bool> viceRadku;
    // An empty string and no value differ here: the first demands that the caption be emptied, the
    // second that it stay "*".
    std::optional<QString> titulek;
};

// Cuts a table row into its trimmed cells. A preview row gives four, the last of them often empty,
// and a list row gives three; the callers index them without checking, so a new row needs all its
// bars.
QStringList bunky(const QString &radek)
{
    QStringList b = radek.split(QLatin1Char('|'));
    for (QString &s : b)
        s = s.trimmed();
    // The bars at both ends of a row leave an empty piece before the first cell and after the
    // last, and these are dropped. Empty cells between bars stay, so the indexes do not shift.
    return b.mid(1, b.size() - 2);
}

// "120, 24, 144 x 16, top" or, in a group, "Obal 34, 104 x 104, top".
void mista(const QString &text, QRect &r, std::optional<bool> &nahore, std::optional<QString> &titulek)
{
    // Anchored at both ends, so only a whole "width x height" piece counts as a size.
    static const QRegularExpression size(QStringLiteral("^(\\d+) x (\\d+)$"));
    // Reads the pieces from left to right and changes only what they name. Whatever the caller
    // filled in before the call therefore serves as the default, which is how a group hands its
    // values down to its columns.
    for (const QString &raw : text.split(QLatin1Char(','))) {
        const QString c = raw.trimmed();
        const auto m = size.match(c);
        bool cislo = false;
        const int n = c.toInt(&cislo);
        if (m.hasMatch()) {
            r.setWidth(m.captured(1).toInt());
            r.setHeight(m.captured(2).toInt());
        } else if (cislo) {
            // The first bare number is the left edge only while x is still negative. In a list
            // group x is known already, so the same code takes the single number as the top: 34 in
            // "Obal 34, 104 x 104, top". Moving keeps the size, so a size may come before or after
            // the numbers.
            if (r.x() < 0) r.moveLeft(n);
            else r.moveTop(n);
        } else if (c == QLatin1String("top")) {
            nahore = true;
        } else if (c == QLatin1String("left")) {
            nahore = false;
        } else if (c == QLatin1String("unchanged")) {
            // Clears the value rather than skipping the word, since a group's "left" or "top" may
            // have been passed in.
            nahore.reset();
        } else if (c == QLatin1String("caption text empty")) {
            titulek = QString();
        } else {
            // A mistyped word in a table fails the test instead of quietly weakening what it
            // checks.
            ADD_FAILURE() << "unread: " << c.toStdString();
        }
    }
}

// Expected columns of a preview grid by name, for the bottom layout when dole is true and for the
// side layout otherwise.
QMap<QString, Ocekavani> nahledu(const char *tabulka, bool dole)
{
    QMap<QString, Ocekavani> out;
    for (const QString &radek : QString::fromUtf8(tabulka).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList b = bunky(radek);
        Ocekavani o;
        o.meze = QRect(-1, -1, 0, 0);
        // Takes the caption that mista can report; in preview tables captions come from the last
        // cell instead.
        std::optional<QString> nic;
        mista(b[dole ? 1 : 2], o.meze, o.nahore, nic);
        for (const QString &cast : b[3].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString c = cast.trimmed();
            // The last cell holds notes for both layouts, so those of the other one are passed
            // over.
            if (c.startsWith(QLatin1String(dole ? "bottom:" : "side:")) == false)
                continue;
            // Takes everything after the first colon, so the colons inside a caption note survive.
            const QString co = c.section(QLatin1Char(':'), 1).trimmed();
            if (co == QLatin1String("alignment left")) o.zarovnani = Qt::AlignLeft;
            else if (co == QLatin1String("alignment right")) o.zarovnani = Qt::AlignRight;
            else if (co == QLatin1String("multi-line on")) o.viceRadku = true;
            else if (co == QLatin1String("multi-line off")) o.viceRadku = false;
            else if (co == QLatin1String("caption text empty")) o.titulek = QString();
            else if (co.startsWith(QLatin1String("caption text"))) o.titulek = Texty::text(u"DBGRIDDATABAZE", u"Popis") + u':';
            else ADD_FAILURE() << "unread: " << co.toStdString();
        }
        // A name written twice in a table would overwrite its first row, and the size check in
        // porovnat would then fail.
        out.insert(b[0], o);
    }
    return out;
}

// Expected columns of a list grid by name, with the group's left edge, size and caption side
// spread over its members.
QMap<QString, Ocekavani> seznamu(const char *tabulka)
{
    QMap<QString, Ocekavani> out;
    for (const QString &radek : QString::fromUtf8(tabulka).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList b = bunky(radek);
        QRect skupina(b[0].toInt(), 0, 0, 0);
        std::optional<bool> nahore;
        std::optional<QString> nic;
        QRect r(-1, -1, 0, 0);
        // The group's last cell holds no bare number, so only the size and the caption side are
        // taken from it here.
        mista(b[2], r, nahore, nic);
        skupina.setSize(r.size());
        for (const QString &sloupec : b[1].split(QLatin1Char(';'))) {
            const QString s = sloupec.trimmed();
            const QString jmeno = s.section(QLatin1Char(' '), 0, 0);
            Ocekavani o;
            // The top starts at -1, but x is already the group's, which makes mista read the
            // entry's first number as the top.
            o.meze = QRect(skupina.x(), -1, skupina.width(), skupina.height());
            o.nahore = nahore;
            // May replace what the group gave: Bonusy 72, top stands in a group marked left and
            // ends with its caption on top.
            mista(s.section(QLatin1Char(' '), 1), o.meze, o.nahore, o.titulek);
            out.insert(jmeno, o);
        }
    }
    return out;
}

// A grid without a window: its columns and card height.
struct Karty : KartovaMrizka {
    QString jmeno;
    QList<SloupecMrizky> sloupce;
    // The card height starts at 0, so a height left alone can be told from one that was set; zmeny
    // counts the change notices.
    int slide = 0, zmeny = 0;
    Karty(QString j, QList<SloupecMrizky> s) : jmeno(std::move(j)), sloupce(std::move(s))
    {
        // Marks that show what the layout leaves alone.
        for (SloupecMrizky &c : sloupce) {
            c.slide.titulekNahore = true;
            c.slide.viceRadku = true;
            c.zarovnani = Qt::AlignHCenter | Qt::AlignVCenter;
            // A caption no column would have by itself, so a layout that overwrites or clears it
            // is noticed.
            c.slide.titulek = QStringLiteral("*");
        }
    }
    QString jmenoMrizky() const override { return jmeno; }
    QList<SloupecMrizky> &sloupceKarty() override { return sloupce; }
    int velikostSlidu() const override { return slide; }
    void setVelikostSlidu(int v) override { slide = v; }
    void kartyZmeneny() override { ++zmeny; }
};

// Checks that the table and the grid hold the same columns and that each has the expected values.
// A failed ASSERT leaves only this function, so the calling test goes on with its next grid.
void porovnat(Karty &k, const QMap<QString, Ocekavani> &ocekavani)
{
    ASSERT_EQ(ocekavani.size(), k.sloupce.size()) << k.jmeno.toStdString();
    for (auto it = ocekavani.cbegin(); it != ocekavani.cend(); ++it) {
        // The list test turns the grid's names to upper case while the tables keep their own
        // spelling.
        const auto s = std::find_if(k.sloupce.cbegin(), k.sloupce.cend(), [&](const SloupecMrizky &c) {
            return c.jmeno.compare(it.key(), Qt::CaseInsensitive) == 0;
        });
        ASSERT_NE(s, k.sloupce.cend()) << it.key().toStdString();
        const std::string n = k.jmeno.toStdString() + "." + it.key().toStdString();
        EXPECT_EQ(s->slide.meze, it->meze) << n;
        // Each value_or falls back to the mark set in the Karty constructor, so a property the
        // table is silent about must still carry it.
        EXPECT_EQ(s->slide.titulekNahore, it->nahore.value_or(true)) << n;
        EXPECT_EQ(s->slide.viceRadku, it->viceRadku.value_or(true)) << n;
        EXPECT_EQ(s->zarovnani & Qt::AlignHorizontal_Mask, it->zarovnani.value_or(Qt::AlignHCenter)) << n;
        EXPECT_EQ(s->slide.titulek, it->titulek.value_or(QStringLiteral("*"))) << n;
    }
}

} // namespace

TEST(CardLayouts, PreviewGridsPerSide)
{
    const struct {
        bool knihy;
        Strana strana;
        int slide;
    } pripady[] = {{false, Strana::Dole, 153}, {false, Strana::Bok, 800}, {false, Strana::Plovouci, 802},
                   {true, Strana::Dole, 153},  {true, Strana::Bok, 800},  {true, Strana::Plovouci, 802}};
    for (const auto &p : pripady) {
        Karty k(p.knihy ? QStringLiteral("GridNahledKnihy") : QStringLiteral("GridNahled"),
                GridColumns::navrhNahledu(p.knihy));
        EXPECT_EQ(pouzit(k, p.strana), p.knihy ? 23 : 19);
        EXPECT_EQ(k.slide, p.slide);
        // A whole layout is announced once, not once per column.
        EXPECT_EQ(k.zmeny, 1);
        // The tables have no cell for a floating preview: it is held to the side placements and
        // differs from the side only in card height, 802 against 800.
        porovnat(k, nahledu(p.knihy ? kNahledKnihy : kNahledFilmy, p.strana == Strana::Dole));
    }
}

TEST(CardLayouts, ListGridsAndNamesWithoutCase)
{
    for (const bool knihy : {false, true}) {
        // The two grid names are spelled in different case on purpose, so the lookup of the grid
        // is tested along with that of its columns.
        Karty k(knihy ? QStringLiteral("dbgriddatabazeknihy") : QStringLiteral("DBGRIDDATABAZE"),
                GridColumns::navrh(knihy ? GridColors::Mrizka::Knihy : GridColors::Mrizka::Filmy));
        // The default layout finds the columns whatever the case of their names.
        for (SloupecMrizky &c : k.sloupce)
            c.jmeno = c.jmeno.toUpper();
        EXPECT_EQ(pouzit(k, Strana::Dole), knihy ? 68 : 58);
        EXPECT_EQ(k.slide, kVelikostSlidu);
        porovnat(k, seznamu(knihy ? kSeznamKnihy : kSeznamFilmy));
    }
    Karty jina(QStringLiteral("DBGridKontakty"), GridColumns::navrh(GridColors::Mrizka::Kontakty));
    // A grid with no built-in layout reports no placed columns and keeps its card height.
    EXPECT_EQ(pouzit(jina), 0);
    EXPECT_EQ(jina.slide, 0);
}

TEST(CardLayouts, PreviewDockSizesPerSide)
{
    // Width and height differ, so a mix-up of the two would show.
    const QSize dok(900, 300);
    const RozmeryNahledu dole = rozmeryNahledu(Strana::Dole, dok);
    EXPECT_EQ(dole.vyskaDoku, 180);
    // No value means the layout leaves that side of the dock to its current size. The bottom
    // preview fixes only the height, the side preview only the width, and the floating one both.
    EXPECT_FALSE(dole.sirkaDoku);
    // Of the given size only the width counts here: 900 less 27 makes a panel 873 wide.
    EXPECT_EQ(dole.panel, QSize(900 - 27, 153));
    EXPECT_EQ(dole.velikostSlidu, 153);
    const RozmeryNahledu bok = rozmeryNahledu(Strana::Bok, dok);
    EXPECT_EQ(bok.sirkaDoku, 181);
    EXPECT_FALSE(bok.vyskaDoku);
    EXPECT_EQ(bok.panel, QSize(156, 802));
    EXPECT_EQ(bok.velikostSlidu, 800);
    const RozmeryNahledu plovouci = rozmeryNahledu(Strana::Plovouci, dok);
    EXPECT_EQ(plovouci.sirkaDoku, 181);
    EXPECT_EQ(plovouci.vyskaDoku, 802);
    EXPECT_EQ(plovouci.panel, QSize(156, 802));
    EXPECT_EQ(plovouci.velikostSlidu, 802);
}

namespace {
// Unlike Karty it sets no marks, because the test measures the real captions and a "*" would fit
// anywhere.
struct CzechCard : KartovaMrizka {
    QString jmeno;
    QList<SloupecMrizky> sloupce;
    int slide = 0;
    CzechCard(QString j, QList<SloupecMrizky> s) : jmeno(std::move(j)), sloupce(std::move(s)) {}
    QString jmenoMrizky() const override { return jmeno; }
    QList<SloupecMrizky> &sloupceKarty() override { return sloupce; }
    int velikostSlidu() const override { return slide; }
    void setVelikostSlidu(int v) override { slide = v; }
    void kartyZmeneny() override {}
};
} // namespace

// Czech captions of the built-in cards are drawn whole: widened into the free room beside them
// and, where that is short, in a smaller type.
TEST(CardLayouts, CzechCaptionsAreWholeOnTheBuiltInCards)
{
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
    const QFont pismo = QApplication::font();
    const QFontMetrics fm(pismo);
    const struct {
        const char *mrizka;
        bool nahled, knihy;
        Strana strana;
        int sirka;   // the card's width as the window gives it
    } karty[] = {{"DBGRIDDATABAZE", false, false, Strana::Dole, 1200},
                 {"DBGRIDDATABAZEKNIHY", false, true, Strana::Dole, 1340},
                 {"GridNahled", true, false, Strana::Bok, 156},
                 {"GridNahledKnihy", true, true, Strana::Bok, 156}};
    for (const auto &k : karty) {
        CzechCard c(QString::fromLatin1(k.mrizka),
                    k.nahled ? GridColumns::navrhNahledu(k.knihy)
                             : GridColumns::navrh(k.knihy ? GridColors::Mrizka::Knihy : GridColors::Mrizka::Filmy));
        ASSERT_GT(pouzit(c, k.strana), 0) << k.mrizka;
        int videno = 0;
        // One rectangle for each column, in the order of the columns, so both lists share the
        // index below.
        const QList<QRect> mista = SlideCard::mistaTitulkuNaKarte(c.sloupce, fm, k.sirka);
        for (int i = 0; i < c.sloupce.size(); ++i) {
            const SloupecMrizky &s = c.sloupce.at(i);
            const QString t = SlideCard::titulek(s);
            // Hidden columns and those without a caption draw nothing that could be cut off.
            if (!s.viditelny || t.isEmpty())
                continue;
            // Placed beside its field at the side preview's left edge: no room for any caption.
            if (k.nahled && k.knihy && s.jmeno == QLatin1String("ColumnKnihy_Obsah"))
                continue;
            ++videno;
            // Three pixels at the right are kept out of the usable width: a place 100 wide must
            // hold its caption in 97.
            const QRect r = mista.at(i).adjusted(0, 0, -3, 0);
            EXPECT_GE(r.left(), 0) << k.mrizka << " " << t.toStdString();
            // Measured in the font chosen for this very caption and width, so a caption passes in
            // the normal type or in a smaller one.
            EXPECT_LE(QFontMetrics(SlideCard::pismoTitulku(pismo, t, r.width())).horizontalAdvance(t), r.width())
                << k.mrizka << " " << t.toStdString() << " in " << r.width() << " px";
        }
        // Guards against a pass in which nearly every column was skipped: at least six captions
        // must have been measured on each card.
        EXPECT_GT(videno, 5) << k.mrizka;
    }
    // The loaded language is shared by the whole process, so Czech must not stay behind for the
    // tests that follow.
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("english.ini")));
}
