#pragma once
// The filter panel's piece: one condition on one column, the typed text made into a
// literal that fits the column, or refused.
#include <QList>
#include <QString>

enum class DruhHodnoty { Text, Cislo, Datum, AnoNe };
constexpr int PocetPodminekFiltru = 8;   // contains, starts, ends, =, not contains, <>, >, <

struct KusFiltru {
    QString kus;          // the parenthesised condition; empty when refused
    QString chybaKlic;    // [STRINGS] key of the refusal, empty when built
};

// How text literals are written: "..." with double quotes doubled (the filter panel) or
// '...' with apostrophes doubled (the detailed filter).
enum class Uvozovky { Dvojite, Apostrofy };

// `pole` is a column name taken from a grid; an empty one is refused. Against number and
// date columns the LIKE forms match the text the grid shows, the comparisons take a
// literal of the column's type.
KusFiltru SestavitFiltrPanelu(const QString &pole, DruhHodnoty druh, int podminka, const QString &text,
                              Uvozovky uvozovky = Uvozovky::Dvojite);

// One row of the detailed filter: the column (from its grid caption), the operator and the
// value exactly as typed.
struct RadekFiltru {
    QString pole;
    DruhHodnoty druh = DruhHodnoty::Text;
    int podminka = 0;
    QString text;
};

// The detailed filter's piece: rows from the first up to the first empty value, each built
// as the panel builds its condition (values in apostrophes), joined by " AND ". All values
// empty gives an empty piece and no refusal; the first empty while a later one is filled is
// refused, so no row the user filled is silently dropped from the front.
KusFiltru SestavitPodrobnyFiltr(const QList<RadekFiltru> &radky);
