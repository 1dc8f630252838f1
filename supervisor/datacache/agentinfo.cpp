#include "supervisor/datacache/agentinfo.h"

#include <mutex>

#include "baselib/sysinfo/separators.h"
#include "platform/timeutil.h"
#include "supervisor/datacache/datamanager.h"

namespace qorCache {

namespace {

std::mutex g_observerLock;
std::function<void(const CAgentPtr&)> g_observer;

}  // namespace

void SetAgentInfoObserver(std::function<void(const CAgentPtr&)> observer)
{
    std::lock_guard hold(g_observerLock);
    g_observer = std::move(observer);
}

void ReadCallData(const CString& items, CMapStringToString& map)
{
    map.RemoveAll();
    const CString& separator = GetSeparator1W();
    int start = 0;
    while (start <= items.GetLength()) {
        int end = separator.IsEmpty() ? -1 : items.Find(separator, start);
        if (end < 0)
            end = items.GetLength();
        const CString item = items.Mid(start, end - start);
        const int equals = item.Find(L'=');
        if (equals > 0)
            map.SetAt(item.Left(equals), item.Mid(equals + 1));
        start = end + separator.GetLength();
        if (separator.IsEmpty())
            break;
    }
}

void ApplyAgentInfo(const CAgentInfoMsgPtr& info)
{
    if (!info)
        return;
    CDataManager& cache = CDataManager::GetInstance();
    const DWORD inState = ::GetTickCount() - info->m_dwStateStartTick;
    CAgentPtr agent = cache.GetAgents().GetItemByID(info->m_nAgentID);
    if (!agent) {
        cache.ParkAgentInfo(info);
        return;
    }
    const int status = info->m_nStatus >= 2 && info->m_nStatus <= 31 ? info->m_nStatus : 0;
    agent->UpdateStatus(static_cast<ENUM_AGENT_STATUS>(status), &inState);
    agent->SetPauseType(info->m_nPauseType);
    agent->SetPredictiveAllowed(info->m_nPredictiveAllowed);
    agent->SetLoginExtension(info->m_strLoginExtension);
    CString details;
    if (cache.GetCallCodeDetails(info->m_nCallCodeID, details))
        agent->m_strLastCallCode = details;
    agent->SetName(info->m_strName);
    agent->SetDomain(info->m_strDomain);
    if (info->m_strConnectedNumber != GetSeparator3W()) {
        agent->m_strConnectedNumber = info->m_strConnectedNumber;
        agent->m_nCallQueueID = info->m_nQueueID;
        agent->m_strCallInfoText = info->m_strText14;
        ReadCallData(info->m_strKeyValues, agent->m_mapCallData);
        agent->m_nCallInfo1 = info->m_nValue18;
        agent->m_nCallInfo2 = info->m_nValue19;
        agent->m_nCallInfo3 = info->m_nValue20;
    }
    std::function<void(const CAgentPtr&)> observer;
    {
        std::lock_guard hold(g_observerLock);
        observer = g_observer;
    }
    if (observer)
        observer(agent);
}

}  // namespace qorCache
