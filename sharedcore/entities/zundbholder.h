#pragma once
// One connection of the class library's kind, opened on demand from the
// application's connection settings and closed when the holder goes.
#include "platform/odbc/database.h"
#include "platform/cstring.h"

class CZunDBHolder
{
public:
    CZunDBHolder() = default;
    ~CZunDBHolder();
    CZunDBHolder(const CZunDBHolder&) = delete;
    CZunDBHolder& operator=(const CZunDBHolder&) = delete;

    // True when the connection is open afterwards (a failure is logged under
    // the source name).
    bool InitDatabase(const CString& source);
    // The open connection with its query time-out set to queryTimeout
    // seconds; null (and the connection closed) when it cannot be opened.
    CDatabase* GetDatabase(const CString& source, int queryTimeout);
    bool CloseDatabase();

private:
    CDatabase m_db;
};
