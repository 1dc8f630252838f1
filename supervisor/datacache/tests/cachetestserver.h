#pragma once
// Test support: the server double over the demonstration centre, with the
// cache's REST access pointed at it, and short retry bounds.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <climits>

#include "businesstest.h"
#include "testsupport/ccserver.h"
#include "sharedcore/business/sharefunctions.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbread.h"
#include "testsupport/centredatabase.h"
#include "supervisor/datacache/cacherest.h"
#include "supervisor/datacache/retryingload.h"
#include "supervisor/rest/restrequests.h"

namespace cachetest {

constexpr const char* kCredential = "c3VwOnJlc3Q=";  // sup:rest

inline void PointCacheAt(int port)
{
    auto connection = [port] {
        CString endpoint;
        endpoint.Format(L"127.0.0.1:%d", port);
        return qorRestFullShare::CRestAppData(endpoint, false, CString(), CString(), kCredential);
    };
    qorCache::SetRestGet({});
    qorCache::SetRestSend({});
    qorCache::SetRestConnection(connection);
    // The queue bindings go through the program's REST requests.
    SetRestConnectionSource(connection);
}

// Starts the double over the centre database; false (with the reason) when
// it does not come up.
inline bool StartDouble(qortest::CcServer& server, const CString& connect, std::vector<std::string> extra,
                        std::string& failure)
{
    std::vector<std::string> args = {"--db", std::string(CStringA(connect).GetString()), "--poll-seconds", "2"};
    args.insert(args.end(), extra.begin(), extra.end());
    if (!server.Start(args, failure))
        return false;
    PointCacheAt(server.Port());
    return true;
}

// The rows of a query on the centre database, each field as text ("<null>"
// for NULL); empty when the query fails.
inline std::vector<std::vector<CString>> SeedRows(const CString& connect, const CString& sql)
{
    std::vector<std::vector<CString>> rows;
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    if (!db->Open(0, nullptr, connect, 0).IsSuccess())
        return rows;
    boost::intrusive_ptr<CQorDBRead> read = db->CreateDBRead(sql, CString(), 0);
    if (read && read->Execute(nullptr, INT_MAX, 0).IsSuccess()) {
        while (!read->IsEndOfData()) {
            std::vector<CString> row;
            for (short i = 0; i < read->GetFieldCount(); ++i) {
                CString text;
                int null = 0;
                read->GetFieldValue(i, text, null);
                row.push_back(null ? CString(L"<null>") : text);
            }
            rows.push_back(row);
            if (!read->MoveNextNoEOF().IsSuccess())
                break;
        }
    }
    if (read)
        read->Close();
    db->Close();
    return rows;
}

// The program installs its reconnecting readers and executors; a test
// installs plain ones over its own connection for its length.
struct PlainExecutors {
    PlainExecutors()
    {
        CShareFunctions::m_pfnExecuteSQLRead = &qortest::PlainRead;
        CShareFunctions::m_pfnExecuteSQL = &qortest::PlainExecute;
    }
    ~PlainExecutors()
    {
        CShareFunctions::m_pfnExecuteSQLRead = read;
        CShareFunctions::m_pfnExecuteSQL = execute;
    }
    PlainExecutors(const PlainExecutors&) = delete;
    PlainExecutors& operator=(const PlainExecutors&) = delete;
    CShareFunctions::ExecuteSQLReadFn read = CShareFunctions::m_pfnExecuteSQLRead;
    CShareFunctions::ExecuteSQLFn execute = CShareFunctions::m_pfnExecuteSQL;
};

}  // namespace cachetest

#define QOR_REQUIRE_CACHE_DOUBLE(server, ...)                                         \
    QOR_REQUIRE_CENTRE_DB(connect_);                                                   \
    qortest::CcServer server;                                                          \
    {                                                                                  \
        std::string failure_;                                                          \
        if (!cachetest::StartDouble(server, connect_, {__VA_ARGS__}, failure_))        \
            FAIL() << "ccserver did not start: " << failure_;                           \
    }
