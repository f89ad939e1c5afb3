#pragma once
// The update server's side of the update check: its information pages, the version rule,
// the import-definition package and the installation of its files.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/HttpGet.h"

// What an information page offers (one tag a line, see ParseUpdateInfo).
struct UpdateInfo {
    QString product, version, download, clientSideName, runParameters, redirection, author, email;
    // A page counts only with a product and a version.
    bool valid() const { return !product.isEmpty() && !version.isEmpty(); }
};

// A line holding META NAME=" (capitals) names a tag up to the next quote; its value follows
// CONTENT=" (any case) up to the next quote, at most 255 characters on. Tags other than the
// eight known ones are ignored.
UpdateInfo ParseUpdateInfo(const QString &page);

// Whether `offered` is newer than `current`: dotted parts compared as numbers from the left (a
// part that is no number counts 0), over the parts of `current` only.
bool IsNewerVersion(const QString &current, const QString &offered);

struct UpdateInfoResult {
    bool ok = false;        // a page was read; `info` may still lack product or version
    UpdateInfo info;
    QByteArray page;        // the last page read
    QString error;
    NetFailure failure = NetFailure::None;
    int status = 0;         // the HTTP status of the failed page
};
// Reads the information page at `url`, following its redirection tag to at most
// `maxRedirections` further pages; a chain that comes back to a page already read fails.
UpdateInfoResult FetchUpdateInfo(const QString &url, const HttpLimits &limits = {}, int maxRedirections = 5);

struct UnpackResult {
    bool ok = false;
    QStringList files;      // names written into the folder
    QStringList refused;    // entry names not written
    QString error;
};
// Writes the ".ini" entries of the ZIP archive `zipPath` into `folder`. An entry whose name is
// empty, absolute, holds a path separator or "..", or does not end in ".ini" is refused, as is
// one larger than `maxEntryBytes`; nothing is written outside `folder`. Fails, writing none of
// them, for an archive that cannot be read or an entry whose size or checksum is not what its
// header says. `progress` hears the entries done and their count (on the calling thread).
UnpackResult UnpackDefinitions(const QString &zipPath, const QString &folder, qint64 maxEntryBytes = 4 * 1024 * 1024,
                               const std::function<void(qint64 done, qint64 total)> &progress = {});

// The installed version of a definition file: [VERZE] verze of `userFolder`'s file of that
// name, else of `programFolder`'s, else 0.
int InstalledDefinitionVersion(const QString &name, const QString &userFolder, const QString &programFolder);

// Installs each "*.ini" of `downloadFolder` into `userFolder` when its [VERZE] verze is higher
// than the installed one and `runningVersion` is not older than its [VERZE] program (default
// "4.0.0.0"). Returns the names installed; a file that cannot be copied is skipped.
QStringList InstallDefinitions(const QString &downloadFolder, const QString &userFolder,
                               const QString &programFolder, const QString &runningVersion);
