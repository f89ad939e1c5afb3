// The language file reader: any bytes as a language, then every text looked up and the
// quick-filter letters read.
#include "FuzzSupport.h"
#include "texts/Texty.h"

TABULON_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::asFile(data, size, QStringLiteral("lang.ini"));
    Texty::NacistJazyk(path);
    const Texty::Abeceda a = Texty::PismenaAbecedy(path);
    if (a.pismena.size() > Texty::MaxPismenAbecedy)
        __builtin_trap();
    for (const Texty::Entry &e : Texty::entries())
        (void)Texty::text(QString::fromLatin1(e.section), QString::fromLatin1(e.key));
    return 0;
}
