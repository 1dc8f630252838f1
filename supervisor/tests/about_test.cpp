// The About box: its version line, and the box opened from the Help
// command of a window, closed by its OK button.
#include <gtest/gtest.h>

#include "platform/ui/testing.h"
#include "supervisor/shell/dlgabout.h"

namespace t = platform::ui::testing;

namespace {

TEST(SupervisorAbout, VersionLineIsVersionDashLongLocalTime)
{
    const CString line = CDlgAbout::FormatVersionLine(L"1.2.3.4", 0);
    EXPECT_EQ(line.Find(L"1.2.3.4 - "), 0) << CStringA(line).GetString();
    EXPECT_GT(line.GetLength(), 14) << "a date and time follows";
}

TEST(SupervisorAbout, TheBoxShowsTheLineAndClosesWithOk)
{
    CString shown;
    t::OnNextModal([&](CWnd* dialog) {
        dialog->GetDlgItemText(IDC_ABOUT_VERSION, shown);
        CWnd* ok = dialog->GetDlgItem(IDOK);
        ASSERT_NE(ok, nullptr);
        t::Click(ok->GetSafeHwnd());
    });
    CDlgAbout dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_GE(shown.Find(L" - "), 1) << CStringA(shown).GetString();
}

}  // namespace
