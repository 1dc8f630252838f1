#pragma once
// Chat messages between agents and supervisors: the message record, the
// list ordered by message id (duplicates dropped), the one process-wide
// list, and the roads messages arrive by: the chat broadcast (202 plain,
// 203 encrypted), the server's individual-message text and the string form
// in which lists travel between the server, the database and the clients.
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

    // The messages' forms joined by separator 1, and the reader (parts that
    // do not read are skipped).
    CString FormatMessageW() const;
    void ParseMessage(const CString& text);

private:
    CAgentMessagePtr ReceiveStored(const CString& text, int offline);
};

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
