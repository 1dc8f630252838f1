#pragma once
// What the entity tests share: JSON text both ways, statements run in order
// on the centre database, and the literal rule the centre's sessions use (no
// backslash escapes), set for the length of a test as the program sets it on
// log-on.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "baselib/sysinfo/utils.h"
#include "dbaccess/manager/dbconnection.h"
#include "baselib/security/jsonhelpers.h"
#include "dbaccess/ops/dbwrite.h"

namespace qortest {

inline JSONVALUE Parse(const std::string& text)
{
    JSONVALUE v;
    EXPECT_TRUE(Json::FromString(text, v)) << text;
    return v;
}

inline std::string Text(const JSONVALUE& v)
{
    return Json::ToString<std::string>(v);
}

inline CQorError RunSql(CQorDBConnection& db, const std::vector<std::wstring>& statements)
{
    for (const std::wstring& sql : statements) {
        boost::intrusive_ptr<CQorDBWrite> write = db.CreateDBWrite(sql.c_str(), CString(), 0);
        CQorError e = write ? write->Execute(nullptr, INT_MAX, 0) : CQorError(L"no write");
        if (write)
            write->Close();
        if (e.IsFailed())
            return e;
    }
    return CQorErrorOKClass();
}

// The literal rule for the length of a test: the centre's sessions take no
// backslash escapes; a plain MariaDB session does.
class LiteralDialect
{
public:
    explicit LiteralDialect(SqlLiteralDialect dialect) : m_saved(CUtils::GetSqlLiteralDialect())
    {
        CUtils::SetSqlLiteralDialect(dialect);
    }
    ~LiteralDialect() { CUtils::SetSqlLiteralDialect(m_saved); }
    LiteralDialect(const LiteralDialect&) = delete;
    LiteralDialect& operator=(const LiteralDialect&) = delete;

private:
    SqlLiteralDialect m_saved;
};

class CentreLiteralDialect : public LiteralDialect
{
public:
    CentreLiteralDialect() : LiteralDialect(SqlLiteralDialect::Standard) {}
};

}  // namespace qortest
