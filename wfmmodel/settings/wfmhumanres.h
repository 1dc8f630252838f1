#pragma once
// Human resources: one agent, team, workforce group, queue, favourite list or
// agent filter, or a derived set such as all agents, named by a type and an
// id; named identifiers for display; and allowed lists.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/core/wfmsorted.h"
#include "wfmmodel/core/wfmtypes.h"

inline constexpr QOR_WORKFORCE_HUMAN_RES KWFM_HR_UNSET = -1;
inline constexpr QOR_WORKFORCE_HUMAN_RES KWFM_HR_AGENT = 100;
inline constexpr QOR_WORKFORCE_HUMAN_RES KWFM_HR_TEAM = 101;
inline constexpr QOR_WORKFORCE_HUMAN_RES KWFM_HR_WFM_GROUP = 102;
inline constexpr QOR_WORKFORCE_HUMAN_RES KWFM_HR_QUEUE = 204;
inline constexpr QOR_WORKFORCE_HUMAN_RES KWFM_HR_ONE_QUEUE = 210;
inline constexpr QOR_WORKFORCE_HUMAN_RES KWFM_HR_QUEUE_GROUP = 222;
inline constexpr QOR_WORKFORCE_HUMAN_RES KWFM_HR_FAVORITES = 223;

class CWfmHumanResIdentifier
{
public:
    CWfmHumanResIdentifier() = default;
    // Note the order: the id comes first.
    CWfmHumanResIdentifier(int id, QOR_WORKFORCE_HUMAN_RES type) : m_type(type), m_id(id) {}
    CWfmHumanResIdentifier(const CWfmHumanResIdentifier&) = default;
    CWfmHumanResIdentifier& operator=(const CWfmHumanResIdentifier&) = default;
    virtual ~CWfmHumanResIdentifier() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    virtual void SetEmpty()
    {
        m_type = KWFM_HR_UNSET;
        m_id = -1;
    }
    BOOL IsEmpty() const { return m_type == KWFM_HR_UNSET && m_id == -1; }
    BOOL operator==(const CWfmHumanResIdentifier& o) const { return m_type == o.m_type && m_id == o.m_id; }
    BOOL operator!=(const CWfmHumanResIdentifier& o) const { return !(*this == o); }
    // By type, then id.
    BOOL operator>(const CWfmHumanResIdentifier& o) const { return m_type > o.m_type || (m_type == o.m_type && m_id > o.m_id); }

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    QOR_WORKFORCE_HUMAN_RES m_type = KWFM_HR_UNSET;
    int m_id = -1;
};

class CWfmHumanResIdentifierName : public CWfmHumanResIdentifier
{
public:
    CWfmHumanResIdentifierName() = default;
    CWfmHumanResIdentifierName(int id, QOR_WORKFORCE_HUMAN_RES type, const CString& name)
        : CWfmHumanResIdentifier(id, type), m_name(name)
    {
    }
    CWfmHumanResIdentifierName(const CWfmHumanResIdentifierName&) = default;
    CWfmHumanResIdentifierName& operator=(const CWfmHumanResIdentifierName&) = default;

    static BYTE GetCurrentSerializeVersion() { return 0; }

    void SetEmpty() override
    {
        CWfmHumanResIdentifier::SetEmpty();
        m_name.Empty();
    }
    // The display order: favourite lists first, then workforce groups, the
    // other types by key, single agents last; within queues the groups (ids
    // of -100 and below) first; names without regard to case decide the rest.
    BOOL operator>(const CWfmHumanResIdentifierName& o) const;

    // The base's complete form first, then this class's version and name.
    CQorError SerializeQor(CArchive& ar) override;

    CString m_name;
};

class CWfmHumanResIdentifierNameArray : public CArray<CWfmHumanResIdentifierName>, public CReferenceCount
{
public:
    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    virtual CQorError SerializeQor(CArchive& ar);
};

// Identifiers in ascending (type, id) order, without duplicates.
class CWfmHumanResIdentifierSortArray : public CSortedArray<CWfmHumanResIdentifier>
{
public:
    // Equal counts and every identifier of one present in the other.
    BOOL operator==(const CWfmHumanResIdentifierSortArray& o) const;
    BOOL operator!=(const CWfmHumanResIdentifierSortArray& o) const { return !(*this == o); }
    // int32 count, then each identifier; read in the stored order.
    CQorError SerializeQor(CArchive& ar) { return SerializeSortedArray(ar); }
};

class CWfmAllowedHumanResList : public virtual CReferenceCount
{
public:
    CWfmAllowedHumanResList() = default;
    CWfmAllowedHumanResList(const CWfmAllowedHumanResList& o) : CReferenceCount(), m_agents(o.m_agents), m_allowed(o.m_allowed) {}
    CWfmAllowedHumanResList& operator=(const CWfmAllowedHumanResList& o)
    {
        if (this != &o) {
            m_agents = o.m_agents;
            m_allowed = o.m_allowed;
        }
        return *this;
    }

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    BOOL operator==(const CWfmAllowedHumanResList& o) const
    {
        return this == &o || (m_allowed == o.m_allowed && m_agents == o.m_agents);
    }
    BOOL operator!=(const CWfmAllowedHumanResList& o) const { return !(*this == o); }
    // No identifier, or exactly one whose type is unset.
    BOOL IsEmpty() const;

    const CWfmHumanResIdentifierSortArray& GetAllowedAgents() const { return m_agents; }
    void SetAllowedAgents(const CWfmHumanResIdentifierSortArray& agents) { m_agents = agents; }
    void AddAllowedAgent(const CWfmHumanResIdentifier& id) { m_agents.AddUnique(id); }
    BOOL GetAllowedFlag() const { return m_allowed; }
    void SetAllowedFlag(BOOL allowed) { m_allowed = allowed; }

    virtual CQorError SerializeQor(CArchive& ar);

private:
    CWfmHumanResIdentifierSortArray m_agents;
    BOOL m_allowed = FALSE;
};
