/*
 * Supplies the user-visible sentences of the catalogue code by looking them up in the text table
 * on each call; nothing is cached here. The general lookup passes the table's answer through
 * unchanged, while the named messages go through one helper that falls back to built-in English.
 * Most messages come back as templates whose %1, %2 and so on the caller fills in. A translated
 * text and its English fallback therefore have to give each number the same meaning.
 */
#include "database/DatabazeText.h"

#include "texts/Pocty.h"
#include "texts/Texty.h"

QString DatabazeText(const QString &sekce, const QString &klic)
{
    return Texty::text(sekce, klic);
}

namespace {

// Looks up `klic` in STRINGS and returns `vychozi`, read as UTF-8, when the table has no usable
// text. `klic` must match the language file's key exactly, or the English text appears in every
// language.
QString zprava(const char16_t *klic, const char *vychozi)
{
    const QString text = Texty::text(u"STRINGS", klic);
    // Both an empty answer and the key itself count as missing, so a user never sees a bare
    // "sArchivPoskozen". The condition of ?: is the whole || expression.
    return text.isEmpty() || text == QStringView(klic) ? QString::fromUtf8(vychozi) : text;
}

}  // namespace

namespace ZpravyDatabaze {

QString Neexistuje() { return zprava(u"sDatabazeNeexistuje", "The catalogue file does not exist:"); }

QString ProWindows()
{
    return zprava(u"sDatabazeProWindows",
                  "This file is a catalogue of the Windows version of the program; it cannot be opened here:");
}

QString OtevrenaJinde()
{
    return zprava(u"sDatabazeJeOtevrenaJinde", "The catalogue is open in another program. Its lock file:");
}

QString AktualizaceSelhala()
{
    return zprava(u"sAktualizaceDatabazeSelhala",
                  "The catalogue could not be upgraded from version %1; the file was left at that version.");
}

QString NedostatekMista()
{
    return zprava(u"sArchivNedostatekMista",
                  "There is not enough free disk space to unpack the archive (%1 needed, %2 free).");
}

QString ViceDatNezUvadi()
{
    return zprava(u"sArchivViceDatNezUvadi", "The archive is damaged: the entry %1 holds more data than it declares.");
}

QString ArchivPoskozen()
{
    return zprava(u"sArchivPoskozen", "The archive %1 is damaged or incomplete.");
}

QString PolozkaPrilisVelka()
{
    return zprava(u"sArchivPolozkaPrilisVelka", "The entry %1 would unpack to %2; at most %3 is allowed here.");
}

QString ArchivPrilisVelky()
{
    return zprava(u"sArchivPrilisVelky", "The archive would unpack to more than the %1 allowed here.");
}

QString KopieSelhala()
{
    return zprava(u"sZalohaKopieSelhala", "The copy of the catalogue for the backup could not be made or is damaged:");
}

QString NeniKatalog() { return zprava(u"sDatabazeNeniKatalog", "This database file is not a catalogue of the program (it has no settings table)."); }

QString NeniSoubor() { return zprava(u"sDatabazeNeniSoubor", "This is no catalogue file but a folder, a pipe or a device:"); }

QString CestaPrilisDlouha() { return zprava(u"sDatabazeCestaPrilisDlouha", "The path of the catalogue is too long (%1 bytes; the database engine takes at most %2). Move the catalogue to a folder with a shorter path:"); }

// Fill both places with one arg(path, cause) call: in chained calls, a path that contains "%2"
// would take the cause in the wrong spot.
QString NelzeZapisovat() { return zprava(u"sDatabazeNelzeZapisovat", "The catalogue %1 cannot be written: %2 You can browse it, but no change in it can be saved."); }

// This and the next two causes start in lower case because they continue the sentence of
// NelzeZapisovat at its %2.
QString SouborJenProCteni() { return zprava(u"sDatabazeSouborJenProCteni", "the file is read-only, or you may not change it."); }

QString SlozkaJenProCteni() { return zprava(u"sDatabazeSlozkaJenProCteni", "you may not write in its folder %1 (every save keeps its journal there)."); }

QString DiskJenProCteni() { return zprava(u"sDatabazeDiskJenProCteni", "its drive is mounted for reading only."); }

QString DrziWindows() { return zprava(u"sDatabazeDrziWindows", "The catalogue is open in the Windows program, or that program left its lock file; close it (or remove the lock file) first:"); }

QString PrevodDotaz() { return zprava(u"sPrevodDotaz", "The file %1 is a catalogue made by the Windows version of the program. Convert it into a catalogue of this program? The original file is kept beside it unchanged."); }

QString PrevodZrusen() { return zprava(u"sPrevodZrusen", "The conversion was cancelled; the file was left as it was:"); }

QString PrevodSelhal() { return zprava(u"sPrevodSelhal", "The converted catalogue could not be checked or put in place; the original file was left as it was:"); }

QString PrevodPocetRadku(qint64 radku)
{
    // The pair {2, radku} ties the choice {%2:row|rows} to the count, giving "row" for 1 and
    // "rows" for 5. %1 and %3 get no value here and remain for the caller.
    return Texty::Tvary(zprava(u"sPrevodPocetRadku", "The table %1 has %2 {%2:row|rows} after the conversion but %3 in the original."),
                        {{2, radku}});
}

QString PrevodHotov(qint64 tabulek, qint64 radku, qint64 obalu)
{
    // Each count is paired with its placeholder number, so a translation may reorder them. %1 and
    // %5, the two file names, are left to the caller.
    return Texty::Tvary(zprava(u"sPrevodHotov", "The catalogue %1 was converted: %2 {%2:table|tables}, %3 {%3:row|rows}, %4 {%4:cover|covers}. The original file of the Windows program is kept unchanged as %5"),
                        {{2, tabulek}, {3, radku}, {4, obalu}});
}

QString PrevodNeprevedeno() { return zprava(u"sPrevodNeprevedeno", "Not carried over (the original still holds them):"); }

QString PrevodObalySoubory() { return zprava(u"sPrevodObalySoubory", "Covers kept as files: %1, of which %2 were found in the pictures folder %3."); }

QString PrevodObalyChybi() { return zprava(u"sPrevodObalyChybi", "Missing (%1):"); }

QString PrevodObalyNajit()
{
    // The two literals join into one string; the space ending the first keeps "folder" and "on"
    // apart.
    return zprava(u"sPrevodObalyNajit", "Copy them into %1, or choose the folder that holds them as the pictures folder "
                                        "on the page %2 of the program settings and use the command \"%3\".");
}

}
