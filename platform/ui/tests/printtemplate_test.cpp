// The print dialog made from a custom template: the derived dialog's data
// exchange and message map on its added control, the standard controls
// filled from and written back to the structure, refused pages and copies,
// Cancel, and the standard path when no template applies.
#include <string>

#include "platform/ui/msgmap.h"
#include "platform/ui/print.h"
#include "uitest.h"

namespace {

namespace t = platform::ui::testing;

constexpr UINT kPrintTemplateId = 31503;
constexpr int kRescaleId = 15004;

void RegisterPrintTemplate(HINSTANCE module)
{
    platform::ui::DialogTemplate d = platform::ui::StandardPrintDialogTemplate(kPrintTemplateId);
    d.items.push_back({.className = L"Button", .text = L"Rescale document to printer paper", .id = kRescaleId,
                       .style = BS_AUTOCHECKBOX | WS_TABSTOP, .x = 18, .y = 166, .cx = 127, .cy = 10});
    platform::ui::RegisterDialog(module, d);
}

const platform::ui::ResourceRegistrar g_printResources("platformui_tests_printtemplate", &RegisterPrintTemplate);

// A print dialog on the custom template, set up as its constructor does.
class CustomPrintDialog : public CPrintDialog {
public:
    CustomPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd = nullptr)
        : CPrintDialog(bPrintSetupOnly, dwFlags, pParentWnd)
    {
        m_pd.hInstance = AfxGetResourceHandle();
        m_pd.lpPrintTemplateName = MAKEINTRESOURCEW(kPrintTemplateId);
        m_pd.Flags |= PD_ENABLEPRINTTEMPLATE;
        m_pd.Flags &= ~PD_SHOWHELP;
        m_pd.nMinPage = 1;
        m_pd.nMaxPage = 0xFFFF;
    }
};

// Adds the rescale box, taken at once on every click.
class RescalePrintDialog : public CustomPrintDialog {
public:
    using CustomPrintDialog::CustomPrintDialog;
    BOOL m_bRescale = FALSE;
    bool initialised = false;

    BOOL OnInitDialog() override
    {
        initialised = true;
        return CustomPrintDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        CustomPrintDialog::DoDataExchange(pDX);
        DDX_Check(pDX, kRescaleId, m_bRescale);
    }
    void OnClickedRescale() { UpdateData(TRUE); }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RescalePrintDialog, CustomPrintDialog)
    ON_BN_CLICKED(kRescaleId, &RescalePrintDialog::OnClickedRescale)
END_MESSAGE_MAP()

constexpr DWORD kPagesAllowed = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION | PD_HIDEPRINTTOFILE;

HWND Item(CWnd* d, int id)
{
    CWnd* item = d->GetDlgItem(id);
    return item ? item->m_hWnd : nullptr;
}

// Replaces the edit's text by typing, as the user does.
void TypeInto(CWnd* d, int id, const std::wstring& text)
{
    d->GotoDlgCtrl(d->GetDlgItem(id));
    t::Key('A', false, true);
    t::Key(VK_DELETE);
    if (!text.empty())
        t::TypeText(text);
}

std::wstring TextOf(CWnd* d, int id)
{
    CString text;
    d->GetDlgItemText(id, text);
    return text.GetString();
}

CRect ClientRectOf(CWnd* d, int id)
{
    CRect r;
    d->GetDlgItem(id)->GetWindowRect(&r);
    d->ScreenToClient(&r);
    return r;
}

class PrintTemplateTest : public UiTest {
protected:
    void TearDown() override
    {
        t::SetPrintDialogHandler(nullptr);
        UiTest::TearDown();
    }
};

TEST_F(PrintTemplateTest, TheAddedBoxAndOkFillTheMemberAndTheStructure)
{
    RescalePrintDialog dlg(FALSE, kPagesAllowed);
    std::wstring shownPrinter;
    t::OnNextModal([&](CWnd* d) {
        EXPECT_EQ(d, &dlg);
        EXPECT_TRUE(dlg.initialised);
        // The added box lies in the dialog between the groups and the buttons.
        CRect client;
        d->GetClientRect(&client);
        CRect box = ClientRectOf(d, kRescaleId);
        EXPECT_TRUE(client.PtInRect(box.TopLeft()) && client.PtInRect(box.BottomRight())) << box.left << "," << box.top;
        CRect overlap;
        for (int other : {grp1, grp2, IDOK, IDCANCEL})
            EXPECT_FALSE(overlap.IntersectRect(&box, ClientRectOf(d, other))) << other;
        shownPrinter = TextOf(d, cmb4);
        EXPECT_FALSE(shownPrinter.empty());
        EXPECT_FALSE(TextOf(d, stc12).empty());  // the printer's status

        t::Click(Item(d, kRescaleId));
        EXPECT_EQ(dlg.m_bRescale, TRUE);  // taken at the click, before OK
        TypeInto(d, edt1, L"2");
        EXPECT_EQ(d->GetCheckedRadioButton(rad1, rad3), rad3);  // typing a page chooses the range
        TypeInto(d, edt2, L"5");
        TypeInto(d, edt3, L"3");
        t::Click(Item(d, chx2));
        t::Click(Item(d, psh2));  // a test's printer properties do not open
        EXPECT_TRUE(::IsWindow(d->m_hWnd));
        t::Click(Item(d, IDOK));
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_bRescale, TRUE);
    EXPECT_TRUE(dlg.PrintRange());
    EXPECT_EQ(dlg.GetFromPage(), 2);
    EXPECT_EQ(dlg.GetToPage(), 5);
    EXPECT_EQ(dlg.GetCopies(), 3);
    EXPECT_TRUE(dlg.PrintCollate());
    EXPECT_FALSE(dlg.m_pd.Flags & PD_PRINTTOFILE);
    EXPECT_EQ(std::wstring(dlg.GetDeviceName().GetString()), shownPrinter);
    ASSERT_NE(dlg.GetPrinterDC(), nullptr);  // PD_RETURNDC
    CDC dc;
    dc.Attach(dlg.GetPrinterDC());
    EXPECT_TRUE(dc.IsPrinting());
    dc.Detach();
    ::DeleteDC(dlg.m_pd.hDC);
}

TEST_F(PrintTemplateTest, TheControlsShowTheStructure)
{
    struct Case {
        const char* name;
        DWORD flags;
        int checkedRange;
        bool pagesEnabled, selectionEnabled, toFileVisible, helpVisible;
    };
    const Case cases[] = {
        {"pages chosen", PD_PAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE | PD_COLLATE, rad3, true, false, false, false},
        {"no page numbers", PD_NOPAGENUMS | PD_HIDEPRINTTOFILE, rad1, false, true, false, false},
        {"selection, file", PD_SELECTION | PD_PRINTTOFILE, rad2, true, true, true, false},
    };
    for (const Case& c : cases) {
        CustomPrintDialog dlg(FALSE, c.flags);
        dlg.m_pd.nMaxPage = 9;
        dlg.m_pd.nFromPage = 3;
        dlg.m_pd.nToPage = 4;
        dlg.m_pd.nCopies = 2;
        const PRINTDLGW before = dlg.m_pd;
        t::OnNextModal([&](CWnd* d) {
            EXPECT_EQ(d->GetCheckedRadioButton(rad1, rad3), c.checkedRange) << c.name;
            EXPECT_EQ(::IsWindowEnabled(Item(d, rad3)) != FALSE, c.pagesEnabled) << c.name;
            EXPECT_EQ(::IsWindowEnabled(Item(d, edt1)) != FALSE, c.pagesEnabled) << c.name;
            EXPECT_EQ(::IsWindowEnabled(Item(d, rad2)) != FALSE, c.selectionEnabled) << c.name;
            EXPECT_EQ(::IsWindowVisible(Item(d, chx1)) != FALSE, c.toFileVisible) << c.name;
            EXPECT_EQ(::IsWindowVisible(Item(d, pshHelp)) != FALSE, c.helpVisible) << c.name;
            if (c.pagesEnabled) {
                EXPECT_EQ(TextOf(d, edt1), L"3") << c.name;
                EXPECT_EQ(TextOf(d, edt2), L"4") << c.name;
            }
            EXPECT_EQ(TextOf(d, edt3), L"2") << c.name;
            EXPECT_EQ(d->IsDlgButtonChecked(chx2), (c.flags & PD_COLLATE) ? 1u : 0u) << c.name;
            t::Click(Item(d, IDOK));
        });
        ASSERT_EQ(dlg.DoModal(), IDOK) << c.name;
        // OK without a change keeps what the structure said.
        const DWORD chosen = PD_PAGENUMS | PD_SELECTION | PD_COLLATE | PD_PRINTTOFILE;
        EXPECT_EQ(dlg.m_pd.Flags & chosen, before.Flags & chosen) << c.name;
        EXPECT_EQ(dlg.m_pd.nCopies, 2) << c.name;
        if (c.checkedRange == rad3) {
            EXPECT_EQ(dlg.GetFromPage(), 3) << c.name;
            EXPECT_EQ(dlg.GetToPage(), 4) << c.name;
        }
        ::DeleteDC(dlg.m_pd.hDC);
    }
}

TEST_F(PrintTemplateTest, WrongPagesOrCopiesAreRefusedAndCancelKeepsTheStructure)
{
    struct Case {
        const char* name;
        const wchar_t* from;
        const wchar_t* to;
        const wchar_t* copies;
        int focused;
        const wchar_t* message;
    };
    const wchar_t* outside = L"Enter a page number between 1 and 9.";
    const Case cases[] = {
        {"before the first page", L"0", L"3", L"1", edt1, outside},
        {"after the last page", L"4", L"12", L"1", edt2, outside},
        {"no first page", L"", L"3", L"1", edt1, outside},
        {"not a number", L"2", L"x", L"1", edt2, outside},
        {"first after last", L"5", L"2", L"1", edt1, L"The first page to print cannot come after the last one."},
        {"no copies", L"1", L"2", L"0", edt3, L"Enter a number of copies between 1 and 9999."},
        {"too many copies", L"1", L"2", L"10000", edt3, L"Enter a number of copies between 1 and 9999."},
    };
    for (const Case& c : cases) {
        messageBoxes.clear();
        RescalePrintDialog dlg(FALSE, kPagesAllowed);
        dlg.m_pd.nMaxPage = 9;
        const PRINTDLGW before = dlg.m_pd;
        t::OnNextModal([&](CWnd* d) {
            t::Click(Item(d, rad3));
            TypeInto(d, edt1, c.from);
            TypeInto(d, edt2, c.to);
            TypeInto(d, edt3, c.copies);
            t::Click(Item(d, IDOK));
            // Still open, the message shown and the wrong field focused.
            EXPECT_TRUE(::IsWindow(d->m_hWnd)) << c.name;
            ASSERT_EQ(messageBoxes.size(), 1u) << c.name;
            EXPECT_EQ(messageBoxes[0].text, c.message) << c.name;
            EXPECT_EQ(messageBoxes[0].caption, L"Print") << c.name;
            EXPECT_EQ(::GetFocus(), Item(d, c.focused)) << c.name;
            t::Click(Item(d, IDCANCEL));
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.name;
        EXPECT_EQ(dlg.m_pd.Flags, before.Flags) << c.name;
        EXPECT_EQ(dlg.m_pd.nFromPage, before.nFromPage) << c.name;
        EXPECT_EQ(dlg.m_pd.nToPage, before.nToPage) << c.name;
        EXPECT_EQ(dlg.m_pd.nCopies, before.nCopies) << c.name;
        EXPECT_EQ(dlg.m_pd.hDC, nullptr) << c.name;
    }
}

TEST_F(PrintTemplateTest, WithoutAUsableTemplateTheStandardDialogAnswers)
{
    struct Case {
        const char* name;
        bool templateFlag;
        UINT templateId;
    };
    const Case cases[] = {
        {"flag cleared", false, kPrintTemplateId},
        {"template not registered", true, 31599},
    };
    for (const Case& c : cases) {
        CustomPrintDialog dlg(FALSE, kPagesAllowed);
        if (!c.templateFlag)
            dlg.m_pd.Flags &= ~PD_ENABLEPRINTTEMPLATE;
        dlg.m_pd.lpPrintTemplateName = MAKEINTRESOURCEW(c.templateId);
        int asked = 0;
        t::SetPrintDialogHandler([&](PRINTDLGW& pd) {
            ++asked;
            pd.nCopies = 4;
            return true;
        });
        ASSERT_EQ(dlg.DoModal(), IDOK) << c.name;
        EXPECT_EQ(asked, 1) << c.name;
        EXPECT_EQ(dlg.GetCopies(), 4) << c.name;
        ::DeleteDC(dlg.m_pd.hDC);
    }
}

}  // namespace
