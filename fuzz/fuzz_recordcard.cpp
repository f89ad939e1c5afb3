// A record card: any bytes opened as a card, its values and covers read.
#include "FuzzSupport.h"
#include "queries/KartaZaznamu.h"

TABULON_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString card = FuzzSupport::asFile(data, size, QStringLiteral("c.vmc"));
    try {
        // The base folder is emptied for each input, so nothing a previous card unpacked can
        // influence this one.
        Karta::OtevrenaKarta k(card, FuzzSupport::freshFolder(QStringLiteral("base")));
        // Either part may be absent from a card; its null pointer is skipped below.
        for (const auto *z : {k.film ? &*k.film : nullptr, k.kniha ? &*k.kniha : nullptr}) {
            if (!z)
                continue;
            for (const QString &key : z->klice)
                (void)z->hodnota(key);
            // Covers are decoded inside the same try, so the first one that throws ends this
            // input.
            for (const QString &cover : z->obaly)
                (void)Karta::ObrazekKarty(cover, true);
        }
    } catch (const std::exception &) {
    }
    return 0;
}
