// The folder archive of backups and cards: any bytes unpacked into an empty folder.
#include "FuzzSupport.h"
#include "database/ArchivSlozky.h"

TABULON_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString archive = FuzzSupport::asFile(data, size, QStringLiteral("a.bck"));
    try {
        TJvZlibMultiple().RozbalitArchiv(archive, FuzzSupport::freshFolder(QStringLiteral("out")), true, true);
    } catch (const std::exception &) {
    }
    return 0;
}
