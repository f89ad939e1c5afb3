#pragma once
// Compaction and key repair of a catalogue file, shared by both programs.
// Each works on a private handle of its own and holds the catalogue's lock file
// while it runs, so no program opens the file meanwhile.
#include "platform/db/CatalogueLock.h"
#include "platform/db/DbError.h"

#include <QString>

namespace db {

// What went wrong, for a window that tells it in its own words.
// NotAFile: a folder, a pipe or a device stands under the name.
enum class FailureKind { Other, Missing, NotAFile, NotCatalogue, WindowsCatalogue, InUse, Damaged, CannotOpen, CannotWrite };
// Named where the repair raised the error, else read from the engine's result code.
FailureKind failureKind(const std::exception &e);
// Who holds the catalogue when the repair found it in use (its lock, the program and process);
// empty otherwise.
QString failureHolder(const std::exception &e);

// Whether the file starts as a database of the Windows program does (a Jet file).
bool isJetFile(const QString &path);

// Writes a compacted copy to path + "x" (VACUUM INTO), checks it with
// PRAGMA integrity_check and puts it in the file's place by one rename, so the
// catalogue is never only under the "x" name. A link is followed: the file it
// names is compacted, the link stays. Throws DbError; on any failure
// the file is as it was and no copy is left behind.
void compactCatalogue(const QString &path);

// Gives every table that lacks it the key on Id_radku (a table with no such
// column, with empty or repeated values, or a view is passed over, as the
// index statement fails there), then REINDEX and PRAGMA integrity_check.
// Returns how many tables got their key. Throws DbError when the file cannot
// be opened, is locked elsewhere, or is damaged.
int rebuildPrimaryIndexes(const QString &path);

// The share of the file's pages that compaction would give back (free pages).
double reclaimableShare(const QString &path);
// Compacts only when at least `threshold` of the file is free pages (copying a
// file with nothing to reclaim would only cost time); true when it compacted.
// Throws as compactCatalogue does.
bool compactCatalogueIfWorthwhile(const QString &path, double threshold = 0.1);

// What PRAGMA integrity_check finds wrong with the file; empty when sound.
// Throws DbError when it is no SQLite file or cannot be opened.
QString catalogueProblems(const QString &path);

} // namespace db

// True when the catalogue was compacted; false on any failure, the file then
// being untouched. `kind` tells what failed.
// `holder` names who holds the catalogue when it is in use.
bool KomprimovatDatabazi(const QString &path, QString *error = nullptr, db::FailureKind *kind = nullptr,
                         QString *holder = nullptr);
// The compaction at exit: only when it reclaims a tenth of the file or more.
bool KomprimovatDatabaziPriUkonceni(const QString &path, QString *error = nullptr);
