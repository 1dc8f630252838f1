#include "supervisor/shell/agentsstatus.h"

#include "platform/timeutil.h"
#include "supervisor/datacache/datamanager.h"

CSupAgentsStatus::CSupAgentsStatus() = default;

CSupAgentsStatus::~CSupAgentsStatus()
{
    Destroy();
}

bool CSupAgentsStatus::Exists() const
{
    return m_pWindow && ::IsWindow(m_pWindow->GetSafeHwnd());
}

bool CSupAgentsStatus::IsVisible() const
{
    return Exists() && m_pWindow->IsWindowVisible();
}

zun::CAgentPtr CSupAgentsStatus::FromCache(const CAgent& agent)
{
    zun::CAgentPtr view(new zun::CAgent(agent.GetID(), CString()));
    view->SetAgentSettings(agent.GetSettings());
    view->SetLoginExtension(agent.GetLoginExtension());
    view->SetAgentStatus(agent.GetAgentStatus());
    view->SetPauseType(agent.GetPauseType());
    // Agents without a supervisor rights class are not supervisors.
    view->SetIsSupervisor(agent.GetSupervisorRightsID() >= 0 ? 1 : 0);
    return view;
}

void CSupAgentsStatus::Refill()
{
    zun::CAgentArray fresh;
    CDataManager::GetInstance().GetAgents().ForEach([&](const CAgentPtr& agent) {
        if (!agent || agent->IsDeleted())
            return;
        zun::CAgentPtr view = FromCache(*agent);
        // An agent already shown keeps the time its state began.
        if (zun::CAgentPtr old = m_agents.GetItemByID(view->GetID()); old && old->GetAgentStatus() == view->GetAgentStatus())
            view->SetTimeEntered(old->GetTimeEntered());
        fresh.Add(view);
    });
    m_agents.RemoveAll();
    for (INT_PTR i = 0; i < fresh.GetSize(); ++i)
        m_agents.Add(fresh[i]);
    if (Exists())
        m_pWindow->GetList().UpdateAgentsArray(m_agents);
}

void CSupAgentsStatus::OnAgentState(int agentID, int status, const CString& extension)
{
    zun::CAgentPtr agent = m_agents.GetItemByID(agentID);
    if (!agent) {
        CAgentPtr cached = CDataManager::GetInstance().GetAgents().GetItemByID(agentID);
        if (!cached)
            return;
        agent = FromCache(*cached);
        m_agents.Add(agent);
    }
    if (agent->GetAgentStatus() != status)
        agent->SetTimeEntered(::GetTickCount());
    agent->SetAgentStatus(static_cast<ENUM_AGENT_STATUS>(status));
    agent->SetLoginExtension(extension);
    if (Exists())
        m_pWindow->GetList().UpdateAgent(agent);
}

void CSupAgentsStatus::Toggle(CWnd* parent)
{
    if (!Exists()) {
        m_pWindow = std::make_unique<CDlgAgentStatusEx>(m_agents, IDD_ZUN_AGENT_STATUS_EX, parent, 0);
        if (!m_pWindow->Create(IDD_ZUN_AGENT_STATUS_EX, parent)) {
            m_pWindow.reset();
            return;
        }
        Refill();
    }
    m_pWindow->ShowWindow(m_pWindow->IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

void CSupAgentsStatus::OnTimer()
{
    if (IsVisible())
        m_pWindow->UITimerProcessing(AGENT_STATUS_COLUMN_TIME);
}

void CSupAgentsStatus::Destroy()
{
    if (Exists())
        m_pWindow->DestroyWindow();
    m_pWindow.reset();
}
