// The settings dialog with pages: sized for the largest page, a page with
// invalid data cannot be left, every page agrees before OK, and read-only
// disables every control.
#include "platform/ui/resources.h"
#include "platform/ui/tests/uitest.h"
#include "uilists/widgets/dlgsettings.h"

namespace {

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
        DDX_InternalText(pDX, 1000, name);
        DDX_InternalText(pDX, 1999, missing);  // no such control: left alone
    }
    BOOL valid = TRUE;
    BOOL agrees = TRUE;
    CString name = L"first";
    int missing = 42;
};

class Settings : public CDlgQorSettingsBase {
public:
    explicit Settings(int readOnly) : CDlgQorSettingsBase(QOR_IDD_SETTINGS, readOnly, nullptr) {}
    void CreatePages() override
    {
        for (UINT id : {kSmallPage, kLargePage}) {
            auto* page = new Page(id, this, m_bReadOnly != 0);
            page->Create(id, this);
            pages.push_back(page);
            AddPage(page, id == kSmallPage ? L"General" : L"Advanced");
        }
    }
    std::vector<Page*> pages;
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

TEST_F(SettingsDialogTest, ReadOnlyDisablesEveryControl)
{
    Settings dialog(TRUE);
    ASSERT_TRUE(dialog.Create(QOR_IDD_SETTINGS, nullptr));
    for (Page* page : dialog.pages)
        EXPECT_FALSE(page->GetDlgItem(1000)->IsWindowEnabled());
    dialog.DestroyWindow();
}

}  // namespace
