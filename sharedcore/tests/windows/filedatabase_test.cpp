// Database files for imports: a missing file or an unknown kind is refused
// with its message and leaves the given database alone, a failed open
// names the connection with its values hidden; and the column list of a table in a list control.
#include <filesystem>
#include <fstream>

#include "platform/odbc/database.h"
#include "testsupport/testdatabases.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/business/sharefunctions.h"

namespace {

class FileDatabaseTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("qor-filedb-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const CString connect = qortest::SQLiteConnectString("filedb_test.sqlite");
        ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
        db.ExecuteSQL(L"DROP TABLE IF EXISTS leads");
        db.ExecuteSQL(L"CREATE TABLE leads (ClientID INTEGER, Phone VARCHAR(40), Name VARCHAR(80))");
        const int start = connect.Find(L"Database=") + 9;
        sqliteFile = CStringA(connect.Mid(start, connect.Find(L';', start) - start)).GetString();
    }
    void TearDown() override
    {
        db.Close();
        std::filesystem::remove_all(folder);
        UiTest::TearDown();
    }
    std::string Write(const char* name, const std::string& text)
    {
        const std::filesystem::path path = folder / name;
        std::ofstream(path) << text;
        return path.string();
    }

    std::filesystem::path folder;
    std::string sqliteFile;
    CDatabase db;
};

}  // namespace

TEST_F(FileDatabaseTest, RefusedFilesLeaveTheDatabaseAlone)
{
    const struct {
        std::string path;
        const wchar_t* message;
    } cases[] = {
        {(folder / "missing.mdb").string(), L"The selected file cannot be open as a database!"},
        {Write("notes.doc", "x"), L"The selected file cannot be open as a database!"},
    };
    for (const auto& c : cases) {
        messageBoxes.clear();
        CDatabase target;
        EXPECT_FALSE(CShareFunctions::OpenFileDatabase(CString(c.path.c_str()), target, 0, 1)) << c.path;
        ASSERT_EQ(messageBoxes.size(), 1u) << c.path;
        EXPECT_EQ(messageBoxes[0].text, c.message);
    }
    // A missing file does not close the database it was given.
    messageBoxes.clear();
    EXPECT_FALSE(CShareFunctions::OpenFileDatabase(CString((folder / "missing.xls").c_str()), db, 0, 0));
    EXPECT_TRUE(db.IsOpen());
}

TEST_F(FileDatabaseTest, AFailedOpenHidesTheConnectionValues)
{
    CDatabase imported;
    // No Access driver here: the open fails and says so without the values.
    const std::string mdb = Write("secret-leads.mdb", "not a database");
    EXPECT_FALSE(CShareFunctions::OpenFileDatabase(CString(mdb.c_str()), imported, 0, 1));
    ASSERT_EQ(messageBoxes.size(), 1u);
    const std::wstring& text = messageBoxes[0].text;
    EXPECT_EQ(text.find(L"Failed to open database '"), 0u) << CStringA(text.c_str()).GetString();
    EXPECT_EQ(text.find(L"secret-leads"), std::wstring::npos) << CStringA(text.c_str()).GetString();
    EXPECT_FALSE(imported.IsOpen());
}

TEST_F(FileDatabaseTest, ColumnsOfATableInAListControl)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"cols", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 300), nullptr,
                              0));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 600, 300), &host, 5));
    list.InsertColumn(0, L"Old");
    list.InsertItem(0, L"stale");

    CStringArray columns;
    ASSERT_TRUE(CShareFunctions::GetAllColumns(L"leads", columns, db.m_hdbc, &list));
    ASSERT_EQ(columns.GetSize(), 3);
    EXPECT_EQ(columns[0], CString(L"ClientID"));
    EXPECT_EQ(columns[2], CString(L"Name"));
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 18);
    EXPECT_EQ(list.GetItemText(1, 3), CString(L"Phone")) << "the column name in its column";
    EXPECT_EQ(list.GetItemText(2, 2), CString(L"leads")) << "the table";
    EXPECT_EQ(list.GetItemText(0, 16), CString(L"1")) << "the ordinal position, as text";
    LVCOLUMN column{};
    wchar_t title[64] = {};
    column.mask = LVCF_TEXT;
    column.pszText = title;
    column.cchTextMax = 64;
    ASSERT_TRUE(list.GetColumn(14, &column));
    EXPECT_STREQ(title, L"DatetimeSubtypeCode");

    // Without a statement handle: the message, and nothing read.
    EXPECT_FALSE(CShareFunctions::GetAllColumns(L"leads", columns, nullptr, &list));
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, L"Cannot allocate hstmt");
    list.DestroyWindow();
    host.DestroyWindow();
}
