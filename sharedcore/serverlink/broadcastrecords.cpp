#include "sharedcore/serverlink/broadcastrecords.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "corevalues/values/qorvaluesimplearray.h"
#include "netlink/protocol/packetcacher.h"
#include "baselib/sysinfo/utils.h"
#include "platform/timeutil.h"
#include "sharedcore/entities/agentmessages.h"
#include "sharedcore/serverlink/netmessages.h"

namespace {

// Every value of the broadcast's table shape is present.
bool HasShape(CSockMessage* message, int plainID)
{
    if (message == nullptr)
        return false;
    const int id = static_cast<int>(message->GetMsgID());
    if (id != plainID && id != plainID + 1)
        return false;
    const QorBroadcastInfo* row = QorFindBroadcast(id);
    if (row == nullptr)
        return false;
    const int count = static_cast<int>(std::strlen(row->shape));
    for (int i = 1; i <= count; ++i)
        if (message->GetPropertyValue(i) == nullptr)
            return false;
    return true;
}

int Int(CSockMessage* message, int id)
{
    return message->GetPropertyValue(id)->GetIntValue();
}

// Reads little-endian values from bytes it never passes.
class CBodyReader
{
public:
    CBodyReader(const unsigned char* bytes, int length) : m_p(bytes), m_left(length > 0 ? length : 0) {}
    bool Int(int& out)
    {
        if (m_left < 4)
            return m_ok = false;
        out = static_cast<int>(static_cast<std::uint32_t>(m_p[0]) | static_cast<std::uint32_t>(m_p[1]) << 8 |
                               static_cast<std::uint32_t>(m_p[2]) << 16 | static_cast<std::uint32_t>(m_p[3]) << 24);
        m_p += 4;
        m_left -= 4;
        return true;
    }
    // A sized UTF-8 text.
    bool Text(CString& out)
    {
        int count = 0;
        if (!Int(count) || count < 0 || count > m_left)
            return m_ok = false;
        out = CUtils::StringfromUTF8(m_p, count);
        m_p += count;
        m_left -= count;
        return true;
    }
    bool Done() const { return m_ok && m_left == 0; }

private:
    const unsigned char* m_p;
    int m_left;
    bool m_ok = true;
};

}  // namespace

// ------------------------------------------------------------ CAgentInfoMsg

int CAgentInfoMsg::InitFromBody(const unsigned char* bytes, int length)
{
    if (bytes == nullptr)
        return 0;
    CBodyReader r(bytes, length);
    int id = 0;
    if (!r.Int(id) || id != BCAST_AGENT_INFO)
        return 0;
    CAgentInfoMsg read;
    int timeInState = 0, value3 = 0;
    r.Int(read.m_nAgentID);
    r.Int(timeInState);
    r.Int(value3);
    r.Int(read.m_nStatus);
    r.Int(read.m_nPauseType);
    r.Int(read.m_nPredictiveAllowed);
    r.Text(read.m_strLoginExtension);
    r.Int(read.m_nValue8);
    r.Int(read.m_nCallCodeID);
    r.Text(read.m_strName);
    r.Text(read.m_strDomain);
    r.Text(read.m_strConnectedNumber);
    r.Int(read.m_nQueueID);
    r.Text(read.m_strText14);
    r.Text(read.m_strKeyValues);
    r.Text(read.m_strText16);
    r.Text(read.m_strText17);
    r.Int(read.m_nValue18);
    r.Int(read.m_nValue19);
    r.Int(read.m_nValue20);
    if (!r.Done())
        return 0;
    read.m_dwTimeInState = static_cast<DWORD>(timeInState);
    read.m_dwValue3 = static_cast<DWORD>(value3);
    read.m_dwStateStartTick = ::GetTickCount() - read.m_dwTimeInState;
    *this = read;
    return 1;
}

CAgentInfoMsg::CAgentInfoMsg() = default;

int CAgentInfoMsg::InitFromSockMessage(CSockMessage* message)
{
    if (!HasShape(message, BCAST_AGENT_INFO))
        return 0;
    m_nAgentID = Int(message, 1);
    m_dwTimeInState = static_cast<DWORD>(Int(message, 2));
    m_dwStateStartTick = ::GetTickCount() - m_dwTimeInState;
    m_dwValue3 = static_cast<DWORD>(Int(message, 3));
    m_nStatus = Int(message, 4);
    m_nPauseType = Int(message, 5);
    m_nPredictiveAllowed = Int(message, 6);
    m_strLoginExtension = message->GetEncryptedString(7);
    m_nValue8 = Int(message, 8);
    m_nCallCodeID = Int(message, 9);
    m_strName = message->GetEncryptedString(10);
    m_strDomain = message->GetEncryptedString(11);
    m_strConnectedNumber = message->GetEncryptedString(12);
    m_nQueueID = Int(message, 13);
    m_strText14 = message->GetEncryptedString(14);
    m_strKeyValues = message->GetEncryptedString(15);
    m_strText16 = message->GetEncryptedString(16);
    m_strText17 = message->GetEncryptedString(17);
    m_nValue18 = Int(message, 18);
    m_nValue19 = Int(message, 19);
    m_nValue20 = Int(message, 20);
    return 1;
}

CSockMessagePtr CAgentInfoMsg::FormatSockMessage(int encrypted) const
{
    CSockMessagePtr message(new CSockMessage(encrypted ? BCAST_AGENT_INFO_ENC : BCAST_AGENT_INFO));
    message->AddValue(m_nAgentID);
    message->AddValue(static_cast<int>(m_dwTimeInState));
    message->AddValue(static_cast<int>(m_dwValue3));
    message->AddValue(m_nStatus);
    message->AddValue(m_nPauseType);
    message->AddValue(m_nPredictiveAllowed);
    message->AddEncryptedString(m_strLoginExtension, encrypted);
    message->AddValue(m_nValue8);
    message->AddValue(m_nCallCodeID);
    message->AddEncryptedString(m_strName, encrypted);
    message->AddEncryptedString(m_strDomain, encrypted);
    message->AddEncryptedString(m_strConnectedNumber, encrypted);
    message->AddValue(m_nQueueID);
    message->AddEncryptedString(m_strText14, encrypted);
    message->AddEncryptedString(m_strKeyValues, encrypted);
    message->AddEncryptedString(m_strText16, encrypted);
    message->AddEncryptedString(m_strText17, encrypted);
    message->AddValue(m_nValue18);
    message->AddValue(m_nValue19);
    message->AddValue(m_nValue20);
    return message;
}

// ------------------------------------------------------------ chat

CSockMessagePtr CBroadcastChat::FormatChatMsg(int encrypted, const CChatBroadcast& chat, size_t* wireSize)
{
    CSockMessagePtr message(new CSockMessage(encrypted ? BCAST_CHAT_MESSAGE_ENC : BCAST_CHAT_MESSAGE));
    message->AddValue(chat.chatTarget);
    message->AddValue(chat.flags);
    message->AddEncryptedString(chat.sourceName, encrypted);
    message->AddValue(chat.targetIDs);
    message->AddEncryptedString(chat.targetName, encrypted);
    message->AddValue(chat.ccID);
    message->AddEncryptedString(chat.ccName, encrypted);
    message->AddValue(chat.color, 1);
    message->AddEncryptedString(chat.message, encrypted);
    message->AddValue(chat.messageID);
    message->AddValue(chat.sendDate);
    if (wireSize != nullptr) {
        CPacketCacher writer;
        *wireSize = writer.WriteBag(message.get()) ? static_cast<size_t>(writer.GetSize()) : 0;
    }
    return message;
}

CSockMessagePtr CBroadcastChat::FormatChatMsg(int encrypted, const CAgentMessage& message, size_t* wireSize)
{
    CChatBroadcast chat;
    message.ToBroadcast(chat);
    return FormatChatMsg(encrypted, chat, wireSize);
}

bool CBroadcastChat::ReadChatMsg(CSockMessage* message, CChatBroadcast& chat)
{
    if (!HasShape(message, BCAST_CHAT_MESSAGE))
        return false;
    auto* ids = dynamic_cast<CQorValueIntArray*>(message->GetPropertyValue(4));
    if (ids == nullptr)
        return false;
    chat.chatTarget = Int(message, 1);
    chat.flags = Int(message, 2);
    chat.sourceName = message->GetEncryptedString(3);
    chat.targetIDs.Copy(*ids);
    chat.targetName = message->GetEncryptedString(5);
    chat.ccID = Int(message, 6);
    chat.ccName = message->GetEncryptedString(7);
    chat.color = message->GetPropertyValue(8)->GetStringValueA();
    chat.message = message->GetEncryptedString(9);
    chat.messageID = Int(message, 10);
    chat.sendDate = message->GetPropertyValue(11)->GetTimeValue();
    return true;
}

// ------------------------------------------------------------ extensions

CExtensionStateBase::CExtensionStateBase(int extensionID, int offHook, const CString& connectedLine, int connectedVOX,
                                         const CString& conference, int ipAutoAnswer, const CString& agentName,
                                         int expired)
    : m_nExtensionID(extensionID),
      m_bOffHook(offHook),
      m_strConnectedLine(connectedLine),
      m_nConnectedVOX(connectedVOX),
      m_strConference(conference),
      m_bIPAutoAnswer(ipAutoAnswer),
      m_strAgentName(agentName),
      m_bExpired(expired)
{
}

bool CExtensionStateBase::operator==(const CExtensionStateBase& o) const
{
    return m_nExtensionID == o.m_nExtensionID && m_bOffHook == o.m_bOffHook &&
           m_strConnectedLine == o.m_strConnectedLine && m_nConnectedVOX == o.m_nConnectedVOX &&
           m_strConference == o.m_strConference && m_bIPAutoAnswer == o.m_bIPAutoAnswer &&
           m_strAgentName == o.m_strAgentName && m_bExpired == o.m_bExpired && GetExtension() == o.GetExtension() &&
           GetType() == o.GetType() && GetConnect() == o.GetConnect() &&
           GetIdentitiesString() == o.GetIdentitiesString();
}

CSockMessagePtr CExtensionStateBase::FormatExtensionState(const CExtensionStateBase& s, int encrypted)
{
    CSockMessagePtr message(new CSockMessage(encrypted ? BCAST_EXTENSION_STATE_ENC : BCAST_EXTENSION_STATE));
    message->AddValue(s.m_nExtensionID);
    message->AddValue(s.m_bOffHook);
    message->AddEncryptedString(s.m_strConnectedLine, encrypted);
    message->AddValue(s.m_nConnectedVOX);
    message->AddEncryptedString(s.m_strConference, encrypted);
    message->AddValue(s.m_bIPAutoAnswer);
    message->AddEncryptedString(s.m_strAgentName, encrypted);
    message->AddValue(s.m_bExpired);
    message->AddEncryptedString(s.GetExtension(), encrypted);
    message->AddValue(s.GetType());
    message->AddEncryptedString(s.GetConnect(), encrypted);
    message->AddEncryptedString(s.GetIdentitiesString(), encrypted);
    return message;
}

bool CExtensionStateBase::LoadFromMessage(CSockMessage* message)
{
    if (!HasShape(message, BCAST_EXTENSION_STATE))
        return false;
    m_nExtensionID = Int(message, 1);
    m_bOffHook = Int(message, 2);
    m_strConnectedLine = message->GetEncryptedString(3);
    m_nConnectedVOX = Int(message, 4);
    m_strConference = message->GetEncryptedString(5);
    m_bIPAutoAnswer = Int(message, 6);
    m_strAgentName = message->GetEncryptedString(7);
    m_bExpired = Int(message, 8);
    return true;
}

INT_PTR CExtensionStateBaseArraySorted::Add(const CExtensionStateBasePtr& state)
{
    if (!state)
        return -1;
    INT_PTR position = 0;
    while (position < GetSize() && GetAt(position)->GetExtensionID() <= state->GetExtensionID()) {
        if (*GetAt(position) == *state)
            return -1;
        ++position;
    }
    InsertAt(position, state);
    return position;
}

int CExtensionStateBaseArraySorted::UpdateExtensionState(const CExtensionStateBaseArraySorted& source,
                                                         CArray<INT_PTR>& positions)
{
    int replaced = 0;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        for (INT_PTR j = 0; j < source.GetSize(); ++j) {
            if (source.GetAt(j) && source.GetAt(j)->GetExtensionID() == GetAt(i)->GetExtensionID()) {
                SetAt(i, source.GetAt(j));
                positions.Add(i);
                replaced = 1;
                break;
            }
        }
    }
    return replaced;
}

// ------------------------------------------------------------ lines

bool CLineInputStateBase::LoadFromMessage(CSockMessage* message)
{
    if (message == nullptr || message->GetMsgID() != static_cast<UINT>(BCAST_LINE_STATE))
        return false;
    for (int i = 1; i <= 14; ++i)
        if (message->GetPropertyValue(i) == nullptr)
            return false;
    m_nLineNumber = Int(message, 1);
    m_strLineName = message->GetEncryptedString(2);
    m_nCallStatus = Int(message, 3);
    m_dwCallStartTick = static_cast<DWORD>(Int(message, 4));
    m_nVOXChannel = Int(message, 5);
    m_nLineStatus = Int(message, 6);
    m_strCallType = message->GetEncryptedString(7);
    m_strConnections = message->GetEncryptedString(8);
    m_strAniDnisQueue = message->GetEncryptedString(9);
    m_strScriptCommand = message->GetEncryptedString(10);
    m_nSignalingProtocol = Int(message, 11);
    m_nProtocolValue = Int(message, 12);
    m_blockStatus.m_bBlocked = Int(message, 13);
    m_blockStatus.m_nBoardCode = Int(message, 14);
    return true;
}

CSockMessagePtr CLineInputStateBase::FormatMessage() const
{
    CSockMessagePtr message(new CSockMessage(BCAST_LINE_STATE));
    message->AddValue(m_nLineNumber);
    message->AddEncryptedString(m_strLineName, 0);
    message->AddValue(m_nCallStatus);
    message->AddValue(static_cast<int>(m_dwCallStartTick));
    message->AddValue(m_nVOXChannel);
    message->AddValue(m_nLineStatus);
    message->AddEncryptedString(m_strCallType, 0);
    message->AddEncryptedString(m_strConnections, 0);
    message->AddEncryptedString(m_strAniDnisQueue, 0);
    message->AddEncryptedString(m_strScriptCommand, 0);
    message->AddValue(m_nSignalingProtocol);
    message->AddValue(m_nProtocolValue);
    message->AddValue(m_blockStatus.m_bBlocked);
    message->AddValue(m_blockStatus.m_nBoardCode);
    return message;
}

bool CLineInputStateBase::operator==(const CLineInputStateBase& o) const
{
    return m_nLineNumber == o.m_nLineNumber && m_strLineName == o.m_strLineName && m_nCallStatus == o.m_nCallStatus &&
           m_dwCallStartTick == o.m_dwCallStartTick && m_nVOXChannel == o.m_nVOXChannel &&
           m_nLineStatus == o.m_nLineStatus && m_strCallType == o.m_strCallType &&
           m_strConnections == o.m_strConnections && m_strAniDnisQueue == o.m_strAniDnisQueue &&
           m_strScriptCommand == o.m_strScriptCommand && m_nSignalingProtocol == o.m_nSignalingProtocol &&
           m_nProtocolValue == o.m_nProtocolValue && m_blockStatus == o.m_blockStatus;
}

INT_PTR CLineInputStateBaseArraySorted::Add(const CLineInputStateBasePtr& state)
{
    if (!state)
        return -1;
    INT_PTR low = 0;
    INT_PTR high = GetSize();
    while (low < high) {
        const INT_PTR middle = (low + high) / 2;
        if (GetAt(middle)->m_nLineNumber < state->m_nLineNumber)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < GetSize() && *GetAt(low) == *state)
        return low;
    InsertAt(low, state);
    return low;
}

void CLineInputStateBaseArraySorted::Copy2(const CArray<CLineInputStateBasePtr>& source)
{
    Copy(source);
    std::stable_sort(GetData(), GetData() + GetSize(), [](const CLineInputStateBasePtr& a, const CLineInputStateBasePtr& b) {
        const int x = a ? a->m_nLineNumber : -1;
        const int y = b ? b->m_nLineNumber : -1;
        return x < y;
    });
}
