// The night messages dialog over a derived dialog that keeps its messages
// in memory: the filters (queue, ANI and DNIS parts typed with a half-second
// delay, new and unsolved), the buttons each selection allows, marking
// solved, the remembered filter, and a dialog the user may not open.
#include <filesystem>
#include <string>
#include <vector>

#include "baselib/sysinfo/appversion.h"
#include "platform/ini.h"
#include "platform/ui/extcmd.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/recording/dlgnightmessages.h"

namespace {

namespace t = platform::ui::testing;
using NL = CNightMessagesListCtrl;

S_NIGHT_MESSAGE_PTR Message(int id, const wchar_t* ani, const wchar_t* dnis, int queue, int listened = 0,
                            int listenedBy = -1, int solved = 0, int solvedBy = -1)
{
    S_NIGHT_MESSAGE_PTR m(new S_NIGHT_MESSAGE);
    m->m_nMessageID = id;
    m->m_strANI = ani;
    m->m_strDNIS = dnis;
    m->m_nQueueID = queue;
    m->m_nListened = listened;
    m->m_nListenedBy = listenedBy;
    m->m_nSolved = solved;
    m->m_nSolvedBy = solvedBy;
    m->m_strFileName.Format(L"night%d.wav", id);
    return m;
}

class TestNightMessages : public CDlgNightMessagesBase
{
public:
    void OnLoadNightMessagesFromDB(int) override
    {
        ++loads;
        m_arrMessages.RemoveAll();
        for (const auto& m : stored)
            m_arrMessages.Add(m);
    }
    void FillQueues() override
    {
        m_cbQueues.ResetContent();
        const std::pair<const wchar_t*, int> queues[] = {{L"All", NIGHT_MESSAGES_ALL_QUEUES}, {L"Sales", 1}, {L"Support", 2}};
        for (const auto& [name, id] : queues)
            m_cbQueues.SetItemData(m_cbQueues.AddString(name), static_cast<DWORD_PTR>(id));
        m_cbQueues.SetCurSel(0);
    }
    BOOL CanManageMessages() override { return manage; }
    BOOL CanDeleteMessages() override { return canDelete; }
    BOOL CanDeletePermanently() override { return TRUE; }
    void DeletePermanently() override {}
    BOOL IsConnected() override { return connected; }
    void DeleteNightMessages() override {}
    int SetSolved(int id) override
    {
        solvedAsked.push_back(id);
        return id == 3 ? -1 : 7;
    }
    int SetListened(int) override { return 7; }

    std::vector<S_NIGHT_MESSAGE_PTR> stored;
    std::vector<int> solvedAsked;
    int loads = 0;
    BOOL manage = TRUE, canDelete = TRUE, connected = TRUE;
};

class NightMessagesTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        const CString ini = CCurrentAppVersion::GetInstance().GetIniFullPath();
        ::WritePrivateProfileString(L"NIGTH_MESSAGES_LAST_DLG_SETTINGS", nullptr, nullptr, ini);
        dialog.stored = {Message(1, L"0612345", L"800", 1), Message(2, L"0612999", L"801", 2, 0, 4),
                         Message(3, L"0799123", L"800", 1, 0, -1, 0, 5), Message(4, L"ABC12", L"900", 2, 1)};
    }
    void TearDown() override
    {
        if (dialog.GetSafeHwnd())
            dialog.DestroyWindow();
        UiTest::TearDown();
    }
    void Open()
    {
        ASSERT_TRUE(dialog.CreateDlgNightMessages(nullptr));
        dialog.ShowWindow(SW_SHOW);
        ASSERT_TRUE(t::WaitFor([&] { return dialog.loads > 0; }));
    }
    std::vector<int> Shown()
    {
        std::vector<int> ids;
        NL& list = dialog.GetList();
        for (int i = 0; i < list.GetItemCount(); ++i) {
            S_NIGHT_MESSAGE_PTR m;
            if (list.GetListItem(i, m))
                ids.push_back(m->m_nMessageID);
        }
        return ids;
    }
    BOOL Enabled(int id) { return dialog.GetDlgItem(id)->IsWindowEnabled(); }
    void Select(std::initializer_list<int> rows)
    {
        NL& list = dialog.GetList();
        list.SetItemState(-1, 0, LVIS_SELECTED);
        for (int row : rows)
            list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        t::ProcessEvents();
    }

    TestNightMessages dialog;
};

TEST_F(NightMessagesTest, FiltersCombineQueueNumbersAndState)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3, 4}));
    std::filesystem::create_directories(SHAREDCORE_UI_TEST_OUTPUT_DIR);
    EXPECT_TRUE(t::SavePng(dialog.GetSafeHwnd(), SHAREDCORE_UI_TEST_OUTPUT_DIR "/night-messages.png"));

    // Typed digits match anywhere in the ANI, after the typing stops.
    dialog.GetDlgItem(1001)->SetFocus();
    t::TypeText(L"99");
    EXPECT_EQ(Shown().size(), 4u);
    ASSERT_TRUE(t::WaitFor([&] { return Shown().size() == 2; }, 3000));
    EXPECT_EQ(Shown(), (std::vector<int>{2, 3}));
    // Letters match with case.
    dialog.SetDlgItemText(1001, L"abc");
    ASSERT_TRUE(t::WaitFor([&] { return Shown().empty(); }, 3000));
    dialog.SetDlgItemText(1001, L"BC1");
    ASSERT_TRUE(t::WaitFor([&] { return Shown() == std::vector<int>{4}; }, 3000));
    dialog.SetDlgItemText(1001, L"");
    ASSERT_TRUE(t::WaitFor([&] { return Shown().size() == 4; }, 3000));

    struct Case {
        int queueIndex;
        bool newOnly, unsolvedOnly;
        const wchar_t* dnis;
        std::vector<int> shown;
    } cases[] = {
        {1, false, false, L"", {1, 3}},
        {2, false, false, L"", {2, 4}},
        {0, true, false, L"", {1, 3}},     // listened or with a listener: not new
        {0, false, true, L"", {1, 2, 4}},  // a solver counts as solved
        {0, true, true, L"", {1}},
        {0, false, false, L"80", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queueIndex * 100 + c.newOnly * 10 + c.unsolvedOnly);
        dialog.SetDlgItemText(1002, c.dnis);
        dialog.GetQueues().SetCurSel(c.queueIndex);
        dialog.CheckDlgButton(1003, c.newOnly ? BST_CHECKED : BST_UNCHECKED);
        dialog.CheckDlgButton(1004, c.unsolvedOnly ? BST_CHECKED : BST_UNCHECKED);
        ASSERT_TRUE(t::WaitFor([&] { return Shown() == c.shown; }, 3000));
    }
}

TEST_F(NightMessagesTest, ButtonsFollowTheSelectionTheLinkAndTheRights)
{
    dialog.canDelete = FALSE;
    ASSERT_NO_FATAL_FAILURE(Open());
    const int mark = 1007, save = 1015, permanent = 1008, del = 1006, play = 1014;
    Select({});
    for (int id : {mark, save, permanent, del, play})
        EXPECT_FALSE(Enabled(id)) << id;
    Select({0});
    EXPECT_TRUE(Enabled(mark));
    EXPECT_TRUE(Enabled(save));
    EXPECT_TRUE(Enabled(permanent));
    EXPECT_FALSE(Enabled(del));   // no right to delete
    EXPECT_FALSE(Enabled(play));  // nothing can play recordings here
    dialog.connected = FALSE;
    Select({0, 1});
    for (int id : {mark, save, permanent, del, play})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(dialog.GetList().getSelANI(), CString(L"0612345"));
    // The context menu's commands live while the dialog does.
    for (UINT command : {6u, 7u, 1014u, 1015u})
        EXPECT_NE(g_CmdManager->CmdGetPtr(L"CDlgNightMessagesBase", command), nullptr) << command;
    dialog.DestroyWindow();
    EXPECT_EQ(g_CmdManager->CmdGetPtr(L"CDlgNightMessagesBase", 1014), nullptr);
}

TEST_F(NightMessagesTest, MarkingSolvedKeepsTheRowUntilTheNextFilter)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    dialog.CheckDlgButton(1004, BST_CHECKED);
    dialog.OnFilter();
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 4}));
    Select({0, 1});
    t::Click(dialog.GetDlgItem(1007)->GetSafeHwnd());
    EXPECT_EQ(dialog.solvedAsked, (std::vector<int>{1, 2}));
    EXPECT_EQ(dialog.stored[0]->m_nSolved, 1);
    EXPECT_EQ(dialog.stored[0]->m_nSolvedBy, 7);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(dialog.GetList().GetCellText(NL::COL_DELETED, 0), CString(L"No"));
    dialog.OnFilter();
    EXPECT_EQ(Shown(), (std::vector<int>{4}));

    // Off the link: refused with a message, nothing asked.
    dialog.connected = FALSE;
    dialog.OnMark();
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, std::wstring(L"You must be connected to server to solve night messages!"));
    dialog.OnBnClickedButtonSave();
    ASSERT_EQ(messageBoxes.size(), 2u);
    EXPECT_EQ(messageBoxes[1].text, std::wstring(L"You have to be connected with the server in order to do that!"));
    EXPECT_EQ(dialog.solvedAsked.size(), 2u);
}

TEST_F(NightMessagesTest, TheLastFilterIsRememberedAndAnUnknownQueueIsIgnored)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    dialog.GetQueues().SetCurSel(2);
    dialog.CheckDlgButton(1003, BST_CHECKED);
    EXPECT_TRUE(dialog.SaveLastDlgSettings());
    dialog.DestroyWindow();

    TestNightMessages again;
    again.stored = dialog.stored;
    ASSERT_TRUE(again.CreateDlgNightMessages(nullptr));
    EXPECT_EQ(again.GetQueues().GetCurSel(), 2);
    EXPECT_EQ(again.IsDlgButtonChecked(1003), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(again.IsDlgButtonChecked(1004), static_cast<UINT>(BST_UNCHECKED));
    again.DestroyWindow();

    const CString ini = CCurrentAppVersion::GetInstance().GetIniFullPath();
    ::WritePrivateProfileString(L"NIGTH_MESSAGES_LAST_DLG_SETTINGS", L"QUEUEID", L"77", ini);
    TestNightMessages unknown;
    ASSERT_TRUE(unknown.CreateDlgNightMessages(nullptr));
    EXPECT_EQ(unknown.GetQueues().GetCurSel(), 0);
    unknown.DestroyWindow();
}

TEST_F(NightMessagesTest, AUserWhoMayNotManageMessagesSeesTheDialogClose)
{
    dialog.manage = FALSE;
    ASSERT_TRUE(dialog.CreateDlgNightMessages(nullptr));
    ASSERT_TRUE(t::WaitFor([&] { return !dialog.GetSafeHwnd() || !dialog.IsWindowVisible(); }));
    EXPECT_EQ(dialog.loads, 0);
}

}  // namespace
