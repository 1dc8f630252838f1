#include "wfmmodel/planning/wfmadjustfactors.h"

namespace {

// 0.0 when the value rounds to 0 at four decimals.
double Rounded(double value) { return wfm::Equal4(value, 0.0) ? 0.0 : value; }

}  // namespace

int CWfmAdjustFactorsList::operator==(const CWfmAdjustFactorsList& o) const
{
    if (this == &o)
        return 1;
    if (m_factors.size() != o.m_factors.size())
        return 0;
    for (const auto& [day, factor] : m_factors) {
        const auto it = o.m_factors.find(day);
        if (it == o.m_factors.end() || factor != it->second)
            return 0;
    }
    return 1;
}

void CWfmAdjustFactorsList::SetComputedFactor(int day, double value)
{
    const auto it = m_factors.find(day);
    if (it != m_factors.end()) {
        it->second.SetPredictedValue(value);
        return;
    }
    CKwfmFactor factor;
    factor.m_predicted = Rounded(value);
    m_factors[day] = factor;
}

void CWfmAdjustFactorsList::SetUserFactor(int day, double value)
{
    const auto it = m_factors.find(day);
    if (it != m_factors.end()) {
        it->second.SetUserValue(value);
        return;
    }
    CKwfmFactor factor;
    factor.m_user = Rounded(value);
    m_factors[day] = factor;
}

const CKwfmFactor& CWfmAdjustFactorsList::GetFactor(int day) const
{
    const auto it = m_factors.find(day);
    return it == m_factors.end() ? GetKWFM_STAFF_FACTOR_DEF() : it->second;
}

void CWfmAdjustFactorsList::ShiftDays(int days)
{
    if (days == 0)
        return;
    Map moved;
    for (const auto& [day, factor] : m_factors)
        moved[day + days] = factor;
    m_factors.swap(moved);
}

int CWfmAdjustFactorsList::RemoveUserFactors()
{
    int changed = 0;
    for (auto& entry : m_factors)
        changed |= entry.second.SetUserValue(0.0) ? 1 : 0;
    return changed;
}

CQorError CWfmAdjustFactorsList::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmAdjustFactorsList::Serialize0);
}

CQorError CWfmAdjustFactorsList::Serialize0(CArchive& ar)
{
    int count = static_cast<int>(m_factors.size());
    CQorError err = wfm::ArchiveCount(ar, count, 4 + 17);
    if (err.IsFailed())
        return err;
    if (ar.IsStoring()) {
        for (auto& [day, factor] : m_factors) {
            int key = day;
            wfm::ArchiveInt(ar, key);
            if ((err = factor.SerializeQor(ar)).IsFailed())
                return err;
        }
        return CQorErrorOKClass();
    }
    m_factors.clear();
    for (int i = 0; i < count; ++i) {
        int day = 0;
        wfm::ArchiveInt(ar, day);
        CKwfmFactor factor;
        if ((err = factor.SerializeQor(ar)).IsFailed())
            return err;
        m_factors[day] = factor;
    }
    return CQorErrorOKClass();
}
