// The multi-check pop-up menu: ticks several items through real clicks,
// stays open, and hands the ticked values to the apply command.
#include <vector>

#include "platform/ui/tests/uitest.h"
#include "uiparts/controls/multicheckmenu.h"

namespace {

namespace t = platform::ui::testing;

class Receiver : public CWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(LOWORD(wParam));
        CQorMultiCheckPopupMenuWnd::GetCheckedItems(valuesAtApply);
        return CWnd::OnCommand(wParam, lParam);
    }
    std::vector<UINT> commands;
    CArray<int, const int&> valuesAtApply;
};

class MultiCheckMenuTest : public UiTest {};

TEST_F(MultiCheckMenuTest, TicksStayUntilApplyCollectsThem)
{
    Receiver receiver;
    ASSERT_TRUE(receiver.CreateEx(0, AfxRegisterWndClass(0), L"r", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100),
                                  nullptr, 0));
    auto* menu = static_cast<CQorMultiCheckPopupMenuWnd*>(CExtPopupMenuWnd::InstantiatePopupMenu(
        receiver.GetSafeHwnd(), RUNTIME_CLASS(CQorMultiCheckPopupMenuWnd), nullptr, 0));
    ASSERT_TRUE(menu && menu->CreatePopupMenu(receiver.GetSafeHwnd()));
    menu->AddTitleItem(L"Queues");
    menu->AddTitleItem(L"Queues shown");
    EXPECT_EQ(menu->ItemFindPosForCmdID(CQorMultiCheckPopupMenuWnd::kTitleId), 0) << "one title";
    menu->AddApplyItem(L"Apply", 777);
    EXPECT_EQ(menu->AddCheckItem(L"Sales", 10, 1), 2);
    menu->AddCheckItem(L"Support", 20, 0);
    menu->AddCheckItem(L"Billing", 30, 0);
    const int apply = menu->ItemFindPosForCmdID(777);
    EXPECT_EQ(apply, menu->ItemGetCount() - 1) << "check items go above the apply item";

    // Untick Sales, tick Support, click the title (nothing happens), apply.
    for (UINT choice : {CQorMultiCheckPopupMenuWnd::kFirstCheckId, CQorMultiCheckPopupMenuWnd::kFirstCheckId + 1,
                        CQorMultiCheckPopupMenuWnd::kTitleId, 777u})
        t::ChooseInNextPopupMenu(choice);
    EXPECT_TRUE(menu->TrackPopupMenu(0, 50, 50));
    t::ProcessEvents();
    EXPECT_EQ(receiver.commands, std::vector<UINT>{777});
    ASSERT_EQ(receiver.valuesAtApply.GetSize(), 1);
    EXPECT_EQ(receiver.valuesAtApply[0], 20);
    receiver.DestroyWindow();
}

}  // namespace
