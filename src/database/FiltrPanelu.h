#pragma once
// The filter panel's piece: one condition on one column, the typed text made into a
// literal that fits the column, or refused.
#include <QString>

enum class DruhHodnoty { Text, Cislo, Datum, AnoNe };
constexpr int PocetPodminekFiltru = 8;   // contains, starts, ends, =, not contains, <>, >, <

struct KusFiltru {
    QString kus;          // the parenthesised condition; empty when refused
    QString chybaKlic;    // [STRINGS] key of the refusal, empty when built
};

// `pole` is a column name taken from a grid; an empty one is refused.
KusFiltru SestavitFiltrPanelu(const QString &pole, DruhHodnoty druh, int podminka, const QString &text);
