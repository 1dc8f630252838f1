// The report lists' print dialog: the standard dialog from the library's
// template with the rescale choice taken when clicked.
#include "platform/ui/tests/uitest.h"
#include "uilists/widgets/dlgprintcustom.h"

namespace {

namespace t = platform::ui::testing;

class PrintDialogTest : public UiTest {};

TEST_F(PrintDialogTest, RescaleChoiceIsTakenAndTheDialogIsOurs)
{
    CDlgPrintCustomReportList dialog;
    EXPECT_TRUE(dialog.m_pd.Flags & PD_ENABLEPRINTTEMPLATE);
    EXPECT_FALSE(dialog.m_pd.Flags & PD_SHOWHELP);
    EXPECT_EQ(dialog.m_pd.nMaxPage, 0xFFFF);
    bool found = false;
    t::OnNextModal([&](CWnd* shown) {
        CWnd* box = shown->GetDlgItem(QOR_IDC_PRINT_RESCALE);
        found = box != nullptr;
        if (box)
            t::Click(box->GetSafeHwnd());
        t::Click(shown->GetDlgItem(IDOK)->GetSafeHwnd());
    });
    dialog.DoModal();
    EXPECT_TRUE(found);
    EXPECT_TRUE(dialog.m_bRescale);
}

}  // namespace
