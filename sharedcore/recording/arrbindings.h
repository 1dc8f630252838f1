#pragma once
// Automatic-recording bindings: which rule governs the conversations of an
// agent, or of the agents of a group, on a queue.
//
// CArrBinding attaches a rule to a party; CArrBindingArray is the keyed list
// of one queue (one binding per party); CSimpleArrBindingArray is the plain
// list callers exchange; CArrBindingOperation is one edit from the binding
// dialogs. CArrBindingsData stores every queue's list (queue -200 holds the
// bindings that apply on all queues), loads and writes them, gives views of
// one queue, agent or group, exchanges them with the server as text, and
// resolves them into run-time bindings (one winning rule per agent and
// queue) and the decision whether a conversation is recorded.
//
// Database writes bind their values; each adds one audit row.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "sharedcore/framework/bindingentity.h"
#include "sharedcore/recording/autorecordrule.h"

class CDatabase;
class CAgentsGroupsContainer;

inline constexpr int ARR_ALL_QUEUES = -200;
inline constexpr int ARR_NO_QUEUE = -100;
inline constexpr int ARR_INVALID_QUEUE = -1;
inline constexpr int ARR_INVALID_GROUP = -100000;

enum EN_BIND_OPCODE : int {
    BIND_OPCODE_ADD = 0,
    BIND_OPCODE_REMOVE = 1,
    BIND_OPCODE_UPDATE = 2,
};

// The type in the high half, the id's 32 bits in the low half.
std::uint64_t ArrBindingKey(const T_BindingEntity& entity);

class CSharedArrBinding : public virtual CReferenceCount
{
public:
    CSharedArrBinding() = default;
    CSharedArrBinding(const T_BindingEntity& entity, int ruleId) : m_entity(entity), m_ruleID(ruleId) {}
    CSharedArrBinding(const CSharedArrBinding& other) : CReferenceCount(), m_entity(other.m_entity), m_ruleID(other.m_ruleID) {}
    CSharedArrBinding& operator=(const CSharedArrBinding& other)
    {
        m_entity = other.m_entity;
        m_ruleID = other.m_ruleID;
        return *this;
    }
    ~CSharedArrBinding() override;
    virtual std::uint64_t GetBindingKey() const { return ArrBindingKey(m_entity); }

    T_BindingEntity m_entity;  // no entity until set
    int m_ruleID = -1;
};

class CArrBinding;
using CArrBindingPtr = boost::intrusive_ptr<CArrBinding>;

class CArrBinding : public CSharedArrBinding
{
public:
    CArrBinding() = default;
    CArrBinding(const T_BindingEntity& entity, int ruleId, const CArrBindingPtr& reference = nullptr);
    CArrBinding(const CArrBinding& other);
    CArrBinding& operator=(const CArrBinding& other);
    ~CArrBinding() override;

    CArrBindingPtr GetRefBinding() const { return m_ref; }
    void SetRefBinding(const CArrBindingPtr& reference) { m_ref = reference; }
    bool IsDirect() const { return !m_ref; }
    bool IsInUse() const { return m_inUse; }
    void SetInUse(bool inUse) { m_inUse = inUse; }
    bool IsViaAllQueues() const { return m_viaAllQueues; }
    void SetViaAllQueues(bool all) { m_viaAllQueues = all; }

    // Whether this binding wins over `other` for the same agent and queue.
    bool IsBetterArrBinding(const CArrBinding& other, const CAutoRecordRuleArray& rules) const;
    bool IsUsefull(const CAutoRecordRuleArray& rules) const;
    bool IsCorrespondingRuleActive(const CAutoRecordRuleArray& rules) const;

    bool db_insert_ArrBind(CDatabase* db, int queueId, const CString& supervisor) const;
    bool db_remove_ArrBind(CDatabase* db, int queueId, const CString& supervisor) const;
    bool db_update_ArrBind(CDatabase* db, int queueId, int newRuleId, const CString& supervisor) const;

private:
    CArrBindingPtr m_ref;
    bool m_inUse = true;
    bool m_viaAllQueues = false;
};

class CArrBindingOperation : public CArrBinding
{
public:
    CArrBindingOperation(const CArrBinding& binding, const T_BindingEntity& source, EN_BIND_OPCODE operation);
    CArrBindingOperation(const CArrBindingOperation& other) = default;
    CArrBindingOperation& operator=(const CArrBindingOperation& other) = default;
    ~CArrBindingOperation() override;

    const T_BindingEntity& GetSrcEntity() const { return m_source; }
    void SetSrcEntity(const T_BindingEntity& source) { m_source = source; }
    EN_BIND_OPCODE GetOperation() const { return m_operation; }
    void SetOperation(EN_BIND_OPCODE operation) { m_operation = operation; }
    int GetQID() const;
    T_BindingEntity GetOtherEntity() const;

private:
    T_BindingEntity m_source;
    EN_BIND_OPCODE m_operation;
};

class CArrBindingArray : public virtual CReferenceCount
{
public:
    using Map = std::unordered_map<std::uint64_t, CArrBindingPtr>;

    CArrBindingArray() { m_map.reserve(8); }
    CArrBindingArray(const CArrBindingArray& other) : CReferenceCount(), m_map(other.m_map) {}
    CArrBindingArray& operator=(const CArrBindingArray& other)
    {
        m_map = other.m_map;
        return *this;
    }
    ~CArrBindingArray() override;

    bool AddItem(const CArrBindingPtr& binding);
    void UpsertItem(const CArrBindingPtr& binding);
    bool RemoveItem(std::uint64_t key) { return m_map.erase(key) > 0; }
    void RemoveAll() { m_map.clear(); }
    int GetCount() const { return static_cast<int>(m_map.size()); }
    Map::iterator GetItem(std::uint64_t key) { return m_map.find(key); }
    Map::const_iterator GetItem(std::uint64_t key) const { return m_map.find(key); }
    Map::iterator begin() { return m_map.begin(); }
    Map::iterator end() { return m_map.end(); }
    Map::const_iterator begin() const { return m_map.begin(); }
    Map::const_iterator end() const { return m_map.end(); }
    Map::const_iterator cbegin() const { return m_map.cbegin(); }
    Map::const_iterator cend() const { return m_map.cend(); }
    bool IsRuleUsed(int ruleId) const;
    CArrBindingPtr Find(const T_BindingEntity& entity) const;

private:
    Map m_map;
};

class CSimpleArrBindingArray
{
public:
    void Add(const CArrBindingPtr& binding) { m_items.push_back(binding); }
    void Add(CArrBindingPtr&& binding) { m_items.push_back(std::move(binding)); }
    void InsertAt(int index, const CArrBindingPtr& binding) { m_items.insert(m_items.begin() + index, binding); }
    void RemoveAt(int index) { m_items.erase(m_items.begin() + index); }
    void RemoveAll() { m_items.clear(); }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    const CArrBindingPtr& GetAt(int index) const { return m_items.at(static_cast<std::size_t>(index)); }
    void Append(const CSimpleArrBindingArray& other) { m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end()); }
    void Append(CSimpleArrBindingArray&& other);
    bool IsAtLeastOneArrBindWInvalidRuleID() const;
    bool FilterArrBindsWInvalidRuleID();

private:
    std::vector<CArrBindingPtr> m_items;
};

class CArrBindingsData : public virtual CReferenceCount
{
public:
    using QueueMap = std::unordered_map<int, CArrBindingArray>;

    CArrBindingsData() { m_queues.reserve(8); }
    CArrBindingsData(const CArrBindingsData& other) : CReferenceCount(), m_queues(other.m_queues) {}
    CArrBindingsData& operator=(const CArrBindingsData& other)
    {
        m_queues = other.m_queues;
        return *this;
    }
    ~CArrBindingsData() override;

    bool CacheArrBindingsData(CDatabase& db, int dbType);
    void ClearArrBindingsData() { m_queues.clear(); }
    int GetCount() const { return static_cast<int>(m_queues.size()); }
    const QueueMap& GetQueues() const { return m_queues; }
    void TraceRTArrBindings() const {}

    bool GetArrBindings(CSimpleArrBindingArray& list, const T_BindingEntity& entity, bool viaGroups, bool emptyFirst,
                        const CAgentsGroupsContainer* groups) const;
    bool SetArrBindings(const CSimpleArrBindingArray& list, const T_BindingEntity& entity);
    bool ApplyArrOperation(const boost::intrusive_ptr<CArrBindingOperation>& operation);
    CArrBindingPtr GetSpecifiArrBind(int queueId, const T_BindingEntity& entity) const;
    CArrBindingPtr getQ_EntityBinding(int queueId, const T_BindingEntity& entity) const
    {
        return GetSpecifiArrBind(queueId, entity);
    }
    bool IsRuleUsed(int ruleId) const;
    void GetConnectedQs(CUIntArray& queues, int ruleId) const;
    bool ExistsGroupBindings(int groupId) const;

    bool FormatMsgArrBindings(CString& text, const T_BindingEntity& entity, const CAgentsGroupsContainer* groups) const;
    static bool DecodeMsgArrBindings(T_BindingEntity& entity, CSimpleArrBindingArray& list, const CString& text);

    bool db_CheckIn_ArrBindings(CDatabase& db, const T_BindingEntity& entity, const CString& supervisor);
    bool RemArrBindingsAssociatedWithAgent(CDatabase& db, int agentId, bool write, const CString& supervisor);
    bool RemArrBindingsAssociatedWithQueue(CDatabase& db, int queueId, bool write, const CString& supervisor);
    bool RemArrBindingsAssociatedWithRule(CDatabase& db, CUIntArray& queues, int ruleId, bool write,
                                          const CString& supervisor);

    // ---- run-time bindings and the decision
    boost::intrusive_ptr<CArrBindingsData> GenRTArrBindings(const CAgentsGroupsContainer& groups,
                                                            const CAutoRecordRuleArray& rules, bool keepReferences) const;
    bool GenRTArrBindings_ForEntity(CArrBindingsData& runtime, const T_BindingEntity& entity,
                                    const CAgentsGroupsContainer& groups, const CAutoRecordRuleArray& rules,
                                    bool keepReferences) const;
    bool genRTArrBindings_forQ(CArrBindingsData& runtime, int queueId, const CAgentsGroupsContainer& groups,
                               const CAutoRecordRuleArray& rules, bool keepReferences) const;
    bool GenCompleteRTArrBindings_ForAg(CSimpleArrBindingArray& list, int agentId, const CAgentsGroupsContainer& groups,
                                        const CAutoRecordRuleArray& rules) const;
    CAutoRecordRulePtr SearchArrBinding_forQueue(int queueId, int agentId, const CAutoRecordRuleArray& rules) const;
    int ConversationMonitored(int agentId, int queueId, T_AUTORECORD_MODE& mode, int& recordTransferred,
                              int& keepDays, CRecordingFileType& fileType, const CAutoRecordRuleArray& rules) const;

protected:
    bool genRTArrBindings_forAg(CArrBindingsData& runtime, int agentId, const CAutoRecordRuleArray& rules,
                                const CAgentsGroupsContainer& groups, bool keepReferences) const;

    CArrBindingArray& ensureQ_ArrBindings(int queueId) { return m_queues[queueId]; }
    void getQ_Bindings(CSimpleArrBindingArray& list, int queueId) const;
    void getAg_Bindings(const CAgentsGroupsContainer& groups, CSimpleArrBindingArray& list, int agentId,
                        bool viaGroups) const;
    void getGroup_Bindings(CSimpleArrBindingArray& list, int groupId) const;
    bool setAtQ_ArrSpecificBinding(int queueId, const CArrBindingPtr& binding);
    bool setAtQ_ArrBindings(int queueId, const CSimpleArrBindingArray& list);
    bool setAtAg_ArrBindings(int agentId, const CSimpleArrBindingArray& list);
    bool setAtGroup_ArrBindings(int groupId, const CSimpleArrBindingArray& list);
    void clearBindingsForEntity(const T_BindingEntity& entity);
    bool db_removeAll_ArrBindings(CDatabase& db, const T_BindingEntity& entity, const CString& supervisor);
    bool db_removeAll_ArrBindings(CDatabase& db, int ruleId, const CString& supervisor);

private:
    QueueMap m_queues;
};
