// The rights editor: groups in the class's order without hidden rights,
// option texts with and without explicit values, a user's change written
// into the class with its dependency rules and every item refreshed, the
// context menu's enable/disable commands, and a second class shown unmarked.
#include <filesystem>

#include "platform/ui/tests/uitest.h"
#include "sharedcore/settings/rightspropertygrid.h"
#include "sharedcore/settings/supervisorrights.h"

namespace {

namespace t = platform::ui::testing;

// A plain class with the rights a test gives it.
class TestRights : public CZunRights
{
public:
    TestRights(std::initializer_list<std::pair<int, int>> rights)
    {
        for (auto [id, value] : rights)
            AddRight(id, value, true);
    }
};

class RightsGridTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"rights", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 700),
                                  nullptr, 0));
    }
    void TearDown() override
    {
        if (grid && grid->GetSafeHwnd())
            grid->DestroyWindow();
        grid.reset();
        host.DestroyWindow();
        UiTest::TearDown();
    }
    void MakeGrid(const CRightsUI* descriptions)
    {
        grid = std::make_unique<CRightsPropertyGridCtrl>(descriptions);
        ASSERT_TRUE(grid->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 5, 415, 695), &host, 41));
    }
    CRightsPropertyGridProperty* Item(int right)
    {
        return dynamic_cast<CRightsPropertyGridProperty*>(grid->FindItemByData(static_cast<DWORD_PTR>(right)));
    }
    CString Shown(int right) { return Item(right)->FormatProperty(); }
    // What the user does to move an option on: a double click on its value.
    void DoubleClickValue(int right)
    {
        CMFCPropertyGridProperty* item = Item(right);
        grid->EnsureVisible(item, TRUE);
        t::ProcessEvents();
        const CRect row = item->GetRect();
        t::DoubleClick(grid->GetSafeHwnd(), POINT{grid->GetLeftColumnWidth() + 20, row.CenterPoint().y});
        t::ProcessEvents();
    }
    void RightClickName(CMFCPropertyGridProperty* item)
    {
        grid->EnsureVisible(item, TRUE);
        t::ProcessEvents();
        const CRect row = item->GetRect();
        t::RightClick(grid->GetSafeHwnd(), POINT{20, row.CenterPoint().y});
        t::ProcessEvents();
    }

    CWnd host;
    std::unique_ptr<CRightsPropertyGridCtrl> grid;
};

boost::intrusive_ptr<CSupervisorRights> Supervisor(CSupervisorRights rights)
{
    return boost::intrusive_ptr<CSupervisorRights>(new CSupervisorRights(rights));
}

}  // namespace

TEST_F(RightsGridTest, SupervisorGroupsInOrderWithoutHiddenRights)
{
    MakeGrid(&CSupervisorRightsUI::GetInstance());
    grid->SetRights(Supervisor(CSupervisorRights::ConstructDefPowerSupervisorRights()));
    const wchar_t* groups[] = {L"General",       L"Manage Projects",        L"Manage Users and Rights",
                               L"Manage Queues", L"Manage Other Resources", L"Manage Reports",
                               L"Server Management", L"Workforce"};
    ASSERT_EQ(grid->GetPropertyCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(grid->GetProperty(i)->GetName(), groups[i]) << i;
    for (int hidden : {1003, 1004, 1012, 1014})
        EXPECT_EQ(grid->FindItemByData(static_cast<DWORD_PTR>(hidden)), nullptr) << hidden;
    ASSERT_NE(Item(50), nullptr);
    EXPECT_EQ(Shown(50), CString(L"Yes"));
    std::filesystem::create_directories(SHAREDCORE_UI_TEST_OUTPUT_DIR);
    EXPECT_TRUE(t::SavePng(host.GetSafeHwnd(), SHAREDCORE_UI_TEST_OUTPUT_DIR "/rights-grid.png"));
}

TEST_F(RightsGridTest, AChangeAppliesTheDependencyRulesAndRefreshesEveryItem)
{
    MakeGrid(&CSupervisorRightsUI::GetInstance());
    CSupervisorRights start = CSupervisorRights::ConstructDefPowerSupervisorRights();
    start.SetValue(50, 2);
    start.SetValue(1, 0);
    start.SetValue(12, 0);
    auto rights = Supervisor(start);
    grid->SetRights(rights);
    EXPECT_EQ(Shown(50), CString(L"Calls Only"));

    // Calls Only -> No -> Yes: each choice reaches the class with its rules.
    DoubleClickValue(50);
    EXPECT_EQ(rights->GetValue(50), 0);
    DoubleClickValue(50);
    EXPECT_EQ(rights->GetValue(50), 1);
    EXPECT_EQ(rights->GetValue(1), 1) << "Is Supervisor follows View Screen";
    EXPECT_EQ(rights->GetValue(12), 1) << "Supervise Own Agents follows View Screen";
    EXPECT_EQ(Shown(1), CString(L"Yes"));
    EXPECT_EQ(Shown(12), CString(L"Yes"));

    // Clearing "Supervise All Agents" clears what depends on it, on screen
    // too, in the same refresh.
    CSupervisorRights expected(*rights);
    expected.SetValue(13, 0, true);
    DoubleClickValue(13);
    EXPECT_EQ(rights->GetValue(13), 0);
    for (int i = 0; i < rights->GetCount(); ++i) {
        const int id = rights->GetItemByPos(i)->GetID();
        EXPECT_EQ(rights->GetValue(id), expected.GetValue(id)) << id;
        if (CRightsPropertyGridProperty* item = Item(id)) {
            EXPECT_EQ(item->GetRightValue().lVal, expected.GetValue(id)) << id;
        }
    }
}

TEST_F(RightsGridTest, ContextMenuEnablesAndDisablesWithoutRules)
{
    MakeGrid(&CSupervisorRightsUI::GetInstance());
    auto rights = Supervisor(CSupervisorRights::ConstructDefPowerSupervisorRights());
    grid->SetRights(rights);
    const int hidden = rights->GetValue(1003);

    // "Disable all items from group" on an item of Manage Queues.
    CMFCPropertyGridProperty* queues = grid->GetProperty(3);
    ASSERT_GT(queues->GetSubItemsCount(), 0);
    t::ChooseInNextPopupMenu(2);
    RightClickName(queues->GetSubItem(0));
    for (int i = 0; i < queues->GetSubItemsCount(); ++i)
        EXPECT_EQ(rights->GetValue(static_cast<int>(queues->GetSubItem(i)->GetData())), 0) << i;
    EXPECT_EQ(rights->GetValue(1), 1) << "other groups stay";

    // "Disable all items": every shown right 0, nothing else touched.
    t::ChooseInNextPopupMenu(4);
    RightClickName(grid->GetProperty(0));
    for (int i = 0; i < rights->GetCount(); ++i) {
        const CRightPropertyPtr right = rights->GetItemByPos(i);
        if (right->IsVisible()) {
            EXPECT_EQ(right->GetValue(), 0) << right->GetID();
        }
    }
    EXPECT_EQ(rights->GetValue(1003), hidden);
    EXPECT_EQ(Shown(1), CString(L"No"));

    // "Enable all items from group" on the group row itself.
    t::ChooseInNextPopupMenu(1);
    RightClickName(grid->GetProperty(0));
    EXPECT_EQ(rights->GetValue(1), 1);
    EXPECT_EQ(rights->GetValue(13), 0) << "another group";
}

TEST_F(RightsGridTest, OptionsWithExplicitValuesAndValuesOutOfRange)
{
    CRightsUI descriptions;
    descriptions.AddDescriptions(TRightsDesc{1, L"Level", L"Tuning", true, L" Low:5 ; High:9 "});
    descriptions.AddDescriptions(TRightsDesc{2, L"Flag", L"Tuning", true, L"No;Yes"});
    MakeGrid(&descriptions);
    boost::intrusive_ptr<CZunRights> rights(new TestRights({{1, 9}, {2, 7}}));
    grid->SetRights(rights);
    ASSERT_EQ(grid->GetPropertyCount(), 1);
    EXPECT_EQ(Shown(1), CString(L"High"));
    EXPECT_EQ(Shown(2), CString(L"No")) << "a value beyond the options shows the first";
    DoubleClickValue(1);
    EXPECT_EQ(Shown(1), CString(L"Low"));
    EXPECT_EQ(rights->GetValue(1), 5) << "the option's own value is stored";

    // A second class of the same kind: its values, nothing marked changed.
    boost::intrusive_ptr<CZunRights> second(new TestRights({{1, 5}, {2, 1}}));
    grid->SetRights(second);
    EXPECT_EQ(Shown(1), CString(L"Low"));
    EXPECT_EQ(Shown(2), CString(L"Yes"));
    EXPECT_FALSE(Item(1)->IsModified());
    EXPECT_FALSE(Item(2)->IsModified());
    EXPECT_EQ(rights->GetValue(1), 5) << "the first class is left alone";
}
