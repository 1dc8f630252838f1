#pragma once
// Scheduling settings per human resource: an id map (human-resource id to a
// shared settings object) per human-resource type. The empty identifier
// (type -1, id -1) holds the defaults. The look-up of the settings that apply
// to an agent on a date takes the agent's own, else those of the workforce
// group the agent belongs to on that date, else the defaults.
#include <map>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "wfmmodel/container/wfmdatacontainer.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/planning/wfmglobals.h"
#include "wfmmodel/settings/wfmdefaultmaker.h"
#include "wfmmodel/settings/wfmhumanres.h"

// How an element is made for loading or for a stored null: most kinds by
// their default constructor; trade and runtime settings take the argument 0.
template <class T>
struct CWfmResourceDataMaker {
    static boost::intrusive_ptr<T> Make() { return boost::intrusive_ptr<T>(new T()); }
};


template <class T>
class CWfmResourceDataPtrMap : public CReferenceCount
{
public:
    using Ptr = boost::intrusive_ptr<T>;
    using Map = std::map<int, Ptr>;

    Map m_map;

    bool Equals(const CWfmResourceDataPtrMap& o) const
    {
        if (this == &o)
            return true;
        if (m_map.size() != o.m_map.size())
            return false;
        for (const auto& [id, value] : m_map) {
            auto it = o.m_map.find(id);
            if (it == o.m_map.end())
                return false;
            if (value == it->second)
                continue;
            if (!value || !it->second || !(*value == *it->second))
                return false;
        }
        return true;
    }

    virtual CQorError SerializeQor(CArchive& ar)
    {
        return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
            if (version != 0)
                return wfm::UnknownVersion(version);
            int count = static_cast<int>(m_map.size());
            if (ar.IsStoring()) {
                ar << count;
                for (auto& [id, value] : m_map) {
                    int key = id;
                    ar << key;
                    Ptr object = value ? value : CWfmResourceDataMaker<T>::Make();
                    CQorError err = object->SerializeQor(ar);
                    if (err.IsFailed())
                        return err;
                }
                return CQorErrorOKClass();
            }
            m_map.clear();
            ar >> count;
            if (count > 0)
                ar.CheckAvailable(static_cast<ULONGLONG>(count), 5);
            for (int i = 0; i < count; ++i) {
                int id = 0;
                ar >> id;
                Ptr object = CWfmResourceDataMaker<T>::Make();
                m_map[id] = object;
                // Going on after a failed entry would read the rest out of place.
                CQorError err = object->SerializeQor(ar);
                if (err.IsFailed())
                    return err;
            }
            return CQorErrorOKClass();
        });
    }
};

template <class T>
class CWfmHumanResIDMap
{
public:
    using Ptr = boost::intrusive_ptr<T>;
    using IdMap = CWfmResourceDataPtrMap<T>;
    using IdMapPtr = boost::intrusive_ptr<IdMap>;

    virtual ~CWfmHumanResIDMap() = default;

    IdMapPtr Find(QOR_WORKFORCE_HUMAN_RES type) const
    {
        auto it = m_types.find(type);
        return it == m_types.end() ? IdMapPtr() : it->second;
    }
    void Set(QOR_WORKFORCE_HUMAN_RES type, int id, Ptr value)
    {
        auto& ids = m_types[type];
        if (!ids)
            ids = new IdMap;
        ids->m_map[id] = std::move(value);
    }
    bool Lookup(QOR_WORKFORCE_HUMAN_RES type, int id, Ptr& value) const
    {
        IdMapPtr ids = Find(type);
        if (!ids)
            return false;
        auto it = ids->m_map.find(id);
        if (it == ids->m_map.end())
            return false;
        value = it->second;
        return true;
    }
    // An id map that becomes empty through a removal is taken out.
    void Remove(QOR_WORKFORCE_HUMAN_RES type, int id)
    {
        IdMapPtr ids = Find(type);
        if (!ids)
            return;
        ids->m_map.erase(id);
        if (ids->m_map.empty())
            m_types.erase(type);
    }
    void RemoveAll() { m_types.clear(); }
    const std::map<int, IdMapPtr>& GetTypes() const { return m_types; }

    bool Equals(const CWfmHumanResIDMap& o) const
    {
        if (this == &o)
            return true;
        if (m_types.size() != o.m_types.size())
            return false;
        for (const auto& [type, ids] : m_types) {
            auto it = o.m_types.find(type);
            if (it == o.m_types.end())
                return false;
            if (ids == it->second)
                continue;
            if (!ids || !it->second || !ids->Equals(*it->second))
                return false;
        }
        return true;
    }

    // Null id maps and null values are left out.
    void CopyFrom(const CWfmHumanResIDMap& o)
    {
        if (this == &o)
            return;
        m_types.clear();
        for (const auto& [type, ids] : o.m_types) {
            if (!ids)
                continue;
            IdMapPtr copy(new IdMap);
            for (const auto& [id, value] : ids->m_map) {
                if (value)
                    copy->m_map[id] = Ptr(new T(*value));
            }
            m_types[type] = copy;
        }
    }

    // Removes agents (type 100) and teams (101) the host does not know; 1
    // when anything went.
    int ValidateExternalResIDs()
    {
        const auto& resources = CQorWorkforceGlobals::m__spExternalResources;
        if (!resources)
            return 0;
        int removed = 0;
        for (int type : {KWFM_HR_TEAM, KWFM_HR_AGENT}) {
            IdMapPtr ids = Find(type);
            if (!ids)
                continue;
            std::vector<int> gone;
            for (const auto& [id, value] : ids->m_map) {
                if (!(type == KWFM_HR_TEAM ? resources->WfmIsValidTeamID(id) : resources->WfmIsValidUserID(id)))
                    gone.push_back(id);
            }
            for (int id : gone)
                ids->m_map.erase(id);
            removed |= gone.empty() ? 0 : 1;
        }
        return removed;
    }

    // Removes workforce groups (type 102) the list does not hold.
    int ValidateGroupIDs(const CWfmWorkforceGroupsList& groups)
    {
        IdMapPtr ids = Find(KWFM_HR_WFM_GROUP);
        if (!ids)
            return 0;
        std::vector<int> gone;
        for (const auto& [id, value] : ids->m_map) {
            if (!groups.HasGroup(id))
                gone.push_back(id);
        }
        for (int id : gone)
            ids->m_map.erase(id);
        return gone.empty() ? 0 : 1;
    }

    // The settings that apply to a resource at a date: its own; for an agent
    // the workforce group's at the date; else the default entry (made on
    // demand). `found` receives the identifier that supplied them.
    Ptr GetActive(const CWfmHumanResIdentifier& resource, const CQorTime& date, const CWorkforceDataContainer& data,
                  CWfmHumanResIdentifier* found, bool useDefault = true)
    {
        if (Ptr own = Get(resource)) {
            if (found)
                *found = resource;
            return own;
        }
        if (resource.m_type == KWFM_HR_AGENT) {
            if (auto groups = data.GetWorkforceGroups()) {
                const int group = groups->GetActiveAgentGroupID(resource.m_id, date);
                if (group != -1) {
                    if (Ptr byGroup = Get(CWfmHumanResIdentifier(group, KWFM_HR_WFM_GROUP))) {
                        if (found)
                            *found = CWfmHumanResIdentifier(group, KWFM_HR_WFM_GROUP);
                        return byGroup;
                    }
                }
            }
        }
        if (!useDefault)
            return {};
        if (found)
            *found = CWfmHumanResIdentifier();
        return Get(CWfmHumanResIdentifier());
    }

    // The entry of exactly that identifier; for the empty identifier a
    // default entry is made when none is held.
    Ptr Get(const CWfmHumanResIdentifier& id)
    {
        Ptr value;
        if (Lookup(id.m_type, id.m_id, value) && value)
            return value;
        if (!id.IsEmpty())
            return {};
        value = CWfmResourceDefaultMaker<T>::Make();
        Set(id.m_type, id.m_id, value);
        return value;
    }

    virtual CQorError SerializeQor(CArchive& ar)
    {
        return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
            if (version != 0)
                return wfm::UnknownVersion(version);
            int count = static_cast<int>(m_types.size());
            if (ar.IsStoring()) {
                ar << count;
                for (auto& [type, ids] : m_types) {
                    int key = type;
                    ar << key;
                    IdMap empty;
                    CQorError err = ids ? ids->SerializeQor(ar) : empty.SerializeQor(ar);
                    if (err.IsFailed())
                        return err;
                }
                return CQorErrorOKClass();
            }
            m_types.clear();
            ar >> count;
            if (count > 0)
                ar.CheckAvailable(static_cast<ULONGLONG>(count), 5);
            for (int i = 0; i < count; ++i) {
                int type = 0;
                ar >> type;
                IdMapPtr ids(new IdMap);
                m_types[type] = ids;
                CQorError err = ids->SerializeQor(ar);
                if (err.IsFailed())
                    return err;
            }
            return CQorErrorOKClass();
        });
    }

private:
    std::map<int, IdMapPtr> m_types;
};
