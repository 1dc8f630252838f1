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
    zun::CAgentPtr view(new zun::CAgent);
    view->m_nID = agent.GetID();
    view->m_strLoginName = agent.GetName();
    view->m_strName = agent.GetDomain().IsEmpty() ? agent.GetName() : agent.GetName() + L"@" + agent.GetDomain();
    view->m_strFullName = agent.GetDetails();
    view->m_strDomain = agent.GetDomain();
    view->m_strExtension = agent.GetLoginExtension();
    view->m_strPersonalNumbers = agent.GetPersonalNumbers();
    view->m_nStatus = static_cast<int>(agent.GetAgentStatus());
    view->m_nEventID = agent.GetPauseType();
    view->m_dwStateTick = ::GetTickCount();
    // Agents without a supervisor rights class are not supervisors.
    view->m_bSupervisor = agent.GetSupervisorRightsID() >= 0;
    return view;
}

zun::CAgentPtr CSupAgentsStatus::Find(int agentID) const
{
    for (INT_PTR i = 0; i < m_agents.GetSize(); ++i)
        if (m_agents[i] && m_agents[i]->m_nID == agentID)
            return m_agents[i];
    return {};
}

void CSupAgentsStatus::Refill()
{
    zun::CAgentArray fresh;
    CDataManager::GetInstance().GetAgents().ForEach([&](const CAgentPtr& agent) {
        if (!agent || agent->IsDeleted())
            return;
        zun::CAgentPtr view = FromCache(*agent);
        // An agent already shown keeps the time its state began.
        if (zun::CAgentPtr old = Find(view->m_nID); old && old->m_nStatus == view->m_nStatus)
            view->m_dwStateTick = old->m_dwStateTick;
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
    zun::CAgentPtr agent = Find(agentID);
    if (!agent) {
        CAgentPtr cached = CDataManager::GetInstance().GetAgents().GetItemByID(agentID);
        if (!cached)
            return;
        agent = FromCache(*cached);
        m_agents.Add(agent);
    }
    if (agent->m_nStatus != status)
        agent->m_dwStateTick = ::GetTickCount();
    agent->m_nStatus = status;
    agent->m_strExtension = extension;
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
