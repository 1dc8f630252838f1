#include "wfmmodel/planning/wfmselfschedule.h"

#include "wfmmodel/core/wfmserialize.h"

CWfmAgentSelfSchedule::CWfmAgentSelfSchedule() : m_start(GetINVALID_TIME()), m_end(GetINVALID_TIME()) {}

CWfmAgentSelfSchedule& CWfmAgentSelfSchedule::operator=(const CWfmAgentSelfSchedule& o)
{
    if (this != &o) {
        m_preference = o.m_preference;
        m_shiftType = o.m_shiftType;
        m_start = o.m_start;
        m_end = o.m_end;
    }
    return *this;
}

CWfmAgentSelfSchedule::~CWfmAgentSelfSchedule() = default;

int CWfmAgentSelfSchedule::operator==(const CWfmAgentSelfSchedule& o) const
{
    return this == &o || (m_preference == o.m_preference && m_shiftType == o.m_shiftType &&
                          m_start.GetTime() == o.m_start.GetTime() && m_end.GetTime() == o.m_end.GetTime());
}

CQorError CWfmAgentSelfSchedule::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmAgentSelfSchedule::Serialize0);
}

CQorError CWfmAgentSelfSchedule::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_preference);
    wfm::ArchiveInt(ar, m_shiftType);
    wfm::ArchiveTime(ar, m_start);
    wfm::ArchiveTime(ar, m_end);
    return CQorErrorOKClass();
}

namespace {

void ArchiveKey(CArchive& ar, std::int64_t& key)
{
    CQorTime t(key);
    wfm::ArchiveTime(ar, t);
    key = t.GetTime();
}

void ArchiveKey(CArchive& ar, int& key)
{
    wfm::ArchiveInt(ar, key);
}

}  // namespace

template <class K, class T, class Self>
CQorError CWfmSharedKeyedMap<K, T, Self>::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        int count = static_cast<int>(m_map.size());
        CQorError err = wfm::ArchiveCount(ar, count, 5);
        if (err.IsFailed())
            return err;
        if (ar.IsStoring()) {
            for (auto& [key, value] : m_map) {
                K k = key;
                ArchiveKey(ar, k);
                T fallback;
                if ((err = (value ? *value : fallback).SerializeQor(ar)).IsFailed())
                    return err;
            }
            return CQorErrorOKClass();
        }
        m_map.clear();
        for (int i = 0; i < count; ++i) {
            K key{};
            ArchiveKey(ar, key);
            boost::intrusive_ptr<T> value(new T());
            if ((err = value->SerializeQor(ar)).IsFailed())
                return err;
            m_map[key] = value;
        }
        return CQorErrorOKClass();
    });
}

template class CWfmSharedKeyedMap<std::int64_t, CWfmAgentSelfSchedule, CWfmDailyAgentSelfSchedule>;
template class CWfmSharedKeyedMap<int, CWfmDailyAgentSelfSchedule, CWfmSelfScheduleData>;
