/*
 * Ties the catalogue's queries to their data sources, report data sets and windows, and reacts as
 * the user moves through a list. The constructor binds the objects and hangs handlers on the
 * queries' events. From then on an open, scroll, post, delete or close runs a handler, which reads
 * the current row and calls the windows through the callback pointers. Film and book lists go
 * through posunSeznamu, which refreshes the buttons, the detail and web pages and the preview
 * cells. Covers come from a file, a stored blob or the universal cover.
 */
#include "database/uDM.h"
#include "platform/PictureLimits.h"

#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/Editace.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

const QString kPrazdnaStranka = QStringLiteral("about:blank");

// Which reader a cover file gets, by its extension as stored (lower case only).
const char *formatPodlePripony(const QString &cesta)
{
    const int tecka = cesta.lastIndexOf(QLatin1Char('.'));
    const int lomitko = cesta.lastIndexOf(QLatin1Char('/'));
    // The dot must come after the last slash. In "obaly.d/film" the dot at 5 lies before the slash
    // at 7, so the name has no extension and no reader is chosen.
    if (tecka < 0 || tecka < lomitko)
        return nullptr;
    const QString pripona = cesta.mid(tecka);
    if (pripona == QLatin1String(".jpg") || pripona == QLatin1String(".jpeg"))
        return "jpeg";
    if (pripona == QLatin1String(".bmp"))
        return "bmp";
    if (pripona == QLatin1String(".png"))
        return "png";
    if (pripona == QLatin1String(".gif"))
        return "gif";
    // Other extensions, ".JPG" among them, give null, and nacistSoubor then returns an empty image
    // without opening the file.
    return nullptr;
}

// `ulozeno` as the record keeps it chooses the reader; the file read may differ from it in
// letter case (Databaze::SouborObalu).
QImage nacistSoubor(const QString &cesta, const QString &ulozeno)
{
    const char *format = formatPodlePripony(ulozeno);
    if (!format)
        return {};
    QImageReader reader(cesta, format);
    // The format named from the extension decides, rather than a guess from the file's bytes.
    reader.setDecideFormatFromContent(false);
    return PictureLimits::read(reader);
}

// An empty path stands for no open catalogue; posunSeznamu then builds neither the detail page nor
// the web page.
bool katalogOtevren() { return !Databaze::CestaDatabaze.isEmpty(); }

}  // namespace

// Only names, binds and wires; no list is opened here. The window pointers are still null at this
// point, so handlers do nothing until a window has been attached.
TDM::TDM(QObject *parent) : QObject(parent)
{
    // The rows hold references, so the loop writes straight into the members. Books and music
    // share one UserName, as do authors and performers, so that name alone does not identify a
    // data set.
    const struct {
        ReportDataSet &r;
        db::DataSource &ds;
        const char *jmeno;
    } sestavy[] = {
        {frxDBDatasetDatabaze, DataSourceDatabaze, "frxDatabaze"},
        {frxDBDatasetCiselnik, DataSourceCiselnik, "frxCiselnik"},
        {frxDBDatasetHerci, DataSourceHerci, "frxHerci"},
        {frxDBDatasetKontakty, DataSourceKontakty, "frxKontakty"},
        {frxDBDatasetPujceni, DataSourcePujceni, "frxPujceni"},
        {frxDBDatasetRezervace, DataSourceRezervace, "frxRezervace"},
        {frxDBDatasetDatabazeKnihy, DataSourceDatabazeKnihy, "frxDatabazeKnihy"},
        {frxDBDatasetAutori, DataSourceAutori, "frxAutori"},
        {frxDBDatasetDatabazeHudba, DataSourceDatabazeHudba, "frxDatabazeKnihy"},
        {frxDBDatasetInterpreti, DataSourceInterpreti, "frxAutori"},
    };
    for (const auto &s : sestavy) {
        s.r.UserName = QString::fromLatin1(s.jmeno);
        s.r.DataSource = &s.ds;
    }

    // A null query leaves the source unbound for now: settings and actors' films are bound later
    // by NacistDatabazi. The import source starts on the book query until the import re-points it.
    const struct {
        db::DataSource &ds;
        db::Query *q;
        const char *jmeno;
    } seznamy[] = {
        {DataSourceDatabaze, &ADOQueryDatabaze, "ADOQueryDatabaze"},
        {DataSourceCiselnik, &ADOQueryCiselnik, "ADOQueryCiselnik"},
        {DataSourceNastaveni, nullptr, "ADOQueryNastaveni"},
        {DataSourceHerci, &ADOQueryHerci, "ADOQueryHerci"},
        {DataSourceHerciFilmy, nullptr, "ADOQueryHerciFilmy"},
        {DataSourceKontakty, &ADOQueryKontakty, "ADOQueryKontakty"},
        {DataSourcePujceni, &ADOQueryPujceni, "ADOQueryPujceni"},
        {DataSourceRezervace, &ADOQueryRezervace, "ADOQueryRezervace"},
        {DataSourceDatabazeImport, &ADOQueryDatabazeKnihy, "ADOQueryDatabazeImport"},
        {DataSourceDatabazeKnihy, &ADOQueryDatabazeKnihy, "ADOQueryDatabazeKnihy"},
        {DataSourceAutori, &ADOQueryAutori, "ADOQueryAutori"},
        {DataSourceDatabazeHudba, &ADOQueryDatabazeHudba, "ADOQueryDatabazeHudba"},
        {DataSourceInterpreti, &ADOQueryInterpreti, "ADOQueryInterpreti"},
    };
    for (const auto &s : seznamy)
        s.ds.setDataSet(s.q);
    ADOQueryDatabaze.Name = QStringLiteral("ADOQueryDatabaze");
    ADOQueryCiselnik.Name = QStringLiteral("ADOQueryCiselnik");
    ADOQueryNastaveni.Name = QStringLiteral("ADOQueryNastaveni");
    ADOQueryHerci.Name = QStringLiteral("ADOQueryHerci");
    ADOQueryHerciFilmy.Name = QStringLiteral("ADOQueryHerciFilmy");
    ADOQueryKontakty.Name = QStringLiteral("ADOQueryKontakty");
    ADOQueryPujceni.Name = QStringLiteral("ADOQueryPujceni");
    ADOQueryRezervace.Name = QStringLiteral("ADOQueryRezervace");
    ADOQueryDatabazeImport.Name = QStringLiteral("ADOQueryDatabazeImport");
    ADOQueryDatabazeKnihy.Name = QStringLiteral("ADOQueryDatabazeKnihy");
    ADOQueryAutori.Name = QStringLiteral("ADOQueryAutori");
    ADOQueryDatabazeHudba.Name = QStringLiteral("ADOQueryDatabazeHudba");
    ADOQueryInterpreti.Name = QStringLiteral("ADOQueryInterpreti");
    // This query is declared without a connection, so it borrows the one of the books until the
    // import re-points it.
    ADOQueryDatabazeImport.setConnection(&ADOConnectionDatabazeKnihy);

    using Q = db::Query;
    // Hangs the given member functions on one query; a null pointer leaves that event alone. Post
    // and delete reuse the scroll handler, because a saved or removed row changes the count, the
    // buttons and the preview just as a move does. The closures hold `this`, so the lists have to
    // be closed before the module is gone, which the destructor sees to.
    auto wire = [this](Q &q, void (TDM::*open)(Q &), void (TDM::*scroll)(Q &), void (TDM::*close)(Q &)) {
        if (open)
            q.AfterOpen = [this, open](Q &d) { (this->*open)(d); };
        if (scroll) {
            q.AfterScroll = [this, scroll](Q &d) { (this->*scroll)(d); };
            q.AfterPost = q.AfterScroll;
            q.AfterDelete = q.AfterScroll;
        }
        if (close)
            q.AfterClose = [this, close](Q &d) { (this->*close)(d); };
    };
    wire(ADOQueryDatabaze, &TDM::ADOQueryDatabazeAfterOpen, &TDM::ADOQueryDatabazeAfterScroll,
         &TDM::ADOQueryDatabazeAfterClose);
    wire(ADOQueryDatabazeKnihy, &TDM::ADOQueryDatabazeKnihyAfterOpen,
         &TDM::ADOQueryDatabazeKnihyAfterScroll, &TDM::ADOQueryDatabazeKnihyAfterClose);
    wire(ADOQueryDatabazeHudba, &TDM::ADOQueryDatabazeKnihyAfterOpen,
         &TDM::ADOQueryDatabazeKnihyAfterScroll, &TDM::ADOQueryDatabazeKnihyAfterClose);
    wire(ADOQueryAutori, &TDM::ADOQueryAutoriAfterOpen, &TDM::ADOQueryAutoriAfterScroll,
         &TDM::ADOQueryAutoriAfterClose);
    wire(ADOQueryInterpreti, &TDM::ADOQueryAutoriAfterOpen, &TDM::ADOQueryAutoriAfterScroll,
         &TDM::ADOQueryAutoriAfterClose);
    // From here on the scroll handler also serves as the open handler, so opening one of these
    // lists reports its record count at once, not only its buttons.
    wire(ADOQueryHerci, &TDM::ADOQueryHerciAfterScroll, &TDM::ADOQueryHerciAfterScroll,
         &TDM::ADOQueryHerciAfterClose);
    wire(ADOQueryKontakty, &TDM::ADOQueryKontaktyAfterScroll, &TDM::ADOQueryKontaktyAfterScroll,
         &TDM::ADOQueryKontaktyAfterClose);
    wire(ADOQueryPujceni, &TDM::ADOQueryPujceniAfterScroll, &TDM::ADOQueryPujceniAfterScroll,
         &TDM::ADOQueryPujceniAfterClose);
    wire(ADOQueryRezervace, &TDM::ADOQueryRezervaceAfterScroll, &TDM::ADOQueryRezervaceAfterScroll,
         &TDM::ADOQueryRezervaceAfterClose);
    // Set directly instead of through wire: the code list refreshes the edit boxes on a move, but
    // has no handler for open, post, delete or close.
    ADOQueryCiselnik.AfterScroll = [this](Q &d) { ADOQueryCiselnikAfterScroll(d); };
}

TDM::~TDM()
{
    // No window is left to call back while the lists close.
    HlavniOkno = nullptr;
    FormularCiselniku = nullptr;
    FormularPujcovny = nullptr;
    // Lists close while every member still exists.
    for (db::Query *q : {&ADOQueryDatabaze, &ADOQueryCiselnik, &ADOQueryNastaveni, &ADOQueryHerci,
                         &ADOQueryHerciFilmy, &ADOQueryKontakty, &ADOQueryPujceni, &ADOQueryRezervace,
                         &ADOQueryDatabazeImport, &ADOQueryDatabazeKnihy, &ADOQueryAutori,
                         &ADOQueryDatabazeHudba, &ADOQueryInterpreti}) {
        // Each list has its own try block, so one that fails to close does not keep the others
        // open, and no exception leaves the destructor, which would end the program.
        try {
            // An edit or insert still under way is cancelled before closing, so a half-entered row
            // is dropped rather than saved.
            if (q->Active() && q->State() != db::DataSetState::dsBrowse)
                q->Cancel();
            q->Close();
        } catch (...) {
        }
    }
    // The global pointer is cleared only if it refers to this module; another instance registered
    // there stays in place.
    if (DM == this)
        DM = nullptr;
}

// Works out the first, previous, next and last buttons from the count and the position. With 5
// records, position 1 gives only next and last, position 3 gives all four, and position 5 gives
// only first and previous.
TDM::Navigace TDM::PravidloNavigace(int pocet, int cislo)
{
    // Tested first, because a single record is both the first and the last: the next test alone
    // would switch on next and last for it. An empty list ends here as well.
    if (pocet <= 1)
        return {false, false, false, false};
    // A position of 0 or below counts as the first record.
    if (cislo <= 1)
        return {false, false, true, true};
    if (cislo >= pocet)
        return {true, true, false, false};
    return {true, true, true, true};
}

// Shows a query's position on the main window's buttons. `zalozky` says whether the list's tabs
// are on screen; if not, nothing is sent, since the buttons then serve another list. `pocet` asks
// for the record count to be sent too.
void TDM::navigace(db::Query &query, bool zalozky, bool pocet)
{
    if (!HlavniOkno || !zalozky)
        return;
    const int n = query.RecordCount();
    if (pocet)
        HlavniOkno->NastavitPocetZaznamu(n);
    const Navigace nav = PravidloNavigace(n, query.RecNo());
    HlavniOkno->NastavitNavigaci(nav.prvni, nav.predchozi, nav.dalsi, nav.posledni);
}

// Makes no check of tabs, unlike navigace: closing a list switches the buttons off whichever tab
// is shown.
void TDM::zakazatNavigaci()
{
    if (HlavniOkno)
        HlavniOkno->NastavitNavigaci(false, false, false, false);
}

// The film list counts as visible only when both its own tab and the enclosing films tab are
// shown. The count is left out here; it is sent by the scroll handler through posunSeznamu.
void TDM::ADOQueryDatabazeAfterOpen(db::Query &)
{
    if (HlavniOkno)
        navigace(ADOQueryDatabaze, HlavniOkno->JeZalozkaZobrazena(Zalozka::Databaze)
                                       && HlavniOkno->JeZalozkaZobrazena(Zalozka::Filmy), false);
}

void TDM::ADOQueryDatabazeKnihyAfterOpen(db::Query &)
{
    if (HlavniOkno)
        navigace(ADOQueryDatabazeKnihy, HlavniOkno->JeZalozkaZobrazena(Zalozka::DatabazeKnihy)
                                            && HlavniOkno->JeZalozkaZobrazena(Zalozka::Knihy), false);
}

void TDM::ADOQueryAutoriAfterOpen(db::Query &)
{
    if (HlavniOkno)
        navigace(ADOQueryAutori, HlavniOkno->JeZalozkaZobrazena(Zalozka::Autori)
                                     && HlavniOkno->JeZalozkaZobrazena(Zalozka::Knihy), false);
}

// Differs from the open handler only in the last argument, which sends the count as well, so that
// it follows posts and deletions.
void TDM::ADOQueryAutoriAfterScroll(db::Query &)
{
    if (HlavniOkno)
        navigace(ADOQueryAutori, HlavniOkno->JeZalozkaZobrazena(Zalozka::Autori)
                                     && HlavniOkno->JeZalozkaZobrazena(Zalozka::Knihy), true);
}

void TDM::ADOQueryHerciAfterScroll(db::Query &)
{
    if (HlavniOkno)
        navigace(ADOQueryHerci, HlavniOkno->JeZalozkaZobrazena(Zalozka::Herci)
                                    && HlavniOkno->JeZalozkaZobrazena(Zalozka::Filmy), true);
}

// Contacts, loans and reservations are checked by a single tab, without the enclosing films or
// books tab that the other lists also need.
void TDM::ADOQueryKontaktyAfterScroll(db::Query &)
{
    if (HlavniOkno)
        navigace(ADOQueryKontakty, HlavniOkno->JeZalozkaZobrazena(Zalozka::Kontakty), true);
}

void TDM::ADOQueryPujceniAfterScroll(db::Query &)
{
    if (HlavniOkno)
        navigace(ADOQueryPujceni, HlavniOkno->JeZalozkaZobrazena(Zalozka::Pujceni), true);
}

void TDM::ADOQueryRezervaceAfterScroll(db::Query &)
{
    if (HlavniOkno)
        navigace(ADOQueryRezervace, HlavniOkno->JeZalozkaZobrazena(Zalozka::Rezervace), true);
}

void TDM::ADOQueryDatabazeAfterClose(db::Query &) { zakazatNavigaci(); }
void TDM::ADOQueryDatabazeKnihyAfterClose(db::Query &) { zakazatNavigaci(); }
void TDM::ADOQueryAutoriAfterClose(db::Query &) { zakazatNavigaci(); }
void TDM::ADOQueryHerciAfterClose(db::Query &) { zakazatNavigaci(); }
void TDM::ADOQueryKontaktyAfterClose(db::Query &) { zakazatNavigaci(); }
void TDM::ADOQueryPujceniAfterClose(db::Query &) { zakazatNavigaci(); }
void TDM::ADOQueryRezervaceAfterClose(db::Query &) { zakazatNavigaci(); }

void TDM::ADOQueryDatabazeAfterScroll(db::Query &) { posunSeznamu(false); }
void TDM::ADOQueryDatabazeKnihyAfterScroll(db::Query &) { posunSeznamu(true); }

// posunSeznamu makes one cell for each name in this order, so adding, removing or moving a name
// shifts the cells that ZobrazitNahled receives. The lists are built once and live until the
// program ends, so the returned reference stays valid.
const QStringList &TDM::PoleNahledu(bool knihy)
{
    static const QStringList filmy{
        QStringLiteral("Nazev_filmu"), QStringLiteral("Puvodni_nazev_filmu"), QStringLiteral("Obal"),
        QStringLiteral("Cislo_disku"), QStringLiteral("Vlastni_cislo_disku"), QStringLiteral("Rok_vydani"),
        QStringLiteral("Delka_filmu"), QStringLiteral("Zanr"), QStringLiteral("Hodnoceni"),
        QStringLiteral("Zeme"), QStringLiteral("Vlastni_hodnoceni"), QStringLiteral("Popis"),
        QStringLiteral("Rezie"), QStringLiteral("Hlavni_role"), QStringLiteral("Zvuk"),
        QStringLiteral("Titulky"), QStringLiteral("Pujceno"), QStringLiteral("Pujceno_komu"),
        QStringLiteral("Umisteni")};
    static const QStringList knihyPole{
        QStringLiteral("Nazev_knihy"), QStringLiteral("Originalni_nazev_knihy"), QStringLiteral("Obal"),
        QStringLiteral("Cislo_knihy"), QStringLiteral("Inventarni_cislo"), QStringLiteral("Isbn"),
        QStringLiteral("Autor"), QStringLiteral("Prekladatel"), QStringLiteral("Ilustrace"),
        QStringLiteral("Zanr"), QStringLiteral("Podzanr"), QStringLiteral("Serie"),
        QStringLiteral("Poradi_v_serii"), QStringLiteral("Edice"), QStringLiteral("Vydani"),
        QStringLiteral("Vazba"), QStringLiteral("Hodnoceni"), QStringLiteral("Vlastni_hodnoceni"),
        QStringLiteral("Pujceno"), QStringLiteral("Pujceno_komu"), QStringLiteral("Umisteni"),
        QStringLiteral("Autor_obalky"), QStringLiteral("Obsah")};
    return knihy ? knihyPole : filmy;
}

// A given path rules out the stored cover: if its file cannot be read, the universal cover comes
// next and `ulozeny` is not called. The stored cover is fetched through a function so that its
// bytes are read only when the path is empty.
QImage TDM::ObalZaznamu(const QString &cesta, const std::function<QByteArray()> &ulozeny,
                        const QString &univerzalniObal)
{
    if (!cesta.isEmpty()) {
        // The file is opened under the name SouborObalu returns, while the extension is taken from
        // the path as stored. A stored "a.JPG" therefore gets no reader, even if the file on disk
        // is "a.jpg".
        QImage obrazek = nacistSoubor(Databaze::SouborObalu(cesta), cesta);
        if (!obrazek.isNull())
            return obrazek;
    } else if (ulozeny) {
        const QByteArray blob = ulozeny();
        if (!blob.isEmpty()) {
            // A damaged stored cover shows the universal cover; it must not stop the list.
            try {
                return NacistObrazek(NactiBlobObalu(blob));
            } catch (const ChybaBlobuObalu &) {
            }
        }
    }
    // The universal cover obeys the same extension rule, so the result can still be null and
    // callers must allow for it.
    return nacistSoubor(univerzalniObal, univerzalniObal);
}

// Unlike ObalZaznamu, this has no universal cover to fall back on: an unreadable file or blob
// gives no picture. A non-empty path again rules out the stored cover. FieldByName is used without
// a null check, so the query has to select both cover columns.
std::optional<ObrazekObalu> TDM::ObrazekProProhlizec(db::Query &query)
{
    const QString cesta = query.FieldByName(QStringLiteral("Obal_umisteni")).AsString();
    if (!cesta.isEmpty()) {
        const QImage obrazek = nacistSoubor(Databaze::SouborObalu(cesta), cesta);
        if (obrazek.isNull())
            return std::nullopt;
        try {
            // The picture read from the file is packed as a bitmap whatever its extension was; a
            // failure to pack it counts as no picture.
            return UlozitObrazek(obrazek, DruhObrazku::Bitmapa);
        } catch (const ChybaBlobuObalu &) {
            return std::nullopt;
        }
    }
    const QByteArray blob = query.FieldByName(QStringLiteral("Obal")).AsBytes();
    if (blob.isEmpty())
        return std::nullopt;
    try {
        // The blob is returned in the kind it was stored in. The decoding on the next line is only
        // a test, and its image is thrown away.
        ObrazekObalu o = NactiBlobObalu(blob);
        NacistObrazek(o); // damaged data gives an empty viewer, not a broken picture
        return o;
    } catch (const ChybaBlobuObalu &) {
        return std::nullopt;
    }
}

QImage TDM::ObalNahledu(db::Query &query, const QString &univerzalniObal)
{
    // A statement of the SQL box may lack the cover columns: the universal cover then.
    const db::Field *umisteni = query.FindField(QStringLiteral("Obal_umisteni"));
    const db::Field *obal = query.FindField(QStringLiteral("Obal"));
    return ObalZaznamu(umisteni ? umisteni->AsString() : QString(),
                       [obal] { return obal ? obal->AsBytes() : QByteArray(); }, univerzalniObal);
}

// Brings the main window in line with the current film or book. The buttons and count come first
// and are updated even during editing; the detail page, the web page and the preview cells follow
// only when nothing is being edited. The first two also need their tabs on screen, an open
// catalogue and at least one record.
void TDM::posunSeznamu(bool knihy)
{
    if (!HlavniOkno)
        return;
    IHlavniOkno &okno = *HlavniOkno;
    db::Query &q = knihy ? ADOQueryDatabazeKnihy : ADOQueryDatabaze;
    const Zalozka hlavni = knihy ? Zalozka::Knihy : Zalozka::Filmy;
    const int n = q.RecordCount();

    navigace(q, okno.JeZalozkaZobrazena(knihy ? Zalozka::DatabazeKnihy : Zalozka::Databaze)
                    && okno.JeZalozkaZobrazena(hlavni), true);

    // A non-empty mode text means that a record of this kind is being edited, so the pages and the
    // preview are left as they are.
    const bool volno = (knihy ? Editace::RezimEditaceKnihy : Editace::RezimEditaceFilmu).isEmpty();
    if (!volno)
        return;

    if (okno.JeZalozkaZobrazena(knihy ? Zalozka::DetailKnihy : Zalozka::Detail)
        && okno.JeZalozkaZobrazena(hlavni) && katalogOtevren() && n > 0) {
        const Prohlizec p = knihy ? Prohlizec::DetailKnihy : Prohlizec::Detail;
        try {
            // The viewer leaves the old page before VytvoritNahled writes the new one, and is sent
            // to the result only afterwards.
            okno.Navigovat(p, kPrazdnaStranka);
            okno.VytvoritNahled(knihy);
            okno.Navigovat(p, Paths::privateTempDir()
                                  + (knihy ? QStringLiteral("Vemdo/NahledKnihy/nahled.html")
                                           : QStringLiteral("Vemdo/Nahled/nahled.html")));
        } catch (const std::exception &) {
            // If building the page fails, the viewer stays blank instead of showing a stale or
            // partly written page, and the preview cells below are still filled.
            okno.Navigovat(p, kPrazdnaStranka);
        }
    }

    if (okno.JeZalozkaZobrazena(knihy ? Zalozka::PrezentaceKnihy : Zalozka::PrezentaceFilmu)
        && okno.JeZalozkaZobrazena(hlavni) && katalogOtevren() && n > 0) {
        const Prohlizec p = knihy ? Prohlizec::PrezentaceKnihy : Prohlizec::Prezentace;
        try {
            okno.Navigovat(p, kPrazdnaStranka);
            const QString url = q.FieldByName(QStringLiteral("URL")).AsString();
            okno.Navigovat(p, !url.isEmpty() && url != QLatin1String("http://") ? url : kPrazdnaStranka);
        } catch (const std::exception &) {
        }
    }

    if (n > 0) {
        QVariantList bunky;
        for (const QString &pole : PoleNahledu(knihy)) {
            if (pole == QLatin1String("Obal")) {
                const QImage obal = ObalNahledu(q, okno.UniverzalniObal());
                // An empty QVariant keeps the cell's place when no cover could be read, so the
                // cells after it do not shift.
                bunky << (obal.isNull() ? QVariant() : QVariant(obal));
                continue;
            }
            db::Field *pf = q.FindField(pole);
            if (!pf) {   // a column the list's statement does not select shows empty
                bunky << QVariant();
                continue;
            }
            db::Field &f = *pf;
            if (pole == QLatin1String("Hodnoceni")) {
                bunky << f.AsInteger();
            } else if (pole == QLatin1String("Vlastni_hodnoceni")) {
                // The user's own rating is converted from text, so that no rating differs from
                // zero: " 7 " gives 7 and "0" gives 0, while an empty text or "7,5" gives an empty
                // cell.
                bool ok = false;
                const int hodnota = f.AsString().trimmed().toInt(&ok);
                bunky << (ok ? QVariant(hodnota) : QVariant());
            } else if (pole == QLatin1String("Pujceno")) {
                bunky << f.AsBoolean();
            } else {
                bunky << f.AsString();
            }
        }
        okno.ZobrazitNahled(knihy, bunky);
    } else {
        // With no record left, for example after the last one is deleted, the old preview is
        // cleared.
        okno.VyprazdnitNahled(knihy);
    }
}

// Two windows share this query, the code lists and the price list, so each is asked whether it is
// active before its edit boxes are filled from the current row.
void TDM::ADOQueryCiselnikAfterScroll(db::Query &)
{
    // In the "novy" mode the edit box holds a value being typed for a new row; filling it from the
    // current row would overwrite that.
    if (FormularCiselniku && FormularCiselniku->CiselnikAktivni()
        && FormularCiselniku->RezimCiselniku() != QLatin1String("novy")) {
        db::Field *f = ADOQueryCiselnik.FindField(FormularCiselniku->SloupecCiselniku());
        FormularCiselniku->NastavitEditHodnota(f ? f->AsString() : QString());
    }
    if (FormularPujcovny && FormularPujcovny->PujcovnaAktivni()
        && FormularPujcovny->RezimPujcovny() != QLatin1String("novy")) {
        // The price columns may be absent, since the same query also serves other code lists; a
        // missing one gives an empty text.
        db::Field *dni = ADOQueryCiselnik.FindField(QStringLiteral("Pocet_dni"));
        db::Field *cena = ADOQueryCiselnik.FindField(QStringLiteral("Cena"));
        FormularPujcovny->NastavitEditPocetDniCena(dni ? dni->AsString() : QString(),
                                                   cena ? cena->AsString() : QString());
    }
}
