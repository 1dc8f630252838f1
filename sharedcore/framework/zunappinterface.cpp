#include "sharedcore/framework/zunappinterface.h"

#include <algorithm>

#include "baselib/sysinfo/separators.h"

CZunAppInterface::CZunAppInterface() = default;

CZunAppInterface::~CZunAppInterface()
{
    m_interests.clear();
    m_languages.RemoveAll();
}

int CZunAppInterface::SendString(ENUM_NETWORK_MESSAGES, const CString&)
{
    return 0;
}

int CZunAppInterface::SendBuffer(ENUM_NETWORK_MESSAGES, const boost::intrusive_ptr<CSmartBuffer>&)
{
    return 0;
}

CString CZunAppInterface::GetDomain()
{
    return CString();
}

BOOL CZunAppInterface::IsLoggedIn()
{
    return FALSE;
}

ENUM_AGENT_STATUS CZunAppInterface::GetCurrentAgentStatus()
{
    return SAS_UNKNOWN;
}

CString CZunAppInterface::GetAgentDisplayName(int)
{
    return CString();
}

CString CZunAppInterface::GetAgentNameFromID(int)
{
    return CString();
}

CString CZunAppInterface::GetQueueNameFromID(int)
{
    return CString();
}

void CZunAppInterface::FailOver_OnConnect(const T_ZunServerNIC&) {}

void CZunAppInterface::FailOver_OnCancel(int) {}

int CZunAppInterface::FailOverGetInitMSG()
{
    return -1;
}

void CZunAppInterface::SetFailOverStatus(const FAILOVER_STATUS&) {}

BOOL CZunAppInterface::LoadLogSettings(int& asynchronous, int& autoFlush, int& keepDays)
{
    asynchronous = 1;
    autoFlush = 0;
    keepDays = 7;
    return TRUE;
}

CString CZunAppInterface::GetAgentName()
{
    return CString();
}

int CZunAppInterface::IsSupervisorApp()
{
    return 0;
}

int CZunAppInterface::GetShowValidCB()
{
    return 0;
}

int CZunAppInterface::IsQueueBinded(int)
{
    return 0;
}

int CZunAppInterface::IsAllowedQueue(int)
{
    return 0;
}

int CZunAppInterface::SendAddCallBack(const boost::intrusive_ptr<CCallBacks>&)
{
    return 0;
}

int CZunAppInterface::SendUpdateCallBack(const boost::intrusive_ptr<CCallBacks>&)
{
    return 0;
}

void CZunAppInterface::SendUnblockCallback(int) {}

void CZunAppInterface::SendCallBackRequest(int, int) {}

void CZunAppInterface::SendDeleteCallBack(int) {}

void CZunAppInterface::AutoDialNumber(const DIAL_DATA&) {}

void CZunAppInterface::SendMessage2Agent(int) {}

int CZunAppInterface::IsDialPadCommandAllowed()
{
    return 0;
}

CString CZunAppInterface::GetAgentStateStringEx(ENUM_AGENT_STATUS)
{
    return CString();
}

CString CZunAppInterface::GetEventName(int)
{
    return CString();
}

BOOL CZunAppInterface::GetAgentStatusColorsEx(int, DWORD&, DWORD&)
{
    return FALSE;
}

int CZunAppInterface::GetCurrentCallQueue()
{
    return -1;
}

void CZunAppInterface::OnReceivedPauseList() {}

bool CZunAppInterface::SendPauseListRequest(CString)
{
    return false;
}

void CZunAppInterface::OnLoginDialogOK(const CAgentLoginData&) {}

boost::intrusive_ptr<CLOGGER> CZunAppInterface::GetTextLogFile()
{
    return {};
}

CString CZunAppInterface::FormatRealTimeInterests() const
{
    CString text;
    for (std::size_t i = 0; i < m_interests.size(); ++i) {
        if (i > 0)
            text += GetSeparator2W();
        CString number;
        number.Format(L"%d", m_interests[i]);
        text += number;
    }
    return text;
}

void CZunAppInterface::SendRealTimeInterests()
{
    SendString(static_cast<ENUM_NETWORK_MESSAGES>(ZUN_NETMSG_REALTIME_REQUEST), FormatRealTimeInterests());
}

int CZunAppInterface::AddRealTimeInterests(BRODCAST_MSG_TYPE type)
{
    if (std::find(m_interests.begin(), m_interests.end(), static_cast<int>(type)) != m_interests.end())
        return 0;
    m_interests.push_back(static_cast<int>(type));
    SendRealTimeInterests();
    return 1;
}

void CZunAppInterface::RemoveRealTimeInterests(BRODCAST_MSG_TYPE type)
{
    const auto found = std::find(m_interests.begin(), m_interests.end(), static_cast<int>(type));
    if (found == m_interests.end())
        return;
    m_interests.erase(found);
    SendRealTimeInterests();
}

void CZunAppInterface::SetBroadcastStatus(BOOL3 status)
{
    if (m_broadcastStatus == bool3_undefined || status == bool3_undefined)
        m_broadcastStatus = status;
}

void CZunAppInterface::LoadUILanguage() {}

void CZunAppInterface::GetUILanguages(CResourceLangUtils::LangUIArray& out)
{
    if (!m_languagesKnown) {
        CResourceLangUtils::EnumPrimaryLanguages(nullptr, m_languages);
        m_languagesKnown = true;
    }
    out.RemoveAll();
    out.Append(m_languages);
}

CWnd* CZunAppInterface::FailOverWithUI()
{
    return nullptr;
}
