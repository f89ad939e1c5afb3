#pragma once
// One column of a Query's current row. Values are converted when read; BLOB
// columns are fetched by key only when a field asks for them.
#include "platform/db/DbError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

class Query;

// The kind recovered from the declared (Jet) column type.
enum class FieldKind {
    Unknown,  // an expression or an undeclared column: taken as stored
    AutoInc,  // AUTOINCREMENT / COUNTER key
    Text,     // TEXT(n)
    Memo,     // MEMO / LONGTEXT
    Integer,  // INTEGER, LONG, SHORT, BYTE
    Float,    // DOUBLE, SINGLE
    Money,    // MONEY / CURRENCY: 4 decimals
    Logical,  // LOGICAL / YESNO / BIT: -1 / 0
    DateTime, // DATETIME: ISO text
    Blob      // OLEOBJECT / LONGBINARY
};

class Field {
public:
    const QString &FieldName() const { return m_name; }
    FieldKind Kind() const { return m_kind; }
    int Size() const { return m_size; } // TEXT(n): n, else 0
    int Index() const { return m_index; }
    bool IsBlob() const { return m_kind == FieldKind::Blob; }
    Query &DataSet() const { return *m_query; }

    bool IsNull() const;
    // Value texts: dates by the date helper (time unless midnight), logical
    // "True"/"False", money as a plain decimal, Null as empty text.
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    double AsCurrency() const { return AsFloat(); }
    QDateTime AsDateTime() const;
    bool AsBoolean() const;
    QByteArray AsBytes() const; // blob bytes (any kind: its stored bytes)
    QVariant Value() const;     // Null as an invalid QVariant

    // Setters work in Edit or Insert state only.
    void setAsString(const QString &v);
    void setAsInteger(qint64 v);
    void setAsFloat(double v);
    void setAsCurrency(double v) { setAsFloat(v); }
    void setAsDateTime(const QDateTime &v);
    void setAsBoolean(bool v);
    void setAsBytes(const QByteArray &v);
    void setValue(const QVariant &v);
    void Clear();

private:
    friend class Query;
    Field(Query *q, int index, QString name, FieldKind kind, int size, QString table)
        : m_query(q), m_index(index), m_name(std::move(name)), m_kind(kind), m_size(size),
          m_table(std::move(table)) {}
    Query *m_query;
    int m_index;
    QString m_name;
    FieldKind m_kind;
    int m_size;
    QString m_table; // origin table of a keyed query, else empty
};

} // namespace db
