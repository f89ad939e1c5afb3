#pragma once
// A statement or DDL run on a connection (Jet SQL, translated).
#include "platform/db/Connection.h"

#include <QString>

namespace db {

class Command {
public:
    explicit Command(Connection *c = nullptr) : m_connection(c) {}
    Connection *connection() const { return m_connection; }
    void setConnection(Connection *c) { m_connection = c; }
    QString CommandText;
    // Throws DbError when unbound, not connected or when the engine refuses.
    int Execute();

private:
    Connection *m_connection;
};

} // namespace db
