#pragma once
// Small helpers shared by the catalogue tests.
#include "platform/TaskDialog.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Answers every task dialog with `odpoved` and keeps the requests.
struct ZaznamDialogu {
    QList<TaskDialogRequest> dotazy;
    int odpoved = TaskOk;
    ZaznamDialogu()
    {
        TaskDialogTest::setHook([this](const TaskDialogRequest &r) {
            dotazy << r;
            return odpoved;
        });
    }
    ~ZaznamDialogu() { TaskDialogTest::clearHook(); }
};

inline QByteArray obsahSouboru(const QString &cesta)
{
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Columns of a table as the file holds them: name, declared type, primary key.
struct SloupecSouboru {
    QString nazev, typ;
    bool klic = false;
};
QList<SloupecSouboru> sloupceSouboru(const QString &soubor, const QString &tabulka);
QStringList tabulkySouboru(const QString &soubor);
// One value read through a connection of its own (Null as an invalid QVariant).
QVariant hodnota(const QString &soubor, const QString &sql);
