#include "sharedcore/entities/qorsharedagent.h"

#include "corevalues/values/qorvalue.h"

CQorSharedAgent::CQorSharedAgent(const CQorSharedAgent& o)
    : CReferenceCount(), CQorSharedObjectT<int, -1>(o), m_LoginExtension(o.m_LoginExtension),
      m_PredictiveAllowed(o.m_PredictiveAllowed), m_Settings(o.m_Settings), m_AgentStatus(o.m_AgentStatus),
      m_PauseType(o.m_PauseType)
{
}

CQorSharedAgent& CQorSharedAgent::operator=(const CQorSharedAgent& o)
{
    if (this != &o) {
        m_LoginExtension = o.m_LoginExtension;
        m_PredictiveAllowed = o.m_PredictiveAllowed;
        m_Settings = o.m_Settings;
        m_AgentStatus = o.m_AgentStatus;
        m_PauseType = o.m_PauseType;
    }
    return *this;
}

int CQorSharedAgent::CompareName(const CString& name, int caseSensitive) const
{
    auto same = [&](const CString& own) {
        return (caseSensitive ? own.Compare(name.GetString()) : own.CompareNoCase(name.GetString())) == 0;
    };
    return same(GetName()) || same(GetName(1)) ? 1 : 0;
}

CString CQorSharedAgent::GetAgentFullName(const CString& name, const CString& details)
{
    if (details.IsEmpty())
        return name;
    CString full;
    full.Format(L"%s [%s]", name.GetString(), details.GetString());
    return full;
}

CString CQorSharedAgent::GetDescription() const
{
    CString text;
    text.Format(L"Agent Name: %s, Extension:'%s', ID:%d, status:%d", m_Settings.Name.GetString(),
                m_LoginExtension.GetString(), m_Settings.ID, static_cast<int>(m_AgentStatus));
    return text;
}

CString CQorSharedAgent::GetDisplayName(ZUN_AGENT_DISPLAY_TYPE type) const
{
    switch (type) {
    case ZUN_AGENT_DISPLAY_LOGIN_NAME: return GetUserNameOnly();
    case ZUN_AGENT_DISPLAY_FULL_NAME:
        return !m_Settings.Details.IsEmpty() ? m_Settings.Details : GetUserNameOnly();
    case ZUN_AGENT_DISPLAY_USER_AND_FULL_NAME: return GetName(1);
    default: return m_Settings.Name;
    }
}

void CQorSharedAgent::SetAgentSettings(const AGENT_SETTINGS& settings)
{
    const int id = m_Settings.ID;
    m_Settings = settings;
    if (id != -1)
        m_Settings.ID = id;
}

void CQorSharedAgent::CopySettingsFrom(const AGENT_SETTINGS& settings, int keepName)
{
    const CString name = GetName();
    m_Settings.CopyFrom(settings, 1);
    if (keepName)
        SetName(name);
}

// ---------------------------------------------------------------- initial agent list

CInitialAgentInfo::CInitialAgentInfo(const CQorSharedAgent& agent)
    : m_AgentID(agent.GetID()), m_AgentName(agent.GetName()), m_IsDeleted(agent.IsDeleted()),
      m_AgentStatus(agent.GetAgentStatus()), m_PauseType(agent.GetPauseType())
{
}

CQorError CInitialAgentInfo::SerializeQor(CArchive& ar)
{
    return QorSerializeVersioned(ar, GetCurrentQorSerializeVersion(), [&](BYTE version) -> CQorError {
        if (ar.IsStoring()) {
            ar << m_AgentID << m_AgentName << m_IsDeleted << static_cast<int>(m_AgentStatus) << m_PauseType;
            return CQorErrorOKClass();
        }
        int id = 0;
        CString name;
        BYTE deleted = 0;
        ar >> id >> name >> deleted;
        int status = m_AgentStatus;
        int pause = m_PauseType;
        if (version >= 1)
            ar >> status >> pause;
        m_AgentID = id;
        m_AgentName = name;
        m_IsDeleted = deleted != 0;
        m_AgentStatus = static_cast<ENUM_AGENT_STATUS>(status);
        m_PauseType = pause;
        return CQorErrorOKClass();
    });
}

CQorError CInitialAgentInfoArray::SerializeQor(CArchive& ar)
{
    return QorSerializeVersioned(ar, GetCurrentQorSerializeVersion(), [&](BYTE) -> CQorError {
        if (ar.IsStoring()) {
            ar << static_cast<int>(m_Agents.size());
            for (CInitialAgentInfo& info : m_Agents)
                info.SerializeQor(ar);
            return CQorErrorOKClass();
        }
        int count = 0;
        ar >> count;
        if (count < 0)
            return CQorError(L"Negative agent count");
        // A record takes at least its version byte, identifier, name length
        // and flag.
        ar.CheckAvailable(static_cast<ULONGLONG>(count), 7);
        m_Agents.resize(static_cast<std::size_t>(count));
        for (CInitialAgentInfo& info : m_Agents)
            info.SerializeQor(ar);
        return CQorErrorOKClass();
    });
}
