#pragma once
// The figures of the statistics panel, counted over DM's lists as they are filtered now.
#include "database/IHlavniOkno.h"

#include <QString>
#include <functional>

class TDM;

struct PosledniZaloha {
    QString text;          // the date of the last backup, or sNeprovedena
    bool cervene = true;   // never made, or older than the reminder allows
};

struct StatistikaKatalogu {
    int filmy = 0, knihy = 0, herci = 0, autori = 0, kontakty = 0, pujceni = 0, rezervace = 0;
    qint64 disky = 0;      // Pocet_disku of the films; a value that is no whole number counts 0
    int pujceno = 0;       // films and books lent
    QString posledniFilm, posledniKniha;   // latest acquisition as a short date; empty for none
    QString databaze;      // the catalogue's file name
    QString datum;         // its last-write date and time
    PosledniZaloha zaloha;
};

// The last backup of the open catalogue (Nastaveni_DB.Posledni_zaloha), red when none was made
// or when it is older than today minus `upozornitPoDnech` days.
PosledniZaloha NacistPosledniZalohu(TDM &dm, int upozornitPoDnech);

// The rows the list shows, or will show when it is first read (every row of its table); 0 without
// a catalogue. Throws db::DbError when the list cannot be read.
int PocetRadkuSeznamu(TDM &dm, SeznamDM s);

// Counts the lists of DM with the rows they show (PocetRadkuSeznamu), through queries of its own:
// no list moves, opens, reopens or loses its record. `mezikrok` runs between the lists (the window
// keeps painting). Throws db::DbError when a list cannot be read.
StatistikaKatalogu SpocitatStatistiku(TDM &dm, const QString &cesta, int upozornitPoDnech,
                                      const std::function<void()> &mezikrok = {});
