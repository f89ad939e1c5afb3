#pragma once
// Moving every cover of the films and books tables between picture files and the
// catalogue, and pointing every cover path at another folder.
#include <QString>
#include <functional>

#include "database/BlobObalu.h"

class TDM;

namespace CoverStorage {

// The file of a cover kept on disk: pictures folder + catalogue name without extension
// + "_", "_2_", "_3_" (books "_book_", "_book_2_", "_book_3_") + row id + extension.
QString NazevSouboruObalu(const QString &picturesFolder, const QString &catalogue, bool books, int cover, int id,
                          DruhObrazku kind);
// The file name part of a stored path: after the last "/", "\" or ":".
QString fileNamePart(const QString &path);

// What the long commands report while they run.
struct Progress {
    std::function<void(int total)> start;            // number of records of both tables
    std::function<void(const QString &title)> step;  // one record reached
};

struct Result {
    int moved = 0;     // covers converted or paths changed
    int kept = 0;      // covers left as they were (a file that is no picture, one outside the folder)
};

// Each works on the whole tables and gives the films and books lists their own query
// (filter and order) back afterwards, also when it ends with an error, which it throws.
// Covers kept as files become stored pictures; the files inside the catalogue's pictures
// folder are then deleted, files elsewhere are left where they are.
Result intoCatalogue(TDM &dm, const QString &picturesFolder, const Progress &progress = {});
// Stored pictures become files in the pictures folder (which must exist).
Result toFiles(TDM &dm, const QString &picturesFolder, const QString &catalogue, const Progress &progress = {});
// Every non-empty cover path becomes `folder` + its file name (the folder text as given).
Result repointPaths(TDM &dm, const QString &folder);

} // namespace CoverStorage
