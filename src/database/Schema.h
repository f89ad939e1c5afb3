#pragma once
// The catalogue's tables as Jet statements, and the older shapes the upgrade chain knows.
#include <QList>
#include <QString>
#include <QStringList>

namespace Schema {

struct Sloupec {
    QString nazev;
    QString typ;      // Jet type as written in the statement: "TEXT(255)", "MEMO", ...
};

struct Tabulka {
    QString nazev;
    QList<Sloupec> sloupce;
};

// The 40 tables in the order VytvoritDatabazi creates them.
const QList<Tabulka> &Tabulky();
const Tabulka *NajitTabulku(const QString &nazev);   // case-insensitive, nullptr when unknown

// "CREATE TABLE t (a TYPE,b TYPE)".
QString PrikazVytvoreni(const Tabulka &tabulka);
// "CREATE INDEX idxPrimary ON t (Id_radku) WITH PRIMARY".
QString PrikazIndexu(const QString &tabulka);

// The table names in the order of the index statements (differs from the creation order).
QStringList PoradiIndexu();

// SeznamKnih as the "4.0.0.0" step creates it: without Zacatek_cteni, Docteno and Priznak.
Tabulka SeznamKnihPuvodni();

// The 15 book code lists Ciselnik_Podzanr .. Ciselnik_Vlastni_pole_Knihy.
QStringList KnizniCiselniky();

inline const QString AktualniVerze = QStringLiteral("4.2.3.0");
inline const QString VerzeNoveDatabaze = QStringLiteral("4.2.2.0");

// One step of the upgrade chain.
struct KrokAktualizace {
    QString verze;                 // the file version the step applies to
    QString dalsiVerze;
    QList<Tabulka> noveTabulky;    // block A: tables created (with their primary index)
    QStringList noveSloupce;       // block B: "ALTER TABLE t ADD c TYPE"
};
const QList<KrokAktualizace> &KrokyAktualizace();

}
