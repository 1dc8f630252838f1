#include "sharedcore/entities/agentmessages.h"

#include <climits>
#include <cwchar>
#include <functional>
#include <vector>

#include "baselib/runtime/basiclogline.h"
#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbwrite.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunconstants.h"
#include "sharedcore/framework/zunutils.h"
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

// ---------------------------------------------------------------- database

namespace {

const wchar_t kMessageColumns[] =
    L"tblmessages.MessageID, tblmessages.Target, tblmessages.TargetID, tblmessages.TargetName, tblmessages.Flags, "
    L"tblmessages.SenderID, tblmessages.SenderName, tblmessages.CCID, tblmessages.CCName, tblmessages.MsgText, "
    L"tblmessages.SendDate";

void LogDb(const wchar_t* source, DWORD level, const wchar_t* format, const CString& what)
{
    CString text;
    text.Format(format, what.GetString());
    GetSharedCoreLog().LogDirect(source, L"", level, text);
}

// Columns 0 to 10 of a message row; the first column that fails ends it.
CQorError ReadMessageRow(CQorDBRead* read, CAgentMessage& m)
{
    int ints[6] = {m.GetMessageID(), m.GetChatTarget(), m.GetTargetID(), m.GetFlags(), m.GetSourceID(), m.GetCCID()};
    const short intColumns[6] = {0, 1, 2, 4, 5, 7};
    for (int i = 0; i < 6; ++i) {
        int null = 0;
        CQorError e = read->GetFieldValueT(intColumns[i], ints[i], null, 0);
        if (e.IsFailed())
            return e;
    }
    CString texts[4];
    const short textColumns[4] = {3, 6, 8, 9};
    for (int i = 0; i < 4; ++i) {
        int null = 0;
        CQorError e = read->GetFieldValue(textColumns[i], texts[i], null);
        if (e.IsFailed())
            return e;
    }
    CQorTime sent = m.GetSendDate();
    int null = 0;
    CQorError e = read->GetFieldValue(10, sent, null);
    if (e.IsFailed())
        return e;
    m.SetMessageID(ints[0]);
    m.SetChatTarget(static_cast<CHAT_MESSAGE_TARGET>(ints[1]));
    m.SetTargetID(ints[2]);
    m.SetFlags(ints[3]);
    m.SetSourceID(ints[4]);
    m.SetCCID(ints[5]);
    m.SetTargetName(texts[0]);
    m.SetSourceName(texts[1]);
    m.SetCCName(texts[2]);
    m.SetMessage(texts[3]);
    m.SetSendDate(sent);
    return CQorErrorOKClass();
}

bool IsBroadcastTarget(int target)
{
    return target == CHAT_TARGET_QUEUE || target == CHAT_TARGET_DOMAIN || target == CHAT_TARGET_EVERYBODY;
}

// A broadcast kind reaches supervisors with flag 4, agents with flag 2.
bool FlaggedForRole(const CAgentMessage& m, int supervisor)
{
    return (m.GetFlags() & (supervisor ? 4 : 2)) != 0;
}

boost::intrusive_ptr<CQorDBConnection> OpenConnection(const CString& connection, const wchar_t* source)
{
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    CQorError e = db->Open(0, nullptr, connection, 8);
    if (e.IsFailed()) {
        LogDb(source, LOG_LEVEL_ERROR, L"CQorDBConnection::Open FAILED: %s", e.GetDisplayName());
        db->Close();
        return nullptr;
    }
    return db;
}

// Opens a connection and reads every row of sql into a new message for
// row(). 0 on a failure (logged; db then null); else 1, with db left open
// for the caller.
int ReadMessages(const CString& connection, const CString& sql, const wchar_t* source, int offline,
                 boost::intrusive_ptr<CQorDBConnection>& db, const std::function<void(const CAgentMessagePtr&)>& row)
{
    db = OpenConnection(connection, source);
    if (!db)
        return 0;
    boost::intrusive_ptr<CQorDBRead> read = db->CreateDBRead(sql, CString(), 0);
    CQorError e = read ? read->Execute(nullptr, INT_MAX, 0) : CQorError(L"No read operation");
    if (e.IsSuccess() && read->IsEndOfData())
        LogDb(source, LOG_LEVEL_INFO, L"No entry found for (%s)", sql);
    while (e.IsSuccess() && !read->IsEndOfData()) {
        CAgentMessagePtr m(new CAgentMessage(offline));
        e = ReadMessageRow(read.get(), *m);
        if (e.IsFailed())
            break;
        row(m);
        e = read->MoveNextNoEOF();
    }
    if (read)
        read->Close();
    if (e.IsFailed()) {
        LogDb(source, LOG_LEVEL_ERROR, L"CQorDBConnection::Read FAILED: %s", e.GetDisplayName());
        db->Close();
        db.reset();
        return 0;
    }
    return 1;
}

CQorError RunWrite(CQorDBConnection& db, const CString& sql)
{
    boost::intrusive_ptr<CQorDBWrite> write = db.CreateDBWrite(sql, CString(), 0);
    if (!write)
        return CQorError(L"No write operation");
    CQorError e = write->Execute(nullptr, INT_MAX, 0);
    write->Close();
    return e;
}

int GetOfflineCount(const CString& sql, CQorDBConnection* db)
{
    if (db == nullptr || !db->IsOpen())
        return -1;
    boost::intrusive_ptr<CQorDBRead> read = db->CreateDBRead(sql, CString(), 0);
    if (!read)
        return -1;
    CQorError e = read->Execute(nullptr, INT_MAX, 0);
    int count = -1;
    if (e.IsFailed()) {
        LogDb(L"GetOfflineCount", LOG_LEVEL_ERROR, L"CQorDBConnection::Read FAILED: %s", e.GetDisplayName());
    } else if (read->IsEndOfData()) {
        LogDb(L"GetOfflineCount", LOG_LEVEL_INFO, L"No entry found for (%s)", sql);
        count = 0;
    } else {
        int null = 0;
        count = 0;
        if (read->GetFieldValueT(0, count, null, 0).IsFailed() || null) {
            LogDb(L"GetOfflineCount", LOG_LEVEL_ERROR, L"CQorDBConnection::Read FAILED: %s", sql);
            count = -1;
        }
    }
    read->Close();
    return count;
}

void DeleteMessage(int messageID, CQorDBConnection& db)
{
    CString sql;
    sql.Format(L"DELETE FROM tblmessages WHERE MessageID=%d", messageID);
    CQorError e = RunWrite(db, sql);
    if (e.IsFailed())
        LogDb(L"DeleteMessage", LOG_LEVEL_ERROR, L"CQorDBConnection::Write FAILED: %s", e.GetDisplayName());
}

}  // namespace

int CAgentMessageArray::ReceiveHistory(int agentID, const CString& connection, const CQorTime* from,
                                       const CQorTime* to)
{
    static const wchar_t kSource[] = L"CAgentMessageArray::ReceiveHistory";
    CString sql;
    sql.Format(L"SELECT DISTINCT tblmessages.messageid, tblmessages.Target, tblmessages.TargetID, "
               L"tblmessages.TargetName, tblmessages.Flags, tblmessages.SenderID, tblmessages.SenderName, "
               L"tblmessages.CCID, tblmessages.CCName, tblmessages.MsgText, tblmessages.SendDate FROM tblmessages "
               L"LEFT JOIN agents ON ((target = 101 OR target = 102 OR target = 103 OR target = 104) AND targetid = "
               L"agentid) OR (target = 121 AND targetname = agents.AgentGroup) OR (target = 122) LEFT JOIN "
               L"newagentbindings ON target = 120 AND targetid = newagentbindings.QueueID LEFT JOIN agents qa ON "
               L"newagentbindings.EntityType = 1 AND qa.agentid = newagentbindings.EntityID LEFT JOIN groupsbindings "
               L"qg ON newagentbindings.EntityType = 2 AND qg.groupid = newagentbindings.EntityID LEFT JOIN agents "
               L"qga ON qg.agentid = qga.agentid WHERE (COALESCE(agents.agentid, qa.agentid, qga.agentid, -1) = %d "
               L"OR tblmessages.SenderID = %d)",
               agentID, agentID);
    if (from != nullptr)
        sql += L" AND tblmessages.SendDate >= " + CUtils::GetDBTimeString(*from);
    if (to != nullptr)
        sql += L" AND tblmessages.SendDate <= " + CUtils::GetDBTimeString(*to);
    sql += L" ORDER BY tblmessages.MessageID";

    const int supervisor = CZunUtils::IsSupervisor();
    boost::intrusive_ptr<CQorDBConnection> db;
    const int ok = ReadMessages(connection, sql, kSource, 0, db, [&](const CAgentMessagePtr& m) {
        if (m->GetSourceID() != agentID)
            m->GetTargetIDs().Add(agentID);
        if (IsBroadcastTarget(m->GetChatTarget())) {
            m->GetTargetIDs().Add(agentID);
            if (FlaggedForRole(*m, supervisor))
                Add(m);
        } else {
            Add(m);
        }
    });
    if (db)
        db->Close();
    return ok;
}

int CAgentMessageArray::ReceiveRecentMessages(int agentID, const CString& connection, const CQorTime* since)
{
    CQorTime start;
    if (since == nullptr) {
        // The same time of day, one calendar day back.
        const CQorTime now = CQorTime::GetCurrentTime();
        struct tm parts {};
        const time_t seconds = static_cast<time_t>(now.GetTime());
        localtime_r(&seconds, &parts);
        parts.tm_mday -= 1;
        parts.tm_isdst = -1;
        start = CQorTime(static_cast<std::int64_t>(mktime(&parts)));
        since = &start;
    }
    return ReceiveHistory(agentID, connection, since, nullptr);
}

int CacheOfflineMessages(int agentID, const CString& connection, int keep, CString& result)
{
    static const wchar_t kSource[] = L"CacheOfflineMessages";
    result.Empty();
    CString sql;
    sql.Format(L"SELECT %s FROM tblmessages INNER JOIN tblmessagesoffline ON tblmessages.MessageID = "
               L"tblmessagesoffline.MessageID WHERE tblmessagesoffline.AgentID = %d ORDER BY tblmessages.MessageID",
               kMessageColumns, agentID);
    // The rows in the list's own text form, so that a separator inside a
    // stored text cannot shift the fields after it.
    std::vector<int> ids;
    CString text;
    boost::intrusive_ptr<CQorDBConnection> db;
    if (!ReadMessages(connection, sql, kSource, 1, db, [&](const CAgentMessagePtr& m) {
            if (!ids.empty())
                text += GetSeparator1W();
            text += m->FormatMessageW();
            ids.push_back(m->GetMessageID());
        }))
        return 0;
    if (ids.empty()) {
        db->Close();
        return 1;
    }
    sql.Format(L"DELETE FROM tblmessagesoffline WHERE AgentID=%d", agentID);
    const CQorError e = RunWrite(*db, sql);
    if (e.IsFailed()) {
        db->Close();
        LogDb(kSource, LOG_LEVEL_ERROR, L"CQorDBConnection::Write FAILED: %s", e.GetDisplayName());
        return 0;
    }
    if (keep == 0) {
        for (int id : ids) {
            sql.Format(L"SELECT count(*) FROM tblmessagesoffline WHERE MessageID=%d", id);
            if (GetOfflineCount(sql, db.get()) == 0)
                DeleteMessage(id, *db);
        }
    }
    db->Close();
    result = text;
    return 1;
}

int CacheHistoryMessages(int agentID, const CString& connection, CString& result, const CQorTime* from,
                         const CQorTime* to)
{
    result.Empty();
    boost::intrusive_ptr<CAgentMessageArray> list(new CAgentMessageArray());
    if (!list->ReceiveHistory(agentID, connection, from, to))
        return 0;
    result = list->FormatMessageW();
    return 1;
}

int CacheRecentMessages(int agentID, const CString& connection, CString& result, const CQorTime* since)
{
    result.Empty();
    boost::intrusive_ptr<CAgentMessageArray> list(new CAgentMessageArray());
    if (!list->ReceiveRecentMessages(agentID, connection, since))
        return 0;
    result = list->FormatMessageW();
    return 1;
}

// ---------------------------------------------------------------- history tree

int CMessageHistorySearchArray::InsertSorted(const CString& key, const Ptr& node)
{
    if (!node)
        return -1;
    if (GetSize() == 0) {
        AddOrReplace(key, node);
        return 1;
    }
    // After the names that sort equal (case-insensitive).
    INT_PTR low = 0, high = GetSize();
    while (low < high) {
        const INT_PTR mid = low + (high - low) / 2;
        if (GetAt(mid)->GetName().CompareNoCase(node->GetName()) <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    for (INT_PTR i = low - 1; i >= 0 && GetAt(i)->GetName().CompareNoCase(node->GetName()) == 0; --i)
        if (*GetAt(i) == *node)
            return static_cast<int>(i);
    if (low == GetSize()) {
        AddOrReplace(key, node);
        return 1;
    }
    InsertAt(low, node);
    m_map.SetAt(key, node);
    return static_cast<int>(low);
}

CAgentMessageHistoryNode::CAgentMessageHistoryNode(e_NodeType_t type, const CString& name) : m_type(type), m_name(name)
{
}

void CAgentMessageHistoryNode::CreateStructure()
{
    RemoveAll();
    const std::pair<e_NodeType_t, const wchar_t*> categories[] = {
        {eNodeQueues, L"Queues"}, {eNodeDomains, L"Domains"}, {eNodeAgents, L"Agents"}, {eNodeGroups, L"Groups"}};
    for (const auto& [type, name] : categories)
        m_children.InsertSorted(name, CAgentMessageHistoryNodePtr(new CAgentMessageHistoryNode(type, name)));
}

int CAgentMessageHistoryNode::Add(const CAgentMessagePtr& message)
{
    if (!message)
        return -1;
    if (message->GetChatTarget() == CHAT_TARGET_EVERYBODY && !FlaggedForRole(*message, CZunUtils::IsSupervisor()))
        return static_cast<int>(GetSize());
    const INT_PTR before = GetSize();
    const int result = CAgentMessageArray::Add(message);
    if (GetSize() == before)
        return result;
    auto to = [&](const wchar_t* category, e_NodeType_t type) {
        CAgentMessageHistoryNodePtr node;
        if (m_children.Lookup(category, node) && node)
            node->AddChild(type, message);
    };
    switch (message->GetChatTarget()) {
    case CHAT_TARGET_QUEUE:
    case CHAT_TARGET_DOMAIN:
        to(message->GetChatTarget() == CHAT_TARGET_QUEUE ? L"Queues" : L"Domains",
           message->GetChatTarget() == CHAT_TARGET_QUEUE ? eNodeQueue : eNodeDomain);
        if (message->GetSourceID() != CZunUtils::GetAgentID())
            to(L"Agents", eNodePerson);
        break;
    case CHAT_TARGET_EVERYBODY:
        to(L"Groups", eNodeEverybody);
        to(L"Agents", eNodePerson);
        break;
    default:
        to(L"Agents", eNodePerson);
        break;
    }
    return result;
}

void CAgentMessageHistoryNode::AddChild(e_NodeType_t type, const CAgentMessagePtr& message)
{
    CString name = CAgentMessage::m_nMessageType != 0 ? message->GetTargetName() : message->GetSourceName();
    e_NodeType_t next = eNodeYear;
    switch (type) {
    case eNodeQueue:
    case eNodeDomain:
    case eNodePerson:
        break;
    case eNodeEverybody:
        if (message->GetChatTarget() == CHAT_TARGET_EVERYBODY)
            name = STRING_ALL_AGENTS;
        break;
    case eNodeYear:
        name = message->GetSendDate().Format(L"%Y");
        next = eNodeMonth;
        break;
    case eNodeMonth:
        name = message->GetSendDate().Format(L"%B");
        next = eNodeDay;
        break;
    case eNodeDay:
        name.Format(L"%s %d", message->GetSendDate().Format(L"%A").GetString(), message->GetSendDate().GetDay());
        next = eNodeMessages;
        break;
    default:
        CAgentMessageArray::Add(message);
        return;
    }
    const int bracket = name.Find(L'(');
    if (bracket >= 0)
        name = name.Left(bracket);
    CAgentMessageHistoryNodePtr child;
    if (!m_children.Lookup(name, child) || !child) {
        child = new CAgentMessageHistoryNode(type, name);
        m_children.InsertSorted(name, child);
    }
    child->AddChild(next, message);
    CAgentMessageArray::Add(message);
}

void CAgentMessageHistoryNode::RemoveAll()
{
    m_children.RemoveAllItems();
    CAgentMessageArray::RemoveAll();
}

void CAgentMessageHistoryNode::Copy(const CAgentMessageHistoryNode& other)
{
    for (INT_PTR i = 0; i < other.GetSize(); ++i)
        Add(other.GetAt(i));
    for (INT_PTR i = 0; i < other.m_children.GetSize(); ++i)
        Copy(*other.m_children.GetAt(i));
}

CAgentMessageHistoryNodePtr CAgentMessageHistoryNode::GetChildAt(int index) const
{
    if (index < 0 || index >= m_children.GetSize())
        AfxThrowInvalidArgException();
    return m_children.GetAt(index);
}
