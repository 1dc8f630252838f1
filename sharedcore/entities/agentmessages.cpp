#include "sharedcore/entities/agentmessages.h"

#include <cwchar>

#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "sharedcore/serverlink/broadcastrecords.h"

int CAgentMessage::m_nMessageType = 0;
CAgentMessages* CAgentMessages::m_pInstance = nullptr;
CCriticalSection CAgentMessages::m_csInstance;

namespace {

int Lenient(const CString& text)
{
    return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
}

CString Dec(int v)
{
    CString s;
    s.Format(L"%d", v);
    return s;
}

CString TimeText(const CQorTime& t)
{
    struct tm parts {};
    const time_t seconds = static_cast<time_t>(t.GetTime());
    CString s;
    if (localtime_r(&seconds, &parts) == nullptr) {
        s.Format(L"%04d-%02d-%02d %02d:%02d:%02d", 0, 0, 0, -1, -1, -1);
        return s;
    }
    s.Format(L"%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
             parts.tm_min, parts.tm_sec);
    return s;
}

}  // namespace

CAgentMessage::CAgentMessage(int offline) : m_SendDate(CQorTime::GetCurrentTime()), m_Offline(offline) {}

CAgentMessage::CAgentMessage(int messageID, CHAT_MESSAGE_TARGET target, int flags, int targetID,
                             const CString& targetName, int sourceID, const CString& sourceName, int ccID,
                             const CString& ccName, const CString& message, const CQorTime& sendDate,
                             const CString& color)
    : m_CCID(ccID), m_Flags(flags), m_SourceID(sourceID), m_TargetID(targetID), m_MessageID(messageID), m_Color(color),
      m_CCName(ccName), m_Message(message), m_SendDate(sendDate), m_SourceName(sourceName), m_TargetName(targetName),
      m_ChatTarget(target)
{
}

CAgentMessage::CAgentMessage(const CAgentMessage& o) : CReferenceCount()
{
    *this = o;
}

CAgentMessage& CAgentMessage::operator=(const CAgentMessage& o)
{
    if (this == &o)
        return *this;
    m_CCID = o.m_CCID;
    m_Flags = o.m_Flags;
    m_SourceID = o.m_SourceID;
    m_TargetID = o.m_TargetID;
    m_MessageID = o.m_MessageID;
    m_Color = o.m_Color;
    m_CCName = o.m_CCName;
    m_Message = o.m_Message;
    m_SendDate = o.m_SendDate;
    m_SourceName = o.m_SourceName;
    m_TargetName = o.m_TargetName;
    m_TargetIDs.Copy(o.m_TargetIDs);
    m_ChatTarget = o.m_ChatTarget;
    m_Offline = o.m_Offline;
    return *this;
}

CString CAgentMessage::FormatMessageW() const
{
    const CString parts[] = {Dec(m_MessageID),
                             Dec(m_ChatTarget),
                             Dec(m_TargetID),
                             CUtils::ShellEncodeNETMSG(m_TargetName),
                             Dec(m_Flags),
                             Dec(m_SourceID),
                             CUtils::ShellEncodeNETMSG(m_SourceName),
                             Dec(m_CCID),
                             CUtils::ShellEncodeNETMSG(m_CCName),
                             CUtils::ShellEncodeNETMSG(m_Message),
                             TimeText(m_SendDate)};
    const CString s2 = GetSeparator2W();
    CString text;
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        if (i != 0)
            text += s2;
        text += parts[i];
    }
    return text;
}

int CAgentMessage::ParseMessage(const CString& text)
{
    CStringArray p;
    if (CUtils::SplitString(text, GetSeparator2W(), p, TRUE) < 11)
        return 0;
    m_MessageID = Lenient(p[0]);
    m_ChatTarget = static_cast<CHAT_MESSAGE_TARGET>(Lenient(p[1]));
    m_TargetID = Lenient(p[2]);
    m_TargetName = CUtils::ShellDecodeNETMSG(p[3]);
    m_Flags = Lenient(p[4]);
    m_SourceID = Lenient(p[5]);
    m_SourceName = CUtils::ShellDecodeNETMSG(p[6]);
    m_CCID = Lenient(p[7]);
    m_CCName = CUtils::ShellDecodeNETMSG(p[8]);
    m_Message = CUtils::ShellDecodeNETMSG(p[9]);
    CUtils::GetTimeFromString(p[10], m_SendDate);
    return 1;
}

void CAgentMessage::ToBroadcast(CChatBroadcast& chat) const
{
    chat.chatTarget = m_ChatTarget;
    chat.flags = m_Flags;
    chat.sourceName = m_SourceName;
    chat.targetIDs.Copy(m_TargetIDs);
    chat.targetName = m_TargetName;
    chat.ccID = m_CCID;
    chat.ccName = m_CCName;
    chat.color = CStringA(CUtils::StringtoUTF8(m_Color));
    chat.message = m_Message;
    chat.messageID = m_MessageID;
    chat.sendDate = m_SendDate;
}

void CAgentMessage::FromBroadcast(const CChatBroadcast& chat)
{
    m_ChatTarget = static_cast<CHAT_MESSAGE_TARGET>(chat.chatTarget);
    m_Flags = chat.flags;
    m_SourceName = chat.sourceName;
    m_TargetIDs.Copy(chat.targetIDs);
    m_TargetName = chat.targetName;
    m_CCID = chat.ccID;
    m_CCName = chat.ccName;
    m_Color = CUtils::StringfromUTF8(chat.color);
    m_Message = chat.message;
    m_MessageID = chat.messageID;
    m_SendDate = chat.sendDate;
}

// ---------------------------------------------------------------- list

int CAgentMessageArray::Add(const CAgentMessagePtr& message)
{
    if (!message)
        return -1;
    const int id = message->GetMessageID();
    const INT_PTR count = GetSize();
    // The first element whose id is not below the new one.
    INT_PTR low = 0, high = count;
    while (low < high) {
        const INT_PTR mid = low + (high - low) / 2;
        if (GetAt(mid)->GetMessageID() < id)
            low = mid + 1;
        else
            high = mid;
    }
    // Among equal ids the new message goes after them, unless one of them
    // is the same message.
    INT_PTR position = low;
    while (position < count && GetAt(position)->GetMessageID() == id) {
        if (id != -1)
            return static_cast<int>(position == count - 1 ? count : position);
        ++position;
    }
    InsertAt(position, message);
    return static_cast<int>(position);
}

void CAgentMessageArray::RemoveAll()
{
    CArray<CAgentMessagePtr, const CAgentMessagePtr&>::RemoveAll();
}

CAgentMessagePtr CAgentMessageArray::ReceiveBroadcastMessage(CSockMessage* message)
{
    CChatBroadcast chat;
    if (message == nullptr || !CBroadcastChat::ReadChatMsg(message, chat))
        return nullptr;
    CAgentMessagePtr m(new CAgentMessage(0));
    m->FromBroadcast(chat);
    Add(m);
    return m;
}

CAgentMessagePtr CAgentMessageArray::ReceiveIndividualMessage(const CString& text)
{
    CStringArray p;
    if (CUtils::SplitString(text, GetSeparator1W(), p, TRUE) < 8)
        return nullptr;
    if (p[1].IsEmpty() || p[5].IsEmpty())
        return nullptr;
    // The server relays the names and the text escaped as the sender wrote
    // them (a raw separator in a text would shift the fields after it).
    CAgentMessagePtr m(new CAgentMessage(0));
    m->SetChatTarget(static_cast<CHAT_MESSAGE_TARGET>(Lenient(p[0])));
    m->SetSourceName(CUtils::ShellDecodeNETMSG(p[1]));
    m->SetTargetName(CUtils::ShellDecodeNETMSG(p[2]));
    m->SetCCID(Lenient(p[3]));
    m->SetCCName(CUtils::ShellDecodeNETMSG(p[4]));
    m->SetMessage(CUtils::ShellDecodeNETMSG(p[5]));
    m->SetMessageID(Lenient(p[6]));
    CQorTime date = m->GetSendDate();
    CUtils::GetTimeFromString(p[7], date);
    m->SetSendDate(date);
    Add(m);
    return m;
}

CAgentMessagePtr CAgentMessageArray::ReceiveStored(const CString& text, int offline)
{
    CAgentMessagePtr m(new CAgentMessage(offline));
    if (!m->ParseMessage(text))
        return nullptr;
    Add(m);
    return m;
}

CAgentMessagePtr CAgentMessageArray::ReceiveOfflineMessage(const CString& text)
{
    return ReceiveStored(text, 1);
}

CAgentMessagePtr CAgentMessageArray::ReceiveRecentMessage(const CString& text)
{
    return ReceiveStored(text, 0);
}

CString CAgentMessageArray::FormatMessageW() const
{
    CString text;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (i != 0)
            text += GetSeparator1W();
        text += GetAt(i)->FormatMessageW();
    }
    return text;
}

void CAgentMessageArray::ParseMessage(const CString& text)
{
    CStringArray parts;
    CUtils::SplitString(text, GetSeparator1W(), parts, TRUE);
    for (INT_PTR i = 0; i < parts.GetSize(); ++i)
        ReceiveStored(parts[i], 0);
}

// ---------------------------------------------------------------- process list

CAgentMessages& CAgentMessages::GetInstance()
{
    CSingleLock lock(&m_csInstance, TRUE);
    if (m_pInstance == nullptr)
        m_pInstance = new CAgentMessages();
    return *m_pInstance;
}

int CAgentMessages::IsCreated()
{
    CSingleLock lock(&m_csInstance, TRUE);
    return m_pInstance != nullptr ? 1 : 0;
}

void CAgentMessages::DestroySingleton()
{
    CSingleLock lock(&m_csInstance, TRUE);
    delete m_pInstance;
    m_pInstance = nullptr;
}
