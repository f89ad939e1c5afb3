#pragma once
// Texts of the catalogue code, from the program's text table.
#include <QString>

QString DatabazeText(const QString &sekce, const QString &klic);
inline QString DatabazeText(const QString &klic) { return DatabazeText(QStringLiteral("STRINGS"), klic); }

// [STRINGS] texts this code added to the language files, each with the English text it shows
// while the loaded file lacks the key.
namespace ZpravyDatabaze {
QString Neexistuje();          // sDatabazeNeexistuje, followed by the path
QString ProWindows();          // sDatabazeProWindows, followed by the path
QString OtevrenaJinde();       // sDatabazeJeOtevrenaJinde, followed by the lock's holder
QString AktualizaceSelhala();  // sAktualizaceDatabazeSelhala, %1 = the version kept
QString NedostatekMista();     // sArchivNedostatekMista, %1 = needed, %2 = free
QString ViceDatNezUvadi();     // sArchivViceDatNezUvadi, %1 = the entry
QString ArchivPoskozen();      // sArchivPoskozen, %1 = the archive
QString PolozkaPrilisVelka();  // sArchivPolozkaPrilisVelka, %1 = the entry, %2 = its size, %3 = the bound
QString ArchivPrilisVelky();   // sArchivPrilisVelky, %1 = the bound
QString KopieSelhala();        // sZalohaKopieSelhala, followed by the cause
QString NeniKatalog();   // sDatabazeNeniKatalog
QString NeniSoubor();    // sDatabazeNeniSoubor, followed by the path
QString CestaPrilisDlouha(); // sDatabazeCestaPrilisDlouha, %1 = its bytes, %2 = the most, then the path
QString NelzeZapisovat();    // sDatabazeNelzeZapisovat, %1 = the path, %2 = the cause below
QString SouborJenProCteni(); // sDatabazeSouborJenProCteni
QString SlozkaJenProCteni(); // sDatabazeSlozkaJenProCteni, %1 = the folder
QString DiskJenProCteni();   // sDatabazeDiskJenProCteni
QString DrziWindows();   // sDatabazeDrziWindows
QString PrevodDotaz();   // sPrevodDotaz
QString PrevodZrusen();  // sPrevodZrusen
QString PrevodSelhal();  // sPrevodSelhal
// sPrevodPocetRadku, its rows after the conversion (%2) in their form
QString PrevodPocetRadku(qint64 radku);
// sPrevodHotov, its tables (%2), rows (%3) and covers (%4) in their forms
QString PrevodHotov(qint64 tabulek, qint64 radku, qint64 obalu);
QString PrevodNeprevedeno(); // sPrevodNeprevedeno
QString PrevodObalySoubory(); // sPrevodObalySoubory: %1 kept as files, %2 found, %3 the folder
QString PrevodObalyChybi();   // sPrevodObalyChybi: %1 missing
QString PrevodObalyNajit();   // sPrevodObalyNajit: %1 the folder, %2 the settings page, %3 the command
}
