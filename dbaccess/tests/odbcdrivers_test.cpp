#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/odbc/odbcdrivers.h"
#include "platform/uiservice.h"
#include "testsupport/testdatabases.h"

namespace {
// Answers every message box with one button and remembers the question.
class AnswerService : public platform::IUiService
{
public:
    explicit AnswerService(int answer) : m_answer(answer) {}
    int MessageBox(std::wstring_view text, std::wstring_view, UINT) override
    {
        m_asked.assign(text);
        return m_answer;
    }
    std::optional<std::wstring> PickFile(platform::FileDialogKind, std::wstring_view, std::wstring_view,
                                         std::wstring_view) override
    {
        return std::nullopt;
    }
    std::optional<std::wstring> PickFolder(std::wstring_view, std::wstring_view) override { return std::nullopt; }

    int m_answer;
    std::wstring m_asked;
};
}  // namespace

TEST(ODBCDriverChoice, ListsTheConfiguredDriversAndChoosesByButton)
{
    ASSERT_FALSE(qortest::TempFolder().empty());
    std::vector<CString> drivers = QorGetInstalledODBCDrivers();
    EXPECT_NE(drivers.end(), std::find(drivers.begin(), drivers.end(), CString(L"MariaDB")));
    EXPECT_NE(drivers.end(), std::find(drivers.begin(), drivers.end(), CString(L"SQLite3")));

    CODBCDriverChoice choice;
    choice.SetDrivers({L"A", L"B"});
    EXPECT_EQ(0, choice.GetHighlighted());
    choice.Highlight(1);
    choice.OnOK();
    EXPECT_EQ(CString(L"B"), choice.GetSelectedDriver());
    EXPECT_EQ(CString(L"DRIVER={B}"), choice.GetDriverConnectString());
    choice.OnCancel();
    EXPECT_TRUE(choice.GetSelectedDriver().IsEmpty()) << "Escape gives nothing even with a highlight";
    choice.SetDrivers({});
    choice.OnOK();
    EXPECT_TRUE(choice.GetSelectedDriver().IsEmpty());
}

TEST(ODBCDriverChoice, TheInstalledChooserPicksTheDriver)
{
    EXPECT_TRUE(QorChooseODBCDriver().IsEmpty()) << "no user interface: nothing chosen";
    QorSetODBCDriverChooser([](CODBCDriverChoice& choice) {
        const auto& drivers = choice.GetDrivers();
        for (size_t i = 0; i < drivers.size(); ++i)
            if (drivers[i] == L"SQLite3")
                choice.Highlight(static_cast<int>(i));
        choice.OnOK();
    });
    EXPECT_EQ(CString(L"DRIVER={SQLite3}"), QorChooseODBCDriver());
    QorSetODBCDriverChooser(nullptr);
}

TEST(ODBCDriverChoice, FullConnectStringTakesTheWayTheTextNamesOrAsks)
{
    AnswerService cancel(IDCANCEL);
    platform::IUiService* before = platform::InstallUiService(&cancel);
    EXPECT_EQ(CString(L"qortest"), CQorDBConnection::GetFullConnectString(L"qortest", 0)) << "Cancel: unchanged";
    EXPECT_NE(std::wstring::npos, cancel.m_asked.find(L"-DSN (Yes)"));
    cancel.m_asked.clear();

    EXPECT_TRUE(CQorDBConnection::GetFullConnectString(L"DSN=no_such_dsn", 0).IsEmpty()) << "the open fails";
    EXPECT_TRUE(cancel.m_asked.empty()) << "DSN= names the way";
    CString full = CQorDBConnection::GetFullConnectString(qortest::SQLiteConnectString("full.db"), 0);
    EXPECT_TRUE(cancel.m_asked.empty()) << "DRIVER= names the way";
    EXPECT_NE(-1, full.Find(L"full.db")) << CStringA(full).GetString();
    EXPECT_TRUE(CQorDBConnection::GetFullConnectString(L"DRIVER=/tmp/evil.so;", 0).IsEmpty())
        << "a driver named by path is refused here too";
    platform::InstallUiService(before);
}
