/*
 * Sends the command's text to its connection, which is opened first if closed.
 */
#include "platform/db/Command.h"

namespace db {

int Command::Execute()
{
    if (!m_connection) throw DbError(QStringLiteral("The command has no connection"));
    if (!m_connection->Connected()) m_connection->Open();
    return m_connection->Execute(CommandText);
}

} // namespace db
