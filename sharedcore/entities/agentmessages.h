#pragma once
// Chat messages between agents and supervisors: the message record, the
// list ordered by message id (duplicates dropped), the one process-wide
// list, and the roads messages arrive by: the chat broadcast (202 plain,
// 203 encrypted), the server's individual-message text and the string form
// in which lists travel between the server, the database and the clients.
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/sync.h"

class CSockMessage;
struct CChatBroadcast;

enum CHAT_MESSAGE_TARGET : int {
    CHAT_TARGET_AGENT = 101,
    CHAT_TARGET_SUPERVISOR = 102,
    CHAT_TARGET_OWN_SUPERVISOR = 103,
    CHAT_TARGET_PERSON = 104,
    CHAT_TARGET_QUEUE = 120,
    CHAT_TARGET_DOMAIN = 121,
    CHAT_TARGET_EVERYBODY = 122,
};

class CAgentMessage : public CReferenceCount
{
public:
    explicit CAgentMessage(int offline = 0);
    CAgentMessage(int messageID, CHAT_MESSAGE_TARGET target, int flags, int targetID, const CString& targetName,
                  int sourceID, const CString& sourceName, int ccID, const CString& ccName, const CString& message,
                  const CQorTime& sendDate, const CString& color);
    CAgentMessage(const CAgentMessage& o);
    CAgentMessage& operator=(const CAgentMessage& o);
    ~CAgentMessage() override = default;

    // How the history names queue, domain and person nodes: 0 by source.
    static int m_nMessageType;

    int GetCCID() const { return m_CCID; }
    void SetCCID(int v) { m_CCID = v; }
    int GetFlags() const { return m_Flags; }
    void SetFlags(int v) { m_Flags = v; }
    int GetSourceID() const { return m_SourceID; }
    void SetSourceID(int v) { m_SourceID = v; }
    int GetTargetID() const { return m_TargetID; }
    void SetTargetID(int v) { m_TargetID = v; }
    int GetMessageID() const { return m_MessageID; }
    void SetMessageID(int v) { m_MessageID = v; }
    const CString& GetColor() const { return m_Color; }
    void SetColor(const CString& v) { m_Color = v; }
    const CString& GetCCName() const { return m_CCName; }
    void SetCCName(const CString& v) { m_CCName = v; }
    const CString& GetMessageW() const { return m_Message; }
    void SetMessage(const CString& v) { m_Message = v; }
    const CQorTime& GetSendDate() const { return m_SendDate; }
    void SetSendDate(const CQorTime& v) { m_SendDate = v; }
    const CString& GetSourceName() const { return m_SourceName; }
    void SetSourceName(const CString& v) { m_SourceName = v; }
    const CString& GetTargetName() const { return m_TargetName; }
    void SetTargetName(const CString& v) { m_TargetName = v; }
    const CArray<int>& GetTargetIDs() const { return m_TargetIDs; }
    CArray<int>& GetTargetIDs() { return m_TargetIDs; }
    void SetTargetIDs(const CArray<int>& ids) { m_TargetIDs.Copy(ids); }
    CHAT_MESSAGE_TARGET GetChatTarget() const { return m_ChatTarget; }
    void SetChatTarget(CHAT_MESSAGE_TARGET t) { m_ChatTarget = t; }
    int IsOffline() const { return m_Offline; }

    // Equal message ids; a message without one (-1) equals none.
    int operator==(const CAgentMessage& o) const { return m_MessageID != -1 && m_MessageID == o.m_MessageID; }
    int Compare(const CAgentMessage& o) const
    {
        return m_MessageID < o.m_MessageID ? -1 : (m_MessageID > o.m_MessageID ? 1 : 0);
    }

    // Eleven fields joined by separator 2; the texts are escaped so that a
    // separator inside one cannot shift the fields after it.
    CString FormatMessageW() const;
    int ParseMessage(const CString& text);

    // The chat broadcast's values, and the message from them.
    void ToBroadcast(CChatBroadcast& chat) const;
    void FromBroadcast(const CChatBroadcast& chat);

private:
    int m_CCID = -1;
    int m_Flags = 0;
    int m_SourceID = -1;
    int m_TargetID = -1;
    int m_MessageID = -1;
    CString m_Color = L" ";
    CString m_CCName = L" ";
    CString m_Message = L" ";
    CQorTime m_SendDate;
    CString m_SourceName = L" ";
    CString m_TargetName = L" ";
    CArray<int> m_TargetIDs;
    CHAT_MESSAGE_TARGET m_ChatTarget = CHAT_TARGET_AGENT;
    int m_Offline = 0;
};
using CAgentMessagePtr = boost::intrusive_ptr<CAgentMessage>;

class CAgentMessageArray : public CArray<CAgentMessagePtr, const CAgentMessagePtr&>, public CReferenceCount
{
public:
    CAgentMessageArray() = default;
    ~CAgentMessageArray() override = default;

    // Kept in ascending message id; a message whose id is already held
    // (other than -1) is not added. The position, or -1 for null.
    virtual int Add(const CAgentMessagePtr& message);
    virtual void RemoveAll();

    // 202/203 read into a new message, added and returned; null when a
    // value is missing.
    CAgentMessagePtr ReceiveBroadcastMessage(CSockMessage* message);
    // The server's text: chat target, source, target name, CC id, CC name,
    // text, message id, date joined by separator 1.
    CAgentMessagePtr ReceiveIndividualMessage(const CString& text);
    CAgentMessagePtr ReceiveOfflineMessage(const CString& text);
    CAgentMessagePtr ReceiveRecentMessage(const CString& text);

    // The messages of the centre database that the agent sent or was sent
    // (directly, through its group, a queue it is bound to, or to
    // everybody), between the two times when given. Broadcast kinds are
    // kept only when flagged for the caller's role.
    int ReceiveHistory(int agentID, const CString& connection, const CQorTime* from, const CQorTime* to);
    // The history since the given time, or of the last day without one.
    int ReceiveRecentMessages(int agentID, const CString& connection, const CQorTime* since);

    // The messages' forms joined by separator 1, and the reader (parts that
    // do not read are skipped).
    CString FormatMessageW() const;
    void ParseMessage(const CString& text);

private:
    CAgentMessagePtr ReceiveStored(const CString& text, int offline);
};

// The messages waiting for the agent, in the list text that
// CAgentMessageArray::ParseMessage reads; the agent's waiting entries are
// removed, and (keep == 0) a message nobody else waits for is deleted.
int CacheOfflineMessages(int agentID, const CString& connection, int keep, CString& result);
int CacheHistoryMessages(int agentID, const CString& connection, CString& result, const CQorTime* from,
                         const CQorTime* to);
int CacheRecentMessages(int agentID, const CString& connection, CString& result, const CQorTime* since);

// The one list of the process, made on first use.
class CAgentMessages : public CAgentMessageArray
{
public:
    static CAgentMessages& GetInstance();
    static int IsCreated();
    static void DestroySingleton();

private:
    CAgentMessages() = default;
    ~CAgentMessages() override = default;
    static CAgentMessages* m_pInstance;
    static CCriticalSection m_csInstance;
};

// A hash map from a name (case-sensitive) to a shared object.
template <class T>
class CMapStringToSmartPtr
{
public:
    virtual ~CMapStringToSmartPtr() = default;
    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_map.size()); }
    BOOL Lookup(const CString& key, boost::intrusive_ptr<T>& value) const
    {
        auto it = m_map.find(std::wstring(key.GetString()));
        if (it == m_map.end())
            return FALSE;
        value = it->second;
        return TRUE;
    }
    void SetAt(const CString& key, const boost::intrusive_ptr<T>& value) { m_map[std::wstring(key.GetString())] = value; }
    BOOL RemoveKey(const CString& key) { return m_map.erase(std::wstring(key.GetString())) != 0 ? TRUE : FALSE; }
    void RemoveAll() { m_map.clear(); }

private:
    std::unordered_map<std::wstring, boost::intrusive_ptr<T>> m_map;
};

// A named, ordered collection of shared objects: the order in the array,
// the lookup by name in the map.
template <class T>
class CSearchArray : public CArray<boost::intrusive_ptr<T>, const boost::intrusive_ptr<T>&>
{
public:
    using Ptr = boost::intrusive_ptr<T>;
    virtual ~CSearchArray() = default;
    // Replaces the object held under the key (in place), else appends.
    virtual int AddOrReplace(const CString& key, const Ptr& item)
    {
        Ptr held;
        if (m_map.Lookup(key, held) && held) {
            for (INT_PTR i = 0; i < this->GetSize(); ++i)
                if (this->GetAt(i) == held) {
                    this->SetAt(i, item);
                    break;
                }
        } else {
            this->Add(item);
        }
        m_map.SetAt(key, item);
        return 1;
    }
    BOOL Lookup(const CString& key, Ptr& value) const { return m_map.Lookup(key, value); }
    void RemoveAllItems()
    {
        m_map.RemoveAll();
        this->RemoveAll();
    }

protected:
    CMapStringToSmartPtr<T> m_map;
};

class CAgentMessageHistoryNode;

class CMessageHistorySearchArray : public CSearchArray<CAgentMessageHistoryNode>
{
public:
    // Keeps the children in case-insensitive name order; a node of the same
    // type and name is not added twice. The position, -1 for null.
    virtual int InsertSorted(const CString& key, const Ptr& node);
};

enum e_NodeType_t : int {
    eNodeRoot = 0,
    eNodeQueues = 1,
    eNodeDomains = 2,
    eNodeAgents = 3,
    eNodeGroups = 4,
    eNodeQueue = 5,
    eNodeDomain = 6,
    eNodePerson = 7,
    eNodeEverybody = 8,
    eNodeYear = 9,
    eNodeMonth = 10,
    eNodeDay = 11,
    eNodeMessages = 12,
};

// One node of the message-history tree: category, name, year, month, day.
// Every node's own list holds all the messages below it.
class CAgentMessageHistoryNode : public CAgentMessageArray
{
public:
    CAgentMessageHistoryNode(e_NodeType_t type, const CString& name);
    ~CAgentMessageHistoryNode() override = default;

    int operator==(const CAgentMessageHistoryNode& o) const { return m_type == o.m_type && m_name == o.m_name; }
    int Compare(const CAgentMessageHistoryNode& o) const { return m_name.CompareNoCase(o.m_name); }

    // Empties the node and makes the four category nodes.
    void CreateStructure();
    int Add(const CAgentMessagePtr& message) override;
    void RemoveAll() override;
    // Adds every message of the other tree under the current grouping.
    void Copy(const CAgentMessageHistoryNode& other);

    e_NodeType_t GetType() const { return m_type; }
    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    int GetChildCount() const { return static_cast<int>(m_children.GetSize()); }
    // Throws the invalid-argument exception outside 0..count-1.
    boost::intrusive_ptr<CAgentMessageHistoryNode> GetChildAt(int index) const;
    int HasChilds() const { return m_children.GetSize() > 0 ? 1 : 0; }
    BOOL Lookup(const CString& name, boost::intrusive_ptr<CAgentMessageHistoryNode>& node) const
    {
        return m_children.Lookup(name, node);
    }

protected:
    void AddChild(e_NodeType_t type, const CAgentMessagePtr& message);

private:
    e_NodeType_t m_type;
    CString m_name;
    CMessageHistorySearchArray m_children;
};
using CAgentMessageHistoryNodePtr = boost::intrusive_ptr<CAgentMessageHistoryNode>;
