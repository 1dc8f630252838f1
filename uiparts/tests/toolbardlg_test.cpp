// Tool dialogs with an inner tool bar, the report-list tool dialog on the
// library's list templates, the inner tool bar's colour and right-pinned
// buttons, and pop-up cell editors that close when the focus leaves.
#include <QDir>
#include <QImage>

#include "baselib/sysinfo/utils.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/tests/testkeys.h"
#include "uiparts/dialogs/listtoolbardlg.h"

namespace {

namespace t = platform::ui::testing;

constexpr UINT kCmdA = 33001, kCmdB = 33002, kCmdColour = 33003, kCmdPinned = 33004;

using ListDialogBase = CDlgQorReportListToolBarT<CQorResizableDialog>;
class AgentsDialog : public ListDialogBase {
public:
    AgentsDialog() : ListDialogBase(RES_T_IDD_LIST_TOOLBAR_CONTAINER_POPUP, nullptr)
    {
        m_params.columns.Add(CQorReportListColumnDesc(1, L"Agent"));
        m_params.columns.Add(CQorReportListColumnDesc(2, L"State"));
        m_params.listFlags = QRLF_REORDER | QRLF_SORT;
        m_params.buttons = QOR_LISTDLG_CANCEL_AS_CLOSE;
    }
    void OnInitDialogSetup() override
    {
        ++setups;
        m_wndToolBar.InsertButton(-1, kCmdA);
        m_wndToolBar.InsertButton(-1, kCmdB);
        m_wndToolBar.SetRightButton(kCmdB);
        m_wndToolBar.CreateColorButton(kCmdColour, RGB(255, 0, 0), L"", 0, CSize(), nullptr, CSize(16, 16));
    }
    void OnDestroyDialog() override { ++destroys; }
    int setups = 0, destroys = 0;
};

class ToolBarDialogTest : public UiTest {};

TEST_F(ToolBarDialogTest, ReportListDialogLaysOutAndKeepsItsSettings)
{
    static int n = 0;
    CString key;
    key.Format(L"%s-%d", static_cast<LPCWSTR>(QorTestKey(L"ToolBarDialogTest")), ++n);
    {
        AgentsDialog dlg;
        dlg.m_params.key = key;
        ASSERT_TRUE(dlg.Create(RES_T_IDD_LIST_TOOLBAR_CONTAINER_POPUP));
        dlg.ShowWindow(SW_SHOW);
        EXPECT_EQ(dlg.setups, 1);
        EXPECT_FALSE(dlg.GetDlgItem(IDOK)->GetStyle() & WS_VISIBLE);
        CString cancel;
        dlg.GetDlgItem(IDCANCEL)->GetWindowText(cancel);
        EXPECT_EQ(cancel, CString(L"Close"));
        EXPECT_EQ(LOWORD(dlg.GetDefID()), UINT(IDCANCEL));
        EXPECT_EQ(dlg.m_list.GetColumnID(1), 2u);
        EXPECT_FALSE(dlg.IsFocusCloseEditableItem());

        // The list fills the dialog as it grows.
        CRect list0, window;
        dlg.m_list.GetWindowRect(&list0);
        dlg.GetWindowRect(&window);
        dlg.SetWindowPos(nullptr, 0, 0, window.Width() + 100, window.Height() + 50, SWP_NOMOVE | SWP_NOZORDER);
        CRect list1;
        dlg.m_list.GetWindowRect(&list1);
        EXPECT_EQ(list1.Size(), CSize(list0.Width() + 100, list0.Height() + 50));

        // The colour button's face is the framed box; the pinned button sits at the right end.
        EXPECT_EQ(dlg.m_wndToolBar.GetButtonColor(kCmdColour), RGB(255, 0, 0));
        EXPECT_TRUE(dlg.m_wndToolBar.IsRightButton(kCmdB));
        dlg.m_wndToolBar.SetRightButton(kCmdB);
        dlg.m_wndToolBar.RecalcLayout();
        CRect bar, pinned, colour;
        dlg.m_wndToolBar.GetClientRect(&bar);
        dlg.m_wndToolBar.GetButtonRect(dlg.m_wndToolBar.CommandToIndex(kCmdB), &pinned);
        dlg.m_wndToolBar.GetButtonRect(dlg.m_wndToolBar.CommandToIndex(kCmdColour), &colour);
        EXPECT_GT(pinned.right, colour.right) << "pinned to the right end";
        EXPECT_GT(pinned.left, colour.left);
        EXPECT_LT(colour.right, pinned.left) << "the buttons after it close the gap";
        QDir().mkpath(QStringLiteral(UIPARTS_TEST_OUTPUT_DIR));
        EXPECT_TRUE(t::SavePng(dlg.GetSafeHwnd(), UIPARTS_TEST_OUTPUT_DIR "/list-toolbar-dialog.png"));
        dlg.DestroyWindow();
        EXPECT_EQ(dlg.destroys, 1);
    }
    // The list's layout was kept under the key with "_List".
    EXPECT_TRUE(RegLoadQorPropertyBag(CUtils::GetRegPathForSaveSettings(key + L"_List"), nullptr, nullptr));
}

TEST(ColorIconBox, FramedBoxOfTheColour)
{
    HICON icon = QorCreateColorIconBox(RGB(0, 128, 255), CSize(8, 8), CSize(), nullptr, CSize(16, 16));
    ASSERT_TRUE(icon);
    CExtBitmap face;
    ASSERT_TRUE(face.AssignFromHICON(icon));
    EXPECT_EQ(face.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(face.GetPixel(7, 4), RGB(0, 0, 0));
    EXPECT_EQ(face.GetPixel(3, 3), RGB(0, 128, 255));
    ::DestroyIcon(icon);
    HICON tiny = QorCreateColorIconBox(RGB(0, 128, 255), CSize(2, 2), CSize(), nullptr, CSize(16, 16));
    ASSERT_TRUE(tiny);
    CExtBitmap tinyFace;
    tinyFace.AssignFromHICON(tiny);
    EXPECT_EQ(tinyFace.GetPixel(1, 1), RGB(0, 0, 0)) << "only the frame";
    ::DestroyIcon(tiny);
}

// A pop-up cell editor over a plain resizable dialog.
constexpr UINT kEditorDlg = 33100;
const platform::ui::ResourceRegistrar g_editor("uiparts_tests_toolbardlg", [](HINSTANCE m) {
    platform::ui::DialogTemplate d;
    d.id = kEditorDlg;
    d.style = WS_POPUP | WS_BORDER | DS_SETFONT;
    d.cx = 100;
    d.cy = 40;
    d.items = {{.className = L"Edit", .id = 100, .style = WS_TABSTOP, .x = 4, .y = 4, .cx = 90, .cy = 14},
               {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON, .x = 4, .y = 22, .cx = 40, .cy = 14}};
    platform::ui::RegisterDialog(m, d);
});

class CellEditor : public CFocusCloseEditableItem<CQorResizableDialog> {
public:
    CellEditor() : CFocusCloseEditableItem<CQorResizableDialog>(kEditorDlg, nullptr) {}
    ~CellEditor() override { ++destroyed; }
    // A modeless editor goes when it is closed.
    void OnCancel() override { DestroyWindow(); }
    static int destroyed;
};
int CellEditor::destroyed = 0;

class ListOwner : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
            if (info->hdr.code == LVN_ENDLABELEDITW)
                ended.emplace_back(info->item.iItem, info->item.iSubItem);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<int, int>> ended;
};

TEST_F(ToolBarDialogTest, CellEditorClosesWhenTheFocusLeavesAndReportsTheEnd)
{
    ListOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                               nullptr, 0));
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 100, 30), &owner, 5));
    CellEditor::destroyed = 0;
    auto* editor = new CellEditor;
    editor->SetEditedCell(4, 2);
    EXPECT_TRUE(editor->IsFocusCloseEditableItem());
    ASSERT_TRUE(editor->Create(kEditorDlg, &owner));
    editor->SetWindowPos(nullptr, 150, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    editor->ShowWindow(SW_SHOW);
    editor->GetDlgItem(100)->SetFocus();
    t::ProcessEvents(50);
    EXPECT_EQ(CellEditor::destroyed, 0) << "the focus is inside";
    // The focus goes elsewhere (as a click in the list's window does).
    other.SetFocus();
    ASSERT_TRUE(t::WaitFor([&] { return CellEditor::destroyed == 1; }, 3000)) << "closed and freed itself";
    ASSERT_EQ(owner.ended.size(), 1u);
    EXPECT_EQ(owner.ended[0], std::make_pair(4, 2));
    owner.DestroyWindow();
}

}  // namespace
