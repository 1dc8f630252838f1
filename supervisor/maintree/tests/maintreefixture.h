#pragma once
// The main tree over the data cache loaded from the server double and the
// demonstration centre: the fixtures of the tree, its menus and its lists.
#include <algorithm>
#include <filesystem>
#include <set>

#include "cachetestserver.h"
#include "platform/ui/tests/uitest.h"
#include "supervisor/bindings/bindingsmanager.h"
#include "supervisor/bindings/dlgbindalreadybound.h"
#include "supervisor/bindings/namedlg.h"
#include "supervisor/datacache/recache.h"
#include "sharedcore/settings/supervisorrights.h"
#include "supervisor/maintree/entitymenus.h"
#include "supervisor/maintree/mtreectrl.h"
#include "supervisor/rest/restrequests.h"

namespace maintreetest {

namespace t = platform::ui::testing;

inline std::string OutputDir()
{
    std::filesystem::create_directories(MAINTREE_TEST_OUTPUT_DIR);
    return MAINTREE_TEST_OUTPUT_DIR;
}

inline std::set<std::wstring> Texts(const std::vector<std::vector<CString>>& rows, int column = 0)
{
    std::set<std::wstring> out;
    for (const auto& row : rows)
        out.insert(row[column].GetString());
    return out;
}

class MainTreeTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        connect_ = qortest::CentreDatabaseConnectString();
        if (connect_.IsEmpty())
            GTEST_SKIP() << "centre database not available: " << qortest::CentreDatabaseFailure();
        std::string failure;
        ASSERT_TRUE(cachetest::StartDouble(server_, connect_, Extra(), failure)) << failure;
        const int port = server_.Port();
        SetRestConnectionSource([port] {
            CString endpoint;
            endpoint.Format(L"127.0.0.1:%d", port);
            return qorRestFullShare::CRestAppData(endpoint, false, CString(), CString(), cachetest::kCredential);
        });
        CDataManager& cache = CDataManager::GetInstance();
        ASSERT_TRUE(cache.LoadAgentsFromServer(nullptr));
        ASSERT_TRUE(cache.m_arrQueues.LoadFromServer(nullptr));
        ASSERT_TRUE(cache.m_groups.LoadFromServer(nullptr));
        ASSERT_TRUE(cache.m_arrProjects.LoadFromServer(nullptr));
        ASSERT_TRUE(cache.m_arrProjects.LoadBindingsFromServer(-1, nullptr));
        cache.m_arrSelectedProjects = cache.m_arrProjects;
        ASSERT_TRUE(CBindingsManager::GetInstance().LoadFromServer());

        host_.CreateEx(0, AfxRegisterWndClass(0), L"Supervisor tree", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, Height()),
                       nullptr, 0);
        ASSERT_TRUE(tree_.CreateTree(&host_, CRect(0, 0, 300, Height())));
        CMTreeCtrl::Environment env;
        env.canManageAgentBindings = [this] { return canManage_; };
        env.beep = [this] { ++beeps_; };
        tree_.SetEnvironment(env);
    }
    void TearDown() override
    {
        if (tree_.GetSafeHwnd())
            tree_.DestroyWindow();
        if (host_.GetSafeHwnd())
            host_.DestroyWindow();
        SetRestConnectionSource({});
        UiTest::TearDown();
    }

    std::vector<std::wstring> ChildTexts(HTREEITEM parent)
    {
        std::vector<std::wstring> out;
        for (HTREEITEM c = tree_.GetChildItem(parent); c; c = tree_.GetNextSiblingItem(c))
            out.push_back(tree_.GetItemText(c).GetString());
        return out;
    }
    std::set<std::wstring> ChildSet(HTREEITEM parent)
    {
        auto v = ChildTexts(parent);
        return {v.begin(), v.end()};
    }
    HTREEITEM Child(HTREEITEM parent, const wchar_t* text)
    {
        for (HTREEITEM c = tree_.GetChildItem(parent); c; c = tree_.GetNextSiblingItem(c))
            if (tree_.GetItemText(c) == text)
                return c;
        return nullptr;
    }
    std::vector<std::vector<CString>> Rows(const wchar_t* sql) { return cachetest::SeedRows(connect_, CString(sql)); }
    virtual std::vector<std::string> Extra() const { return {}; }
    virtual int Height() const { return 700; }

    CString connect_;
    bool canManage_ = true;
    int beeps_ = 0;
    qortest::CcServer server_;
    CWnd host_;
    CMTreeCtrl tree_;
};

// A window tall enough to show every agent and queue at once, for drags.
class MainTreeDragTest : public MainTreeTest
{
protected:
    int Height() const override { return 1500; }
    void SetUp() override
    {
        MainTreeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CBindingsManager::GetInstance().SetSaver([this](const std::wstring& path, const std::string& body) {
            puts_.emplace_back(path, body);
            auto response = RestWaitPumping(RestPutRequest(path, body), 30000);
            return response && response->IsSuccess();
        });
        tree_.SetLayout(MTREE_LAYOUT_QUEUING);
        tree_.Expand(tree_.FindNode(MTREE_AGENTS_FOLDER, -1), TVE_EXPAND);
    }
    void TearDown() override
    {
        CBindingsManager::GetInstance().SetSaver({});
        MainTreeTest::TearDown();
    }
    CPoint Centre(HTREEITEM item)
    {
        CRect r;
        tree_.GetItemRect(item, &r, TRUE);
        return CPoint(r.left + 4, r.CenterPoint().y);
    }
    void DragNode(HTREEITEM from, HTREEITEM to)
    {
        ASSERT_TRUE(from);
        ASSERT_TRUE(to);
        t::Drag(tree_.GetSafeHwnd(), Centre(from), Centre(to));
        t::ProcessEvents();
    }
    int Skill(int agent)
    {
        CString sql;
        sql.Format(L"SELECT DefaultSkill FROM Agents WHERE AgentID = %d", agent);
        auto rows = cachetest::SeedRows(connect_, sql);
        return rows.empty() ? -1 : static_cast<int>(std::wcstol(rows[0][0].GetString(), nullptr, 10));
    }
    bool Bound(int agent, int queue)
    {
        CString sql;
        sql.Format(L"SELECT Skill FROM newAgentBindings WHERE QueueID = %d AND EntityID = %d AND EntityType = 1", queue, agent);
        return !cachetest::SeedRows(connect_, sql).empty();
    }
    std::vector<std::pair<std::wstring, std::string>> puts_;
};

class MainTreeDeniedDragTest : public MainTreeDragTest
{
protected:
    std::vector<std::string> Extra() const override { return {"--deny-write", "agents.bindings"}; }
};


// The tree with its context menu: the supervisor SUP1 (agent 1) with every
// right, the program's windows recorded instead of opened.
class MainTreeMenuTest : public MainTreeDragTest
{
protected:
    static constexpr int kOwnAgent = 1;

    void SetUp() override
    {
        MainTreeDragTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CDataManager& cache = CDataManager::GetInstance();
        cache.SetSession(kOwnAgent, L"SUP1", L"127.0.0.1", server_.Port());
        cache.m_arrInSelectedProjects.RemoveAll();
        cache.m_arrInSelectedProjects.AddItem(cache.GetAgents().GetItemByID(kOwnAgent));
        cache.m_arrQueues.CopyVisibleTo(cache.m_arrVisibleQueues, [](int) { return true; });
        rights_ = std::make_shared<CSupervisorRights>();
        for (int right = 1; right <= 55; ++right)
            rights_->Grant(right);
        CEntityCommandServices& services = EntityCommandServices();
        services.rights = [this] { return std::shared_ptr<const CSupervisorRights>(rights_); };
        services.openWindow = [this](UINT command, const T_BindingEntity& entity) {
            opened_.emplace_back(command, entity);
            return IDOK;
        };
        services.chat = [this](UINT command, int id, bool) {
            chats_.emplace_back(command, id);
            return true;
        };
    }
    void TearDown() override
    {
        EntityCommandServices() = CEntityCommandServices();
        CDataManager::GetInstance().m_arrInSelectedProjects.RemoveAll();
        CDataManager::GetInstance().SetSession(-1, CString(), CString(), 0);
        MainTreeDragTest::TearDown();
    }
    // Right click on the node and choose the command in its menu.
    void Choose(HTREEITEM item, UINT command)
    {
        ASSERT_TRUE(item);
        tree_.EnsureVisible(item);
        t::ChooseInNextPopupMenu(command);
        t::RightClick(tree_.GetSafeHwnd(), Centre(item));
        t::ProcessEvents();
    }
    std::wstring LastQuestion() const { return messageBoxes.empty() ? std::wstring() : messageBoxes.back().text; }

    std::shared_ptr<CSupervisorRights> rights_;
    std::vector<std::pair<UINT, T_BindingEntity>> opened_;
    std::vector<std::pair<UINT, int>> chats_;
};

}  // namespace maintreetest
