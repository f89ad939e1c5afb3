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

// Removes the partial files a write above left in `slozka` ("<name>.part<PID>-<N>") whose
// process is no longer running, and with `vlastni` this process's too. The count removed.
int SmazatNedokonceneSoubory(const QString &slozka, bool vlastni = false);

// Removes the folders beside `cil` that runs of processes no longer running were building
// (see NovaSlozkaVedle). The count removed.
int SmazatOpusteneSlozky(const QString &cil);
// A folder beside `cil` for building its new content ("<parent>/.<name>.new-<PID>"), made
// empty; the ones earlier runs were killed with go first. Empty when it cannot be made.
QString NovaSlozkaVedle(const QString &cil, QString *chyba = nullptr);
// Puts the folder `nova` in the place of `cil` in one step, its files on the disk first: a
// reader, a kill or a power cut finds the old folder or the new one, never a mixture. The
// old folder is deleted afterwards. False with the reason when `cil` stays as it was.
bool NahraditSlozku(const QString &nova, const QString &cil, QString *chyba = nullptr);
// `cil` made a second name of the file `zdroj` where the file system allows, else a copy.
bool PropojitSoubor(const QString &zdroj, const QString &cil, QString *chyba = nullptr);
