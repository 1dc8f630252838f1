// The values pane: one label and one editor per property from the owner's
// scroll position until the visible height is filled, hidden properties
// left out, columns following the splitter, and the composite editor that
// nests a row per member and writes them back.
#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvaluecomposite.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/propedit/bagvaluescontainer.h"
#include "uiparts/propedit/dlgeditvalcomposite.h"
#include "uiparts/propedit/valueeditcontrolcreator.h"
#include "uiparts/tests/printers.h"

namespace {

namespace t = platform::ui::testing;
using BagPtr = boost::intrusive_ptr<CQorPropertyBag>;

// The editor's side: answers the scroll position and visible height.
class PaneOwner : public CWnd
{
public:
    int first = 0;
    int visible = 0;
    int splitterMoves = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WMU_GETVALUESSCROLLINFO) {
            reinterpret_cast<SCROLLINFO*>(lParam)->nPos = first;
            return visible;
        }
        if (message == WMU_SPLITTERMOVED)
            ++splitterMoves;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ValuesPaneTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"Editor", WS_POPUP | WS_VISIBLE, CRect(0, 0, 520, 400),
                                   nullptr, 0));
        pane = new CDlgBagValuesContainer();
        ASSERT_TRUE(pane->Create(&owner));
        pane->MoveWindow(0, 0, 520, 400);
        pane->ShowWindow(SW_SHOW);
        bag = new CQorPropertyBag(0, L"Queue");
    }
    void TearDown() override
    {
        pane->DestroyWindow();  // deletes itself
        owner.DestroyWindow();
        UiTest::TearDown();
    }
    CPropertyBagSelectionPtr SelectAll()
    {
        CPropertyBagSelectionPtr s(new CPropertyBagSelection());
        for (int i = 0; i < bag->GetNrProperties(); ++i)
            s->AddPropertyToSelection(bag->GetPropertyByIdx(i));
        return s;
    }
    PaneOwner owner;
    CDlgBagValuesContainer* pane = nullptr;
    BagPtr bag;
};

TEST_F(ValuesPaneTest, RowsFromTheScrollPositionUntilTheHeightIsFilled)
{
    for (int i = 0; i < 30; ++i) {
        CString name;
        name.Format(L"Item %d", i);
        bag->AddProperty(new CQorProperty(i, new CQorValueSimple(i), name, nullptr,
                                          i == 3 ? QOR_PROPERTY_FLAG_HIDDEN : 0),
                         0x7FFFFFFF);
    }
    bag->AddProperty(new CQorProperty(99, new CQorValueSimple(L"x"), L""), 0x7FFFFFFF);
    CPropertyBagSelectionPtr selection = SelectAll();

    pane->SetData(selection.get());
    EXPECT_EQ(pane->GetNbControls(), 30);  // the hidden one has no row
    EXPECT_GT(pane->GetPreferredHeight(), 0);
    CString label;
    pane->GetControl(0)->m_pLabel->GetWindowText(label);
    EXPECT_EQ(label, CString(L"          Item 0:"));
    pane->GetControl(29)->m_pLabel->GetWindowText(label);
    EXPECT_EQ(label, CString(L"   <No Name>:"));

    // Rows lie left and right of the splitter bar.
    const CRect bar = pane->GetSplitterRect();
    CRect editor;
    pane->GetControl(0)->m_pEditor->GetWindowRect(&editor);
    pane->ScreenToClient(&editor);
    EXPECT_EQ(editor.left, bar.right);

    // Scrolled to property 10 with room for about four rows.
    owner.first = 10;
    owner.visible = 4 * editor.Height() - 1;
    pane->SetData(selection.get());
    ASSERT_EQ(pane->GetNbControls(), 4);
    pane->GetControl(0)->m_pLabel->GetWindowText(label);
    EXPECT_EQ(label, CString(L"          Item 10:"));

    // An empty selection: no rows.
    CPropertyBagSelectionPtr empty(new CPropertyBagSelection());
    pane->SetData(empty.get());
    EXPECT_EQ(pane->GetNbControls(), 0);
    EXPECT_EQ(pane->GetPreferredHeight(), 0);
    EXPECT_EQ(pane->GetMinRightSize(), 0);
}

TEST_F(ValuesPaneTest, DraggingTheBarMovesBothColumns)
{
    for (int i = 0; i < 3; ++i)
        bag->AddProperty(new CQorProperty(i, new CQorValueSimple(i), L"Value"), 0x7FFFFFFF);
    CPropertyBagSelectionPtr selection = SelectAll();
    pane->SetData(selection.get());
    ASSERT_EQ(pane->GetNbControls(), 3);
    const int before = pane->GetSplitterPos();
    t::Drag(pane->GetSplitter().GetSafeHwnd(), POINT{5, 5}, POINT{5 - 60, 5});
    EXPECT_EQ(pane->GetSplitterPos(), before - 60);
    EXPECT_EQ(owner.splitterMoves, 1);
    CRect label, editor;
    pane->GetControl(0)->m_pLabel->GetWindowRect(&label);
    pane->GetControl(0)->m_pEditor->GetWindowRect(&editor);
    pane->ScreenToClient(&label);
    pane->ScreenToClient(&editor);
    EXPECT_EQ(label.right, before - 60);
    EXPECT_EQ(editor.left, before - 60 + 10);
    t::SavePng(pane->GetSafeHwnd(), ::testing::TempDir() + "values-pane.png");
}

TEST_F(ValuesPaneTest, CompositeValuesNestARowPerMember)
{
    auto* composite = new CQorValueComposite();
    composite->AddValue(new CQorValueSimple(5), L"Min", L"Smallest");
    composite->AddValue(new CQorValueSimple(50), L"Max", L"Largest");
    CQorProperty* range = new CQorProperty(1, composite, L"Range");
    bag->AddProperty(range, 0x7FFFFFFF);
    CPropertyBagSelectionPtr selection = SelectAll();
    pane->SetData(selection.get());
    ASSERT_EQ(pane->GetNbControls(), 1);
    auto* editor = dynamic_cast<CDlgEditValComposite*>(pane->GetControl(0)->m_pEditor);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetNbControls(), 2);
    CDlgEditValueBase* maxEditor = editor->GetControl(1)->m_pEditor;
    CWnd* maxEdit = maxEditor->GetDlgItem(1001);
    t::Click(maxEdit->GetSafeHwnd());
    maxEdit->SendMessage(EM_SETSEL, 0, -1);
    t::TypeText(L"75");
    // Moving to the other member saves the whole composite.
    t::Click(editor->GetControl(0)->m_pEditor->GetDlgItem(1001)->GetSafeHwnd());
    auto* edited = dynamic_cast<CQorValueComposite*>(editor->GetProperty()->GetPropValue());
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->GetValue(1)->GetIntValue(), 75);
    EXPECT_EQ(edited->GetValue(0)->GetIntValue(), 5);
    // Clearing the selection pushes it into the bag.
    selection->Clear();
    pane->SetData(nullptr);
    EXPECT_EQ(dynamic_cast<CQorValueComposite*>(range->GetPropValue())->GetValue(1)->GetIntValue(), 75);
}

}  // namespace
