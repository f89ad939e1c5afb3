#pragma once
// The catalogue's tables as the product description lists them, written out independently of
// the program's own schema code so that the two can be compared.
#include <QList>
#include <QPair>
#include <QString>

struct OcekavanaTabulka {
    QString nazev;
    QList<QPair<QString, QString>> sloupce;   // name, Jet type
};

// The 40 tables in creation order.
QList<OcekavanaTabulka> OcekavaneSchema();
