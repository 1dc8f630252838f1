#pragma once
// Database errors: a CQorError with code EC_DATABASE carrying a CQorErrorDB,
// which keeps where the failure happened (connection without password, SQL),
// what the driver said and two flags the operations set afterwards. The
// description is shared by every copy of the error, so a flag set through
// one copy is seen through all of them.
#include <atomic>

#include "baselib/runtime/qorerror.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CDBException;

class CQorErrorDB : public CQorErrorDescription
{
public:
    static constexpr DWORD FlagDatabaseDown = 0x1;
    static constexpr DWORD FlagQueryTimeout = 0x2;

    CQorErrorDB(const CString& connection, const CString& sql, short returnCode, const CString& error,
                const CString& nativeState);
    CQorErrorDB(const CString& connection, const CString& sql, const CString& error);
    CQorErrorDB(const CQorErrorDB& other);
    CQorErrorDB& operator=(const CQorErrorDB& other);
    ~CQorErrorDB() override;

    CString GetDisplay() const override;
    bool IsSuccess() const override;
    bool IsEqual(CQorErrorDescription const& other) const override;

    // The flags may be set from any thread that holds a copy of the error.
    bool IsDatabaseDown() const { return (m_flags.load() & FlagDatabaseDown) != 0; }
    void SetDatabaseDown() { m_flags.fetch_or(FlagDatabaseDown); }
    bool IsQueryTimeoutExpired() const { return (m_flags.load() & FlagQueryTimeout) != 0; }
    void SetQueryTimeoutExpired() { m_flags.fetch_or(FlagQueryTimeout); }

    const CString& GetConnection() const { return m_connection; }
    const CString& GetSQL() const { return m_sql; }
    const CString& GetError() const { return m_error; }
    const CString& GetNativeState() const { return m_nativeState; }
    short GetReturnCode() const { return m_returnCode; }
    DWORD GetFlags() const { return m_flags.load(); }

private:
    CString m_connection;
    CString m_sql;
    CString m_error;
    CString m_nativeState;
    short m_returnCode = 0;
    std::atomic<DWORD> m_flags{0};
};

CQorError DB_ERROR(const CString& connection, const CString& sql, CDBException* e);
CQorError DB_ERROR(const CString& connection, const CString& sql, short returnCode, const CString& error,
                   const CString& nativeState);
CQorError DB_ERROR(const CString& connection, const CString& sql, const CString& error);

int QorIsDatabaseDown(const CQorError& error);
int QorIsDatabaseQueryTimeout(const CQorError& error);

// Used by the operations of this library only.
void QorSetDatabaseDown(CQorError& error);
void QorSetDatabaseQueryTimeout(CQorError& error);
