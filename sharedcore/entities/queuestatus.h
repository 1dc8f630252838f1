#pragma once
// The live state of one queue as the server broadcasts it (214 plain, 215
// encrypted): agents free, busy and in clerical work, calls waiting, in IVR,
// talking and on hold, waiting and abandon times and the predictive
// counters. Four archive versions; the text is encrypted in 215.
#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/qortime.h"
#include "baselib/security/jsonhelpers.h"
#include "platform/archive.h"
#include "platform/cstring.h"

class CQueueStatusForBroadcast
{
public:
    CQueueStatusForBroadcast() = default;
    CQueueStatusForBroadcast(const CQueueStatusForBroadcast&) = default;
    CQueueStatusForBroadcast& operator=(const CQueueStatusForBroadcast&) = default;
    virtual ~CQueueStatusForBroadcast() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 3; }
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);
    CQorError Serialize2(CArchive& ar);
    CQorError Serialize3(CArchive& ar);

    // The encrypted flag takes no part.
    bool operator==(const CQueueStatusForBroadcast& o) const;
    bool operator!=(const CQueueStatusForBroadcast& o) const { return !(*this == o); }
    void ToJson(JSONVALUE& out) const;

    WORD GetAgentsInCalls() const { return static_cast<WORD>(m_CltoAgents + m_AgClerical); }
    unsigned int GetPredictiveLeadsToAgents() const
    {
        return static_cast<unsigned int>(m_PToAgents + m_PClosedTotal - m_PClosedIVR - m_PClosed);
    }
    void SetSendTime(const CQorTime& t) { m_sendTime = t; }
    void SetEncrypted(int encrypted) { m_encrypted = encrypted ? 1 : 0; }
    int IsEncrypted() const { return m_encrypted; }

    int m_nQueueID = -1;
    CString m_strText;
    float m_SL = 0.0f;
    WORD m_AgFree = 0;
    WORD m_AgBusy = 0;
    WORD m_AgClerical = 0;
    WORD m_ClinQueue = 0;
    WORD m_ClinIVR = 0;
    WORD m_CltoAgents = 0;
    WORD m_CltoExternal = 0;
    WORD m_ClOnHold = 0;
    WORD m_WaitTime = 0;
    WORD m_AbandonTime = 0;
    WORD m_MaxWaitTime = 0;
    WORD m_Spare = 0;
    int m_PLevel = 0;
    int m_PVolume = 0;
    int m_PTotalCalls = 0;
    int m_PNotConnected = 0;
    int m_PClosed = 0;
    int m_PClosedIVR = 0;
    int m_PClosedTotal = 0;
    WORD m_PPending = 0;
    WORD m_PRinging = 0;
    WORD m_PToAgents = 0;
    WORD m_PClients = 0;
    CQorTime m_statusTime;
    CQorTime m_sendTime;
    BYTE m_predictiveRunning = 0;

private:
    CQorError SerializeText(CArchive& ar);
    int m_encrypted = 0;
};

// A record with nothing in it.
extern const CQueueStatusForBroadcast CQSBEmpty;
