// Cover decoders: any bytes as a stored cover value and as a picture of each kind.
#include "FuzzSupport.h"
#include "database/BlobObalu.h"
#include "editing/PictureHelpers.h"

TABULON_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        (void)NacistObrazek(NactiBlobObalu(bytes));
    } catch (const std::exception &) {
    }
    for (DruhObrazku kind : {DruhObrazku::Png, DruhObrazku::Jpeg, DruhObrazku::Bitmapa, DruhObrazku::Gif}) {
        const ObrazekObalu cover{kind, bytes};
        try {
            (void)NacistObrazek(cover);
        } catch (const std::exception &) {
        }
        try {
            (void)InfoObrazku(cover);
        } catch (const std::exception &) {
        }
    }
    return 0;
}
