#include "wfmmodel/planning/wfmrules.h"

#include "platform/winerror.h"
#include "wfmmodel/core/wfmconstants.h"

CWfmAutoScheduleRule::CWfmAutoScheduleRule(int id)
    : m_name(GetKWFM_NAME_UNKNOWN()), m_id(id), m_rounds(new CWfmAutoScheduleRuleRoundsList)
{
}

CWfmAutoScheduleRule& CWfmAutoScheduleRule::operator=(const CWfmAutoScheduleRule& o)
{
    if (this == &o)
        return *this;
    m_id = o.m_id;
    m_active = o.m_active;
    m_name = o.m_name;
    m_flags = o.m_flags;
    m_rounds->RemoveAll();
    for (INT_PTR i = 0; i < o.m_rounds->GetSize(); ++i) {
        const auto& source = o.m_rounds->GetAt(i);
        if (!source)
            continue;
        boost::intrusive_ptr<CWfmAutoScheduleRuleRound> round(new CWfmAutoScheduleRuleRound(-1));
        *round = *source;
        m_rounds->Add(round);
    }
    m_targets.Copy(o.m_targets);
    return *this;
}

int CWfmAutoScheduleRule::operator==(const CWfmAutoScheduleRule& o) const
{
    if (this == &o)
        return 1;
    if (m_id != o.m_id || m_active != o.m_active || m_name != o.m_name || m_flags != o.m_flags ||
        m_targets != o.m_targets)
        return 0;
    return wfm::SharedArraysEqual(*m_rounds, *o.m_rounds) ? 1 : 0;
}

CQorError CWfmAutoScheduleRule::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmAutoScheduleRule::Serialize0,
                                  &CWfmAutoScheduleRule::Serialize1, &CWfmAutoScheduleRule::Serialize2,
                                  &CWfmAutoScheduleRule::Serialize3);
}

CQorError CWfmAutoScheduleRule::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_id);
    wfm::ArchiveInt(ar, m_active);
    wfm::ArchiveString(ar, m_name);
    CQorError err = wfm::SerializeSharedArray<CWfmAutoScheduleRuleRound>(ar, *m_rounds);
    return err.IsFailed() ? err : m_targets.SerializeQor(ar);
}

CQorError CWfmAutoScheduleRule::Serialize1(CArchive& ar)
{
    CQorError err = Serialize0(ar);
    if (err.IsFailed())
        return err;
    wfm::ArchiveInt(ar, m_flags);
    return CQorErrorOKClass();
}

// Read only: the weekday constraints and rotations a rule once carried are
// read and dropped (they live in the rules list now).
CQorError CWfmAutoScheduleRule::Serialize2(CArchive& ar)
{
    CQorError err = Serialize1(ar);
    if (err.IsFailed())
        return err;
    std::vector<CWfmAutoScheduleWdConstraints> constraints;
    std::vector<CWfmAutoScheduleWdRotation> rotations;
    if ((err = wfm::SerializeVector(ar, constraints)).IsFailed())
        return err;
    return wfm::SerializeVector(ar, rotations);
}

CQorError CWfmAutoScheduleRule::Serialize3(CArchive& ar) { return Serialize1(ar); }

// --- the list

boost::intrusive_ptr<CWfmAutoScheduleRule> CWfmAutoScheduleRulesList::GetRule(int id) const
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (GetAt(i) && GetAt(i)->GetID() == id)
            return GetAt(i);
    }
    return {};
}

namespace {

template <class T>
T& FindOrAdd(std::vector<T>& values, int key)
{
    for (T& v : values) {
        if (v.m_key == key)
            return v;
    }
    values.emplace_back(key);
    return values.back();
}

}  // namespace

CWfmAutoScheduleWdConstraints& CWfmAutoScheduleRulesList::CreateWDConstraint(int key)
{
    return FindOrAdd(m_wdConstraints, key);
}

CWfmAutoScheduleTeamConstraints& CWfmAutoScheduleRulesList::CreateTeamConstraints(int key)
{
    return FindOrAdd(m_teamConstraints, key);
}

CWfmAutoScheduleWdRotation& CWfmAutoScheduleRulesList::CreateWDRotation(int key)
{
    return FindOrAdd(m_wdRotations, key);
}

CWfmAutoScheduleShiftRotation& CWfmAutoScheduleRulesList::CreateShiftRotation(int key)
{
    return FindOrAdd(m_shiftRotations, key);
}

boost::intrusive_ptr<CWfmAutoScheduleRulesList> CWfmAutoScheduleRulesList::Clone() const
{
    boost::intrusive_ptr<CWfmAutoScheduleRulesList> copy(new CWfmAutoScheduleRulesList);
    copy->m_wdConstraints = m_wdConstraints;
    copy->m_teamConstraints = m_teamConstraints;
    copy->m_wdRotations = m_wdRotations;
    copy->m_shiftRotations = m_shiftRotations;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (!GetAt(i))
            continue;
        boost::intrusive_ptr<CWfmAutoScheduleRule> rule(new CWfmAutoScheduleRule(-1));
        *rule = *GetAt(i);
        copy->Add(rule);
    }
    return copy;
}

int CWfmAutoScheduleRulesList::operator==(const CWfmAutoScheduleRulesList& o) const
{
    if (this == &o)
        return 1;
    if (m_wdConstraints != o.m_wdConstraints || m_teamConstraints != o.m_teamConstraints ||
        m_wdRotations != o.m_wdRotations || m_shiftRotations != o.m_shiftRotations)
        return 0;
    return wfm::SharedArraysEqual(*this, o) ? 1 : 0;
}

CQorError CWfmAutoScheduleRulesList::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmAutoScheduleRulesList::Serialize0,
                                  &CWfmAutoScheduleRulesList::Serialize1, &CWfmAutoScheduleRulesList::Serialize2,
                                  &CWfmAutoScheduleRulesList::Serialize3);
}

CQorError CWfmAutoScheduleRulesList::Serialize0(CArchive&) { return CQorError(E_NOTIMPL); }

CQorError CWfmAutoScheduleRulesList::Serialize1(CArchive& ar)
{
    return wfm::SerializeSharedArray<CWfmAutoScheduleRule>(ar, static_cast<CArray<boost::intrusive_ptr<CWfmAutoScheduleRule>>&>(*this));
}

CQorError CWfmAutoScheduleRulesList::Serialize2(CArchive& ar)
{
    CQorError err = Serialize1(ar);
    if (err.IsFailed() || (err = wfm::SerializeVector(ar, m_wdConstraints)).IsFailed())
        return err;
    return wfm::SerializeVector(ar, m_wdRotations);
}

CQorError CWfmAutoScheduleRulesList::Serialize3(CArchive& ar)
{
    CQorError err = Serialize2(ar);
    if (err.IsFailed() || (err = wfm::SerializeVector(ar, m_teamConstraints)).IsFailed())
        return err;
    return wfm::SerializeVector(ar, m_shiftRotations);
}
