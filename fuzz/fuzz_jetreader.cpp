// The reader of older catalogue files: any bytes as a Jet file, every table read whole. The
// reader process may fail on them in any way; this process must only ever see a refusal.
#include "FuzzSupport.h"
#include "platform/ImportSource.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::start();
    // A loop inside libmdb ends at this stall, well inside the fuzzer's own timeout.
    jetReaderLimits().stallMs = 2000;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::asFile(data, size, QStringLiteral("f.mdb"));
    try {
        auto src = otevritJetSoubor(path);
        for (const QString &table : src->tables()) {
            const QStringList columns = src->columns(table);
            (void)src->rowCount(table);
            auto rows = src->rows(table);
            while (rows->next())
                for (const QString &c : columns) (void)rows->value(c).asText();
        }
    } catch (const SourceError &e) {
        if (!e.message().contains(path)) __builtin_trap();   // a refusal names the file
    }
    return 0;
}
