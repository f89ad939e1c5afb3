#pragma once
// The folder archive: a run of entries (folder text, name, sizes, one zlib
// stream each) with no header or trailer. Names are Windows-1250 bytes with
// "\" separators, as archives made on Windows carry them.
#include <QObject>
#include <QString>
#include <functional>
#include <stdexcept>

class ArchiveError : public std::runtime_error {
public:
    enum class Kind { Open, Create, Read, Write, Compression, Decompression, TooLarge };
    ArchiveError(Kind kind, const QString &message);
    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

class TJvZlibMultiple : public QObject {
    Q_OBJECT
public:
    explicit TJvZlibMultiple(QObject *owner = nullptr);

    bool StorePaths = true;
    // Linux has no share modes; kept so callers can set it as on Windows.
    bool IgnoreExclusive = false;
    int CompressionLevel = -1;
    bool ForceDirectoriesFlag = true;
    // What one unpacking may write, by the sizes the entries declare (an entry never writes
    // more than it declares); 0 is no bound. An archive beyond either is refused before its
    // first byte is written.
    quint64 MaxEntrySize = 0;
    quint64 MaxTotalSize = 0;

    using TFileEvent = std::function<void(QObject *Sender, const QString &FileName)>;
    using TFileBeforeWriteEvent = std::function<void(QObject *Sender, const QString &FileName, bool &WriteFile)>;
    using TFileAfterWriteEvent = std::function<void(QObject *Sender, const QString &FileName, quint32 FileSize)>;
    using TProgressEvent = std::function<void(QObject *Sender, int Position, int Total)>;
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    TFileEvent OnCompressingFile;
    TFileEvent OnCompressedFile;
    TFileBeforeWriteEvent OnDecompressingFile;
    TFileAfterWriteEvent OnDecompressedFile;
    TProgressEvent OnProgress;
    TNotifyEvent OnCompletedAction;

    // Both throw ArchiveError. The archive is written under a temporary name and
    // replaces archiveFile only when complete.
    void ZabalitSlozku(const QString &folder, bool recursive, const QString &archiveFile);
    // Entries with "..", absolute paths, drive letters or separators inside a
    // name are passed over; no symbolic link below targetFolder is followed; a
    // file is written under a temporary name and renamed only when its data
    // was whole, so a damaged or truncated entry leaves no partial file.
    void RozbalitArchiv(const QString &archiveFile, const QString &targetFolder,
                        bool relativeFolders, bool overwrite);

    // Packs the given files under the given folder texts ("Picture/" or
    // "Picture\\"), in list order, with the same events and the same
    // temporary name as ZabalitSlozku.
    struct Source {
        QString folderText;
        QString name;
        QString path;
    };
    void packFiles(const QList<Source> &files, const QString &archiveFile);

    // An entry's stored folder text and name are safe to unpack.
    static bool isSafeEntry(const QString &folderText, const QString &name);

protected:
    virtual void DoProgress(int Position, int Total);

private:
    class Writer;
    class Reader;
};
