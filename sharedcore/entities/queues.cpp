#include "sharedcore/entities/queues.h"

#include <cerrno>
#include <cwchar>

#include "baselib/sysinfo/utils.h"
#include "corevalues/services/zunlogger.h"

namespace {

constexpr int kEveryone = 0;
constexpr int kNobody = -1;
constexpr int kRemoveQueues = 15;
constexpr int kOverflow = 16;
constexpr int kGeneral = 17;
constexpr int kDistribution = 18;
constexpr int kPredictive = 19;
constexpr int kAdvancedPredictive = 20;
const wchar_t* const kQueues = L"QUEUES";
const wchar_t* const kPredictiveProps = L"QueuesPredictiveProps";
const CQorError kInvalidText{static_cast<long>(87)};

std::string QueuesKey()
{
    return CQorDBStructure::To_key(std::wstring(kQueues));
}

CString Compact(const JSONVALUE& v)
{
    return CString(Json::ToString<std::string>(v).c_str());
}

// A stored JSON text applied to a record: empty changes nothing; text that
// is no JSON, or that the record's serializer refuses, is an invalid value.
template <class T>
CQorError ApplyStoredText(const CQorSerializatorObj<T>& s, T* obj, const CStringA& text)
{
    if (text.IsEmpty())
        return CQorErrorOKClass();
    JSONVALUE doc;
    if (!Json::FromString(text.GetString(), static_cast<std::size_t>(text.GetLength()), doc))
        return kInvalidText;
    return s.JsonTo(obj, doc) ? CQorError(CQorErrorOKClass()) : kInvalidText;
}

CQorError RecordColumn(CQorDBRead* read, const wchar_t* column, short ctype, std::map<short, short>& order)
{
    short index = -1;
    CQorError e = read->GetFieldIndexByName(column, index);
    if (e.IsSuccess())
        order.emplace(index, ctype);
    return e;
}

// The members' columns, then one the serializer reads itself.
template <class T>
CQorError FillThenRecord(const CQorSerializatorObj<T>& s, CQorDBRead* read, std::map<short, short>& order,
                         const wchar_t* column, short ctype)
{
    CQorError e = s.CQorSerializatorObj<T>::FillFieldOrder(read, order);
    if (e.IsFailed())
        return e;
    return RecordColumn(read, column, ctype, order);
}

// The overflow source's list of queues: a JSON array of integers, in the
// database a text of blank-separated numbers.
class CQueueListMember final : public CQorSerializatorBase<std::vector<int>, ::COverflowSrc>
{
public:
    CQueueListMember() : CQorSerializatorBase(kOverflow, "QUEUES", kQueues, L"QueueToQueue") {}

    void SetValue(::COverflowSrc* src, const std::vector<int>& list) const override
    {
        if (src != nullptr)
            src->SetQueues(list);
    }
    bool JsonTo(::COverflowSrc* src, const JSONVALUE& v) const override
    {
        if (!v.IsArray())
            return false;
        std::vector<int> list;
        list.reserve(v.Size());
        for (const JSONVALUE& e : v.GetArray()) {
            int n = 0;
            if (!qorserial::IntegerForm::FromJson(e, n))
                return false;
            list.push_back(n);
        }
        SetValue(src, list);
        return true;
    }
    bool JsonFrom(const ::COverflowSrc& src, JSONVALUE& out) const override
    {
        out.SetArray();
        for (int n : src.GetQueues())
            out.PushBack(JSONVALUE(n), rapidjson::GetJSONAllocator());
        return true;
    }
    bool JsonFromDifferences(const ::COverflowSrc& src, const ::COverflowSrc* base, JSONVALUE& out) const override
    {
        if (base != nullptr && src.GetQueues() == base->GetQueues())
            return true;
        return JsonFrom(src, out);
    }
    CQorDBStructure GetDBStructure(const ::COverflowSrc& src) const override
    {
        CQorDBStructure s;
        AppendDBStructure(src, s);
        return s;
    }
    void AppendDBStructure(const ::COverflowSrc& src, CQorDBStructure& into) const override
    {
        CString text;
        for (int n : src.GetQueues()) {
            if (!text.IsEmpty())
                text += L" ";
            CString piece;
            piece.Format(L"%d", n);
            text += piece;
        }
        into.AddValue(m_tableNarrow, m_column, text);
    }
    CQorError DBTo(::COverflowSrc* src, CQorDBRead* read) const override
    {
        short index = -1;
        CQorError e = read->GetFieldIndexByName(m_column.c_str(), index);
        if (e.IsFailed())
            return e;
        CString text;
        int isNull = 0;
        e = read->GetFieldValue(index, text, isNull);
        if (e.IsFailed() || isNull != 0)
            return e;
        std::vector<int> list;
        CStringArray pieces;
        CUtils::SplitString(text, L" ", pieces);
        for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
            if (pieces[i].IsEmpty())
                continue;
            wchar_t* end = nullptr;
            errno = 0;
            const long n = std::wcstol(pieces[i].GetString(), &end, 10);
            if (end == pieces[i].GetString() || errno == ERANGE || n < INT_MIN || n > INT_MAX)
                return CQorError(QOR_SERIALIZATOR_TYPE_MISMATCH);
            list.push_back(static_cast<int>(n));
        }
        SetValue(src, list);
        return CQorErrorOKClass();
    }
    CQorError FillFieldOrder(CQorDBRead* read, std::map<short, short>& order) const override
    {
        return RecordColumn(read, m_column.c_str(), QOR_SERIALIZATOR_CTYPE_TEXT, order);
    }
};

template <class V, class T, class Set, class Get>
auto Member(int right, const char* json, const wchar_t* table, const wchar_t* column, Set set, Get get)
{
    return MakeSerializatorSetGet<V, T>(right, json, table, column, set, get);
}

template <class V, class T, class Set, class Get>
auto JsonMember(int right, const char* json, Set set, Get get)
{
    return MakeSerializatorSetGetNoDB<V, T>(right, json, set, get);
}

}  // namespace

// ---------------------------------------------------------------- records

CString COverflowDst::SaveToString() const
{
    const CQorQueueSerializator::COverflowDst s;
    JSONVALUE v;
    s.JsonFromDifferences(*this, nullptr, v);
    return Compact(v);
}

bool COverflowDst::LoadFromString(const CString& text)
{
    const CStringA utf8 = CUtils::StringtoUTF8(text);
    JSONVALUE v;
    if (!Json::FromString(utf8.GetString(), static_cast<std::size_t>(utf8.GetLength()), v))
        return false;
    const CQorQueueSerializator::COverflowDst s;
    return s.JsonTo(this, v);
}

CString CQueueDistribution::SaveToString() const
{
    const CQorQueueSerializator::CDistributionSerializator s;
    JSONVALUE v;
    s.JsonFromDifferences(*this, nullptr, v);
    return Compact(v);
}

CQorQueuePredictiveProps::CQorQueuePredictiveProps()
{
    m_cap.ca_intflg = 7;
    m_cap.ca_noanswer = 3000;
    m_cap.ca_cnosig = 4000;
    m_cap.ca_pamd_spdval = 3;
    m_cap.ca_pamd_failtime = 400;
    m_cap.ca_pamd_minring = 190;
    m_cap.ca_dtn_pres = 100;
    m_cap.ca_dtn_npres = 300;
    m_cap.ca_dtn_deboff = 10;
    m_cap.ca_maxintering = 1000;
}

void CQorQueuePredictiveProps::SetCAP(const dx_cap& cap)
{
    m_cap = cap;
    if (m_cap.ca_intflg < 1 || m_cap.ca_intflg > 8)
        m_cap.ca_intflg = 7;
    if (m_cap.ca_pamd_spdval < 1 || m_cap.ca_pamd_spdval > 3)
        m_cap.ca_pamd_spdval = 3;
}

CQorSharedQueue::CQorSharedQueue(const CQorSharedQueue& o)
    : CQorQueuePredictiveProps(o), CReferenceCount(), m_id(o.m_id)
{
    *this = o;
}

CQorSharedQueue& CQorSharedQueue::operator=(const CQorSharedQueue& o)
{
    if (this == &o)
        return *this;
    CQorQueuePredictiveProps::operator=(o);
    m_id = o.m_id;
    m_name = o.m_name;
    m_category = o.m_category;
    m_greeting = o.m_greeting;
    m_state = o.m_state;
    m_parentActive = o.m_parentActive;
    m_predictiveActive = o.m_predictiveActive;
    m_predictiveVolume.store(o.m_predictiveVolume.load());
    m_predictiveLevel.store(o.m_predictiveLevel.load());
    m_autoDeactivate = o.m_autoDeactivate;
    m_dialRuleID = o.m_dialRuleID;
    m_forceAvailable = o.m_forceAvailable;
    m_leadCallCode = o.m_leadCallCode;
    m_maxClerical = o.m_maxClerical;
    m_maxDropRatio = o.m_maxDropRatio;
    m_ivrLines = o.m_ivrLines;
    m_maxTalking = o.m_maxTalking;
    m_multiCallCodes = o.m_multiCallCodes;
    m_overflowSrc = o.m_overflowSrc;
    m_overflowDst = o.m_overflowDst;
    m_distribution = o.m_distribution;
    m_predictivePriority = o.m_predictivePriority;
    m_predictiveScript = o.m_predictiveScript;
    m_predictiveType = o.m_predictiveType;
    m_projectID = o.m_projectID;
    m_rings = o.m_rings;
    m_seqID = o.m_seqID;
    m_seqOrder = o.m_seqOrder;
    m_serviceLevel = o.m_serviceLevel;
    m_vox = o.m_vox;
    m_workTime = o.m_workTime;
    return *this;
}

void CQorSharedQueue::SetPredictivePriority(int v)
{
    m_predictivePriority = v;
    if (v <= 0) {
        CString line;
        line.Format(L"Queue '%s' has PredictivePriority %d, will not be used for predictive!", m_name.GetString(), v);
        CZunLogger::GetInstance().LogDirect(L"CQorSharedQueue::SetPredictivePriority", 4, line);
    }
}

// ---------------------------------------------------------------- sub-object serializers

CQorQueueSerializator::COverflowDst::COverflowDst()
{
    using D = ::COverflowDst;
    Register(JsonMember<int, D>(kOverflow, "Active", &D::SetActive, &D::GetActive));
    Register(JsonMember<unsigned long, D>(kOverflow, "AvailableTime", &D::SetAvailableTime, &D::GetAvailableTime));
    Register(JsonMember<int, D>(kOverflow, "FreeAgents", &D::SetFreeAgents, &D::GetFreeAgents));
    Register(JsonMember<int, D>(kOverflow, "FreeAgents_Active", &D::SetFreeAgentsActive, &D::GetFreeAgentsActive));
    Register(JsonMember<int, D>(kOverflow, "IVRClients", &D::SetIVRClients, &D::GetIVRClients));
    Register(JsonMember<int, D>(kOverflow, "IVRClients_Active", &D::SetIVRClientsActive, &D::GetIVRClientsActive));
}

CQorDBStructure CQorQueueSerializator::COverflowDst::GetDBStructure(const ::COverflowDst& dst) const
{
    JSONVALUE v;
    JsonFromDifferences(dst, nullptr, v);
    CQorDBStructure s;
    const std::string key = QueuesKey();
    if (!key.empty())
        s.AddSqlValue(key, DBS_NameOfNameValue(std::wstring(L"DestinationOverflow")), DBS_ValueOfNameValue(Compact(v)));
    return s;
}

CQorError CQorQueueSerializator::COverflowDst::FillFieldOrder(CQorDBRead* read, std::map<short, short>& order) const
{
    return FillThenRecord<::COverflowDst>(*this, read, order, L"DestinationOverflow", QOR_SERIALIZATOR_CTYPE_TEXT);
}

CQorError CQorQueueSerializator::COverflowDst::DBTo(::COverflowDst* dst, CQorDBRead* read) const
{
    CStringA text;
    bool null = false;
    CQorError e = qorserial::ReadColumn(read, L"DestinationOverflow", text, null);
    if (e.IsFailed())
        return e;
    return ApplyStoredText<::COverflowDst>(*this, dst, text);
}

CQorQueueSerializator::COverflowSrc::COverflowSrc()
{
    using S = ::COverflowSrc;
    Register(Member<int, S>(kOverflow, "Count", kQueues, L"QueueStartCount", &S::SetCount, &S::GetCount));
    Register(Member<int, S>(kOverflow, "Time", kQueues, L"QueueStartTime", &S::SetTime, &S::GetTime));
    Register(Member<int, S>(kOverflow, "NoAgents", kQueues, L"OverflowLogged", &S::SetLogged, &S::GetLoggedActive));
    Register(JsonMember<int, S>(kOverflow, "Enabled", &S::SetEnabled, &S::GetEnabled));
    Register(std::make_shared<CQueueListMember>());
}

CQorDBStructure CQorQueueSerializator::COverflowSrc::GetDBStructure(const ::COverflowSrc& src) const
{
    CQorDBStructure s = CQorSerializatorObj<::COverflowSrc>::GetDBStructure(src);
    const std::string key = QueuesKey();
    if (!key.empty())
        s.AddValue(key, L"QueueAccessType", static_cast<int>(src.GetAccessType()));
    return s;
}

CQorError CQorQueueSerializator::COverflowSrc::FillFieldOrder(CQorDBRead* read, std::map<short, short>& order) const
{
    return FillThenRecord<::COverflowSrc>(*this, read, order, L"QueueAccessType", QOR_SERIALIZATOR_CTYPE_INTEGER);
}

CQorError CQorQueueSerializator::COverflowSrc::DBTo(::COverflowSrc* src, CQorDBRead* read) const
{
    CQorError e = CQorSerializatorObj<::COverflowSrc>::DBTo(src, read);
    if (e.IsFailed())
        return e;
    int value = 0;
    bool null = false;
    e = qorserial::ReadColumn(read, L"QueueAccessType", value, null);
    // A NULL access type leaves the source enabled as it was.
    if (e.IsSuccess() && !null && src != nullptr)
        src->SetAccessType(static_cast<BYTE>(value & 0xFF));
    return e;
}

CQorQueueSerializator::CDistributionSerializator::CDistributionSerializator()
{
    using D = CQueueDistribution;
    auto field = [](const char* json, auto place, const wchar_t* table = L"", const wchar_t* column = L"") {
        using V = std::remove_reference_t<decltype(std::declval<D&>().*place)>;
        return std::make_shared<CQorSerializatorMember<V, D>>(kDistribution, json, table, column, place);
    };
    Register(field("SkillType", &D::m_skill));
    Register(field("Timeout", &D::m_timeout));
    Register(field("Type", &D::m_agent));
    Register(field("MinCallDur", &D::m_minCallDuration));
    Register(field("Priority", &D::m_priority));
    Register(field("EnhancedACD", &D::m_enhancedACD));
    Register(field("VIP", &D::m_vip, L"Queues", L"AllowRestrictions"));
}

CQorDBStructure CQorQueueSerializator::CDistributionSerializator::GetDBStructure(const CQueueDistribution& d) const
{
    CQorDBStructure s = CQorSerializatorObj<CQueueDistribution>::GetDBStructure(d);
    JSONVALUE v;
    JsonFromDifferences(d, nullptr, v);
    if (v.IsObject())
        v.RemoveMember("VIP");
    const std::string key = QueuesKey();
    if (!key.empty())
        s.AddSqlValue(key, DBS_NameOfNameValue(std::wstring(L"Distribution")), DBS_ValueOfNameValue(Compact(v)));
    return s;
}

CQorError CQorQueueSerializator::CDistributionSerializator::FillFieldOrder(CQorDBRead* read,
                                                                           std::map<short, short>& order) const
{
    return FillThenRecord<CQueueDistribution>(*this, read, order, L"Distribution", QOR_SERIALIZATOR_CTYPE_TEXT);
}

CQorError CQorQueueSerializator::CDistributionSerializator::DBTo(CQueueDistribution* d, CQorDBRead* read) const
{
    CQorError e = CQorSerializatorObj<CQueueDistribution>::DBTo(d, read);
    if (e.IsFailed())
        return e;
    CStringA text;
    bool null = false;
    e = qorserial::ReadColumn(read, L"Distribution", text, null);
    if (e.IsFailed())
        return e;
    return ApplyStoredText<CQueueDistribution>(*this, d, text);
}

// ---------------------------------------------------------------- queue serializer

CQorQueueSerializator::CQorQueueSerializator()
{
    using Q = CQorSharedQueue;
    using P = CQorQueuePredictiveProps;
    const wchar_t* q = kQueues;
    const wchar_t* pp = kPredictiveProps;
    Register(JsonMember<bool, Q>(kEveryone, "Accesible", [](Q& o, bool v) { o.SetParentActive(v); }, &Q::IsParentActive));
    Register(JsonMember<Q::State, Q>(kRemoveQueues, "State", &Q::SetState, &Q::GetState));
    Register(Member<int, Q>(kGeneral, "Project", q, L"ProjectID", &Q::SetProjectID, &Q::GetProjectID));
    Register(Member<int, Q>(kGeneral, "WorkTime", q, L"WorkTimeProgramID", &Q::SetWorkTimeProgramID, &Q::GetWorkTimeProgramID));
    Register(Member<int, Q>(kGeneral, "ClericalTime", q, L"ClericalPeriod", &Q::SetMaxClericalTime, &Q::GetMaxClericalTime));
    Register(Member<int, Q>(kGeneral, "DefaultCC", q, L"LeadCallCode", &Q::SetLeadCallCode, &Q::GetLeadCallCode));
    Register(Member<int, Q>(kGeneral, "ForceAvailable", q, L"ForceAvailable", &Q::SetForceAvailable, &Q::GetForceAvailable));
    Register(Member<int, Q>(kGeneral, "MultipleCC", q, L"MultiCallCodes", &Q::SetMultiCallCodes, &Q::GetMultiCallCodes));
    // The virtual accessors are called as such, so a derived queue's own reach them.
    Register(Member<CString, Q>(kGeneral, "Name", q, L"QueueDescription", [](Q& o, const CString& v) { o.SetName(v); },
                                [](const Q& o) { return o.GetName(); }));
    Register(Member<CString, Q>(kGeneral, "Description", q, L"QueueCategory",
                                [](Q& o, const CString& v) { o.SetCategory(v); }, [](const Q& o) { return o.GetCategory(); }));
    Register(Member<int, Q>(kNobody, "ID", q, L"QueueID", &Q::SetID, &Q::GetID));
    Register(Member<CString, Q>(kGeneral, "Greeting", q, L"DefaultGreeting",
                                [](Q& o, const CString& v) { o.SetDefaultGreeting(v); },
                                [](const Q& o) { return o.GetDefaultGreeting(); }));
    Register(Member<int, Q>(kGeneral, "MaxTalkTime", q, L"QueueMaxTime", &Q::SetMaxTalkingTime, &Q::GetMaxTalkingTime));
    Register(Member<int, Q>(kGeneral, "Rings", q, L"RingsCount", &Q::SetRingsCount, &Q::GetRingsCount));
    Register(Member<CString, Q>(kGeneral, "HoldMusic", q, L"QueueVox", &Q::SetVoxPath, &Q::GetVoxPath));
    Register(Member<int, Q>(kGeneral, "SLInterval", q, L"ServiceLevel", &Q::SetServiceLevelPeriod, &Q::GetServiceLevelPeriod));
    Register(Member<int, Q>(kPredictive, "Predictive/Enable", q, L"QueueActive",
                            [](Q& o, int v) { o.SetPredictiveActive(v); }, &Q::IsPredictiveActive));
    Register(Member<int, Q>(kPredictive, "Predictive/Priority", q, L"PredictPriority", &Q::SetPredictivePriority,
                            &Q::GetPredictivePriority));
    Register(Member<int, Q>(kPredictive, "Predictive/Level", q, L"PredictiveLevel",
                            [](Q& o, int v) { o.SetPredictiveLevel(v); }, [](const Q& o) { return o.GetPredictiveLevel(); }));
    Register(Member<ENUM_PREDICTIVE_TYPES_, Q>(kPredictive, "Predictive/Type", q, L"PredictiveType", &Q::SetPredictiveType,
                                               &Q::GetPredictiveType));
    Register(Member<int, Q>(kPredictive, "Predictive/Volume", q, L"PredictiveVolume",
                            [](Q& o, int v) { o.SetPredictiveVolume(v); }, [](const Q& o) { return o.GetPredictiveVolume(); }));
    Register(Member<int, Q>(kPredictive, "Predictive/Trials", pp, L"MaxTrialsFor", &P::SetQPPMaxTrialsFor, &P::GetQPPMaxTrialsFor));
    Register(Member<int, Q>(kPredictive, "Predictive/IVRLines", q, L"PredictiveIVRLines", &Q::SetMaxPredictiveLinesForIVR,
                            &Q::GetMaxPredictiveLinesForIVR));
    Register(Member<int, Q>(kPredictive, "Predictive/RuleID", q, L"DialRuleID", &Q::SetDialRuleID, &Q::GetDialRuleID));
    Register(Member<int, Q>(kPredictive, "Predictive/AutoDeactivate", q, L"UseAutoDeactivate", &Q::SetAutoDeactivate,
                            &Q::GetAutoDeactivate));
    Register(Member<double, Q>(kPredictive, "Predictive/MaxDropRatio", q, L"MaxDropRatio", &Q::SetMaxDropRatio,
                               &Q::GetMaxDropRatio));
    Register(Member<CString, Q>(kPredictive, "Predictive/Script", q, L"PREDICTIVESCRIPT", &Q::SetPredictiveScript,
                                &Q::GetPredictiveScript));
    Register(Member<int, Q>(kPredictive, "Predictive/Seq_ID", q, L"SEQ_ID", &Q::SetSEQ_ID, &Q::GetSEQ_ID));
    Register(Member<int, Q>(kPredictive, "Predictive/Seq_Order", q, L"SEQ_Order", &Q::SetSEQ_Order, &Q::GetSEQ_Order));
    Register(Member<int, Q>(kPredictive, "Predictive/MaxAlerting", pp, L"MaximumAlertingTime", &P::SetQPPMaximumAlertingTime,
                            &P::GetQPPMaximumAlertingTime));
    Register(Member<int, Q>(kAdvancedPredictive, "Predictive/CallAnalyze", pp, L"UseCallAnalyze", &P::SetQPPUseCallAnalyze,
                            &P::GetQPPUseCallAnalyze));
    Register(Member<int, Q>(kAdvancedPredictive, "Predictive/HangupAM", pp, L"HangupAM", &P::SetQPPHangupAM, &P::GetQPPHangupAM));
    Register(Member<int, Q>(kAdvancedPredictive, "Predictive/MaxVolume", pp, L"MaxPredictiveVolume",
                            &P::SetQPPMaxPredictiveVolume, [](const Q& o) { return o.GetQPPMaxPredictiveVolume(); }));
    Register(Member<int, Q>(kAdvancedPredictive, "Predictive/CacheSize", pp, L"NoClientsCachedFromDB",
                            &P::SetQPPNoClientsCachedFromDB, &P::GetQPPNoClientsCachedFromDB));
    Register(Member<DROP_ON_PROGRESS_WITH_INFO, Q>(kAdvancedPredictive, "Predictive/DropPrgInfo", pp, L"DropOnProgressWithInfo",
                                                   &P::SetDropOnProgressWithInfoOption, &P::GetDropOnProgressWithInfoOption));
    using US = unsigned short;
    Register(Member<US, Q>(kAdvancedPredictive, "Predictive/CAP/Type", pp, L"CallAnalyzeType", &P::SetCAPintflg, &P::GetCAPintflg));
    Register(Member<US, Q>(kAdvancedPredictive, "Predictive/CAP/noanswer", pp, L"MaxNoAnswer", &P::SetCAPnoanswer,
                           &P::GetCAPnoanswer));
    Register(Member<US, Q>(kAdvancedPredictive, "Predictive/CAP/cnosig", pp, L"NR_MaxSilence", &P::SetCAPcnosig, &P::GetCAPcnosig));
    Register(Member<unsigned char, Q>(kAdvancedPredictive, "Predictive/CAP/AM_Mode", pp, L"AM_Type", &P::SetCAPpamd_spdval,
                                      &P::GetCAPpamd_spdval));
    Register(Member<US, Q>(kAdvancedPredictive, "Predictive/CAP/pamd_failtime", pp, L"AM_FailTime", &P::SetCAPpamd_failtime,
                           &P::GetCAPpamd_failtime));
    Register(Member<US, Q>(kAdvancedPredictive, "Predictive/CAP/pamd_minring", pp, L"AM_MinTime", &P::SetCAPpamd_minring,
                           &P::GetCAPpamd_minring));
    Register(Member<US, Q>(kAdvancedPredictive, "Predictive/CAP/dtn_pres", pp, L"DialTonePresent", &P::SetCAPdtn_pres,
                           &P::GetCAPdtn_pres));
    Register(Member<US, Q>(kAdvancedPredictive, "Predictive/CAP/dtn_npres", pp, L"DialToneNotPresent", &P::SetCAPdtn_npres,
                           &P::GetCAPdtn_npres));
    Register(Member<US, Q>(kAdvancedPredictive, "Predictive/CAP/dtn_deboff", pp, L"DialToneDebounce", &P::SGetCAPdtn_deboff,
                           &P::GetCAPdtn_deboff));
    Register(Member<US, Q>(kAdvancedPredictive, "Predictive/CAP/maxintering", pp, L"MaxInterRingDelay", &P::SetCAPmaxintering,
                           &P::GetCAPmaxintering));
    Register(MakeSerializatorSetGetContainer<CQueueDistribution, Q>(
        kNobody, "Distribution", &Q::SetDistributionType, [](const Q& o) { return o.GetDistributionType(); },
        std::make_shared<const CDistributionSerializator>()));
    SetTableIndex(std::string("QUEUES"), L"QueueID", 1);
    SetTableIndex(std::string("QueuesPredictiveProps"), L"QueueID", 2);
    Register(MakeSerializatorSetGetContainer<::COverflowSrc, Q>(
        kNobody, "Overflow/Src", &Q::SetOverflowSrc, [](const Q& o) { return o.GetOverflowSrc(); },
        std::make_shared<const COverflowSrc>()));
    Register(MakeSerializatorSetGetContainer<::COverflowDst, Q>(
        kNobody, "Overflow/Dst", &Q::SetOverflowDst, [](const Q& o) { return o.GetOverflowDst(); },
        std::make_shared<const COverflowDst>()));
}

const CQorQueueSerializator CQorQueueSerializator::g_Serializator;

CQorDBStructure CQorQueueSerializator::GetDBStructure(const CQorSharedQueue& queue) const
{
    CQorDBStructure s = CQorSerializatorObj<CQorSharedQueue>::GetDBStructure(queue);
    s.AddValue(CQorDBStructure::To_key(std::wstring(kPredictiveProps)), L"QueueID", queue.GetID());
    s.AddValue(QueuesKey(), L"IsDeleted", queue.IsDeleted() ? 1 : 0);
    s.SetTableIndex(std::string("QUEUES"), L"QueueID", 1);
    s.SetTableIndex(std::string("QueuesPredictiveProps"), L"QueueID", 2);
    return s;
}

CQorError CQorQueueSerializator::DBTo(CQorSharedQueue* queue, CQorDBRead* read) const
{
    CQorError e = CQorSerializatorObj<CQorSharedQueue>::DBTo(queue, read);
    if (e.IsFailed())
        return e;
    int value = 0;
    bool null = false;
    e = qorserial::ReadColumn(read, L"IsDeleted", value, null);
    if (e.IsFailed())
        return e;
    if (queue != nullptr)
        queue->SetIsDeleted(value);
    return CQorErrorOKClass();
}

CQorError CQorQueueSerializator::FillFieldOrder(CQorDBRead* read, std::map<short, short>& order) const
{
    return FillThenRecord<CQorSharedQueue>(*this, read, order, L"IsDeleted", QOR_SERIALIZATOR_CTYPE_INTEGER);
}

bool JsonFromDifferences(JSONVALUE& out, const CQorSharedQueue& queue, const CQorSharedQueue& base)
{
    return CQorQueueSerializator::g_Serializator.JsonFromDifferences(queue, &base, out);
}

// ---------------------------------------------------------------- text forms

CString COverflowSrc::GetQueuesString() const
{
    CString text;
    for (std::size_t i = 0; i < m_queues.size(); ++i) {
        CString one;
        one.Format(i == 0 ? L"%d" : L" %d", m_queues[i]);
        text += one;
    }
    return text;
}

void COverflowSrc::SetQueuesString(const CString& text)
{
    m_queues.clear();
    int start = 0;
    while (start <= text.GetLength()) {
        int end = text.Find(L' ', start);
        if (end < 0)
            end = text.GetLength();
        CString piece = text.Mid(start, end - start);
        piece.Trim();
        if (!piece.IsEmpty())
            m_queues.push_back(static_cast<int>(std::wcstol(piece.GetString(), nullptr, 10)));
        start = end + 1;
    }
}

void CQorQueuePredictiveProps::Copy(const CQorQueuePredictiveProps& from, CString& log)
{
    auto note = [&log](const wchar_t* format, int before, int after) {
        if (before == after)
            return;
        CString entry;
        entry.Format(format, before, after);
        log += entry;
    };
    note(L"DropOnProgressWithInfo: %d, %d|", m_dropOnProgress, from.m_dropOnProgress);
    m_dropOnProgress = from.m_dropOnProgress;
    m_cap = from.m_cap;
    note(L"UseCallAnalyze: %d, %d|", m_useCallAnalyze, from.m_useCallAnalyze);
    m_useCallAnalyze = from.m_useCallAnalyze;
    note(L"HangupAM: %d, %d|", m_hangupAM, from.m_hangupAM);
    m_hangupAM = from.m_hangupAM;
    note(L"NoClientsCachedFromDB: %d, %d|", m_cacheSize, from.m_cacheSize);
    m_cacheSize = from.m_cacheSize;
    note(L"MaxPredictiveVolume: %d, %d|", m_maxPredictiveVolume, from.m_maxPredictiveVolume);
    m_maxPredictiveVolume = from.m_maxPredictiveVolume;
    note(L"MaxTrialsFor: %d, %d|", m_maxTrials, from.m_maxTrials);
    m_maxTrials = from.m_maxTrials;
    note(L"MaximumAlertingTime: %d, %d|", m_maxAlerting, from.m_maxAlerting);
    m_maxAlerting = from.m_maxAlerting;
}
