#pragma once
// Read-only access to the tables of an older catalogue file, value by value, with the
// kind each column stores: texts, whole numbers, money, flags, date-times and bytes are
// read as values, never through a text formatting of the reader.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

struct SourceValue {
    enum class Kind { Null, Text, Integer, Real, Money, Flag, DateTime, Bytes };
    Kind kind = Kind::Null;
    QString text;          // Text
    qint64 integer = 0;    // Integer; Money in ten-thousandths
    double real = 0;       // Real
    bool flag = false;     // Flag
    QDateTime dateTime;    // DateTime (local, no zone)
    QByteArray bytes;      // Bytes

    bool isNull() const { return kind == Kind::Null; }
    static SourceValue ofText(const QString &t) { SourceValue v; v.kind = Kind::Text; v.text = t; return v; }
    static SourceValue ofInteger(qint64 i) { SourceValue v; v.kind = Kind::Integer; v.integer = i; return v; }
    static SourceValue ofReal(double d) { SourceValue v; v.kind = Kind::Real; v.real = d; return v; }
    static SourceValue ofMoney(qint64 tenThousandths) { SourceValue v; v.kind = Kind::Money; v.integer = tenThousandths; return v; }
    static SourceValue ofFlag(bool f) { SourceValue v; v.kind = Kind::Flag; v.flag = f; return v; }
    static SourceValue ofDateTime(const QDateTime &d) { SourceValue v; v.kind = Kind::DateTime; v.dateTime = d; return v; }
    static SourceValue ofBytes(const QByteArray &b) { SourceValue v; v.kind = Kind::Bytes; v.bytes = b; return v; }

    // The value as the user would type it: numbers with "." and no grouping, money with
    // its decimals as needed, dates as ISO text; empty for null and bytes.
    QString asText() const;
};

// Why a source was refused. The windows word each kind in the user's language
// (Texty::PricinaZdroje) with the names the error carries.
enum class SourceFailure {
    Other,          // the message is the user's text already
    Missing,        // names: file
    CannotRead,     // names: file
    NotJetFile,     // names: file
    CannotOpen,     // names: file
    Damaged,        // names: file
    Endless,        // names: file (the reader did not come to an end)
    ReaderMissing,  // names: the reader program
    NoTable,        // names: file, table
    NoColumn,       // names: table, column
    NoContacts,     // no names
    WindowsCatalogue, // no names: a catalogue of the Windows program, which is opened (and converted), not imported
};

class SourceError : public std::runtime_error {
public:
    explicit SourceError(const QString &message) : std::runtime_error(message.toStdString()) {}
    // `detail` is the technical account (English, with the system's cause) kept for logs.
    SourceError(SourceFailure kind, QStringList names, const QString &detail)
        : std::runtime_error(detail.toStdString()), m_kind(kind), m_names(std::move(names))
    {
    }
    QString message() const { return QString::fromStdString(what()); }
    SourceFailure kind() const { return m_kind; }
    const QStringList &names() const { return m_names; }

private:
    SourceFailure m_kind = SourceFailure::Other;
    QStringList m_names;
};

// The rows of one table, read forward once.
class SourceRows {
public:
    virtual ~SourceRows() = default;
    // Moves to the next row (the first on the first call); false past the last.
    virtual bool next() = 0;
    virtual bool has(const QString &column) const = 0;   // letter case ignored
    // The current row's value; throws SourceError for a column the table lacks.
    virtual SourceValue value(const QString &column) const = 0;
    // A column's place for at(), found once per table (letter case ignored); -1 when the table
    // lacks it. at() takes a place from indexOf and reads no names, for a reader that goes
    // through many rows.
    virtual int indexOf(const QString &column) const = 0;
    virtual const SourceValue &at(int index) const = 0;
};

class ImportSource {
public:
    virtual ~ImportSource() = default;
    virtual QStringList tables() const = 0;   // user tables only
    bool hasTable(const QString &table) const { return tables().contains(table, Qt::CaseInsensitive); }
    // Column names in table order; throws SourceError when the table is missing.
    virtual QStringList columns(const QString &table) const = 0;
    bool hasColumn(const QString &table, const QString &column) const
    {
        return hasTable(table) && columns(table).contains(column, Qt::CaseInsensitive);
    }
    // The declared type of each column in table order, in the words of the catalogue's own
    // statements ("AUTOINCREMENT", "TEXT(50)", "MEMO", "BYTE", "SHORT", "INTEGER", "SINGLE",
    // "DOUBLE", "MONEY", "DATETIME", "LOGICAL", "OLEOBJECT"); empty where the source does not
    // know it. Throws SourceError when the table is missing.
    virtual QStringList columnTypes(const QString &table) const
    {
        return QStringList(columns(table).size(), QString());
    }
    virtual int rowCount(const QString &table) const = 0;   // throws when missing
    virtual std::unique_ptr<SourceRows> rows(const QString &table) = 0;   // throws when missing
};

// A Jet database file (the older catalogues' format) read through libmdb. Throws
// SourceError when the file cannot be opened, is not a Jet file or is damaged. libmdb runs in
// a process of its own (tabulon-jetreader, beside the program) under the limits below, so a
// file that crashes it or makes it loop ends in that error; each rows() is a run of its own.
std::unique_ptr<ImportSource> otevritJetSoubor(const QString &path);

struct JetReaderLimits {
    int stallMs = 10000;       // longest wait for the reader's next output
    int memoryMb = 1024;       // the reader's address space (bound values take 1 MB a column)
    int cpuSeconds = 60;       // the reader's processor time for one run, and as much again
    int cpuSecondsPerMb = 2;   // for every MB of the file
};
JetReaderLimits &jetReaderLimits();

// The declared type (ImportSource::columnTypes) of a Jet column: libmdb's type code, its size as
// the file stores it, whether it is a counter, and whether the file is Jet 3.
QString jetDeclaredType(int jetType, int size, bool counter, bool jet3);

// A Jet date-time: days since 30 December 1899, the fraction the time of day (for days
// before that date the fraction still counts forward from midnight). A value outside the
// years 100-9999 that Jet stores (a damaged one, NaN, infinity) gives the empty date.
QDateTime jetDateTime(double value);

// The picture inside an OLE column's bytes: the BMP or JPEG file found past an OLE
// header when there is one (or the bytes themselves when they start as one), with its
// kind; empty when none is found. Nothing is decoded.
struct OlePicture {
    enum class Kind { None, Bitmap, Jpeg };
    Kind kind = Kind::None;
    QByteArray data;
};
OlePicture obrazekZOle(const QByteArray &bytes);
