#include "sharedcore/business/socketstate.h"

#include "corevalues/values/qorvalue.h"
#include "netlink/protocol/sockmessage.h"

namespace {

int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

int Ordinal(const CString& a, const CString& b)
{
    return Sign(a.Compare(b.GetString()));
}

int Numbers(int a, int b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

CSocketState& CSocketState::operator=(const CSocketState& other)
{
    if (this == &other)
        return *this;
    m_nConnectionType = other.m_nConnectionType;
    m_nConnectionID = other.m_nConnectionID;
    m_strName = other.m_strName;
    m_strExtension = other.m_strExtension;
    m_strIP = other.m_strIP;
    m_strVersion = other.m_strVersion;
    m_strRealTime = other.m_strRealTime;
    m_strRTCVersion = other.m_strRTCVersion;
    m_strBrowserVersion = other.m_strBrowserVersion;
    return *this;
}

bool CSocketState::operator==(const CSocketState& o) const
{
    return m_nConnectionType == o.m_nConnectionType && m_nConnectionID == o.m_nConnectionID &&
           m_strName.Compare(o.m_strName.GetString()) == 0 &&
           m_strExtension.Compare(o.m_strExtension.GetString()) == 0 && m_strIP.Compare(o.m_strIP.GetString()) == 0 &&
           m_strVersion.Compare(o.m_strVersion.GetString()) == 0 &&
           m_strRealTime.Compare(o.m_strRealTime.GetString()) == 0 &&
           m_strRTCVersion.Compare(o.m_strRTCVersion.GetString()) == 0 &&
           m_strBrowserVersion.Compare(o.m_strBrowserVersion.GetString()) == 0;
}

int CSocketState::compare(E_SOCK_STATE_ATTR attribute, const CSocketState& o) const
{
    int r = 0;
    switch (attribute) {
    case SOCK_STATE_ATTR_EXTENSION: r = Ordinal(m_strExtension, o.m_strExtension); break;
    case SOCK_STATE_ATTR_TYPE: r = Numbers(m_nConnectionType, o.m_nConnectionType); break;
    case SOCK_STATE_ATTR_IP: r = Ordinal(m_strIP, o.m_strIP); break;
    case SOCK_STATE_ATTR_VERSION: r = Ordinal(m_strVersion, o.m_strVersion); break;
    case SOCK_STATE_ATTR_REALTIME: r = Ordinal(m_strRealTime, o.m_strRealTime); break;
    case SOCK_STATE_ATTR_RTC_VERSION: r = Ordinal(m_strRTCVersion, o.m_strRTCVersion); break;
    case SOCK_STATE_ATTR_BROWSER_VERSION: r = Ordinal(m_strBrowserVersion, o.m_strBrowserVersion); break;
    case SOCK_STATE_ATTR_CONNECTION_ID: r = Numbers(m_nConnectionID, o.m_nConnectionID); break;
    default: break;
    }
    return r != 0 ? r : Ordinal(m_strName, o.m_strName);
}

CString CSocketState::GetConnectionTypeText(int type)
{
    static const wchar_t* const texts[] = {L"Inv",    L"Ag",     L"Sup",    L"__MISSING_VALUE__",
                                           L"Server", L"Ag_Sec", L"Sup_Sec", L"HTTP"};
    return type >= 0 && type < 8 ? CString(texts[type]) : CString(L"N/A");
}

int CSocketState::LoadFromMessage(CSockMessage* message)
{
    if (message == nullptr)
        return 0;
    auto value = [&](int id) { return message->GetPropertyValue(id); };
    int event = 0;
    if (CQorValue* v = value(1))
        event = v->GetIntValue();
    m_event = static_cast<SOCKET_EVENTS_DIALOG>(event);
    m_nConnectionType = value(2) ? value(2)->GetIntValue() : event;
    if (CQorValue* v = value(3))
        m_nConnectionID = v->GetIntValue();
    CString* texts[] = {&m_strName,    &m_strExtension,  &m_strIP,           &m_strVersion,
                        &m_strRealTime, &m_strRTCVersion, &m_strBrowserVersion};
    for (int i = 0; i < 7; ++i)
        if (CQorValue* v = value(4 + i))
            *texts[i] = v->GetStringValueW();
    return 1;
}

CSockMessage* CSocketState::FormatSocketState(const CSocketStatePtr& state, long& size)
{
    const CSocketState fallback(SOCKET_EVENT_ADD);
    const CSocketState& s = state ? *state : fallback;
    CSockMessage* message = new CSockMessage(BCAST_SOCKET_STATE);
    message->AddValue(static_cast<int>(s.m_event));
    message->AddValue(s.m_nConnectionType);
    message->AddValue(s.m_nConnectionID);
    size = 8 + 3 * 4;
    for (const CString* text : {&s.m_strName, &s.m_strExtension, &s.m_strIP, &s.m_strVersion, &s.m_strRealTime,
                                &s.m_strRTCVersion, &s.m_strBrowserVersion}) {
        message->AddValue(*text, 1);
        size += 2 * text->GetLength() + 4;
    }
    return message;
}

int CSocketStateArraySorted::Find(E_SOCK_STATE_ATTR, const CSocketStatePtr& state,
                                  const CSocketStateArraySorted& array)
{
    if (!state)
        return -1;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        if (array[i] && array[i]->m_nConnectionID == state->m_nConnectionID)
            return static_cast<int>(i);
    return -1;
}

int CSocketStateArraySorted::FindPos(E_SOCK_STATE_ATTR attribute, const CSocketStatePtr& state,
                                     const CSocketStateArraySorted& array)
{
    const int n = static_cast<int>(array.GetSize());
    if (n == 0 || !state)
        return 0;
    if (n == 1)
        return state->compare(attribute, *array[0]) >= 0 ? 1 : 0;
    int probe = n - 1;
    int low = 0;
    int high = n - 1;
    for (;;) {
        const int c = state->compare(attribute, *array[probe]);
        if (c == 0)
            return probe;
        if (c < 0)
            high = probe;
        else
            low = probe;
        const int next = low + (high - low) / 2;
        if (next == probe)
            return probe + (state->compare(attribute, *array[probe]) >= 0 ? 1 : 0);
        probe = next;
    }
}

int CSocketStateArraySorted::AddSorted(E_SOCK_STATE_ATTR attribute, const CSocketStatePtr& state)
{
    if (!state)
        return -1;
    if (GetSize() == 0) {
        Add(state);
        return 0;
    }
    const int pos = FindPos(attribute, state, *this);
    if (pos < GetSize()) {
        if (!(*GetAt(pos) == *state))
            InsertAt(pos, state);
        return pos;
    }
    if (*GetAt(GetSize() - 1) == *state)
        return static_cast<int>(GetSize());
    return static_cast<int>(Add(state));
}
