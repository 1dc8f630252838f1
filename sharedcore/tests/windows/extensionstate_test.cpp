// The extension state view: icons from agent, hook, call, auto-answer and
// expiry; the context menu's view and management entries; updates inserting
// in sort order with the selection kept; commands reaching the deriving window.
#include <filesystem>
#include <vector>

#include "platform/ui/resources.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgextensionstate.h"

namespace {

namespace t = platform::ui::testing;

class Extension : public CExtensionStateBase
{
public:
    Extension(int id, const wchar_t* text, int type, int offHook, const wchar_t* line, int autoAnswer,
              const wchar_t* agent, int expired)
        : CExtensionStateBase(id, offHook, line, -1, L"", autoAnswer, agent, expired), m_text(text), m_type(type)
    {
    }
    CString GetExtension() const override { return m_text; }
    int GetType() const override { return m_type; }
    CString m_text;
    int m_type;
};

CExtensionStateBasePtr Ext(int id, const wchar_t* text, int type = 1, int offHook = 0, const wchar_t* line = L"",
                           int autoAnswer = 0, const wchar_t* agent = L"", int expired = 0)
{
    return new Extension(id, text, type, offHook, line, autoAnswer, agent, expired);
}

TEST(ExtensionIcons, AgentHookCallAutoAnswerAndExpiryPickTheIcon)
{
    struct Case {
        int type, offHook;
        const wchar_t* line;
        int autoAnswer;
        const wchar_t* agent;
        int expired, icon;
    };
    const Case cases[] = {
        {1, 1, L"L1", 0, L"AG01", 0, 7},  {1, 1, L"L1", 0, L"AG01", 1, 21}, {1, 0, L"", 0, L"AG01", 0, 5},
        {1, 1, L"", 0, L"AG01", 0, 6},    {4, 0, L"", 1, L"AG01", 0, 11},   {7, 1, L"L1", 1, L"AG01", 0, 13},
        {4, 1, L"", 0, L"AG01", 0, 9},    {4, 1, L"", 1, L"", 0, 4},        {7, 1, L"", 0, L"", 0, 3},
        {4, 0, L"", 0, L"", 0, 2},        {1, 1, L"", 0, L"", 0, 1},        {1, 0, L"", 0, L"", 1, 14},
    };
    for (const Case& c : cases) {
        CExtensionStateBasePtr state = Ext(1, L"2001", c.type, c.offHook, c.line, c.autoAnswer, c.agent, c.expired);
        EXPECT_EQ(CViewExtensionListCtrl::ImageIndex(state.get()), c.icon)
            << "type " << c.type << " offHook " << c.offHook << " agent " << CStringA(c.agent).GetString();
    }
    EXPECT_EQ(CViewExtensionListCtrl::ImageIndex(nullptr), 0);
}

class RecordingExtensions : public CDlgExtensionStateBase
{
public:
    explicit RecordingExtensions(int manage) : CDlgExtensionStateBase(IDD_ZUN_EXTENSIONS_POPUP, nullptr), m_manage(manage) {}
    void OnPopupCommand(int command, int row) override
    {
        m_commands.emplace_back(command, row);
        CDlgExtensionStateBase::OnPopupCommand(command, row);
    }
    int CanManageExtensions() override { return m_manage; }
    void RightClickRow(int row)
    {
        CRect cell;
        if (row >= 0)
            GetList().GetItemRect(row, cell, LVIR_LABEL);
        else
            cell = CRect(5, 200, 6, 201);
        t::RightClick(GetList().m_hWnd, cell.CenterPoint());
    }
    int m_manage;
    std::vector<std::pair<int, int>> m_commands;
};

class ExtensionViewTest : public UiTest
{
protected:
    CExtensionStateBaseArraySorted Collection()
    {
        CExtensionStateBaseArraySorted states;
        states.Add(Ext(10, L"2001"));
        states.Add(Ext(30, L"2003", 102, 0, L"", 0, L"", 1));
        return states;
    }
};

TEST_F(ExtensionViewTest, AnUnknownExtensionIsInsertedInOrderAndTheSelectionStays)
{
    RecordingExtensions view(1);
    ASSERT_TRUE(view.Create(IDD_ZUN_EXTENSIONS_POPUP, nullptr));
    view.RefreshData(Collection(), 1);
    CViewExtensionListCtrl& list = view.GetList();
    ASSERT_EQ(list.GetItemCount(), 2);
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    view.UpdateExtensionState(Ext(20, L"2002", 1, 1));
    t::ProcessEvents();
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(1, 0), CString(L"2002"));
    EXPECT_EQ(list.GetItemText(1, 1), CString(L"SIP"));
    EXPECT_EQ(list.GetItemText(1, 2), CString(L"Off Hook"));
    EXPECT_EQ(list.GetItemText(2, 1), CString(L"Sip Registrar"));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2) << "the selected extension 2003 stays selected";
    // A known extension is replaced in place.
    view.UpdateExtensionState(Ext(10, L"2001", 1, 1, L"L7", 0, L"AG01"));
    EXPECT_EQ(list.GetItemText(0, 2), CString(L"Off Hook"));
    EXPECT_EQ(list.GetItemCount(), 3);
    // Ignored: null and negative ids.
    view.UpdateExtensionState(nullptr);
    view.UpdateExtensionState(Ext(-1, L"x"));
    EXPECT_EQ(list.GetItemCount(), 3);
    view.RemoveAll();
    EXPECT_EQ(list.GetItemCount(), 0);
    view.DestroyWindow();
}

TEST_F(ExtensionViewTest, TheMenuOffersManagementOnlyOnARowOfAWindowThatMayManage)
{
    RecordingExtensions view(1);
    ASSERT_TRUE(view.Create(IDD_ZUN_EXTENSIONS_POPUP, nullptr));
    view.ShowWindow(SW_SHOW);
    view.RefreshData(Collection(), 1);
    // The expired registrar extension offers "Unregister".
    t::ChooseInNextPopupMenu(ZUN_EXT_CMD_UNREGISTER);
    view.RightClickRow(1);
    ASSERT_EQ(view.m_commands.size(), 1u);
    EXPECT_EQ(view.m_commands[0], std::make_pair(static_cast<int>(ZUN_EXT_CMD_UNREGISTER), 1));
    // A plain extension: ring and reset, no unregister.
    CMenu menu;
    view.m_commands.clear();
    t::ChooseInNextPopupMenu(ZUN_EXT_CMD_RING);
    view.RightClickRow(0);
    EXPECT_EQ(view.m_commands, (std::vector<std::pair<int, int>>{{ZUN_EXT_CMD_RING, 0}}));
    // Below the rows only the views; "Details" re-fits the state column.
    view.m_commands.clear();
    t::ChooseInNextPopupMenu(ZUN_EXT_CMD_SMALL_ICONS);
    view.RightClickRow(-1);
    EXPECT_EQ(view.m_commands, (std::vector<std::pair<int, int>>{{ZUN_EXT_CMD_SMALL_ICONS, -1}}));
    EXPECT_EQ(view.GetList().GetStyle() & LVS_TYPEMASK, static_cast<DWORD>(LVS_SMALLICON));
    view.DestroyWindow();
}

TEST_F(ExtensionViewTest, AWindowThatMayNotManageOffersOnlyTheViews)
{
    RecordingExtensions view(0);
    ASSERT_TRUE(view.Create(IDD_ZUN_EXTENSIONS_POPUP, nullptr));
    view.ShowWindow(SW_SHOW);
    view.RefreshData(Collection(), 1);
    EXPECT_TRUE(view.GetList().IsWindowEnabled());
    t::ChooseInNextPopupMenu(ZUN_EXT_CMD_RING);  // not there: the menu closes without a choice
    view.RightClickRow(0);
    EXPECT_TRUE(view.m_commands.empty());
    view.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(ExtensionViewTest, EveryStateHasItsOwnPicture)
{
    RecordingExtensions view(1);
    ASSERT_TRUE(view.Create(IDD_ZUN_EXTENSIONS_POPUP, nullptr));
    CImageList* small = view.GetList().GetImageList(LVSIL_SMALL);
    CImageList* large = view.GetList().GetImageList(LVSIL_NORMAL);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    ASSERT_EQ(large->GetImageCount(), CViewExtensionListCtrl::kIconCount);
    // No two states look alike (a missing resource would be a plain square).
    std::vector<QImage> seen;
    for (int i = 0; i < CViewExtensionListCtrl::kIconCount; ++i) {
        const platform::ui::BitmapResource* res = platform::ui::FindBitmap(IDI_ZUN_EXTENSION_ICONS[i]);
        ASSERT_NE(res, nullptr) << i;
        const QImage image(reinterpret_cast<const uchar*>(res->pixels), res->width, res->height, QImage::Format_ARGB32);
        for (const QImage& other : seen)
            EXPECT_NE(image, other) << i;
        seen.push_back(image.copy());
    }
    view.RefreshData(Collection(), 1);
    view.UpdateExtensionState(Ext(20, L"2002", 1, 1, L"L7", 0, L"AG01"));
    view.ShowWindow(SW_SHOW);
    std::filesystem::create_directories(SHAREDCORE_UI_TEST_OUTPUT_DIR);
    EXPECT_TRUE(t::SavePng(view.GetSafeHwnd(), SHAREDCORE_UI_TEST_OUTPUT_DIR "/extensions.png"));
    view.DestroyWindow();
}

}  // namespace
