// The settings and card reader: any bytes, every read it offers, the program's settings read
// from them as at start, then a write back.
#include "FuzzSupport.h"
#include "platform/IniFile.h"
#include "settings/Nastaveni.h"

TABULON_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::asFile(data, size, QStringLiteral("f.ini"));
    IniFile ini(path);
    for (const QString &section : ini.ReadSections()) {
        for (const QString &key : ini.ReadSection(section))
            (void)ini.ReadString(section, key, QString());
        (void)ini.ReadList(section);
    }
    {
        NastaveniProgramu n;
        TStavDotazu stav;
        NacistNastaveni(ini, n, stav);
    }
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    ini.EraseSection(QStringLiteral("COMBOBOXSQL"));
    (void)ini.UpdateFile();
    return 0;
}
