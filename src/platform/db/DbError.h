#pragma once
// Every failure of the database layer is thrown as a DbError: engine errors
// (with SQLite's message), SQL the Jet translator cannot take, a text longer
// than its column, a field name the data set lacks, a call in the wrong state.
#include <QString>
#include <exception>
#include <string>

namespace db {

class DbError : public std::exception {
public:
    explicit DbError(QString message, int sqliteCode = 0, QString file = {})
        : m_message(std::move(message)), m_utf8(m_message.toStdString()), m_code(sqliteCode), m_file(std::move(file)) {}
    const char *what() const noexcept override { return m_utf8.c_str(); }
    const QString &Message() const { return m_message; }
    // The SQLite result code when the engine raised it, else 0.
    int sqliteCode() const { return m_code; }
    // The database file the engine's failure is about, when it knows one.
    const QString &file() const { return m_file; }

private:
    QString m_message;
    std::string m_utf8;
    int m_code;
    QString m_file;
};

} // namespace db
