#pragma once
// The records the server broadcasts and their socket-message forms: agent
// information (200/201), the short agent status, the chat broadcast
// (202/203), extension states (210/211) and line states (216), with the
// sorted arrays that cache them. Readers check the message id and that every
// value of the table's shape is there; a message that fails is refused whole.
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "netlink/protocol/sockmessage.h"
#include "platform/collections.h"
#include "platform/cstring.h"

// ------------------------------------------------------------ agent information

class CAgentInfoMsg : public CReferenceCount
{
public:
    // Empty texts, -1 ids.
    CAgentInfoMsg();

    // Non-zero when the message is 200 or 201 and every property was read.
    // The state-start tick becomes the reception tick minus value 2.
    int InitFromSockMessage(CSockMessage* message);
    // The same from a plain broadcast's bytes (200, the id first), without
    // building a message: non-zero when the bytes are exactly one whole 200.
    // Encrypted broadcasts go through InitFromSockMessage.
    int InitFromBody(const unsigned char* bytes, int length);
    // The broadcast (201 when encrypted) with properties 1-20.
    CSockMessagePtr FormatSockMessage(int encrypted) const;

    int m_nAgentID = -1;
    DWORD m_dwTimeInState = 0;   // ms, property 2
    DWORD m_dwStateStartTick = 0;
    DWORD m_dwValue3 = 0;
    int m_nStatus = 0;
    int m_nPauseType = -1;
    int m_nPredictiveAllowed = 0;
    CString m_strLoginExtension;
    int m_nValue8 = 0;
    int m_nCallCodeID = -1;
    CString m_strName;
    CString m_strDomain;
    CString m_strConnectedNumber;
    int m_nQueueID = -1;
    CString m_strText14;
    CString m_strKeyValues;      // property 15: key=value pairs joined by separator 1
    CString m_strText16;
    CString m_strText17;
    int m_nValue18 = 0;
    int m_nValue19 = 0;
    int m_nValue20 = 0;
};
using CAgentInfoMsgPtr = boost::intrusive_ptr<CAgentInfoMsg>;

class CServerAgentStatus : public CReferenceCount
{
public:
    CServerAgentStatus() = default;
    CServerAgentStatus(int status, int queueID, int pauseID) : m_nStatus(status), m_nQueueID(queueID), m_nPauseID(pauseID)
    {
    }
    CServerAgentStatus(const CServerAgentStatus& other)
        : CReferenceCount(), m_nStatus(other.m_nStatus), m_nQueueID(other.m_nQueueID), m_nPauseID(other.m_nPauseID)
    {
    }
    CServerAgentStatus& operator=(const CServerAgentStatus& other)
    {
        m_nStatus = other.m_nStatus;
        m_nQueueID = other.m_nQueueID;
        m_nPauseID = other.m_nPauseID;
        return *this;
    }
    int GetStatus() const { return m_nStatus; }
    int GetQueueID() const { return m_nQueueID; }
    int GetPauseID() const { return m_nPauseID; }

private:
    int m_nStatus = 0;
    int m_nQueueID = -1;
    int m_nPauseID = -1;
};

// ------------------------------------------------------------ chat broadcast

// What a chat broadcast carries, in value order.
class CAgentMessage;

struct CChatBroadcast {
    int chatTarget = 0;
    int flags = 0;
    CString sourceName;
    CArray<int> targetIDs;
    CString targetName;
    int ccID = 0;
    CString ccName;
    CStringA color;
    CString message;
    int messageID = 0;
    CQorTime sendDate;
};

class CBroadcastChat
{
public:
    // 202, or 203 when encrypted; `wireSize` (optional) receives the bytes
    // of the values.
    static CSockMessagePtr FormatChatMsg(int encrypted, const CChatBroadcast& chat, size_t* wireSize = nullptr);
    // 202 or 203 with all eleven values; false otherwise.
    static bool ReadChatMsg(CSockMessage* message, CChatBroadcast& chat);
    // The broadcast of one chat message (the agent model's record).
    static CSockMessagePtr FormatChatMsg(int encrypted, const CAgentMessage& message, size_t* wireSize = nullptr);
};

// ------------------------------------------------------- extension and lines

class CExtensionStateBase : public CReferenceCount
{
public:
    CExtensionStateBase() = default;
    CExtensionStateBase(int extensionID, int offHook, const CString& connectedLine, int connectedVOX,
                        const CString& conference, int ipAutoAnswer, const CString& agentName, int expired);
    ~CExtensionStateBase() override = default;

    virtual CString GetExtension() const { return CString(); }
    virtual int GetType() const { return 1000; }
    virtual CString GetConnect() const { return CString(); }
    virtual CString GetIdentitiesString() const { return CString(); }

    int GetExtensionID() const { return m_nExtensionID; }
    int IsOffHook() const { return m_bOffHook; }
    const CString& GetConnectedLine() const { return m_strConnectedLine; }
    int IsTalking() const { return m_strConnectedLine.IsEmpty() ? 0 : 1; }
    int GetConnectedVOX() const { return m_nConnectedVOX; }
    const CString& GetConferenceDescription() const { return m_strConference; }
    int IsIPAutoAnswer() const { return m_bIPAutoAnswer; }
    const CString& GetAgentName() const { return m_strAgentName; }
    int IsExpired() const { return m_bExpired; }

    bool operator==(const CExtensionStateBase& other) const;
    bool operator!=(const CExtensionStateBase& other) const { return !(*this == other); }

    // Properties 1-12 of a 210 (211 when encrypted) broadcast.
    static CSockMessagePtr FormatExtensionState(const CExtensionStateBase& state, int encrypted);
    // Reads the stored fields (1-8) of a 210 or 211; false otherwise.
    bool LoadFromMessage(CSockMessage* message);

protected:
    int m_nExtensionID = -1;
    int m_bOffHook = 0;
    CString m_strConnectedLine;
    int m_nConnectedVOX = -1;
    CString m_strConference;
    int m_bIPAutoAnswer = 0;
    CString m_strAgentName;
    int m_bExpired = 0;
};
using CExtensionStateBasePtr = boost::intrusive_ptr<CExtensionStateBase>;

// Ascending by extension id.
class CExtensionStateBaseArraySorted : public CArray<CExtensionStateBasePtr>
{
public:
    // The position, or -1 for null or when an equal state is already there.
    INT_PTR Add(const CExtensionStateBasePtr& state);
    // Replaces every entry whose extension id the source has a state for;
    // non-zero when any was replaced. Never adds or removes.
    int UpdateExtensionState(const CExtensionStateBaseArraySorted& source, CArray<INT_PTR>& positions);
};

class CLineBlockStatus
{
public:
    int m_bBlocked = 1;
    int m_nBoardCode = 0;
    // 8 blocked by the board (code 965), 0 blocked, 7 free after a board
    // block, 9 free.
    int GetBlockingType() const
    {
        if (m_bBlocked)
            return m_nBoardCode == 965 ? 8 : 0;
        return m_nBoardCode == 965 ? 7 : 9;
    }
    bool operator==(const CLineBlockStatus& o) const { return m_bBlocked == o.m_bBlocked && m_nBoardCode == o.m_nBoardCode; }
};

class CLineInputStateBase : public CReferenceCount
{
public:
    CLineInputStateBase() = default;

    // A 216 broadcast with all fourteen values; false otherwise.
    bool LoadFromMessage(CSockMessage* message);
    CSockMessagePtr FormatMessage() const;
    bool operator==(const CLineInputStateBase& o) const;

    int m_nLineNumber = -1;
    CString m_strLineName;
    int m_nCallStatus = 0;          // TELEPHONY_STATE
    DWORD m_dwCallStartTick = 0;
    int m_nVOXChannel = -1;
    int m_nLineStatus = 2;          // ENUM_LINE_STATES
    CString m_strCallType;
    CString m_strConnections;
    CString m_strAniDnisQueue;
    CString m_strScriptCommand;
    int m_nSignalingProtocol = 0;
    int m_nProtocolValue = 0;
    CLineBlockStatus m_blockStatus;
};
using CLineInputStateBasePtr = boost::intrusive_ptr<CLineInputStateBase>;

// Ascending by line number.
class CLineInputStateBaseArraySorted : public CArray<CLineInputStateBasePtr>
{
public:
    // Binary search; inserts unless the neighbour there is equal. The
    // position, or -1 for null.
    INT_PTR Add(const CLineInputStateBasePtr& state);
    void Copy2(const CArray<CLineInputStateBasePtr>& source);
};
