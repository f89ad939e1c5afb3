#pragma once

namespace db {

// The name of a file layer over the system's that reads a database file ahead in large
// blocks while it is read page after page, so that a scan costs one system call a block
// instead of one a page. What it holds is dropped at every lock change, so a connection
// never sees a page older than its own read.
const char *readAheadVfs();

} // namespace db
