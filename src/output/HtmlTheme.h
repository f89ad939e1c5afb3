#pragma once
// HTML themes: a folder of text templates with "$Name$" placeholders from which the
// export pages, the main window's detail page and the newsletter are written.
// Every value taken from a record, a caption or a setting is HTML-escaped and its "$"
// written as "&#36;", so no later step expands a placeholder inside a value.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QHash>
#include <QStringList>
#include <QSet>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/PraceVPozadi.h"

struct NastaveniProgramu;
namespace db { class Query; }

namespace HtmlTheme {

class ChybaSablony : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class DruhStranky { Film, Kniha };
// Who writes the page: each applies its own set of steps.
enum class Uzivatel { ExportSeznam, ExportDetail, Nahled, Posta };

// The record of a page, read by field order (the list query's current row, or a test's table).
class ZdrojZaznamu {
public:
    virtual ~ZdrojZaznamu() = default;
    virtual int PocetPoli() const = 0;
    virtual QString NazevPole(int i) const = 0;
    virtual QString TextPole(int i) const = 0;   // the value text; Null gives ""
    virtual bool JeLogicke(int i) const = 0;     // a yes/no column
    virtual QByteArray Blob(const QString &pole) const = 0;  // empty: no picture
    // The value text of a field by name (case-insensitive); "" when the record has none.
    virtual QString Text(const QString &pole) const;
    // The field named exactly `jmeno` (which holds no "$"), or -1. The default walks the fields.
    virtual int IndexPole(QStringView jmeno) const;
    // The fields whose names hold "$", in order. The default walks the fields.
    virtual QList<int> PoleSDolarem() const;
};

// The list query's current row.
class ZaznamDotazu : public ZdrojZaznamu {
public:
    explicit ZaznamDotazu(db::Query &q) : m_q(q) {}
    int PocetPoli() const override;
    QString NazevPole(int i) const override;
    QString TextPole(int i) const override;
    bool JeLogicke(int i) const override;
    QByteArray Blob(const QString &pole) const override;
    QString Text(const QString &pole) const override;
    int IndexPole(QStringView jmeno) const override;
    QList<int> PoleSDolarem() const override;
private:
    db::Query &m_q;
    // The columns' names in name order and those holding "$", learnt at the first look: a
    // record source lives for one page or one run, while its query stays open.
    struct Nazvy {
        QList<std::pair<QString, int>> podleJmena;
        QList<int> sDolarem;
    };
    const Nazvy &nazvy() const;
    mutable std::optional<Nazvy> m_nazvy;
};

// Sizes of covers 1 to 3 in pixels.
struct Rozmery {
    int sirka[3] = {130, 274, 274};
    int vyska[3] = {180, 180, 180};
    int okraj[3] = {0, 0, 0};
};
Rozmery RozmeryZNastaveni(const NastaveniProgramu &s, DruhStranky druh);

// The language texts the placeholders read.
struct TextyStranky {
    QString sAno, sNe, sSeznamFilmu, sSeznamKnih, sTitulek, sZpet, sNahoru, LabelMin;
    static TextyStranky zJazyka();   // from the loaded language
};

// How covers become files and references.
enum class RezimObalu {
    Export,          // export folder's img/, named after the catalogue; an existing file is kept
    ExportPrepsat,   // the same, an existing file replaced (list pages)
    Pracovni,        // the page's own folder as obal.png, obal2.jpg...; stored paths referenced in place
    Posta            // copied beside the news page under their own names, referenced by bare name
};

// The cover files of one export run, written and scaled on worker threads while the pages
// are built: decoding and scaling pictures costs far more than the text of a page.
class ZapisObalu {
public:
    // A cover whose picture could not be read: the record's title and where the picture came from.
    struct Necitelny {
        QString nazev, zdroj;
    };
    // Whether the file was handed over in this run (it may not be written yet).
    bool zadano(const QString &cil) const { return m_zadano.contains(cil); }
    // Runs `prace` for the file `cil`. Throws the first failure of the run as soon as it is known.
    void zadat(const QString &cil, std::function<void()> prace);
    // Waits for every file; throws the failure of the earliest file that failed.
    void dokoncit();
    // The order the next file handed over takes.
    qsizetype dalsi() const { return m_zadano.size(); }
    // Kept from any thread of the run, under the order of its file.
    void necitelny(qsizetype poradi, Necitelny n);
    // The covers that could not be read, in the order they were handed over.
    QList<Necitelny> necitelne() const;

private:
    PraceVPozadi m_prace;
    QSet<QString> m_zadano;
    mutable std::mutex m_zamek;
    QList<std::pair<qsizetype, Necitelny>> m_necitelne;
};

struct Kontext {
    DruhStranky druh = DruhStranky::Film;
    Uzivatel uzivatel = Uzivatel::Nahled;
    const ZdrojZaznamu *zaznam = nullptr;
    Rozmery rozmery;
    TextyStranky texty;
    QString zpusobHodnoceni;                                  // ZpusobHodnoceni(Knihy)
    std::function<QString(const QString &pole)> titulek;     // caption of the list column of a field
    QString hodnoceni;          // rating pictures: the text before N + ".png" (already a URL)
    QString univerzalniObal;    // reference of the universal cover (already a URL)
    RezimObalu rezimObalu = RezimObalu::Pracovni;
    QString slozka;             // export folder, or the page's work folder; ends with "/"
    QString nazevKatalogu;      // catalogue file name without folder and extension
    bool zmensovat = false;     // scale written pictures into their cover's box
    bool odkazObal2 = false;    // link cover 2 around cover 1 ($Link_start$, $Link_end$)
    bool obalNalezen = false;   // ObalNalezen: kept from line to line of one page
    // Posta: the cover files already in the page's folder, name -> where each came from, so
    // two records whose covers share a file name keep their own pictures.
    QHash<QString, QString> *obalyStranky = nullptr;
    // Export: cover files go through it when set, else they are written at once.
    ZapisObalu *zapisObalu = nullptr;
    // Export: the universal cover's file, which stands in for a cover that cannot be read.
    QString univerzalniSoubor;
};

// Text put into HTML: escaped for text and attributes, "$" as "&#36;".
QString Html(const QString &text);
// A local file as a percent-encoded file URL, escaped for an attribute.
QString SouborUrl(const QString &path);
// Whether a text is an http or https address with a host.
bool JeWebovaAdresa(const QString &text);

QString NahraditZnackyHlavicky(const QString &line, DruhStranky druh, Uzivatel uzivatel, const Rozmery &r,
                               const TextyStranky &t);
QString NahraditZnackyZaznamu(const QString &line, Kontext &k);
QString NahraditZnackyPaticky(const QString &line, Uzivatel uzivatel, const TextyStranky &t);

// A picture scaled into a box (a tall one keeps the height, others the width; a square one
// fills the box), 24 bits a pixel; a null image when it cannot be made.
QImage ZmensitObrazek(const QImage &obrazek, int w, int h);

struct Obal {
    bool nalezen = false;
    QString odkaz;   // the reference as it goes into the page
};
// Cover 1 to 3 of the record: makes sure its picture file exists where the context says
// and returns its reference. In an export a picture that cannot be read is written as the
// universal cover and kept in the run's list; a file that cannot be written throws ChybaSablony.
Obal OdkazNaObal(int cislo, Kontext &k);

// The lines of a template (CR LF, CR or LF). Throws ChybaSablony when it cannot be read.
QStringList RadkySablony(const QString &path);

// The folder of a theme: program folder + "Html/movie/" (or "Html/book/") + name + "/"; a
// name that is no folder name (empty, a path, "..") gives the default theme "gray".
QString SlozkaMotivu(const QString &adresarProgramu, DruhStranky druh, const QString &nazev);
// Names of theme.txt that may be copied: empty lines and any holding a path separator or ".."
// are left out. Throws ChybaSablony when theme.txt cannot be read.
QStringList SouboryMotivu(const QString &slozkaMotivu);

// Writes header.txt, main.txt and footer.txt of the theme through the context into a page
// (UTF-8, CR LF). Throws ChybaSablony when a template cannot be read or the page written.
void ZapsatStranku(const QString &slozkaMotivu, const QString &soubor, Kontext &k);

// The main window's detail page: nahled.html in the work folder, theme files copied (the
// files of another theme replaced), the old cover files removed first.
void VytvoritNahled(const QString &slozkaMotivu, const QString &pracovniSlozka, Kontext &k);

} // namespace HtmlTheme
