#pragma once
// What every fuzz target needs: a toolkit instance (picture plugins, text codecs) and the
// input as a file, since the readers under test read files.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

namespace FuzzSupport {

inline QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

inline void start()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static auto *app = new QGuiApplication(argc, argv);
    (void)app;
}

// The input written to a file of that name in the work folder; its path.
inline QString asFile(const uint8_t *data, size_t size, const QString &name)
{
    const QString path = workDir().filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

// An empty folder for what a reader writes.
inline QString freshFolder(const QString &name)
{
    QDir dir(workDir().filePath(name));
    dir.removeRecursively();
    QDir().mkpath(dir.path());
    return dir.path() + QLatin1Char('/');
}

} // namespace FuzzSupport

#define TABULON_FUZZ_INIT                                                                                              \
    extern "C" int LLVMFuzzerInitialize(int *, char ***)                                                               \
    {                                                                                                                  \
        FuzzSupport::start();                                                                                          \
        return 0;                                                                                                      \
    }
