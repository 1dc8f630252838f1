#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/odbc/connectstring.h"
#include "platform/odbc/database.h"

namespace {

// Sets (or clears, for null) an environment variable for one scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old, m_had = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

}  // namespace

TEST(ConnectString, SplitsOutsideBracesOnly)
{
    const std::vector<CString> pieces = QorSplitConnectionString(L" DSN=x ;PWD={a;b}}c};;UID=u");
    ASSERT_EQ(4u, pieces.size());
    EXPECT_EQ(CString(L"DSN=x"), pieces[0]);
    EXPECT_EQ(CString(L"PWD={a;b}}c}"), pieces[1]);
    EXPECT_EQ(CString(), pieces[2]);
    EXPECT_EQ(CString(L"UID=u"), pieces[3]);
    EXPECT_TRUE(QorSplitConnectionString(CString()).empty());
}

TEST(ConnectString, PasswordsAreLeftOut)
{
    struct Case
    {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"DSN=x;UID=u;PWD=p;", L"DSN=x;UID=u;;"},
        {L"DSN=x; password=p ;UID=u", L"DSN=x;UID=u;"},
        {L"pwd=p", L""},
        {L"", L""},
        // A braced password keeps its semicolons inside its piece.
        {L"DSN=x;PWD={se;cret};UID=u", L"DSN=x;UID=u;"},
        {L"DSN=x;PWD={a}}b;c};UID=u", L"DSN=x;UID=u;"},
        {L"DRIVER={My;Driver};PWD=p", L"DRIVER={My;Driver};"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.out), GetConnectionStringWithoutPassword(c.in)) << CStringA(c.in).GetString();
}

TEST(ConnectString, ADriverNamedByPathNeedsToBeAllowed)
{
    struct Case
    {
        const wchar_t* connect;
        std::vector<CString> allowed;
        const char* env;
        bool refused;
    } cases[] = {
        {L"DRIVER={MariaDB};SERVER=x", {}, nullptr, false},
        // A slash inside another piece's value names no driver.
        {L"DRIVER={MariaDB};PWD={a/b}", {}, nullptr, false},
        {L"DRIVER=/tmp/evil.so;SERVER=x", {}, nullptr, true},
        {L"driver = { /opt/x/lib.so } ;", {}, nullptr, true},
        {L"Driver={C:\\odbc\\x.dll}", {}, nullptr, true},
        {L"Driver={/opt/x/lib.so};", {L"/opt/x/lib.so"}, nullptr, false},
        {L"Driver={/opt/x/lib.so};", {L"/opt/x/lib"}, nullptr, true},
        {L"Driver={/opt/x/lib.so};", {}, "/usr/lib/a.so: /opt/x/lib.so", false},
        {L"Driver={/opt/x/lib.so};", {}, "/opt/x/lib.so.1", true},
        // Every driver piece is checked, not only the first.
        {L"DRIVER={MariaDB};DRIVER=/tmp/evil.so", {}, nullptr, true},
    };
    for (const Case& c : cases) {
        ScopedEnv env("QOR_ODBC_ALLOWED_DRIVERS", c.env);
        QorSetAllowedODBCDriverPaths(c.allowed);
        const CString reason = QorCheckConnectionStringDriver(c.connect);
        EXPECT_EQ(c.refused, !reason.IsEmpty()) << CStringA(c.connect).GetString();
    }
    QorSetAllowedODBCDriverPaths({});
}

TEST(ConnectString, OpenExRefusesADriverNamedByPathBeforeLoadingIt)
{
    ScopedEnv env("QOR_ODBC_ALLOWED_DRIVERS", nullptr);
    CDatabase db;
    try {
        db.OpenEx(L"ODBC;DRIVER=/tmp/evil.so;SERVER=x", CDatabase::noOdbcDialog);
        FAIL() << "no exception";
    } catch (CDBException* e) {
        EXPECT_NE(-1, e->m_strStateNativeOrigin.Find(L"IM003"));
        EXPECT_NE(-1, e->m_strError.Find(L"/tmp/evil.so"));
        e->Delete();
    }
    EXPECT_FALSE(db.IsOpen());
}
