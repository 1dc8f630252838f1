#pragma once
// Self-scheduling wishes: whether an agent wants to work a day and which
// shift, by day per agent, and by agent.
#include <map>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"

class CArchive;

// QOR_WORKFORCE_WORKING_PREFERENCE
enum : int {
    KWFM_WORKING_NO_PREFERENCE = 0,
    KWFM_WORKING_NOT_WORKING = 1,
    KWFM_WORKING_WORKING = 2,
};

class CWfmAgentSelfSchedule : public CReferenceCount
{
public:
    CWfmAgentSelfSchedule();
    CWfmAgentSelfSchedule(const CWfmAgentSelfSchedule& o) : CReferenceCount() { *this = o; }
    CWfmAgentSelfSchedule& operator=(const CWfmAgentSelfSchedule& o);
    ~CWfmAgentSelfSchedule() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int GetWorkingPreference() const { return m_preference; }
    void SetWorkingPreference(int v) { m_preference = v; }
    int GetShiftType() const { return m_shiftType; }
    void SetShiftType(int v) { m_shiftType = v; }
    CQorTime GetShiftStartTime() const { return m_start; }
    void SetShiftStartTime(CQorTime t) { m_start = t; }
    CQorTime GetShiftEndTime() const { return m_end; }
    void SetShiftEndTime(CQorTime t) { m_end = t; }

    int operator==(const CWfmAgentSelfSchedule& o) const;
    int operator!=(const CWfmAgentSelfSchedule& o) const { return !(*this == o); }
    // Version 0: preference, shift type, start, end.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

private:
    int m_preference = KWFM_WORKING_NO_PREFERENCE;
    int m_shiftType = -1;
    CQorTime m_start;
    CQorTime m_end;
};

// A map of shared elements keyed by K: copying shares the elements,
// assignment copies them (leaving out empty ones).
template <class K, class T, class Self>
class CWfmSharedKeyedMap : public CReferenceCount
{
public:
    using Map = std::map<K, boost::intrusive_ptr<T>>;

    CWfmSharedKeyedMap() = default;
    CWfmSharedKeyedMap(const CWfmSharedKeyedMap& o) : CReferenceCount(), m_map(o.m_map) {}
    CWfmSharedKeyedMap& operator=(const CWfmSharedKeyedMap& o)
    {
        if (this == &o)
            return *this;
        m_map.clear();
        for (const auto& [key, value] : o.m_map) {
            if (!value)
                continue;
            boost::intrusive_ptr<T> copy(new T());
            *copy = *value;
            m_map[key] = copy;
        }
        return *this;
    }

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int operator==(const Self& o) const
    {
        if (static_cast<const void*>(this) == static_cast<const void*>(&o))
            return 1;
        if (m_map.size() != o.m_map.size())
            return 0;
        for (const auto& [key, value] : m_map) {
            auto it = o.m_map.find(key);
            if (it == o.m_map.end())
                return 0;
            if (value != it->second && (!value || !it->second || *value != *it->second))
                return 0;
        }
        return 1;
    }
    int operator!=(const Self& o) const { return !(*this == o); }

    // Version 0: count, then per entry the key and the element's own form
    // (a default element for an empty one). A failing element stops the
    // read with its error.
    virtual CQorError SerializeQor(CArchive& ar);

    Map m_map;
};

class CWfmDailyAgentSelfSchedule
    : public CWfmSharedKeyedMap<std::int64_t, CWfmAgentSelfSchedule, CWfmDailyAgentSelfSchedule>
{
};

class CWfmSelfScheduleData : public CWfmSharedKeyedMap<int, CWfmDailyAgentSelfSchedule, CWfmSelfScheduleData>
{
};
