// The supervisor's night messages window against the server double and the
// demonstration centre: opened by its command, it lists the
// centre's messages, filters them, tells the server what was solved, saves
// a message's recording through the server's file transfer, and deletes
// (permanently only when confirmed). A PNG of the window is saved for a
// person to look at.
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/ccserver.h"
#include "platform/odbc/database.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "platform/textconv.h"
#include "platform/ui/testing.h"
#include "testsupport/centredatabase.h"
#include "supervisor/shell/mainframe.h"
#include "supervisor/shell/superapp.h"
#include "supervisor/shell/supervisorcommands.h"
#include "supervisor/shell/supnightmessages.h"

namespace t = platform::ui::testing;
namespace fs = std::filesystem;

namespace {

constexpr UINT IDC_ANI = 1001, IDC_INCLUDE_DELETED = 1005, IDC_DELETE = 1006, IDC_MARK = 1007,
               IDC_PERMANENT_DELETE = 1008, IDC_REFRESH = 1009, IDC_CLOSE = 1011, IDC_SAVE = 1015,
               IDC_SINCE = 1016;

// The ANIs the list shows, top to bottom.
std::vector<std::wstring> ShownANIs(CNightMessages& window)
{
    std::vector<std::wstring> anis;
    CNightMessagesListCtrl& list = window.GetList();
    for (int row = 0; row < list.GetItemCount(); ++row) {
        CNightMessagesListCtrl::ItemPtr item;
        if (list.GetListItem(row, item) && item)
            anis.emplace_back(item->m_strANI.GetString());
    }
    return anis;
}

// What the command's update handler says.
bool CommandEnabled(CMainFrame& frame, UINT id)
{
    class Recorder : public CCmdUI
    {
    public:
        void Enable(BOOL on) override { m_enabled = on != FALSE; }
        bool m_enabled = false;
    } recorder;
    recorder.m_nID = id;
    frame.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &recorder, nullptr);
    return recorder.m_enabled;
}

void ClickRow(CNightMessages& window, int row, bool control = false)
{
    CRect rect;
    window.GetList().GetItemRect(row, &rect, LVIR_BOUNDS);
    t::Click(window.GetList().GetSafeHwnd(), CPoint(rect.left + 20, rect.CenterPoint().y), false, control);
    t::ProcessEvents();
}

void ClickButton(CNightMessages& window, UINT id)
{
    t::Click(window.GetDlgItem(id)->GetSafeHwnd());
    t::ProcessEvents();
}

class NightMessagesWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        t::SetMessageBoxHandler([this](const t::MessageBoxRequest& request) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_boxes.push_back(request.text);
            return m_answer;
        });
    }
    void TearDown() override
    {
        t::SetMessageBoxHandler({});
        t::SetFolderPickerHandler(nullptr);
    }
    std::vector<std::wstring> Boxes()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_boxes;
    }

    std::mutex m_lock;
    std::vector<std::wstring> m_boxes;
    int m_answer = IDNO;
};

TEST_F(NightMessagesWindow, OpensFromTheMenuListsFiltersSolvesSavesAndDeletes)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    const fs::path root = qortest::MakePrivateTempFolder("qor-night-");
    const fs::path recordings = root / "recordings", saved = root / "saved";
    fs::create_directories(recordings / "night");
    fs::create_directories(saved);
    std::ofstream(recordings / "night" / "msg-0001.wav", std::ios::binary) << "RIFF-first-message";

    qortest::CcServer server;
    std::string failure;
    ASSERT_TRUE(server.Start({"--db", platform::WideToUtf8(connect.GetString()), "--recordings", recordings.string()},
                             failure))
        << failure;
    CSuperApp app;
    const std::wstring zunip = L"/ZUNIP=127.0.0.1:" + std::to_wstring(server.Port());
    const wchar_t* argv[] = {L"Supervisor", L"/USUP1", L"/Psecret", zunip.c_str()};
    app.SetCommandLine(4, argv);
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(t::WaitFor([&] { return server.Transcript().find("recv 301") != std::string::npos; }, 20000))
        << server.Transcript();
    ASSERT_TRUE(t::WaitFor([&] { return CDataManager::GetInstance().m_arrQueues.GetItemByID(10) != nullptr; }, 10000));

    // "Recording", "Night Messages...": offered to a supervisor with the
    // right; the window opens with the messages of the last day that are not
    // deleted, newest first, and the command stays off while it is open.
    ASSERT_TRUE(CommandEnabled(*frame, supcmd::ID_NIGHT_MESSAGES));
    frame->SendMessage(WM_COMMAND, supcmd::ID_NIGHT_MESSAGES, 0);
    ASSERT_NE(frame->GetNightMessages(), nullptr);
    EXPECT_FALSE(CommandEnabled(*frame, supcmd::ID_NIGHT_MESSAGES));
    CNightMessages& window = *frame->GetNightMessages();
    EXPECT_TRUE(window.IsWindowVisible());
    ASSERT_TRUE(t::WaitFor([&] { return window.GetList().GetItemCount() == 4; }, 5000))
        << window.GetList().GetItemCount();
    EXPECT_EQ(ShownANIs(window),
              (std::vector<std::wstring>{L"0401555101", L"0401555102", L"0729555103", L"0401555104"}));
    CQorComboBox& queues = window.GetQueues();
    ASSERT_GT(queues.GetCount(), 1);
    EXPECT_EQ(static_cast<int>(queues.GetItemData(queues.GetCurSel())), NIGHT_MESSAGES_ALL_QUEUES);
    const int afterHours = queues.FindStringExact(-1, L"After Hours");
    ASSERT_GE(afterHours, 0);
    EXPECT_EQ(queues.GetItemData(afterHours), 10U);
    CString queueCell = window.GetList().GetItemText(0, CNightMessagesListCtrl::COL_QUEUE);
    EXPECT_STREQ(queueCell.GetString(), L"After Hours");
    EXPECT_FALSE(window.GetDlgItem(IDC_MARK)->IsWindowEnabled()) << "nothing selected";
    EXPECT_TRUE(window.GetDlgItem(IDC_PERMANENT_DELETE)->IsWindowVisible()) << "SUP1 may delete permanently";

    // Older and deleted messages come with the filter choices.
    window.SetDlgItemText(IDC_SINCE, L"");
    ClickButton(window, IDC_REFRESH);
    EXPECT_EQ(window.GetList().GetItemCount(), 5);
    ClickButton(window, IDC_INCLUDE_DELETED);
    EXPECT_EQ(window.GetList().GetItemCount(), 6);
    EXPECT_EQ(window.GetMessages().GetSize(), 6);

    // Typing part of a calling number filters half a second later.
    t::Click(window.GetDlgItem(IDC_ANI)->GetSafeHwnd());
    t::TypeText(L"0729");
    ASSERT_TRUE(t::WaitFor([&] { return window.GetList().GetItemCount() == 2; }, 3000));
    EXPECT_EQ(ShownANIs(window), (std::vector<std::wstring>{L"0729555103", L"0729555105"}));
    t::Click(window.GetDlgItem(IDC_ANI)->GetSafeHwnd());
    for (int i = 0; i < 4; ++i)
        t::Key(VK_BACK);
    ASSERT_TRUE(t::WaitFor([&] { return window.GetList().GetItemCount() == 6; }, 3000));

    // "Mark solved" tells the server and names the supervisor as solver.
    ClickRow(window, 0);
    ASSERT_TRUE(window.GetDlgItem(IDC_MARK)->IsWindowEnabled());
    ClickButton(window, IDC_MARK);
    EXPECT_TRUE(t::WaitFor([&] { return server.Transcript().find("recv 338") != std::string::npos; }, 5000))
        << server.Transcript();
    // Message 1, agent 1, then the solved notice's fixed fields (separator 1 is U+00A6).
    EXPECT_NE(server.Transcript().find("recv 338 NETMSG_NIGHT_MESSAGE_UPDATE 1\xc2\xa6" "1\xc2\xa6" "1\xc2\xa6" "0\xc2\xa6" "1\xc2\xa6" "0"),
              std::string::npos)
        << server.Transcript();
    EXPECT_EQ(window.GetList().GetItemText(0, CNightMessagesListCtrl::COL_SOLVED_BY),
              window.GetList().GetItemText(2, CNightMessagesListCtrl::COL_SOLVED_BY))
        << "solved by SUP1, as the message solved before";

    // "Save": the server sends the recording, which lands in the folder chosen.
    const std::wstring chosen = saved.wstring();
    t::SetFolderPickerHandler([&](const std::wstring&, const std::wstring&) -> std::optional<std::wstring> { return chosen; });
    ClickButton(window, IDC_SAVE);
    ASSERT_TRUE(t::WaitFor([&] { return fs::exists(saved / "msg-0001.wav"); }, 10000)) << server.Transcript();
    t::ProcessEvents(50);
    std::ifstream in(saved / "msg-0001.wav", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "RIFF-first-message");
    EXPECT_NE(server.Transcript().find("recv 304"), std::string::npos);

    t::ProcessEvents(50);
    fs::create_directories(SUPERVISOR_TEST_OUTPUT_DIR);
    EXPECT_TRUE(t::SavePng(window.GetSafeHwnd(), std::string(SUPERVISOR_TEST_OUTPUT_DIR) + "/supervisor-night-messages.png"));

    // "Delete" marks the second message deleted in the centre.
    ClickButton(window, IDC_INCLUDE_DELETED);
    ASSERT_EQ(window.GetList().GetItemCount(), 5);
    ClickRow(window, 1);
    ClickButton(window, IDC_DELETE);
    EXPECT_EQ(window.GetList().GetItemCount(), 4);
    EXPECT_EQ(qortest::QueryInt(connect, L"SELECT Deleted FROM NightMessages WHERE MessageID = 2"), 1);

    // "Permanent delete" asks first; No keeps the row, Yes removes it.
    const size_t boxes = Boxes().size();
    ClickRow(window, 0);
    ClickButton(window, IDC_PERMANENT_DELETE);
    ASSERT_EQ(Boxes().size(), boxes + 1);
    EXPECT_NE(Boxes().back().find(L"deleted permanently"), std::wstring::npos);
    EXPECT_EQ(qortest::QueryInt(connect, L"SELECT COUNT(*) FROM NightMessages WHERE MessageID = 1"), 1);
    m_answer = IDYES;
    ClickRow(window, 0);
    ClickButton(window, IDC_PERMANENT_DELETE);
    EXPECT_EQ(qortest::QueryInt(connect, L"SELECT COUNT(*) FROM NightMessages WHERE MessageID = 1"), 0);
    EXPECT_EQ(window.GetList().GetItemCount(), 3);

    // While it is open the command stays off; "Close" ends it and the frame
    // forgets it, so the command makes a new one.
    ClickButton(window, IDC_CLOSE);
    ASSERT_TRUE(t::WaitFor([&] { return frame->GetNightMessages() == nullptr; }, 5000));
    EXPECT_TRUE(CommandEnabled(*frame, supcmd::ID_NIGHT_MESSAGES));
    frame->SendMessage(WM_COMMAND, supcmd::ID_NIGHT_MESSAGES, 0);
    ASSERT_NE(frame->GetNightMessages(), nullptr);
    EXPECT_TRUE(t::WaitFor([&] { return frame->GetNightMessages()->GetList().GetItemCount() == 2; }, 5000))
        << "a new window shows the last day's messages that are left";

    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(app.GetMainFrame(), nullptr);
    app.ExitInstance();
}

TEST_F(NightMessagesWindow, ASupervisorWithoutTheRightGetsNoWindow)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    qortest::CcServer server;
    std::string failure;
    ASSERT_TRUE(server.Start({"--db", platform::WideToUtf8(connect.GetString())}, failure)) << failure;
    CSuperApp app;
    const std::wstring zunip = L"/ZUNIP=127.0.0.1:" + std::to_wstring(server.Port());
    const wchar_t* argv[] = {L"Supervisor", L"/USUP2", L"/Pdemo2", zunip.c_str()};
    app.SetCommandLine(4, argv);
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(t::WaitFor([&] { return server.Transcript().find("recv 301") != std::string::npos; }, 20000))
        << server.Transcript();
    ASSERT_NE(app.GetSupervisorRights(), nullptr);
    EXPECT_FALSE(CommandEnabled(*frame, supcmd::ID_NIGHT_MESSAGES));
    // Also a command that arrives anyway opens nothing.
    frame->SendMessage(WM_COMMAND, supcmd::ID_NIGHT_MESSAGES, 0);
    t::ProcessEvents(30);
    EXPECT_EQ(frame->GetNightMessages(), nullptr);
    frame->SendMessage(WM_CLOSE);
    app.ExitInstance();
}

}  // namespace
