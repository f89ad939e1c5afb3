/*
 * Holds the program-wide paths and version, and fills the folder values from Paths. NastavitSlozky
 * must run before PracovniSlozka or SouborNastaveni is used, as the strings start empty.
 */
#include "mainwindow/ProgramValues.h"

#include <QDir>

#include "platform/Paths.h"
#include "platform/SystemHelpers.h"

extern "C" {
// A const at this level is local to its file by default; this declaration gives it external
// linkage.
[[gnu::used]] extern const char tabulon_product_version[];
[[gnu::used]] const char tabulon_product_version[] = PRODUCT_VERSION_MARK TABULON_VERSION;
}

namespace Program {
QString DocasnaSlozka;
QString AdresarProgramu;
QString KorenDat;
QString SouborNastaveni;
QString AdresarDat;
QString VerzeProgramu;
bool KonecPoAktualizaci = false;

QString VlastniVerze() { return VerzeZTextu(tabulon_product_version); }

void NastavitSlozky()
{
    DocasnaSlozka = Paths::privateTempDir();
    AdresarProgramu = Paths::programDir();
    KorenDat = Paths::dataRoot();
    if (!KorenDat.isEmpty() && !QDir(KorenDat).exists()) {
        QDir().mkpath(Paths::applicationDataDir() + QStringLiteral("/Vemdo"));
        QDir().mkpath(KorenDat);
    }
    SouborNastaveni = KorenDat + QStringLiteral("Settings.ini");
}

QString PracovniSlozka()
{
    // Without a temporary folder the result stays empty rather than becoming the relative path
    // "Vemdo/".
    return DocasnaSlozka.isEmpty() ? QString() : DocasnaSlozka + QStringLiteral("Vemdo/");
}
}
