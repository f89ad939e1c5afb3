/*
 * Loads the web engine's library on first demand and hands out the one module object it provides.
 * Modul does the work; a success is kept for the rest of the run, while a failure leaves its
 * reason for Duvod and is tried again at the next call.
 */
#include "platform/WebModul.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include "platform/WebEngineGl.h"

namespace Web {
namespace {
QString slozka;
QString duvod;
WebModul *modul = nullptr;
}

QString Soubor()
{
    const QString dir = !slozka.isEmpty() ? slozka
                        : QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                        : QString();
    return QDir(dir).filePath(QStringLiteral("tabulon_web.so"));
}

// Has an effect on loading only until the module is there.
void NastavitSlozku(const QString &folder) { slozka = folder; }

bool Nacten() { return modul; }

QString Duvod() { return duvod; }

WebModul *Modul()
{
    // Must come before the engine is loaded and can create any page.
    WebEngineGl::ensureShareContext();
    if (!modul) {
        // Never unloaded: the engine's objects and its threads live as long as the program.
        QLibrary lib(Soubor());
        lib.setLoadHints(QLibrary::PreventUnloadHint);
        if (!lib.load()) {
            duvod = lib.errorString();
            return nullptr;
        }
        auto vstup = reinterpret_cast<TabulonWebVstup>(lib.resolve("tabulon_web_modul"));
        // The entry point is given the version expected here; a null answer is reported as a
        // version mismatch.
        modul = vstup ? vstup(WebModul::kVerze) : nullptr;
        if (!modul) {
            duvod = QStringLiteral("%1: %2").arg(lib.fileName(), vstup ? QStringLiteral("another version")
                                                                        : lib.errorString());
            return nullptr;
        }
        duvod.clear();
    }
    return modul;
}
}
