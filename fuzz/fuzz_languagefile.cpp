// The language file reader: any bytes as a language, then every text looked up.
#include "FuzzSupport.h"
#include "texts/Texty.h"

TABULON_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Texty::NacistJazyk(FuzzSupport::asFile(data, size, QStringLiteral("lang.ini")));
    for (const Texty::Entry &e : Texty::entries())
        (void)Texty::text(QString::fromLatin1(e.section), QString::fromLatin1(e.key));
    return 0;
}
