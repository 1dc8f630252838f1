#include "wfmmodel/settings/wfmautotimeoff.h"

CWfmAutomaticTimeOffExceptions& CWfmAutomaticTimeOffExceptions::operator=(const CWfmAutomaticTimeOffExceptions& o)
{
    if (this != &o) {
        m_trial = o.m_trial;
        m_published = o.m_published;
        m_intervals.Copy(o.m_intervals);
    }
    return *this;
}

int CWfmAutomaticTimeOffExceptions::operator==(const CWfmAutomaticTimeOffExceptions& o) const
{
    if (this == &o)
        return 1;
    return m_trial == o.m_trial && m_published == o.m_published && wfm::SameSizeAllFound(m_intervals, o.m_intervals);
}

void CWfmAutomaticTimeOffExceptions::AddException(const CWfmDayInterval& interval)
{
    for (INT_PTR i = 0; i < m_intervals.GetSize(); ++i) {
        if (m_intervals[i] == interval)
            return;
    }
    m_intervals.Add(interval);
}

CQorError CWfmAutomaticTimeOffExceptions::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_trial);
        wfm::ArchiveInt(ar, m_published);
        return wfm::SerializeValueArray(ar, m_intervals);
    });
}

CWfmAutomaticTimeOffSettings& CWfmAutomaticTimeOffSettings::operator=(const CWfmAutomaticTimeOffSettings& o)
{
    if (this != &o) {
        m_maxDays = o.m_maxDays;
        m_startCount = o.m_startCount;
        m_startUnit = o.m_startUnit;
        m_endCount = o.m_endCount;
        m_endUnit = o.m_endUnit;
        m_minGap = o.m_minGap;
        m_creditDays = o.m_creditDays;
        m_types.Copy(o.m_types);
        m_maxFree = o.m_maxFree;
    }
    return *this;
}

CWfmAutomaticTimeOffSettings::~CWfmAutomaticTimeOffSettings() = default;

int CWfmAutomaticTimeOffSettings::operator==(const CWfmAutomaticTimeOffSettings& o) const
{
    if (this == &o)
        return 1;
    if (m_types.GetSize() != o.m_types.GetSize())
        return 0;
    for (INT_PTR i = 0; i < m_types.GetSize(); ++i) {
        bool found = false;
        for (INT_PTR j = 0; j < o.m_types.GetSize() && !found; ++j)
            found = m_types[i] == o.m_types[j];
        if (!found)
            return 0;
    }
    return m_maxDays == o.m_maxDays && m_startCount == o.m_startCount && m_startUnit == o.m_startUnit &&
           m_endCount == o.m_endCount && m_endUnit == o.m_endUnit && m_minGap == o.m_minGap &&
           m_creditDays == o.m_creditDays && m_maxFree == o.m_maxFree;
}

CQorError CWfmAutomaticTimeOffSettings::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        for (int* f : {&m_maxDays, &m_startCount, &m_startUnit, &m_endCount, &m_endUnit, &m_minGap, &m_creditDays})
            wfm::ArchiveInt(ar, *f);
        CQorError err = m_maxFree.SerializeQor(ar);
        if (err.IsFailed())
            return err;
        return wfm::SerializeIntArray(ar, m_types);
    });
}

CWfmAutomaticTimeOffRules& CWfmAutomaticTimeOffRules::operator=(const CWfmAutomaticTimeOffRules& o)
{
    if (this == &o)
        return *this;
    m_enabled = o.m_enabled;
    m_exceptions = o.m_exceptions;
    m_resources = o.m_resources;
    Settings copies;
    for (INT_PTR i = 0; i < o.m_settings.GetSize(); ++i) {
        if (o.m_settings[i])
            copies.Add(new CWfmAutomaticTimeOffSettings(*o.m_settings[i]));
    }
    m_settings.Copy(copies);
    return *this;
}

CWfmAutomaticTimeOffRules::~CWfmAutomaticTimeOffRules() = default;

int CWfmAutomaticTimeOffRules::operator==(const CWfmAutomaticTimeOffRules& o) const
{
    if (this == &o)
        return 1;
    if (m_resources != o.m_resources || m_settings.GetSize() != o.m_settings.GetSize())
        return 0;
    for (INT_PTR i = 0; i < m_settings.GetSize(); ++i) {
        bool found = false;
        for (INT_PTR j = 0; j < o.m_settings.GetSize() && !found; ++j) {
            const auto& a = m_settings[i];
            const auto& b = o.m_settings[j];
            found = a == b || (a && b && *a == *b);
        }
        if (!found)
            return 0;
    }
    return m_enabled == o.m_enabled && m_exceptions == o.m_exceptions;
}

CQorError CWfmAutomaticTimeOffRules::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_enabled);
        CQorError err = m_resources.SerializeQor(ar);
        if (err.IsFailed() || (err = wfm::SerializeSharedArray<CWfmAutomaticTimeOffSettings>(ar, m_settings)).IsFailed())
            return err;
        return m_exceptions.SerializeQor(ar);
    });
}

int CWfmAutomaticTimeOffRulesList::operator==(const CWfmAutomaticTimeOffRulesList& o) const
{
    if (this == &o)
        return 1;
    return wfm::SharedArraysEqual(*this, o) ? 1 : 0;
}

boost::intrusive_ptr<CWfmAutomaticTimeOffRulesList> CWfmAutomaticTimeOffRulesList::Clone() const
{
    boost::intrusive_ptr<CWfmAutomaticTimeOffRulesList> clone(new CWfmAutomaticTimeOffRulesList);
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (GetAt(i))
            clone->Add(new CWfmAutomaticTimeOffRules(*GetAt(i)));
    }
    return clone;
}

CQorError CWfmAutomaticTimeOffRulesList::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return wfm::SerializeSharedArray<CWfmAutomaticTimeOffRules>(ar, *this);
    });
}
