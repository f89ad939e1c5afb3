#pragma once
// Writing a file whole or not at all: the bytes go to a new name beside the target and take
// the target's name (replacing a file there) only when every byte is written, so a failed
// copy never leaves a half-written file under the name.
#include <QByteArray>
#include <QString>

// Copies `zdroj` over `cil`; false with the reason in `chyba` when it fails.
bool KopirovatSoubor(const QString &zdroj, const QString &cil, QString *chyba = nullptr);
// Writes `data` as the file `cil`; false with the reason in `chyba` when it fails.
bool ZapsatSoubor(const QString &cil, const QByteArray &data, QString *chyba = nullptr);
