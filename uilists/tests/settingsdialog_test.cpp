// The settings dialog with pages: sized for the largest page, a page with
// invalid data cannot be left, every page agrees before OK, and read-only
// disables every control.
#include <utility>
#include <vector>

#include <QDir>

#include "platform/ui/resources.h"
#include "uiparts/look/qorimages.h"
#include "platform/ui/tests/uitest.h"
#include "uilists/widgets/dlgsettings.h"

namespace {

namespace t = platform::ui::testing;

constexpr UINT kSmallPage = 30001;
constexpr UINT kLargePage = 30002;

void RegisterPages(HINSTANCE module)
{
    for (const auto& [id, cx] : {std::pair<UINT, short>{kSmallPage, 200}, {kLargePage, 420}}) {
        platform::ui::DialogTemplate t;
        t.id = id;
        t.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
        t.cx = cx;
        t.cy = 120;
        t.items = {{.className = L"Edit", .id = 1000, .style = WS_BORDER | WS_TABSTOP, .x = 7, .y = 7, .cx = 100,
                    .cy = 14}};
        platform::ui::RegisterDialog(module, t);
    }
}

const platform::ui::ResourceRegistrar g_pages("uilists", &RegisterPages);

class Page : public CDlgQorSettingsPageBase {
public:
    Page(UINT id, CWnd* parent, bool readOnly) : CDlgQorSettingsPageBase(id, parent, readOnly) {}
    BOOL CheckValidData(CString& text) override
    {
        text = L"Fill in the name";
        return valid;
    }
    BOOL OnBeforeOK() override { return agrees; }
    void DoDataExchange(CDataExchange* pDX) override
    {
        if (numeric)
            DDX_InternalText(pDX, 1000, number);
        else
            DDX_InternalText(pDX, 1000, name);
        DDX_InternalText(pDX, 1999, missing);  // no such control: left alone
    }
    bool numeric = false;
    int number = 0;
    BOOL valid = TRUE;
    BOOL agrees = TRUE;
    CString name = L"first";
    int missing = 42;
};

class Settings : public CDlgQorSettingsBase {
public:
    explicit Settings(int readOnly, std::vector<UINT> ids = {kSmallPage, kLargePage})
        : CDlgQorSettingsBase(QOR_IDD_SETTINGS, readOnly, nullptr), pageIds(std::move(ids))
    {
    }
    void CreatePages() override
    {
        for (UINT id : pageIds) {
            auto* page = new Page(id, this, m_bReadOnly != 0);
            page->Create(id, this);
            pages.push_back(page);
            AddPage(page, id == kSmallPage ? L"General" : L"Advanced", platform::ui::LoadIconResource(IDI_QOR_CHECKBOX_ON, 16, 16));
        }
    }
    std::vector<Page*> pages;
    std::vector<UINT> pageIds;
};

class SettingsDialogTest : public UiTest {};

TEST_F(SettingsDialogTest, InvalidPagesHoldTheSelectionAndOkNeedsEveryPage)
{
    Settings dialog(FALSE);
    ASSERT_TRUE(dialog.Create(QOR_IDD_SETTINGS, nullptr));
    ASSERT_EQ(dialog.GetPageCount(), 2);
    CRect area, large;
    dialog.GetDlgItem(QOR_IDC_SETTINGS_PAGES)->GetWindowRect(&area);
    dialog.pages[1]->GetWindowRect(&large);
    EXPECT_GE(area.Width(), large.Width()) << "the page area grew to the largest page";
    EXPECT_TRUE(dialog.pages[0]->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(dialog.pages[1]->GetStyle() & WS_VISIBLE);
    EXPECT_EQ(dialog.pages[0]->missing, 42);

    dialog.pages[0]->valid = FALSE;
    dialog.GetPageList().SetCurSel(1);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(QOR_IDC_SETTINGS_LIST, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(dialog.GetPageList().GetSafeHwnd()));
    EXPECT_EQ(dialog.GetCurrentPage(), 0);
    EXPECT_EQ(dialog.GetPageList().GetCurSel(), 0);
    ASSERT_EQ(messageBoxes.size(), 1u);
    messageBoxes.clear();

    dialog.pages[0]->valid = TRUE;
    dialog.GetPageList().SetCurSel(1);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(QOR_IDC_SETTINGS_LIST, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(dialog.GetPageList().GetSafeHwnd()));
    EXPECT_EQ(dialog.GetCurrentPage(), 1);
    EXPECT_TRUE(dialog.pages[1]->GetStyle() & WS_VISIBLE);

    dialog.pages[0]->agrees = FALSE;
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(dialog.GetCurrentPage(), 0) << "the page that refused OK is shown";
    EXPECT_TRUE(dialog.GetSafeHwnd());
    dialog.DestroyWindow();
}

TEST_F(SettingsDialogTest, APageWhoseDataDoNotReadIsShownWithItsOwnWordOnOk)
{
    Settings dialog(FALSE);
    ASSERT_TRUE(dialog.Create(QOR_IDD_SETTINGS, nullptr));
    EXPECT_TRUE(messageBoxes.empty()) << "opening says nothing";
    Page* second = dialog.pages[1];
    second->numeric = true;
    second->valid = FALSE;
    second->GetDlgItem(1000)->SetWindowText(L"many");
    EXPECT_EQ(dialog.GetCurrentPage(), 0);
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(::IsWindow(dialog.GetSafeHwnd())) << "OK refused";
    EXPECT_EQ(dialog.GetCurrentPage(), 1);
    EXPECT_EQ(dialog.GetPageList().GetCurSel(), 1);
    EXPECT_TRUE(second->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(dialog.pages[0]->GetStyle() & WS_VISIBLE);
    bool ownWord = false;
    for (const auto& box : messageBoxes)
        ownWord = ownWord || box.text.find(L"Fill in the name") != std::wstring::npos;
    EXPECT_TRUE(ownWord) << "the page's own text is shown";
    messageBoxes.clear();
    dialog.DestroyWindow();
}

TEST_F(SettingsDialogTest, ReadOnlyDisablesEveryControlButPagesStillSwitchAndOkEnds)
{
    Settings dialog(TRUE);
    ASSERT_TRUE(dialog.Create(QOR_IDD_SETTINGS, nullptr));
    for (Page* page : dialog.pages)
        EXPECT_FALSE(page->GetDlgItem(1000)->IsWindowEnabled());
    EXPECT_TRUE(dialog.GetPageList().IsWindowEnabled());
    dialog.GetPageList().SetCurSel(1);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(QOR_IDC_SETTINGS_LIST, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(dialog.GetPageList().GetSafeHwnd()));
    EXPECT_EQ(dialog.GetCurrentPage(), 1);
    EXPECT_TRUE(dialog.pages[1]->GetStyle() & WS_VISIBLE);
    const HWND window = dialog.GetSafeHwnd();
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(::IsWindowVisible(window)) << "the pages agree, so OK ends the dialog";
    if (::IsWindow(window))
        dialog.DestroyWindow();
}

TEST_F(SettingsDialogTest, ALargerPageGrowsTheDialogByTheDifferenceAndSetsItsMinimum)
{
    Settings small(FALSE, {kSmallPage});
    ASSERT_TRUE(small.Create(QOR_IDD_SETTINGS, nullptr));
    CRect smallWindow, smallArea;
    small.GetWindowRect(&smallWindow);
    small.GetDlgItem(QOR_IDC_SETTINGS_PAGES)->GetWindowRect(&smallArea);
    EXPECT_EQ(small.pages[0]->missing, 42);

    Settings large(FALSE);
    ASSERT_TRUE(large.Create(QOR_IDD_SETTINGS, nullptr));
    CRect largeWindow, largePage, largeArea;
    large.GetWindowRect(&largeWindow);
    large.pages[1]->GetWindowRect(&largePage);
    large.GetDlgItem(QOR_IDC_SETTINGS_PAGES)->GetWindowRect(&largeArea);
    ASSERT_GT(largePage.Width(), smallArea.Width());
    EXPECT_EQ(largeWindow.Width() - smallWindow.Width(), largePage.Width() - smallArea.Width());
    EXPECT_EQ(largeWindow.Height(), smallWindow.Height()) << "no page is taller than the area";
    EXPECT_EQ(largeArea.Width(), largePage.Width());
    CRect smallPageInLarge;
    large.pages[0]->GetWindowRect(&smallPageInLarge);
    EXPECT_EQ(smallPageInLarge, largePage) << "every page gets the whole area";

    // The minimum shows the pages' controls and the buttons below them, and
    // the window cannot be made smaller.
    const CSize minimum = large.GetMinWindowSize();
    EXPECT_GT(minimum.cx, 100);
    EXPECT_GT(minimum.cy, 50);
    EXPECT_LT(minimum.cx, largeWindow.Width());
    large.SetWindowPos(nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
    CRect shrunk;
    large.GetWindowRect(&shrunk);
    EXPECT_EQ(shrunk.Width(), minimum.cx);
    EXPECT_EQ(shrunk.Height(), minimum.cy);
    CRect edit, cancel;
    large.pages[0]->GetDlgItem(1000)->GetWindowRect(&edit);
    large.GetDlgItem(IDCANCEL)->GetWindowRect(&cancel);
    EXPECT_LE(edit.right, shrunk.right);
    EXPECT_LE(cancel.bottom, shrunk.bottom);
    EXPECT_GE(cancel.top, edit.bottom) << "the buttons stay below the page's controls";
    ASSERT_NE(large.GetPageList().GetIconPtr(0), nullptr);
    EXPECT_FALSE(large.GetPageList().GetIconPtr(0)->IsEmpty()) << "the page's icon beside its name";
    large.ShowWindow(SW_SHOW);
    large.SetWindowPos(nullptr, 0, 0, largeWindow.Width(), largeWindow.Height(), SWP_NOMOVE | SWP_NOZORDER);
    QDir().mkpath(QStringLiteral(UILISTS_TEST_OUTPUT_DIR));
    EXPECT_TRUE(t::SavePng(large.GetSafeHwnd(), std::string(UILISTS_TEST_OUTPUT_DIR) + "/settings-dialog.png"));
    small.DestroyWindow();
    large.DestroyWindow();
}

}  // namespace
