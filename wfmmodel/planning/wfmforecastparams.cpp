#include "wfmmodel/planning/wfmforecastparams.h"

#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/core/wfmserialize.h"

namespace {

constexpr int kYearsAgo = 0;
constexpr int kMonthsAgo = 1;

void TwoPeriods(CWfmForecastHistoryParams& history, int kind)
{
    history.m_periods.RemoveAll();
    history.m_periods.Add(CWfmForecastHistoryPeriod(kind, 2));
    history.m_periods.Add(CWfmForecastHistoryPeriod(kind, 1));
}

}  // namespace

// --- CWfmForecastParamsBase

CWfmForecastParamsBase::CWfmForecastParamsBase(int id) : m_id(id), m_name(GetKWFM_NAME_UNKNOWN()) {}

CWfmForecastParamsBase::~CWfmForecastParamsBase() = default;

void CWfmForecastParamsBase::Assign(const CWfmForecastParamsBase& o)
{
    if (this == &o)
        return;
    m_id = o.m_id;
    m_name = o.m_name;
    m_enabled = o.m_enabled;
    m_history = o.m_history;
}

bool CWfmForecastParamsBase::Equals(const CWfmForecastParamsBase& o) const
{
    return m_id == o.m_id && m_name == o.m_name && m_enabled == o.m_enabled && m_history == o.m_history;
}

void CWfmForecastParamsBase::InitDefaultBase()
{
    m_enabled = 1;
    m_name = KWFM_NAME_DEFAULT;
    TwoPeriods(m_history, kYearsAgo);
}

void CWfmForecastParamsBase::InitMonthly(const wchar_t* name)
{
    m_enabled = 1;
    m_name = name;
    TwoPeriods(m_history, kMonthsAgo);
}

CQorError CWfmForecastParamsBase::SerializeBase(CArchive& ar)
{
    CQorError err = m_history.SerializeQor(ar);
    if (err.IsFailed())
        return err;
    wfm::ArchiveInt(ar, m_id);
    wfm::ArchiveString(ar, m_name);
    wfm::ArchiveInt(ar, m_enabled);
    return CQorErrorOKClass();
}

// --- CWfmDailyForecastParams

CWfmDailyForecastParams& CWfmDailyForecastParams::operator=(const CWfmDailyForecastParams& o)
{
    Assign(o);
    m_algorithm = o.m_algorithm;
    return *this;
}

void CWfmDailyForecastParams::InitDefault()
{
    InitDefaultBase();
    m_algorithm = 0;
}

void CWfmDailyForecastParams::InitMonthlyDefault()
{
    InitMonthly(L"Last 2 Months Statistics");
    m_algorithm = 0;
}

int CWfmDailyForecastParams::operator==(const CWfmDailyForecastParams& o) const
{
    return this == &o || (Equals(o) && m_algorithm == o.m_algorithm);
}

CQorError CWfmDailyForecastParams::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmDailyForecastParams::Serialize0);
}

CQorError CWfmDailyForecastParams::Serialize0(CArchive& ar)
{
    CQorError err = SerializeBase(ar);
    if (err.IsFailed())
        return err;
    wfm::ArchiveInt(ar, m_algorithm);
    return CQorErrorOKClass();
}

// --- CWfmDaytimeForecastParams

CWfmDaytimeForecastParams& CWfmDaytimeForecastParams::operator=(const CWfmDaytimeForecastParams& o)
{
    Assign(o);
    return *this;
}

CQorError CWfmDaytimeForecastParams::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmDaytimeForecastParams::Serialize0);
}

CQorError CWfmDaytimeForecastParams::Serialize0(CArchive& ar)
{
    return SerializeBase(ar);
}

// --- CWfmForecastParamsAssocBase

CWfmForecastParamsAssocBase::CWfmForecastParamsAssocBase(const CWfmForecastParamsAssocBase& o)
    : CReferenceCount(), m_choices(10)
{
    m_choices.InitHashTable(17);
    POSITION pos = o.m_choices.GetStartPosition();
    while (pos) {
        int key = 0;
        CKwfmDaycastParamID choice;
        o.m_choices.GetNextAssoc(pos, key, choice);
        m_choices.SetAt(key, choice);
    }
}

CWfmForecastParamsAssocBase::~CWfmForecastParamsAssocBase() = default;

const CKwfmDaycastParamID& CWfmForecastParamsAssocBase::GetChoice(int key) const
{
    const auto* pair = m_choices.PLookup(key);
    return pair ? pair->value : GetKWFM_STAFF_DAYCAST_PARAM_ID_DEF();
}

void CWfmForecastParamsAssocBase::SetComputed(int key, int id)
{
    if (auto* pair = m_choices.PLookup(key)) {
        pair->value.SetComputedParamID(id);
        return;
    }
    CKwfmDaycastParamID choice;
    choice.m_computed = id;
    m_choices.SetAt(key, choice);
}

void CWfmForecastParamsAssocBase::SetUser(int key, int id)
{
    if (auto* pair = m_choices.PLookup(key)) {
        pair->value.SetUserParamID(id);
        return;
    }
    CKwfmDaycastParamID choice;
    choice.m_user = id;
    m_choices.SetAt(key, choice);
}

int CWfmForecastParamsAssocBase::operator==(const CWfmForecastParamsAssocBase& o) const
{
    if (this == &o)
        return 1;
    if (m_choices.GetCount() != o.m_choices.GetCount())
        return 0;
    POSITION pos = m_choices.GetStartPosition();
    while (pos) {
        int key = 0;
        CKwfmDaycastParamID choice;
        m_choices.GetNextAssoc(pos, key, choice);
        const auto* other = o.m_choices.PLookup(key);
        if (!other || other->value != choice)
            return 0;
    }
    return 1;
}

CQorError CWfmForecastParamsAssocBase::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmForecastParamsAssocBase::Serialize0);
}

CQorError CWfmForecastParamsAssocBase::Serialize0(CArchive& ar)
{
    int count = static_cast<int>(m_choices.GetCount());
    CQorError err = wfm::ArchiveCount(ar, count, 5);
    if (err.IsFailed())
        return err;
    if (ar.IsStoring()) {
        for (int key : wfm::SortedKeys(m_choices)) {
            CKwfmDaycastParamID choice;
            m_choices.Lookup(key, choice);
            ar << key;
            if ((err = choice.SerializeQor(ar)).IsFailed())
                return err;
        }
        return CQorErrorOKClass();
    }
    m_choices.RemoveAll();
    for (int i = 0; i < count; ++i) {
        int key = 0;
        ar >> key;
        CKwfmDaycastParamID choice;
        if ((err = choice.SerializeQor(ar)).IsFailed())
            return err;
        m_choices.SetAt(key, choice);
    }
    return CQorErrorOKClass();
}
