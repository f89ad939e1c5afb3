/*
 * Stands in for the main window and sets up a throwaway catalogue that tests run against. The
 * constructor resets the settings, makes sure DM exists, points it at the recording window, then
 * creates the catalogue file and optionally fills it; open() must follow before the catalogue is
 * loaded. Calls reaching the window leave their latest value in a field and a line in the log, so
 * a test can check both the end state and the sequence. DM, Nastaveni and the static strings of
 * Databaze and Editace are program-wide, so two fixtures alive at once would overwrite each
 * other's state.
 */
#include "common/CatalogueFixture.h"

#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/uDM.h"
#include "settings/Nastaveni.h"

#include <QDir>
#include <stdexcept>

int RecordingMainWindow::Pocet(const QString &zacatek) const
{
    // The bool result adds 1 per matching line. The match is a plain prefix: "pocet 1" also counts
    // "pocet 10", and an empty prefix counts the whole log.
    int n = 0;
    for (const QString &l : log)
        n += l.startsWith(zacatek);
    return n;
}

// These three getters read Nastaveni at each call, so a test can change a setting after
// construction and the next call sees it.
int RecordingMainWindow::UpozornitNaZalohuStarsi() const { return Nastaveni.UpozornitNaZalohuStarsi; }
bool RecordingMainWindow::ZobrazitPanelStatistiky() const { return Nastaveni.ZobrazitPanelStatistiky; }
QString RecordingMainWindow::UniverzalniObal() const { return Nastaveni.UniverzalniObal; }

void RecordingMainWindow::NastavitDatumSouboru(const QString &text) { datumSouboru = text; log << "datum " + text; }
void RecordingMainWindow::NastavitPosledniZalohu(const QString &text, bool cervene)
{
    posledniZaloha = text;
    posledniZalohaCervene = cervene;
    // The suffix lets a log check tell a red warning from a plain backup text that is otherwise
    // equal.
    log << "zaloha " + text + (cervene ? " cervene" : "");
}
void RecordingMainWindow::NastavitPoznamky(const QString &text) { poznamky = text; log << "poznamky " + text; }
void RecordingMainWindow::NastavitPujcenoPolozek(const QString &text) { pujcenoPolozek = text; log << "pujceno " + text; }
void RecordingMainWindow::NastavitNazevDatabaze(const QString &text) { nazevDatabaze = text; log << "nazev " + text; }
void RecordingMainWindow::NastavitStavDatabaze(const QString &text) { stavDatabaze = text; log << "stav " + text; }
void RecordingMainWindow::SpustitStatistiku() { log << "statistika"; }
void RecordingMainWindow::VymazatStatistiku() { log << "vymazat statistiku"; }
void RecordingMainWindow::ObnovitZobrazeneMiniatury(bool knihy) { log << QString("miniatury %1").arg(knihy); }
void RecordingMainWindow::NastavitNavigaci(bool a, bool b, bool c, bool d)
{
    navigace[0] = a, navigace[1] = b, navigace[2] = c, navigace[3] = d;
    log << QString("navigace %1%2%3%4").arg(int(a)).arg(int(b)).arg(int(c)).arg(int(d));
}
void RecordingMainWindow::NastavitPocetZaznamu(int pocet) { pocetZaznamu = pocet; log << QString("pocet %1").arg(pocet); }
void RecordingMainWindow::Navigovat(Prohlizec p, const QString &a)
{
    // The enum value is used directly as an index, so it must stay within the four slots of
    // adresa.
    adresa[int(p)] = a;
    log << QString("prohlizec %1 %2").arg(int(p)).arg(a);
}
void RecordingMainWindow::VytvoritNahled(bool knihy)
{
    // Logged before the throw, so a test with detailSelze set can still count the attempt.
    log << QString("detail %1").arg(knihy);
    if (detailSelze)
        throw std::runtime_error("page cannot be written");
}
// The bool serves as the index: false is films (0), true is books (1). Pocet("nahled") counts
// these lines together with those of ZobrazitNahled; "nahled prazdny" counts only the clearings.
void RecordingMainWindow::VyprazdnitNahled(bool knihy) { nahled[knihy].clear(); log << QString("nahled prazdny %1").arg(knihy); }
void RecordingMainWindow::ZobrazitNahled(bool knihy, const QVariantList &bunky)
{
    nahled[knihy] = bunky;
    // value(0) yields an invalid QVariant for an empty list, so the line then ends with an empty
    // text instead of reading out of range.
    log << QString("nahled %1 %2").arg(knihy).arg(bunky.value(0).toString());
}

CatalogueFixture::CatalogueFixture(bool sampleRows)
{
    Nastaveni = NastaveniProgramu();
    // An existing DM is reused and left alive at the end; only one created here is marked for
    // deletion.
    if (!DM) {
        DM = new TDM;
        m_ownsDm = true;
    }
    DM->HlavniOkno = &window;
    path = dir.filePath("Filmy.mdb");
    // filePath gives no trailing slash, so it is added here.
    picturesDir = dir.filePath("Pictures") + '/';
    QDir().mkpath(picturesDir);
    Databaze::AdresarObrazku = picturesDir;
    if (!VytvoritDatabazi(path))
        throw std::runtime_error("the test catalogue could not be created");
    if (sampleRows)
        addSampleRows(path);
}

CatalogueFixture::~CatalogueFixture()
{
    // The body runs before the members are destroyed, so the window and the folder still exist
    // while the catalogue is being disconnected. HlavniOkno is then cleared because a DM that
    // outlives the fixture would otherwise point at a destroyed window.
    if (DM) {
        OdpojitDatabaze();
        DM->HlavniOkno = nullptr;
        if (m_ownsDm) {
            delete DM;
            DM = nullptr;
        }
    }
    Databaze::CestaDatabaze.clear();
    Databaze::AdresarObrazku.clear();
    Databaze::VerzeDatabaze.clear();
    Editace::RezimEditaceFilmu.clear();
    Editace::RezimEditaceKnihy.clear();
    Nastaveni = NastaveniProgramu();
}

TDM &CatalogueFixture::dm() const { return *DM; }

void CatalogueFixture::open()
{
    Databaze::CestaDatabaze = path;
    NacistDatabazi(Databaze::CestaDatabaze);
}

void CatalogueFixture::openEveryList()
{
    for (SeznamDM s : {SeznamDM::Filmy, SeznamDM::Herci, SeznamDM::HerciFilmy, SeznamDM::Kontakty, SeznamDM::Pujceni,
                       SeznamDM::Rezervace, SeznamDM::Knihy, SeznamDM::Autori})
        OtevritSeznam(s);
}

void CatalogueFixture::close()
{
    // Works on the program-wide path, while the fixture's own path stays unchanged, so open() can
    // be called again afterwards.
    UzavritDatabazi(Databaze::CestaDatabaze, false, true, true);
}

QImage CatalogueFixture::sampleCover()
{
    // A new QImage of this size holds uninitialised pixels until fill. One flat colour stored as
    // PNG, which is lossless, can be compared exactly after decoding.
    QImage image(12, 16, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    return image;
}

void CatalogueFixture::exec(const QString &path, const QStringList &statements)
{
    // The path parameter hides the member of the same name; being static, this works on whichever
    // file is given, without a fixture.
    db::Connection c;
    c.setConnectionString(Databaze::RetezecPripojeni(path));
    c.Open();
    for (const QString &s : statements)
        c.Execute(s);
    c.Close();
}

void CatalogueFixture::addSampleRows(const QString &path)
{
    db::Connection c;
    c.setConnectionString(Databaze::RetezecPripojeni(path));
    c.Open();
    // One transaction covers the rows and the cover written further down.
    c.BeginTrans();
    // The # signs are copied literally and the month comes first, as Jet date literals expect: 31
    // December gives #12/31/ followed by the year and #.
    const QString dnes = QDate::currentDate().toString("#M/d/yyyy#");
    // Keep the rows in step with the counts in the header, and the films in this order: the loan
    // refers to Id_zaznamu 2 (Kolja, inserted second) and the reservation to 1 (Pelíšky). The gaps
    // are useful variety, such as a rating that is a word, a cover path that does not exist and a
    // loan row without a title.
    const QStringList sql{
        "INSERT INTO Seznam (Nazev_filmu, Puvodni_nazev_filmu, Cislo_disku, Typ_media, Zanr, Hodnoceni, "
        "Vlastni_hodnoceni, Rok_vydani, Delka_filmu, Zeme, Rezie, Hlavni_role, URL, Pujceno, Cena_media, "
        "Datum_vlozeni, Priznak) VALUES (\"Pelíšky\", \"Cosy Dens\", 1, \"DVD\", \"Komedie, Drama\", 90, "
        "\"5\", 1999, 116, \"Česko\", \"Jan Hřebejk\", \"Bolek Polívka, Jiří Kodet\", \"http://\", False, "
        "199.5, " + dnes + ", \"10000000\")",
        "INSERT INTO Seznam (Nazev_filmu, Cislo_disku, Typ_media, Zanr, Hodnoceni, Vlastni_hodnoceni, "
        "Rok_vydani, URL, Pujceno, Pujceno_komu, Kontakt_cislo, Pocet_pujceni, Datum_vlozeni, Priznak) "
        "VALUES (\"Kolja\", 2, \"Blu-ray\", \"Drama\", 80, \"hodně\", 1996, \"https://example.org/kolja\", "
        "True, \"Jan Novák\", \"1\", 1, " + dnes + ", \"00000000\")",
        "INSERT INTO Seznam (Nazev_filmu, Cislo_disku, Typ_media, Obal_umisteni, Pujceno, Priznak) VALUES "
        "(\"Árie prérie\", 3, \"VHS\", \"/nonexistent/Filmy_3.JPG\", False, \"00000000\")",
        "INSERT INTO SeznamKnih (Nazev_knihy, Cislo_knihy, Isbn, Autor, Zanr, Hodnoceni, Vlastni_hodnoceni, "
        "Pujceno, Datum_vlozeni, Priznak) VALUES (\"Válka s mloky\", 1, \"80-7203-001-1\", \"Karel Čapek\", "
        "\"Román\", 70, \"4\", False, " + dnes + ", \"00000000\")",
        "INSERT INTO SeznamKnih (Nazev_knihy, Cislo_knihy, Autor, Pujceno, Priznak) VALUES "
        "(\"R.U.R.\", 2, \"Karel Čapek\", False, \"00000000\")",
        "INSERT INTO Kontakty (Cislo, Jmeno, Prijmeni, Email, Zasilat_novinky, Pujceno_celkem) VALUES "
        "(1, \"Jan\", \"Novák\", \"jan@example.org\", True, 1)",
        "INSERT INTO Kontakty (Cislo, Jmeno, Prijmeni, Zasilat_novinky, Pujceno_celkem) VALUES "
        "(2, \"Eva\", \"Svobodová\", False, 0)",
        "INSERT INTO Pujceni (Datum_pujceni, Datum_vraceni, Jmeno, Prijmeni, Cislo, Typ_media, Nazev, "
        "Cislo_media, Pujceno, Trzba, Tabulka, Id_zaznamu, Editoval) VALUES (" + dnes + ", " + dnes +
        ", \"Jan\", \"Novák\", 1, \"Blu-ray\", \"Kolja\", 2, True, 20, \"film\", 2, \"tester\")",
        "INSERT INTO Pujceni (Datum_pujceni, Jmeno, Prijmeni, Cislo, Typ_media, Pujceno, Trzba, Editoval) "
        "VALUES (" + dnes + ", \"Eva\", \"Svobodová\", 2, \"Registrace\", False, 50, \"tester\")",
        "INSERT INTO Rezervace (Datum_zadani, Datum_rezervace, Jmeno, Prijmeni, Cislo, Typ_media, Nazev, "
        "Cislo_media, Rezervace, Zaloha, Tabulka, Id_zaznamu, Editoval) VALUES (" + dnes + ", " + dnes +
        ", \"Eva\", \"Svobodová\", 2, \"DVD\", \"Pelíšky\", 1, True, 10, \"film\", 1, \"tester\")",
        "INSERT INTO Ciselnik_Hlavni_role (Hlavni_role, Misto_narozeni) VALUES (\"Bolek Polívka\", \"Vizovice\")",
        "INSERT INTO Ciselnik_Hlavni_role (Hlavni_role) VALUES (\"Jiří Kodet\")",
        "INSERT INTO Ciselnik_Autor (Autor, Misto_narozeni) VALUES (\"Karel Čapek\", \"Malé Svatoňovice\")",
        "INSERT INTO Ciselnik_Zanr (Zanr) VALUES (\"Komedie\")",
        "INSERT INTO Ciselnik_Zanr (Zanr) VALUES (\"Drama\")",
        "INSERT INTO Ciselnik_Cena_pujceni (Pocet_dni, Cena) VALUES (1, 20)",
        "INSERT INTO Ciselnik_Cena_pujceni (Pocet_dni, Cena) VALUES (7, 100)",
    };
    for (const QString &s : sql)
        c.Execute(s);
    db::Query q(&c);
    // Matches one row, Kolja, which is the current record when Edit is called.
    q.setSQL("SELECT * FROM Seznam WHERE Cislo_disku = 2");
    q.Open();
    q.Edit();
    // The image is encoded as PNG first and the result is then wrapped by ZapisBlobObalu for the
    // Obal field.
    q.FieldByName("Obal").setAsBytes(ZapisBlobObalu(UlozitObrazek(sampleCover(), DruhObrazku::Png)));
    q.Post();
    q.Close();
    c.CommitTrans();
    c.Close();
}
