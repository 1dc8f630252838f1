#pragma once
// The databases of the tests: a private ODBC configuration naming the
// MariaDB and SQLite drivers, and a private MariaDB server started on first
// use in this test process (own port, socket and data folder) and stopped
// when the process ends. The MariaDB data folder is initialised once per
// user under a lock and copied for each process, so that ctest's parallel
// test processes each get their own server quickly.
#include <string>

#include "platform/cstring.h"

namespace qortest {

// Empty when no MariaDB server could be started (the reason is in
// MariaDBFailure()).
CString MariaDBConnectString();
std::string MariaDBFailure();

// A SQLite database file in this process's temporary folder.
CString SQLiteConnectString(const std::string& fileName);

std::string TempFolder();

}  // namespace qortest

// Skips the test when no MariaDB server is available.
#define QOR_REQUIRE_MARIADB(connect)                                                  \
    CString connect = qortest::MariaDBConnectString();                                \
    if (connect.IsEmpty())                                                            \
        GTEST_SKIP() << "MariaDB not available: " << qortest::MariaDBFailure();
