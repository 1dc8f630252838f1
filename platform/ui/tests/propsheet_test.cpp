// Wizards driven through Back, Next and Finish with page validation, and
// property sheets with Apply, OK and Cancel; all through clicks and typing.
#include "uitest.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/extpropsheet.h"

namespace t = platform::ui::testing;

namespace {

constexpr UINT IDD_PAGE_NAME = 21100;
constexpr UINT IDD_PAGE_OPTIONS = 21101;
constexpr UINT IDD_PAGE_DETAILS = 21102;
constexpr UINT IDD_PAGE_DONE = 21103;
constexpr int IDC_NAME = 2001;
constexpr int IDC_SKIP = 2002;
constexpr int IDC_COUNT = 2003;

void RegisterSheetResources(HINSTANCE module)
{
    using platform::ui::DialogItem;
    using platform::ui::DialogTemplate;
    auto page = [](UINT id, const wchar_t* caption, std::vector<DialogItem> items) {
        DialogTemplate t;
        t.id = id;
        t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
        t.caption = caption;
        t.cx = 200;
        t.cy = 80;
        t.items = std::move(items);
        return t;
    };
    platform::ui::RegisterDialog(
        module, page(IDD_PAGE_NAME, L"Name",
                     {DialogItem{L"Edit", L"", IDC_NAME, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 10, 10, 120, 14},
                      DialogItem{L"Button", L"Skip details", IDC_SKIP, BS_AUTOCHECKBOX | WS_TABSTOP, 0, 10, 30, 120,
                                 12}}));
    platform::ui::RegisterDialog(
        module, page(IDD_PAGE_OPTIONS, L"Options",
                     {DialogItem{L"Edit", L"", IDC_COUNT, WS_BORDER | WS_TABSTOP | ES_NUMBER, 0, 10, 10, 60, 14}}));
    platform::ui::RegisterDialog(module, page(IDD_PAGE_DETAILS, L"Details",
                                              {DialogItem{L"Static", L"Details", -1, 0, 0, 10, 10, 100, 10}}));
    platform::ui::RegisterDialog(module, page(IDD_PAGE_DONE, L"Done",
                                              {DialogItem{L"Static", L"All set", -1, 0, 0, 10, 10, 100, 10}}));
}
const platform::ui::ResourceRegistrar g_sheetResources("platformui_tests_sheets", &RegisterSheetResources);

std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

// Page 1: a name is required before going on; "Skip details" jumps to the
// last page by its template id.
class NamePage : public CPropertyPage {
public:
    NamePage() : CPropertyPage(IDD_PAGE_NAME) {}
    CString name;
    int skip = 0;
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, name);
        DDX_Check(pDX, IDC_SKIP, skip);
        if (pDX->m_bSaveAndValidate && name.IsEmpty()) {
            AfxMessageBox(L"A name is needed.");
            pDX->PrepareEditCtrl(IDC_NAME);
            pDX->Fail();
        }
    }
    BOOL OnSetActive() override
    {
        Events().push_back("name:active");
        static_cast<CPropertySheet*>(GetParent())->SetWizardButtons(PSWIZB_NEXT);
        return CPropertyPage::OnSetActive();
    }
    LRESULT OnWizardNext() override
    {
        Events().push_back("name:next");
        return IsDlgButtonChecked(IDC_SKIP) ? IDD_PAGE_DONE : 0;
    }
};

class DetailsPage : public CPropertyPage {
public:
    DetailsPage() : CPropertyPage(IDD_PAGE_DETAILS) {}
    BOOL OnSetActive() override
    {
        Events().push_back("details:active");
        GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        Events().push_back("details:kill");
        return CPropertyPage::OnKillActive();
    }
};

class DonePage : public CPropertyPage {
public:
    DonePage() : CPropertyPage(IDD_PAGE_DONE) {}
    BOOL allowFinish = TRUE;
    BOOL OnSetActive() override
    {
        Events().push_back("done:active");
        GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        return CPropertyPage::OnSetActive();
    }
    BOOL OnWizardFinish() override
    {
        Events().push_back("done:finish");
        return allowFinish;
    }
};

HWND Button(CWnd* sheet, UINT id) { return ::GetDlgItem(sheet->m_hWnd, static_cast<int>(id)); }

class SheetTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Events().clear();
    }
};

TEST_F(SheetTest, WizardGoesBackAndForthValidatesAndFinishes)
{
    NamePage name;
    DetailsPage details;
    DonePage done;
    CPropertySheet wizard(L"New Thing");
    wizard.AddPage(&name);
    wizard.AddPage(&details);
    wizard.AddPage(&done);
    wizard.SetWizardMode();
    bool checked = false;
    t::OnNextModal([&](CWnd* dlg) {
        EXPECT_EQ(dlg, &wizard);
        EXPECT_EQ(wizard.GetActiveIndex(), 0);
        EXPECT_FALSE(::IsWindowEnabled(Button(&wizard, ID_WIZBACK)));
        EXPECT_TRUE(::IsWindowEnabled(Button(&wizard, ID_WIZNEXT)));
        EXPECT_FALSE(::IsWindowVisible(Button(&wizard, ID_WIZFINISH)));
        // Next with an empty name: the page refuses and says why.
        t::Click(Button(&wizard, ID_WIZNEXT));
        EXPECT_EQ(wizard.GetActiveIndex(), 0);
        ASSERT_EQ(messageBoxes.size(), 1u);
        EXPECT_EQ(messageBoxes[0].text, L"A name is needed.");
        EXPECT_EQ(::GetFocus(), name.GetDlgItem(IDC_NAME)->m_hWnd);
        // Typed into the focused field, then Next.
        t::TypeText(L"Alpha");
        t::Click(Button(&wizard, ID_WIZNEXT));
        EXPECT_EQ(wizard.GetActiveIndex(), 1);
        EXPECT_TRUE(::IsWindowVisible(details.m_hWnd));
        EXPECT_FALSE(::IsWindowVisible(name.m_hWnd));
        EXPECT_TRUE(::IsWindowEnabled(Button(&wizard, ID_WIZBACK)));
        // Back returns to the first page.
        t::Click(Button(&wizard, ID_WIZBACK));
        EXPECT_EQ(wizard.GetActiveIndex(), 0);
        // Next twice reaches the last page, where Finish replaces Next.
        t::Click(Button(&wizard, ID_WIZNEXT));
        t::Click(Button(&wizard, ID_WIZNEXT));
        EXPECT_EQ(wizard.GetActiveIndex(), 2);
        EXPECT_TRUE(::IsWindowVisible(Button(&wizard, ID_WIZFINISH)));
        EXPECT_FALSE(::IsWindowVisible(Button(&wizard, ID_WIZNEXT)));
        // Finish refused keeps the wizard; allowed ends it.
        done.allowFinish = FALSE;
        t::Click(Button(&wizard, ID_WIZFINISH));
        EXPECT_TRUE(::IsWindowVisible(wizard.m_hWnd));
        done.allowFinish = TRUE;
        checked = true;
        t::Click(Button(&wizard, ID_WIZFINISH));
    });
    EXPECT_EQ(wizard.DoModal(), static_cast<INT_PTR>(ID_WIZFINISH));
    EXPECT_TRUE(checked);
    EXPECT_STREQ(name.name.GetString(), L"Alpha");
    const std::vector<std::string> expected = {
        "name:active",   "name:next",  "name:next",   "details:active", "details:kill", "name:active",
        "name:next",     "details:active", "details:kill", "done:active", "done:finish", "done:finish"};
    EXPECT_EQ(Events(), expected);
}

TEST_F(SheetTest, WizardNextJumpsToThePageOfATemplateId)
{
    NamePage name;
    DetailsPage details;
    DonePage done;
    CPropertySheet wizard(L"New Thing");
    wizard.AddPage(&name);
    wizard.AddPage(&details);
    wizard.AddPage(&done);
    wizard.m_psh.dwFlags |= PSH_WIZARD;
    t::OnNextModal([&](CWnd*) {
        t::TypeText(L"Beta");
        t::Click(name.GetDlgItem(IDC_SKIP)->m_hWnd);
        t::Click(Button(&wizard, ID_WIZNEXT));
        EXPECT_EQ(wizard.GetActiveIndex(), 2);
        t::Click(Button(&wizard, IDCANCEL));
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    EXPECT_EQ(name.skip, 1);
}

class OptionsPage : public CPropertyPage {
public:
    OptionsPage() : CPropertyPage(IDD_PAGE_OPTIONS) {}
    int count = 3;
    int applied = 0;
    int reset = 0;
    BOOL refuseApply = FALSE;
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_COUNT, count);
        DDV_MinMaxInt(pDX, count, 1, 10);
    }
    BOOL OnApply() override
    {
        if (refuseApply)
            return FALSE;
        ++applied;
        return CPropertyPage::OnApply();
    }
    void OnReset() override { ++reset; }
    void OnCountChanged() { SetModified(TRUE); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(OptionsPage, CPropertyPage)
    ON_EN_CHANGE(IDC_COUNT, &OptionsPage::OnCountChanged)
END_MESSAGE_MAP()

TEST_F(SheetTest, SheetAppliesOnApplyAndOkAndResetsOnCancel)
{
    NamePage name;
    OptionsPage options;
    CPropertySheet sheet(L"Settings");
    sheet.AddPage(&options);
    sheet.AddPage(&name);
    t::OnNextModal([&](CWnd*) {
        HWND apply = Button(&sheet, ID_APPLY_NOW);
        EXPECT_FALSE(::IsWindowEnabled(apply));
        CWnd* count = options.GetDlgItem(IDC_COUNT);
        EXPECT_EQ(options.GetDlgItemInt(IDC_COUNT), 3u);
        // A change enables Apply; Apply saves the page and disables it again.
        t::Click(count->m_hWnd);
        t::Key(VK_END);
        t::TypeText(L"0");  // 30: out of range
        EXPECT_TRUE(::IsWindowEnabled(apply));
        t::Click(apply);
        EXPECT_EQ(options.applied, 0);  // the range check kept the page
        ASSERT_EQ(messageBoxes.size(), 1u);
        t::Key(VK_BACK);  // the failed check selected the text: it goes, then 5
        t::Key(VK_BACK);
        t::TypeText(L"5");
        t::Click(apply);
        EXPECT_EQ(options.applied, 1);
        EXPECT_EQ(options.count, 5);
        EXPECT_FALSE(::IsWindowEnabled(apply));
        // OK applies every page that was shown and closes.
        options.SetDlgItemInt(IDC_COUNT, 7);
        t::Click(Button(&sheet, IDOK));
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(options.applied, 2);
    EXPECT_EQ(options.count, 7);
    EXPECT_EQ(options.reset, 0);

    // Cancel resets the pages that were shown and ends with IDCANCEL.
    t::OnNextModal([&](CWnd*) {
        options.refuseApply = TRUE;
        t::Click(Button(&sheet, IDOK));  // refused: the sheet stays
        EXPECT_TRUE(::IsWindowVisible(sheet.m_hWnd));
        t::Click(Button(&sheet, IDCANCEL));
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(options.reset, 1);
}

// A fixed-size wizard on the kit's resizable sheet, as the wizards of the
// suite make it in their set-up hook.
class FixedWizard : public CExtResizablePropertySheet {
public:
    FixedWizard() : CExtResizablePropertySheet(L"Fixed") {}
    CSize sizeAtHook{0, 0};
    void OnResizablePropertySheetInitialized() override
    {
        CRect r;
        GetWindowRect(&r);
        sizeAtHook = r.Size();
        SetMinTrackSize(r.Size());
        SetMaxTrackSize(r.Size());
        ModifyStyle(WS_THICKFRAME, DS_MODALFRAME);
        ShowSizeGrip(FALSE);
    }
};

TEST_F(SheetTest, ResizableSheetFollowsItsSizeAndKeepsTrackingLimits)
{
    NamePage name;
    DonePage done;
    FixedWizard wizard;
    wizard.AddPage(&name);
    wizard.AddPage(&done);
    wizard.SetWizardMode();
    t::OnNextModal([&](CWnd*) {
        EXPECT_GT(wizard.sizeAtHook.cx, 0);
        EXPECT_FALSE(wizard.GetStyle() & WS_THICKFRAME);
        EXPECT_FALSE(wizard.IsSizeGripVisible());
        MINMAXINFO info{};
        wizard.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.ptMinTrackSize.x, wizard.sizeAtHook.cx);
        EXPECT_EQ(info.ptMaxTrackSize.y, wizard.sizeAtHook.cy);
        // A larger sheet: the page grows with it and the buttons keep to the
        // bottom-right corner.
        CRect next;
        wizard.SetWindowPos(nullptr, 0, 0, wizard.sizeAtHook.cx + 40, wizard.sizeAtHook.cy + 30,
                            SWP_NOMOVE | SWP_NOZORDER);
        CRect after, client;
        name.GetWindowRect(&after);
        wizard.ScreenToClient(&after);
        wizard.GetClientRect(&client);
        EXPECT_EQ(after.left, 7);
        EXPECT_EQ(after.right, client.right - 7);
        EXPECT_EQ(after.bottom, client.bottom - 7 - 23 - 7);
        ::GetWindowRect(Button(&wizard, IDCANCEL), &next);
        wizard.ScreenToClient(&next);
        EXPECT_EQ(next.right, client.right - 7);
        EXPECT_EQ(next.bottom, client.bottom - 7);
        t::Click(Button(&wizard, IDCANCEL));
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
}

}  // namespace
