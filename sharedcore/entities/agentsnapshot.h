#pragma once
// The state of one agent at a moment (the agent and up to two calls with
// their timers), in a binary archive form and a JSON text, with durations
// brought forward locally from the tick count since it was stamped.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "baselib/security/jsonhelpers.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"
#include "sharedcore/framework/zunenums.h"

class CArchive;

// What the host application names and colours for the JSON form.
class IAgentSnapshotHelper : public CReferenceCount
{
public:
    virtual CString GetStatusColor(ENUM_AGENT_STATUS status) = 0;
    virtual CString GetPauseName(int pauseType) = 0;
    virtual CString GetQueueName(int queueId) = 0;
};

class CAgentSnapshot
{
public:
    class CJsonAgent
    {
    public:
        virtual ~CJsonAgent() = default;
        virtual CQorError SerializeQor(CArchive& ar);
        // False (and nothing written) for an agent id below 0; without full
        // only the id and the name.
        bool ToJson(JSONVALUE& out, bool full) const;
        bool SameState(const CJsonAgent& o) const;

        int AgentID = -1;
        CString Name;
        CString Extension;
        int Status = 2;
        DWORD LoginDuration = 0;
        DWORD StatusDuration = 0;
        int PauseType = -1;
        int Predictive = 0;
        int Muted = 0;
    };

    class CCall
    {
    public:
        virtual ~CCall() = default;
        virtual CQorError SerializeQor(CArchive& ar);
        // False (and nothing written) for no call (type -1).
        bool ToJson(JSONVALUE& out) const;
        bool SameState(const CCall& o) const;

        int ID = -1;
        int Type = -1;
        CString ThisPartyID;
        CString OtherPartyID;
        int QueueID = -1;
        DWORD CallTimer = 0;
        DWORD RingTimer = 0;
        DWORD IVRTimer = 0;
        DWORD QueueTimer = 0;
        DWORD TalkTimer = 0;
        DWORD HoldTimer = 0;
        int OnHold = 0;
        int DisconnectReason = 1024;
        CQorTime StartDate;
        int Status = 0;
    };

    CAgentSnapshot();
    CAgentSnapshot(const CAgentSnapshot&) = default;
    CAgentSnapshot& operator=(const CAgentSnapshot&) = default;
    virtual ~CAgentSnapshot() = default;

    virtual CQorError SerializeQor(CArchive& ar);
    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // "Agent" and "Calls" (the calls written, when any) into the object;
    // nothing at all when the agent is not written.
    void ToJson(JSONVALUE& out, bool full) const;
    // The full form with "MessageID" and the stamp "Time" (UTC).
    CString ToJson(unsigned messageId) const;

    int SameState(const CAgentSnapshot& o) const;
    void StampOnServer();
    void StampOnClient();
    // A copy with its durations moved forward by the ticks since the stamp
    // (the copy keeps the stamp).
    CAgentSnapshot* GetUpdatedCopy() const;

    static CString GetStatusColor(ENUM_AGENT_STATUS status);
    static CString GetPauseName(int pauseType);
    static CString GetQueueName(int queueId);
    static boost::intrusive_ptr<IAgentSnapshotHelper> m_pHelper;

    CQorTime Time;
    DWORD Tick;
    CJsonAgent Agent;
    CCall Call;
    CCall Call2;

protected:
    CQorError Serialize0(CArchive& ar);
    void UpdateDuration(DWORD elapsed);
};
