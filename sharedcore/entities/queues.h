#pragma once
// The queue entity with its predictive settings, overflow source and
// destination and distribution, and the serializer of the REST resource
// "v1/queues" and the tables QUEUES and QueuesPredictiveProps.
#include <atomic>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/dialogic.h"
#include "sharedcore/entities/qorserializator.h"

enum ENUM_PREDICTIVE_TYPES_ : int {
    PREDICTIVE_TYPE_PROGRESSIVE = 10,
    PREDICTIVE_TYPE_PREDICTIVE = 11,
    PREDICTIVE_TYPE_PREVIEW = 12,
    PREDICTIVE_TYPE_POWER = 13,
};

enum DROP_ON_PROGRESS_WITH_INFO : int { DROP_ON_PROGRESS_WITH_INFO_NO = 0 };

class COverflowDst
{
public:
    int GetActive() const { return m_active; }
    void SetActive(int v) { m_active = v; }
    int GetFreeAgentsActive() const { return m_freeAgentsActive; }
    void SetFreeAgentsActive(int v) { m_freeAgentsActive = v; }
    int GetFreeAgents() const { return m_freeAgents; }
    void SetFreeAgents(int v) { m_freeAgents = v; }
    // Milliseconds.
    unsigned long GetAvailableTime() const { return m_availableTime; }
    void SetAvailableTime(unsigned long v) { m_availableTime = v; }
    unsigned long GetAvailableTimeInSeconds() const { return m_availableTime / 1000; }
    int GetIVRClientsActive() const { return m_ivrClientsActive; }
    void SetIVRClientsActive(int v) { m_ivrClientsActive = v; }
    int GetIVRClients() const { return m_ivrClients; }
    void SetIVRClients(int v) { m_ivrClients = v; }
    // The compact JSON text of every member, and its reader.
    CString SaveToString() const;
    bool LoadFromString(const CString& text);
    bool operator==(const COverflowDst& o) const = default;

private:
    int m_active = 0;
    int m_freeAgentsActive = 0;
    int m_freeAgents = 0;
    unsigned long m_availableTime = 0;
    int m_ivrClientsActive = 0;
    int m_ivrClients = 0;
};

class COverflowSrc
{
public:
    BYTE GetAccessType() const { return m_accessType; }
    void SetAccessType(BYTE v) { m_accessType = v; }
    std::vector<int> GetQueues() const { return m_queues; }
    void SetQueues(const std::vector<int>& q) { m_queues = q; }
    int GetLoggedActive() const { return m_logged; }
    void SetLogged(int v) { m_logged = v; }
    int GetCount() const { return m_count; }
    void SetCount(int v) { m_count = v; }
    bool GetCountActive() const { return m_count >= 0; }
    int GetTime() const { return m_time; }
    void SetTime(int v) { m_time = v; }
    bool GetWaitTimeActive() const { return m_time >= 0; }
    // Enabled is access type 0.
    int GetEnabled() const { return m_accessType == 0 ? 1 : 0; }
    void SetEnabled(int v) { m_accessType = v != 0 ? 0 : 1; }
    bool operator==(const COverflowSrc& o) const = default;
    // The target queues in decimal separated by single spaces; the reader
    // skips empty pieces and takes each piece's leading number.
    CString GetQueuesString() const;
    void SetQueuesString(const CString& text);

private:
    BYTE m_accessType = 0;
    std::vector<int> m_queues;
    int m_logged = 0;
    int m_count = -1;
    int m_time = -1;
};

struct CQueueDistribution
{
    enum SKILL_DISTRIBUTION : int { SKILL_DISTRIBUTION_DEFAULT = 0 };
    enum AGENT_DISTRIBUTION : int { AGENT_DISTRIBUTION_DEFAULT = 2 };
    enum ENHANCED_ACD : int { ENHANCED_ACD_OFF = 0 };

    SKILL_DISTRIBUTION m_skill = SKILL_DISTRIBUTION_DEFAULT;
    AGENT_DISTRIBUTION m_agent = AGENT_DISTRIBUTION_DEFAULT;
    ENHANCED_ACD m_enhancedACD = ENHANCED_ACD_OFF;
    int m_timeout = 0;
    int m_minCallDuration = 10;
    int m_priority = 5;
    int m_vip = 1;

    CString SaveToString() const;
    bool operator==(const CQueueDistribution& o) const = default;
};

class CQorQueuePredictiveProps
{
public:
    CQorQueuePredictiveProps();
    virtual ~CQorQueuePredictiveProps() = default;

    int GetQPPHangupAM() const { return m_hangupAM; }
    void SetQPPHangupAM(int v) { m_hangupAM = v; }
    int GetQPPUseCallAnalyze() const { return m_useCallAnalyze; }
    void SetQPPUseCallAnalyze(int v) { m_useCallAnalyze = v; }
    virtual int GetQPPMaxPredictiveVolume() const { return m_maxPredictiveVolume; }
    void SetQPPMaxPredictiveVolume(int v) { m_maxPredictiveVolume = v; }
    int GetQPPNoClientsCachedFromDB() const { return m_cacheSize; }
    void SetQPPNoClientsCachedFromDB(int v) { m_cacheSize = v; }
    int GetQPPMaximumAlertingTime() const { return m_maxAlerting; }
    void SetQPPMaximumAlertingTime(int v) { m_maxAlerting = v; }
    int GetQPPMaxTrialsFor() const { return m_maxTrials; }
    void SetQPPMaxTrialsFor(int v) { m_maxTrials = v; }
    DROP_ON_PROGRESS_WITH_INFO GetDropOnProgressWithInfoOption() const { return m_dropOnProgress; }
    void SetDropOnProgressWithInfoOption(DROP_ON_PROGRESS_WITH_INFO v) { m_dropOnProgress = v; }

    // Copies the settings and appends "<name>: old, new|" to log for each
    // one that changes (the call-progress block is copied whole, unlogged).
    void Copy(const CQorQueuePredictiveProps& from, CString& log);

    const dx_cap& GetCAP() const { return m_cap; }
    // Corrects intflg outside 1-8 to 7 and pamd_spdval outside 1-3 to 3.
    void SetCAP(const dx_cap& cap);
    unsigned short GetCAPintflg() const { return m_cap.ca_intflg; }
    unsigned short GetCAPnoanswer() const { return m_cap.ca_noanswer; }
    unsigned short GetCAPcnosig() const { return m_cap.ca_cnosig; }
    unsigned char GetCAPpamd_spdval() const { return m_cap.ca_pamd_spdval; }
    unsigned short GetCAPpamd_failtime() const { return m_cap.ca_pamd_failtime; }
    unsigned short GetCAPpamd_minring() const { return m_cap.ca_pamd_minring; }
    unsigned short GetCAPdtn_pres() const { return m_cap.ca_dtn_pres; }
    unsigned short GetCAPdtn_npres() const { return m_cap.ca_dtn_npres; }
    unsigned short GetCAPdtn_deboff() const { return m_cap.ca_dtn_deboff; }
    unsigned short GetCAPmaxintering() const { return m_cap.ca_maxintering; }
    void SetCAPintflg(unsigned short v) { Change([v](dx_cap& c) { c.ca_intflg = static_cast<BYTE>(v); }); }
    void SetCAPnoanswer(unsigned short v) { Change([v](dx_cap& c) { c.ca_noanswer = v; }); }
    void SetCAPcnosig(unsigned short v) { Change([v](dx_cap& c) { c.ca_cnosig = v; }); }
    void SetCAPpamd_spdval(unsigned char v) { Change([v](dx_cap& c) { c.ca_pamd_spdval = v; }); }
    void SetCAPpamd_failtime(unsigned short v) { Change([v](dx_cap& c) { c.ca_pamd_failtime = v; }); }
    void SetCAPpamd_minring(unsigned short v) { Change([v](dx_cap& c) { c.ca_pamd_minring = v; }); }
    void SetCAPdtn_pres(unsigned short v) { Change([v](dx_cap& c) { c.ca_dtn_pres = v; }); }
    void SetCAPdtn_npres(unsigned short v) { Change([v](dx_cap& c) { c.ca_dtn_npres = v; }); }
    void SGetCAPdtn_deboff(unsigned short v) { Change([v](dx_cap& c) { c.ca_dtn_deboff = v; }); }
    void SetCAPmaxintering(unsigned short v) { Change([v](dx_cap& c) { c.ca_maxintering = v; }); }

private:
    template <class Fn>
    void Change(Fn fn)
    {
        dx_cap copy = m_cap;
        fn(copy);
        SetCAP(copy);
    }

    int m_hangupAM = 0;
    int m_useCallAnalyze = 0;
    int m_maxPredictiveVolume = 20000;
    int m_cacheSize = 20;
    int m_maxAlerting = 30000;
    int m_maxTrials = 3;
    DROP_ON_PROGRESS_WITH_INFO m_dropOnProgress = DROP_ON_PROGRESS_WITH_INFO_NO;
    dx_cap m_cap;
};

class CQorSharedQueue : public CQorQueuePredictiveProps, public CReferenceCount
{
public:
    enum State : int { STATE_DELETED = 0, STATE_ACTIVE = 1 };

    explicit CQorSharedQueue(int id = -1) : m_id(id) {}
    CQorSharedQueue(const CQorSharedQueue& o);
    CQorSharedQueue& operator=(const CQorSharedQueue& o);
    ~CQorSharedQueue() override = default;

    virtual int CompareName(const CString& name, int caseSensitive) const
    {
        return (caseSensitive ? m_name.Compare(name.GetString()) : m_name.CompareNoCase(name.GetString())) == 0 ? 1 : 0;
    }
    virtual CString GetName() const { return m_name; }
    virtual void SetName(const CString& name) { m_name = name; }
    virtual bool IsDeleted() const { return m_state == STATE_DELETED; }
    virtual void SetPredictiveActive(int v) { m_predictiveActive = v; }
    virtual CString GetCategory() const { return m_category; }
    virtual void SetCategory(const CString& c) { m_category = c.IsEmpty() ? CString(L" ") : c; }
    virtual int GetPredictiveVolume() const { return m_predictiveVolume.load(); }
    virtual void SetPredictiveVolume(int v) { m_predictiveVolume.store(v); }
    virtual int GetPredictiveLevel() const { return m_predictiveLevel.load(); }
    virtual void SetPredictiveLevel(int v) { m_predictiveLevel.store(v); }
    virtual int GetDistributionPriority() const { return m_distribution.m_priority; }
    virtual CString GetDefaultGreeting() const { return m_greeting; }
    virtual void SetDefaultGreeting(const CString& g) { m_greeting = g; }
    virtual void SetParentActive(bool active) { m_parentActive = active; }

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    State GetState() const { return m_state; }
    void SetState(State s) { m_state = s; }
    void SetIsDeleted(int value) { m_state = value == 0 ? STATE_ACTIVE : STATE_DELETED; }
    bool IsParentActive() const { return m_parentActive; }
    int IsPredictiveActive() const { return m_predictiveActive; }
    int GetAutoDeactivate() const { return m_autoDeactivate; }
    void SetAutoDeactivate(int v) { m_autoDeactivate = v; }
    int GetDialRuleID() const { return m_dialRuleID; }
    void SetDialRuleID(int v) { m_dialRuleID = v; }
    int GetForceAvailable() const { return m_forceAvailable; }
    void SetForceAvailable(int v) { m_forceAvailable = v; }
    int GetLeadCallCode() const { return m_leadCallCode; }
    void SetLeadCallCode(int v) { m_leadCallCode = v <= 0 ? 1 : v; }
    int GetMaxClericalTime() const { return m_maxClerical; }
    void SetMaxClericalTime(int v) { m_maxClerical = v; }
    double GetMaxDropRatio() const { return m_maxDropRatio; }
    void SetMaxDropRatio(double v) { m_maxDropRatio = v; }
    int GetMaxPredictiveLinesForIVR() const { return m_ivrLines; }
    void SetMaxPredictiveLinesForIVR(int v) { m_ivrLines = v; }
    int GetMaxTalkingTime() const { return m_maxTalking; }
    void SetMaxTalkingTime(int v) { m_maxTalking = v; }
    int GetMultiCallCodes() const { return m_multiCallCodes; }
    void SetMultiCallCodes(int v) { m_multiCallCodes = v; }
    const COverflowSrc& GetOverflowSrc() const { return m_overflowSrc; }
    void SetOverflowSrc(const COverflowSrc& s) { m_overflowSrc = s; }
    const COverflowDst& GetOverflowDst() const { return m_overflowDst; }
    void SetOverflowDst(const COverflowDst& d) { m_overflowDst = d; }
    const CQueueDistribution& GetDistributionType() const { return m_distribution; }
    void SetDistributionType(const CQueueDistribution& d) { m_distribution = d; }
    int GetPredictivePriority() const { return m_predictivePriority; }
    // A priority of 0 or below takes the queue out of predictive dialling
    // (logged).
    void SetPredictivePriority(int v);
    const CString& GetPredictiveScript() const { return m_predictiveScript; }
    void SetPredictiveScript(const CString& s) { m_predictiveScript = s; }
    ENUM_PREDICTIVE_TYPES_ GetPredictiveType() const { return m_predictiveType; }
    // Only 10 to 13 are taken.
    void SetPredictiveType(ENUM_PREDICTIVE_TYPES_ t)
    {
        if (t >= PREDICTIVE_TYPE_PROGRESSIVE && t <= PREDICTIVE_TYPE_POWER)
            m_predictiveType = t;
    }
    int GetProjectID() const { return m_projectID; }
    void SetProjectID(int v) { m_projectID = v; }
    int GetRingsCount() const { return m_rings; }
    void SetRingsCount(int v) { m_rings = v < 1 || v > 20 ? 8 : v; }
    int GetSEQ_ID() const { return m_seqID; }
    void SetSEQ_ID(int v) { m_seqID = v; }
    int GetSEQ_Order() const { return m_seqOrder; }
    void SetSEQ_Order(int v) { m_seqOrder = v; }
    int GetServiceLevelPeriod() const { return m_serviceLevel; }
    void SetServiceLevelPeriod(int v) { m_serviceLevel = v; }
    const CString& GetVoxPath() const { return m_vox; }
    void SetVoxPath(const CString& v) { m_vox = v.IsEmpty() ? CString(L"music.vox") : v; }
    int GetWorkTimeProgramID() const { return m_workTime; }
    void SetWorkTimeProgramID(int v) { m_workTime = v; }

private:
    int m_id;
    CString m_name;
    CString m_category;
    CString m_greeting;
    State m_state = STATE_ACTIVE;
    bool m_parentActive = true;
    int m_predictiveActive = 0;
    std::atomic<int> m_predictiveVolume{1000};
    std::atomic<int> m_predictiveLevel{3};
    int m_autoDeactivate = 0;
    int m_dialRuleID = -1;
    int m_forceAvailable = 0;
    int m_leadCallCode = 1;
    int m_maxClerical = 20;
    double m_maxDropRatio = 0.0;
    int m_ivrLines = 0;
    int m_maxTalking = 180;
    int m_multiCallCodes = 0;
    COverflowSrc m_overflowSrc;
    COverflowDst m_overflowDst;
    CQueueDistribution m_distribution;
    int m_predictivePriority = 1;
    CString m_predictiveScript;
    ENUM_PREDICTIVE_TYPES_ m_predictiveType = PREDICTIVE_TYPE_PROGRESSIVE;
    int m_projectID = -1;
    int m_rings = 8;
    int m_seqID = -1;
    int m_seqOrder = -1;
    int m_serviceLevel = 180;
    CString m_vox = L"music.vox";
    int m_workTime = -1;
};
using CQorSharedQueuePtr = boost::intrusive_ptr<CQorSharedQueue>;

class CQorQueueSerializator : public CQorSerializatorObj<CQorSharedQueue>
{
public:
    class COverflowDst : public CQorSerializatorObj<::COverflowDst>
    {
    public:
        COverflowDst();
        CQorDBStructure GetDBStructure(const ::COverflowDst& dst) const override;
        CQorError DBTo(::COverflowDst* dst, CQorDBRead* read) const override;
        CQorError FillFieldOrder(CQorDBRead* read, std::map<short, short>& order) const override;
    };
    class COverflowSrc : public CQorSerializatorObj<::COverflowSrc>
    {
    public:
        COverflowSrc();
        CQorDBStructure GetDBStructure(const ::COverflowSrc& src) const override;
        CQorError DBTo(::COverflowSrc* src, CQorDBRead* read) const override;
        CQorError FillFieldOrder(CQorDBRead* read, std::map<short, short>& order) const override;
    };
    class CDistributionSerializator : public CQorSerializatorObj<CQueueDistribution>
    {
    public:
        CDistributionSerializator();
        CQorDBStructure GetDBStructure(const CQueueDistribution& d) const override;
        CQorError DBTo(CQueueDistribution* d, CQorDBRead* read) const override;
        CQorError FillFieldOrder(CQorDBRead* read, std::map<short, short>& order) const override;
    };

    CQorQueueSerializator();
    CQorDBStructure GetDBStructure(const CQorSharedQueue& queue) const override;
    CQorError DBTo(CQorSharedQueue* queue, CQorDBRead* read) const override;
    CQorError FillFieldOrder(CQorDBRead* read, std::map<short, short>& order) const override;

    static const CQorQueueSerializator g_Serializator;
};

bool JsonFromDifferences(JSONVALUE& out, const CQorSharedQueue& queue, const CQorSharedQueue& base);

template <>
struct _json_conversion_type<CQorSharedQueue>
{
    static bool JsonToValue(const JSONVALUE& v, CQorSharedQueue& q) { return CQorQueueSerializator::g_Serializator.JsonTo(&q, v); }
    static bool JsonFromValue(JSONVALUE& out, const CQorSharedQueue& q)
    {
        return CQorQueueSerializator::g_Serializator.JsonFromDifferences(q, nullptr, out);
    }
};
