// Shared files: numbering of new files, lookups without case, the
// statements each change runs (names as national literals), writing the
// list by state once, and the text forms of a file and of the list.
#include <gtest/gtest.h>

#include <vector>

#include "baselib/sysinfo/separators.h"
#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/business/sharefunctions.h"
#include "sharedcore/entities/sharedfiles.h"
#include "testsupport/centredatabase.h"

namespace {

std::vector<CString> g_statements;

SQL_EXECUTE_RETURN Execute(CDatabase* db, const CString& sql, const CString&, int)
{
    g_statements.push_back(sql);
    if (db == nullptr || !db->IsOpen())
        return 1;  // no database: the statement is only recorded
    try {
        db->ExecuteSQL(sql.GetString());
        return 1;
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
}

SQL_EXECUTE_RETURN Read(CQorDBRecordset& rs, const CString& sql)
{
    return CRecordsetOpenForwardOnly(rs, sql.GetString()).IsSuccess() ? 1 : 0;
}

class Hooks
{
public:
    Hooks()
    {
        g_statements.clear();
        CShareFunctions::m_pfnExecuteSQL = &Execute;
        CShareFunctions::m_pfnExecuteSQLRead = &Read;
    }
    ~Hooks()
    {
        CShareFunctions::m_pfnExecuteSQL = nullptr;
        CShareFunctions::m_pfnExecuteSQLRead = nullptr;
    }
};

}  // namespace

TEST(SharedFiles, NumberingLookupsAndStatements)
{
    const Hooks hooks;
    CDatabase closed;
    CSharedFilesArray list;
    list.AddSharedFile(0, L"O'Neil terms", L"/srv/terms.pdf", L"", closed);
    ASSERT_EQ(g_statements.size(), 1u);
    EXPECT_STREQ(g_statements[0].GetString(),
                 L"INSERT INTO EMAILSHAREDFILES (SHAREID,SHARENAME,SHAREFILE,DESCRIPTION) "
                 L"VALUES(1,N'O''Neil terms',N'/srv/terms.pdf',N'')");
    list.AddSharedFile(5, L"Prices", L"/srv/p.pdf", L"d", closed);
    list.AddSharedFile(3, L"prices", L"/srv/q.pdf", L"", closed);
    EXPECT_EQ(list.GetLastID(), 5u);
    EXPECT_EQ(g_statements.size(), 1u) << "files with ids run nothing";
    list.AddSharedFile(0, L"New", L"/srv/n.pdf", L"", closed);
    EXPECT_EQ(list.GetSharedFile(L"NEW")->GetID(), 6u);
    EXPECT_EQ(list.GetSharedFile(L"PRICES")->GetID(), 5u) << "the earlier of two names equal without case";
    EXPECT_FALSE(list.GetSharedFile(99u));

    g_statements.clear();
    list.GetSharedFile(5u)->SetState(SHARED_FILE_CHANGED);
    list.GetSharedFile(3u)->SetState(SHARED_FILE_NEW);
    EXPECT_EQ(list.WriteIntoDB(closed), 1);
    ASSERT_EQ(g_statements.size(), 2u) << "the files inserted at once are not sent again";
    EXPECT_STREQ(g_statements[0].GetString(),
                 L"UPDATE EMAILSHAREDFILES SET SHARENAME=N'Prices',SHAREFILE=N'/srv/p.pdf' ,DESCRIPTION=N'd'  WHERE SHAREID=5");
    EXPECT_NE(g_statements[1].Find(L"VALUES(3,N'prices',N'/srv/q.pdf',N'')"), -1);
    EXPECT_EQ(list.WriteIntoDB(closed), 1);
    EXPECT_EQ(g_statements.size(), 2u) << "written files are unchanged afterwards";

    EXPECT_EQ(list.RemoveSharedFile(L"PRICES", closed), 1);
    EXPECT_STREQ(g_statements.back().GetString(), L"DELETE FROM EMAILSHAREDFILES WHERE SHAREID=5");
    EXPECT_EQ(list.GetSharedFile(L"prices")->GetID(), 3u) << "only the first one goes";
    EXPECT_EQ(list.RemoveSharedFile(L"missing", closed), 0);

    CShareFunctions::m_pfnExecuteSQL = nullptr;
    list.GetSharedFile(3u)->SetState(SHARED_FILE_CHANGED);
    EXPECT_EQ(list.WriteIntoDB(closed), 0) << "no executor: a failed statement";
}

TEST(SharedFiles, TextFormsOfAFileAndTheList)
{
    const CString s1 = GetSeparator1W(), s2 = GetSeparator2W();
    CQorSharedFile f;
    f.SetID(3);
    f.SetName(L"N");
    f.SetFile(L"F");
    f.SetDescription(L"D");
    f.SetState(SHARED_FILE_CHANGED);
    EXPECT_STREQ(f.FormatMessage().GetString(), (L"3" + s2 + L"N" + s2 + L"F" + s2 + L"D" + s2 + L"1").GetString());

    CSharedFilesArray list;
    CQorSharedFile tricky;
    tricky.SetID(9);
    tricky.SetName(L" lead" + s1 + L"name" + s2);
    tricky.SetFile(L"/x");
    CString text = tricky.FormatMessage() + s1 + f.FormatMessage() + s1 + L"1" + s2 + L"a" + s2 + L"b";
    EXPECT_EQ(list.ParseMessage(text), 1);
    ASSERT_EQ(list.GetSize(), 2) << "the three-field piece is dropped";
    EXPECT_STREQ(list[0]->GetName().GetString(), (L"lead" + s1 + L"name" + s2).GetString())
        << "separators inside a text stay inside; the leading space is trimmed";
    EXPECT_EQ(list.GetLastID(), 9u);
    EXPECT_STREQ(list.FormatMessage().GetString(), (list[0]->FormatMessage() + s1 + list[1]->FormatMessage()).GetString());
    EXPECT_EQ(list.ParseMessage(L""), 0);
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_EQ(list.ParseMessage(L"1" + s2 + L"a" + s2 + L"b"), 0);
    EXPECT_EQ(list.GetLastID(), 0u);
}

TEST(SharedFiles, LoadedFromTheCentreDatabase)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    const Hooks hooks;
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    db.ExecuteSQL(L"DELETE FROM EMAILSHAREDFILES");
    db.ExecuteSQL(L"INSERT INTO EMAILSHAREDFILES (SHAREID,SHARENAME,SHAREFILE,DESCRIPTION) VALUES (7,'  Terms ','/srv/t.pdf','x')");
    CSharedFilesArray list;
    ASSERT_EQ(list.CacheSharedFiles(db), 1);
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_STREQ(list[0]->GetName().GetString(), L"Terms");
    list.AddSharedFile(0, L"It's new", L"/srv/n.pdf", L"", db);
    EXPECT_EQ(list.GetLastID(), 8u);
    ASSERT_EQ(list.CacheSharedFiles(db), 1);
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_STREQ(list.GetSharedFile(8u)->GetName().GetString(), L"It's new");
    EXPECT_EQ(list.GetLastID(), 8u);
    db.ExecuteSQL(L"DELETE FROM EMAILSHAREDFILES");
    db.Close();
}
