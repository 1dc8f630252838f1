#pragma once
// The databases of the tests above the database layer: the test databases
// (a private MariaDB in this process, SQLite files; see testdatabases.h),
// and the centre database: a private
// MariaDB started by tools/ccdb/ccdb-start (table names without case,
// NO_BACKSLASH_ESCAPES) with the schema, procedures and demonstration data
// loaded, started on first use and stopped when the test process ends.
#include <string>

#include "platform/cstring.h"
#include "testsupport/testdatabases.h"

namespace qortest {

// Empty when it could not be started (the reason in CentreDatabaseFailure()).
CString CentreDatabaseConnectString();
std::string CentreDatabaseFailure();

// The number in the first column of the first row a query answers on a
// connection of its own; -1 when there is none.
int QueryInt(const CString& connect, const wchar_t* sql);

}  // namespace qortest

#define QOR_REQUIRE_CENTRE_DB(connect)                                                   \
    CString connect = qortest::CentreDatabaseConnectString();                            \
    if (connect.IsEmpty())                                                               \
        GTEST_SKIP() << "centre database not available: " << qortest::CentreDatabaseFailure();
