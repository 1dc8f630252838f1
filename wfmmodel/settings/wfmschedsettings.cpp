#include "wfmmodel/settings/wfmschedsettings.h"

CQorError CWfmHumanResSchedKeepStart::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        for (int* f : {&m_sameStart, &m_sameStartWeek, &m_sameBreak, &m_sameBreakWeek})
            wfm::ArchiveInt(ar, *f);
        return CQorErrorOKClass();
    });
}

CWfmHumanResSchedSettings& CWfmHumanResSchedSettings::operator=(const CWfmHumanResSchedSettings& o)
{
    if (this != &o) {
        m_priority = o.m_priority;
        m_gap = o.m_gap;
        m_defaultActivity = o.m_defaultActivity;
        m_satisfaction = o.m_satisfaction;
        m_scheduleOnlyAgents = o.m_scheduleOnlyAgents;
        m_unskilledAgents = o.m_unskilledAgents;
        m_unskilledSupervisors = o.m_unskilledSupervisors;
        m_keepStart = o.m_keepStart;
    }
    return *this;
}

int CWfmHumanResSchedSettings::operator==(const CWfmHumanResSchedSettings& o) const
{
    return this == &o ||
           (m_priority == o.m_priority && m_gap == o.m_gap && m_defaultActivity == o.m_defaultActivity &&
            wfm::Equal4(m_satisfaction, o.m_satisfaction) && m_scheduleOnlyAgents == o.m_scheduleOnlyAgents &&
            wfm::Equal4(m_unskilledAgents, o.m_unskilledAgents) &&
            wfm::Equal4(m_unskilledSupervisors, o.m_unskilledSupervisors) && m_keepStart == o.m_keepStart);
}

CQorError CWfmHumanResSchedSettings::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version < 0 || version > 2)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_priority);
        wfm::ArchiveInt(ar, m_gap);
        wfm::ArchiveInt(ar, m_defaultActivity);
        wfm::ArchiveDouble(ar, m_satisfaction);
        if (ar.IsLoading())
            m_satisfaction = m_satisfaction >= 1 ? 1.0 : m_satisfaction > 0 ? m_satisfaction : 0.0;
        wfm::ArchiveInt(ar, m_scheduleOnlyAgents);
        wfm::ArchiveDouble(ar, m_unskilledAgents);
        wfm::ArchiveDouble(ar, m_unskilledSupervisors);
        if (version == 2)
            return m_keepStart.SerializeQor(ar);
        // The older forms: three legacy values and a legacy map, then (in
        // the first form) a legacy list of automatic activities.
        for (int written : {1, 0, 0}) {
            int v = written;
            wfm::ArchiveInt(ar, v);
        }
        int pairs = 0;
        wfm::ArchiveInt(ar, pairs);
        if (ar.IsLoading() && pairs > 0) {
            ar.CheckAvailable(static_cast<ULONGLONG>(pairs), 8);
            for (int i = 0; i < pairs; ++i) {
                int key = 0, value = 0;
                ar >> key >> value;
            }
        }
        if (version == 1)
            return CQorErrorOKClass();
        int count = 0;
        CQorError err = wfm::ArchiveCount(ar, count, 13);
        if (err.IsFailed())
            return err;
        for (int i = 0; i < count; ++i) {
            err = wfm::SerializeFramed(ar, 0, [&](int elementVersion) -> CQorError {
                if (elementVersion != 0)
                    return wfm::UnknownVersion(elementVersion);
                int a = 0, b = 0, c = 0;
                ar >> a >> b >> c;
                return CQorErrorOKClass();
            });
            if (err.IsFailed())
                return err;
        }
        return CQorErrorOKClass();
    });
}
