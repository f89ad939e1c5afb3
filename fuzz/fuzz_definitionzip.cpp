// The import-definition package: any bytes as the downloaded ZIP.
#include "FuzzSupport.h"
#include "platform/WebUpdate.h"

TABULON_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString zip = FuzzSupport::asFile(data, size, QStringLiteral("d.zip"));
    (void)UnpackDefinitions(zip, FuzzSupport::freshFolder(QStringLiteral("defs")));
    return 0;
}
