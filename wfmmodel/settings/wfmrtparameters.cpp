#include "wfmmodel/settings/wfmrtparameters.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/settings/wfmworkingprogram.h"

namespace {

constexpr int kOwnType = 4;
constexpr int kAgentRuntimeType = 8;
constexpr int kListedOnlyId = 118;

// Truncated toward zero and saturated: a double outside int's range (or NaN)
// has no defined conversion.
int TruncatedInt(double v)
{
    if (!(v == v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

// In the order GetParamValues lists them, with the ranges their setters keep.
const CWfmRTParameters::Field* CWfmRTParameters::Fields(std::size_t& count)
{
    static const Field fields[] = {
        {100, &CWfmRTParameters::m_schedChangeDays, 0, 90},
        {101, &CWfmRTParameters::m_notifyActivityChange, INT_MIN, INT_MAX},
        {103, &CWfmRTParameters::m_callWait, 0, 60},
        {104, &CWfmRTParameters::m_callTalk, 0, 60},
        {105, &CWfmRTParameters::m_callClerical, 0, 60},
        {106, &CWfmRTParameters::m_alarmInterval, 10, 3600},
        {107, &CWfmRTParameters::m_shiftReqDays, 0, 30},
        {110, &CWfmRTParameters::m_eventDays, 0, 90},
        {112, &CWfmRTParameters::m_autoPublish, INT_MIN, INT_MAX},
        {113, &CWfmRTParameters::m_autoPublishPeriod, 0, 180},
        {114, &CWfmRTParameters::m_autoPublishPeriodType, INT_MIN, INT_MAX},
        {115, &CWfmRTParameters::m_realTimeUpdate, 10, 3600},
        {116, &CWfmRTParameters::m_historicalUpdate, 60, 86400},
        {117, &CWfmRTParameters::m_autoDeallocate, INT_MIN, INT_MAX},
        {118, &CWfmRTParameters::m_rtParamsUpdate, 1, 3600},
        {119, &CWfmRTParameters::m_autoBackup, INT_MIN, INT_MAX},
    };
    count = sizeof(fields) / sizeof(fields[0]);
    return fields;
}

int CWfmRTParameters::Kept(int CWfmRTParameters::*member, int v)
{
    std::size_t count = 0;
    const Field* fields = Fields(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (fields[i].member == member)
            return std::clamp(v, fields[i].lo, fields[i].hi);
    }
    return v;
}

CWfmRTParameters& CWfmRTParameters::operator=(const CWfmRTParameters& o)
{
    if (this == &o)
        return *this;
    std::size_t count = 0;
    const Field* fields = Fields(count);
    for (std::size_t i = 0; i < count; ++i)
        this->*fields[i].member = o.*fields[i].member;
    m_agentRuntime = o.m_agentRuntime;
    return *this;
}

CWfmRTParameters::~CWfmRTParameters() = default;

int CWfmRTParameters::operator==(const CWfmRTParameters& o) const
{
    if (this == &o)
        return 1;
    std::size_t count = 0;
    const Field* fields = Fields(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (this->*fields[i].member != o.*fields[i].member)
            return 0;
    }
    return m_agentRuntime == o.m_agentRuntime;
}

void CWfmRTParameters::SetParamValue(QOR_WORKFORCE_PARAM_TYPE type, const CWfmParamValue& value)
{
    if (type == kAgentRuntimeType) {
        m_agentRuntime.SetParamValue(type, value);
        return;
    }
    if (type != kOwnType || value.m_id == kListedOnlyId)
        return;
    std::size_t count = 0;
    const Field* fields = Fields(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (fields[i].id == value.m_id) {
            this->*fields[i].member = Kept(fields[i].member, TruncatedInt(value.m_value));
            return;
        }
    }
}

void CWfmRTParameters::GetParamValues(QOR_WORKFORCE_PARAM_TYPE type, CWfmParamValueArray& values) const
{
    values.RemoveAll();
    if (type == kAgentRuntimeType) {
        m_agentRuntime.GetParamValues(type, values);
        return;
    }
    if (type != kOwnType)
        return;
    std::size_t count = 0;
    const Field* fields = Fields(count);
    for (std::size_t i = 0; i < count; ++i)
        values.Add(CWfmParamValue{fields[i].id, static_cast<double>(this->*fields[i].member)});
}

CQorError CWfmRTParameters::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version < 0 || version > GetCurrentQorSerializeVersion())
            return wfm::UnknownVersion(version);
        return Body(ar, version);
    });
}

CQorError CWfmRTParameters::Body(CArchive& ar, int version)
{
    CQorError err;
    // Version 3 starts again from version 0's body; every other builds on
    // the version before it.
    if (version > 0 && (err = Body(ar, version == 3 ? 0 : version - 1)).IsFailed())
        return err;
    // A ranged field passes through its range on reading; event notice days
    // and the update interval are taken as read.
    auto ranged = [&](int CWfmRTParameters::*member) {
        int v = this->*member;
        wfm::ArchiveInt(ar, v);
        this->*member = ar.IsLoading() ? Kept(member, v) : v;
    };
    auto plain = [&](int CWfmRTParameters::*member) { wfm::ArchiveInt(ar, this->*member); };
    switch (version) {
    case 0: {
        ranged(&CWfmRTParameters::m_schedChangeDays);
        plain(&CWfmRTParameters::m_notifyActivityChange);
        ranged(&CWfmRTParameters::m_callWait);
        ranged(&CWfmRTParameters::m_callTalk);
        ranged(&CWfmRTParameters::m_callClerical);
        ranged(&CWfmRTParameters::m_alarmInterval);
        ranged(&CWfmRTParameters::m_shiftReqDays);
        // A working program no longer used: a default one written, one read
        // and dropped.
        CWfmRTWorkingProgram program;
        return program.SerializeQor(ar);
    }
    case 1: {
        int unused[2] = {300, 60};
        for (int& v : unused)
            wfm::ArchiveInt(ar, v);
        return CQorErrorOKClass();
    }
    case 2:
    case 3: {
        // A working-agents list no longer used: written empty, read and dropped.
        std::vector<CWfmRTWorkingAgents> agents;
        return wfm::SerializeVector(ar, agents);
    }
    case 4:
        plain(&CWfmRTParameters::m_eventDays);
        return CQorErrorOKClass();
    case 5:
        return m_agentRuntime.SerializeQor(ar);
    case 6:
        plain(&CWfmRTParameters::m_autoPublish);
        ranged(&CWfmRTParameters::m_autoPublishPeriod);
        plain(&CWfmRTParameters::m_autoPublishPeriodType);
        return CQorErrorOKClass();
    case 7:
        ranged(&CWfmRTParameters::m_realTimeUpdate);
        ranged(&CWfmRTParameters::m_historicalUpdate);
        return CQorErrorOKClass();
    case 8:
        plain(&CWfmRTParameters::m_autoDeallocate);
        return CQorErrorOKClass();
    case 9:
        plain(&CWfmRTParameters::m_rtParamsUpdate);
        return CQorErrorOKClass();
    case 10:
        plain(&CWfmRTParameters::m_autoBackup);
        return CQorErrorOKClass();
    default:
        return wfm::UnknownVersion(version);
    }
}
