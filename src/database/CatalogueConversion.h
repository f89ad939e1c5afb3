#pragma once
// Turning a catalogue of the Windows program (a Jet file) into a catalogue of ours. The new
// file takes the original's name, so cover files named after the catalogue, its backups and
// the stored setting keep working; the original is kept beside it, byte for byte.
#include "platform/ImportSource.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace CatalogueConversion {

// What a conversion shows as it goes. `table` starts a table (its name, its place among
// `tables`, its rows); `rows` reports the rows done in it, and stops the conversion when it
// returns false.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void table(const QString &name, int index, int tables, int rows) = 0;
    virtual bool rows(int done) = 0;
};

struct Result {
    QString version;          // the file's version as it was read
    QString original;         // where the original file is now
    int tables = 0;
    qint64 rows = 0;
    int covers = 0;           // covers written into the cover tables
    QStringList notCarried;   // "table #key: column (value)" of each value or picture left out
    struct CoverFile {
        QString where;        // "table #key: column"
        QString path;         // as the catalogue keeps it
    };
    QList<CoverFile> coverFiles;   // covers of the lists kept as files
    QString picturesFolder;        // the settings row's pictures folder, as kept
};

class Cancelled : public std::exception {
public:
    const char *what() const noexcept override { return "The conversion was cancelled"; }
};

// The file's version is off the upgrade chain; nothing was written.
class VersionRefused : public std::exception {
public:
    explicit VersionRefused(QString version) : m_version(std::move(version)) {}
    const char *what() const noexcept override { return "The catalogue's version is not one this program opens"; }
    const QString &version() const { return m_version; }

private:
    QString m_version;
};

// The version in the source's settings row. Throws SourceError when the source has no settings
// table (it is no catalogue) and VersionRefused when the program does not open that version.
QString ReadVersion(ImportSource &source);

// Writes every table, column and row of `source` into a new catalogue file at `target` (which
// must not exist), in one transaction. Keys are kept and counters continue after the highest;
// covers go to the cover tables. Throws SourceError, db::DbError or Cancelled, leaving no file.
Result ConvertInto(ImportSource &source, const QString &target, ProgressView *progress = nullptr);

// The whole conversion of the Jet file at `path`: the version is checked before anything is
// written, the new file is written under a temporary name beside it and checked (integrity,
// the row count of every table), then the original is kept under KeptOriginalName and the new
// file takes `path`. Until that last rename `path` is the untouched original; after it, the
// whole converted catalogue. Throws ChybaDatabaze (held by another program, check failed),
// VersionRefused, Cancelled, SourceError or db::DbError.
Result ConvertFile(const QString &path, ProgressView *progress = nullptr);

// Whether a lock file of the Windows program lies beside `path` (it names no holder of ours);
// `lockFile` then names it. Such a file is not converted, nor its lock taken over.
bool HeldByWindowsProgram(const QString &path, QString *lockFile = nullptr);

// A free name beside `path` for the kept original: "Filmy.mdb" -> "Filmy (Windows).mdb",
// then "Filmy (Windows 2).mdb" and on.
QString KeptOriginalName(const QString &path);

// How the Jet file is read (tests put a source of their own here).
inline std::function<std::unique_ptr<ImportSource>(const QString &path)> OpenSource = otevritJetSoubor;

// The progress window of the program (none: the conversion runs unseen).
inline std::function<std::unique_ptr<ProgressView>()> ProgressWindow;

// The open path's step for a Jet file at `path`: reads its version (refusing it as ReadVersion
// does), asks whether to convert it; on yes converts it
// with the progress window and returns the message for the user (what was converted, where
// the original is, what was not carried). Throws ChybaDatabaze for no (today's refusal), a
// cancel or a failure, SourceError, and VersionRefused.
QString OfferConversion(const QString &path);

}  // namespace CatalogueConversion
