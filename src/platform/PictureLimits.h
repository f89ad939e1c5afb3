#pragma once
// What a picture decode may cost. Covers come from files, catalogues, cards and downloads
// that anyone may have made: a picture is refused before decoding when its own structure, or
// that of a picture it holds (an icon's PNG), declares more than it holds, whatever its name
// says it is; and no decode may allocate more than a cover ever needs.
#include <QByteArray>
#include <QImage>
#include <QString>

class QImageReader;

namespace PictureLimits {

constexpr int AllocationMb = 256;

// Call before size() or read(): false (with the reason) when the picture is refused; the
// reader then has the allocation cap set.
bool check(QImageReader &reader, QString *error = nullptr);

// The check, then the decode: a null picture (with the reason) when refused or unreadable.
QImage read(QImageReader &reader, QString *error = nullptr);
// The bytes of a picture of `format` (none: by its content).
QImage read(const QByteArray &data, const char *format = nullptr, QString *error = nullptr);

} // namespace PictureLimits
