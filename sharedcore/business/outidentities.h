#pragma once
// Outbound caller identities: the numbers shown to a called party, per
// queue and agent (-1 standing for all), the statements that save a change,
// the catalogue of numbers that may be chosen, and the dialling lists.
#include <set>
#include <unordered_map>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "sharedcore/framework/zunconstants.h"

class CDatabase;
class CLcrOperator;


class CallerIDToSend
{
public:
    CallerIDToSend() = default;
    explicit CallerIDToSend(const CString& text);
    CallerIDToSend(int hidden, const CString& text);

    const CString& GetCallerID() const { return m_callerId; }
    void SetCallerID(const CString& id) { m_callerId = id; }
    const CString& GetSIP_PAI() const { return m_pai; }
    int IsHidden() const { return m_hidden; }
    void SetIsHidden(int hidden) { m_hidden = hidden; }
    CString GetCallerIDForDB() const;
    void BuildIPSource(const CLcrOperator& op);

    bool operator==(const CallerIDToSend& o) const
    {
        return m_callerId.Compare(o.m_callerId.GetString()) == 0 && m_pai.Compare(o.m_pai.GetString()) == 0 &&
               m_hidden == o.m_hidden;
    }

private:
    void TakeHiddenMarker();

    CString m_callerId;
    CString m_pai;
    int m_hidden = 0;
};

using CallerIDList = std::vector<CallerIDToSend>;

void ParseIdentities(const CString& text, CallerIDList& out);

class CQueueIdentity : public virtual CReferenceCount
{
public:
    CQueueIdentity(int queueId, int agentId, const CString& identities);
    CQueueIdentity(int queueId, int agentId, const CallerIDList& identities);
    CQueueIdentity(const CQueueIdentity& o) : CReferenceCount(), m_agentId(o.m_agentId), m_queueId(o.m_queueId),
                                              m_identities(o.m_identities)
    {
    }
    CQueueIdentity& operator=(const CQueueIdentity&) = default;
    ~CQueueIdentity() override = default;

    int GetAgentID() const { return m_agentId; }
    int GetQueueID() const { return m_queueId; }
    const CallerIDList& GetOutIdentities() const { return m_identities; }
    void SetIdentities(const CString& text) { ParseIdentities(text, m_identities); }
    CString ComposeIdentitiesString() const;
    void RemoveCallerID(int index);
    bool HasSameIdentitiesWith(const CQueueIdentity& other) const;
    bool IsTheSame(const CQueueIdentity& other) const;
    void BuildDeleteSQL(CStringArray& out) const;

    static int LoadAllowedIdentities(CDatabase& db);
    static std::set<CString> m_setAllowedIdentities;

protected:
    int m_agentId;
    int m_queueId;
    CallerIDList m_identities;
};

using CQueueIdentityPtr = boost::intrusive_ptr<CQueueIdentity>;

class CModifiedQueueIdentity : public CQueueIdentity
{
public:
    CModifiedQueueIdentity(const CQueueIdentity& stored, const CQueueIdentity& edited);
    CModifiedQueueIdentity(const CModifiedQueueIdentity&) = default;
    CModifiedQueueIdentity(CModifiedQueueIdentity&& o) noexcept : CQueueIdentity(o), m_removed(std::move(o.m_removed)) {}
    CModifiedQueueIdentity& operator=(const CModifiedQueueIdentity&) = default;

    const CallerIDList& GetRemoved() const { return m_removed; }
    // The inserts of the added caller IDs, then the deletes of the removed.
    void BuildSaveSQLs(CStringArray& out) const;

private:
    CallerIDList m_removed;
};

class CQueueIdentitiesArray : public virtual CReferenceCount
{
public:
    CQueueIdentitiesArray() { Reset(); }
    ~CQueueIdentitiesArray() override = default;

    CQueueIdentityPtr GetQueueIdentity(int queueId, int agentId) const;
    CQueueIdentityPtr GetQueueIdentity(const CString& queueName, const CString& agentName) const;
    CString GetIdentities(int queueId, int agentId) const;
    // The first non-empty of (queue, agent), (all, agent), (queue, all),
    // (all, all).
    void GetDialIdentities(int queueId, int agentId, CallerIDList& out) const;
    void insert_or_assign(const CQueueIdentityPtr& identity);
    bool erase(int queueId, int agentId) { return m_map.erase(Key(queueId, agentId)) > 0; }
    void clear() { Reset(); }
    void CopyFrom(const CQueueIdentitiesArray& other);
    size_t size() const { return m_map.size(); }
    int LoadFromDB(CDatabase& db);

protected:
    void GetQueueIdentities(int queueId, int agentId, CallerIDList& out) const;

private:
    static long long Key(int queueId, int agentId)
    {
        return (static_cast<long long>(queueId) << 32) ^ static_cast<unsigned int>(agentId);
    }
    void Reset()
    {
        m_map = {};
        m_map.rehash(8);
        m_map.max_load_factor(1.0f);
    }
    std::unordered_map<long long, CQueueIdentityPtr> m_map;
};

class CCallerIDArray
{
public:
    CCallerIDArray() = default;
    explicit CCallerIDArray(const CallerIDList& ids) : m_ids(ids) {}

    const CallerIDList& GetIDs() const { return m_ids; }
    const CallerIDList& GetPrefIDs() const { return m_prefIds; }
    unsigned GetCount() const { return static_cast<unsigned>(m_ids.size() + m_prefIds.size()); }
    void SetIDs(const CallerIDList& ids) { m_ids = ids; }
    void SetPrefIDs(const CallerIDList& ids);
    static void Shuffle(const CallerIDList& source, CallerIDList& destination);
    void Shuffle(CallerIDList& destination) const;

private:
    CallerIDList m_ids;
    CallerIDList m_prefIds;
};

class CCallerIDDialOut
{
public:
    explicit CCallerIDDialOut(const CString& callerId = CString()) : m_strCallerID(callerId) {}
    CString GetHiddenStatus() const;

    CString m_strCallerID;
    CString m_strText2;
    DWORD m_dwFlags = 0;
    int m_nHidden = 0;
    CString m_strText3;
};
