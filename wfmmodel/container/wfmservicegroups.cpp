#include "wfmmodel/container/wfmservicegroups.h"

#include <vector>

#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/planning/wfmglobals.h"
#include "wfmmodel/settings/wfmprojectparams.h"

namespace {

constexpr int kTalk = 0, kClerical = 1, kSmooth = 2, kAnswerRate = 3, kLine = 4, kAgent = 5, kMiss = 6;

// int32 count and (key, value) pairs; a count below 1 reads as empty, a
// repeated key keeps the last value.
void ArchiveFigures(CArchive& ar, std::map<int, double>& figures)
{
    if (ar.IsStoring()) {
        ar << static_cast<int>(figures.size());
        for (auto& [key, value] : figures)
            ar << key << value;
        return;
    }
    figures.clear();
    int count = 0;
    ar >> count;
    if (count < 1)
        return;
    ar.CheckAvailable(static_cast<ULONGLONG>(count), 12);
    for (int i = 0; i < count; ++i) {
        int key = 0;
        double value = 0;
        ar >> key >> value;
        figures[key] = value;
    }
}

// The first form's averages: value + 0.5 cut to 64 bits, the low 32 stored.
void ArchiveOldAverage(CArchive& ar, double& average)
{
    if (ar.IsStoring()) {
        const double rounded = average + 0.5;
        const std::int64_t whole = rounded > -9.2e18 && rounded < 9.2e18 ? static_cast<std::int64_t>(rounded) : 0;
        ar << static_cast<DWORD>(static_cast<std::uint64_t>(whole) & 0xFFFFFFFFu);
    } else {
        DWORD v = 0;
        ar >> v;
        average = static_cast<double>(v);
    }
}

bool Positive(double v)
{
    return v > 0;
}

}  // namespace

const CWfmPerformanceValueIn CWfmServiceGroupParams::m_defPerfValueIn;
const CWfmPerformanceValueOut CWfmServiceGroupParams::m_defPerfValueOut;

CWfmServiceGroupParams::CWfmServiceGroupParams()
    : m_targetIn(new CWfmServicePerformanceIn), m_targetOut(new CWfmServicePerformanceOut)
{
}

CWfmServiceGroupParams::CWfmServiceGroupParams(const CWfmServiceGroupParams& o)
    : CReferenceCount(), m_name(o.m_name), m_type(o.m_type), m_forecast(o.m_forecast), m_services(o.m_services),
      m_maxLines(o.m_maxLines), m_callCodes(o.m_callCodes),
      m_targetIn(new CWfmServicePerformanceIn(*o.m_targetIn)), m_targetOut(new CWfmServicePerformanceOut(*o.m_targetOut))
{
    for (int i = 0; i < 7; ++i) {
        m_figures[i] = o.m_figures[i];
        m_averages[i] = o.m_averages[i];
    }
}

CWfmServiceGroupParams::~CWfmServiceGroupParams() = default;

double CWfmServiceGroupParams::Read(int figure, int key) const
{
    auto it = m_figures[figure].find(key);
    return it == m_figures[figure].end() ? -1.0 : it->second;
}

int CWfmServiceGroupParams::Write(int figure, int key, double stored, double compared)
{
    auto it = m_figures[figure].find(key);
    if (it != m_figures[figure].end() && wfm::Equal4(it->second, compared))
        return 0;
    m_figures[figure][key] = stored;
    return 1;
}

double CWfmServiceGroupParams::GetAvgCallTimeIn(int key) const
{
    const double talk = Read(kTalk, key), clerical = Read(kClerical, key);
    return (Positive(talk) ? talk : 0.0) + (Positive(clerical) ? clerical : 0.0);
}

double CWfmServiceGroupParams::GetAvgCallTimeIn() const
{
    const double talk = m_averages[kTalk], clerical = m_averages[kClerical];
    return (Positive(talk) ? talk : 0.0) + (Positive(clerical) ? clerical : 0.0);
}

double CWfmServiceGroupParams::GetAHTIn(int key) const
{
    return m_forecast.m_smoothAHT ? Read(kSmooth, key) : GetAvgCallTimeIn(key);
}

void CWfmServiceGroupParams::UpdateAverageValues(int inbound)
{
    static const std::vector<int> in{kTalk, kClerical, kSmooth, kAnswerRate}, out{kLine, kAgent, kMiss};
    for (int f : inbound ? in : out) {
        double sum = 0;
        int n = 0;
        for (auto [key, value] : m_figures[f]) {
            if (Positive(value)) {
                sum += value;
                ++n;
            }
        }
        m_averages[f] = n ? sum / n : 0.0;
    }
}

void CWfmServiceGroupParams::ResetCallTimesIn()
{
    for (int f : {kTalk, kClerical, kSmooth, kAnswerRate}) {
        m_figures[f].clear();
        m_averages[f] = -1.0;
    }
}

void CWfmServiceGroupParams::ResetCallTimesOut()
{
    for (int f : {kLine, kAgent, kMiss}) {
        m_figures[f].clear();
        m_averages[f] = -1.0;
    }
}

int CWfmServiceGroupParams::SetMaxLinesOut(int v)
{
    if (v == m_maxLines)
        return 0;
    m_maxLines = v;
    return 1;
}

void CWfmServiceGroupParams::SetTargetPerformanceIn(boost::intrusive_ptr<CWfmServicePerformanceIn> t)
{
    m_targetIn = t ? t : new CWfmServicePerformanceIn;
}

void CWfmServiceGroupParams::SetTargetPerformanceOut(boost::intrusive_ptr<CWfmServicePerformanceOut> t)
{
    m_targetOut = t ? t : new CWfmServicePerformanceOut;
}

int CWfmServiceGroupParams::GetSLPeriod() const
{
    const CWfmPerformanceValueIn& v = m_targetIn ? m_targetIn->m_default : m_defPerfValueIn;
    return v.IsASA() || v.IsAnswerRate() ? 20 : static_cast<int>(v.GetSLInterval());
}

namespace {
template <class V>
const V& TargetAt(const boost::intrusive_ptr<CWfmServicePerformanceT<V>>& target, const V& fallback, const CQorTime& t,
                  const CWorkforceDataContainer& data)
{
    if (!target)
        return fallback;
    for (INT_PTR i = 0; i < target->m_exceptions.GetSize(); ++i) {
        const auto& entry = target->m_exceptions[i];
        if (!entry)
            continue;
        for (INT_PTR j = 0; j < entry->m_intervals.GetSize(); ++j) {
            if (KwfmIsTimeInInterval(data, t, entry->m_intervals[j], 0))
                return entry->m_value;
        }
    }
    return target->m_default;
}
}  // namespace

const CWfmPerformanceValueIn& CWfmServiceGroupParams::GetServiceTargetPerfIn(const CQorTime& t,
                                                                             const CWorkforceDataContainer& data) const
{
    return TargetAt(m_targetIn, m_defPerfValueIn, t, data);
}

const CWfmPerformanceValueOut& CWfmServiceGroupParams::GetServiceTargetPerfOut(const CQorTime& t,
                                                                               const CWorkforceDataContainer& data) const
{
    return TargetAt(m_targetOut, m_defPerfValueOut, t, data);
}

void CWfmServiceGroupParams::ComputeDayIntervalAHTData(const CQorTime& dayStart, const CWfmProjectParams& params,
                                                       CArray<CWfmTimeIntervalValue>& out) const
{
    const int step = params.GetDaytimeIntervalLengthIn();
    if (step <= 0)
        return;
    const CQorTime dayEnd = wfm::PlusDays(dayStart, 1);
    const std::int64_t seconds = static_cast<std::int64_t>(step) * 60;
    for (CQorTime s = dayStart; s < dayEnd; s = CQorTime(s.GetTime() + seconds)) {
        const int key = (s.GetHour() * 60 + s.GetMinute()) / step;
        CWfmTimeIntervalValue value;
        value.m_interval.m_start = s;
        value.m_interval.m_end = CQorTime(s.GetTime() + seconds);
        value.m_value = GetAHTIn(key);
        out.Add(value);
    }
}

int CWfmServiceGroupParams::CopyParameters(int inbound, const CWfmServiceGroupParams& source)
{
    if (&source == this)
        return 0;
    if (inbound) {
        bool same = m_targetIn->Equals(*source.m_targetIn);
        for (int f : {kTalk, kClerical, kSmooth, kAnswerRate})
            same = same && wfm::Equal4(m_averages[f], source.m_averages[f]) && m_figures[f] == source.m_figures[f];
        if (same)
            return 0;
        for (int f : {kTalk, kClerical, kSmooth, kAnswerRate}) {
            m_averages[f] = source.m_averages[f];
            m_figures[f] = source.m_figures[f];
        }
        m_targetIn = new CWfmServicePerformanceIn(*source.m_targetIn);
        return 1;
    }
    bool same = m_maxLines == source.m_maxLines && m_targetOut->Equals(*source.m_targetOut) &&
                m_callCodes == source.m_callCodes;
    for (int f : {kLine, kAgent, kMiss})
        same = same && m_averages[f] == source.m_averages[f] && m_figures[f] == source.m_figures[f];
    if (same)
        return 0;
    for (int f : {kLine, kAgent, kMiss}) {
        m_averages[f] = source.m_averages[f];
        m_figures[f] = source.m_figures[f];
    }
    m_maxLines = source.m_maxLines;
    m_targetOut = new CWfmServicePerformanceOut(*source.m_targetOut);
    m_callCodes = source.m_callCodes;
    return 1;
}

int CWfmServiceGroupParams::operator==(const CWfmServiceGroupParams& o) const
{
    if (this == &o)
        return 1;
    if (m_type != o.m_type || m_forecast != o.m_forecast || m_name != o.m_name)
        return 0;
    for (int f = 0; f < 7; ++f) {
        if (!wfm::Equal4(m_averages[f], o.m_averages[f]))
            return 0;
    }
    if (m_maxLines != o.m_maxLines || !m_targetIn->Equals(*o.m_targetIn) || !m_targetOut->Equals(*o.m_targetOut) ||
        m_services != o.m_services || m_callCodes != o.m_callCodes)
        return 0;
    for (int f = 0; f < 7; ++f) {
        if (m_figures[f] != o.m_figures[f])
            return 0;
    }
    return 1;
}

CQorError CWfmServiceGroupParams::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version < 0 || version > GetCurrentQorSerializeVersion())
            return wfm::UnknownVersion(version);
        return Body(ar, version);
    });
}

CQorError CWfmServiceGroupParams::Body(CArchive& ar, int version)
{
    wfm::ArchiveInt(ar, m_type);
    for (int f : {kTalk, kClerical, kLine, kAgent, kMiss}) {
        if (version == 0)
            ArchiveOldAverage(ar, m_averages[f]);
        else
            wfm::ArchiveDouble(ar, m_averages[f]);
    }
    wfm::ArchiveInt(ar, m_maxLines);
    if (ar.IsLoading()) {
        m_targetIn = new CWfmServicePerformanceIn;
        m_targetOut = new CWfmServicePerformanceOut;
    }
    CQorError err = m_targetIn->SerializeQor(ar);
    if (err.IsFailed())
        return err;
    if ((err = m_targetOut->SerializeQor(ar)).IsFailed())
        return err;
    if ((err = wfm::SerializeIntSet(ar, m_callCodes)).IsFailed())
        return err;
    if (version == 0)
        return CQorErrorOKClass();
    for (int f : {kTalk, kClerical, kLine, kAgent, kMiss})
        ArchiveFigures(ar, m_figures[f]);
    if (version == 1)
        return CQorErrorOKClass();
    if ((err = wfm::SerializeIntSet(ar, m_services)).IsFailed())
        return err;
    wfm::ArchiveString(ar, m_name);
    if (version == 3) {
        wfm::ArchiveInt(ar, m_forecast.m_smoothAHT);
        wfm::ArchiveDouble(ar, m_averages[kSmooth]);
        ArchiveFigures(ar, m_figures[kSmooth]);
        return CQorErrorOKClass();
    }
    if (version == 2)
        return CQorErrorOKClass();
    if ((err = m_forecast.SerializeQor(ar)).IsFailed())
        return err;
    ArchiveFigures(ar, m_figures[kSmooth]);
    wfm::ArchiveDouble(ar, m_averages[kSmooth]);
    if (version == 4)
        return CQorErrorOKClass();
    ArchiveFigures(ar, m_figures[kAnswerRate]);
    wfm::ArchiveDouble(ar, m_averages[kAnswerRate]);
    return CQorErrorOKClass();
}

// --- the list

int CWfmServiceGroupParamsList::GetNextGroupID() const
{
    int m = -100;
    for (int i = 0; i < m_entries.GetCount(); ++i) {
        const auto& e = m_entries[i];
        if (e && e->m_data && e->GetID() < -99)
            m = std::min(m, e->GetID());
    }
    return m - 1;
}

namespace {
bool InDirection(const CWfmServiceGroupParams& p, int inbound)
{
    const int type = p.GetServiceType();
    return type == 3 || type == (inbound ? 1 : 2);
}
}  // namespace

void CWfmServiceGroupParamsList::GetServiceGroupIDs(int inbound, std::set<int>& ids) const
{
    const auto& resources = CQorWorkforceGlobals::m__spExternalResources;
    if (!resources)
        return;
    for (int i = 0; i < m_entries.GetCount(); ++i) {
        const auto& e = m_entries[i];
        if (!e || !e->m_data)
            continue;
        if (e->GetID() > -100 && !resources->WfmIsServiceVisible(e->GetID()))
            continue;
        if (InDirection(*e->m_data, inbound))
            ids.insert(e->GetID());
    }
}

void CWfmServiceGroupParamsList::GetServiceGroupIDs(std::set<int>& ids) const
{
    for (int i = 0; i < m_entries.GetCount(); ++i) {
        if (m_entries[i] && m_entries[i]->m_data)
            ids.insert(m_entries[i]->GetID());
    }
    if (const auto& resources = CQorWorkforceGlobals::m__spExternalResources) {
        for (auto it = ids.begin(); it != ids.end();) {
            if (*it > -100 && !resources->WfmIsServiceVisible(*it))
                it = ids.erase(it);
            else
                ++it;
        }
    }
}

void CWfmServiceGroupParamsList::GetGroupsForService(int service, std::set<int>& groups) const
{
    for (int i = 0; i < m_entries.GetCount(); ++i) {
        const auto& e = m_entries[i];
        if (e && e->m_data && e->GetID() < -99 && e->m_data->GetGroupServices().count(service))
            groups.insert(e->GetID());
    }
}

CString CWfmServiceGroupParamsList::GetGroupsForServiceString(int service) const
{
    CString text;
    for (int i = 0; i < m_entries.GetCount(); ++i) {
        const auto& e = m_entries[i];
        if (!e || !e->m_data || e->GetID() >= -99 || !e->m_data->GetGroupServices().count(service))
            continue;
        if (!text.IsEmpty())
            text += L", ";
        text += e->m_data->GetServiceGroupName();
    }
    return text;
}

void CWfmServiceGroupParamsList::SetServiceIDs(int inbound, const std::set<int>& ids)
{
    const int dir = inbound ? 1 : 2, other = inbound ? 2 : 1;
    for (int i = m_entries.GetCount() - 1; i >= 0; --i) {
        const auto& e = m_entries[i];
        if (!e || !e->m_data) {
            m_entries.RemoveAt(i);
            continue;
        }
        if (e->GetID() <= -100)
            continue;
        CWfmServiceGroupParams& p = *e->m_data;
        if (ids.count(e->GetID())) {
            if (inbound && p.GetServiceType() == 2) {
                p.SetServiceType(3);
                p.GetForecastParamsIn().InitDefault();
            } else if (!inbound && p.GetServiceType() == 1) {
                p.SetServiceType(3);
            }
        } else if (p.GetServiceType() == dir) {
            m_entries.RemoveAt(i);
        } else {
            p.SetServiceType(other);
        }
    }
    for (int id : ids) {
        if (id <= -100 || GetData(id))
            continue;
        boost::intrusive_ptr<CWfmServiceGroupParams> p = ConstructNewData();
        p->SetServiceType(dir);
        p->GetForecastParamsIn().InitDefault();
        AddData(id, p);
    }
}

void CWfmServiceGroupParamsList::RemoveGroups(int inbound)
{
    const int dir = inbound ? 1 : 2;
    for (int i = 0; i < m_entries.GetCount();) {
        const auto& e = m_entries[i];
        if (e && e->m_data && e->GetID() <= -100 && e->m_data->GetServiceType() == dir)
            m_entries.RemoveAt(i);
        else
            ++i;
    }
}

int CWfmServiceGroupParamsList::CopyParameters(int inbound, int source, const std::set<int>& targets)
{
    boost::intrusive_ptr<CWfmServiceGroupParams> from = GetData(source);
    if (!from)
        return 0;
    int changed = 0;
    for (int id : targets) {
        if (id == source)
            continue;
        if (auto to = GetData(id))
            changed |= to->CopyParameters(inbound, *from) ? 1 : 0;
    }
    return changed;
}

int CWfmServiceGroupParamsList::IsOutService(int id) const
{
    auto p = GetData(id);
    return p && (p->GetServiceType() == 2 || p->GetServiceType() == 3);
}

void CWfmServiceGroupParamsList::GetValidServiceParameters(int inbound,
                                                           CArray<boost::intrusive_ptr<CWfmServiceGroupParams>>& objects,
                                                           CArray<int, int>& ids) const
{
    std::set<int> valid;
    GetServiceGroupIDs(inbound, valid);
    for (int i = 0; i < m_entries.GetCount(); ++i) {
        const auto& e = m_entries[i];
        if (e && e->m_data && valid.count(e->GetID())) {
            objects.Add(e->m_data);
            ids.Add(e->GetID());
        }
    }
}

boost::intrusive_ptr<CWfmServiceGroupParams> CWfmServiceGroupParamsList::CreateServiceParameters(int inbound, int id)
{
    const int dir = inbound ? 1 : 2;
    if (auto p = GetData(id)) {
        if (p->GetServiceType() != dir)
            p->SetServiceType(3);
        return p;
    }
    boost::intrusive_ptr<CWfmServiceGroupParams> p(new CWfmServiceGroupParams);
    p->SetServiceType(dir);
    p->GetForecastParamsIn().InitDefault();
    AddData(id, p);
    return p;
}

int CWfmServiceGroupParamsList::operator==(const CWfmServiceGroupParamsList& o) const
{
    if (this == &o)
        return 1;
    if (GetItemCount() != o.GetItemCount())
        return 0;
    for (int i = 0; i < m_entries.GetCount(); ++i) {
        const auto& e = m_entries[i];
        if (!e)
            return 0;
        auto theirs = o.GetData(e->GetID());
        if (theirs) {
            if (!e->m_data || *e->m_data != *theirs)
                return 0;
        } else if (e->m_data) {
            return 0;
        }
    }
    return 1;
}
