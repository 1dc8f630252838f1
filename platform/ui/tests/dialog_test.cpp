// Dialogs: templates and the auto-layout, dialog units, modal results, the
// dialog keys, data exchange and its failures, modeless dialogs.
#include <QDir>
#include <QImage>

#include <algorithm>
#include <string>

#include "uitest.h"

namespace {

using platform::ui::DialogItem;
using platform::ui::DialogTemplate;
namespace t = platform::ui::testing;

constexpr UINT kLogonId = 18179;

// The agent log-on dialog as its template describes it: labels beside the
// fields, no rectangles, so the auto-layout places it.
DialogTemplate LogonTemplate()
{
    DialogTemplate d;
    d.id = kLogonId;
    d.caption = L"BrantisData Call Center Logon";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    d.items = {
        {.className = L"Edit", .id = 1443, .style = ES_AUTOHSCROLL | WS_TABSTOP, .exStyle = WS_EX_CLIENTEDGE,
         .label = L"&Agent Name:"},
        {.className = L"Edit", .id = 1444, .style = ES_AUTOHSCROLL | ES_PASSWORD | WS_TABSTOP,
         .exStyle = WS_EX_CLIENTEDGE, .label = L"&Password:"},
        {.className = L"Edit", .id = 1445, .style = ES_AUTOHSCROLL | WS_TABSTOP, .exStyle = WS_EX_CLIENTEDGE,
         .label = L"&Extension:"},
        {.className = L"ComboBox", .id = 1446, .style = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
         .label = L"&Log On Pause:"},
        {.className = L"ComboBox", .id = 1448, .style = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
         .label = L"&Domain:", .labelId = 1447},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = BS_PUSHBUTTON | WS_TABSTOP},
    };
    return d;
}

// A dialog with explicit dialog-unit rectangles and every kind of exchange.
constexpr UINT kFormId = 30001;
DialogTemplate FormTemplate()
{
    DialogTemplate d;
    d.id = kFormId;
    d.caption = L"Form";
    d.cx = 200;
    d.cy = 150;
    d.items = {
        {.className = L"Edit", .id = 101, .style = ES_AUTOHSCROLL | WS_TABSTOP, .exStyle = WS_EX_CLIENTEDGE, .x = 7, .y = 7, .cx = 100, .cy = 14},
        {.className = L"Edit", .id = 102, .style = ES_AUTOHSCROLL | WS_TABSTOP, .exStyle = WS_EX_CLIENTEDGE, .x = 7, .y = 25, .cx = 100, .cy = 14},
        {.className = L"Button", .text = L"&Check", .id = 103, .style = BS_AUTOCHECKBOX | WS_TABSTOP, .x = 7, .y = 43, .cx = 80, .cy = 10},
        {.className = L"Button", .text = L"One", .id = 104, .style = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, .x = 7, .y = 57, .cx = 50, .cy = 10},
        {.className = L"Button", .text = L"Two", .id = 105, .style = BS_AUTORADIOBUTTON, .x = 60, .y = 57, .cx = 50, .cy = 10},
        {.className = L"Button", .text = L"Three", .id = 106, .style = BS_AUTORADIOBUTTON, .x = 113, .y = 57, .cx = 50, .cy = 10},
        {.className = L"ComboBox", .id = 107, .style = CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, .x = 7, .y = 71, .cx = 100, .cy = 80,
         .initStrings = {L"Red", L"Green", L"Blue"}},
        {.className = L"ListBox", .id = 108, .style = LBS_NOTIFY | WS_TABSTOP | WS_VSCROLL, .exStyle = WS_EX_CLIENTEDGE, .x = 7, .y = 89, .cx = 100, .cy = 30,
         .initStrings = {L"alpha", L"beta", L"gamma"}},
        {.className = L"Edit", .id = 109, .style = ES_AUTOHSCROLL | WS_TABSTOP, .exStyle = WS_EX_CLIENTEDGE, .x = 110, .y = 7, .cx = 80, .cy = 14},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 89, .y = 129, .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = BS_PUSHBUTTON | WS_TABSTOP, .x = 143, .y = 129, .cx = 50, .cy = 14},
    };
    return d;
}

void RegisterTestResources(HINSTANCE module)
{
    platform::ui::RegisterDialog(module, LogonTemplate());
    platform::ui::RegisterDialog(module, FormTemplate());
}

const platform::ui::ResourceRegistrar g_resources("platformui_tests", &RegisterTestResources);

class FormDialog : public CDialog {
public:
    FormDialog() : CDialog(kFormId) {}
    CString name = L"Ann";
    int count = 3;
    int checked = 1;
    int radio = 2;
    CString colour = L"Green";
    CString item = L"beta";
    CString other = L"untouched";
    bool validateRange = false;
    int initResult = 0;  // EndDialog from OnInitDialog when not 0
    int inits = 0;

    BOOL OnInitDialog() override
    {
        ++inits;
        CDialog::OnInitDialog();
        if (initResult)
            EndDialog(initResult);
        return TRUE;
    }

    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 101, name);
        DDV_MaxChars(pDX, name, 10);
        DDX_Text(pDX, 102, count);
        if (validateRange)
            DDV_MinMaxInt(pDX, count, 1, 10);
        DDX_Check(pDX, 103, checked);
        DDX_Radio(pDX, 104, radio);
        DDX_CBString(pDX, 107, colour);
        DDX_LBString(pDX, 108, item);
        DDX_Text(pDX, 109, other);
    }
};

using DialogTest = UiTest;

TEST_F(DialogTest, DialogUnitsMapWithTheFixedBaseUnits)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(platform::ui::FindDialogTemplate(kFormId)));
    // MS Shell Dlg 8 pt: 6 x 13 pixels for 4 x 8 dialog units.
    CRect r(4, 8, 104, 22);
    dlg.MapDialogRect(&r);
    EXPECT_EQ(r, CRect(6, 13, 156, 36));
    CRect client;
    dlg.GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(300, 244));
    CRect edit;
    dlg.GetDlgItem(101)->GetWindowRect(&edit);
    dlg.ScreenToClient(&edit);
    EXPECT_EQ(edit, CRect(11, 11, 161, 34));
    // A drop-down list's template height is that of its open list.
    CRect combo;
    dlg.GetDlgItem(107)->GetWindowRect(&combo);
    EXPECT_EQ(combo.Height(), 21);
    dlg.DestroyWindow();
}

TEST_F(DialogTest, AutoLayoutPlacesLabelsFieldsAndButtonsWithoutOverlap)
{
    CDialog dlg(kLogonId);
    ASSERT_TRUE(dlg.Create(kLogonId));
    CRect client;
    dlg.GetClientRect(&client);
    std::vector<std::pair<int, CRect>> rects;
    for (CWnd* c = dlg.GetWindow(GW_CHILD); c; c = c->GetNextWindow()) {
        CRect r;
        c->GetWindowRect(&r);
        dlg.ScreenToClient(&r);
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
            << "control " << c->GetDlgCtrlID() << " lies outside the dialog";
        rects.emplace_back(c->GetDlgCtrlID(), r);
    }
    ASSERT_EQ(rects.size(), 12u);  // five fields, five labels, two buttons
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            CRect both;
            EXPECT_FALSE(both.IntersectRect(&rects[i].second, &rects[j].second))
                << "controls " << rects[i].first << " and " << rects[j].first << " overlap";
        }
    auto rectOf = [&](int id) {
        for (auto& [cid, r] : rects)
            if (cid == id)
                return r;
        return CRect();
    };
    // Labels are left of their fields on the same row; the domain label has its own id.
    CString label;
    dlg.GetDlgItemText(1447, label);
    EXPECT_EQ(label, L"&Domain:");
    EXPECT_LT(rectOf(1447).right, rectOf(1448).left);
    EXPECT_LT(rectOf(1448).top, rectOf(1447).bottom);
    // Rows go down in template order; the buttons are the bottom-right row.
    EXPECT_LT(rectOf(1443).bottom, rectOf(1444).top);
    EXPECT_LT(rectOf(1446).top, rectOf(1448).top);
    EXPECT_LT(rectOf(IDOK).right, rectOf(IDCANCEL).left);
    EXPECT_EQ(rectOf(IDOK).top, rectOf(IDCANCEL).top);
    EXPECT_GT(rectOf(IDOK).top, rectOf(1448).top);
    EXPECT_LE(client.right - rectOf(IDCANCEL).right, 12);
    dlg.DestroyWindow();
}

TEST_F(DialogTest, DemonstrationLogonDialogRendersToPng)
{
    CDialog dlg(kLogonId);
    ASSERT_TRUE(dlg.Create(kLogonId));
    dlg.SetDlgItemText(1443, L"agent007");
    auto* pause = static_cast<CComboBox*>(dlg.GetDlgItem(1446));
    pause->AddString(L"Lunch");
    pause->AddString(L"Meeting");
    pause->SetCurSel(0);
    dlg.ShowWindow(SW_SHOW);
    t::ProcessEvents();
    QImage image = t::Grab(dlg.m_hWnd);
    ASSERT_FALSE(image.isNull());
    CRect client;
    dlg.GetClientRect(&client);
    EXPECT_EQ(image.size(), QSize(client.Width(), client.Height()));
    // The dialog face is the 3D face colour away from the controls.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(240, 240, 240));
    QDir().mkpath(QStringLiteral(PLATFORMUI_TEST_OUTPUT_DIR));
    std::string path = std::string(PLATFORMUI_TEST_OUTPUT_DIR) + "/agent-logon-dialog.png";
    EXPECT_TRUE(t::SavePng(dlg.m_hWnd, path));
    dlg.DestroyWindow();
}

TEST_F(DialogTest, DoModalResults)
{
    struct Case {
        const char* name;
        int initResult;
        std::function<void(CWnd*)> drive;  // null: no modal loop is expected
        INT_PTR expected;
    };
    const Case cases[] = {
        {"OK button", 0, [](CWnd* d) { t::Click(d->GetDlgItem(IDOK)->m_hWnd); }, IDOK},
        {"Cancel button", 0, [](CWnd* d) { t::Click(d->GetDlgItem(IDCANCEL)->m_hWnd); }, IDCANCEL},
        {"Escape", 0, [](CWnd*) { t::Key(VK_ESCAPE); }, IDCANCEL},
        {"Enter presses the default button", 0, [](CWnd*) { t::Key(VK_RETURN); }, IDOK},
        {"system close", 0, [](CWnd* d) { d->SendMessage(WM_SYSCOMMAND, SC_CLOSE); }, IDCANCEL},
        {"EndDialog with a value", 0, [](CWnd* d) { static_cast<CDialog*>(d)->EndDialog(42); }, 42},
        {"EndDialog from OnInitDialog", 17, nullptr, 17},
    };
    for (const Case& c : cases) {
        FormDialog dlg;
        dlg.initResult = c.initResult;
        if (c.drive)
            t::OnNextModal(c.drive);
        EXPECT_EQ(dlg.DoModal(), c.expected) << c.name;
        EXPECT_EQ(dlg.m_hWnd, nullptr) << c.name;
        EXPECT_EQ(dlg.inits, 1) << c.name;
        EXPECT_EQ(t::PendingModalActions(), 0u) << c.name;
    }
    CDialog missing(31999);
    EXPECT_EQ(missing.DoModal(), -1);
}

TEST_F(DialogTest, DataExchangeRoundTrips)
{
    FormDialog dlg;
    dlg.name = L"Ann";
    dlg.count = 3;
    dlg.checked = 1;
    dlg.radio = 2;
    dlg.colour = L"Green";
    dlg.item = L"beta";
    ASSERT_TRUE(dlg.Create(kFormId));
    EXPECT_EQ(dlg.IsDlgButtonChecked(103), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(dlg.GetCheckedRadioButton(104, 106), 106);
    EXPECT_EQ(static_cast<CComboBox*>(dlg.GetDlgItem(107))->GetCurSel(), 1);
    EXPECT_EQ(static_cast<CListBox*>(dlg.GetDlgItem(108))->GetCurSel(), 1);
    CString text;
    dlg.GetDlgItemText(102, text);
    EXPECT_EQ(text, L"3");

    dlg.SetDlgItemText(101, L"Bob");
    dlg.SetDlgItemText(102, L"  12 ");
    dlg.CheckDlgButton(103, BST_UNCHECKED);
    dlg.CheckRadioButton(104, 106, 104);
    static_cast<CComboBox*>(dlg.GetDlgItem(107))->SetCurSel(2);
    static_cast<CListBox*>(dlg.GetDlgItem(108))->SetCurSel(2);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.name, L"Bob");
    EXPECT_EQ(dlg.count, 12);
    EXPECT_EQ(dlg.checked, 0);
    EXPECT_EQ(dlg.radio, 0);
    EXPECT_EQ(dlg.colour, L"Blue");
    EXPECT_EQ(dlg.item, L"gamma");
    EXPECT_TRUE(messageBoxes.empty());
    dlg.DestroyWindow();
}

TEST_F(DialogTest, FailedExchangeTellsTheUserAndFocusesTheField)
{
    struct Case {
        const wchar_t* countText;
        const wchar_t* nameText;
        bool range;
        const wchar_t* message;  // null: the exchange succeeds
        int focusId;
    };
    const Case cases[] = {
        {L"7", L"Ann", true, nullptr, 0},
        {L"1x", L"Ann", false, L"Please enter an integer.", 102},
        {L"", L"Ann", false, L"Please enter an integer.", 102},
        {L"99999999999", L"Ann", false, L"Please enter an integer.", 102},
        {L"11", L"Ann", true, L"Please enter an integer between 1 and 10.", 102},
        {L"5", L"Ann Elizabeth", false, L"Please enter no more than 10 characters.", 101},
    };
    for (const Case& c : cases) {
        messageBoxes.clear();
        FormDialog dlg;
        dlg.validateRange = c.range;
        ASSERT_TRUE(dlg.Create(kFormId));
        dlg.ShowWindow(SW_SHOW);
        dlg.SetDlgItemText(102, c.countText);
        // The name field is limited to 10 characters by DDV_MaxChars when
        // loading; code can still put more there.
        dlg.GetDlgItem(101)->SendMessage(EM_LIMITTEXT, 0);
        dlg.SetDlgItemText(101, c.nameText);
        dlg.SetDlgItemText(109, L"changed");
        BOOL ok = dlg.UpdateData(TRUE);
        if (!c.message) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(messageBoxes.empty());
            EXPECT_EQ(dlg.count, 7);
        } else {
            EXPECT_FALSE(ok) << c.countText;
            ASSERT_EQ(messageBoxes.size(), 1u);
            EXPECT_EQ(messageBoxes[0].text, c.message);
            EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(c.focusId)->m_hWnd);
            DWORD start = 1, end = 0;
            dlg.GetDlgItem(c.focusId)->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                                   reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, 0u);
            EXPECT_EQ(static_cast<int>(end), dlg.GetDlgItem(c.focusId)->GetWindowTextLength());
            // Exchanges after the failing one did not run.
            EXPECT_EQ(dlg.other, L"untouched");
        }
        dlg.DestroyWindow();
    }
}

TEST_F(DialogTest, OkKeepsTheDialogOpenWhileTheDataIsInvalid)
{
    FormDialog dlg;
    t::OnNextModal([](CWnd* d) {
        d->SetDlgItemText(102, L"abc");
        t::Click(d->GetDlgItem(IDOK)->m_hWnd);
        // Still running: fix the field and try again.
        EXPECT_TRUE(::IsWindow(d->m_hWnd));
        d->SetDlgItemText(102, L"4");
        t::Click(d->GetDlgItem(IDOK)->m_hWnd);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.count, 4);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, L"Please enter an integer.");
}

TEST_F(DialogTest, TabMovesThroughTheTabStopsAndArrowsWithinAGroup)
{
    FormDialog dlg;
    t::OnNextModal([](CWnd* d) {
        // OnInitDialog answered TRUE: the first tab stop has the focus.
        EXPECT_EQ(::GetFocus(), d->GetDlgItem(101)->m_hWnd);
        t::Key(VK_TAB);
        EXPECT_EQ(::GetFocus(), d->GetDlgItem(102)->m_hWnd);
        t::Key(VK_TAB);
        EXPECT_EQ(::GetFocus(), d->GetDlgItem(103)->m_hWnd);
        t::Key(VK_TAB, true);
        EXPECT_EQ(::GetFocus(), d->GetDlgItem(102)->m_hWnd);
        // Tab selects the whole text of the edit it enters.
        DWORD sel = static_cast<DWORD>(d->GetDlgItem(102)->SendMessage(EM_GETSEL));
        EXPECT_EQ(LOWORD(sel), 0);
        EXPECT_EQ(HIWORD(sel), 1);
        t::Key(VK_TAB);
        t::Key(VK_TAB);
        EXPECT_EQ(::GetFocus(), d->GetDlgItem(104)->m_hWnd);
        // Arrows move inside the radio group and check the auto radio button.
        t::Key(VK_DOWN);
        EXPECT_EQ(::GetFocus(), d->GetDlgItem(105)->m_hWnd);
        EXPECT_EQ(d->IsDlgButtonChecked(105), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(d->IsDlgButtonChecked(104), static_cast<UINT>(BST_UNCHECKED));
        static_cast<CDialog*>(d)->EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, MnemonicsMoveTheFocus)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(kLogonId));
    dlg.ShowWindow(SW_SHOW);
    t::ProcessEvents();
    dlg.GetDlgItem(1443)->SetFocus();
    t::Key('E', false, false, true);
    EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(1445)->m_hWnd);
    t::Key('P', false, false, true);
    EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(1444)->m_hWnd);
    dlg.DestroyWindow();
}

class ModelessDialog : public CDialog {
public:
    explicit ModelessDialog(bool* deleted) : m_deleted(deleted) {}
    ~ModelessDialog() override { *m_deleted = true; }
    void OnOK() override
    {
        UpdateData(TRUE);
        DestroyWindow();
    }
    void OnCancel() override { DestroyWindow(); }
    void PostNcDestroy() override { delete this; }

private:
    bool* m_deleted;
};

TEST_F(DialogTest, ModelessDialogsDeleteThemselvesWhenClosed)
{
    struct Case {
        const char* how;
        void (*close)(CDialog*);
    };
    const Case cases[] = {
        {"OK", [](CDialog* d) { t::Click(d->GetDlgItem(IDOK)->m_hWnd); }},
        {"Escape", [](CDialog* d) {
             d->GetDlgItem(1443)->SetFocus();
             t::Key(VK_ESCAPE);
         }},
        {"close box", [](CDialog* d) {
             HWND h = d->m_hWnd;
             d->SendMessage(WM_CLOSE);
             t::WaitFor([h] { return !::IsWindow(h); });
         }},
    };
    for (const Case& c : cases) {
        bool deleted = false;
        auto* dlg = new ModelessDialog(&deleted);
        ASSERT_TRUE(dlg->Create(kLogonId));
        dlg->ShowWindow(SW_SHOW);
        t::ProcessEvents();
        HWND h = dlg->m_hWnd;
        c.close(dlg);
        EXPECT_TRUE(deleted) << c.how;
        EXPECT_FALSE(::IsWindow(h)) << c.how;
    }
}

}  // namespace
