// Configuration writes behind the "Saving ..." window, against the server
// double over the demonstration centre: what each saver sends (POST of a
// new entity, PUT of what differs), what it reads back, where errors go,
// which statuses count as success, a delete run that stops at its first
// failure, and Cancel pressed while the server is slow.
#include <QTimer>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/ccserver.h"
#include "messageboxes.h"
#include "platform/msgqueue.h"
#include "platform/textconv.h"
#include "platform/ui/testing.h"
#include "testsupport/centredatabase.h"
#include "sharedcore/entities/agentgroups.h"
#include "sharedcore/entities/callcodes.h"
#include "sharedcore/entities/projects.h"
#include "sharedcore/entities/qorsharedagent.h"
#include "sharedcore/entities/queues.h"
#include "supervisor/rest/restrequests.h"
#include "supervisor/rest/restsavers.h"
#include "uilists/widgets/dlgtaskprogress.h"

namespace t = platform::ui::testing;

namespace {

class RestSavers : public ::testing::Test
{
protected:
    void TearDown() override { SetRestConnectionSource({}); }

    // The double over the centre database, with the program's requests
    // pointed at it.
    bool Start(qortest::CcServer& server, const CString& connect, std::vector<std::string> extra, std::string& failure)
    {
        std::vector<std::string> args = {"--db", platform::WideToUtf8(connect.GetString())};
        args.insert(args.end(), extra.begin(), extra.end());
        if (!server.Start(args, failure))
            return false;
        const int port = server.Port();
        SetRestConnectionSource([port] {
            CString endpoint;
            endpoint.Format(L"127.0.0.1:%d", port);
            return qorRestFullShare::CRestAppData(endpoint, false, CString(), CString(), "c3VwOnJlc3Q=");
        });
        return true;
    }

    std::vector<std::wstring> Boxes() { return m_boxes.Texts(); }

    CMessageBoxRecorder m_boxes;
};

bool Logged(const qortest::CcServer& server, const std::string& line)
{
    return server.Transcript().find(line) != std::string::npos;
}

TEST(RestSaversArrayItem, TheFirstElementOfALongEnoughArrayElseTheSharedNull)
{
    JSONVALUE array(rapidjson::kArrayType);
    JSONVALUE object(rapidjson::kObjectType);
    Json::SetMember(object, "ID", JSONVALUE(7));
    array.PushBack(object, rapidjson::GetJSONAllocator());
    EXPECT_TRUE(GetArrayItem(array, 0).IsObject());
    EXPECT_TRUE(GetArrayItem(array, 1).IsNull());
    const JSONVALUE empty(rapidjson::kArrayType);
    EXPECT_TRUE(GetArrayItem(empty, 0).IsNull());
    EXPECT_TRUE(GetArrayItem(object, 0).IsNull());
    EXPECT_EQ(&GetArrayItem(empty, 0), &GetArrayItem(object, 0));
}

TEST_F(RestSavers, NewEntitiesArePostedWholeKnownOnesSendTheirDifferences)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    qortest::CcServer server;
    std::string failure;
    ASSERT_TRUE(Start(server, connect, {}, failure)) << failure;

    // A new queue is posted and takes the server's id; it is deleted again.
    CQorSharedQueue queue;
    queue.SetID(-1);
    queue.SetName(L"Saver Test Queue");
    queue.SetProjectID(1);
    const CQorSharedQueue before = queue;
    ASSERT_TRUE(SaveQueue(queue, before, nullptr)) << server.Transcript();
    EXPECT_TRUE(Logged(server, "rest POST v1/queues 201"));
    ASSERT_GT(queue.GetID(), 0);
    EXPECT_EQ(qortest::QueryInt(connect, (L"SELECT COUNT(*) FROM Queues WHERE QueueDescription = 'Saver Test Queue' "
                                          L"AND QueueID = " + std::to_wstring(queue.GetID())).c_str()),
              1);

    // A rename of a known queue goes to its own path.
    CQorSharedQueue renamed = queue;
    renamed.SetName(L"Saver Test Queue 2");
    ASSERT_TRUE(SaveQueue(renamed, queue, nullptr));
    EXPECT_TRUE(Logged(server, "rest PUT v1/queues/" + std::to_string(queue.GetID()) + " 200"));
    EXPECT_EQ(qortest::QueryInt(connect, (L"SELECT COUNT(*) FROM Queues WHERE QueueDescription = 'Saver Test Queue 2'")),
              1);

    ASSERT_TRUE(DeleteQueueById(queue.GetID(), nullptr));
    EXPECT_TRUE(Logged(server, "rest DELETE v1/queues/" + std::to_string(queue.GetID()) + " 200"));
    EXPECT_EQ(qortest::QueryInt(connect, L"SELECT COUNT(*) FROM Queues WHERE QueueDescription LIKE 'Saver Test%'"), 0);

    // A new project is posted but never reads the answer back.
    CQorProject project(-1, L"Saver Test Project");
    const CQorProject blank = project;
    ASSERT_TRUE(SaveProject(project, blank, nullptr));
    EXPECT_TRUE(Logged(server, "rest POST v1/projects 201"));
    EXPECT_EQ(project.GetID(), -1);
    const int projectId =
        qortest::QueryInt(connect, L"SELECT tblProjectID FROM tblProjects WHERE Name = 'Saver Test Project'");
    ASSERT_GT(projectId, 0);
    ASSERT_TRUE(DeleteProjectById(projectId, nullptr));

    // A pause type renamed and back: a PUT each time, the answer read in.
    CEventType pause(3, L"Meeting", false);
    CEventType changed = pause;
    changed.SetName(L"Team Meeting");
    ASSERT_TRUE(SavePauseType(changed, pause, nullptr));
    EXPECT_EQ(changed.GetName(), CString(L"Team Meeting"));
    EXPECT_EQ(qortest::QueryInt(connect, L"SELECT COUNT(*) FROM EventTypes WHERE EventName = 'Team Meeting'"), 1);
    CEventType restored = pause;
    ASSERT_TRUE(SavePauseType(restored, changed, nullptr));
    EXPECT_EQ(qortest::QueryInt(connect, L"SELECT COUNT(*) FROM EventTypes WHERE EventName = 'Meeting'"), 1);

    // Only -100000 marks a new group: -1 is a known group the server lacks.
    CAgentsGroup group(-1, L"Ghosts", 1);
    CAgentsGroup ghost = group;
    ghost.SetGroupName(L"Ghosts 2");
    EXPECT_FALSE(SaveGroup(ghost, group, nullptr));
    EXPECT_TRUE(Logged(server, "rest PUT v1/agents/groups/-1 "));
    ASSERT_EQ(Boxes().size(), 1u);

    // An agent that did not change sends nothing and shows no window.
    CQorSharedAgent agent(1);
    const CQorSharedAgent same = agent;
    const std::string transcript = server.Transcript();
    EXPECT_TRUE(SaveAgent(agent, same, nullptr));
    AGENT_SETTINGS settings{};
    EXPECT_TRUE(SaveGroupProperties(1, settings, settings, nullptr));
    EXPECT_EQ(server.Transcript(), transcript);
    EXPECT_EQ(Boxes().size(), 1u);
}

struct StatusCase {
    int status;
    bool saved;
    const wchar_t* text;  // of a failure
};

TEST_F(RestSavers, OnlyA2xxAnswerSucceedsAndErrorsGoToTheListWhenOneIsGiven)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    qortest::CcServer server;
    std::string failure;
    ASSERT_TRUE(Start(server, connect,
                      {"--fault", "v1/status200=200", "--fault", "v1/status300=300", "--fault", "v1/status404=404"},
                      failure))
        << failure;
    JSONVALUE body(rapidjson::kObjectType);
    Json::SetMember(body, "Name", JSONVALUE("x", rapidjson::GetJSONAllocator()));

    // A 300 carries no error text the client reads: its status stands in.
    const StatusCase cases[] = {{200, true, L""},
                                {300, false, L"Http Error: 300\n"},
                                {404, false, L"Scripted fault\nScripted fault"}};
    std::vector<std::wstring> boxes;
    for (const StatusCase& c : cases) {
        const std::wstring path = L"v1/status" + std::to_wstring(c.status);
        CStringArray errors;
        errors.Add(L"earlier");
        EXPECT_EQ(RestPut(path, body, nullptr, &errors), c.saved) << c.status;
        ASSERT_EQ(errors.GetSize(), c.saved ? 1 : 2) << c.status;
        if (!c.saved) {
            EXPECT_EQ(errors[1], CString(c.text)) << c.status;
            boxes.push_back(c.text);
        }
        // Without a list the same text goes to a message box.
        EXPECT_EQ(SaveEntityJson(path, body, nullptr, nullptr, L"PATCH"), c.saved) << c.status;
    }
    EXPECT_EQ(Boxes(), boxes);

    // A server that is not there: the client's own error alone.
    server.Stop();
    CStringArray errors;
    EXPECT_FALSE(RestPut(L"v1/status200", body, nullptr, &errors));
    ASSERT_EQ(errors.GetSize(), 1);
    EXPECT_EQ(errors[0].Find(L"Http Error"), -1) << CStringA(errors[0]).GetString();
    EXPECT_FALSE(errors[0].IsEmpty());
}

TEST_F(RestSavers, CallCodesAreSavedWholeOrByDifferenceAndDeletesStopAtTheFirstFailure)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    qortest::CcServer server;
    std::string failure;
    // A write that carries the call code's action is refused: only a whole
    // call code carries it when the action did not change.
    ASSERT_TRUE(Start(server, connect, {"--deny-write", "callcodes.action"}, failure)) << failure;

    std::vector<int> ids;
    for (const wchar_t* name : {L"Saver Code A", L"Saver Code B"}) {
        CQorSharedCallCode code;
        code.SetCallCodeID(-1);
        code.SetCallCodeDetails(name);
        const CQorSharedCallCode none = code;
        // A new call code is whole, so its action is refused...
        EXPECT_FALSE(SaveCallCode(code, none, nullptr));
        ids.push_back(-1);
    }
    EXPECT_EQ(Boxes().size(), 2u);
    server.Stop();

    // ...and accepted by a server without the refusal; the answer gives the id.
    ASSERT_TRUE(Start(server, connect, {}, failure)) << failure;
    ids.clear();
    for (const wchar_t* name : {L"Saver Code A", L"Saver Code B"}) {
        CQorSharedCallCode code;
        code.SetCallCodeID(-1);
        code.SetCallCodeDetails(name);
        const CQorSharedCallCode none = code;
        ASSERT_TRUE(SaveCallCode(code, none, nullptr)) << server.Transcript();
        ASSERT_GT(code.GetCallCodeID(), 0);
        ids.push_back(code.GetCallCodeID());
    }
    EXPECT_TRUE(Logged(server, "rest POST v1/callcodes 201"));
    server.Stop();

    ASSERT_TRUE(Start(server, connect, {"--deny-write", "callcodes.action"}, failure)) << failure;
    CQorSharedCallCode stored;
    stored.SetCallCodeID(ids[0]);
    stored.SetCallCodeDetails(L"Saver Code A");
    CQorSharedCallCode renamed = stored;
    renamed.SetCallCodeDetails(L"Saver Code A2");
    // The difference carries only the name: accepted.
    EXPECT_TRUE(SaveCallCode(renamed, stored, nullptr)) << server.Transcript();
    EXPECT_EQ(qortest::QueryInt(connect, L"SELECT COUNT(*) FROM CallCodes WHERE CallCodeDetails = 'Saver Code A2'"), 1);
    // A previous copy that was never stored gives no base: the whole call
    // code goes, action and all, and is refused.
    CQorSharedCallCode unsaved;
    unsaved.SetCallCodeID(-1);
    const size_t boxes = Boxes().size();
    EXPECT_FALSE(SaveCallCode(renamed, unsaved, nullptr));
    EXPECT_TRUE(Logged(server, "rest PUT v1/callcodes/" + std::to_string(ids[0]) + " 403"));
    EXPECT_EQ(Boxes().size(), boxes + 1);

    // Nothing to delete: nothing is sent.
    const std::string transcript = server.Transcript();
    EXPECT_TRUE(DeleteCallCodesByIds({}, nullptr));
    EXPECT_EQ(server.Transcript(), transcript);

    // The second of three does not exist: the first is deleted, one box is
    // shown and the third stays.
    EXPECT_FALSE(DeleteCallCodesByIds({ids[0], 987654, ids[1]}, nullptr));
    EXPECT_EQ(Boxes().size(), boxes + 2);
    EXPECT_EQ(qortest::QueryInt(connect, (L"SELECT COUNT(*) FROM CallCodes WHERE CallCode = " +
                                          std::to_wstring(ids[0])).c_str()),
              0);
    EXPECT_FALSE(Logged(server, "rest DELETE v1/callcodes/" + std::to_string(ids[1])));
    EXPECT_TRUE(DeleteCallCodesByIds({ids[1]}, nullptr));
    EXPECT_EQ(qortest::QueryInt(connect, L"SELECT COUNT(*) FROM CallCodes WHERE CallCodeDetails LIKE 'Saver Code%'"), 0);
}

TEST_F(RestSavers, CancelDuringASlowAnswerReturnsAtOnceWithoutAMessage)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    qortest::CcServer server;
    std::string failure;
    ASSERT_TRUE(Start(server, connect, {"--slow-ms", "20000", "--fault", "v1/slow=500"}, failure)) << failure;

    // Cancel is pressed once the "Saving ..." window is up.
    bool pressed = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (pressed)
            return;
        ::EnumWindows(
            [](HWND window, LPARAM flag) -> BOOL {
                auto* progress = dynamic_cast<CDlgTaskProgress*>(CWnd::FromHandlePermanent(window));
                if (progress == nullptr || !progress->IsWindowVisible())
                    return TRUE;
                EXPECT_EQ(progress->GetTaskLabel(), CString(L"Saving ... ..."));
                EXPECT_TRUE(progress->GetExStyle() & WS_EX_TOPMOST);
                t::Click(progress->GetDlgItem(IDCANCEL)->GetSafeHwnd());
                *reinterpret_cast<bool*>(flag) = true;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&pressed));
    });
    timer.start(50);
    JSONVALUE body(rapidjson::kObjectType);
    Json::SetMember(body, "Name", JSONVALUE("x", rapidjson::GetJSONAllocator()));
    CStringArray errors;
    // The server's answer would be an error; it comes too late to matter.
    EXPECT_TRUE(RestPut(L"v1/slow", body, nullptr, &errors));
    timer.stop();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(errors.GetSize(), 0);
    EXPECT_TRUE(Boxes().empty());
    // The window is gone.
    bool shown = false;
    ::EnumWindows(
        [](HWND window, LPARAM flag) -> BOOL {
            auto* progress = dynamic_cast<CDlgTaskProgress*>(CWnd::FromHandlePermanent(window));
            if (progress != nullptr && progress->IsWindowVisible())
                *reinterpret_cast<bool*>(flag) = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
    EXPECT_FALSE(shown);
}

}  // namespace
