#pragma once
// Small helpers shared by the catalogue tests.
#include "common/TaskDialogRecorder.h"
#include "common/TestFiles.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

using TestFiles::valueOf;

// Columns of a table as the file holds them: name, declared type, primary key.
struct SloupecSouboru {
    QString nazev, typ;
    bool klic = false;
};
// Columns of a table as the catalogue shows them: its row, then its covers (kept apart).
QList<SloupecSouboru> sloupceSouboru(const QString &soubor, const QString &tabulka);
QStringList tabulkySouboru(const QString &soubor);
