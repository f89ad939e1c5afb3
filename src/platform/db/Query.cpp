#include "platform/db/Query.h"

#include "platform/DateHelper.h"
#include "platform/db/ColumnTexts.h"
#include "platform/db/Covers.h"
#include "platform/db/DbInternal.h"
#include "platform/db/JetSql.h"
#include "platform/db/ReadAhead.h"
#include "platform/db/RowInserter.h"
#include "platform/db/SqlTokens.h"

#include <QDataStream>
#include <QFileInfo>
#include <QtEndian>
#include <QHash>
#include <QThread>
#include <QThreadPool>
#include <QSet>
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <latch>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace db {

using internal::Stmt;


namespace {

std::atomic<quint64> g_blobReads{0};
// Bytes of BLOB values taken by statements reading many rows (scans, pages, sorts).
std::atomic<quint64> g_scanBlobBytes{0};

constexpr int kPageRows = 16;
// Bytes of a memo a page of a list keeps: a cell shows no more, and a field that asks for the
// value reads the rest by the row's key.
constexpr int kMemoPrefix = 64 * 1024;
constexpr int kMaxPages = 256;
// Rows of a large table read by one thread when a list is sorted.
constexpr qint64 kRowsPerScanPart = 12500;
// Parts of a sort for each thread, taken by whichever is free.
constexpr qint64 kPartsPerThread = 4;
// Whole-table orders a list query keeps (a few MB each for a million rows).
constexpr size_t kTableOrders = 2;
// Filters whose matches are kept for a re-sort.
constexpr size_t kFilterMatches = 2;
// Bytes of a sort's scratch a list query keeps for its next sort.
constexpr size_t kKeptSortScratch = size_t(32) << 20;

// One stored value. A BLOB of a keyed query is not fetched by a scan: it is a
// placeholder holding its length until a field asks for its bytes.
struct Val {
    int type = SQLITE_NULL;
    qint64 i = 0;
    double f = 0;
    QByteArray b;
    bool loaded = true;
    bool cut = false;   // a memo's text holds only its first kMemoPrefix bytes
    bool isNull() const { return type == SQLITE_NULL; }
    double number() const { return type == SQLITE_INTEGER ? double(i) : type == SQLITE_FLOAT ? f : b.trimmed().toDouble(); }
};
using Row = std::vector<Val>;

// For statements reading many rows: the bytes of a BLOB count as read by a scan.
Val readColumn(sqlite3_stmt *s, int i, bool placeholder)
{
    Val v;
    v.type = sqlite3_column_type(s, i);
    if (placeholder) {
        // The statement selected length(col).
        if (v.type != SQLITE_NULL) {
            v.i = sqlite3_column_int64(s, i);
            v.type = SQLITE_BLOB;
            v.loaded = false;
        }
        return v;
    }
    switch (v.type) {
    case SQLITE_INTEGER: v.i = sqlite3_column_int64(s, i); break;
    case SQLITE_FLOAT: v.f = sqlite3_column_double(s, i); break;
    case SQLITE_TEXT:
        v.b = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
        break;
    case SQLITE_BLOB: {
        const void *p = sqlite3_column_blob(s, i);
        v.b = QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(s, i));
        ++g_blobReads;
        g_scanBlobBytes += quint64(v.b.size());
        break;
    }
    default: break;
    }
    return v;
}

// `kept`: the statement is stepped and unbound (or finalized) while `v` lives, so the engine
// reads the bytes where they are instead of copying them.
void bindVal(sqlite3_stmt *s, int i, const Val &v, bool kept = false)
{
    const auto del = kept ? SQLITE_STATIC : SQLITE_TRANSIENT;
    switch (v.type) {
    case SQLITE_INTEGER: sqlite3_bind_int64(s, i, v.i); break;
    case SQLITE_FLOAT: sqlite3_bind_double(s, i, v.f); break;
    case SQLITE_TEXT: {
        // A text of its own ends in a zero byte: given without its length (when it holds no other
        // zero) the engine knows that, and a text check reads it in place instead of copying it.
        const int n = int(v.b.size());
        if (n == 0) sqlite3_bind_text(s, i, "", -1, SQLITE_STATIC);
        else if (v.b.isDetached() && !std::memchr(v.b.constData(), 0, size_t(n))) sqlite3_bind_text(s, i, v.b.constData(), -1, del);
        else sqlite3_bind_text(s, i, v.b.constData(), n, del);
        break;
    }
    case SQLITE_BLOB: sqlite3_bind_blob(s, i, v.b.constData(), int(v.b.size()), del); break;
    default: sqlite3_bind_null(s, i);
    }
}

// The UTF-8 of a text whose surrogates all come in pairs, written into `room` (whose
// allocation serves again when it is its own); any other text as toUtf8() makes it.
QByteArray utf8Into(QByteArray &&room, const QString &s)
{
    const qsizetype n = s.size();
    if (!room.isDetached()) room = QByteArray();
    room.resize(n * 3);
    auto *out = reinterpret_cast<unsigned char *>(room.data());
    const char16_t *in = reinterpret_cast<const char16_t *>(s.utf16()), *end = in + n;
    while (in < end) {
        // Four ASCII units at a time: most of a catalogue's text is plain letters.
        if (end - in >= 4) {
            quint64 w;
            std::memcpy(&w, in, sizeof w);
            if (!(w & 0xFF80FF80FF80FF80ULL)) {
                out[0] = static_cast<unsigned char>(in[0]);
                out[1] = static_cast<unsigned char>(in[1]);
                out[2] = static_cast<unsigned char>(in[2]);
                out[3] = static_cast<unsigned char>(in[3]);
                in += 4;
                out += 4;
                continue;
            }
        }
        const char32_t u = *in++;
        if (u < 0x80) {
            *out++ = static_cast<unsigned char>(u);
        } else if (u < 0x800) {
            *out++ = static_cast<unsigned char>(0xC0 | (u >> 6));
            *out++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        } else if (u < 0xD800 || u > 0xDFFF) {
            *out++ = static_cast<unsigned char>(0xE0 | (u >> 12));
            *out++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        } else if (u < 0xDC00 && in < end && *in >= 0xDC00 && *in <= 0xDFFF) {
            const char32_t c = 0x10000 + ((u - 0xD800) << 10) + (*in++ - 0xDC00);
            *out++ = static_cast<unsigned char>(0xF0 | (c >> 18));
            *out++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            return s.toUtf8();   // a lone surrogate: written as the rest of the program writes it
        }
    }
    room.resize(out - reinterpret_cast<unsigned char *>(room.data()));
    return std::move(room);
}

Val textVal(const QString &s)
{
    Val v;
    v.type = SQLITE_TEXT;
    v.b = s.toUtf8();
    return v;
}
Val intVal(qint64 x)
{
    Val v;
    v.type = SQLITE_INTEGER;
    v.i = x;
    return v;
}
Val floatVal(double x)
{
    Val v;
    v.type = SQLITE_FLOAT;
    v.f = x;
    return v;
}

double roundMoney(double d) { return std::round(d * 10000.0) / 10000.0; }

bool isTextKind(FieldKind k) { return k == FieldKind::Text || k == FieldKind::Memo; }

struct ColInfo {
    QString name;
    FieldKind kind = FieldKind::Unknown;
    int size = 0;
    QString table; // origin table when known
    bool apart = false; // a cover column kept in the table's cover table
};

// The columns a table keeps in its rows (covers apart), with their kinds.
std::vector<ColInfo> tableColumns(sqlite3 *h, const QString &table)
{
    std::vector<ColInfo> all;
    Stmt s(h, QStringLiteral("PRAGMA table_info(%1)").arg(sql::quoteName(table)));
    while (s.step()) {
        ColInfo c;
        c.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 1)));
        const QString type = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 2)));
        c.kind = jet::kindFromDeclaredType(type, sqlite3_column_int(s.get(), 5) != 0, &c.size);
        c.table = table;
        all.push_back(c);
    }
    return all;
}

// A cover kept apart whose presence is not known yet: a scan never asks.
Val unknownCover()
{
    Val v;
    v.type = SQLITE_BLOB;
    v.loaded = false;
    v.i = -1;
    return v;
}

QString valText(const Val &v)
{
    switch (v.type) {
    case SQLITE_INTEGER: return QString::number(v.i);
    case SQLITE_FLOAT: return DateHelper::formatNumber(v.f);
    case SQLITE_TEXT: return QString::fromUtf8(v.b);
    case SQLITE_BLOB: return QString::fromLatin1(v.b);
    default: return {};
    }
}

QDateTime serialToDateTime(double d)
{
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    const qint64 days = qint64(std::floor(d));
    return base.addDays(days).addSecs(qint64(std::llround((d - double(days)) * 86400.0)));
}

QDateTime valDateTime(const Val &v)
{
    if (v.type == SQLITE_INTEGER || v.type == SQLITE_FLOAT) return serialToDateTime(v.number());
    if (v.type != SQLITE_TEXT) return {};
    const QString s = QString::fromUtf8(v.b);
    QDateTime d = jet::parseIsoDateTime(s);
    if (!d.isValid()) d = DateHelper::parseDateTime(s);
    return d;
}

bool valBool(const Val &v)
{
    switch (v.type) {
    case SQLITE_INTEGER: return v.i != 0;
    case SQLITE_FLOAT: return v.f != 0.0;
    case SQLITE_TEXT: {
        const QString s = QString::fromUtf8(v.b).trimmed();
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || s.isEmpty()) return false;
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok && d != 0.0;
    }
    default: return false;
    }
}

// The value text of a stored value by the field's kind.
QString displayOf(const Val &v, FieldKind kind)
{
    if (v.isNull()) return {};
    switch (kind) {
    case FieldKind::Logical: return valBool(v) ? QStringLiteral("True") : QStringLiteral("False");
    case FieldKind::DateTime: {
        const QDateTime d = valDateTime(v);
        return d.isValid() ? DateHelper::formatDateTime(d) : valText(v);
    }
    case FieldKind::Money:
        if (v.type == SQLITE_INTEGER || v.type == SQLITE_FLOAT) return DateHelper::formatNumber(roundMoney(v.number()));
        return valText(v);
    default: return valText(v);
    }
}

// Dates repeat across a list: each stored text is formatted once per statement run.
struct DisplayCache {
    QHash<QByteArray, QByteArray> texts;
};

void displayTextFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const char *k = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    const FieldKind kind = !k ? FieldKind::Unknown
                           : *k == 'D' ? FieldKind::DateTime
                           : *k == 'M' ? FieldKind::Money
                                       : FieldKind::Unknown;
    Val v;
    v.type = sqlite3_value_type(argv[0]);
    switch (v.type) {
    case SQLITE_NULL:
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
        return;
    case SQLITE_INTEGER:
        v.i = sqlite3_value_int64(argv[0]);
        if (kind != FieldKind::DateTime) {
            const QByteArray text = QByteArray::number(v.i);
            sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            return;
        }
        break;
    case SQLITE_FLOAT: v.f = sqlite3_value_double(argv[0]); break;
    default:
        v.b = QByteArray(reinterpret_cast<const char *>(sqlite3_value_blob(argv[0])), sqlite3_value_bytes(argv[0]));
        break;
    }
    DisplayCache *cache = nullptr;
    if (kind == FieldKind::DateTime && v.type == SQLITE_TEXT) {
        cache = static_cast<DisplayCache *>(sqlite3_get_auxdata(ctx, 1));
        if (!cache) {
            sqlite3_set_auxdata(ctx, 1, new DisplayCache, [](void *p) { delete static_cast<DisplayCache *>(p); });
            cache = static_cast<DisplayCache *>(sqlite3_get_auxdata(ctx, 1));   // null when the kind is not constant
        }
        if (cache) {
            const auto it = cache->texts.constFind(v.b);
            if (it != cache->texts.constEnd()) {
                sqlite3_result_text(ctx, it->constData(), int(it->size()), SQLITE_TRANSIENT);
                return;
            }
        }
    }
    const QByteArray text = displayOf(v, kind).toUtf8();
    if (cache && cache->texts.size() < 65536)
        cache->texts.insert(v.b, text);
    sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

double parseNumber(const QString &text, bool *ok)
{
    const QString s = text.trimmed();
    double d = DateHelper::locale().toDouble(s, ok);
    if (!*ok) d = s.toDouble(ok);
    if (!*ok) {
        QString t = s;
        t.replace(DateHelper::decimalSeparator(), u'.');
        d = t.toDouble(ok);
    }
    return d;
}

// Converts a value given to a field into what the column stores.
// A text as a text column stores it: a short text column refuses a longer one.
void checkTextLength(const ColInfo &c, const QString &s)
{
    if (c.kind == FieldKind::Text && c.size > 0 && s.size() > c.size)
        throw DbError(QStringLiteral("The text of field %1 is longer than %2 characters").arg(c.name).arg(c.size));
}

Val textStorage(const ColInfo &c, const QString &s)
{
    checkTextLength(c, s);
    return textVal(s);
}

Val toStorage(const ColInfo &c, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) return {};
    const int t = value.typeId();
    const bool isString = t == QMetaType::QString || t == QMetaType::QChar;
    switch (c.kind) {
    case FieldKind::Text:
    case FieldKind::Memo: {
        QString s;
        if (t == QMetaType::QDateTime || t == QMetaType::QDate)
            s = t == QMetaType::QDate ? DateHelper::formatDate(value.toDate()) : DateHelper::formatDateTime(value.toDateTime());
        else if (t == QMetaType::Double || t == QMetaType::Float)
            s = DateHelper::formatNumber(value.toDouble());
        else if (t == QMetaType::Bool)
            s = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else
            s = value.toString();
        return textStorage(c, s);
    }
    case FieldKind::Integer:
    case FieldKind::AutoInc: {
        if (isString) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty()) return {};
            bool ok = false;
            const qint64 x = s.toLongLong(&ok);
            if (!ok) throw DbError(QStringLiteral("'%1' is not a valid integer value for field %2").arg(s, c.name));
            return intVal(x);
        }
        if (t == QMetaType::Bool) return intVal(value.toBool() ? -1 : 0);
        if (t == QMetaType::Double || t == QMetaType::Float) return intVal(std::llround(value.toDouble()));
        return intVal(value.toLongLong());
    }
    case FieldKind::Float:
    case FieldKind::Money: {
        double d;
        if (isString) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty()) return {};
            bool ok = false;
            d = parseNumber(s, &ok);
            if (!ok) throw DbError(QStringLiteral("'%1' is not a valid number for field %2").arg(s, c.name));
        } else {
            d = value.toDouble();
        }
        return floatVal(c.kind == FieldKind::Money ? roundMoney(d) : d);
    }
    case FieldKind::Logical: {
        if (isString) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty()) return {};
            if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return intVal(-1);
            if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return intVal(0);
            bool ok = false;
            const double d = parseNumber(s, &ok);
            if (!ok) throw DbError(QStringLiteral("'%1' is not a valid yes/no value for field %2").arg(s, c.name));
            return intVal(d != 0.0 ? -1 : 0);
        }
        if (t == QMetaType::Bool) return intVal(value.toBool() ? -1 : 0);
        return intVal(value.toDouble() != 0.0 ? -1 : 0);
    }
    case FieldKind::DateTime: {
        QDateTime d;
        if (t == QMetaType::QDateTime) d = value.toDateTime();
        else if (t == QMetaType::QDate) d = QDateTime(value.toDate(), QTime(0, 0));
        else if (isString) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty()) return {};
            d = jet::parseIsoDateTime(s);
            if (!d.isValid()) d = DateHelper::parseDateTime(s);
            if (!d.isValid()) throw DbError(QStringLiteral("'%1' is not a valid date for field %2").arg(s, c.name));
        } else if (t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong) {
            d = serialToDateTime(value.toDouble());
        }
        if (!d.isValid()) throw DbError(QStringLiteral("Invalid date for field %1").arg(c.name));
        return textVal(jet::isoDateTime(d));
    }
    case FieldKind::Blob: {
        Val v;
        v.type = SQLITE_BLOB;
        v.b = t == QMetaType::QByteArray ? value.toByteArray() : value.toString().toLatin1();
        return v;
    }
    case FieldKind::Unknown:
        break;
    }
    switch (t) {
    case QMetaType::Bool: return intVal(value.toBool() ? -1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return intVal(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return floatVal(value.toDouble());
    case QMetaType::QDate: return textVal(value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QDateTime: return textVal(jet::isoDateTime(value.toDateTime()));
    case QMetaType::QByteArray: {
        Val v;
        v.type = SQLITE_BLOB;
        v.b = value.toByteArray();
        return v;
    }
    default: return textVal(value.toString());
    }
}

int compareVals(const Val &a, const Val &b, FieldKind kind)
{
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : a.isNull() ? -1 : 1;
    const bool an = a.type == SQLITE_INTEGER || a.type == SQLITE_FLOAT;
    const bool bn = b.type == SQLITE_INTEGER || b.type == SQLITE_FLOAT;
    if (an && bn) {
        const double x = a.number(), y = b.number();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (an != bn) return an ? -1 : 1;
    if (kind == FieldKind::DateTime || a.type == SQLITE_BLOB) {
        const int c = a.b.compare(b.b);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    return jet::compareText(QString::fromUtf8(a.b), QString::fromUtf8(b.b));
}

} // namespace

namespace internal {
void registerDisplayText(sqlite3 *db)
{
    sqlite3_create_function_v2(db, "display_text", 2, SQLITE_UTF8, nullptr, displayTextFunc, nullptr, nullptr, nullptr);
}
} // namespace internal

// One row's value of a sort column after the first: its class in SQLite's order and its
// number or its key (collation key or raw bytes), whose bytes past the first 8 lie in the
// sort's arena.
struct SortEntry {
    union {
        double num; // a number
        quint64 prefix; // a key's first 8 bytes, big-endian, zero-padded: most compares end here
    };
    quint32 off;
    // Packed beside the length so a million-row sort holds 16 bytes a value, not 24; no key
    // or value reaches 2^30 bytes (SQLite's own length limit is below it).
    quint32 len : 30;
    quint32 cls : 2; // 0 NULL, 1 number, 2 text, 3 BLOB
};
static_assert(sizeof(SortEntry) == 16);

// A row's place in a sort with its first sort value: the number or the key's first 24 bytes
// inline (most compares end here, with no look elsewhere), the key's further bytes in the
// part's arena, and where the row is.
struct SortRec {
    union {
        double num;
        quint64 prefix;
    };
    quint64 prefix2, prefix3; // a key's next 16 bytes: texts that begin alike are common
    quint32 off; // the key's bytes past the first 24
    quint32 len; // the key's whole length
    quint32 row; // in its part
    quint8 cls;
    quint8 part;
};
static_assert(sizeof(SortRec) == 40);

// Key bytes inline in a sort's record (the first value) and in an entry (the others).
constexpr quint32 kRecKeyBytes = 24, kEntryKeyBytes = 8;

struct SortItem {
    int col;
    bool desc;
    bool text;
};

// The key bytes of one part of a sort, in blocks that stay where they are as more come: a key is
// copied in once, and no doubled buffer stands half empty or is copied again as it grows. A key
// longer than a block has one of its own. A place is its block << kShift | its offset there.
class KeyArena {
public:
    quint32 put(const char *p, size_t n)
    {
        if (n > m_room) next(n);
        const size_t at = m_blocks[m_cur].size - m_room;
        std::memcpy(m_blocks[m_cur].bytes.get() + at, p, n);
        m_room -= n;
        return quint32(m_cur << kShift | at);
    }
    const char *at(quint32 place) const { return m_blocks[place >> kShift].bytes.get() + (place & (kBlock - 1)); }
    // Empty again; its blocks of the usual size serve the next sort.
    void clear()
    {
        std::erase_if(m_blocks, [](const Block &b) { return b.size != kBlock; });
        m_used = 0;
        m_cur = 0;
        m_room = 0;
    }
    size_t capacity() const { return std::accumulate(m_blocks.begin(), m_blocks.end(), size_t(0), [](size_t n, const Block &b) { return n + b.size; }); }

private:
    static constexpr unsigned kShift = 18;
    static constexpr size_t kBlock = size_t(1) << kShift;
    struct Block {
        std::unique_ptr<char[]> bytes; // null: a place a longer block before it covers
        size_t size = 0;
    };
    void next(size_t n)
    {
        const size_t places = std::max<size_t>(1, (n + kBlock - 1) / kBlock);
        if (m_used + places > (size_t(1) << (32 - kShift))) throw DbError(QStringLiteral("The values to sort are too large"));
        if (places > 1 || m_used == m_blocks.size()) {
            std::vector<Block> fresh(places);
            fresh[0].size = places > 1 ? n : kBlock;
            fresh[0].bytes.reset(new char[fresh[0].size]); // not cleared: every byte read was written
            m_blocks.insert(m_blocks.begin() + std::ptrdiff_t(m_used), std::make_move_iterator(fresh.begin()),
                            std::make_move_iterator(fresh.end()));
        }
        m_cur = m_used;
        m_used += places;
        m_room = m_blocks[m_cur].size;
    }

    std::vector<Block> m_blocks;
    size_t m_used = 0; // places taken, the current block the last of them
    size_t m_cur = 0, m_room = 0;
};

// One part of an ordered scan (a range of rowids read on a connection of its
// own when the table is large): its rows, their sort values and their order.
struct SortPart {
    // A part of a whole table read in rowid order with one sort item numbers its rows by their
    // rowids from `first` and keeps no list of them.
    bool byRowid = false;
    qint64 first = 0;
    std::vector<qint64> rowids; // otherwise
    std::vector<SortEntry> entries; // one per sort item after the first and row
    KeyArena arena; // the keys' bytes past those the records and entries hold
    std::vector<SortRec> order; // in the order of the rows until they are sorted

    qint64 rowid(const SortRec &r) const { return byRowid ? first + r.row : rowids[r.row]; }
    void clear()
    {
        byRowid = false;
        rowids.clear();
        entries.clear();
        arena.clear();
        order.clear();
    }
    size_t capacityBytes() const
    {
        return rowids.capacity() * sizeof(qint64) + entries.capacity() * sizeof(SortEntry) + arena.capacity()
               + order.capacity() * sizeof(SortRec);
    }
};

// A whole table's rows in the order of one ORDER BY, as read at one version of the file: a
// filter on a list in that order keeps the rows that match instead of sorting again, and a
// sort back to that order takes it as it is. Rowids are kept as offsets from the smallest.
// Which rows hold the same values as the row before lets the order serve its reverse too
// (every direction turned), where such rows still keep the order of the scan.
struct TableOrder {
    unsigned version = 0;
    QString table, orderBy;
    qint64 lo = 0;
    std::vector<quint32> rows;
    std::vector<quint64> ties; // bit r: row r holds the values of row r - 1

    // fn(row) for each row in this order, or in its reverse.
    template <class Fn>
    void forEach(bool reversed, Fn fn) const
    {
        if (!reversed) {
            for (quint32 r : rows) fn(r);
            return;
        }
        const auto tie = [&](size_t i) { return (ties[i / 64] >> (i % 64) & 1) != 0; };
        for (size_t end = rows.size(); end > 0;) {
            size_t start = end - 1;
            while (start > 0 && tie(start)) --start;
            for (size_t i = start; i < end; ++i) fn(rows[i]);
            end = start;
        }
    }
};

// The rows of a table a filter matched, as read at one version of the file: the same filter in
// another kept order (a list re-sorted while filtered) reads no row again. A bit a rowid from `lo`.
struct FilterMatch {
    unsigned version = 0;
    QString scan;      // the statement that read them, with the rowid range in ?1 and ?2
    QByteArray values; // bound to its parameters
    qint64 lo = 0;
    std::vector<quint64> rows;
};

// Changes with every commit to the file, of this connection or any other (read inside a read
// transaction, so that the other programs' commits are seen).
unsigned fileVersion(sqlite3 *h)
{
    unsigned v = 0;
    sqlite3_file_control(h, "main", SQLITE_FCNTL_DATA_VERSION, &v);
    return v;
}

// Two keys (or raw values) whose first `held` bytes are equal: their further bytes in their
// arenas, then their lengths. A key no longer than that has nothing in its arena.
int compareKeyTails(const KeyArena &arenaA, quint32 offA, quint32 lenA, const KeyArena &arenaB, quint32 offB, quint32 lenB, quint32 held)
{
    if (lenA > held && lenB > held) {
        if (&arenaA == &arenaB && offA == offB && lenA == lenB) return 0; // one key, made once for a repeated text
        const int c = std::memcmp(arenaA.at(offA), arenaB.at(offB), std::min(lenA, lenB) - held);
        if (c) return c;
    }
    return lenA < lenB ? -1 : lenA > lenB ? 1 : 0;
}

int compareSortEntries(const SortEntry &a, const KeyArena &arenaA, const SortEntry &b, const KeyArena &arenaB)
{
    if (a.cls != b.cls) return a.cls < b.cls ? -1 : 1;
    if (a.cls == 1) return a.num < b.num ? -1 : a.num > b.num ? 1 : 0;
    if (a.cls == 0) return 0;
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    return compareKeyTails(arenaA, a.off, a.len, arenaB, b.off, b.len, kEntryKeyBytes);
}

// SQLite's order of the sort items; ties keep the order of the scan (parts
// in rowid order, each in its own scan order).
struct SortLess {
    const std::vector<SortPart> &parts;
    const std::vector<SortItem> &items;
    bool desc;   // of the first item
    bool single; // one item

    SortLess(const std::vector<SortPart> &p, const std::vector<SortItem> &i)
        : parts(p), items(i), desc(i.front().desc), single(i.size() == 1)
    {
    }

    // Most compares end on the first value, kept inline: only this part is inlined.
    bool operator()(const SortRec &a, const SortRec &b) const
    {
        if (a.cls != b.cls) return desc ? a.cls > b.cls : a.cls < b.cls;
        if (a.cls == 1) {
            if (a.num < b.num) return !desc;
            if (a.num > b.num) return desc;
        } else if (a.cls >= 2) {
            if (a.prefix != b.prefix) return desc ? a.prefix > b.prefix : a.prefix < b.prefix;
            if (a.prefix2 != b.prefix2) return desc ? a.prefix2 > b.prefix2 : a.prefix2 < b.prefix2;
            if (a.prefix3 != b.prefix3) return desc ? a.prefix3 > b.prefix3 : a.prefix3 < b.prefix3;
        }
        if (single && a.cls < 2) return a.part != b.part ? a.part < b.part : a.row < b.row;
        return rest(a, b);
    }

    // The first values are equal as far as the records show.
    [[gnu::noinline]] bool rest(const SortRec &a, const SortRec &b) const
    {
        const SortPart &pa = parts[a.part], &pb = parts[b.part];
        if (a.cls >= 2)
            if (const int r = compareKeyTails(pa.arena, a.off, a.len, pb.arena, b.off, b.len, kRecKeyBytes)) return desc ? r > 0 : r < 0;
        const size_t n = items.size() - 1;
        const SortEntry *ea = pa.entries.data() + size_t(a.row) * n, *eb = pb.entries.data() + size_t(b.row) * n;
        for (size_t c = 0; c < n; ++c) {
            const int r = compareSortEntries(ea[c], pa.arena, eb[c], pb.arena);
            if (r) return items[c + 1].desc ? r > 0 : r < 0;
        }
        return a.part != b.part ? a.part < b.part : a.row < b.row;
    }

    // Whether two rows hold the same values, which only the order of the scan tells apart.
    bool same(const SortRec &a, const SortRec &b) const
    {
        if (a.cls != b.cls) return false;
        if (a.cls == 1 && a.num != b.num) return false;
        const SortPart &pa = parts[a.part], &pb = parts[b.part];
        if (a.cls >= 2
            && (a.prefix != b.prefix || a.prefix2 != b.prefix2 || a.prefix3 != b.prefix3
                || compareKeyTails(pa.arena, a.off, a.len, pb.arena, b.off, b.len, kRecKeyBytes) != 0))
            return false;
        const size_t n = items.size() - 1;
        const SortEntry *ea = pa.entries.data() + size_t(a.row) * n, *eb = pb.entries.data() + size_t(b.row) * n;
        for (size_t c = 0; c < n; ++c)
            if (compareSortEntries(ea[c], pa.arena, eb[c], pb.arena) != 0) return false;
        return true;
    }
};

// The connection's own lock held over a run of calls on it (a row's binds and step, a pass
// over a table): each call then takes it again as its owner instead of afresh. Nothing while
// it is held waits for another thread. A connection without a lock of its own has none to take.
struct HeldConnection {
    sqlite3_mutex *m;
    explicit HeldConnection(sqlite3 *h) : m(sqlite3_db_mutex(h)) { sqlite3_mutex_enter(m); }
    ~HeldConnection() { sqlite3_mutex_leave(m); }
    HeldConnection(const HeldConnection &) = delete;
    HeldConnection &operator=(const HeldConnection &) = delete;
};

// Runs fn(0) ... fn(n - 1), the first on the calling thread, the others on
// the layer's threads, and returns when all are done; then throws the first
// exception any of them threw.
void runParallel(int n, const std::function<void(int)> &fn)
{
    static QThreadPool pool;
    static std::once_flag sized;
    std::call_once(sized, [] { pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount())); });
    std::vector<std::exception_ptr> errors(size_t(std::max(n, 1)));
    auto run = [&](int i) {
        try {
            fn(i);
        } catch (...) {
            errors[size_t(i)] = std::current_exception();
        }
    };
    std::latch done(n - 1);
    for (int i = 1; i < n; ++i)
        pool.start([&run, &done, i] {
            run(i);
            done.count_down();
        });
    run(0);
    done.wait();
    for (const std::exception_ptr &e : errors)
        if (e) std::rethrow_exception(e);
}

// Rowid ranges of `table`, one for each thread, when it is large enough to be
// read in parts on connections of their own: only when `h` has nothing
// uncommitted (they would not see it) and is a file. `lock` is left pending:
// it holds the file's read lock, so no other program commits until it is reset.
std::vector<std::pair<qint64, qint64>> planScanParts(sqlite3 *h, const QString &table, Stmt &lock)
{
    std::vector<std::pair<qint64, qint64>> ranges;
    const int most = std::min(QThread::idealThreadCount(), 64);
    const char *file = sqlite3_db_filename(h, "main");
    if (most < 2 || !file || !*file || !sqlite3_get_autocommit(h)) return ranges;
    // One aggregate per query: only then does the engine read just the ends of the table.
    lock = Stmt(h, QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)").arg(sql::quoteName(table)));
    if (!lock.step() || sqlite3_column_type(lock.get(), 0) == SQLITE_NULL) return ranges;
    const qint64 lo = sqlite3_column_int64(lock.get(), 0), hi = sqlite3_column_int64(lock.get(), 1);
    const qint64 n = std::min<qint64>(most, (hi - lo) / kRowsPerScanPart + 1);
    auto bound = [&](qint64 p) { return lo + qint64((__int128(hi - lo) + 1) * p / n); };
    for (qint64 p = 0; p < n && n > 1; ++p) ranges.emplace_back(bound(p), p + 1 == n ? hi : bound(p + 1) - 1);
    return ranges;
}

// A read-only connection to the file of `h` with the catalogue's functions,
// for one part of a scan.
class PartConnection {
public:
    explicit PartConnection(sqlite3 *h)
    {
        const int rc = sqlite3_open_v2(sqlite3_db_filename(h, "main"), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, readAheadVfs());
        if (rc != SQLITE_OK) {
            try {
                internal::throwSqlite(m_db, rc);
            } catch (...) {
                sqlite3_close_v2(m_db);
                throw;
            }
        }
        sqlite3_busy_timeout(m_db, 5000);
        jet::registerFunctions(m_db);
    }
    ~PartConnection() { sqlite3_close_v2(m_db); }
    PartConnection(const PartConnection &) = delete;
    PartConnection &operator=(const PartConnection &) = delete;
    sqlite3 *get() const { return m_db; }
    void setCacheKb(int kb)
    {
        if (kb == m_cacheKb) return;
        sqlite3_exec(m_db, QStringLiteral("PRAGMA cache_size=-%1").arg(kb).toUtf8().constData(), nullptr, nullptr, nullptr);
        m_cacheKb = kb;
    }
    // The KB of the pages the connection took, from its cache or the file, since the last call:
    // after a scan of a rowid range, what that range of the table occupies.
    qint64 takenKb()
    {
        int hit = 0, miss = 0, most = 0;
        sqlite3_db_status(m_db, SQLITE_DBSTATUS_CACHE_HIT, &hit, &most, 1);
        sqlite3_db_status(m_db, SQLITE_DBSTATUS_CACHE_MISS, &miss, &most, 1);
        if (!m_pageSize) {
            sqlite3_stmt *s = nullptr;
            if (sqlite3_prepare_v2(m_db, "PRAGMA page_size", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
                m_pageSize = sqlite3_column_int(s, 0);
            sqlite3_finalize(s);
        }
        return (qint64(hit) + miss) * m_pageSize / 1024;
    }

private:
    sqlite3 *m_db = nullptr;
    int m_cacheKb = 0;
    int m_pageSize = 0;
};

// What the scans of each open handle keep between list steps: their read-only connections (a
// step then opens none, parses no schema and allocates no page cache afresh; the engine empties
// a kept connection's cache by itself when the file changed since its last read) and the latest
// whole-table orders. All of it goes when the handle closes.
class HandleScans {
public:
    static HandleScans &instance()
    {
        static HandleScans kept;
        return kept;
    }
    // Part `part` of a scan reads through the same connection each time, whose cache then
    // holds that part's pages.
    std::unique_ptr<PartConnection> take(sqlite3 *h, size_t part)
    {
        {
            std::lock_guard lock(m_mutex);
            auto it = m_idle.find(h);
            if (it != m_idle.end() && part < it->second.size() && it->second[part])
                return std::move(it->second[part]);
        }
        return std::make_unique<PartConnection>(h);
    }
    void give(sqlite3 *h, size_t part, std::unique_ptr<PartConnection> c)
    {
        std::lock_guard lock(m_mutex);
        auto &idle = m_idle[h];
        if (idle.size() <= part) idle.resize(part + 1);
        idle[part] = std::move(c);
    }
    std::shared_ptr<const TableOrder> order(sqlite3 *h, unsigned version, const QString &table, const QString &orderBy)
    {
        std::lock_guard lock(m_mutex);
        auto &kept = m_orders[h];
        auto it = std::find_if(kept.begin(), kept.end(), [&](const std::shared_ptr<const TableOrder> &o) {
            return o->version == version && o->table == table && o->orderBy == orderBy;
        });
        if (it == kept.end()) return {};
        std::rotate(kept.begin(), it, it + 1);
        return kept.front();
    }
    // Only orders of the file as it is now are worth keeping, and a few of them.
    void keep(sqlite3 *h, std::shared_ptr<const TableOrder> o)
    {
        std::lock_guard lock(m_mutex);
        auto &kept = m_orders[h];
        std::erase_if(kept, [&](const std::shared_ptr<const TableOrder> &k) {
            return k->version != o->version || (k->table == o->table && k->orderBy == o->orderBy);
        });
        if (kept.size() >= kTableOrders) kept.pop_back();
        kept.push_front(std::move(o));
    }
    // The rows a filter matched, by its scan and the values bound to it, at one version of the file.
    std::shared_ptr<const FilterMatch> match(sqlite3 *h, unsigned version, const QString &scan, const QByteArray &values)
    {
        std::lock_guard lock(m_mutex);
        for (const std::shared_ptr<const FilterMatch> &m : m_matches[h])
            if (m->version == version && m->scan == scan && m->values == values) return m;
        return {};
    }
    void keep(sqlite3 *h, std::shared_ptr<const FilterMatch> m)
    {
        std::lock_guard lock(m_mutex);
        auto &kept = m_matches[h];
        std::erase_if(kept, [&](const std::shared_ptr<const FilterMatch> &k) { return k->version != m->version; });
        if (kept.size() >= kFilterMatches) kept.pop_back();
        kept.push_front(std::move(m));
    }
    void notePartKb(sqlite3 *h, const QString &table, size_t part, qint64 kb)
    {
        std::lock_guard lock(m_mutex);
        std::vector<qint64> &sizes = m_parts[h][table].kb;
        if (sizes.size() <= part) sizes.resize(part + 1);
        sizes[part] = kb;
    }
    // What a part of `table` took in its last scan on average (a thread that is free reads
    // some of another's part), when the file is still at that scan's version; 0 otherwise. The
    // scan about to start is at `version`.
    qint64 partKbIfUnchanged(sqlite3 *h, const QString &table, unsigned version)
    {
        std::lock_guard lock(m_mutex);
        TableParts &t = m_parts[h][table];
        const bool unchanged = t.version == version && !t.kb.empty();
        t.version = version;
        return unchanged ? std::accumulate(t.kb.begin(), t.kb.end(), qint64(0)) / qint64(t.kb.size()) : 0;
    }
    // What the parts of the last scan of `table` took together, at whatever version of the file
    // (an edit barely moves a table's size); 0 before the first.
    qint64 tableKb(sqlite3 *h, const QString &table)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_parts.find(h);
        if (it == m_parts.end()) return 0;
        const auto t = it->second.constFind(table);
        return t == it->second.constEnd() ? 0 : std::accumulate(t->kb.begin(), t->kb.end(), qint64(0));
    }
    void drop(sqlite3 *h)
    {
        std::vector<std::unique_ptr<PartConnection>> gone;
        std::deque<std::shared_ptr<const TableOrder>> orders;
        std::deque<std::shared_ptr<const FilterMatch>> matches;
        std::lock_guard lock(m_mutex);
        m_parts.erase(h);
        if (auto it = m_matches.find(h); it != m_matches.end()) {
            matches.swap(it->second);
            m_matches.erase(it);
        }
        if (auto it = m_idle.find(h); it != m_idle.end()) {
            gone.swap(it->second);
            m_idle.erase(it);
        }
        if (auto it = m_orders.find(h); it != m_orders.end()) {
            orders.swap(it->second);
            m_orders.erase(it);
        }
    }

private:
    std::mutex m_mutex;
    std::unordered_map<sqlite3 *, std::vector<std::unique_ptr<PartConnection>>> m_idle;
    std::unordered_map<sqlite3 *, std::deque<std::shared_ptr<const TableOrder>>> m_orders;
    std::unordered_map<sqlite3 *, std::deque<std::shared_ptr<const FilterMatch>>> m_matches;
    struct TableParts {
        std::vector<qint64> kb; // what each part took in the last scan
        unsigned version = 0;
    };
    std::unordered_map<sqlite3 *, QHash<QString, TableParts>> m_parts;
};

// A part connection borrowed for one part of a scan; its statements must be gone first.
class PartLease {
public:
    PartLease(sqlite3 *h, const QString &table, size_t part, int cacheKb)
        : m_h(h), m_table(table), m_part(part), m_c(HandleScans::instance().take(h, part))
    {
        m_c->setCacheKb(cacheKb);
        m_c->takenKb();
    }
    ~PartLease()
    {
        // A connection left inside a read (an error mid-scan) is not kept.
        if (sqlite3_get_autocommit(m_c->get()) && !sqlite3_next_stmt(m_c->get(), nullptr)) {
            HandleScans::instance().notePartKb(m_h, m_table, m_part, m_c->takenKb());
            HandleScans::instance().give(m_h, m_part, std::move(m_c));
        }
    }
    PartLease(const PartLease &) = delete;
    PartLease &operator=(const PartLease &) = delete;
    sqlite3 *get() const { return m_c->get(); }

private:
    sqlite3 *m_h;
    QString m_table;
    size_t m_part;
    std::unique_ptr<PartConnection> m_c;
};

// Whether a scan of `table` fits the page cache of `h`: the pages its last scan in parts took
// (covers kept in the file are no part of it), or before any such scan the whole file.
bool tableFitsOwnCache(sqlite3 *h, const QString &table)
{
    auto pragma = [h](const char *name) {
        sqlite3_stmt *s = nullptr;
        qint64 v = 0;
        if (sqlite3_prepare_v2(h, name, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) v = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return v;
    };
    const qint64 cache = pragma("PRAGMA cache_size"); // pages, or KB when negative
    const qint64 cacheKb = cache < 0 ? -cache : cache * pragma("PRAGMA page_size") / 1024;
    if (const qint64 kb = HandleScans::instance().tableKb(h, table); kb > 0)
        return kb + kb / 4 + 256 <= cacheKb; // the cache's own bookkeeping a page
    return QFileInfo(QString::fromUtf8(sqlite3_db_filename(h, "main"))).size() / 1024 <= cacheKb;
}

// The page cache of each of `parts` connections reading `table` in parts, each its own rowid
// range (the filters on a list in a known order, the searches). While the file is as
// the parts' last scan of the table left it, the whole part, so that the next step (a filter
// typed letter by letter) reads none of its pages again, as long as all parts together stay
// small. Otherwise a little: a scan larger than its cache meets none of its pages there, and
// after a change the pages kept before are gone anyway, so a large cache would only be
// allocated afresh.
int partCacheKb(sqlite3 *h, const QString &table, size_t parts)
{
    constexpr qint64 kMostKb = 64 * 1024, kLeastKb = 512; // all parts together
    const qint64 partKb = HandleScans::instance().partKbIfUnchanged(h, table, fileVersion(h));
    const qint64 wanted = partKb + partKb / 4 + 256; // the cache's own bookkeeping a page
    return int(partKb > 0 && wanted * qint64(std::max<size_t>(parts, 1)) <= kMostKb ? wanted : kLeastKb);
}

// The page cache of each connection of a sort, whose threads take the parts of its ranges as
// they come free, so that a connection meets other pages each time: the whole part only while
// the file is small.
int sortPartCacheKb(sqlite3 *h, size_t parts)
{
    constexpr qint64 kMostKb = 8 * 1024, kLeastKb = 512;
    const qint64 partKb = QFileInfo(QString::fromUtf8(sqlite3_db_filename(h, "main"))).size() / 1024 / qint64(std::max<size_t>(parts, 1));
    const qint64 wanted = partKb + partKb / 2 + 1024;
    return int(wanted <= kMostKb ? wanted : kLeastKb);
}

namespace internal {
void dropHandleScans(sqlite3 *db) { HandleScans::instance().drop(db); }
} // namespace internal

// Merges the sorted parts into the keys of the rows in order: the output is cut at splitters
// drawn from the parts into slices, each merged by a thread of its own straight from the parts.
// `ties`, when given, gets bit r set where row r holds the values of row r - 1.
void mergeSortParts(const std::vector<SortPart> &parts, const SortLess &less, std::vector<qint64> &keys,
                    std::vector<quint64> *ties = nullptr)
{
    const size_t nParts = parts.size();
    size_t total = 0;
    for (const SortPart &p : parts) total += p.order.size();
    keys.resize(total);
    // One byte a row while the slices are merged side by side, packed into bits at the end.
    std::vector<quint8> same(ties ? total : 0);
    const auto packTies = [&] {
        if (!ties) return;
        ties->assign((total + 63) / 64, 0);
        for (size_t r = 0; r < total; ++r)
            if (same[r]) (*ties)[r / 64] |= quint64(1) << (r % 64);
    };
    // Parts each of which begins where the one before ends are merged by putting them end to end.
    const SortRec *last = nullptr;
    bool inSequence = true;
    for (size_t p = 0; p < nParts && inSequence; ++p) {
        const std::vector<SortRec> &o = parts[p].order;
        if (o.empty()) continue;
        inSequence = !last || !less(o.front(), *last);
        last = &o.back();
    }
    if (inSequence) {
        size_t r = 0;
        const SortRec *previous = nullptr;
        for (const SortPart &part : parts)
            for (const SortRec &rec : part.order) {
                if (ties && previous) same[r] = less.same(*previous, rec);
                previous = &rec;
                keys[r++] = part.rowid(rec);
            }
        packTies();
        return;
    }
    const size_t slices = nParts;
    std::vector<SortRec> samples;
    constexpr size_t kSamples = 32;
    for (const SortPart &p : parts)
        for (size_t k = 1; k <= kSamples && !p.order.empty(); ++k) samples.push_back(p.order[p.order.size() * k / (kSamples + 1)]);
    std::sort(samples.begin(), samples.end(), less);
    // cut[p * (slices + 1) + t]: where slice t starts in part p's order
    std::vector<size_t> cut(nParts * (slices + 1));
    for (size_t p = 0; p < nParts; ++p) {
        const std::vector<SortRec> &o = parts[p].order;
        cut[p * (slices + 1)] = 0;
        cut[p * (slices + 1) + slices] = o.size();
        for (size_t t = 1; t < slices; ++t)
            cut[p * (slices + 1) + t] = samples.empty() ? o.size()
                                                        : size_t(std::lower_bound(o.begin(), o.end(), samples[samples.size() * t / slices], less) - o.begin());
    }
    std::vector<size_t> at(slices + 1, 0);
    for (size_t t = 0; t < slices; ++t) {
        at[t + 1] = at[t];
        for (size_t p = 0; p < nParts; ++p) at[t + 1] += cut[p * (slices + 1) + t + 1] - cut[p * (slices + 1) + t];
    }
    // The last row of each slice and the first, for the ties where slices meet.
    std::vector<const SortRec *> firstOf(slices, nullptr), lastOf(slices, nullptr);
    runParallel(int(slices), [&](int t) {
        // A tree of losers over the parts' runs: each row out costs one compare a level.
        struct Run {
            const SortRec *next, *end;
        };
        std::vector<Run> runs;
        for (size_t p = 0; p < nParts; ++p) {
            const SortRec *o = parts[p].order.data();
            const size_t from = cut[p * (slices + 1) + size_t(t)], to = cut[p * (slices + 1) + size_t(t) + 1];
            if (from < to) runs.push_back({o + from, o + to});
        }
        qint64 *out = keys.data() + at[size_t(t)];
        const size_t k = runs.size();
        if (k == 0) return;
        // Whether run a's next row comes before run b's; a run that is done comes last.
        const auto before = [&](size_t a, size_t b) {
            if (runs[a].next == runs[a].end) return false;
            if (runs[b].next == runs[b].end) return true;
            return less(*runs[a].next, *runs[b].next);
        };
        size_t leaves = 1;
        while (leaves < k) leaves *= 2;
        std::vector<size_t> loser(leaves, k); // inner nodes 1 ... leaves - 1; k: no run
        const auto play = [&](size_t a, size_t b) { return b == k || (a != k && before(a, b)); };
        // Builds the tree bottom-up: winners rise, losers stay.
        std::vector<size_t> winner(2 * leaves, k);
        for (size_t i = 0; i < k; ++i) winner[leaves + i] = i;
        for (size_t n = leaves - 1; n >= 1; --n) {
            const size_t a = winner[2 * n], b = winner[2 * n + 1];
            const bool aWins = play(a, b);
            winner[n] = aWins ? a : b;
            loser[n] = aWins ? b : a;
        }
        size_t top = winner[1];
        const SortRec *previous = nullptr;
        while (top != k && runs[top].next != runs[top].end) {
            const SortRec *rec = runs[top].next;
            if (ties) {
                if (previous) same[size_t(out - keys.data())] = less.same(*previous, *rec);
                else firstOf[size_t(t)] = rec;
                previous = rec;
            }
            *out++ = parts[rec->part].rowid(*rec);
            ++runs[top].next;
            size_t w = top;
            for (size_t n = (leaves + top) / 2; n >= 1; n /= 2)
                if (!play(w, loser[n])) std::swap(w, loser[n]);
            top = w;
        }
        lastOf[size_t(t)] = previous;
    });
    if (ties) {
        const SortRec *before = nullptr;
        for (size_t t = 0; t < slices; ++t) {
            if (!firstOf[t]) continue;
            if (before) same[at[t]] = less.same(*before, *firstOf[t]);
            before = lastOf[t];
        }
    }
    packTies();
}

// The collation keys a part has made, by the texts they were made of: a text that repeats (a
// genre, a country, a common title) is keyed once. Given up when texts seldom repeat, where it
// would cost only time and memory; a thread's next part then does without it too.
class RepeatedTexts {
public:
    // For the next part: its keys are its own.
    void restart()
    {
        m_slots.clear();
        m_bytes.clear();
        m_count = 0;
    }
    static constexpr size_t kNone = SIZE_MAX;
    // The row of the part whose value has the same text, or kNone; remember() the text then.
    size_t find(const char *p, size_t n)
    {
        if (m_off) return kNone;
        if (++m_looked == m_check) {
            m_check *= 2;
            if (m_hits * 8 < m_looked) {
                m_off = true;
                m_slots = {};
                m_bytes = {};
                return kNone;
            }
        }
        m_hash = std::hash<std::string_view>{}(std::string_view(p, n));
        if (!m_slots.empty()) {
            for (size_t i = m_hash & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
                const Slot &s = m_slots[i];
                if (!s.row) break;
                if (s.hash == quint32(m_hash) && s.len == n && std::memcmp(m_bytes.data() + s.off, p, n) == 0) {
                    ++m_hits;
                    return s.row - 1;
                }
            }
        }
        return kNone;
    }
    // After a find() that failed: the text is the value of `row`.
    void remember(const char *p, size_t n, size_t row)
    {
        if (m_off) return;
        if ((m_count + 1) * 2 > m_slots.size()) grow();
        insert(Slot{quint32(m_hash), quint32(m_bytes.size()), quint32(n), quint32(row + 1)}, m_hash);
        m_bytes.append(p, n);
        ++m_count;
    }

private:
    struct Slot {
        quint32 hash, off, len, row; // row + 1; 0: a free slot
    };
    void insert(const Slot &slot, size_t hash)
    {
        size_t i = hash & (m_slots.size() - 1);
        while (m_slots[i].row) i = (i + 1) & (m_slots.size() - 1);
        m_slots[i] = slot;
    }
    void grow()
    {
        std::vector<Slot> old(std::max<size_t>(1024, m_slots.size() * 2));
        old.swap(m_slots);
        for (const Slot &s : old)
            if (s.row) insert(s, std::hash<std::string_view>{}(std::string_view(m_bytes.data() + s.off, s.len)));
    }

    std::vector<Slot> m_slots;
    std::string m_bytes;
    size_t m_count = 0, m_looked = 0, m_hits = 0, m_hash = 0, m_check = 1024;
    bool m_off = false;
};

// Bytes from..from + 7 of a key as one number (big-endian: numbers compare as the bytes do),
// zeros past its end.
quint64 keyBytes(const char *key, quint32 len, quint32 from)
{
    quint64 x = 0;
    if (len > from) std::memcpy(&x, key + from, std::min<quint32>(8, len - from));
    return qFromBigEndian(x);
}

// The records of a part whose one sort value is a NULL or a number in every row, put in the order
// SortLess gives them: by that value alone through a stable radix sort of its bits, so that equal
// values keep the order of the scan (a part's row numbers grow in it). False, leaving the records
// as they are, when a row holds a text or a BLOB, or the part is too large for the sort's scratch
// to be small beside its records.
bool sortNumbersAlone(std::vector<SortRec> &order, bool desc)
{
    constexpr size_t kMostRows = size_t(1) << 16;
    const size_t n = order.size();
    if (n > kMostRows) return false;
    struct Item {
        quint64 key;
        quint32 at;
    };
    std::vector<Item> items(n), spare(n);
    std::array<std::array<quint32, 256>, 8> counts{};
    for (size_t i = 0; i < n; ++i) {
        const SortRec &r = order[i];
        if (r.cls > 1) return false;
        // NULL below every number; a number's bits turned so that they compare as the numbers do.
        quint64 key = 0;
        if (r.cls == 1) {
            const quint64 bits = std::bit_cast<quint64>(r.num);
            key = bits >> 63 ? ~bits : bits | (quint64(1) << 63);
        }
        if (desc) key = ~key;
        items[i] = {key, quint32(i)};
        for (int b = 0; b < 8; ++b) ++counts[size_t(b)][(key >> (8 * b)) & 0xff];
    }
    for (int b = 0; b < 8; ++b) {
        std::array<quint32, 256> &c = counts[size_t(b)];
        if (std::find(c.begin(), c.end(), quint32(n)) != c.end()) continue; // one value of this byte in all rows
        quint32 at = 0;
        for (quint32 &k : c) at += std::exchange(k, at);
        for (const Item &it : items) spare[c[(it.key >> (8 * b)) & 0xff]++] = it;
        items.swap(spare);
    }
    // The records moved to their places along the cycles of the permutation.
    for (size_t i = 0; i < n; ++i) {
        if (items[i].at == i || items[i].at > kMostRows) continue;
        const SortRec first = order[i];
        size_t to = i;
        for (size_t from = items[to].at; from != i; from = items[to].at) {
            order[to] = order[from];
            items[to].at = quint32(kMostRows + 1); // placed
            to = from;
        }
        order[to] = first;
        items[to].at = quint32(kMostRows + 1);
    }
    return true;
}

// Reads the rows of a sort statement (rowid, then one column per item) into
// part `partNo` and puts them in order. `rows`: about how many there are. `first`: the first
// rowid of a statement that reads the rows of one range of rowids in their order and no others.
void scanSortPart(sqlite3_stmt *st, const std::vector<SortItem> &items, std::vector<SortPart> &parts, quint8 partNo, size_t rows,
                  std::optional<qint64> first, std::vector<RepeatedTexts> &repeated)
{
    static thread_local jet::TextSortKeys collation; // opening the Czech rules costs milliseconds
    SortPart &out = parts[partNo];
    const size_t nItems = items.size(), nEntries = nItems - 1;
    out.byRowid = first && nItems == 1 && rows > 0 && rows <= size_t(UINT32_MAX);
    out.first = first.value_or(0);
    if (!out.byRowid) out.rowids.reserve(rows);
    out.order.reserve(rows);
    out.entries.reserve(rows * nEntries);
    repeated.resize(nItems);
    for (RepeatedTexts &r : repeated) r.restart();
    // Each value is read through one column call, under the lock the engine itself would take.
    const HeldConnection held(sqlite3_db_handle(st));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const size_t row = out.order.size();
        SortRec rec{};
        if (out.byRowid) {
            rec.row = quint32(sqlite3_column_int64(st, 0) - out.first);
        } else {
            out.rowids.push_back(sqlite3_column_int64(st, 0));
            rec.row = quint32(row);
        }
        rec.part = partNo;
        for (size_t c = 0; c < nItems; ++c) {
            // The value of item c: a number, or a key whose bytes past those held inline go to the arena.
            quint8 cls = 0;
            double num = 0;
            std::string_view key;
            sqlite3_value *v = sqlite3_column_value(st, int(c) + 1);
            switch (sqlite3_value_type(v)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                cls = 1;
                num = sqlite3_value_double(v) + 0.0; // -0 sorts as 0
                break;
            case SQLITE_TEXT: {
                const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
                const int n = sqlite3_value_bytes(v);
                cls = 2;
                if (items[c].text) {
                    if (const size_t seen = repeated[c].find(p, size_t(n)); seen != RepeatedTexts::kNone) {
                        cls = 4; // the value of row `seen`, its key made once
                        if (c == 0) {
                            const SortRec &same = out.order[seen];
                            rec.prefix = same.prefix;
                            rec.prefix2 = same.prefix2;
                            rec.prefix3 = same.prefix3;
                            rec.off = same.off;
                            rec.len = same.len;
                            rec.cls = same.cls;
                        } else {
                            out.entries.push_back(out.entries[seen * nEntries + c - 1]);
                        }
                        break;
                    }
                    repeated[c].remember(p, size_t(n), row);
                    key = collation.key(p, n);
                } else {
                    key = std::string_view(p, size_t(n));
                }
                break;
            }
            case SQLITE_BLOB: {
                cls = 3;
                const void *b = sqlite3_value_blob(v);
                const int n = sqlite3_value_bytes(v);
                key = std::string_view(static_cast<const char *>(b), size_t(n));
                g_scanBlobBytes += quint64(n);
                break;
            }
            default: break;
            }
            if (cls == 4) continue;
            const quint32 held = c == 0 ? kRecKeyBytes : kEntryKeyBytes;
            const quint32 len = quint32(key.size());
            const quint32 off = len > held ? out.arena.put(key.data() + held, len - held) : 0;
            const quint64 prefix = cls >= 2 ? keyBytes(key.data(), len, 0) : 0;
            if (c == 0) {
                if (cls == 1) rec.num = num;
                else rec.prefix = prefix;
                rec.prefix2 = cls >= 2 ? keyBytes(key.data(), len, 8) : 0;
                rec.prefix3 = cls >= 2 ? keyBytes(key.data(), len, 16) : 0;
                rec.off = off;
                rec.len = len;
                rec.cls = cls;
            } else {
                SortEntry e{};
                if (cls == 1) e.num = num;
                else e.prefix = prefix;
                e.off = off;
                e.len = len;
                e.cls = cls;
                out.entries.push_back(e);
            }
        }
        out.order.push_back(rec);
    }
    if (rc != SQLITE_DONE) internal::throwSqlite(sqlite3_db_handle(st), rc);
    // Values that follow the rowids (one value throughout, a number counting up) come in order.
    const SortLess less{parts, items};
    if (std::is_sorted(out.order.begin(), out.order.end(), less)) return;
    if (nItems == 1 && sortNumbersAlone(out.order, items.front().desc)) return;
    std::sort(out.order.begin(), out.order.end(), less);
}

struct Query::Impl {
    Query *q = nullptr;
    bool active = false;
    bool keyed = false;
    QString table; // the table rows are written back to (empty: read-only)
    int keyCol = -1; // materialized: the column holding the table's key
    std::vector<ColInfo> cols;
    std::vector<std::unique_ptr<Field>> fields;
    QHash<QString, int> byName;

    // Keyed: the keys in order and a page cache of fetched values. The keys'
    // storage is kept between reopens.
    std::vector<qint64> keys;
    std::vector<SortPart> sortScratch;
    Stmt fetch;
    std::unordered_map<int, Stmt> blobFetch;   // by column; kCoverLengths: the covers' lengths
    static constexpr int kCoverLengths = -1;
    std::unordered_map<int, std::vector<Row>> pages;
    std::deque<int> pageOrder;

    Stmt rangeFetch;
    // Position of each key, built when first asked.
    mutable std::unordered_map<qint64, int> keyIndex;
    mutable bool keyIndexValid = false;

    // Materialized.
    std::vector<Row> rows;

    int cur = 0;
    bool bof = true, eof = true;

    Row editRow;
    std::vector<char> modified;   // by column: given a value in this edit (bytes: read and set for every value)
    bool anyModified = false;
    int insertPos = 0;
    // Each column's UTF-8 room of the last row inserted, which the next row's text of that
    // column is written into: an import saves millions of texts one row after another.
    std::vector<QByteArray> textRoom;

    // Takes the room of the texts the edit row owns alone before the row is dropped.
    void keepTextRoom()
    {
        textRoom.resize(editRow.size());
        for (size_t c = 0; c < editRow.size(); ++c)
            if (editRow[c].type == SQLITE_TEXT && editRow[c].b.isDetached()) textRoom[c] = std::move(editRow[c].b);
    }

    // The writes of Post kept prepared: an import or a day of edits saves with the same few.
    sqlite3 *postDb = nullptr;
    std::map<QString, Stmt> postStmts;
    std::vector<int> lastInsertColumns;   // the columns of the last insert and its text
    QString lastInsertTable, lastInsertSql;
    // The lists of a save's columns, whose allocations serve the next save.
    std::vector<int> postColumns, postCoverColumns;
    Stmt &postStatement(sqlite3 *h, const QString &sql)
    {
        if (h != postDb) {
            postStmts.clear();
            postDb = h;
        }
        auto it = postStmts.find(sql);
        if (it == postStmts.end()) {
            if (postStmts.size() >= 8) postStmts.clear();
            it = postStmts.emplace(sql, Stmt(h, sql)).first;
        }
        return it->second;
    }

    QList<QueryObserver *> observers;

    sqlite3 *db() const
    {
        sqlite3 *h = q->m_connection ? q->m_connection->handle() : nullptr;
        if (!h) throw DbError(QStringLiteral("The connection of the query is closed"));
        return h;
    }

    int count() const { return keyed ? int(keys.size()) : int(rows.size()); }

    void clear()
    {
        postStmts.clear();
        postDb = nullptr;
        lastInsertColumns.clear();
        active = false;
        keyed = false;
        table.clear();
        keyCol = -1;
        cols.clear();
        fields.clear();
        byName.clear();
        keys.clear(); // its storage serves the next load (requery, re-sort, filter)
        fetch.reset();
        rangeFetch.reset();
        keyIndex.clear();
        keyIndexValid = false;
        blobFetch.clear();
        pages.clear();
        pageOrder.clear();
        rows.clear();
        rows.shrink_to_fit();
        cur = 0;
        bof = eof = true;
        editRow.clear();
        textRoom.clear();
        modified.clear();
        anyModified = false;
    }

    void dropCache()
    {
        pages.clear();
        pageOrder.clear();
        keyIndexValid = false;
    }

    // A memo's whole value by the row's key.
    Val loadVal(int col, qint64 key)
    {
        const ColInfo &c = cols[size_t(col)];
        auto it = blobFetch.find(col);
        if (it == blobFetch.end())
            it = blobFetch.emplace(col, Stmt(db(), QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                                       .arg(sql::quoteName(c.name), sql::quoteName(table)))).first;
        Stmt &s = it->second;
        sqlite3_bind_int64(s.get(), 1, key);
        Val v;
        try {
            if (s.step()) v = readColumn(s.get(), 0, false);
        } catch (...) {
            s.rewind();
            throw;
        }
        s.rewind();
        return v;
    }

    // The beginnings of the memos of a page's rows, read without their whole values: a page
    // statement names only each memo's type, and the text comes through an incremental read.
    class MemoPrefixes {
    public:
        explicit MemoPrefixes(Impl &d) : m_d(d) {}
        ~MemoPrefixes()
        {
            for (auto &[col, blob] : m_blobs)
                sqlite3_blob_close(blob);
        }
        MemoPrefixes(const MemoPrefixes &) = delete;
        MemoPrefixes &operator=(const MemoPrefixes &) = delete;

        Val read(int col, qint64 key, sqlite3_stmt *s, int i)
        {
            const auto *type = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
            if (!type || *type == 'n') return {};
            if (*type == 't') {
                sqlite3_blob *&blob = m_blobs[col];
                const int rc = blob ? sqlite3_blob_reopen(blob, key)
                                    : sqlite3_blob_open(m_d.db(), "main", m_d.table.toUtf8().constData(),
                                                        m_d.cols[size_t(col)].name.toUtf8().constData(), key, 0, &blob);
                if (rc == SQLITE_OK) {
                    const int bytes = sqlite3_blob_bytes(blob);
                    Val v;
                    v.type = SQLITE_TEXT;
                    v.b.resize(std::min(bytes, kMemoPrefix));
                    if (sqlite3_blob_read(blob, v.b.data(), int(v.b.size()), 0) == SQLITE_OK) {
                        if (bytes > v.b.size()) {
                            // Whole characters only.
                            qsizetype end = v.b.size();
                            while (end > 0 && (static_cast<unsigned char>(v.b[end - 1]) & 0xC0) == 0x80) --end;
                            if (end > 0 && static_cast<unsigned char>(v.b[end - 1]) >= 0xC0) --end;
                            v.b.truncate(end);
                            v.cut = true;
                        }
                        return v;
                    }
                }
                if (blob) sqlite3_blob_close(blob);
                blob = nullptr;
            }
            // A number or the like where a text belongs is small: read as it is.
            return m_d.loadVal(col, key);
        }

    private:
        Impl &m_d;
        std::unordered_map<int, sqlite3_blob *> m_blobs;
    };

    const Row &rowAt(int r)
    {
        if (!keyed) return rows[size_t(r)];
        const int page = r / kPageRows;
        auto it = pages.find(page);
        if (it == pages.end()) {
            // One statement (one read transaction) for the whole page.
            const int from = page * kPageRows;
            const int to = std::min(count(), from + kPageRows);
            std::vector<Row> p(size_t(to - from));
            // Keys that ascend closely (an unsorted list) are read as one range.
            bool dense = to - from > 1;
            for (int k = from + 1; k < to && dense; ++k) dense = keys[size_t(k)] > keys[size_t(k - 1)];
            dense = dense && keys[size_t(to - 1)] - keys[size_t(from)] < qint64(4 * (to - from));
            Stmt &use = dense ? rangeFetch : fetch;
            sqlite3_stmt *s = use.get();
            if (dense) {
                sqlite3_bind_int64(s, 1, keys[size_t(from)]);
                sqlite3_bind_int64(s, 2, keys[size_t(to - 1)]);
            } else {
                for (int k = 0; k < kPageRows; ++k) {
                    if (from + k < to) sqlite3_bind_int64(s, k + 1, keys[size_t(from + k)]);
                    else sqlite3_bind_null(s, k + 1);
                }
            }
            MemoPrefixes memos(*this);
            QHash<qint64, int> slot;
            slot.reserve(to - from);
            for (int k = from; k < to; ++k) slot.insert(keys[size_t(k)], k - from);
            try {
                while (use.step()) {
                    auto it = slot.constFind(sqlite3_column_int64(s, 0));
                    if (it == slot.constEnd()) continue;
                    Row row(cols.size());
                    int at = 1;
                    const qint64 key = sqlite3_column_int64(s, 0);
                    for (size_t c = 0; c < cols.size(); ++c)
                        row[c] = cols[c].apart                     ? unknownCover()
                                 : cols[c].kind == FieldKind::Memo ? memos.read(int(c), key, s, at++)
                                                                   : readColumn(s, at++, cols[c].kind == FieldKind::Blob);
                    p[size_t(*it)] = std::move(row);
                }
            } catch (...) {
                use.rewind();
                throw;
            }
            use.rewind();
            // A row deleted meanwhile reads as Null values.
            for (auto &row : p)
                if (row.empty()) row.resize(cols.size());
            if (int(pages.size()) >= kMaxPages) {
                pages.erase(pageOrder.front());
                pageOrder.pop_front();
            }
            pageOrder.push_back(page);
            it = pages.emplace(page, std::move(p)).first;
        }
        return it->second[size_t(r - page * kPageRows)];
    }

    QByteArray loadBlob(int col, qint64 key, bool *isNull = nullptr)
    {
        const ColInfo &c = cols[size_t(col)];
        auto it = blobFetch.find(col);
        if (it == blobFetch.end())
            it = blobFetch.emplace(col, Stmt(db(), c.apart ? QStringLiteral("SELECT %1 FROM %2 WHERE \"Id_radku\" = ?1")
                                                                 .arg(sql::quoteName(c.name), sql::quoteName(internal::coverTableName(table)))
                                                           : QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                                                 .arg(sql::quoteName(c.name), sql::quoteName(table)))).first;
        Stmt &s = it->second;
        sqlite3_bind_int64(s.get(), 1, key);
        if (c.apart) internal::countCoverRead();
        QByteArray out;
        if (isNull) *isNull = true;
        if (s.step()) {
            if (isNull) *isNull = sqlite3_column_type(s.get(), 0) == SQLITE_NULL;
            if (sqlite3_column_type(s.get(), 0) == SQLITE_BLOB) {
                const void *p = sqlite3_column_blob(s.get(), 0);
                out = QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(s.get(), 0));
                ++g_blobReads;
            } else {
                out = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0)), sqlite3_column_bytes(s.get(), 0));
            }
        }
        s.rewind();
        return out;
    }

    bool editing() const { return q->m_state == DataSetState::dsEdit || q->m_state == DataSetState::dsInsert; }

    // Learns whether the covers kept apart are there (by the row's key, never by a scan): all
    // of the current row's at once, since whoever asks for one cover asks for the next.
    void resolveCover(int col, qint64 key)
    {
        Row &row = editing() ? editRow : const_cast<Row &>(rowAt(cur));
        const auto unresolved = [&](size_t c) {
            const Val &v = row[c];
            return cols[c].apart && v.type == SQLITE_BLOB && !v.loaded && v.i < 0;
        };
        if (!unresolved(size_t(col))) return;
        auto it = blobFetch.find(kCoverLengths);
        if (it == blobFetch.end()) {
            QStringList lengths;
            for (const ColInfo &c : cols)
                if (c.apart) lengths << QStringLiteral("length(%1)").arg(sql::quoteName(c.name));
            it = blobFetch.emplace(kCoverLengths, Stmt(db(), QStringLiteral("SELECT %1 FROM %2 WHERE \"Id_radku\" = ?1")
                                                                 .arg(lengths.join(QStringLiteral(", ")),
                                                                      sql::quoteName(internal::coverTableName(table))))).first;
        }
        Stmt &s = it->second;
        sqlite3_bind_int64(s.get(), 1, key);
        internal::countCoverRead();
        const bool found = s.step();
        int at = 0;
        for (size_t c = 0; c < cols.size(); ++c) {
            if (!cols[c].apart) continue;
            const int i = at++;
            if (!unresolved(c)) continue;
            const bool there = found && sqlite3_column_type(s.get(), i) != SQLITE_NULL;
            if (there) row[c].i = sqlite3_column_int64(s.get(), i);
            else row[c] = Val();
        }
        s.rewind();
    }

    const Val &current(int col)
    {
        if (editing()) return editRow[size_t(col)];
        if (count() == 0) {
            static const Val null;
            return null;
        }
        return rowAt(cur)[size_t(col)];
    }

    qint64 currentKey()
    {
        if (keyed) return keys[size_t(cur)];
        if (keyCol >= 0) return rowAt(cur)[size_t(keyCol)].i;
        throw DbError(QStringLiteral("The query cannot be changed: its rows have no key"));
    }

    void bindParams(sqlite3_stmt *s)
    {
        for (int i = 0; i < q->Parameters.Count(); ++i) {
            const Parameter &p = q->Parameters[i];
            for (const char *prefix : {":", "@", "$"}) {
                const QByteArray name = QByteArray(prefix) + p.Name.toUtf8();
                const int idx = sqlite3_bind_parameter_index(s, name.constData());
                if (idx > 0) internal::bindVariant(s, idx, p.Value);
            }
        }
    }

    void buildFields()
    {
        fields.clear();
        byName.clear();
        for (size_t i = 0; i < cols.size(); ++i) {
            fields.emplace_back(new Field(q, int(i), cols[i].name, cols[i].kind, cols[i].size, table));
            const QString key = cols[i].name.toLower();
            if (!byName.contains(key)) byName.insert(key, int(i));
        }
    }

    // Runs the SQL and fills keys or rows; throws leaving the query closed.
    void load()
    {
        const jet::Statement st = jet::translateStatement(q->m_sql);
        sqlite3 *h = db();
        if (st.kind != jet::Statement::Sql) {
            internal::runStatement(h, q->m_sql, [&](sqlite3_stmt *s) { bindParams(s); });
            throw DbError(QStringLiteral("The statement returned no records, so the query cannot be opened"));
        }
        sql::SimpleSelect ss;
        if (sql::analyzeSimpleSelect(st.sql, &ss) && loadKeyed(h, ss)) return;
        loadMaterialized(h, st.sql);
    }

    bool loadKeyed(sqlite3 *h, const sql::SimpleSelect &ss)
    {
        // Only a real table with rowids.
        {
            Stmt t(h, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"));
            const QByteArray n = ss.table.toUtf8();
            sqlite3_bind_text(t.get(), 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
            if (!t.step()) return false;
            table = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(t.get(), 0)));
        }
        std::vector<ColInfo> all = tableColumns(h, table);
        for (const auto &cover : internal::coverColumns(h, table)) {
            ColInfo c;
            c.name = cover.name;
            c.kind = jet::kindFromDeclaredType(cover.declared, false, &c.size);
            c.table = table;
            c.apart = true;
            all.push_back(c);
        }
        if (ss.columns.isEmpty()) {
            cols = all;
        } else {
            for (const QString &name : ss.columns) {
                auto it = std::find_if(all.begin(), all.end(), [&](const ColInfo &c) { return c.name.compare(name, Qt::CaseInsensitive) == 0; });
                if (it == all.end()) {
                    table.clear();
                    return false; // let the engine report it
                }
                cols.push_back(*it);
            }
        }
        QStringList select;
        for (const auto &c : cols)
            if (!c.apart)
                select.append(c.kind == FieldKind::Blob   ? QStringLiteral("length(%1)").arg(sql::quoteName(c.name))
                              : c.kind == FieldKind::Memo ? QStringLiteral("typeof(%1)").arg(sql::quoteName(c.name))
                                                          : sql::quoteName(c.name));
        if (select.isEmpty()) select.append(QStringLiteral("NULL"));
        if (!loadOrderedKeys(h, ss.fromTail, all)) {
            Stmt k(h, internal::rewriteCoverReads(h, QStringLiteral("SELECT rowid ") + ss.fromTail));
            bindParams(k.get());
            while (k.step()) keys.push_back(sqlite3_column_int64(k.get(), 0));
        }
        QStringList marks;
        for (int i = 1; i <= kPageRows; ++i) marks.append(QStringLiteral("?%1").arg(i));
        fetch = Stmt(h, QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
                            .arg(select.join(u','), sql::quoteName(table), marks.join(u',')));
        rangeFetch = Stmt(h, QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid BETWEEN ?1 AND ?2")
                                 .arg(select.join(u','), sql::quoteName(table)));
        keyed = true;
        return true;
    }

    // ORDER BY plain columns of the table: the rows are read unsorted and put
    // in order by precomputed collation keys (bytewise compares instead of a
    // collation call per comparison). SQLite's order: NULL, numbers, texts (by
    // the column's collation), BLOBs; DESC reverses it; ties keep scan order.
    // A large table is read and sorted in rowid ranges by several threads,
    // then merged.
    bool loadOrderedKeys(sqlite3 *h, const QString &fromTail, const std::vector<ColInfo> &all)
    {
        const QList<sql::Token> tokens = sql::tokenize(fromTail, false);
        QList<int> sig;
        for (int i = 0; i < tokens.size(); ++i)
            if (tokens[i].type != sql::Token::Space && tokens[i].type != sql::Token::End) sig.append(i);
        int order = -1, depth = 0;
        for (int i = 0; i + 1 < sig.size(); ++i) {
            const sql::Token &t = tokens[sig[i]];
            if (t.isOp("(")) ++depth;
            else if (t.isOp(")")) --depth;
            else if (depth == 0 && t.isWord("ORDER") && tokens[sig[i + 1]].isWord("BY")) {
                order = i;
                break;
            }
        }
        if (order < 0) return false;
        std::vector<SortItem> items;
        int i = order + 2;
        while (i < sig.size()) {
            const sql::Token &t = tokens[sig[i]];
            if (t.type != sql::Token::Word && t.type != sql::Token::QuotedName) return false;
            const QString name = t.type == sql::Token::Word ? t.text : t.value;
            auto it = std::find_if(all.begin(), all.end(), [&](const ColInfo &c) { return c.name.compare(name, Qt::CaseInsensitive) == 0; });
            if (it == all.end() || it->apart) return false;
            SortItem item{int(it - all.begin()), false, isTextKind(it->kind)};
            ++i;
            if (i < sig.size() && (tokens[sig[i]].isWord("ASC") || tokens[sig[i]].isWord("DESC"))) {
                item.desc = tokens[sig[i]].isWord("DESC");
                ++i;
            }
            items.push_back(item);
            if (i < sig.size() && tokens[sig[i]].isOp(",")) {
                ++i;
                continue;
            }
            if (i < sig.size()) return false; // COLLATE, NULLS, LIMIT...: the engine sorts
        }
        if (items.empty()) return false;
        QString head; // FROM ... [WHERE ...]
        int where = -1;
        for (int k = 0; k < sig[order]; ++k) {
            if (where < 0 && tokens[k].isWord("WHERE")) where = k;
            head += tokens[k].text;
        }
        QStringList sel;
        for (const SortItem &it : items) sel.append(sql::quoteName(all[size_t(it.col)].name));
        const QString select = QStringLiteral("SELECT rowid, %1 ").arg(sel.join(u','));

        // A large table is read in parts, each sorted on a thread of its own, then merged.
        Stmt lock;
        std::vector<std::pair<qint64, qint64>> ranges = planScanParts(h, table, lock);

        // The whole table in this order, or in its reverse, read before at the file's present version.
        QStringList orderBy, reverseBy;
        for (const SortItem &it : items) {
            orderBy.append(all[size_t(it.col)].name + (it.desc ? QStringLiteral(" DESC") : QString()));
            reverseBy.append(all[size_t(it.col)].name + (it.desc ? QString() : QStringLiteral(" DESC")));
        }
        const unsigned version = ranges.empty() ? 0 : fileVersion(h);
        bool reversed = false;
        std::shared_ptr<const TableOrder> known;
        if (!ranges.empty() && !(known = HandleScans::instance().order(h, version, table, orderBy.join(u',')))) {
            known = HandleScans::instance().order(h, version, table, reverseBy.join(u','));
            reversed = known != nullptr;
        }
        if (known) {
            keys.clear();
            if (where < 0) {
                keys.reserve(known->rows.size());
                known->forEach(reversed, [&](quint32 r) { keys.push_back(known->lo + r); });
            } else {
                QString from, cond;
                for (int k = 0; k < where; ++k) from += tokens[k].text;
                for (int k = where + 1; k < sig[order]; ++k) cond += tokens[k].text;
                // A filter that calls a function (today's date, a random number) may match
                // other rows the next time: its matches are not kept.
                bool calls = false;
                for (int k = 0; k + 1 < sig.size() && sig[k] < sig[order]; ++k) {
                    const sql::Token &t = tokens[sig[k]];
                    if (t.type != sql::Token::Word) continue;
                    const bool call = tokens[sig[k + 1]].isOp("(")
                                      && !(t.isWord("IN") || t.isWord("EXISTS") || t.isWord("AND") || t.isWord("OR") || t.isWord("NOT") || t.isWord("WHERE"));
                    calls = calls || call || t.isWord("CURRENT_DATE") || t.isWord("CURRENT_TIME") || t.isWord("CURRENT_TIMESTAMP");
                }
                keepMatching(h, *known, reversed, ranges,
                             internal::rewriteCoverReads(h, QStringLiteral("SELECT rowid ") + from + QStringLiteral(" WHERE rowid BETWEEN ?1 AND ?2 AND (")
                                                                + cond + u')'),
                             !calls);
            }
            return true;
        }

        // A filtered sort keeps no order for later, and while the table fits the list's own cache
        // one pass there reads no page from the file: parts would each meet their pages afresh
        // after any commit and pay their threads' hand-off, for a result that is mostly small. The
        // pass still reads the rows in rowid order, as the parts do, so that equal values keep it.
        const bool onePass = where >= 0 && !ranges.empty() && tableFitsOwnCache(h, table);
        if (onePass) {
            ranges.clear();
            lock.reset();
        }
        // It asks for that order outright: a plan scanning the table gives it with no bound to test
        // at every row, and any other plan (an OR of rowid ranges) sorts the rows it finds.
        QString scan = select + head + (onePass ? QStringLiteral(" ORDER BY rowid") : QString());
        if (!ranges.empty()) {
            QString from = head, cond;
            if (where >= 0) {
                from.clear();
                for (int k = 0; k < where; ++k) from += tokens[k].text;
                for (int k = where + 1; k < sig[order]; ++k) cond += tokens[k].text;
            }
            scan = select + from + QStringLiteral(" WHERE rowid BETWEEN ?1 AND ?2") + (cond.isEmpty() ? QString() : QStringLiteral(" AND (") + cond + u')');
        }
        scan = internal::rewriteCoverReads(h, scan);

        // Each thread's range is cut in a few parts, taken by whichever thread is free: a thread
        // that a busy machine holds back leaves the rest of its share to the others.
        std::vector<std::pair<qint64, qint64>> chunks;
        const qint64 cuts = ranges.size() < 2 ? 1 : std::min<qint64>(kPartsPerThread, 255 / qint64(ranges.size())); // a part's number is a byte
        for (const auto &[from, to] : ranges)
            for (qint64 c = 0; c < cuts; ++c)
                chunks.emplace_back(from + (to - from + 1) * c / cuts, from + (to - from + 1) * (c + 1) / cuts - 1);
        const int nParts = chunks.empty() ? 1 : int(chunks.size());
        std::vector<SortPart> sortParts = std::move(sortScratch);
        sortParts.resize(size_t(nParts));
        for (SortPart &part : sortParts) part.clear();
        keys.clear();
        const int cacheKb = sortPartCacheKb(h, ranges.size());
        std::atomic<int> nextPart{0};
        runParallel(ranges.empty() ? 1 : int(ranges.size()), [&](int t) {
            std::optional<PartLease> own;
            if (!ranges.empty() && !onePass) own.emplace(h, table, size_t(t), cacheKb);
            Stmt k(own ? own->get() : h, scan);
            std::vector<RepeatedTexts> repeated;
            for (int p; (p = nextPart++) < nParts;) {
                if (!chunks.empty()) {
                    sqlite3_bind_int64(k.get(), 1, chunks[size_t(p)].first);
                    sqlite3_bind_int64(k.get(), 2, chunks[size_t(p)].second);
                }
                bindParams(k.get());
                scanSortPart(k.get(), items, sortParts, quint8(p),
                             chunks.empty() ? 0 : size_t(chunks[size_t(p)].second - chunks[size_t(p)].first + 1),
                             chunks.empty() || where >= 0 ? std::nullopt : std::optional<qint64>(chunks[size_t(p)].first), repeated);
                k.rewind();
            }
        });
        lock.reset();

        // The parts' orders merged into one; a whole table's is kept for later.
        const bool keepOrder = !ranges.empty() && where < 0 && ranges.back().second - ranges.front().first <= qint64(UINT32_MAX);
        std::vector<quint64> ties;
        mergeSortParts(sortParts, SortLess{sortParts, items}, keys, keepOrder ? &ties : nullptr);
        // The sort's scratch (its keys, values and orders: many times the size of the list's
        // keys) serves the next sort while it is small; a large list keeps only its keys.
        size_t scratch = 0;
        for (const SortPart &part : sortParts) scratch += part.capacityBytes();
        if (scratch <= kKeptSortScratch) sortScratch = std::move(sortParts);
        sortParts = std::vector<SortPart>();
        if (keepOrder) {
            auto o = std::make_shared<TableOrder>(TableOrder{version, table, orderBy.join(u','), ranges.front().first, {}, std::move(ties)});
            o->rows.reserve(keys.size());
            for (qint64 k : keys) o->rows.push_back(quint32(k - o->lo));
            HandleScans::instance().keep(h, std::move(o));
        }
        return true;
    }

    // The keys of the rows `rowidScan` gives (a rowid range in ?1 and ?2), in the known order or its reverse.
    void keepMatching(sqlite3 *h, const TableOrder &o, bool reversed, const std::vector<std::pair<qint64, qint64>> &ranges,
                      const QString &rowidScan, bool deterministic)
    {
        const qint64 span = ranges.back().second - o.lo + 1;
        // The rows of the known order whose bit is set, in that order or its reverse.
        const auto take = [&](const std::vector<quint64> &match) {
            o.forEach(reversed, [&](quint32 r) {
                if (r < span && (match[r / 64] >> (r % 64) & 1)) keys.push_back(o.lo + r);
            });
        };
        const QByteArray values = deterministic ? boundValues() : QByteArray();
        if (deterministic)
            if (const auto kept = HandleScans::instance().match(h, o.version, rowidScan, values);
                kept && kept->lo == o.lo && qint64(kept->rows.size()) == (span + 63) / 64) {
                take(kept->rows);
                return;
            }
        std::vector<std::vector<quint32>> hits(ranges.size());
        const int cacheKb = partCacheKb(h, o.table, ranges.size());
        runParallel(int(ranges.size()), [&](int p) {
            PartLease own(h, o.table, size_t(p), cacheKb);
            Stmt k(own.get(), rowidScan);
            sqlite3_bind_int64(k.get(), 1, ranges[size_t(p)].first);
            sqlite3_bind_int64(k.get(), 2, ranges[size_t(p)].second);
            bindParams(k.get());
            while (k.step()) {
                const qint64 at = sqlite3_column_int64(k.get(), 0) - o.lo;
                if (at >= 0 && at < span) hits[size_t(p)].push_back(quint32(at));
            }
        });
        std::vector<quint64> match(size_t(span + 63) / 64);
        size_t total = 0;
        for (const std::vector<quint32> &part : hits) {
            total += part.size();
            for (quint32 at : part) match[at / 64] |= quint64(1) << (at % 64);
        }
        keys.reserve(total);
        take(match);
        if (deterministic)
            HandleScans::instance().keep(h, std::make_shared<FilterMatch>(FilterMatch{o.version, rowidScan, values, o.lo, std::move(match)}));
    }

    // The values bound to the parameters, as bytes that are equal only for equal values.
    QByteArray boundValues() const
    {
        QByteArray out;
        QDataStream d(&out, QIODevice::WriteOnly);
        for (int i = 0; i < q->Parameters.Count(); ++i) d << q->Parameters[i].Name << q->Parameters[i].Value;
        return out;
    }

    void loadMaterialized(sqlite3 *h, const QString &sqliteSql)
    {
        Stmt s(h, internal::rewriteCoverReads(h, sqliteSql));
        bindParams(s.get());
        const int n = sqlite3_column_count(s.get());
        if (n == 0) {
            while (s.step()) {
            }
            throw DbError(QStringLiteral("The statement returned no records, so the query cannot be opened"));
        }
        QSet<QString> tables;
        for (int i = 0; i < n; ++i) {
            ColInfo c;
            c.name = QString::fromUtf8(sqlite3_column_name(s.get(), i));
            const char *decl = sqlite3_column_decltype(s.get(), i);
            const char *tab = sqlite3_column_table_name(s.get(), i);
            const char *origin = sqlite3_column_origin_name(s.get(), i);
            bool pk = false;
            if (tab && origin) {
                c.table = QString::fromUtf8(tab);
                tables.insert(c.table.toLower());
                int isPk = 0, autoinc = 0;
                if (sqlite3_table_column_metadata(h, nullptr, tab, origin, nullptr, nullptr, nullptr, &isPk, &autoinc) == SQLITE_OK)
                    pk = isPk != 0;
                if (pk && keyCol < 0) keyCol = i;
                if (QString::fromUtf8(origin) != c.name) c.table.clear(); // renamed: not written back
            }
            c.kind = decl ? jet::kindFromDeclaredType(QString::fromUtf8(decl), pk, &c.size) : FieldKind::Unknown;
            cols.push_back(c);
        }
        while (s.step()) {
            Row r;
            r.resize(size_t(n));
            for (int i = 0; i < n; ++i) r[size_t(i)] = readColumn(s.get(), i, false);
            rows.push_back(std::move(r));
        }
        if (tables.size() == 1 && keyCol >= 0) table = cols[size_t(keyCol)].table;
        else keyCol = -1;
    }

    void notifyReset()
    {
        if (q->ControlsDisabled()) return;
        for (auto *o : observers) o->queryReset();
    }
    void notifyCurrent()
    {
        if (q->ControlsDisabled()) return;
        for (auto *o : observers) o->queryCurrentChanged(cur);
    }
    void notifyRowChanged(int r)
    {
        if (q->ControlsDisabled()) return;
        for (auto *o : observers) o->queryRowChanged(r);
    }
    void notifyInserted(int r)
    {
        if (q->ControlsDisabled()) return;
        for (auto *o : observers) o->queryRowInserted(r);
    }
    void notifyRemoved(int r)
    {
        if (q->ControlsDisabled()) return;
        for (auto *o : observers) o->queryRowRemoved(r);
    }

    void raise(const DataSetNotify &e)
    {
        if (e) e(*q);
    }

    // Asked at every value a row is given: the check stays small enough to be inlined.
    void checkActive() const
    {
        if (!active) [[unlikely]] throwClosed();
    }
    [[noreturn]] Q_DECL_COLD_FUNCTION void throwClosed() const
    {
        throw DbError(QStringLiteral("Cannot perform this operation on a closed dataset%1").arg(q->Name.isEmpty() ? QString() : QStringLiteral(" (") + q->Name + u')'));
    }

    void checkCanModify() const
    {
        if (table.isEmpty() || (!keyed && keyCol < 0))
            throw DbError(QStringLiteral("The query cannot be changed: it does not read its rows from one table by their key"));
    }

    void checkBrowseMode()
    {
        checkActive();
        if (editing()) {
            if (anyModified) q->Post();
            else q->Cancel();
        }
    }

    int findKey(qint64 key) const
    {
        if (keyed) {
            if (!keyIndexValid) {
                keyIndex.clear();
                keyIndex.reserve(keys.size());
                for (size_t i = 0; i < keys.size(); ++i) keyIndex.emplace(keys[i], int(i));
                keyIndexValid = true;
            }
            auto it = keyIndex.find(key);
            return it == keyIndex.end() ? -1 : it->second;
        }
        if (keyCol < 0) return -1;
        for (size_t r = 0; r < rows.size(); ++r)
            if (rows[r][size_t(keyCol)].i == key && !rows[r][size_t(keyCol)].isNull()) return int(r);
        return -1;
    }

    void moveTo(int row)
    {
        cur = row;
        bof = false;
        eof = false;
        notifyCurrent();
    }

    void applySort();
};

// ---- Parameters -----------------------------------------------------------

Parameter *Parameters::FindParam(const QString &name)
{
    for (auto &p : m_items)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

Parameter &Parameters::ParamByName(const QString &name)
{
    if (Parameter *p = FindParam(name)) return *p;
    throw DbError(QStringLiteral("Parameter '%1' not found").arg(name));
}

void Parameters::rebuildFrom(const QString &sqlText)
{
    QList<Parameter> next;
    try {
        for (const auto &t : sql::tokenize(sqlText, true)) {
            if (t.type != sql::Token::Param || t.value.isEmpty()) continue;
            bool seen = false;
            for (auto &p : next) seen = seen || p.Name.compare(t.value, Qt::CaseInsensitive) == 0;
            if (seen) continue;
            Parameter p;
            p.Name = t.value;
            if (Parameter *old = FindParam(t.value)) p.Value = old->Value;
            next.append(p);
        }
    } catch (const DbError &) {
        // An unfinished text: the open reports it.
    }
    m_items = next;
}

// ---- Query ----------------------------------------------------------------

Query::Query(Connection *connection) : d(new Impl)
{
    d->q = this;
    setConnection(connection);
}

Query::~Query()
{
    if (m_connection) m_connection->detach(this);
}

void Query::setConnection(Connection *c)
{
    if (c == m_connection) return;
    if (d->active) Close();
    if (m_connection) m_connection->detach(this);
    m_connection = c;
    if (m_connection) m_connection->attach(this);
}

void Query::setSQL(const QString &sql)
{
    m_sql = sql;
    Parameters.rebuildFrom(sql);
}

void Query::Open()
{
    if (d->active) return;
    if (!m_connection) throw DbError(QStringLiteral("The query has no connection%1").arg(Name.isEmpty() ? QString() : QStringLiteral(" (") + Name + u')'));
    if (!m_connection->Connected()) m_connection->Open();
    d->raise(BeforeOpen);
    try {
        d->load();
    } catch (...) {
        d->clear();
        throw;
    }
    d->buildFields();
    d->active = true;
    m_state = DataSetState::dsBrowse;
    d->cur = 0;
    d->bof = true;
    d->eof = d->count() == 0;
    if (!m_sort.isEmpty()) d->applySort();
    d->notifyReset();
    d->raise(AfterOpen);
    if (d->count() > 0) d->raise(AfterScroll);
}

void Query::Close()
{
    if (!d->active) return;
    d->raise(BeforeClose);
    d->clear();
    m_state = DataSetState::dsInactive;
    m_sort.clear();
    d->notifyReset();
    d->raise(AfterClose);
}

void Query::releaseKeptStorage()
{
    if (d->active) return;
    d->keys = std::vector<qint64>();
    d->sortScratch = std::vector<SortPart>();
}

bool Query::Active() const { return d->active; }

int Query::ExecSQL()
{
    if (!m_connection) throw DbError(QStringLiteral("The query has no connection"));
    if (!m_connection->Connected()) m_connection->Open();
    return internal::runStatement(d->db(), m_sql, [&](sqlite3_stmt *s) { d->bindParams(s); });
}

// Reads the rows again and keeps the sort the user chose on the open set.
void Query::reloadRows()
{
    const QString sort = m_sort;
    d->clear();
    try {
        d->load();
    } catch (...) {
        d->clear();
        m_state = DataSetState::dsInactive;
        d->notifyReset();
        throw;
    }
    d->buildFields();
    d->active = true;
    m_state = DataSetState::dsBrowse;
    m_sort = sort;
    if (!m_sort.isEmpty()) d->applySort();
}

void Query::Requery()
{
    d->checkBrowseMode();
    reloadRows();
    d->cur = 0;
    d->notifyReset();
    First();
}

void Query::Refresh()
{
    d->checkBrowseMode();
    qint64 key = -1;
    const int oldCur = d->cur;
    if (d->count() > 0 && (d->keyed || d->keyCol >= 0)) key = d->currentKey();
    reloadRows();
    int row = key >= 0 ? d->findKey(key) : -1;
    if (row < 0) row = std::clamp(oldCur, 0, std::max(0, d->count() - 1));
    d->cur = row;
    d->bof = d->count() == 0;
    d->eof = d->count() == 0;
    d->notifyReset();
}

void Query::First()
{
    d->checkBrowseMode();
    d->raise(BeforeScroll);
    d->cur = 0;
    d->bof = true;
    d->eof = d->count() == 0;
    d->notifyCurrent();
    d->raise(AfterScroll);
}

void Query::Last()
{
    d->checkBrowseMode();
    d->raise(BeforeScroll);
    d->cur = std::max(0, d->count() - 1);
    d->eof = true;
    d->bof = d->count() == 0;
    d->notifyCurrent();
    d->raise(AfterScroll);
}

int Query::MoveBy(int distance)
{
    d->checkBrowseMode();
    d->raise(BeforeScroll);
    const int n = d->count();
    int moved = 0;
    if (distance > 0 && !d->eof && n > 0) {
        int target = d->cur + distance;
        d->bof = false;
        if (target >= n) {
            target = n - 1;
            d->eof = true;
        }
        moved = target - d->cur;
        d->cur = target;
    } else if (distance < 0 && !d->bof && n > 0) {
        int target = d->cur + distance;
        d->eof = false;
        if (target < 0) {
            target = 0;
            d->bof = true;
        }
        moved = target - d->cur;
        d->cur = target;
    }
    if (moved) d->notifyCurrent();
    d->raise(AfterScroll);
    return moved;
}

void Query::Next() { MoveBy(1); }
void Query::Prior() { MoveBy(-1); }

int Query::RecNo() const
{
    d->checkActive();
    if (m_state == DataSetState::dsInsert) return d->insertPos + 1;
    return d->count() == 0 ? 0 : d->cur + 1;
}

void Query::setRecNo(int recNo)
{
    d->checkBrowseMode();
    const int n = d->count();
    if (n == 0) return;
    const int target = std::clamp(recNo, 1, n) - 1;
    d->raise(BeforeScroll);
    d->moveTo(target);
    d->raise(AfterScroll);
}

int Query::RecordCount() const
{
    d->checkActive();
    return d->count();
}

bool Query::Eof() const { return !d->active || d->eof; }
bool Query::Bof() const { return !d->active || d->bof; }

int Query::FieldCount() const { return int(d->fields.size()); }

Field &Query::Fields(int i)
{
    if (i < 0 || i >= int(d->fields.size())) throw DbError(QStringLiteral("Field index %1 out of range").arg(i));
    return *d->fields[size_t(i)];
}

Field *Query::FindField(const QString &name)
{
    auto it = d->byName.constFind(name.toLower());
    return it == d->byName.constEnd() ? nullptr : d->fields[size_t(*it)].get();
}

Field &Query::FieldByName(const QString &name)
{
    if (Field *f = FindField(name)) return *f;
    throw DbError(QStringLiteral("%1: Field '%2' not found").arg(Name.isEmpty() ? QStringLiteral("Query") : Name, name));
}

QStringList Query::GetFieldNames() const
{
    QStringList out;
    for (const auto &c : d->cols) out.append(c.name);
    return out;
}

void Query::Edit()
{
    d->checkActive();
    if (d->editing()) return;
    if (d->count() == 0) {
        Insert();
        return;
    }
    d->checkCanModify();
    d->raise(BeforeEdit);
    d->editRow = d->rowAt(d->cur);
    d->modified.assign(d->cols.size(), 0);
    d->anyModified = false;
    m_state = DataSetState::dsEdit;
    d->raise(AfterEdit);
}

static void startInsert(Query &q, Query::Impl &d, bool append, DataSetState &state)
{
    d.checkBrowseMode();
    d.checkCanModify();
    d.raise(q.BeforeInsert);
    d.raise(q.BeforeScroll);
    d.editRow.assign(d.cols.size(), Val());
    d.modified.assign(d.cols.size(), 0);
    d.anyModified = false;
    d.insertPos = append ? d.count() : (d.count() == 0 ? 0 : d.cur);
    state = DataSetState::dsInsert;
    d.raise(q.OnNewRecord);
    d.anyModified = false;
    d.raise(q.AfterInsert);
    d.raise(q.AfterScroll);
}

void Query::Append() { startInsert(*this, *d, true, m_state); }
void Query::Insert() { startInsert(*this, *d, false, m_state); }

namespace {
// A kept statement is left reset and unbound after each use, so it holds no lock and points
// at no value of a row that is gone.
struct Rewind {
    sqlite3_stmt *s;
    ~Rewind()
    {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

} // namespace

void Query::Post()
{
    d->checkActive();
    if (!d->editing()) return;
    d->raise(BeforePost);
    sqlite3 *h = d->db();
    QStringList names, coverNames;
    // Borrowed for this save and given back however it ends.
    struct Borrowed {
        std::vector<int> &home;
        std::vector<int> v;
        explicit Borrowed(std::vector<int> &h) : home(h), v(std::move(h)) { v.clear(); }
        ~Borrowed() { home = std::move(v); }
        Borrowed(const Borrowed &) = delete;
        Borrowed &operator=(const Borrowed &) = delete;
    } keptIdx(d->postColumns), keptCoverIdx(d->postCoverColumns);
    std::vector<int> &idx = keptIdx.v, &coverIdx = keptCoverIdx.v;
    for (size_t c = 0; c < d->cols.size(); ++c)
        if (d->modified[c] && !d->cols[c].table.isEmpty() && d->cols[c].kind != FieldKind::AutoInc)
            (d->cols[c].apart ? coverIdx : idx).push_back(int(c));
    // Rows appended one after another set the same columns: their statement's text is kept.
    const bool sameInsert = m_state != DataSetState::dsEdit && !idx.empty() && idx == d->lastInsertColumns
                            && d->table == d->lastInsertTable;
    if (!sameInsert)
        for (int c : idx) names.append(sql::quoteName(d->cols[size_t(c)].name));
    for (int c : coverIdx) coverNames.append(sql::quoteName(d->cols[size_t(c)].name));
    // The row and its covers are written together or not at all.
    struct Atomic {
        sqlite3 *h;
        bool on;
        bool done = false;
        Atomic(sqlite3 *db, bool needed) : h(db), on(needed)
        {
            if (on) sqlite3_exec(h, "SAVEPOINT row_and_covers", nullptr, nullptr, nullptr);
        }
        void commit()
        {
            if (on) sqlite3_exec(h, "RELEASE row_and_covers", nullptr, nullptr, nullptr);
            done = true;
        }
        ~Atomic()
        {
            if (on && !done) sqlite3_exec(h, "ROLLBACK TO row_and_covers; RELEASE row_and_covers", nullptr, nullptr, nullptr);
        }
    } atomic(h, !coverIdx.empty());
    auto writeCovers = [&](qint64 key) {
        if (coverIdx.empty()) return;
        const QString comp = sql::quoteName(internal::coverTableName(d->table));
        QStringList marks, updates, allNull;
        for (int i = 0; i < int(coverNames.size()); ++i) {
            marks.append(QStringLiteral("?%1").arg(i + 2));
            updates.append(QStringLiteral("%1 = excluded.%1").arg(coverNames[i]));
        }
        for (const auto &c : d->cols)
            if (c.apart) allNull.append(sql::quoteName(c.name) + QStringLiteral(" IS NULL"));
        Stmt s(h, QStringLiteral("INSERT INTO %1 (\"Id_radku\", %2) VALUES (?1, %3) ON CONFLICT(\"Id_radku\") DO UPDATE SET %4")
                      .arg(comp, coverNames.join(u','), marks.join(u','), updates.join(u',')));
        sqlite3_bind_int64(s.get(), 1, key);
        for (size_t i = 0; i < coverIdx.size(); ++i) bindVal(s.get(), int(i + 2), d->editRow[size_t(coverIdx[i])], true);
        s.step();
        Stmt gone(h, QStringLiteral("DELETE FROM %1 WHERE \"Id_radku\" = ?1 AND %2").arg(comp, allNull.join(QStringLiteral(" AND "))));
        sqlite3_bind_int64(gone.get(), 1, key);
        gone.step();
    };
    if (m_state == DataSetState::dsEdit) {
        if (!idx.empty()) {
            QStringList sets;
            for (int i = 0; i < int(names.size()); ++i) sets.append(names[i] + QStringLiteral(" = ?%1").arg(i + 1));
            Stmt &s = d->postStatement(h, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3").arg(sql::quoteName(d->table), sets.join(u", ")).arg(idx.size() + 1));
            const Rewind rewind{s.get()};
            for (size_t i = 0; i < idx.size(); ++i) bindVal(s.get(), int(i + 1), d->editRow[size_t(idx[i])], true);
            sqlite3_bind_int64(s.get(), int(idx.size() + 1), d->currentKey());
            s.step();
            if (sqlite3_changes(h) == 0) throw DbError(QStringLiteral("The record to be saved no longer exists in table %1").arg(d->table));
        } else if (!coverIdx.empty()) {
            Stmt s(h, QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?1").arg(sql::quoteName(d->table)));
            sqlite3_bind_int64(s.get(), 1, d->currentKey());
            if (!s.step()) throw DbError(QStringLiteral("The record to be saved no longer exists in table %1").arg(d->table));
        }
        writeCovers(d->currentKey());
        atomic.commit();
        m_state = DataSetState::dsBrowse;
        if (d->keyed) {
            // The cached row takes the values written; covers stay unread.
            const int page = d->cur / kPageRows;
            auto it = d->pages.find(page);
            if (it != d->pages.end()) {
                Row &row = it->second[size_t(d->cur - page * kPageRows)];
                for (size_t c = 0; c < row.size(); ++c) {
                    if (!d->modified[c]) continue;
                    row[c] = d->editRow[c];
                    if (d->cols[c].kind == FieldKind::Blob && !row[c].isNull()) {
                        row[c].i = row[c].b.size();
                        row[c].b.clear();
                        row[c].loaded = false;
                    }
                }
            }
        } else {
            d->rows[size_t(d->cur)] = d->editRow;
        }
        d->editRow.clear();
        d->notifyRowChanged(d->cur);
    } else {
        QString sqlText;
        if (idx.empty()) {
            sqlText = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sql::quoteName(d->table));
        } else if (sameInsert) {
            sqlText = d->lastInsertSql;
        } else {
            QStringList marks;
            for (size_t i = 0; i < idx.size(); ++i) marks.append(QStringLiteral("?%1").arg(i + 1));
            sqlText = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(sql::quoteName(d->table), names.join(u','), marks.join(u','));
            d->lastInsertColumns = idx;
            d->lastInsertTable = d->table;
            d->lastInsertSql = sqlText;
        }
        {
            const HeldConnection held(h);
            Stmt &s = d->postStatement(h, sqlText);
            const Rewind rewind{s.get()};
            for (size_t i = 0; i < idx.size(); ++i) bindVal(s.get(), int(i + 1), d->editRow[size_t(idx[i])], true);
            s.step();
        }
        const qint64 key = sqlite3_last_insert_rowid(h);
        writeCovers(key);
        atomic.commit();
        const int pos = std::clamp(d->insertPos, 0, d->count());
        m_state = DataSetState::dsBrowse;
        if (d->keyed) {
            d->keys.insert(d->keys.begin() + pos, key);
            d->dropCache();
            d->keepTextRoom();
        } else {
            Row r = d->editRow;
            // The key and defaults the engine filled in.
            for (size_t c = 0; c < d->cols.size(); ++c)
                if (d->cols[c].kind == FieldKind::AutoInc || int(c) == d->keyCol) r[c] = intVal(key);
            d->rows.insert(d->rows.begin() + pos, std::move(r));
        }
        d->editRow.clear();
        d->cur = pos;
        d->bof = d->eof = false;
        d->notifyInserted(pos);
        d->notifyCurrent();
    }
    d->anyModified = false;
    d->raise(AfterPost);
}

qint64 Query::CurrentRowId() const
{
    d->checkActive();
    if (d->count() == 0) throw DbError(QStringLiteral("The query has no current row"));
    return d->currentKey();
}

void Query::Cancel()
{
    d->checkActive();
    if (!d->editing()) return;
    const bool wasInsert = m_state == DataSetState::dsInsert;
    d->raise(BeforeCancel);
    m_state = DataSetState::dsBrowse;
    d->editRow.clear();
    d->anyModified = false;
    d->raise(AfterCancel);
    if (wasInsert) d->raise(AfterScroll);
}

void Query::Delete()
{
    d->checkActive();
    if (m_state == DataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (d->count() == 0) throw DbError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    d->checkCanModify();
    d->raise(BeforeDelete);
    d->raise(BeforeScroll);
    const qint64 key = d->currentKey();
    Stmt s(d->db(), QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(sql::quoteName(d->table)));
    sqlite3_bind_int64(s.get(), 1, key);
    s.step();
    m_state = DataSetState::dsBrowse;
    d->editRow.clear();
    const int row = d->cur;
    if (d->keyed) {
        d->keys.erase(d->keys.begin() + row);
        d->dropCache();
    } else {
        d->rows.erase(d->rows.begin() + row);
    }
    const int n = d->count();
    d->cur = std::min(row, std::max(0, n - 1));
    d->bof = n == 0;
    d->eof = n == 0 || row >= n;
    if (n > 0 && row >= n) d->eof = true;
    else if (n > 0) d->eof = false;
    d->notifyRemoved(row);
    d->notifyCurrent();
    d->raise(AfterDelete);
    d->raise(AfterScroll);
}

bool Query::Locate(const QString &keyFields, const QVariant &keyValues, LocateOptions options)
{
    d->checkBrowseMode();
    const QStringList names = keyFields.split(u';', Qt::SkipEmptyParts);
    QVariantList values;
    if (names.size() == 1) values.append(keyValues);
    else values = keyValues.toList();
    if (values.size() != names.size()) throw DbError(QStringLiteral("Locate: %1 fields but %2 values").arg(names.size()).arg(values.size()));
    std::vector<int> cols;
    for (const QString &n : names) cols.push_back(FieldByName(n.trimmed()).Index());
    const bool ci = options & loCaseInsensitive;
    const bool partial = options & loPartialKey;
    int found = -1;
    bool byKey = false;
    if (d->keyed && cols.size() == 1 && d->cols[size_t(cols[0])].kind == FieldKind::AutoInc) {
        bool ok = false;
        const qint64 key = values[0].toLongLong(&ok);
        if (ok) {
            found = d->findKey(key);
            byKey = true;
        }
    }
    if (byKey) {
    } else if (d->keyed && !d->keys.empty()) {
        QStringList conds;
        std::vector<Val> binds;
        for (size_t i = 0; i < cols.size(); ++i) {
            const ColInfo &c = d->cols[size_t(cols[i])];
            const QString qn = c.kind == FieldKind::AutoInc ? QStringLiteral("rowid") : sql::quoteName(c.name);
            Val v = toStorage(c, values[int(i)]);
            if (v.isNull()) {
                conds.append(qn + QStringLiteral(" IS NULL"));
                continue;
            }
            const QString coll = ci ? QStringLiteral(" COLLATE NOCASE") : QStringLiteral(" COLLATE BINARY");
            const int p = int(binds.size()) + 1;
            if (isTextKind(c.kind) && partial)
                conds.append(QStringLiteral("substr(%1, 1, length(?%2)) = ?%2%3").arg(qn).arg(p).arg(coll));
            else if (isTextKind(c.kind))
                conds.append(QStringLiteral("%1 = ?%2%3").arg(qn).arg(p).arg(coll));
            else
                conds.append(QStringLiteral("%1 = ?%2").arg(qn).arg(p));
            binds.push_back(v);
        }
        Stmt s(d->db(), QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(sql::quoteName(d->table), conds.join(QStringLiteral(" AND "))));
        for (size_t i = 0; i < binds.size(); ++i) bindVal(s.get(), int(i + 1), binds[i]);
        QSet<qint64> hits;
        while (s.step()) hits.insert(sqlite3_column_int64(s.get(), 0));
        if (!hits.isEmpty())
            for (size_t r = 0; r < d->keys.size(); ++r)
                if (hits.contains(d->keys[r])) {
                    found = int(r);
                    break;
                }
    } else {
        for (int r = 0; r < d->count() && found < 0; ++r) {
            const Row &row = d->rowAt(r);
            bool all = true;
            for (size_t i = 0; i < cols.size() && all; ++i) {
                const ColInfo &c = d->cols[size_t(cols[i])];
                const Val &have = row[size_t(cols[i])];
                const QVariant &want = values[int(i)];
                if (!want.isValid() || want.isNull()) {
                    all = have.isNull();
                    continue;
                }
                if (have.isNull()) {
                    all = false;
                    continue;
                }
                if (isTextKind(c.kind) || c.kind == FieldKind::Unknown) {
                    QString a = displayOf(have, c.kind), b = want.toString();
                    if (partial) a = a.left(b.size());
                    all = ci ? jet::compareText(a, b) == 0 : a == b;
                } else {
                    all = compareVals(have, toStorage(c, want), c.kind) == 0;
                }
            }
            if (all) found = r;
        }
    }
    if (found < 0) return false;
    d->raise(BeforeScroll);
    d->moveTo(found);
    d->raise(AfterScroll);
    return true;
}

Bookmark Query::GetBookmark() const
{
    d->checkActive();
    Bookmark b;
    if (d->count() == 0) return b;
    b.row = d->cur;
    if (d->keyed || d->keyCol >= 0) b.key = d->currentKey();
    return b;
}

bool Query::BookmarkValid(const Bookmark &b) const
{
    if (!d->active || !b.isValid()) return false;
    if (d->keyed || d->keyCol >= 0) {
        if (b.row < d->count() && (d->keyed ? d->keys[size_t(b.row)] : d->rowAt(b.row)[size_t(d->keyCol)].i) == b.key) return true;
        return d->findKey(b.key) >= 0;
    }
    return b.row < d->count();
}

void Query::GotoBookmark(const Bookmark &b)
{
    d->checkBrowseMode();
    int row = -1;
    if (b.isValid()) {
        if (d->keyed || d->keyCol >= 0) {
            if (b.row < d->count() && (d->keyed ? d->keys[size_t(b.row)] : d->rowAt(b.row)[size_t(d->keyCol)].i) == b.key) row = b.row;
            else row = d->findKey(b.key);
        } else if (b.row < d->count()) {
            row = b.row;
        }
    }
    if (row < 0) throw DbError(QStringLiteral("Record not found (the bookmark is no longer valid)"));
    d->raise(BeforeScroll);
    d->moveTo(row);
    d->raise(AfterScroll);
}

void Query::DisableControls() { ++m_disableCount; }

void Query::EnableControls()
{
    if (m_disableCount == 0) return;
    if (--m_disableCount == 0)
        for (auto *o : d->observers) o->queryControlsEnabled();
}

void Query::Impl::applySort()
{
    // "Col [ASC|DESC], ..."
    struct Key { int col; bool desc; };
    std::vector<Key> spec;
    for (const QString &part : q->m_sort.split(u',', Qt::SkipEmptyParts)) {
        QStringList w = part.trimmed().split(u' ', Qt::SkipEmptyParts);
        if (w.isEmpty()) continue;
        bool desc = false;
        if (w.size() > 1) {
            const QString dir = w.last().toUpper();
            if (dir == QLatin1String("DESC")) desc = true;
            else if (dir != QLatin1String("ASC")) throw DbError(QStringLiteral("Invalid sort order: %1").arg(part.trimmed()));
            w.removeLast();
        }
        QString name = w.join(u' ');
        if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
        spec.push_back({q->FieldByName(name).Index(), desc});
    }
    if (spec.empty()) return;
    auto less = [&](const Row &a, const Row &b) {
        for (const Key &k : spec) {
            const int c = compareVals(a[size_t(k.col)], b[size_t(k.col)], cols[size_t(k.col)].kind);
            if (c) return k.desc ? c > 0 : c < 0;
        }
        return false;
    };
    const int n = count();
    if (n == 0) return;
    const qint64 curKey = (keyed || keyCol >= 0) ? currentKey() : -1;
    if (keyed) {
        // Sort values of the sort columns only, fetched in one pass.
        QStringList sel;
        for (const Key &k : spec) sel.append(sql::quoteName(cols[size_t(k.col)].name));
        std::unordered_map<qint64, Row> vals;
        vals.reserve(keys.size());
        Stmt s(db(), QStringLiteral("SELECT rowid, %1 FROM %2").arg(sel.join(u','), sql::quoteName(table)));
        while (s.step()) {
            Row r(cols.size());
            for (size_t i = 0; i < spec.size(); ++i) r[size_t(spec[i].col)] = readColumn(s.get(), int(i + 1), false);
            vals.emplace(sqlite3_column_int64(s.get(), 0), std::move(r));
        }
        static const Row empty;
        Row nulls(cols.size());
        std::stable_sort(keys.begin(), keys.end(), [&](qint64 a, qint64 b) {
            auto ia = vals.find(a), ib = vals.find(b);
            return less(ia == vals.end() ? nulls : ia->second, ib == vals.end() ? nulls : ib->second);
        });
        dropCache();
    } else {
        std::stable_sort(rows.begin(), rows.end(), less);
    }
    if (curKey >= 0) {
        const int r = findKey(curKey);
        if (r >= 0) cur = r;
    }
}

void Query::setSort(const QString &sort)
{
    if (!d->active) {
        m_sort = sort;
        return;
    }
    d->checkBrowseMode();
    if (sort.trimmed().isEmpty()) {
        m_sort.clear();
        Refresh();
        return;
    }
    const QString old = m_sort;
    m_sort = sort;
    try {
        d->applySort();
    } catch (...) {
        m_sort = old;
        throw;
    }
    d->notifyReset();
}

void Query::addObserver(QueryObserver *o)
{
    if (!d->observers.contains(o)) d->observers.append(o);
}

void Query::removeObserver(QueryObserver *o) { d->observers.removeAll(o); }

quint64 Query::blobReads() { return g_blobReads.load(); }
quint64 Query::scanBlobBytes() { return g_scanBlobBytes.load(); }
quint64 Query::coverReads() { return internal::coverReads(); }

int Query::ScanColumn(int col, int from, const std::function<bool(const QString &)> &match)
{
    if (!d->active || col < 0 || col >= int(d->cols.size()) || d->cols[size_t(col)].kind == FieldKind::Blob
        || d->cols[size_t(col)].apart)
        return -1;
    const FieldKind kind = d->cols[size_t(col)].kind;
    const int n = d->count();
    if (!d->keyed || d->editing()) {
        for (int r = std::max(0, from); r < n; ++r)
            if (match(displayOf(d->editing() && r == d->cur ? d->editRow[size_t(col)] : d->rowAt(r)[size_t(col)], kind)))
                return r;
        return -1;
    }
    // Keyed: the column alone, a chunk of keys a statement, in the list's order.
    constexpr int kChunk = 256;
    QStringList marks;
    for (int i = 1; i <= kChunk; ++i) marks.append(QStringLiteral("?%1").arg(i));
    const QString column = sql::quoteName(d->cols[size_t(col)].name), table = sql::quoteName(d->table);
    Stmt s(d->db(), QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)").arg(column, table, marks.join(u',')));
    std::unordered_map<qint64, Val> values;
    // Far from the end of a large table: the rows near the start are read by their keys (a hit
    // close by is found at once), then the whole table in parts at once, in rowid order, and the
    // list's keys are looked up among the rows that match.
    int scanTo = n;
    Stmt lock;
    std::vector<std::pair<qint64, qint64>> ranges;
    if (n - from > 16 * kChunk + kRowsPerScanPart) {
        ranges = planScanParts(d->db(), d->table, lock);
        if (!ranges.empty()) scanTo = std::max(0, from) + 16 * kChunk;
    }
    for (int start = std::max(0, from); start < scanTo; start += kChunk) {
        const int end = std::min(scanTo, start + kChunk);
        for (int k = 0; k < kChunk; ++k) {
            if (start + k < end) sqlite3_bind_int64(s.get(), k + 1, d->keys[size_t(start + k)]);
            else sqlite3_bind_null(s.get(), k + 1);
        }
        values.clear();
        while (s.step())
            values.emplace(sqlite3_column_int64(s.get(), 0), readColumn(s.get(), 1, false));
        s.rewind();
        static const Val null;
        for (int r = start; r < end; ++r) {
            const auto it = values.find(d->keys[size_t(r)]);
            if (match(displayOf(it == values.end() ? null : it->second, kind)))
                return r;
        }
    }
    if (scanTo == n) return -1;
    std::vector<std::vector<qint64>> hits(ranges.size());
    const QString partSql = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid BETWEEN ?1 AND ?2").arg(column, table);
    sqlite3 *h = d->db();
    const int cacheKb = partCacheKb(h, d->table, ranges.size());
    runParallel(int(ranges.size()), [&](int p) {
        PartLease own(h, d->table, size_t(p), cacheKb);
        Stmt k(own.get(), partSql);
        sqlite3_bind_int64(k.get(), 1, ranges[size_t(p)].first);
        sqlite3_bind_int64(k.get(), 2, ranges[size_t(p)].second);
        while (k.step())
            if (match(displayOf(readColumn(k.get(), 1, false), kind))) hits[size_t(p)].push_back(sqlite3_column_int64(k.get(), 0));
    });
    lock.reset();
    std::vector<qint64> matching; // ascending: the parts are in rowid order, each read in it
    for (const std::vector<qint64> &part : hits) matching.insert(matching.end(), part.begin(), part.end());
    if (matching.empty()) return -1;
    for (int r = scanTo; r < n; ++r)
        if (std::binary_search(matching.begin(), matching.end(), d->keys[size_t(r)])) return r;
    return -1;
}

QString Query::displayText(int row, int col) const
{
    if (!d->active || row < 0 || row >= d->count() || col < 0 || col >= int(d->cols.size())) return {};
    if (d->cols[size_t(col)].kind == FieldKind::Blob) return {};
    return displayOf(d->rowAt(row)[size_t(col)], d->cols[size_t(col)].kind);
}

QByteArray Query::rowBlob(int row, int col) const
{
    if (!d->active || row < 0 || row >= d->count() || col < 0 || col >= int(d->cols.size())) return {};
    if (d->cols[size_t(col)].kind != FieldKind::Blob) return {};
    const Val &v = d->rowAt(row)[size_t(col)];
    if (v.isNull()) return {};
    const qint64 key = d->keyed ? d->keys[size_t(row)] : d->keyCol >= 0 ? d->rowAt(row)[size_t(d->keyCol)].i : -1;
    if (key < 0) return {};
    return d->loadBlob(col, key);
}

namespace {
QVariant variantOf(const Val &v, FieldKind kind)
{
    if (v.isNull() || kind == FieldKind::Blob) return {};
    switch (kind) {
    case FieldKind::Logical: return valBool(v);
    case FieldKind::DateTime: return valDateTime(v);
    default: break;
    }
    switch (v.type) {
    case SQLITE_INTEGER: return v.i;
    case SQLITE_FLOAT: return v.f;
    default: return QString::fromUtf8(v.b);
    }
}
} // namespace

QVariant Query::rowValue(int row, int col) const
{
    if (!d->active || row < 0 || row >= d->count() || col < 0 || col >= int(d->cols.size())) return {};
    return variantOf(d->rowAt(row)[size_t(col)], d->cols[size_t(col)].kind);
}

namespace {
// The table's own columns among `cols`: covers are never read by a pass.
QList<int> passColumns(const Query::Impl &d, const QList<int> &cols)
{
    QList<int> read;
    for (int c : cols)
        if (d.cols[size_t(c)].kind != FieldKind::Blob && !d.cols[size_t(c)].apart) read.append(c);
    return read;
}

// Meets the rows of a keyed list in one pass over its table in rowid order: `found(s, r)` for
// each row r of the list whose key the statement's row holds (its columns: rowid, then `read`).
// A row deleted meanwhile is not met.
void passInRowidOrder(Query::Impl &d, const QList<int> &read, const std::function<void(sqlite3_stmt *, int)> &found)
{
    const int n = d.count();
    std::vector<std::pair<qint64, int>> byKey(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) byKey[size_t(r)] = {d.keys[size_t(r)], r};
    if (!std::is_sorted(byKey.begin(), byKey.end())) std::sort(byKey.begin(), byKey.end());   // a list in key order is common
    QStringList sel;
    for (int c : read) sel.append(sql::quoteName(d.cols[size_t(c)].name));
    // On a connection of its own when nothing is uncommitted: it takes no lock for each value.
    sqlite3 *h = d.db();
    const char *file = sqlite3_db_filename(h, "main");
    std::optional<PartConnection> own;
    if (file && *file && sqlite3_get_autocommit(h)) own.emplace(h);
    Stmt s(own ? own->get() : h, QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid").arg(sel.join(u','), sql::quoteName(d.table)));
    const HeldConnection held(own ? own->get() : h);
    size_t at = 0;
    while (at < byKey.size() && s.step()) {
        const qint64 key = sqlite3_column_int64(s.get(), 0);
        while (at < byKey.size() && byKey[at].first < key) ++at;
        for (; at < byKey.size() && byKey[at].first == key; ++at) found(s.get(), byKey[at].second);
    }
}

void checkColumns(const Query::Impl &d, const QList<int> &cols)
{
    for (int c : cols)
        if (c < 0 || c >= int(d.cols.size())) throw DbError(QStringLiteral("No column %1 in the query").arg(c));
}

struct BytesHash {
    using is_transparent = void;
    size_t operator()(std::string_view v) const { return std::hash<std::string_view>{}(v); }
};

bool isAscii(const char *p, size_t n)
{
    quint64 any = 0;
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        quint64 word;
        std::memcpy(&word, p + k, sizeof word);
        any |= word;
    }
    for (; k < n; ++k) any |= static_cast<unsigned char>(p[k]);
    return (any & 0x8080808080808080ULL) == 0;
}

// displayOf in UTF-8, straight from a statement's column: texts and whole numbers as they are
// stored, and what a kind formats (dates, money, numbers with decimals) once per distinct
// stored value of a column, since those repeat down a list.
class DisplayBytes {
public:
    explicit DisplayBytes(size_t columns) : m_cache(columns) {}

    // The statement's connection is held (or is this thread's own) for the whole pass, so the
    // column's value is read in place: one column call instead of one per property.
    void append(std::string &out, sqlite3_stmt *s, int i, size_t column, FieldKind kind)
    {
        sqlite3_value *v = sqlite3_column_value(s, i);
        const int type = sqlite3_value_type(v);
        switch (type) {
        case SQLITE_NULL: return;
        case SQLITE_INTEGER: {
            const qint64 x = sqlite3_value_int64(v);
            if (kind == FieldKind::Logical) {
                out += x != 0 ? "True" : "False";
                return;
            }
            if (kind == FieldKind::DateTime || kind == FieldKind::Money) break;
            char digits[24];
            out.append(digits, size_t(std::to_chars(digits, digits + sizeof digits, x).ptr - digits));
            return;
        }
        case SQLITE_TEXT: {
            if (kind == FieldKind::DateTime || kind == FieldKind::Logical) break;
            const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
            const int n = sqlite3_value_bytes(v);
            if (!p) break;
            // Shown with bad bytes replaced and without a leading byte order mark (both need a
            // byte of 0x80 or over).
            if (!isAscii(p, size_t(n))) {
                const QByteArrayView text(p, n);
                if (!text.isValidUtf8() || text.startsWith("\xEF\xBB\xBF")) break;
            }
            out.append(p, size_t(n));
            return;
        }
        case SQLITE_BLOB: out += displayOf(readColumn(s, i, false), kind).toStdString(); return;
        default: break;
        }
        m_key.assign(1, char(type));
        if (type == SQLITE_TEXT) {
            const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
            m_key.append(p ? p : "", p ? size_t(sqlite3_value_bytes(v)) : 0);
        } else {
            const double f = sqlite3_value_double(v);
            const qint64 x = sqlite3_value_int64(v);
            m_key.append(reinterpret_cast<const char *>(type == SQLITE_FLOAT ? static_cast<const void *>(&f) : &x), 8);
        }
        auto &cache = m_cache[column];
        auto it = cache.find(std::string_view(m_key));
        if (it == cache.end()) {
            std::string text = displayOf(readColumn(s, i, false), kind).toStdString();
            if (cache.size() >= 65536) {
                out += text;
                return;
            }
            it = cache.emplace(m_key, std::move(text)).first;
        }
        out += it->second;
    }

private:
    std::vector<std::unordered_map<std::string, std::string, BytesHash, std::equal_to<>>> m_cache;
    std::string m_key;
};
} // namespace

void Query::ReadColumns(const QList<int> &cols, const std::function<void(int row, const QVariantList &values)> &row) const
{
    if (!d->active) return;
    checkColumns(*d, cols);
    const int n = d->count();
    QVariantList values;
    values.resize(cols.size());
    const QList<int> read = passColumns(*d, cols);
    if (!d->keyed || d->editing() || read.isEmpty()) {
        for (int r = 0; r < n; ++r) {
            for (int i = 0; i < cols.size(); ++i) values[i] = rowValue(r, cols[i]);
            row(r, values);
        }
        return;
    }
    // The values as they are handed out, in one block by list row: a row the table no longer
    // holds stays null.
    const size_t width = size_t(read.size());
    std::vector<QVariant> found(size_t(n) * width);
    std::vector<FieldKind> kinds;
    for (int c : std::as_const(read)) kinds.push_back(d->cols[size_t(c)].kind);
    passInRowidOrder(*d, read, [&](sqlite3_stmt *s, int r) {
        QVariant *v = found.data() + size_t(r) * width;
        for (size_t i = 0; i < width; ++i) {
            const int c = int(i) + 1;
            const bool plain = kinds[i] != FieldKind::Logical && kinds[i] != FieldKind::DateTime;
            if (plain && sqlite3_column_type(s, c) == SQLITE_TEXT)
                v[i] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
            else
                v[i] = variantOf(readColumn(s, c, false), kinds[i]);
        }
    });
    // Each value moves out at its column's last place in `cols` (a column may be asked twice).
    QList<qsizetype> slot;
    QList<bool> last;
    for (int c : cols) slot.append(read.indexOf(c));
    for (int i = 0; i < cols.size(); ++i) last.append(!slot.mid(i + 1).contains(slot[i]));
    for (int r = 0; r < n; ++r) {
        QVariant *v = found.data() + size_t(r) * width;
        for (int i = 0; i < cols.size(); ++i) {
            if (slot[i] < 0) values[i] = QVariant();
            else if (last[i]) values[i] = std::exchange(v[slot[i]], QVariant());
            else values[i] = v[slot[i]];
        }
        row(r, values);
    }
}

void ReadColumnTexts(const Query &q, const QList<int> &cols, const std::function<void(int row, const QByteArrayView *texts)> &row)
{
    if (!q.Active()) return;
    Query::Impl *d = &q.impl();
    checkColumns(*d, cols);
    const int n = d->count();
    std::vector<QByteArrayView> views(size_t(cols.size()));
    const QList<int> read = passColumns(*d, cols);
    if (!d->keyed || d->editing() || read.isEmpty()) {
        std::vector<QByteArray> texts(size_t(cols.size()));
        for (int r = 0; r < n; ++r) {
            for (int i = 0; i < cols.size(); ++i) views[size_t(i)] = texts[size_t(i)] = q.displayText(r, cols[i]).toUtf8();
            row(r, views.data());
        }
        return;
    }
    // The rows come in rowid order: each row's texts are kept (a length before each) until the
    // pass is over, then given in the list's order.
    constexpr size_t kMissing = size_t(-1);
    std::vector<size_t> start(static_cast<size_t>(n), kMissing);
    std::string kept;
    DisplayBytes display(size_t(read.size()));
    qint64 lastKey = -1;
    size_t lastStart = kMissing;
    int met = 0;
    passInRowidOrder(*d, read, [&](sqlite3_stmt *s, int r) {
        const qint64 key = sqlite3_column_int64(s, 0);
        if (key == lastKey && lastStart != kMissing) {   // a key the list holds twice
            start[size_t(r)] = lastStart;
            return;
        }
        lastKey = key;
        if (++met == 256 && n > 1024)   // room for the rest as the first rows measure it: growing copies it all
            kept.reserve(kept.size() / 256 * size_t(n) / 8 * 9);
        lastStart = start[size_t(r)] = kept.size();
        for (int i = 0; i < read.size(); ++i) {
            const size_t at = kept.size();
            kept.append(sizeof(quint32), '\0');
            display.append(kept, s, i + 1, size_t(i), d->cols[size_t(read[i])].kind);
            const quint32 len = quint32(kept.size() - at - sizeof(quint32));
            std::memcpy(kept.data() + at, &len, sizeof len);
        }
    });
    std::vector<int> slot(size_t(cols.size()));   // where each column is among those read
    for (int i = 0; i < cols.size(); ++i) slot[size_t(i)] = int(read.indexOf(cols[i]));
    std::vector<QByteArrayView> ofRow(size_t(read.size()));
    for (int r = 0; r < n; ++r) {
        size_t at = start[size_t(r)];
        for (QByteArrayView &v : ofRow) {
            if (at == kMissing) {
                v = {};
                continue;
            }
            quint32 len;
            std::memcpy(&len, kept.data() + at, sizeof len);
            v = QByteArrayView(kept.data() + at + sizeof len, len);
            at += sizeof len + len;
        }
        for (size_t i = 0; i < views.size(); ++i) views[i] = slot[i] < 0 ? QByteArrayView() : ofRow[size_t(slot[i])];
        row(r, views.data());
    }
}

// ---- Field ----------------------------------------------------------------

namespace {
const Val &fieldVal(Query &q, int index)
{
    Query::Impl &d = q.impl();
    d.checkActive();
    const Val &v = d.current(index);
    if (d.cols[size_t(index)].apart && v.type == SQLITE_BLOB && !v.loaded && v.i < 0) d.resolveCover(index, d.currentKey());
    if (v.cut) const_cast<Val &>(v) = d.loadVal(index, d.currentKey());
    return v;
}

QByteArray blobBytes(Query &q, int index)
{
    Query::Impl &d = q.impl();
    d.checkActive();
    Val &v = d.editing() ? d.editRow[size_t(index)] : const_cast<Val &>(d.current(index));
    if (v.isNull()) return {};
    if (v.type == SQLITE_BLOB && !v.loaded) {
        bool isNull = false;
        QByteArray bytes = d.loadBlob(index, d.currentKey(), &isNull);
        if (d.editing()) {
            if (isNull) {
                v = Val();
            } else {
                v.b = bytes;
                v.loaded = true;
            }
        }
        return bytes;
    }
    return v.b;
}

[[noreturn]] Q_DECL_COLD_FUNCTION void refuseFieldVal(const Query::Impl &d, int index)
{
    if (!d.editing()) throw DbError(QStringLiteral("Dataset not in edit or insert mode"));
    throw DbError(QStringLiteral("Field '%1' cannot be modified").arg(d.cols[size_t(index)].name));
}

// Called for every value a row is given: its refusals are kept out of line.
void setFieldVal(Query &q, int index, Val &&v)
{
    Query::Impl &d = q.impl();
    d.checkActive();
    if (!d.editing() || d.cols[size_t(index)].kind == FieldKind::AutoInc) refuseFieldVal(d, index);
    d.editRow[size_t(index)] = std::move(v);
    d.modified[size_t(index)] = 1;
    d.anyModified = true;
}

const ColInfo &colOf(Query &q, int index) { return q.impl().cols[size_t(index)]; }
} // namespace

bool Field::IsNull() const { return fieldVal(*m_query, m_index).isNull(); }

QString Field::AsString() const
{
    if (m_kind == FieldKind::Blob) return QString::fromLatin1(blobBytes(*m_query, m_index));
    return displayOf(fieldVal(*m_query, m_index), m_kind);
}

qint64 Field::AsLargeInt() const
{
    const Val &v = fieldVal(*m_query, m_index);
    switch (v.type) {
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER: return v.i;
    case SQLITE_FLOAT: return std::llround(v.f);
    default: {
        const QString s = QString::fromUtf8(v.b).trimmed();
        bool ok = false;
        const qint64 x = s.toLongLong(&ok);
        if (ok) return x;
        if (m_kind == FieldKind::Logical) return valBool(v) ? -1 : 0;
        const double dd = parseNumber(s, &ok);
        if (ok) return std::llround(dd);
        throw DbError(QStringLiteral("'%1' is not a valid integer value (field %2)").arg(s, m_name));
    }
    }
}

int Field::AsInteger() const { return int(AsLargeInt()); }

double Field::AsFloat() const
{
    const Val &v = fieldVal(*m_query, m_index);
    switch (v.type) {
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER: return double(v.i);
    case SQLITE_FLOAT: return m_kind == FieldKind::Money ? roundMoney(v.f) : v.f;
    default: {
        const QString s = QString::fromUtf8(v.b).trimmed();
        bool ok = false;
        const double dd = parseNumber(s, &ok);
        if (ok) return dd;
        throw DbError(QStringLiteral("'%1' is not a valid number (field %2)").arg(s, m_name));
    }
    }
}

QDateTime Field::AsDateTime() const
{
    const Val &v = fieldVal(*m_query, m_index);
    if (v.isNull()) return {};
    const QDateTime dt = valDateTime(v);
    if (!dt.isValid()) throw DbError(QStringLiteral("'%1' is not a valid date (field %2)").arg(valText(v), m_name));
    return dt;
}

bool Field::AsBoolean() const { return valBool(fieldVal(*m_query, m_index)); }

QByteArray Field::AsBytes() const
{
    if (m_kind == FieldKind::Blob) return blobBytes(*m_query, m_index);
    const Val &v = fieldVal(*m_query, m_index);
    return v.type == SQLITE_TEXT || v.type == SQLITE_BLOB ? v.b : valText(v).toUtf8();
}

QVariant Field::Value() const
{
    if (m_kind == FieldKind::Blob) {
        if (IsNull()) return {};
        return blobBytes(*m_query, m_index);
    }
    const Val &v = fieldVal(*m_query, m_index);
    if (v.isNull()) return {};
    switch (m_kind) {
    case FieldKind::Logical: return valBool(v);
    case FieldKind::DateTime: return valDateTime(v);
    case FieldKind::Money: return AsFloat();
    case FieldKind::Text:
    case FieldKind::Memo: return valText(v);
    default: break;
    }
    switch (v.type) {
    case SQLITE_INTEGER: return v.i;
    case SQLITE_FLOAT: return v.f;
    case SQLITE_BLOB: return v.b;
    default: return QString::fromUtf8(v.b);
    }
}

void Field::setAsString(const QString &v)
{
    const ColInfo &c = colOf(*m_query, m_index);
    // Text into a text column is stored as it is: an import writes millions of them.
    if (isTextKind(c.kind)) {
        if (v.isNull()) {   // an import's missing values: no bytes to convert
            Val x;
            x.type = SQLITE_TEXT;
            setFieldVal(*m_query, m_index, std::move(x));
            return;
        }
        Query::Impl &d = m_query->impl();
        if (size_t(m_index) >= d.textRoom.size() || d.textRoom[size_t(m_index)].isNull()) {
            setFieldVal(*m_query, m_index, textStorage(c, v));
            return;
        }
        checkTextLength(c, v);
        Val x;
        x.type = SQLITE_TEXT;
        x.b = utf8Into(std::move(d.textRoom[size_t(m_index)]), v);
        setFieldVal(*m_query, m_index, std::move(x));
        return;
    }
    if (v.isEmpty() && !isTextKind(c.kind) && c.kind != FieldKind::Unknown) {
        setFieldVal(*m_query, m_index, Val());
        return;
    }
    // A whole number written in plain digits (a year, a length) is read here: an import gives
    // every number column of every row as text.
    if (c.kind == FieldKind::Integer && v.size() <= 18) {
        qint64 x = 0;
        bool digits = true;
        for (const QChar ch : v) {
            if (ch < u'0' || ch > u'9') {
                digits = false;
                break;
            }
            x = x * 10 + (ch.unicode() - u'0');
        }
        if (digits) {
            setFieldVal(*m_query, m_index, intVal(x));
            return;
        }
    }
    setFieldVal(*m_query, m_index, toStorage(c, v));
}

void Field::setAsInteger(qint64 v)
{
    const ColInfo &c = colOf(*m_query, m_index);
    setFieldVal(*m_query, m_index, c.kind == FieldKind::Integer ? intVal(v) : toStorage(c, QVariant(v)));
}
void Field::setAsFloat(double v) { setFieldVal(*m_query, m_index, toStorage(colOf(*m_query, m_index), QVariant(v))); }
void Field::setAsDateTime(const QDateTime &v)
{
    const ColInfo &c = colOf(*m_query, m_index);
    if (!v.isValid()) {
        setFieldVal(*m_query, m_index, Val());
    } else if (c.kind == FieldKind::DateTime) {
        // Written into the room the column's date of the row before left, as texts are.
        Query::Impl &d = m_query->impl();
        Val x;
        x.type = SQLITE_TEXT;
        x.b = size_t(m_index) < d.textRoom.size() ? jet::isoDateTimeUtf8(v, std::move(d.textRoom[size_t(m_index)]))
                                                  : jet::isoDateTimeUtf8(v);
        setFieldVal(*m_query, m_index, std::move(x));
    } else {
        setFieldVal(*m_query, m_index, toStorage(c, QVariant(v)));
    }
}
void Field::setAsBoolean(bool v)
{
    const ColInfo &c = colOf(*m_query, m_index);
    setFieldVal(*m_query, m_index, c.kind == FieldKind::Logical ? intVal(v ? -1 : 0) : toStorage(c, QVariant(v)));
}

void Field::setAsBytes(const QByteArray &v)
{
    Val x;
    x.type = SQLITE_BLOB;
    x.b = v;
    if (m_kind != FieldKind::Blob && m_kind != FieldKind::Unknown) x = toStorage(colOf(*m_query, m_index), QString::fromUtf8(v));
    setFieldVal(*m_query, m_index, std::move(x));
}

void Field::setValue(const QVariant &v) { setFieldVal(*m_query, m_index, toStorage(colOf(*m_query, m_index), v)); }
void Field::Clear() { setFieldVal(*m_query, m_index, Val()); }

// ---- ReadHeld -------------------------------------------------------------

ReadHeld::ReadHeld(const Query &q)
{
    sqlite3 *h = q.Active() && q.connection() ? q.connection()->handle() : nullptr;
    if (!h) return;
    // A statement stopped on its row keeps its read transaction until it is finalized.
    if (sqlite3_prepare_v2(h, "SELECT count(*) FROM sqlite_master", -1, &m_stmt, nullptr) != SQLITE_OK
        || sqlite3_step(m_stmt) != SQLITE_ROW) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

ReadHeld::~ReadHeld() { sqlite3_finalize(m_stmt); }

} // namespace db

// ---- RowInserter ----------------------------------------------------------

namespace db {

struct RowInserter::Impl {
    Connection *connection = nullptr;
    QString table;
    std::vector<ColInfo> cols;
    std::map<QByteArray, Stmt> statements;   // by the columns given: '1' given, '0' not
    std::vector<Val> vals;
};

RowInserter::RowInserter(Connection &connection, const QString &table, const QStringList &columns)
    : d(std::make_unique<Impl>())
{
    if (!connection.Connected()) connection.Open();
    sqlite3 *h = connection.handle();
    d->connection = &connection;
    const std::vector<ColInfo> all = tableColumns(h, table);
    if (all.empty()) throw DbError(QStringLiteral("The table %1 does not exist").arg(table));
    d->table = table;
    for (const QString &name : columns) {
        auto it = std::find_if(all.begin(), all.end(),
                               [&](const ColInfo &c) { return c.name.compare(name, Qt::CaseInsensitive) == 0; });
        if (it == all.end() || it->kind == FieldKind::Blob)
            throw DbError(QStringLiteral("The table %1 has no column %2 to write").arg(table, name));
        d->cols.push_back(*it);
    }
    d->vals.resize(d->cols.size());
}

RowInserter::~RowInserter() = default;

qint64 RowInserter::insert(const QVariantList &values)
{
    sqlite3 *h = d->connection->handle();
    if (!h) throw DbError(QStringLiteral("The connection is closed"));
    QByteArray given(qsizetype(d->cols.size()), '0');
    for (size_t i = 0; i < d->cols.size(); ++i) {
        const QVariant &v = i < size_t(values.size()) ? values[qsizetype(i)] : QVariant();
        d->vals[i] = toStorage(d->cols[i], v);   // throws for a value the column cannot take
        if (!d->vals[i].isNull()) given[qsizetype(i)] = '1';
    }
    auto it = d->statements.find(given);
    if (it == d->statements.end()) {
        QStringList names, marks;
        for (size_t i = 0; i < d->cols.size(); ++i)
            if (given[qsizetype(i)] == '1') {
                names << sql::quoteName(d->cols[i].name);
                marks << QStringLiteral("?%1").arg(marks.size() + 1);
            }
        const QString text = names.isEmpty()
                                 ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sql::quoteName(d->table))
                                 : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(sql::quoteName(d->table), names.join(u','), marks.join(u','));
        it = d->statements.emplace(given, Stmt(h, text)).first;
    }
    Stmt &s = it->second;
    s.rewind();
    sqlite3_clear_bindings(s.get());
    int n = 0;
    for (size_t i = 0; i < d->cols.size(); ++i)
        if (given[qsizetype(i)] == '1') bindVal(s.get(), ++n, d->vals[i]);
    try {
        s.step();
    } catch (...) {
        s.rewind();
        throw;
    }
    s.rewind();
    return sqlite3_last_insert_rowid(h);
}

QString RowInserter::refusal(int index, const QVariant &value) const
{
    if (index < 0 || size_t(index) >= d->cols.size()) return QStringLiteral("no such column");
    try {
        toStorage(d->cols[size_t(index)], value);
        return {};
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace db
