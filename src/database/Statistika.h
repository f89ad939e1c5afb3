#pragma once
// The figures of the statistics panel, counted over DM's lists as they are filtered now.
#include "database/IHlavniOkno.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

class TDM;
namespace db { class Connection; class Query; }

struct PosledniZaloha {
    QString text;          // the date of the last backup, or sNeprovedena
    bool cervene = true;   // never made, or older than the reminder allows
};

// One pass over the rows a list shows. Whole numbers read as the list's fields would: an empty
// value, or one that is no whole number, counts 0.
struct SouhrnSeznamu {
    int pocet = 0;
    qint64 disky = 0;                  // Pocet_disku (films)
    int pujceno = 0;
    QDateTime prvni, posledni;         // acquisition (Datum_porizeni); rows without a date left out
    // Cena_media in ten-thousandths; empty counts 0. Wider than one amount: a few prices at the
    // top of the money range add up past 64 bits.
    __int128 cena = 0;
    int bezCeny = 0;                   // rows priced 0 or not at all
    int cenaMimo = 0;                  // rows priced past the range of money (not in `cena`)
    qint64 roky = 0;                   // Rok_vydani
    int bezRoku = 0;                   // rows whose year reads 0
    qint64 hodnoceni = 0, vlastniHodnoceni = 0, delka = 0, stran = 0;
};

struct StatistikaKatalogu {
    int filmy = 0, knihy = 0, herci = 0, autori = 0, kontakty = 0, pujceni = 0, rezervace = 0;
    qint64 disky = 0;      // Pocet_disku of the films; a value that is no whole number counts 0
    int pujceno = 0;       // films and books lent
    QString posledniFilm, posledniKniha;   // latest acquisition as a short date; empty for none
    QString databaze;      // the catalogue's file name
    QString datum;         // its last-write date and time
    PosledniZaloha zaloha;
    SouhrnSeznamu souhrnFilmu, souhrnKnih;
    // The lists whose figures could not be read: their figures are unknown, the others stand.
    QList<SeznamDM> nespocitane;
    bool spocitano(SeznamDM s) const { return !nespocitane.contains(s); }
};

// The last backup of the open catalogue (Nastaveni_DB.Posledni_zaloha), red when none was made
// or when it is older than today minus `upozornitPoDnech` days.
PosledniZaloha NacistPosledniZalohu(TDM &dm, int upozornitPoDnech);

// The rows the list shows, or will show when it is first read (every row of its table); 0 without
// a catalogue. Throws db::DbError when the list cannot be read.
int PocetRadkuSeznamu(TDM &dm, SeznamDM s);

// The SQL of the rows the list shows without its closing order (an unread list: its table), with
// the columns it has; empty SQL without a catalogue.
struct RadkySeznamu {
    db::Query &seznam;
    QString sql;
    QStringList sloupce;
    bool ma(const char *sloupec) const { return sloupce.contains(QLatin1String(sloupec), Qt::CaseInsensitive); }
};
RadkySeznamu RadkySeznamuDM(TDM &dm, SeznamDM s);

// SQL reading a column as a whole number the way a field does: an empty value, or one that is no
// 32-bit whole number, is 0.
QString CeleCisloSql(const QString &sloupec);

// The one statement that sums the rows of `sqlRadku`, whose columns are `sloupce`.
QString SqlSouhrnuSeznamu(const QString &sqlRadku, const QStringList &sloupce);
// Sums the rows the list shows (films or books). Throws db::DbError when the list cannot be read.
SouhrnSeznamu SecistSeznam(TDM &dm, SeznamDM s);

// What a count needs of DM's lists, taken on the window's thread: each list's SQL and columns
// (RadkySeznamuDM) and the record count of a list that is open. The count itself then runs on
// any thread, on a connection of its own.
struct SeznamKeSpocitani {
    QString sql;
    QStringList sloupce;
    int otevreno = -1;   // RecordCount of the open list; -1 when the SQL is counted
};
struct ZadaniStatistiky {
    QString cesta;
    SeznamKeSpocitani filmy, knihy, herci, autori, kontakty, pujceni, rezervace;
};
ZadaniStatistiky ZadatStatistiku(TDM &dm, const QString &cesta);
// The figures of `zadani` read through a read-only connection of its own (Connection::OpenReader)
// that gives way to the user's list steps, as a count beside the window should; `zaloha` is left for the caller (it is DM's). A list that cannot be read is listed in
// `nespocitane`; throws db::DbError when the catalogue cannot be opened or when `*zruseno`
// turned true meanwhile.
StatistikaKatalogu SpocitatStatistiku(const ZadaniStatistiky &zadani, const std::atomic<bool> *zruseno = nullptr);
// The same through a connection the caller opened (OpenReader, with the same stop flag).
StatistikaKatalogu SpocitatStatistiku(const ZadaniStatistiky &zadani, db::Connection &spojeni,
                                      const std::atomic<bool> *zruseno = nullptr);

// Counts the lists of DM with the rows they show (PocetRadkuSeznamu), through queries of its own:
// no list moves, opens, reopens or loses its record. `mezikrok` runs between the lists (the window
// keeps painting). A list that cannot be read is listed in `nespocitane`.
StatistikaKatalogu SpocitatStatistiku(TDM &dm, const QString &cesta, int upozornitPoDnech,
                                      const std::function<void()> &mezikrok = {});
