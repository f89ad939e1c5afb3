#include "mainwindow/ProgramValues.h"

#include <QDir>

#include "platform/Paths.h"

namespace Program {
QString DocasnaSlozka;
QString AdresarProgramu;
QString KorenDat;
QString SouborNastaveni;
QString AdresarDat;
QString VerzeProgramu;
bool KonecPoAktualizaci = false;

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
    return DocasnaSlozka.isEmpty() ? QString() : DocasnaSlozka + QStringLiteral("Vemdo/");
}
}
