// The standard controls: each control's notification rules (what the user
// does notifies, what code does mostly not), their messages, and characters
// filtered by a subclass the way the masked edits of the dialogs do.
#include <QColor>
#include <QImage>

#include <string>
#include <vector>

#include "uitest.h"

namespace {

namespace t = platform::ui::testing;

// A parent that records every WM_COMMAND notification as "id:code".
class Recorder : public CWnd {
public:
    std::vector<std::string> notes;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        notes.push_back(std::to_string(LOWORD(wParam)) + ":" + std::to_string(HIWORD(wParam)));
        return CWnd::OnCommand(wParam, lParam);
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(notes);
        return out;
    }
    int lButtonDowns = 0;
    void OnLButtonDown(UINT flags, CPoint p)
    {
        ++lButtonDowns;
        CWnd::OnLButtonDown(flags, p);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Recorder, CWnd)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

std::string Note(int id, UINT code) { return std::to_string(id) + ":" + std::to_string(code); }

class ControlsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"Controls", WS_POPUP | WS_VISIBLE,
                                    CRect(20, 20, 420, 320), nullptr, 0));
        t::ProcessEvents();
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        UiTest::TearDown();
    }
    Recorder parent;
};

TEST_F(ControlsTest, ButtonsNotifyClicksButNotProgrammaticChecks)
{
    CButton push, check, manual, tri;
    ASSERT_TRUE(push.Create(L"Push", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(5, 5, 80, 30), &parent, 10));
    ASSERT_TRUE(check.Create(L"Auto", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(5, 35, 120, 55), &parent, 11));
    ASSERT_TRUE(manual.Create(L"Manual", WS_CHILD | WS_VISIBLE | BS_CHECKBOX, CRect(5, 60, 120, 80), &parent, 12));
    ASSERT_TRUE(tri.Create(L"Three", WS_CHILD | WS_VISIBLE | BS_AUTO3STATE, CRect(5, 85, 120, 105), &parent, 13));
    parent.Take();

    t::Click(push.m_hWnd);
    EXPECT_EQ(parent.Take(), std::vector<std::string>{Note(10, BN_CLICKED)});
    push.SendMessage(BM_CLICK);
    EXPECT_EQ(parent.Take(), std::vector<std::string>{Note(10, BN_CLICKED)});

    check.SetCheck(BST_CHECKED);
    EXPECT_TRUE(parent.Take().empty());
    t::Click(check.m_hWnd);
    EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(parent.Take(), std::vector<std::string>{Note(11, BN_CLICKED)});

    // A manual check box only reports the click; the program decides.
    t::Click(manual.m_hWnd);
    EXPECT_EQ(manual.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(parent.Take(), std::vector<std::string>{Note(12, BN_CLICKED)});

    // Auto three-state: unchecked, checked, indeterminate, unchecked.
    std::vector<int> states;
    for (int i = 0; i < 3; ++i) {
        t::Click(tri.m_hWnd);
        states.push_back(tri.GetCheck());
    }
    EXPECT_EQ(states, (std::vector<int>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}));

    // The space bar clicks the focused button.
    check.SetFocus();
    parent.Take();
    t::Key(VK_SPACE);
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    EXPECT_EQ(parent.Take(), std::vector<std::string>{Note(11, BN_CLICKED)});

    // A disabled button takes no clicks.
    push.EnableWindow(FALSE);
    t::Click(push.m_hWnd);
    EXPECT_TRUE(parent.Take().empty());
}

TEST_F(ControlsTest, AutoRadioButtonsUncheckTheirGroupOnly)
{
    CButton a, b, c, other;
    ASSERT_TRUE(a.Create(L"A", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, CRect(5, 5, 80, 25), &parent, 20));
    ASSERT_TRUE(b.Create(L"B", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(5, 30, 80, 50), &parent, 21));
    ASSERT_TRUE(c.Create(L"C", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(5, 55, 80, 75), &parent, 22));
    ASSERT_TRUE(other.Create(L"X", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, CRect(90, 5, 160, 25),
                             &parent, 23));
    a.SetCheck(BST_CHECKED);
    other.SetCheck(BST_CHECKED);
    t::Click(c.m_hWnd);
    EXPECT_EQ(a.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(b.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(c.GetCheck(), BST_CHECKED);
    EXPECT_EQ(other.GetCheck(), BST_CHECKED);
    EXPECT_EQ(parent.GetCheckedRadioButton(20, 22), 22);
}

// Drops the characters an agent name may not hold, as a masked edit does.
class FilteringEdit : public CEdit {
public:
    void OnChar(UINT ch, UINT repeat, UINT flags)
    {
        if (ch == L';' || ch == L'@')
            return;
        CEdit::OnChar(ch, repeat, flags);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FilteringEdit, CEdit)
    ON_WM_CHAR()
END_MESSAGE_MAP()

TEST_F(ControlsTest, EditNotifiesEveryChangeButNotItsCreation)
{
    CEdit edit;
    ASSERT_TRUE(::CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"start", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 5, 5,
                                  150, 22, parent.m_hWnd, reinterpret_cast<HMENU>(30), nullptr, nullptr));
    EXPECT_TRUE(parent.Take().empty()) << "creation with a text sends no EN_CHANGE";
    ASSERT_TRUE(edit.SubclassDlgItem(30, &parent));
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, L"start");

    edit.SetWindowText(L"code");
    EXPECT_EQ(parent.Take(), (std::vector<std::string>{Note(30, EN_UPDATE), Note(30, EN_CHANGE)}));

    edit.SetFocus();
    EXPECT_EQ(parent.Take(), std::vector<std::string>{Note(30, EN_SETFOCUS)});
    edit.SetSel(0, -1);
    t::TypeText(L"ab");
    edit.GetWindowText(text);
    EXPECT_EQ(text, L"ab");
    EXPECT_EQ(parent.Take(), (std::vector<std::string>{Note(30, EN_UPDATE), Note(30, EN_CHANGE), Note(30, EN_UPDATE),
                                                       Note(30, EN_CHANGE)}));
    edit.ReplaceSel(L"!");
    edit.GetWindowText(text);
    EXPECT_EQ(text, L"ab!");
    EXPECT_EQ(parent.Take(), (std::vector<std::string>{Note(30, EN_UPDATE), Note(30, EN_CHANGE)}));
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 3);
    edit.SetSel(1, 2);
    edit.GetSel(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 2);
    EXPECT_TRUE(edit.GetModify());
}

TEST_F(ControlsTest, EditStylesAndLimitsFilterTypedCharacters)
{
    struct Case {
        DWORD style;
        int limit;
        const wchar_t* typed;
        const wchar_t* expected;
        bool maxText;
    };
    const Case cases[] = {
        {0, 0, L"Abc1", L"Abc1", false},
        {ES_NUMBER, 0, L"1a2-3", L"123", false},
        {ES_UPPERCASE, 0, L"abC", L"ABC", false},
        {ES_LOWERCASE, 0, L"AbC", L"abc", false},
        {0, 3, L"abcde", L"abc", true},
        {ES_READONLY, 0, L"xyz", L"", false},
    };
    int id = 40;
    for (const Case& c : cases) {
        CEdit edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | c.style, CRect(5, 5, 150, 27), &parent, id));
        if (c.limit)
            edit.LimitText(c.limit);
        edit.SetFocus();
        parent.Take();
        t::TypeText(c.typed);
        CString text;
        edit.GetWindowText(text);
        EXPECT_EQ(text, c.expected) << "style " << std::hex << c.style;
        auto notes = parent.Take();
        bool sawMax = std::find(notes.begin(), notes.end(), Note(id, EN_MAXTEXT)) != notes.end();
        EXPECT_EQ(sawMax, c.maxText);
        edit.DestroyWindow();
        ++id;
    }
}

TEST_F(ControlsTest, AnEditSubclassCanDropCharacters)
{
    FilteringEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(5, 5, 150, 27), &parent, 50));
    edit.SetFocus();
    t::TypeText(L"a;b@c");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, L"abc");
    // Editing keys still work: they are not characters.
    t::Key(VK_LEFT);
    t::Key(VK_BACK);
    edit.GetWindowText(text);
    EXPECT_EQ(text, L"ac");
}

TEST_F(ControlsTest, PasswordEditsKeepTheirTextButShowDots)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_PASSWORD, CRect(5, 5, 150, 27), &parent, 51));
    edit.SetWindowText(L"secret");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, L"secret");
    EXPECT_NE(edit.GetPasswordChar(), 0);
    edit.SetPasswordChar(0);
    EXPECT_FALSE(edit.GetStyle() & ES_PASSWORD);
}

TEST_F(ControlsTest, StaticsNotifyOnlyWithSsNotifyOtherwiseClicksReachTheParent)
{
    CStatic plain, notify;
    ASSERT_TRUE(plain.Create(L"Label", WS_CHILD | WS_VISIBLE, CRect(5, 5, 100, 25), &parent, 60));
    ASSERT_TRUE(notify.Create(L"Link", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(5, 30, 100, 50), &parent, 61));
    parent.Take();
    int downs = parent.lButtonDowns;
    t::Click(plain.m_hWnd);
    EXPECT_TRUE(parent.Take().empty());
    EXPECT_EQ(parent.lButtonDowns, downs + 1) << "a plain static is transparent for the mouse";
    t::Click(notify.m_hWnd);
    EXPECT_EQ(parent.Take(), std::vector<std::string>{Note(61, STN_CLICKED)});
    EXPECT_EQ(plain.SendMessage(WM_GETDLGCODE), DLGC_STATIC);
}

TEST_F(ControlsTest, ComboSelectionChangesNotifyOnlyForTheUser)
{
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, CRect(5, 5, 150, 200),
                             &parent, 70));
    CRect r;
    combo.GetWindowRect(&r);
    EXPECT_EQ(r.Height(), 21) << "the height given is the open list's";
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(combo.AddString(L"pear"), 0);
    EXPECT_EQ(combo.AddString(L"Apple"), 0);
    EXPECT_EQ(combo.AddString(L"cherry"), 1);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR) << "adding selects nothing";
    EXPECT_EQ(combo.InsertString(-1, L"zz-unsorted"), 3);
    combo.SetItemData(1, 1234);
    EXPECT_EQ(combo.GetItemData(1), 1234u);
    CString text;
    combo.GetLBText(2, text);
    EXPECT_EQ(text, L"pear");
    EXPECT_EQ(combo.FindString(-1, L"CH"), 1);
    EXPECT_EQ(combo.FindString(1, L"ch"), 1) << "the search wraps round";
    EXPECT_EQ(combo.FindStringExact(-1, L"APPLE"), 0);
    EXPECT_EQ(combo.FindStringExact(-1, L"App"), CB_ERR);
    parent.Take();

    EXPECT_EQ(combo.SetCurSel(1), 1);
    EXPECT_TRUE(parent.Take().empty());
    combo.GetWindowText(text);
    EXPECT_EQ(text, L"cherry");
    EXPECT_EQ(combo.SetCurSel(9), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);

    combo.SetCurSel(0);
    combo.SetFocus();
    parent.Take();
    t::Key(VK_DOWN);
    EXPECT_EQ(combo.GetCurSel(), 1);
    auto notes = parent.Take();
    EXPECT_NE(std::find(notes.begin(), notes.end(), Note(70, CBN_SELCHANGE)), notes.end());

    EXPECT_EQ(combo.DeleteString(0), 3);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
}

// Fills its list when it opens, as the pause list of the log-on dialog does.
class RefillingCombo : public CComboBox {
public:
    int drops = 0;
    BOOL droppedWhenAsked = TRUE;
    BOOL OnDropdown()
    {
        ++drops;
        droppedWhenAsked = GetDroppedState();
        ResetContent();
        AddString(L"fresh");
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RefillingCombo, CComboBox)
    ON_CONTROL_REFLECT_EX(CBN_DROPDOWN, &RefillingCombo::OnDropdown)
END_MESSAGE_MAP()

TEST_F(ControlsTest, DropDownIsAnnouncedBeforeTheListOpensAndCloseUpAfter)
{
    RefillingCombo combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(5, 5, 150, 200), &parent, 71));
    combo.AddString(L"stale");
    parent.Take();
    combo.ShowDropDown(TRUE);
    EXPECT_EQ(combo.drops, 1);
    EXPECT_FALSE(combo.droppedWhenAsked);
    EXPECT_EQ(combo.GetCount(), 1);
    CString text;
    combo.GetLBText(0, text);
    EXPECT_EQ(text, L"fresh");
    combo.ShowDropDown(FALSE);
    EXPECT_EQ(parent.Take(), (std::vector<std::string>{Note(71, CBN_DROPDOWN), Note(71, CBN_CLOSEUP)}));
}

TEST_F(ControlsTest, EditableComboReportsTypingAsEditChanges)
{
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(5, 5, 150, 200), &parent, 72));
    combo.AddString(L"corp.example");
    combo.SetWindowText(L"x");
    EXPECT_TRUE(parent.Take().empty()) << "text set by code is no edit";
    CString text;
    combo.GetWindowText(text);
    EXPECT_EQ(text, L"x");
    combo.SetFocus();
    combo.SetEditSel(0, -1);
    parent.Take();
    t::TypeText(L"lab");
    combo.GetWindowText(text);
    EXPECT_EQ(text, L"lab");
    auto notes = parent.Take();
    EXPECT_EQ(std::count(notes.begin(), notes.end(), Note(72, CBN_EDITCHANGE)), 3);
    EXPECT_EQ(combo.SelectString(-1, L"corp"), 0);
    combo.GetWindowText(text);
    EXPECT_EQ(text, L"corp.example");
}

TEST_F(ControlsTest, ListBoxNotifiesUserSelectionOnlyWithLbsNotify)
{
    for (DWORD notify : {0u, static_cast<DWORD>(LBS_NOTIFY)}) {
        CListBox list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_SORT | notify, CRect(5, 5, 150, 120), &parent,
                                80));
        list.AddString(L"b");
        list.AddString(L"a");
        list.AddString(L"c");
        CString text;
        list.GetText(0, text);
        EXPECT_EQ(text, L"a");
        EXPECT_EQ(list.GetCurSel(), LB_ERR);
        parent.Take();
        list.SetCurSel(2);
        EXPECT_TRUE(parent.Take().empty());
        CRect item;
        ASSERT_NE(list.GetItemRect(1, &item), LB_ERR);
        EXPECT_EQ(item.Height(), 13);
        t::Click(list.m_hWnd, item.CenterPoint());
        EXPECT_EQ(list.GetCurSel(), 1);
        auto notes = parent.Take();
        bool sawChange = std::find(notes.begin(), notes.end(), Note(80, LBN_SELCHANGE)) != notes.end();
        EXPECT_EQ(sawChange, notify != 0);
        EXPECT_NE(std::find(notes.begin(), notes.end(), Note(80, LBN_SETFOCUS)), notes.end());
        t::DoubleClick(list.m_hWnd, item.CenterPoint());
        notes = parent.Take();
        bool sawDouble = std::find(notes.begin(), notes.end(), Note(80, LBN_DBLCLK)) != notes.end();
        EXPECT_EQ(sawDouble, notify != 0);
        BOOL outside = TRUE;
        EXPECT_EQ(list.ItemFromPoint(item.CenterPoint(), outside), 1u);
        EXPECT_FALSE(outside);
        list.DestroyWindow();
    }
}

TEST_F(ControlsTest, MultipleSelectionListBoxesReportTheirSelection)
{
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL, CRect(5, 5, 150, 120), &parent, 81));
    for (const wchar_t* s : {L"one", L"two", L"three", L"four"})
        list.AddString(s);
    EXPECT_EQ(list.SetCurSel(1), LB_ERR) << "single selection only";
    list.SetSel(1);
    list.SetSel(3);
    EXPECT_EQ(list.GetSelCount(), 2);
    int rows[4] = {};
    EXPECT_EQ(list.GetSelItems(4, rows), 2);
    EXPECT_EQ(rows[0], 1);
    EXPECT_EQ(rows[1], 3);
    list.SelItemRange(FALSE, 0, 3);
    EXPECT_EQ(list.GetSelCount(), 0);
}

// A parent that measures one owner-drawn list box and paints the items of
// every owner-drawn control, blue when selected.
class OwnerDrawParent : public CWnd {
public:
    std::vector<std::pair<UINT, UINT>> measured;  // (control, type)
    std::vector<UINT> drawn;                      // item ids
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis)
    {
        measured.emplace_back(static_cast<UINT>(id), mis->CtlType);
        if (id == 71)
            mis->itemHeight = 22;
        else
            CWnd::OnMeasureItem(id, mis);
    }
    void OnDrawItem(int id, LPDRAWITEMSTRUCT dis)
    {
        if (dis->CtlType != ODT_LISTBOX) {
            CWnd::OnDrawItem(id, dis);
            return;
        }
        drawn.push_back(dis->itemID);
        CDC* dc = CDC::FromHandle(dis->hDC);
        dc->FillSolidRect(&dis->rcItem, (dis->itemState & ODS_SELECTED) ? RGB(0, 0, 255) : RGB(0, 255, 0));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OwnerDrawParent, CWnd)
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

TEST_F(ControlsTest, OwnerDrawnListBoxesAskTheirParentToMeasureAndDraw)
{
    OwnerDrawParent host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"Owner", WS_POPUP | WS_VISIBLE, CRect(30, 30, 430, 330),
                              nullptr, 0));
    const DWORD style = WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_SORT | LBS_NOTIFY;
    CListBox measured, fixed;
    ASSERT_TRUE(measured.Create(style, CRect(5, 5, 150, 150), &host, 71));
    ASSERT_TRUE(fixed.Create(style, CRect(160, 5, 300, 150), &host, 72));
    // Measured once at creation; a parent that changes nothing leaves the
    // font's item height.
    EXPECT_EQ(host.measured, (std::vector<std::pair<UINT, UINT>>{{71, ODT_LISTBOX}, {72, ODT_LISTBOX}}));
    EXPECT_EQ(measured.GetItemHeight(0), 22);
    EXPECT_EQ(fixed.GetItemHeight(0), 13);

    for (const wchar_t* s : {L"Oracle", L"MariaDB", L"SQLite"})
        measured.AddString(s);
    CString text;
    measured.GetText(0, text);
    EXPECT_EQ(text, L"MariaDB") << "owner-drawn boxes with strings still sort them";
    CRect item;
    ASSERT_NE(measured.GetItemRect(1, &item), LB_ERR);
    EXPECT_EQ(item.Height(), 22);
    t::Click(measured.m_hWnd, item.CenterPoint());
    EXPECT_EQ(measured.GetCurSel(), 1);

    host.drawn.clear();
    QImage image = t::Grab(measured.m_hWnd);
    EXPECT_EQ(host.drawn, (std::vector<UINT>{0, 1, 2}));
    CRect first;
    measured.GetItemRect(0, &first);
    EXPECT_EQ(image.pixelColor(item.CenterPoint().x, item.CenterPoint().y), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(first.CenterPoint().x, first.CenterPoint().y), QColor(0, 255, 0));
    host.DestroyWindow();
}

TEST_F(ControlsTest, TemplateControlsGetObjectsOfTheirClassUntilSubclassed)
{
    HWND edit = ::CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE, 5, 5, 100, 20, parent.m_hWnd,
                                  reinterpret_cast<HMENU>(90), nullptr, nullptr);
    ASSERT_TRUE(edit);
    CWnd* made = CWnd::FromHandle(edit);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CEdit)));
    EXPECT_EQ(parent.GetDlgItem(90), made);
    CEdit mine;
    EXPECT_TRUE(mine.SubclassWindow(edit));
    EXPECT_EQ(parent.GetDlgItem(90), &mine);
    CEdit second;
    EXPECT_FALSE(second.SubclassWindow(edit)) << "a window has one object of the program";
}

}  // namespace
