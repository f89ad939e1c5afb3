#include "database/DatabazeText.h"

#include "texts/Texty.h"

QString DatabazeText(const QString &sekce, const QString &klic)
{
    return Texty::text(sekce, klic);
}

namespace {

QString zprava(const char16_t *klic, const char *vychozi)
{
    const QString text = Texty::text(u"STRINGS", klic);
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

QString KopieSelhala()
{
    return zprava(u"sZalohaKopieSelhala", "The copy of the catalogue for the backup could not be made or is damaged:");
}

}
