/*
 * Starts SANE and copies its device list on construction, takes a single frame from a named device
 * on request, and shuts SANE down at the end. A scan opens the device, starts it, asks for the
 * parameters and reads raw bytes until the end of the frame, which are then converted to 32-bit
 * pixels. The device is closed before the scan returns, so none is still open when SANE exits.
 */
#include "platform/Scanner.h"

#include <sane/sane.h>
#include <vector>

namespace {

// A scanned page larger than this is refused instead of exhausting memory.
constexpr qint64 kLargestScan = qint64(512) * 1024 * 1024;

QString status(SANE_Status s)
{
    return QString::fromLocal8Bit(sane_strstatus(s));
}

// Cancels and closes the device on every way out of a scan, early failures included.
struct Handle {
    SANE_Handle h = nullptr;
    ~Handle()
    {
        if (h) {
            sane_cancel(h);
            sane_close(h);
        }
    }
};

QImage toImage(const SANE_Parameters &p, const std::vector<uchar> &data)
{
    const int width = p.pixels_per_line;
    if (width <= 0 || p.bytes_per_line <= 0)
        return {};
    // The height comes from the bytes received, since SANE reports -1 lines when the length is not
    // known beforehand. An incomplete last row is dropped.
    const int lines = int(data.size() / size_t(p.bytes_per_line));
    if (lines <= 0)
        return {};
    const bool colour = p.format == SANE_FRAME_RGB;
    if (!colour && p.format != SANE_FRAME_GRAY)
        return {};
    QImage image(width, lines, QImage::Format_RGB32);
    for (int y = 0; y < lines; ++y) {
        const uchar *row = data.data() + size_t(y) * size_t(p.bytes_per_line);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            auto sample = [&](int channel) -> int {
                // Colour samples lie interleaved: green of pixel 2 is sample 2 * 3 + 1 = 7.
                const int index = colour ? x * 3 + channel : x;
                switch (p.depth) {
                case 1:   // 1 is black in SANE's line art
                    // The leftmost pixel is the highest bit: index 10 is byte 1, mask 0x20.
                    return (row[index / 8] & (0x80 >> (index % 8))) ? 0 : 255;
                case 16:
                    return row[index * 2 + 1];   // high byte of the host-order sample (little-endian)
                default:
                    return row[index];
                }
            };
            if (colour)
                out[x] = qRgb(sample(0), sample(1), sample(2));
            else {
                const int v = sample(0);
                out[x] = qRgb(v, v, v);
            }
        }
    }
    return image;
}

}

ScannerSession::ScannerSession()
{
    SANE_Int version = 0;
    if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
        return;
    // Set before the devices are listed: if listing fails, SANE still counts as available and is
    // still shut down.
    m_ready = true;
    const SANE_Device **list = nullptr;
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list)
        return;
    for (int i = 0; list[i]; ++i) {
        const SANE_Device *d = list[i];
        m_names << QString::fromLocal8Bit(d->name);
        m_descriptions << QStringLiteral("%1 %2 (%3)")
                              .arg(QString::fromLocal8Bit(d->vendor), QString::fromLocal8Bit(d->model),
                                   QString::fromLocal8Bit(d->type));
    }
}

ScannerSession::~ScannerSession()
{
    if (m_ready)
        sane_exit();
}

QImage ScannerSession::acquire(const QString &deviceName, QString *error)
{
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return QImage();
    };
    if (!m_ready)
        return fail(QStringLiteral("SANE is not available"));
    Handle device;
    SANE_Status s = sane_open(deviceName.toLocal8Bit().constData(), &device.h);
    if (s != SANE_STATUS_GOOD) {
        // Nothing was opened, so the destructor must have nothing to close.
        device.h = nullptr;
        return fail(deviceName + QStringLiteral(": ") + status(s));
    }
    s = sane_start(device.h);
    if (s != SANE_STATUS_GOOD)
        return fail(status(s));
    // Asked after the start, because SANE guarantees exact parameters only from then on.
    SANE_Parameters p{};
    s = sane_get_parameters(device.h, &p);
    if (s != SANE_STATUS_GOOD)
        return fail(status(s));
    std::vector<uchar> data;
    // Only saves reallocations; an unknown or excessive size is left to the limit in the loop.
    if (p.lines > 0 && p.bytes_per_line > 0 && qint64(p.lines) * p.bytes_per_line <= kLargestScan)
        data.reserve(size_t(p.lines) * size_t(p.bytes_per_line));
    std::vector<uchar> buffer(64 * 1024);
    for (;;) {
        SANE_Int length = 0;
        s = sane_read(device.h, buffer.data(), SANE_Int(buffer.size()), &length);
        if (s == SANE_STATUS_EOF)
            break;
        if (s != SANE_STATUS_GOOD)
            return fail(status(s));
        data.insert(data.end(), buffer.begin(), buffer.begin() + length);
        if (qint64(data.size()) > kLargestScan)
            return fail(QStringLiteral("scanned page too large"));
    }
    // One image is taken: the handle's cancel ends any further page of the device.
    QImage image = toImage(p, data);
    if (image.isNull())
        return fail(QStringLiteral("unsupported scan format"));
    return image;
}
