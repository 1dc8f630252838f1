// The editable list edited through real input: typed text filtered per cell
// kind, Tab and arrows moving between cells, Escape cancelling, rows added
// and deleted, and the end of every edit told to the parent.
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corevalues/services/qoruihelpers.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/ui/extcolor.h"
#include "uiparts/controls/combovaluesbox.h"
#include "platform/ui/tests/uitest.h"
#include "uilists/editlist/celleditors.h"
#include "uilists/editlist/editablelistctrl.h"

namespace {

namespace t = platform::ui::testing;

class Parent : public CWnd {
public:
    Parent() { CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 300), nullptr, 0); }
    ~Parent() override { DestroyWindow(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(lParam);
            if (info->hdr.code == LVN_ENDLABELEDITW)
                ends.push_back({info->item.iItem, info->item.iSubItem,
                                info->item.pszText ? std::optional<std::wstring>(info->item.pszText) : std::nullopt});
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    struct End {
        int item, subItem;
        std::optional<std::wstring> text;
    };
    std::vector<End> ends;
};

class AgentsList : public CQorEditableListCtrl {
public:
    eCellType OnGetCellType(int, int subItem) override
    {
        static const eCellType kinds[] = {CT_EDIT, CT_EDIT_INT, CT_NONE, CT_BOOL};
        return kinds[subItem];
    }
    int OnMayDeleteItem(int item) override { return GetItemText(item, 0) != L"keep"; }
    void ShowContextMenu(int item, int subItem, CPoint) override { menus.push_back({item, subItem}); }
    int HandleChildContextMenu(CWnd* editor, CPoint, int item, int subItem) override
    {
        childMenus.push_back({item, subItem});
        return editor != nullptr;
    }
    void OnItemSelect(int item) override { selects.push_back(item); }
    struct Cell {
        int item, subItem;
        bool operator==(const Cell&) const = default;
    };
    std::vector<Cell> menus, childMenus;
    std::vector<int> selects;
};

class EditableListTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 480, 280), &parent,
                                9));
        list.InsertColumn(0, L"Name", LVCFMT_LEFT, 120);
        list.InsertColumn(1, L"Calls", LVCFMT_LEFT, 80);
        list.InsertColumn(2, L"Fixed", LVCFMT_LEFT, 80);
        list.InsertColumn(3, L"Active", LVCFMT_LEFT, 80);
        list.SetCustomStyle(ELCS_ALLOW_ADD_ITEMS | ELCS_ALLOW_DELETE_ITEMS);
        for (const wchar_t* name : {L"Ann", L"Bob", L"keep"}) {
            const int row = list.InsertItem(list.GetItemCount(), name);
            list.CListCtrl::SetItemText(row, 1, L"5");
            list.CListCtrl::SetItemText(row, 2, L"x");
            list.CListCtrl::SetItemText(row, 3, L"True");
        }
    }
    void TearDown() override
    {
        list.DestroyWindow();
        UiTest::TearDown();
    }
    CPoint Cell(int row, int column)
    {
        CRect r, header;
        list.GetItemRect(row, &r, LVIR_BOUNDS);
        list.GetHeaderCtrl()->GetItemRect(column, &header);
        return CPoint(header.CenterPoint().x, r.CenterPoint().y);
    }
    CString EditorText()
    {
        CString text;
        if (CWnd* editor = list.GetEditableWnd())
            editor->GetWindowText(text);
        return text;
    }

    Parent parent;
    AgentsList list;
};

TEST_F(EditableListTest, TypedTextIsFilteredAndTabMovesOn)
{
    t::Click(list.GetSafeHwnd(), Cell(0, 1));
    ASSERT_NE(list.GetEditableWnd(), nullptr);
    EXPECT_EQ(list.GetEditableWnd()->GetDlgCtrlID(), static_cast<int>(QOR_IDC_EL_EDIT));
    t::TypeText(L"12x");
    EXPECT_EQ(EditorText(), L"12") << "a letter is refused in a number cell";
    t::Key(VK_TAB);
    ASSERT_EQ(parent.ends.size(), 1u);
    EXPECT_EQ(parent.ends[0].item, 0);
    EXPECT_EQ(parent.ends[0].subItem, 1);
    EXPECT_EQ(parent.ends[0].text, std::wstring(L"12"));
    EXPECT_EQ(list.GetItemText(0, 1), L"12");
    // The read-only column is stepped over: the combo of column 3 is open.
    ASSERT_NE(list.GetEditableWnd(), nullptr);
    EXPECT_EQ(list.GetEditableWnd()->GetDlgCtrlID(), static_cast<int>(QOR_IDC_EL_COMBO));
    t::Key(VK_DOWN);
    t::Key(VK_RETURN);
    ASSERT_EQ(parent.ends.size(), 2u);
    EXPECT_EQ(parent.ends[1].text, std::wstring(L"False"));
    EXPECT_EQ(list.GetItemText(0, 3), L"False");
    EXPECT_FALSE(list.GetLastBooleanValue());
}

TEST_F(EditableListTest, TheOpenEditorFollowsItsCellWhenAColumnIsResized)
{
    t::Click(list.GetSafeHwnd(), Cell(0, 1));
    CWnd* editor = list.GetEditableWnd();
    ASSERT_NE(editor, nullptr);
    CRect before;
    editor->GetWindowRect(&before);
    // The first column 40 pixels wider: the header tells the list.
    HDITEM item{};
    item.mask = HDI_WIDTH;
    item.cxy = list.GetColumnWidth(0) + 40;
    list.GetHeaderCtrl()->SetItem(0, &item);
    ASSERT_EQ(list.GetEditableWnd(), editor);
    CRect after;
    editor->GetWindowRect(&after);
    EXPECT_EQ(after.left, before.left + 40);
}

// The header takes no focus: clicking it or dragging a column's edge with
// the mouse leaves the editor open, and the editor follows its cell.
TEST_F(EditableListTest, TheHeaderUnderTheMouseLeavesTheEditorOpen)
{
    t::Click(list.GetSafeHwnd(), Cell(1, 1));
    CWnd* editor = list.GetEditableWnd();
    ASSERT_NE(editor, nullptr);
    t::TypeText(L"7");
    CRect before;
    editor->GetWindowRect(&before);
    CHeaderCtrl* header = list.GetHeaderCtrl();
    CRect name;
    header->GetItemRect(2, &name);
    t::Click(header->GetSafeHwnd(), name.CenterPoint());
    header->GetItemRect(0, &name);
    t::Drag(header->GetSafeHwnd(), CPoint(name.right, name.CenterPoint().y), CPoint(name.right + 30, name.CenterPoint().y));
    ASSERT_EQ(list.GetEditableWnd(), editor);
    EXPECT_TRUE(parent.ends.empty());
    EXPECT_EQ(::GetFocus(), editor->GetSafeHwnd());
    CRect after;
    editor->GetWindowRect(&after);
    EXPECT_EQ(after.left, before.left + 30);
    t::Key(VK_RETURN);
    ASSERT_EQ(parent.ends.size(), 1u);
    EXPECT_EQ(parent.ends[0].text, std::wstring(L"7"));
}

// One row at a time is selected, whether the list was created or took over
// an existing window; a list that wants several removes LVS_SINGLESEL.
TEST_F(EditableListTest, OneRowIsSelectedAtATimeUnlessTheListSaysOtherwise)
{
    EXPECT_TRUE(list.GetStyle() & LVS_SINGLESEL);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetSelectedCount(), 1u);

    HWND plain = ::CreateWindowExW(0, L"SysListView32", L"", WS_CHILD | WS_VISIBLE | LVS_ICON, 0, 0, 100, 100,
                                   parent.GetSafeHwnd(), nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    AgentsList taken;
    ASSERT_TRUE(taken.SubclassWindow(plain));
    EXPECT_EQ(taken.GetStyle() & (LVS_TYPEMASK | LVS_SINGLESEL | LVS_SHOWSELALWAYS),
              static_cast<DWORD>(LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS));
    taken.DestroyWindow();

    list.ModifyStyle(LVS_SINGLESEL, 0);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetSelectedCount(), 2u);
}

TEST_F(EditableListTest, EachStyleBitHasItsQuestion)
{
    struct Case {
        DWORD bit;
        int (CQorEditableListCtrl::*ask)() const;
    };
    const Case cases[] = {
        {ELCS_ACT_ON_DBLCLK, &CQorEditableListCtrl::ActOnDblClk},
        {ELCS_ALLOW_ADD_ITEMS, &CQorEditableListCtrl::AllowsAddItems},
        {ELCS_ALLOW_DELETE_ITEMS, &CQorEditableListCtrl::AllowsDeleteItems},
        {ELCS_AUTO_EXPAND_COMBO, &CQorEditableListCtrl::AutoExpandCombo},
        {ELCS_DRAW_COLOR_CELL, &CQorEditableListCtrl::AllowDrawColorCell},
        {ELCS_ALLOW_DRAG_DROP, &CQorEditableListCtrl::AllowDragDrop},
        {ELCS_ALLOW_MULTIPLE_DRAG_DROP, &CQorEditableListCtrl::AllowMultipleDragDrop},
        {ELCS_ALLOW_SORT, &CQorEditableListCtrl::AllowSortListItems},
        {ELCS_DISABLE_EDIT_NEXT, &CQorEditableListCtrl::DisableEditNext},
        {ELCS_ACT_ON_RCLK, &CQorEditableListCtrl::ActOnRClk},
    };
    for (const Case& c : cases) {
        list.SetCustomStyle(c.bit);
        for (const Case& other : cases)
            EXPECT_EQ((list.*other.ask)(), other.bit == c.bit ? 1 : 0) << std::hex << c.bit << " " << other.bit;
    }
}

TEST_F(EditableListTest, RightClicksAndEditorMenusGoToTheListAndSelectionIsFollowed)
{
    // Without the style a right click opens nothing.
    t::RightClick(list.GetSafeHwnd(), Cell(1, 1));
    EXPECT_TRUE(list.menus.empty());
    list.SetCustomStyle(list.GetCustomStyles() | ELCS_ACT_ON_RCLK);
    t::RightClick(list.GetSafeHwnd(), Cell(1, 1));
    t::RightClick(list.GetSafeHwnd(), Cell(1, 2));  // a read-only cell: nothing
    ASSERT_EQ(list.menus.size(), 1u);
    EXPECT_EQ(list.menus[0], (AgentsList::Cell{1, 1}));

    // An editor's context menu is the list's first.
    t::Click(list.GetSafeHwnd(), Cell(0, 0));
    ASSERT_NE(list.GetEditableWnd(), nullptr);
    CWnd* editor = list.GetEditableWnd();
    editor->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(editor->GetSafeHwnd()), MAKELPARAM(20, 20));
    ASSERT_EQ(list.childMenus.size(), 1u);
    EXPECT_EQ(list.childMenus[0], (AgentsList::Cell{0, 0}));

    // One row at a time: selecting row 2 first unselects row 0.
    list.SetFocus();
    list.selects.clear();
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, 0, LVIS_SELECTED);
    EXPECT_EQ(list.selects, (std::vector<int>{-1, 2, -1}));
}

TEST_F(EditableListTest, EscapeCancelsAndArrowsMoveBeforeTyping)
{
    t::Click(list.GetSafeHwnd(), Cell(1, 0));
    ASSERT_NE(list.GetEditableWnd(), nullptr);
    t::Key(VK_RIGHT);
    ASSERT_EQ(parent.ends.size(), 1u);
    EXPECT_EQ(parent.ends[0].text, std::wstring(L"Bob")) << "moving on commits the unchanged text";
    ASSERT_NE(list.GetEditableWnd(), nullptr);
    t::TypeText(L"77");
    t::Key(VK_ESCAPE);
    ASSERT_EQ(parent.ends.size(), 2u);
    EXPECT_EQ(parent.ends[1].subItem, 1);
    EXPECT_FALSE(parent.ends[1].text.has_value()) << "a cancel carries no text";
    EXPECT_EQ(list.GetItemText(1, 1), L"5");
    EXPECT_EQ(list.GetEditableWnd(), nullptr);

    t::Click(list.GetSafeHwnd(), Cell(1, 0));
    t::TypeText(L"B");
    t::Key(VK_LEFT);  // after typing, arrows stay inside the editor
    EXPECT_NE(list.GetEditableWnd(), nullptr);
    t::Key(VK_UP);
    t::Key(VK_RETURN);
}

TEST_F(EditableListTest, RowsAreAddedAndOnlyDeletableOnesRemoved)
{
    list.SetFocus();
    t::Key(VK_INSERT);
    EXPECT_EQ(list.GetItemCount(), 4);
    ASSERT_NE(list.GetEditableWnd(), nullptr);
    list.SetFocus();  // ends the edit with the empty text
    t::Key(VK_INSERT);
    EXPECT_EQ(list.GetItemCount(), 4) << "the empty last row is reused";
    list.SetFocus();

    list.ModifyStyle(LVS_SINGLESEL, 0);  // several rows go at once
    for (int i = 0; i < list.GetItemCount(); ++i)
        list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    list.SetFocus();
    t::Key(VK_DELETE);
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(0, 0), L"keep");
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
}

}  // namespace

namespace {

std::vector<CString> Names(CQorEditableListCtrl& list)
{
    std::vector<CString> names;
    for (int i = 0; i < list.GetItemCount(); ++i)
        names.push_back(list.GetItemText(i, 0));
    return names;
}

TEST_F(EditableListTest, SortIsKeptInTheSettingsBag)
{
    list.QorSortItems(0, false);
    EXPECT_EQ(Names(list), (std::vector<CString>{L"keep", L"Bob", L"Ann"}));
    CQorPropertyBagPtr bag(new CQorPropertyBag(0, L"Sort"));
    list.SaveSettings(bag);
    EXPECT_EQ(bag->GetIntValueDef(0, -9), 2);
    EXPECT_EQ(bag->GetIntValueDef(1, -9), 0);
    list.QorSortItems(-1, true);
    list.SaveSettings(bag);
    EXPECT_EQ(bag->GetIntValueDef(0, -9), 0);
    EXPECT_EQ(bag->GetIntValueDef(1, -9), -1);
    bag->Clear();
    QorCreateSettingsProp(bag, 0, L"Sort Type", L"", 0)->SetPropValue(new CQorValueSimple(1));
    QorCreateSettingsProp(bag, 1, L"Sort Column", L"", 0)->SetPropValue(new CQorValueSimple(0));
    list.LoadSettings(bag);
    EXPECT_EQ(Names(list), (std::vector<CString>{L"Ann", L"Bob", L"keep"}));
}

TEST_F(EditableListTest, DraggedRowsLandAfterTheTarget)
{
    list.SetCustomStyle(ELCS_ALLOW_DRAG_DROP);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.DropRows(0, 2);
    EXPECT_EQ(Names(list), (std::vector<CString>{L"Bob", L"keep", L"Ann"}));
    EXPECT_EQ(list.GetItemText(2, 1), L"5") << "every column moves with the row";
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    list.DropRows(2, 2);  // onto itself: nothing
    EXPECT_EQ(Names(list), (std::vector<CString>{L"Bob", L"keep", L"Ann"}));
}

TEST_F(EditableListTest, ARowDraggedWithTheMouseCarriesItsPictureAndLandsAfterTheTarget)
{
    list.SetCustomStyle(ELCS_ALLOW_DRAG_DROP);
    list.ModifyStyle(LVS_SINGLESEL, 0);  // several rows are carried at once
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // One band per selected row, column 0 wide.
    std::unique_ptr<CImageList> image(list.CreateDragImageEx(0));
    ASSERT_TRUE(image);
    IMAGEINFO info{};
    ASSERT_TRUE(image->GetImageInfo(0, &info));
    CRect row;
    list.GetItemRect(0, &row, LVIR_BOUNDS);
    EXPECT_EQ(info.rcImage.right - info.rcImage.left, list.GetColumnWidth(0));
    EXPECT_EQ(info.rcImage.bottom - info.rcImage.top, 2 * row.Height());
    list.SetItemState(-1, 0, LVIS_SELECTED);
    EXPECT_FALSE(list.CreateDragImageEx(0)) << "nothing selected, nothing to carry";

    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    CRect target;
    list.GetItemRect(2, &target, LVIR_BOUNDS);
    // Pressed on the read-only column, so no editor opens.
    t::Drag(list.GetSafeHwnd(), Cell(0, 2), CPoint(Cell(0, 2).x, target.CenterPoint().y));
    EXPECT_EQ(Names(list), (std::vector<CString>{L"Bob", L"keep", L"Ann"}));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_DROPHILITED), -1);
    EXPECT_EQ(::GetCapture(), nullptr);
}

class NumbersList : public CQorEditableListCtrlOwnData {
public:
    CString GetOwnItemText(int item, int subItem) override
    {
        CString text;
        text.Format(L"%d:%d", item, subItem);
        return text;
    }
    int GetOwnItemImageIdx(int item, int& indent) const override
    {
        indent = 0;
        return item * 3;
    }
};

TEST_F(EditableListTest, OwnerDataTextsComeFromTheDerivedList)
{
    NumbersList numbers;
    ASSERT_TRUE(numbers.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, CRect(0, 0, 200, 100), &parent, 10));
    numbers.InsertColumn(0, L"A", LVCFMT_LEFT, 80);
    numbers.InsertColumn(1, L"B", LVCFMT_LEFT, 80);
    numbers.SetItemCount(3);
    EXPECT_EQ(numbers.GetItemText(2, 1), L"2:1");
    EXPECT_FALSE(numbers.SetItemText(1, 1, L"x"));
    // The list view asks for texts and images by notification too.
    wchar_t buffer[4] = {};
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = 2;
    item.iSubItem = 1;
    item.pszText = buffer;
    item.cchTextMax = 4;
    ASSERT_TRUE(numbers.GetItem(&item));
    EXPECT_STREQ(buffer, L"2:1");
    item.iSubItem = 0;
    ASSERT_TRUE(numbers.GetItem(&item));
    EXPECT_STREQ(buffer, L"2:0");
    EXPECT_EQ(item.iImage, 6);
    numbers.DestroyWindow();

    // Made without the owner-data style, it still has it.
    NumbersList plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &parent, 11));
    EXPECT_TRUE(plain.GetStyle() & LVS_OWNERDATA);
    plain.DestroyWindow();
}

}  // namespace

namespace {

class SpanList : public CQorEditableListCtrl {
public:
    eCellType OnGetCellType(int, int) override { return CT_TIMESPAN; }
};

TEST_F(EditableListTest, DurationCellsEditThroughTheDurationControl)
{
    SpanList spans;
    ASSERT_TRUE(spans.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 11));
    spans.InsertColumn(0, L"Break", LVCFMT_LEFT, 200);
    spans.InsertItem(0, L"");
    spans.m_timeSpanEdit = CTimeSpan(93784);
    spans.Act(0, 0);
    ASSERT_NE(spans.GetEditableWnd(), nullptr);
    EXPECT_EQ(spans.GetEditableWnd()->GetDlgCtrlID(), static_cast<int>(QOR_IDC_EL_TIME));
    spans.SetFocus();
    ASSERT_FALSE(parent.ends.empty());
    EXPECT_EQ(parent.ends.back().text, std::wstring(L"1 02:03:04"));
    EXPECT_EQ(spans.GetItemText(0, 0), L"1 02:03:04");
    EXPECT_EQ(spans.m_timeSpanEdit.GetTotalSeconds(), 93784);

    const struct {
        short sub;
        CQorEditableListCtrl::eCellType type;
    } cases[] = {{6, CQorEditableListCtrl::CT_EDIT_INT},    {5, CQorEditableListCtrl::CT_EDIT_UINT},
                 {10, CQorEditableListCtrl::CT_EDIT_DOUBLE}, {7, CQorEditableListCtrl::CT_EDIT},
                 {9, CQorEditableListCtrl::CT_BOOL},         {8, CQorEditableListCtrl::CT_DATETIME}};
    for (const auto& c : cases)
        EXPECT_EQ(spans.GetCellTypeForQorValue(CQorValueType(QOR_TYPEID_SIMPLE, c.sub), nullptr), c.type) << c.sub;
    const CQorValueSimple span(CTimeSpan(60));
    EXPECT_EQ(spans.GetCellTypeForQorValue(span.GetFullType(), &span), CQorEditableListCtrl::CT_TIMESPAN);
    EXPECT_EQ(spans.m_timeSpanEdit.GetTotalSeconds(), 60);
    spans.DestroyWindow();
}

}  // namespace

namespace {

class KindsList : public CQorEditableListCtrl {
public:
    eCellType kind = CT_COLOR;
    eCellType OnGetCellType(int, int) override { return kind; }
    // The chooser a browse request opens: counted, and answered with
    // browseAnswer (none when empty).
    int OnButtonBrowse(int, int, CString& text) override
    {
        ++browses;
        if (browseAnswer.IsEmpty())
            return FALSE;
        text = browseAnswer;
        return TRUE;
    }
    int browses = 0;
    CString browseAnswer;
};

class CellEditorsTest : public EditableListTest {
protected:
    void SetUp() override
    {
        EditableListTest::SetUp();
        ASSERT_TRUE(kinds.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 200), &parent, 12));
        kinds.InsertColumn(0, L"Value", LVCFMT_LEFT, 300);
        kinds.InsertItem(0, L"");
        parent.ends.clear();
    }
    void TearDown() override
    {
        kinds.DestroyWindow();
        EditableListTest::TearDown();
    }
    static int GridIndexOf(COLORREF colour)
    {
        for (int i = 0; i < 40; ++i)
            if (CExtPopupColorMenuWnd::stat_GetStandardColor(i) == colour)
                return i;
        return -1;
    }
    KindsList kinds;
};

TEST_F(CellEditorsTest, TheColourEditorReportsTheChosenColourAsADecimalNumber)
{
    const struct {
        COLORREF chosen;
        const wchar_t* reported;
    } cases[] = {{RGB(255, 0, 0), L"255"}, {RGB(255, 255, 255), L"16777215"}};
    for (const auto& c : cases) {
        const int index = GridIndexOf(c.chosen);
        ASSERT_GE(index, 0);
        parent.ends.clear();
        kinds.m_clrEdit = RGB(0, 0, 128);
        t::OnNextModal([index](CWnd* wnd) {
            auto* popup = dynamic_cast<CExtPopupColorMenuWnd*>(wnd);
            ASSERT_NE(popup, nullptr) << "the colour pop-up opens at once";
            t::Click(popup->m_hWnd, popup->GetItemRect(index).CenterPoint());
        });
        kinds.Act(0, 0);
        ASSERT_EQ(parent.ends.size(), 1u) << c.reported;
        EXPECT_EQ(parent.ends[0].text, std::wstring(c.reported));
        EXPECT_EQ(kinds.GetItemText(0, 0), c.reported);
        EXPECT_EQ(kinds.GetEditableWnd(), nullptr) << "the editor is gone";
    }

    // Closing the pop-up without a choice reports the colour handed over.
    parent.ends.clear();
    t::OnNextModal([](CWnd* wnd) { dynamic_cast<CExtPopupColorMenuWnd*>(wnd)->CancelTracking(); });
    kinds.Act(0, 0);
    ASSERT_EQ(parent.ends.size(), 1u);
    EXPECT_EQ(parent.ends[0].text, std::wstring(L"8388608"));
}

TEST_F(CellEditorsTest, TheDateAndTimeEditorStoresAndFormatsItsValue)
{
    kinds.kind = CQorEditableListCtrl::CT_DATETIME;
    kinds.m_strDateTimeFormat = L"%Y-%m-%d %H:%M:%S";
    kinds.m_timeEdit = CQorTime(2026, 3, 4, 5, 6, 7);
    kinds.Act(0, 0);
    auto* editor = dynamic_cast<CELTimeExtItem*>(kinds.GetEditableWnd());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetDlgCtrlID(), static_cast<int>(QOR_IDC_EL_TIME));
    EXPECT_EQ(editor->GetFormatString(), L"%Y-%m-%d %H:%M:%S");
    EXPECT_EQ(editor->GetStatus(), CExtDurationWnd::valid);
    kinds.SetFocus();
    ASSERT_EQ(parent.ends.size(), 1u);
    EXPECT_EQ(parent.ends[0].text, std::wstring(L"2026-03-04 05:06:07"));
    EXPECT_EQ(kinds.m_timeEdit.GetTime(), CQorTime(2026, 3, 4, 5, 6, 7).GetTime());

    // An early time shows a blank field; ending blank stores the invalid
    // time and reports it formatted.
    parent.ends.clear();
    kinds.m_timeEdit = CQorTime(0);
    kinds.Act(0, 0);
    editor = dynamic_cast<CELTimeExtItem*>(kinds.GetEditableWnd());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetStatus(), CExtDurationWnd::null);
    kinds.SetFocus();
    ASSERT_EQ(parent.ends.size(), 1u);
    EXPECT_EQ(kinds.m_timeEdit.GetTime(), GetINVALID_TIME().GetTime());
    EXPECT_EQ(parent.ends[0].text, std::wstring(GetINVALID_TIME().Format(L"%Y-%m-%d %H:%M:%S").GetString()));

    // Escape cancels: nothing is stored and the cell keeps its text.
    parent.ends.clear();
    kinds.CListCtrl::SetItemText(0, 0, L"kept");
    kinds.m_timeEdit = CQorTime(2026, 3, 4, 5, 6, 7);
    kinds.Act(0, 0);
    ASSERT_NE(kinds.GetEditableWnd(), nullptr);
    EXPECT_EQ(::GetFocus(), kinds.GetEditableWnd()->GetSafeHwnd());
    t::Key(VK_ESCAPE);
    ASSERT_TRUE(t::WaitFor([&] { return !parent.ends.empty(); }));
    ASSERT_EQ(parent.ends.size(), 1u);
    EXPECT_FALSE(parent.ends[0].text.has_value());
    EXPECT_EQ(kinds.GetItemText(0, 0), L"kept");
}

TEST_F(CellEditorsTest, TheTimePickerStartsFromTheCellAndReportsItsText)
{
    kinds.kind = CQorEditableListCtrl::CT_TIME;
    kinds.CListCtrl::SetItemText(0, 0, L"10:30:15");
    kinds.Act(0, 0);
    auto* editor = dynamic_cast<CELTimeItem*>(kinds.GetEditableWnd());
    ASSERT_NE(editor, nullptr);
    COleDateTime shown;
    ASSERT_TRUE(editor->GetTime(shown));
    EXPECT_EQ(shown.GetHour(), 10);
    EXPECT_EQ(shown.GetMinute(), 30);
    CString text;
    editor->GetWindowText(text);
    kinds.SetFocus();
    ASSERT_EQ(parent.ends.size(), 1u);
    EXPECT_EQ(parent.ends[0].text, std::wstring(text.GetString()));
    EXPECT_EQ(kinds.GetEditableWnd(), nullptr);
}

TEST_F(CellEditorsTest, TheValueComboReportsTheChosenValueAndEscapeCancels)
{
    kinds.kind = CQorEditableListCtrl::CT_VALUE_COMBO;
    kinds.SetCustomStyle(ELCS_AUTO_EXPAND_COMBO);
    kinds.m_spComboConvertor = new CStringSimpleValueConvertor;
    for (const wchar_t* text : {L"Morning", L"Evening", L"Night"})
        kinds.m_arrComboValues.Add(boost::intrusive_ptr<CQorValue>(new CQorValueSimple(text)));
    kinds.Act(0, 0);
    auto* combo = dynamic_cast<CCustomComboValuesBox*>(kinds.GetEditableWnd());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetDlgCtrlID(), static_cast<int>(QOR_IDC_EL_COMBO));
    ASSERT_TRUE(combo->GetDroppedState()) << "the values drop at once";
    EXPECT_TRUE(kinds.IsEditingMode());

    // Choosing in the dropped list, then Enter there, reports the choice.
    CSelectValuesListCtrl* list = nullptr;
    for (CWnd* w = kinds.GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT))
        if (auto* found = dynamic_cast<CSelectValuesListCtrl*>(CWnd::FromHandlePermanent(w->m_hWnd)))
            list = found;
    ASSERT_NE(list, nullptr);
    CRect item;
    ASSERT_TRUE(list->GetItemRect(1, &item, LVIR_BOUNDS));
    t::Click(list->GetSafeHwnd(), item.CenterPoint());
    t::Key(VK_RETURN);
    ASSERT_TRUE(t::WaitFor([&] { return !parent.ends.empty(); }));
    EXPECT_EQ(parent.ends[0].text, std::wstring(L"Evening"));
    EXPECT_EQ(kinds.GetItemText(0, 0), L"Evening");
    EXPECT_EQ(kinds.GetLastSelectedComboString(), L"Evening");
    ASSERT_TRUE(t::WaitFor([&] { return kinds.GetEditableWnd() == nullptr; }));

    // Escape in the dropped list cancels: a null text, the cell unchanged.
    parent.ends.clear();
    kinds.Act(0, 0);
    ASSERT_NE(kinds.GetEditableWnd(), nullptr);
    t::Key(VK_ESCAPE);
    ASSERT_TRUE(t::WaitFor([&] { return !parent.ends.empty(); }));
    EXPECT_FALSE(parent.ends[0].text.has_value());
    EXPECT_EQ(kinds.GetItemText(0, 0), L"Evening");
    ASSERT_TRUE(t::WaitFor([&] { return kinds.GetEditableWnd() == nullptr; }));
}

}  // namespace

namespace {

class BrowseEditorTest : public CellEditorsTest {
protected:
    void SetUp() override
    {
        CellEditorsTest::SetUp();
        kinds.kind = CQorEditableListCtrl::CT_BROWSE;
        kinds.CListCtrl::SetItemText(0, 0, L"/data/ring.wav");
        kinds.Act(0, 0);
        editor = dynamic_cast<CBrowseEditCtrl*>(kinds.GetEditableWnd());
        ASSERT_NE(editor, nullptr);
        window = editor->GetSafeHwnd();
        t::ProcessEvents();
    }
    // The middle of the button, in the editor's client coordinates (the
    // button lies right of the client area).
    POINT OnButton() const
    {
        CRect windowRect, client;
        editor->GetWindowRect(&windowRect);
        editor->GetClientRect(&client);
        POINT origin{0, 0};
        editor->ClientToScreen(&origin);
        const CPoint centre = editor->GetButtonRect().CenterPoint();
        return POINT{windowRect.left + centre.x - origin.x, windowRect.top + centre.y - origin.y};
    }
    CString Text() const
    {
        CString text;
        editor->GetWindowText(text);
        return text;
    }

    CBrowseEditCtrl* editor = nullptr;
    HWND window = nullptr;
};

TEST_F(BrowseEditorTest, TheButtonSitsRightOfTheTextAndIsDrawnThere)
{
    EXPECT_EQ(editor->GetDlgCtrlID(), static_cast<int>(QOR_IDC_EL_EDIT));
    EXPECT_EQ(::GetFocus(), window);
    EXPECT_EQ(Text(), L"/data/ring.wav");
    CRect windowRect, client;
    editor->GetWindowRect(&windowRect);
    editor->GetClientRect(&client);
    const CRect& button = editor->GetButtonRect();
    EXPECT_EQ(button.Width(), windowRect.Height() * 8 / 10);
    EXPECT_EQ(button.right, windowRect.Width());
    EXPECT_EQ(client.Width(), windowRect.Width() - button.Width());

    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), ink = ::GetSysColor(COLOR_BTNTEXT);
    ASSERT_TRUE(t::WaitFor([&] {
        const QImage image = t::Grab(window);
        return image.pixelColor(button.left + 2, button.top + 2) == QColor(GetRValue(face), GetGValue(face), GetBValue(face));
    }));
    // Three dots in the text colour across the button's middle.
    const QImage image = t::Grab(window);
    const QColor inkColour(GetRValue(ink), GetGValue(ink), GetBValue(ink));
    int inked = 0;
    for (int x = button.left; x < button.right; ++x)
        for (int y = button.top; y < button.bottom; ++y)
            inked += image.pixelColor(x, y) == inkColour ? 1 : 0;
    EXPECT_GE(inked, 3);
    QDir().mkpath(QStringLiteral(UILISTS_TEST_OUTPUT_DIR));
    EXPECT_TRUE(t::SavePng(kinds.GetSafeHwnd(), std::string(UILISTS_TEST_OUTPUT_DIR) + "/browse-editor.png"));

}

TEST_F(BrowseEditorTest, ADisabledEditorDrawsTheEmbossedButton)
{
    // A disabled window never has the focus, so its edit never ends.
    auto* disabled = new CBrowseEditCtrl(0, 0);
    ASSERT_TRUE(disabled->CreateEx(0, L"/x", WS_CHILD | WS_VISIBLE | WS_DISABLED, CRect(10, 150, 200, 170), &parent, 77));
    const HWND window = disabled->GetSafeHwnd();
    const CRect button = disabled->GetButtonRect();
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    ASSERT_TRUE(t::WaitFor([&] { return disabled->GetButtonState() == CBrowseEditCtrl::BS_DISABLED; }));
    const QImage image = t::Grab(window);
    int lit = 0, shaded = 0;
    for (int x = button.left + 2; x < button.right - 2; ++x)
        for (int y = button.top + 2; y < button.bottom - 2; ++y) {
            const QColor c = image.pixelColor(x, y);
            lit += c == QColor(GetRValue(light), GetGValue(light), GetBValue(light)) ? 1 : 0;
            shaded += c == QColor(GetRValue(shadow), GetGValue(shadow), GetBValue(shadow)) ? 1 : 0;
        }
    EXPECT_GE(lit, 1) << "the dots' light side";
    EXPECT_GE(shaded, 3) << "the dots themselves";
    ::DestroyWindow(window);
}

TEST_F(BrowseEditorTest, TheButtonAndCtrlPeriodAskTheListWhichMayChangeTheText)
{
    kinds.browseAnswer = L"/data/chosen.wav";
    t::Click(window, OnButton());
    EXPECT_EQ(kinds.browses, 1);
    ASSERT_TRUE(::IsWindow(window)) << "browsing does not end the edit";
    EXPECT_EQ(Text(), L"/data/chosen.wav");
    EXPECT_EQ(::GetFocus(), window);
    EXPECT_EQ(editor->GetButtonState(), CBrowseEditCtrl::BS_NORMAL);
    EXPECT_TRUE(parent.ends.empty());

    // A press on the button let go outside it asks nothing.
    CRect client;
    editor->GetClientRect(&client);
    t::Drag(window, OnButton(), POINT{client.left + 3, client.CenterPoint().y});
    EXPECT_EQ(kinds.browses, 1);
    EXPECT_EQ(editor->GetButtonState(), CBrowseEditCtrl::BS_NORMAL);
    EXPECT_EQ(::GetCapture(), nullptr);

    // Ctrl with the period key (main keyboard or keypad) browses; the period
    // is no text. A cancelled chooser leaves the text.
    kinds.browseAnswer.Empty();
    t::Key(VK_OEM_PERIOD, false, true);
    t::Key(VK_DECIMAL, false, true);
    EXPECT_EQ(kinds.browses, 3);
    EXPECT_EQ(Text(), L"/data/chosen.wav");

    // The focus leaving ends the edit with the text.
    kinds.SetFocus();
    ASSERT_EQ(parent.ends.size(), 1u);
    EXPECT_EQ(parent.ends[0].text, std::wstring(L"/data/chosen.wav"));
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(kinds.GetEditableWnd(), nullptr);
}

TEST_F(BrowseEditorTest, EscapeCancelsAndTypingWidensUpToTheListsEdge)
{
    CRect before;
    editor->GetWindowRect(&before);
    t::Key(VK_END);
    t::TypeText(std::wstring(120, L'x'));
    CRect after, listClient;
    editor->GetWindowRect(&after);
    kinds.ScreenToClient(&after);
    kinds.GetClientRect(&listClient);
    EXPECT_GT(after.Width(), before.Width());
    EXPECT_EQ(after.right, listClient.right) << "no wider than the list";

    t::Key(VK_ESCAPE);
    ASSERT_EQ(parent.ends.size(), 1u);
    EXPECT_FALSE(parent.ends[0].text.has_value());
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(kinds.GetItemText(0, 0), L"/data/ring.wav");
}

TEST_F(BrowseEditorTest, DroppedFilesBecomeTheTextOneFolderWrittenOnce)
{
    struct Case {
        std::vector<CString> names;
        const wchar_t* joined;
    };
    const Case cases[] = {
        {{L"/rec/a.wav"}, L"/rec/a.wav"},
        {{L"/rec/a.wav", L"/rec/b.wav"}, L"/rec/a.wav; b.wav"},
        {{L"/rec/a.wav", L"/other/b.wav", L"/rec/sub/c.wav"}, L"/rec/a.wav; /other/b.wav; sub/c.wav"},
        {{L"C:\\rec\\a.wav", L"C:\\rec\\b.wav"}, L"C:\\rec\\a.wav; b.wav"},
        {{L"/Rec/a.wav", L"/rec/b.wav"}, L"/Rec/a.wav; /rec/b.wav"},
        {{}, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBrowseEditCtrl::JoinDroppedNames(c.names), c.joined) << c.joined;

    // A real drop on the editor.
    CRect windowRect;
    editor->GetWindowRect(&windowRect);
    QWidget* target = QApplication::widgetAt(windowRect.left + 4, windowRect.top + 4);
    ASSERT_NE(target, nullptr);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/rec/a.wav")), QUrl::fromLocalFile(QStringLiteral("/rec/b.wav"))});
    QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, &files, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(4, 4), Qt::CopyAction, &files, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_EQ(Text(), L"/rec/a.wav; b.wav");
    ASSERT_TRUE(::IsWindow(window));
}

}  // namespace
