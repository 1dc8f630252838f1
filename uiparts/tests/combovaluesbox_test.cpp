// The values combo: its dropped list of distinct texts, the list's height,
// selection following into the combo, closing when the focus leaves, and
// Escape in the list.
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorvaluesimple.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/tests/comboparent.h"
#include "uiparts/controls/combovaluesbox.h"

namespace {

namespace t = platform::ui::testing;

using Parent = ComboNoticeParent;

CArray<boost::intrusive_ptr<CQorValue>> Values(std::initializer_list<const wchar_t*> texts)
{
    CArray<boost::intrusive_ptr<CQorValue>> values;
    for (const wchar_t* text : texts)
        values.Add(boost::intrusive_ptr<CQorValue>(new CQorValueSimple(text)));
    return values;
}

CSelectValuesListCtrl* DroppedList(CCustomComboValuesBox& combo)
{
    CRect r;
    combo.GetDroppedControlRect(&r);
    CWnd* parent = combo.GetParent();
    for (CWnd* w = parent->GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT))
        if (auto* list = dynamic_cast<CSelectValuesListCtrl*>(CWnd::FromHandlePermanent(w->m_hWnd)))
            return list;
    return nullptr;
}

class ComboValuesTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"p", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 400, 400), nullptr, 0));
        ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(250, 20, 350, 44), &parent, 77));
    }
    void TearDown() override
    {
        other.DestroyWindow();
        parent.DestroyWindow();
        UiTest::TearDown();
    }
    Parent parent;
    CEdit other;
};

TEST_F(ComboValuesTest, DistinctTextsAndListHeight)
{
    CCustomComboValuesBox combo;
    ASSERT_EQ(combo.Create(&parent, CRect(20, 20, 200, 42), 40, Values({L"North", L"south", L"SOUTH", L"East", L"West"}),
                           FALSE),
              1);
    CSelectValuesListCtrl* list = DroppedList(combo);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 4) << "texts differing only in case appear once";
    EXPECT_EQ(list->GetItemText(1, 0), CString(L"south"));
    EXPECT_EQ(list->GetStyle() & LVS_SINGLESEL, DWORD(LVS_SINGLESEL));
    CRect r;
    list->GetWindowRect(&r);
    parent.ScreenToClient(&r);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.top, 42);
    EXPECT_EQ(r.Height(), 5 * ::GetSystemMetrics(SM_CYHSCROLL));
    combo.DestroyWindow();

    CCustomComboValuesBox one;
    ASSERT_EQ(one.Create(&parent, CRect(20, 20, 200, 42), 40, Values({L"Only"}), FALSE), 1);
    DroppedList(one)->GetWindowRect(&r);
    EXPECT_EQ(r.Height(), 2 * ::GetSystemMetrics(SM_CYHSCROLL));
    one.DestroyWindow();

    CCustomComboValuesBox none;
    ASSERT_EQ(none.Create(&parent, CRect(20, 20, 200, 42), 40, Values({}), FALSE), 1);
    DroppedList(none)->GetWindowRect(&r);
    EXPECT_EQ(r.Height(), 2 * ::GetSystemMetrics(SM_CYHSCROLL));
    none.DestroyWindow();

    CCustomComboValuesBox orphan;
    EXPECT_EQ(orphan.Create(nullptr, CRect(0, 0, 10, 10), 40, Values({L"x"}), FALSE), 0);
}

TEST_F(ComboValuesTest, ClickingAnItemFillsTheComboAndFocusElsewhereAccepts)
{
    CCustomComboValuesBox combo;
    combo.SetStringConvertor(new CStringSimpleValueConvertor);
    ASSERT_EQ(combo.Create(&parent, CRect(20, 20, 200, 42), 40, Values({L"Alpha", L"Beta", L"Gamma"}), TRUE), 1);
    ASSERT_TRUE(combo.GetDroppedState());
    CSelectValuesListCtrl* list = DroppedList(combo);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsWindowVisible());
    EXPECT_EQ(list->GetOwnerCombo(), &combo);

    parent.codes.clear();
    CRect item;
    ASSERT_TRUE(list->GetItemRect(1, &item, LVIR_BOUNDS));
    t::Click(list->GetSafeHwnd(), item.CenterPoint());
    EXPECT_EQ(combo.GetWindowTextW(), CString(L"Beta"));
    ASSERT_FALSE(parent.codes.empty());
    EXPECT_EQ(parent.codes.back(), UINT(CBN_EDITCHANGE));
    EXPECT_TRUE(combo.GetDroppedState()) << "focus still in the list";

    // The focus going to the combo's own edit keeps the list open.
    combo.GetEdit()->SetFocus();
    t::ProcessEvents(60);
    EXPECT_TRUE(combo.GetDroppedState());
    list->SetFocus();

    // A click into another control accepts within the 10 ms check.
    parent.codes.clear();
    t::Click(other.GetSafeHwnd());
    ASSERT_TRUE(t::WaitFor([&] { return !combo.GetDroppedState(); }, 2000));
    EXPECT_EQ(parent.codes, (std::vector<UINT>{CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_EQ(combo.GetWindowTextW(), CString(L"Beta"));
    combo.DestroyWindow();
}

TEST_F(ComboValuesTest, EscapeInTheListCancelsAndFocusGoesToTheParent)
{
    CCustomComboValuesBox combo;
    combo.SetStringConvertor(new CStringSimpleValueConvertor);
    ASSERT_EQ(combo.Create(&parent, CRect(20, 20, 200, 42), 40, Values({L"Alpha", L"Beta"}), TRUE), 1);
    CSelectValuesListCtrl* list = DroppedList(combo);
    ASSERT_NE(list, nullptr);
    list->SetFocus();
    list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(combo.GetWindowTextW(), CString(L"Alpha"));
    list->SetItemState(0, 0, LVIS_SELECTED);
    EXPECT_EQ(combo.GetWindowTextW(), CString()) << "a cleared selection empties the text";

    parent.codes.clear();
    t::Key(VK_ESCAPE);
    EXPECT_EQ(parent.codes, (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(::GetFocus(), parent.GetSafeHwnd());
    combo.DestroyWindow();
}

} // namespace
