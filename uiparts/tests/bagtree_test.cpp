// The property-bag tree through real input: clicking and Ctrl-clicking
// items builds the selection, Ctrl+C in one editor's tree and Ctrl+V in
// another's copies a section between them through the system clipboard,
// a foreign block under the bag format is refused, Delete removes items.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvaluesimple.h"
#include "corevalues/values/qorvalueoptionarray.h"
#include "platform/ui/shell.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/propedit/propertiesbagtree.h"
#include "uiparts/propedit/propertybagui.h"
#include "uiparts/tests/printers.h"

namespace {

namespace t = platform::ui::testing;
using BagPtr = boost::intrusive_ptr<CQorPropertyBag>;

BagPtr MakeCentre(const wchar_t* name, int queues)
{
    BagPtr root(new CQorPropertyBag(0, name));
    root->AddProperty(new CQorProperty(1, new CQorValueSimple(L"centre"), L"Site"), 0x7FFFFFFF);
    for (int i = 0; i < queues; ++i) {
        CString queueName;
        queueName.Format(L"Queue %d", i + 1);
        auto* q = new CQorPropertyBag(7, queueName);
        q->AddProperty(new CQorProperty(1, new CQorValueSimple(30 + i), L"Timeout"), 0x7FFFFFFF);
        root->AddSubSection(q, 0x7FFFFFFF);
    }
    return root;
}

// One editor: a window holding a bag tree.
struct Editor {
    CWnd host;
    CPropertiesBagTreeCtrl tree;
    BagPtr bag;

    void Open(const BagPtr& b, int x)
    {
        bag = b;
        host.CreateEx(0, AfxRegisterWndClass(0), L"Editor", WS_POPUP | WS_VISIBLE, CRect(x, 0, x + 300, 300), nullptr,
                      0);
        tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_SHOWSELALWAYS, CRect(0, 0, 300, 300), &host, 1006);
        tree.SetData(bag.get());
        tree.Initialize();
    }
    void Close()
    {
        tree.DestroyWindow();
        host.DestroyWindow();
    }
    void ClickItem(HTREEITEM item, bool control = false)
    {
        tree.EnsureVisible(item);
        CRect r;
        tree.GetItemRect(item, &r, TRUE);
        t::Click(tree.GetSafeHwnd(), POINT{r.left + 2, (r.top + r.bottom) / 2}, false, control);
    }
    HTREEITEM ItemOf(CQorProperty* p) { return tree.ItemFromData(reinterpret_cast<DWORD_PTR>(p)); }
};

class BagTreeTest : public UiTest {
protected:
    void TearDown() override
    {
        a.Close();
        b.Close();
        UiTest::TearDown();
    }
    Editor a;
    Editor b;
};

TEST_F(BagTreeTest, ClicksBuildTheSelection)
{
    a.Open(MakeCentre(L"Centre A", 3), 0);
    CQorPropertyBag* q1 = a.bag->GetSubsectionByIdx(0);
    CQorPropertyBag* q3 = a.bag->GetSubsectionByIdx(2);
    a.tree.Expand(a.ItemOf(q1), TVE_EXPAND);
    a.tree.Expand(a.ItemOf(q3), TVE_EXPAND);
    a.ClickItem(a.ItemOf(q1->FindProperty(1)));
    ASSERT_EQ(a.tree.GetCurrentSelection()->GetPropertiesCount(), 1);
    a.ClickItem(a.ItemOf(q3->FindProperty(1)), true);
    CPropertyBagSelection* s = a.tree.GetCurrentSelection();
    ASSERT_EQ(s->GetPropertiesCount(), 1);  // like properties merge into one row
    EXPECT_EQ(s->GetPropertyByIdx(0)->GetSimilarPropertiesCount(), 2);
    EXPECT_EQ(a.tree.GetSelectedCount(), 2u);
}

TEST_F(BagTreeTest, CopyASectionFromOneEditorAndPasteIntoAnother)
{
    a.Open(MakeCentre(L"Centre A", 2), 0);
    b.Open(MakeCentre(L"Centre B", 1), 320);
    CQorPropertyBag* source = a.bag->GetSubsectionByIdx(1);
    a.ClickItem(a.ItemOf(source));
    t::Key('C', false, true);
    t::ProcessEvents();
    ASSERT_EQ(a.tree.GetCurrentSelection()->GetBagsCount(), 1);
    EXPECT_TRUE(a.tree.GetCurrentSelection()->CanCopy());
    ASSERT_TRUE(::OpenClipboard(a.host.GetSafeHwnd()));
    EXPECT_TRUE(::IsClipboardFormatAvailable(::RegisterClipboardFormat(QOR_PROPBAG_CLIPBOARD_FORMAT)));
    ::CloseClipboard();

    b.ClickItem(b.ItemOf(b.bag.get()));
    EXPECT_EQ(b.tree.GetCurrentSelection()->GetBagsCount(), 1);
    t::Key('V', false, true);
    ASSERT_EQ(b.bag->GetNrSubsections(), 2);
    CQorPropertyBag* pasted = b.bag->GetSubsectionByIdx(1);
    EXPECT_EQ(pasted->GetPropName(), CString(L"Queue 2"));
    EXPECT_EQ(pasted->GetIntValueDef(1, 0), 31);
    EXPECT_NE(b.ItemOf(pasted), nullptr);  // the tree shows it
    EXPECT_EQ(a.bag->GetNrSubsections(), 2);  // the source keeps its own
    t::SavePng(b.host.GetSafeHwnd(), ::testing::TempDir() + "bag-tree.png");

    // A foreign block under the bag format pastes nothing.
    ASSERT_TRUE(::OpenClipboard(b.host.GetSafeHwnd()));
    ::EmptyClipboard();
    const char junk[] = "\x01\x00\x00\x00not a bag at all";
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(junk));
    std::memcpy(::GlobalLock(block), junk, sizeof(junk));
    ::GlobalUnlock(block);
    ::SetClipboardData(::RegisterClipboardFormat(QOR_PROPBAG_CLIPBOARD_FORMAT), block);
    ::CloseClipboard();
    b.ClickItem(b.ItemOf(b.bag.get()));
    t::Key('V', false, true);
    EXPECT_EQ(b.bag->GetNrSubsections(), 2);

    // Ctrl+B pastes only the values: a copied timeout onto another queue's.
    CQorProperty* timeout = a.bag->GetSubsectionByIdx(0)->FindProperty(1);  // 30
    a.tree.Expand(a.ItemOf(a.bag->GetSubsectionByIdx(0)), TVE_EXPAND);
    a.ClickItem(a.ItemOf(timeout));
    t::Key('C', false, true);
    CQorPropertyBag* target = b.bag->GetSubsectionByIdx(1);  // the pasted queue, 31
    b.tree.Expand(b.ItemOf(target), TVE_EXPAND);
    b.ClickItem(b.ItemOf(target->FindProperty(1)));
    t::Key('B', false, true);
    EXPECT_EQ(target->GetIntValueDef(1, 0), 30);
    EXPECT_EQ(target->GetNrProperties(), 1) << "a value, not a new property";

    // Delete removes the selected section (the root stays).
    b.ClickItem(b.ItemOf(pasted));
    t::Key(VK_DELETE);
    EXPECT_EQ(b.bag->GetNrSubsections(), 1);
    b.ClickItem(b.ItemOf(b.bag.get()));
    t::Key(VK_DELETE);
    EXPECT_NE(b.tree.GetRootItem(), nullptr);
}

}  // namespace

namespace {

TEST_F(BagTreeTest, MenuKeysAndRenaming)
{
    a.Open(MakeCentre(L"Centre A", 3), 0);
    CQorPropertyBag* q1 = a.bag->GetSubsectionByIdx(0);

    // Ctrl+A on a queue's timeout selects the timeouts of every queue.
    a.tree.Expand(a.ItemOf(q1), TVE_EXPAND);
    a.ClickItem(a.ItemOf(q1->FindProperty(1)));
    t::Key('A', false, true);
    EXPECT_EQ(a.tree.GetSelectedCount(), 3u);
    ASSERT_EQ(a.tree.GetCurrentSelection()->GetPropertiesCount(), 1);
    EXPECT_EQ(a.tree.GetCurrentSelection()->GetPropertyByIdx(0)->GetSimilarPropertiesCount(), 3);

    // "Add New Section" from the context menu of the root.
    CRect r;
    a.tree.GetItemRect(a.ItemOf(a.bag.get()), &r, TRUE);
    t::ChooseInNextPopupMenu(7);
    t::RightClick(a.tree.GetSafeHwnd(), POINT{r.left + 2, (r.top + r.bottom) / 2});
    EXPECT_EQ(a.bag->GetNrSubsections(), 4);

    // F2 renames the focused item through its label.
    CQorPropertyBag* q2 = a.bag->GetSubsectionByIdx(1);
    a.ClickItem(a.ItemOf(q2));
    t::Key(VK_F2);
    t::TypeText(L"Billing");
    t::Key(VK_RETURN);
    EXPECT_EQ(q2->GetPropName(), CString(L"Billing"));
    EXPECT_EQ(a.tree.GetItemText(a.ItemOf(q2)), CString(L"Billing"));

    // A section that may not be renamed refuses F2.
    q2->SetFlags(QOR_PROPERTY_FLAG_NO_RENAME);
    a.ClickItem(a.ItemOf(q2));
    t::Key(VK_F2);
    t::TypeText(L"X");
    t::Key(VK_RETURN);
    EXPECT_EQ(q2->GetPropName(), CString(L"Billing"));

    // "Add New Property" > "Generic Property with Value" > int.
    CQorPropertyBag* q3 = a.bag->GetSubsectionByIdx(2);
    const int before = q3->GetNrProperties();
    CRect q3Rect;
    a.tree.GetItemRect(a.ItemOf(q3), &q3Rect, TRUE);
    t::ChooseInNextPopupMenu(static_cast<UINT>(-static_cast<int>(QOR_TYPE_INT.GetId()) - 100));
    t::RightClick(a.tree.GetSafeHwnd(), POINT{q3Rect.left + 2, (q3Rect.top + q3Rect.bottom) / 2});
    ASSERT_EQ(q3->GetNrProperties(), before + 1);
    CQorProperty* added = q3->GetPropertyByIdx(before);
    ASSERT_NE(added->GetPropValue(), nullptr);
    EXPECT_EQ(added->GetPropValue()->GetFullType(), QOR_TYPE_INT);
    EXPECT_EQ(added->GetPropName(), CString(L"int"));

    // Delete asks first; Cancel keeps the section.
    messageBoxAnswer = IDCANCEL;
    a.ClickItem(a.ItemOf(a.bag->GetSubsectionByIdx(2)));
    t::Key(VK_DELETE);
    EXPECT_EQ(a.bag->GetNrSubsections(), 4);
    EXPECT_FALSE(messageBoxes.empty());
}

}  // namespace

namespace {

TEST_F(BagTreeTest, ShiftArrowsExtendTheSelection)
{
    a.Open(MakeCentre(L"Centre A", 3), 0);
    CQorPropertyBag* q1 = a.bag->GetSubsectionByIdx(0);
    a.ClickItem(a.ItemOf(q1));
    t::Key(VK_DOWN, true);
    t::Key(VK_DOWN, true);
    EXPECT_EQ(a.tree.GetSelectedCount(), 3u);
    EXPECT_EQ(a.tree.GetCurrentSelection()->GetBagsCount(), 1);  // three like queues, one group
    EXPECT_EQ(a.tree.GetCurrentSelection()->GetBagByIdx(0)->GetBagsCount(), 3);
    t::Key(VK_UP);
    EXPECT_EQ(a.tree.GetSelectedCount(), 1u);

    // Shift+Page Down selects through to the new focused item; a plain
    // Page Up leaves one.
    a.ClickItem(a.ItemOf(q1));
    t::Key(VK_NEXT, true);
    HTREEITEM focused = a.tree.GetSelectedItem();
    EXPECT_NE(focused, a.ItemOf(q1));
    EXPECT_GE(a.tree.GetSelectedCount(), 2u);
    EXPECT_TRUE(a.tree.GetItemState(a.ItemOf(q1), TVIS_SELECTED) & TVIS_SELECTED) << "the anchor stays selected";
    t::Key(VK_PRIOR);
    EXPECT_EQ(a.tree.GetSelectedCount(), 1u);
}

TEST_F(BagTreeTest, ShowIdsEndsTheTextsWithTheIds)
{
    a.tree.SetShowIDs(TRUE);
    a.Open(MakeCentre(L"Centre A", 1), 0);
    CQorPropertyBag* q1 = a.bag->GetSubsectionByIdx(0);
    EXPECT_EQ(a.tree.GetItemText(a.ItemOf(q1)), CString(L"Queue 1 > ID=7"));
    EXPECT_EQ(a.tree.GetItemText(a.ItemOf(q1->FindProperty(1))), CString(L"Timeout > ID=1"));
}

TEST_F(BagTreeTest, CollapsingDeselectsWhatItHides)
{
    a.Open(MakeCentre(L"Centre A", 3), 0);
    CQorPropertyBag* q1 = a.bag->GetSubsectionByIdx(0);
    CQorPropertyBag* q2 = a.bag->GetSubsectionByIdx(1);
    a.tree.Expand(a.ItemOf(q1), TVE_EXPAND);
    a.ClickItem(a.ItemOf(q2));
    a.ClickItem(a.ItemOf(q1->FindProperty(1)), true);
    ASSERT_EQ(a.tree.GetSelectedCount(), 2u);
    // Collapse by the user: the expand button left of the item.
    CRect r;
    a.tree.GetItemRect(a.ItemOf(q1), &r, TRUE);
    t::DoubleClick(a.tree.GetSafeHwnd(), POINT{r.left + 2, (r.top + r.bottom) / 2});
    ASSERT_FALSE(a.tree.GetItemState(a.ItemOf(q1), TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_FALSE(a.tree.GetItemState(a.ItemOf(q1->FindProperty(1)), TVIS_SELECTED) & TVIS_SELECTED)
        << "the hidden property is no longer selected";
}

TEST_F(BagTreeTest, AClickOnTheFocusedLabelEditsItAfterTheDoubleClickTime)
{
    a.Open(MakeCentre(L"Centre A", 2), 0);
    a.tree.ModifyStyle(0, TVS_EDITLABELS);
    CQorPropertyBag* q1 = a.bag->GetSubsectionByIdx(0);
    a.ClickItem(a.ItemOf(q1));
    EXPECT_EQ(a.tree.GetEditControl(), nullptr) << "the first click only selects";
    t::ProcessEvents(::GetDoubleClickTime() + 100);
    EXPECT_EQ(a.tree.GetEditControl(), nullptr);
    a.ClickItem(a.ItemOf(q1));
    EXPECT_TRUE(t::WaitFor([&] { return a.tree.GetEditControl() != nullptr; }, ::GetDoubleClickTime() + 2000))
        << "a second click on the focused label edits it";
    t::Key(VK_ESCAPE);
    EXPECT_TRUE(t::WaitFor([&] { return a.tree.GetEditControl() == nullptr; }));
}

}  // namespace

namespace {

// A UI object that offers two commands (and a separator) on every property
// and carries out the first.
struct CommandsUI : CQorPropertyBagUI {
    CommandsUI() : CQorPropertyBagUI(78) {}
    int GetInterfaceCommands(CArray<COptionPair>& commands, CQorProperty*) override
    {
        commands.Add(COptionPair(L"Reset timeout", 501));
        commands.Add(COptionPair(L"", -1));
        commands.Add(COptionPair(L"Refused", 502));
        return 1;
    }
    int ExecuteInterfaceCommand(DWORD command, CQorProperty* property) override
    {
        executed.emplace_back(command, property);
        return command == 501 ? 1 : 0;
    }
    std::vector<std::pair<DWORD, CQorProperty*>> executed;
};

TEST_F(BagTreeTest, ImagesInterfaceCommandsAndMenuSwitches)
{
    BagPtr bag = MakeCentre(L"Centre", 2);
    boost::intrusive_ptr<CommandsUI> ui(new CommandsUI());
    ASSERT_TRUE(bag->SetPropertyBagUI(ui.get()));
    CQorPropertyBag* q1 = bag->GetSubsectionByIdx(0);
    q1->FindProperty(1)->SetFlags(QOR_PROPERTY_FLAG_READONLY);
    a.Open(bag, 0);

    // Images: sections 4/5, properties 0/1, read-only properties 2/3.
    ASSERT_NE(a.tree.GetImageList(TVSIL_NORMAL), nullptr);
    EXPECT_EQ(a.tree.GetImageList(TVSIL_NORMAL)->GetImageCount(), 6);
    struct Case {
        CQorProperty* property;
        int image;
    } cases[] = {{bag.get(), 4}, {bag->FindProperty(1), 0}, {q1->FindProperty(1), 2}};
    for (const Case& c : cases) {
        int image = -1, selected = -1;
        ASSERT_TRUE(a.tree.GetItemImage(a.ItemOf(c.property), image, selected));
        EXPECT_EQ(image, c.image) << c.property->GetPropName().GetString();
        EXPECT_EQ(selected, c.image + 1);
    }
    EXPECT_EQ(a.ItemOf(ui.get()), nullptr) << "the UI object is never shown";

    auto rightClick = [&](CQorProperty* p, UINT choice) {
        HTREEITEM item = a.ItemOf(p);
        a.tree.EnsureVisible(item);
        CRect r;
        a.tree.GetItemRect(item, &r, TRUE);
        t::ChooseInNextPopupMenu(choice);
        t::RightClick(a.tree.GetSafeHwnd(), POINT{r.left + 2, (r.top + r.bottom) / 2});
    };

    // The UI object's commands follow the tree's own, from id 15 on.
    CQorProperty* site = bag->FindProperty(1);
    rightClick(site, 15);
    ASSERT_EQ(ui->executed.size(), 1u);
    EXPECT_EQ(ui->executed[0], std::make_pair(DWORD(501), site));
    rightClick(site, 17);  // refused by the UI object: a beep, nothing else
    ASSERT_EQ(ui->executed.size(), 2u);
    EXPECT_EQ(ui->executed[1].first, DWORD(502));

    // Groups switched off are not offered.
    T_EditPropertiesTreeParams params;
    a.tree.GetParams(params);
    params.bInterfaceCommands = 0;
    params.bEditCommands = 0;
    params.bSectionCommands = 0;
    a.tree.SetParams(params);
    rightClick(site, 15);
    EXPECT_EQ(ui->executed.size(), 2u);
    const int sections = bag->GetNrSubsections();
    rightClick(bag.get(), 7);  // "Add New Section"
    rightClick(bag->GetSubsectionByIdx(1), 5);  // "Delete"
    EXPECT_EQ(bag->GetNrSubsections(), sections);
    EXPECT_TRUE(messageBoxes.empty()) << "no delete was offered, so none was confirmed";

    // With the edit group back but outside a sub-menu, Delete is on the menu itself.
    params.bEditCommands = 1;
    params.bEditSubMenu = 0;
    a.tree.SetParams(params);
    rightClick(bag->GetSubsectionByIdx(1), 5);
    EXPECT_EQ(bag->GetNrSubsections(), sections - 1);
}

}  // namespace
