#pragma once
// The work of the backup dialog without the dialog: packing a closed
// catalogue with its covers (and optionally the settings and report
// templates) into backup.bck, and putting such an archive back.
//
// Nothing is deleted before its replacement is whole: the new archive is
// complete before older backups are numbered or trashed; a restore unpacks and
// checks the whole archive before it touches the catalogue or any cover, and
// replaces the catalogue file by one rename.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class TJvZlibMultiple;

namespace backup {

class BackupError : public std::runtime_error {
public:
    explicit BackupError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// What the progress window shows: a status text ([STRINGS] key, then a name
// after one space when not empty) and the bar.
struct Progress {
    std::function<void(const QString &key, const QString &name)> status;
    std::function<void(bool visible)> showBar;
    std::function<void(int position, int maximum)> bar;

    void say(const QString &key, const QString &name = QString()) const
    {
        if (status)
            status(key, name);
    }
    void setBarVisible(bool on) const
    {
        if (showBar)
            showBar(on);
    }
    void setBar(int position, int maximum) const
    {
        if (bar)
            bar(position, maximum);
    }
};

inline constexpr const char *NewestBackupName = "backup.bck";

// The highest N of the files "backup_" + N + ".bck" in the folder; 0 when none.
int highestBackupNumber(const QString &folder);

struct BackupOptions {
    QString folder;              // the backup folder
    bool includeSettings = true;
    bool deleteOlder = false;    // trash older backups instead of numbering them
    QString settingsDir;         // the folder of Settings.ini
    QString programDir;          // its Report/ holds the shipped templates
    QString userDir;             // its Report/ holds the templates installed at run time
};

// One cover path of a row of Seznam or SeznamKnih.
struct CoverPath {
    QString table;
    qint64 id = 0;
    QString column;
    QString path;
    QString title;
};

// Every non-empty cover path of every row of Seznam and SeznamKnih (the
// tables, not a filtered list), films first, in key order.
QList<CoverPath> readCoverPaths(const QString &catalogue);

// Packs the closed catalogue file into folder + "backup.bck". Covers with the
// same file name from different folders are all kept: the later ones get a
// numbered name in the archive and the archive's copy of the catalogue names
// them so. Throws BackupError (or ArchiveError); older backups and the
// catalogue are then as they were.
// The catalogue's lock is taken for the copy (refused while another program
// has it open) and the copy is SQLite's own, checked before it is packed.
// Covers (and settings files) that cannot be read are left out and listed in
// `leftOut`; names the archive cannot carry are packed under carriable ones.
void makeBackup(const QString &catalogue, const BackupOptions &options, TJvZlibMultiple &archiver,
                const Progress &progress, QStringList *leftOut = nullptr);

// An archive unpacked into a work folder and found whole.
struct RestorePackage {
    QString workDir;     // with a trailing "/"
    QString catalogue;   // the catalogue file in it
    QString oldName;     // its file name without extension
};

// Empties workDir, unpacks the archive there and checks it: every entry whole,
// a catalogue file in its root that is a sound SQLite file. Throws
// BackupError (or ArchiveError) with nothing outside workDir touched.
RestorePackage unpackBackup(const QString &archive, const QString &workDir, TJvZlibMultiple &archiver,
                            const Progress &progress);

struct RestoreTarget {
    QString catalogue;       // the file the backup replaces (closed)
    QString picturesDir;     // P, with a trailing "/"
    // Covers the replaced catalogue names; those inside P that the backup does
    // not bring back are deleted once the new catalogue is in place.
    QStringList currentCovers;
};

// Puts the package in place of the target: cover paths of the package's
// catalogue become P + the file name with the old catalogue name replaced by
// the new one (Nastaveni_DB.Ulozeni_obrazku := P), the covers go into P under
// those names, the catalogue file is replaced. Refused (BackupError) with
// nothing changed while another program holds the catalogue. Everything new is
// first put beside its place, then all is swapped by renames listed in a
// journal: a failure, or a crash once the journal is replayed, leaves the old
// catalogue with its covers or the new one with its covers, never a mix.
void installBackup(const RestorePackage &package, const RestoreTarget &target, const Progress &progress);

// Replays what an interrupted restore of this catalogue left (rolls its renames
// back, or finishes one that had completed); call with the catalogue's lock
// held, before opening it. True when there was something to replay.
bool recoverInterruptedRestore(const QString &catalogue);

// Settings files into settingsDir (the e-mail password's key file is neither
// packed nor replaced), [SETTINGS] Databaze and
// UniverzalniObal written into its Settings.ini, report templates into
// userDir + "Report/" and "Report/Cover/" (never the program folder).
void installSettings(const RestorePackage &package, const QString &settingsDir, const QString &userDir,
                     const QString &databasePath, const QString &universalCover);

// Starts the program's executable anew once this process has ended (the
// single-instance check of the new start would otherwise find this one).
bool restartAfterExit();

} // namespace backup
