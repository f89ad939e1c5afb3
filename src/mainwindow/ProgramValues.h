#pragma once
// Folders and facts of the running program, set once by the main window at start
// and read by every window.
#include <QString>

namespace Program {
extern QString DocasnaSlozka;    // private temporary folder of this process, trailing "/"
extern QString AdresarProgramu;  // the executable's folder, trailing "/"
extern QString KorenDat;         // $XDG_CONFIG_HOME/Vemdo/Tabulon/
extern QString SouborNastaveni;  // KorenDat + "Settings.ini"
extern QString AdresarDat;       // the data folder, trailing "/"
extern QString VerzeProgramu;    // version of the running program
// The version compiled into this program (the one VerzeSouboru reads from its file).
QString VlastniVerze();
extern bool KonecPoAktualizaci;  // the close was started by a finished update download

// DocasnaSlozka, AdresarProgramu, KorenDat (created when missing) and SouborNastaveni.
void NastavitSlozky();
// The work folder inside DocasnaSlozka ("Vemdo/").
QString PracovniSlozka();
}
