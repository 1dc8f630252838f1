#pragma once
// Run-time data per calendar day and, within a day, per agent. A day is
// addressed by any time on it (its key reads YYYYMMDD of the local date).
#include <unordered_map>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/core/wfmserialize.h"

template <class T>
class CWfmDailyDataCollection
{
public:
    using Map = std::unordered_map<int, boost::intrusive_ptr<T>>;

    CWfmDailyDataCollection() { m_days.reserve(2053); }
    virtual ~CWfmDailyDataCollection() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    void AddDayData(const CQorTime& day, boost::intrusive_ptr<T> data) { m_days[KwfmGetDateNumber(day)] = std::move(data); }
    boost::intrusive_ptr<T> GetDayData(const CQorTime& day) const
    {
        auto it = m_days.find(KwfmGetDateNumber(day));
        return it == m_days.end() ? boost::intrusive_ptr<T>() : it->second;
    }
    void RemoveDayData(const CQorTime& day) { m_days.erase(KwfmGetDateNumber(day)); }
    void Clear() { m_days.clear(); }
    const Map& GetDays() const { return m_days; }

    virtual CQorError SerializeQor(CArchive& ar)
    {
        return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
            if (version != 0)
                return wfm::UnknownVersion(version);
            return Serialize0(ar);
        });
    }

protected:
    CQorError Serialize0(CArchive& ar) { return wfm::SerializeSharedMap<T>(ar, m_days); }

    Map m_days;
};

template <class T>
class CWfmAgentListDayCollection : public CReferenceCount
{
public:
    using Map = std::unordered_map<int, boost::intrusive_ptr<T>>;

    CWfmAgentListDayCollection() { m_agents.reserve(2053); }
    CWfmAgentListDayCollection(const CWfmAgentListDayCollection& other) : CReferenceCount(), m_agents(other.m_agents) {}
    ~CWfmAgentListDayCollection() override = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    boost::intrusive_ptr<T> GetAgentData(int agent) const
    {
        auto it = m_agents.find(agent);
        return it == m_agents.end() ? boost::intrusive_ptr<T>() : it->second;
    }
    void SetAgentData(int agent, boost::intrusive_ptr<T> data) { m_agents[agent] = std::move(data); }
    void RemoveAgentData(int agent) { m_agents.erase(agent); }
    Map& GetAgents() { return m_agents; }
    const Map& GetAgents() const { return m_agents; }

    virtual CQorError SerializeQor(CArchive& ar)
    {
        return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
            if (version != 0)
                return wfm::UnknownVersion(version);
            return wfm::SerializeSharedMap<T>(ar, m_agents);
        });
    }

protected:
    Map m_agents;
};
