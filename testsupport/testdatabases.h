#pragma once
// The databases of the tests: a private ODBC configuration naming the
// MariaDB and SQLite drivers, and a private MariaDB server started on first
// use in this test process (own port, socket and data folder) and stopped
// when the process ends. The MariaDB data folder is initialised once per
// user under a lock and copied for each process, so that ctest's parallel
// test processes each get their own server quickly.
#include <memory>
#include <string>

#include "platform/cstring.h"

namespace qortest {

class MariaDBServer;

// Empty when no MariaDB server could be started (the reason is in
// MariaDBFailure()).
CString MariaDBConnectString();
std::string MariaDBFailure();

// A SQLite database file in this process's temporary folder.
CString SQLiteConnectString(const std::string& fileName);

// Where CI runs (the CI variable is set), fails the running test with the
// reason a server the tests need did not start; elsewhere does nothing.
void FailWhereServersAreRequired(const char* what, const std::string& failure);

std::string TempFolder();

// A MariaDB server of one test, which the test may kill and start again
// (same socket and data folder). Killed when destroyed.
class PrivateMariaDB
{
public:
    PrivateMariaDB();
    ~PrivateMariaDB();
    PrivateMariaDB(const PrivateMariaDB&) = delete;
    PrivateMariaDB& operator=(const PrivateMariaDB&) = delete;

    // Empty when it could not start.
    CString ConnectString() const;
    // SIGKILL, as a crash.
    void Kill();
    bool Restart();

private:
    std::unique_ptr<MariaDBServer> m_server;
    bool m_started = false;
};

}  // namespace qortest

// Skips the test when no MariaDB server is available.
#define QOR_REQUIRE_MARIADB(connect)                                                  \
    CString connect = qortest::MariaDBConnectString();                                \
    if (connect.IsEmpty())                                                            \
        GTEST_SKIP() << "MariaDB not available: " << qortest::MariaDBFailure();
