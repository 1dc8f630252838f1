#include "sharedcore/recording/arrbindings.h"

#include <cstdlib>
#include <unordered_set>

#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/services/zunlogger.h"
#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "platform/timeutil.h"
#include "sharedcore/business/sharefunctions.h"
#include "sharedcore/entities/agentgroups.h"
#include "sharedcore/framework/qordbstructure.h"

namespace {

const wchar_t kBindingsTable[] = L"newAutoRecordRuleBindings";

void Log(const wchar_t* source, DWORD level, const CString& line)
{
    CZunLogger::GetInstance().LogDirect(source, level, line);
}

CQorDBVariantPtr Value(int value) { return CQorDBVariantPtr(new CQorDBVariant(value)); }

CArrBindingPtr NewBinding(const T_BindingEntity& entity, int ruleId, const CArrBindingPtr& reference = nullptr)
{
    return CArrBindingPtr(new CArrBinding(entity, ruleId, reference));
}

// The groups the agent is bound to, in the container's order.
std::vector<int> GroupsOfAgent(const CAgentsGroupsContainer& groups, int agentId)
{
    std::vector<int> found;
    for (int group : groups.GetGroupIDs())
        if (groups.ExistBinding(group, agentId))
            found.push_back(group);
    return found;
}

// Splits as the message texts need: empty pieces kept, each trimmed, an
// empty text gives none.
std::vector<CString> Pieces(const CString& text, const CString& separator)
{
    std::vector<CString> pieces;
    if (text.IsEmpty())
        return pieces;
    CStringArray parts;
    CUtils::SplitString(text, separator, parts, TRUE);
    for (INT_PTR i = 0; i < parts.GetSize(); ++i)
        pieces.push_back(parts[i]);
    return pieces;
}

int Int(const CString& text) { return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10)); }

}  // namespace

std::uint64_t ArrBindingKey(const T_BindingEntity& entity)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(entity.GetEntityBindType())) << 32) |
           static_cast<std::uint32_t>(entity.GetEntityID());
}

CSharedArrBinding::~CSharedArrBinding() = default;

// ---- CArrBinding

CArrBinding::CArrBinding(const T_BindingEntity& entity, int ruleId, const CArrBindingPtr& reference)
    : CSharedArrBinding(entity, ruleId), m_ref(reference)
{
}

CArrBinding::CArrBinding(const CArrBinding& other)
    : CReferenceCount(), CSharedArrBinding(other), m_ref(other.m_ref), m_inUse(other.m_inUse),
      m_viaAllQueues(other.m_viaAllQueues)
{
}

CArrBinding& CArrBinding::operator=(const CArrBinding& other)
{
    CSharedArrBinding::operator=(other);
    m_ref = other.m_ref;
    m_inUse = other.m_inUse;
    m_viaAllQueues = other.m_viaAllQueues;
    return *this;
}

CArrBinding::~CArrBinding() = default;

bool CArrBinding::IsBetterArrBinding(const CArrBinding& other, const CAutoRecordRuleArray& rules) const
{
    const wchar_t* const source = L"CArrBinding::IsBetterArrBinding";
    if (m_ruleID == -1)
        return false;
    if (other.m_ruleID == -1)
        return true;
    CAutoRecordRulePtr theirs = rules.GetItemByID(other.m_ruleID);
    if (!theirs) {
        Log(source, 4, L"pExistingArr is null.");
        return false;
    }
    CAutoRecordRulePtr mine = rules.GetItemByID(m_ruleID);
    if (!mine) {
        Log(source, 4, L"pArr is null.");
        return false;
    }
    if (!theirs->GetActive())
        return true;
    if (!mine->GetActive())
        return false;
    if (mine->RuleStartsLater())
        return false;
    if (theirs->RuleStartsLater())
        return true;
    return mine->GetRecordProcent() > theirs->GetRecordProcent();
}

bool CArrBinding::IsUsefull(const CAutoRecordRuleArray& rules) const
{
    CAutoRecordRulePtr rule = rules.GetItemByID(m_ruleID);
    if (!rule) {
        Log(L"CArrBinding::IsUsefull", 4, L"pArr is null");
        return false;
    }
    return rule->IsArrUsefull();
}

bool CArrBinding::IsCorrespondingRuleActive(const CAutoRecordRuleArray& rules) const
{
    CAutoRecordRulePtr rule = rules.GetItemByID(m_ruleID);
    if (!rule) {
        Log(L"CArrBinding::IsCorrespondingRuleActive", 4, L"pArr is null");
        return false;
    }
    return rule->GetActive();
}

bool CArrBinding::db_insert_ArrBind(CDatabase* db, int queueId, const CString& supervisor) const
{
    CRecordingStatement statement;
    statement.sql = L"insert into newAutoRecordRuleBindings(QueueID,EntityID,EntityType,RuleID) values(?,?,?,?)";
    statement.params = {Value(queueId), Value(m_entity.GetEntityID()), Value(m_entity.GetEntityBindType()),
                        Value(m_ruleID)};
    statement.auditText.Format(L"insert into newAutoRecordRuleBindings(QueueID,EntityID,EntityType,RuleID) "
                               L"values(%d,%d,%d,%d)",
                               queueId, m_entity.GetEntityID(), static_cast<int>(m_entity.GetEntityBindType()),
                               m_ruleID);
    return ExecuteRecordingSQL(db, statement, L"CArrBinding::db_insert_ArrBind", supervisor, 0, kBindingsTable);
}

bool CArrBinding::db_remove_ArrBind(CDatabase* db, int queueId, const CString& supervisor) const
{
    CRecordingStatement statement;
    statement.sql = L"delete from newAutoRecordRuleBindings where QueueID=? and EntityID=? and EntityType=?";
    statement.params = {Value(queueId), Value(m_entity.GetEntityID()), Value(m_entity.GetEntityBindType())};
    statement.auditText.Format(L"delete from newAutoRecordRuleBindings where QueueID=%d and EntityID=%d and "
                               L"EntityType=%d",
                               queueId, m_entity.GetEntityID(), static_cast<int>(m_entity.GetEntityBindType()));
    return ExecuteRecordingSQL(db, statement, L"CArrBinding::db_remove_ArrBind", supervisor, 2, kBindingsTable);
}

bool CArrBinding::db_update_ArrBind(CDatabase* db, int queueId, int newRuleId, const CString& supervisor) const
{
    CRecordingStatement statement;
    statement.sql = L"update newAutoRecordRuleBindings set RuleID=? where QueueID=? and EntityID=? and EntityType=?";
    statement.params = {Value(newRuleId), Value(queueId), Value(m_entity.GetEntityID()),
                        Value(m_entity.GetEntityBindType())};
    statement.auditText.Format(L"update newAutoRecordRuleBindings set RuleID=%d where QueueID=%d and EntityID=%d and "
                               L"EntityType=%d",
                               newRuleId, queueId, m_entity.GetEntityID(),
                               static_cast<int>(m_entity.GetEntityBindType()));
    return ExecuteRecordingSQL(db, statement, L"CArrBinding::db_update_ArrBind", supervisor, 1, kBindingsTable);
}

// ---- CArrBindingOperation

CArrBindingOperation::CArrBindingOperation(const CArrBinding& binding, const T_BindingEntity& source,
                                           EN_BIND_OPCODE operation)
    : CReferenceCount(), CArrBinding(binding), m_source(source), m_operation(operation)
{
}

CArrBindingOperation::~CArrBindingOperation() = default;

int CArrBindingOperation::GetQID() const
{
    if (m_source.GetEntityBindType() == BIND_ENTITY_QUEUE)
        return m_source.GetEntityID();
    if (m_entity.GetEntityBindType() == BIND_ENTITY_QUEUE)
        return m_entity.GetEntityID();
    Log(L"CArrBindingOperation::GetQID", 4, L"None of the auto record rule binding entities is of type Queue.");
    return -1;
}

T_BindingEntity CArrBindingOperation::GetOtherEntity() const
{
    if (m_source.GetEntityBindType() != BIND_ENTITY_QUEUE)
        return m_source;
    if (m_entity.GetEntityBindType() != BIND_ENTITY_QUEUE)
        return m_entity;
    Log(L"CArrBindingOperation::GetOtherEntity", 4, L"Both binding entities are of type Queue.");
    return INVALID_ENTITY;
}

// ---- lists

CArrBindingArray::~CArrBindingArray() = default;

bool CArrBindingArray::AddItem(const CArrBindingPtr& binding)
{
    if (!binding)
        return false;
    return m_map.emplace(binding->GetBindingKey(), binding).second;
}

void CArrBindingArray::UpsertItem(const CArrBindingPtr& binding)
{
    if (binding)
        m_map[binding->GetBindingKey()] = binding;
}

bool CArrBindingArray::IsRuleUsed(int ruleId) const
{
    for (const auto& entry : m_map)
        if (entry.second && entry.second->m_ruleID == ruleId)
            return true;
    return false;
}

CArrBindingPtr CArrBindingArray::Find(const T_BindingEntity& entity) const
{
    auto found = m_map.find(ArrBindingKey(entity));
    return found == m_map.end() ? nullptr : found->second;
}

void CSimpleArrBindingArray::Append(CSimpleArrBindingArray&& other)
{
    if (m_items.empty()) {
        m_items = std::move(other.m_items);
    } else {
        m_items.insert(m_items.end(), std::make_move_iterator(other.m_items.begin()),
                       std::make_move_iterator(other.m_items.end()));
    }
    other.m_items.clear();
}

bool CSimpleArrBindingArray::IsAtLeastOneArrBindWInvalidRuleID() const
{
    for (const auto& binding : m_items)
        if (binding && binding->m_ruleID == -1)
            return true;
    return false;
}

bool CSimpleArrBindingArray::FilterArrBindsWInvalidRuleID()
{
    const std::size_t before = m_items.size();
    std::erase_if(m_items, [](const CArrBindingPtr& b) { return b && b->m_ruleID == -1; });
    return m_items.size() != before;
}

// ---- the store

CArrBindingsData::~CArrBindingsData() = default;

bool CArrBindingsData::CacheArrBindingsData(CDatabase& db, int dbType)
{
    const CString source(L"CArrBindingsData::CacheArrBindingsData");
    if (!CShareFunctions::ActivellyCheckZunDatabase(db, source))
        return false;
    m_queues.clear();
    CString sql = L"select QueueID,EntityID,EntityType,RuleID from newAutoRecordRuleBindings";
    if (dbType == 6)
        sql.MakeUpper();
    CQorDBRecordset rs(&db);
    if (!CheckDBResult(source, CRecordsetOpen(rs, 2, sql, 8196), sql))
        return false;
    if (rs.IsEOF()) {
        Log(source, 4, L"No records retrieved, SQL: '" + sql + L"'");
        CRecordsetClose(rs);
        return false;
    }
    while (!rs.IsEOF()) {
        LONG queue = -1, id = -1, type = -1, rule = -1;
        int null = 0;
        const bool read = CheckDBResult(source, CRecordsetGetFieldValue(rs, 0, queue, null), sql) &&
                          CheckDBResult(source, CRecordsetGetFieldValue(rs, 1, id, null), sql) &&
                          CheckDBResult(source, CRecordsetGetFieldValue(rs, 2, type, null), sql) &&
                          CheckDBResult(source, CRecordsetGetFieldValue(rs, 3, rule, null), sql);
        if (!read) {
            CRecordsetClose(rs);
            return false;
        }
        ensureQ_ArrBindings(queue).AddItem(
            NewBinding(T_BindingEntity(id, static_cast<EN_BIND_ENTITY_TYPE>(type)), rule));
        if (!CheckDBResult(source, CRecordsetMoveNext(rs), sql)) {
            CRecordsetClose(rs);
            return false;
        }
    }
    CRecordsetClose(rs);
    return true;
}

bool CArrBindingsData::GetArrBindings(CSimpleArrBindingArray& list, const T_BindingEntity& entity, bool viaGroups,
                                      bool emptyFirst, const CAgentsGroupsContainer* groups) const
{
    if (emptyFirst)
        list.RemoveAll();
    switch (entity.GetEntityBindType()) {
    case BIND_ENTITY_QUEUE:
        getQ_Bindings(list, entity.GetEntityID());
        return true;
    case BIND_ENTITY_AGENT:
        if (!groups)
            return false;
        getAg_Bindings(*groups, list, entity.GetEntityID(), viaGroups);
        return true;
    case BIND_ENTITY_GROUP:
        getGroup_Bindings(list, entity.GetEntityID());
        return true;
    default:
        return false;
    }
}

void CArrBindingsData::getQ_Bindings(CSimpleArrBindingArray& list, int queueId) const
{
    auto found = m_queues.find(queueId);
    if (found == m_queues.end())
        return;
    for (const auto& entry : found->second)
        list.Add(entry.second);
}

void CArrBindingsData::getAg_Bindings(const CAgentsGroupsContainer& groups, CSimpleArrBindingArray& list, int agentId,
                                      bool viaGroups) const
{
    std::vector<int> groupIds;
    if (viaGroups)
        groupIds = groups.GetGroupIDs();
    const T_BindingEntity agent(agentId, BIND_ENTITY_AGENT);
    for (const auto& [queue, bindings] : m_queues) {
        const T_BindingEntity queueEntity(queue, BIND_ENTITY_QUEUE);
        if (CArrBindingPtr direct = bindings.Find(agent))
            list.Add(NewBinding(queueEntity, direct->m_ruleID, direct->GetRefBinding()));
        for (int group : groupIds)
            if (CArrBindingPtr viaGroup = bindings.Find(T_BindingEntity(group, BIND_ENTITY_GROUP)))
                list.Add(NewBinding(queueEntity, viaGroup->m_ruleID, viaGroup));
    }
}

void CArrBindingsData::getGroup_Bindings(CSimpleArrBindingArray& list, int groupId) const
{
    const T_BindingEntity group(groupId, BIND_ENTITY_GROUP);
    for (const auto& [queue, bindings] : m_queues)
        if (CArrBindingPtr found = bindings.Find(group))
            list.Add(NewBinding(T_BindingEntity(queue, BIND_ENTITY_QUEUE), found->m_ruleID));
}

bool CArrBindingsData::SetArrBindings(const CSimpleArrBindingArray& list, const T_BindingEntity& entity)
{
    clearBindingsForEntity(entity);
    switch (entity.GetEntityBindType()) {
    case BIND_ENTITY_QUEUE: return setAtQ_ArrBindings(entity.GetEntityID(), list);
    case BIND_ENTITY_AGENT: return setAtAg_ArrBindings(entity.GetEntityID(), list);
    case BIND_ENTITY_GROUP: return setAtGroup_ArrBindings(entity.GetEntityID(), list);
    default:
        Log(L"CArrBindingsData::SetArrBindings", 4, L"tBindE.GetEntityBindType is invalid.");
        return false;
    }
}

void CArrBindingsData::clearBindingsForEntity(const T_BindingEntity& entity)
{
    if (entity.GetEntityBindType() == BIND_ENTITY_QUEUE) {
        auto found = m_queues.find(entity.GetEntityID());
        if (found != m_queues.end())
            found->second.RemoveAll();
        return;
    }
    const std::uint64_t key = ArrBindingKey(entity);
    for (auto& entry : m_queues)
        entry.second.RemoveItem(key);
}

bool CArrBindingsData::setAtQ_ArrSpecificBinding(int queueId, const CArrBindingPtr& binding)
{
    if (queueId == ARR_INVALID_QUEUE) {
        Log(L"CArrBindingsData::setAtQ_ArrSpecificBinding", 4,
            L"setAtQ_ArrSpecificBinding was called with nQID=INVALID_QUEUE_ID.");
        return false;
    }
    ensureQ_ArrBindings(queueId).UpsertItem(binding);
    return true;
}

bool CArrBindingsData::setAtQ_ArrBindings(int queueId, const CSimpleArrBindingArray& list)
{
    if (queueId == ARR_INVALID_QUEUE) {
        Log(L"CArrBindingsData::setAtQ_ArrBindings", 4, L"nQID is INVALID_QUEUE_ID.");
        return false;
    }
    ensureQ_ArrBindings(queueId).RemoveAll();
    for (int i = 0; i < list.GetCount(); ++i) {
        const CArrBindingPtr& binding = list.GetAt(i);
        if (binding)
            setAtQ_ArrSpecificBinding(binding->IsViaAllQueues() ? ARR_ALL_QUEUES : queueId, binding);
    }
    return true;
}

bool CArrBindingsData::setAtAg_ArrBindings(int agentId, const CSimpleArrBindingArray& list)
{
    if (agentId == -1) {
        Log(L"CArrBindingsData::setAtAg_ArrBindings", 4, L"nAgID is INVALID_AGENT_ID.");
        return false;
    }
    for (int i = 0; i < list.GetCount(); ++i) {
        const CArrBindingPtr& binding = list.GetAt(i);
        if (!binding)
            continue;
        const int queue = binding->m_entity.GetEntityID();
        if (CArrBindingPtr reference = binding->GetRefBinding())
            setAtQ_ArrSpecificBinding(queue, NewBinding(reference->m_entity, reference->m_ruleID));
        else
            setAtQ_ArrSpecificBinding(queue, NewBinding(T_BindingEntity(agentId, BIND_ENTITY_AGENT),
                                                        binding->m_ruleID));
    }
    return true;
}

bool CArrBindingsData::setAtGroup_ArrBindings(int groupId, const CSimpleArrBindingArray& list)
{
    if (groupId == ARR_INVALID_GROUP) {
        Log(L"CArrBindingsData::setAtGroup_ArrBindings", 4, L"nGroupID is INVALID_GROUP_ID.");
        return false;
    }
    for (int i = 0; i < list.GetCount(); ++i) {
        const CArrBindingPtr& binding = list.GetAt(i);
        if (binding)
            setAtQ_ArrSpecificBinding(binding->m_entity.GetEntityID(),
                                      NewBinding(T_BindingEntity(groupId, BIND_ENTITY_GROUP), binding->m_ruleID));
    }
    return true;
}

bool CArrBindingsData::ApplyArrOperation(const boost::intrusive_ptr<CArrBindingOperation>& operation)
{
    if (!operation)
        return true;
    const int queue = operation->GetQID();
    const T_BindingEntity party = operation->GetOtherEntity();
    switch (operation->GetOperation()) {
    case BIND_OPCODE_ADD:
        setAtQ_ArrSpecificBinding(queue, NewBinding(party, operation->m_ruleID, operation->GetRefBinding()));
        break;
    case BIND_OPCODE_REMOVE: {
        auto found = m_queues.find(queue);
        if (found != m_queues.end())
            found->second.RemoveItem(ArrBindingKey(party));
        break;
    }
    case BIND_OPCODE_UPDATE: {
        auto found = m_queues.find(queue);
        if (found == m_queues.end())
            break;
        if (CArrBindingPtr stored = found->second.Find(party)) {
            stored->m_ruleID = operation->m_ruleID;
            stored->SetRefBinding(operation->GetRefBinding());
        } else {
            Log(L"CArrBindingsData::updateArrBinding", 4, L"pArrBind is null.");
        }
        break;
    }
    default:
        break;
    }
    return true;
}

CArrBindingPtr CArrBindingsData::GetSpecifiArrBind(int queueId, const T_BindingEntity& entity) const
{
    auto found = m_queues.find(queueId);
    return found == m_queues.end() ? nullptr : found->second.Find(entity);
}

bool CArrBindingsData::IsRuleUsed(int ruleId) const
{
    for (const auto& entry : m_queues)
        if (entry.second.IsRuleUsed(ruleId))
            return true;
    return false;
}

void CArrBindingsData::GetConnectedQs(CUIntArray& queues, int ruleId) const
{
    queues.RemoveAll();
    for (const auto& entry : m_queues)
        if (entry.second.IsRuleUsed(ruleId))
            queues.Add(static_cast<UINT>(entry.first));
}

bool CArrBindingsData::ExistsGroupBindings(int groupId) const
{
    const T_BindingEntity group(groupId, BIND_ENTITY_GROUP);
    for (const auto& entry : m_queues)
        if (entry.second.Find(group))
            return true;
    return false;
}

bool CArrBindingsData::FormatMsgArrBindings(CString& text, const T_BindingEntity& entity,
                                            const CAgentsGroupsContainer* groups) const
{
    text.Empty();
    CSimpleArrBindingArray view;
    if (!GetArrBindings(view, entity, true, true, groups)) {
        Log(L"CArrBindingsData::FormatMsgArrBindings", 4, L"GetBindings returned false.");
        return false;
    }
    text.Format(L"%d%s%d%s", entity.GetEntityID(), GetSeparator1W().GetString(),
                static_cast<int>(entity.GetEntityBindType()), GetSeparator2W().GetString());
    for (int i = 0; i < view.GetCount(); ++i) {
        const CArrBindingPtr& binding = view.GetAt(i);
        if (!binding) {
            Log(L"CArrBindingsData::FormatMsgArrBindings", 4, L"pArrBind is null.");
            continue;
        }
        CString part;
        part.Format(L"%d%s%d%s%d%s", binding->m_entity.GetEntityID(), GetSeparator4W().GetString(),
                    static_cast<int>(binding->m_entity.GetEntityBindType()), GetSeparator4W().GetString(),
                    binding->m_ruleID, GetSeparator3W().GetString());
        text += part;
    }
    return true;
}

bool CArrBindingsData::DecodeMsgArrBindings(T_BindingEntity& entity, CSimpleArrBindingArray& list,
                                            const CString& text)
{
    if (text.IsEmpty())
        return false;
    const std::vector<CString> halves = Pieces(text, GetSeparator2W());
    if (halves.size() != 2)
        return false;
    const std::vector<CString> head = Pieces(halves[0], GetSeparator1W());
    if (head.size() != 2)
        return false;
    entity.SetEntityIDType(Int(head[0]), static_cast<EN_BIND_ENTITY_TYPE>(Int(head[1])));
    const std::vector<CString> bindings = Pieces(halves[1], GetSeparator3W());
    for (std::size_t i = 0; i + 1 < bindings.size(); ++i) {
        const std::vector<CString> fields = Pieces(bindings[i], GetSeparator4W());
        if (fields.size() != 3)
            return false;
        list.Add(NewBinding(T_BindingEntity(Int(fields[0]), static_cast<EN_BIND_ENTITY_TYPE>(Int(fields[1]))),
                            Int(fields[2])));
    }
    return true;
}

bool CArrBindingsData::db_removeAll_ArrBindings(CDatabase& db, const T_BindingEntity& entity,
                                                const CString& supervisor)
{
    CRecordingStatement statement;
    if (entity.GetEntityBindType() == BIND_ENTITY_QUEUE) {
        statement.sql = L"delete from newAutoRecordRuleBindings where QueueID=?";
        statement.params = {Value(entity.GetEntityID())};
        statement.auditText.Format(L"delete from newAutoRecordRuleBindings where QueueID=%d", entity.GetEntityID());
    } else {
        statement.sql = L"delete from newAutoRecordRuleBindings where EntityID=? and EntityType=?";
        statement.params = {Value(entity.GetEntityID()), Value(entity.GetEntityBindType())};
        statement.auditText.Format(L"delete from newAutoRecordRuleBindings where EntityID=%d and EntityType=%d",
                                   entity.GetEntityID(), static_cast<int>(entity.GetEntityBindType()));
    }
    return ExecuteRecordingSQL(&db, statement, L"CArrBindingsData::db_removeAll_ArrBindings", supervisor, 2,
                               kBindingsTable);
}

bool CArrBindingsData::db_removeAll_ArrBindings(CDatabase& db, int ruleId, const CString& supervisor)
{
    CRecordingStatement statement;
    statement.sql = L"delete from newAutoRecordRuleBindings where RuleID=?";
    statement.params = {Value(ruleId)};
    statement.auditText.Format(L"delete from newAutoRecordRuleBindings where RuleID=%d", ruleId);
    return ExecuteRecordingSQL(&db, statement, L"CArrBindingsData::db_removeAll_ArrBindings", supervisor, 2,
                               kBindingsTable);
}

bool CArrBindingsData::db_CheckIn_ArrBindings(CDatabase& db, const T_BindingEntity& entity,
                                              const CString& supervisor)
{
    if (!db_removeAll_ArrBindings(db, entity, supervisor))
        return false;
    bool ok = true;
    if (entity.GetEntityBindType() == BIND_ENTITY_QUEUE) {
        auto found = m_queues.find(entity.GetEntityID());
        if (found == m_queues.end()) {
            CString line;
            line.Format(L"paArrBinds for nQID %d is null.", entity.GetEntityID());
            Log(L"CArrBindingsData::db_CheckIn_ArrBindings", 4, line);
            return false;
        }
        for (const auto& binding : found->second)
            if (!binding.second->db_insert_ArrBind(&db, entity.GetEntityID(), supervisor))
                ok = false;
        return ok;
    }
    for (const auto& [queue, bindings] : m_queues)
        if (CArrBindingPtr binding = bindings.Find(entity))
            if (!binding->db_insert_ArrBind(&db, queue, supervisor))
                ok = false;
    return ok;
}

bool CArrBindingsData::RemArrBindingsAssociatedWithAgent(CDatabase& db, int agentId, bool write,
                                                         const CString& supervisor)
{
    bool ok = true;
    const T_BindingEntity agent(agentId, BIND_ENTITY_AGENT);
    for (auto& [queue, bindings] : m_queues) {
        CArrBindingPtr binding = bindings.Find(agent);
        if (!binding)
            continue;
        if (write && !binding->db_remove_ArrBind(&db, queue, supervisor))
            ok = false;
        bindings.RemoveItem(ArrBindingKey(agent));
    }
    return ok;
}

bool CArrBindingsData::RemArrBindingsAssociatedWithQueue(CDatabase& db, int queueId, bool write,
                                                         const CString& supervisor)
{
    if (write && !db_removeAll_ArrBindings(db, T_BindingEntity(queueId, BIND_ENTITY_QUEUE), supervisor)) {
        CString line;
        line.Format(L"Could not remove auto record rule bindings for EntityID=%d, EntityType=%d ", queueId, 0);
        Log(L"CArrBindingsData::RemArrBindingsAssociatedWithQueue", 4, line);
        return false;
    }
    m_queues.erase(queueId);
    return true;
}

bool CArrBindingsData::RemArrBindingsAssociatedWithRule(CDatabase& db, CUIntArray& queues, int ruleId, bool write,
                                                        const CString& supervisor)
{
    queues.RemoveAll();
    if (write && !db_removeAll_ArrBindings(db, ruleId, supervisor)) {
        CString line;
        line.Format(L"Could not remove auto record rule bindings for RuleID=%d", ruleId);
        Log(L"CArrBindingsData::RemArrBindingsAssociatedWithRule", 4, line);
        return false;
    }
    for (auto& [queue, bindings] : m_queues) {
        std::vector<std::uint64_t> keys;
        for (const auto& entry : bindings)
            if (entry.second && entry.second->m_ruleID == ruleId)
                keys.push_back(entry.first);
        for (std::uint64_t key : keys)
            bindings.RemoveItem(key);
        if (!keys.empty())
            queues.Add(static_cast<UINT>(queue));
    }
    return true;
}

// ---- run-time bindings

bool CArrBindingsData::genRTArrBindings_forQ(CArrBindingsData& runtime, int queueId,
                                             const CAgentsGroupsContainer& groups, const CAutoRecordRuleArray& rules,
                                             bool keepReferences) const
{
    const wchar_t* const source = L"CArrBindingsData::genRTArrBindings_forQ";
    if (queueId == ARR_INVALID_QUEUE) {
        Log(source, 1, L"genRTArrBindings_forQ was called with QID=INVALID_QUEUE_ID.");
        return false;
    }
    auto configured = m_queues.find(queueId);
    if (configured == m_queues.end())
        return true;
    CArrBindingArray& target = runtime.ensureQ_ArrBindings(queueId);
    std::unordered_set<int> direct;
    std::vector<CArrBindingPtr> candidates;
    for (const auto& entry : configured->second) {
        const CArrBindingPtr& binding = entry.second;
        if (!binding || !binding->IsUsefull(rules))
            continue;
        const EN_BIND_ENTITY_TYPE type = binding->m_entity.GetEntityBindType();
        if (type == BIND_ENTITY_AGENT) {
            target.AddItem(NewBinding(binding->m_entity, binding->m_ruleID));
            direct.insert(binding->m_entity.GetEntityID());
        } else if (type == BIND_ENTITY_GROUP) {
            candidates.push_back(binding);
        } else {
            Log(source, 4, L"pArrBind type is neither agent or group.");
        }
    }
    std::unordered_map<int, CArrBindingPtr> chosen;
    std::vector<int> order;
    for (const CArrBindingPtr& group : candidates) {
        for (int agent : groups.GetGroupAgents(group->m_entity.GetEntityID())) {
            if (direct.count(agent))
                continue;
            if (agent == -1) {
                Log(source, 4, L"Invalid AgentID found");
                continue;
            }
            auto current = chosen.find(agent);
            if (current == chosen.end()) {
                chosen.emplace(agent, group);
                order.push_back(agent);
            } else if (!current->second->IsBetterArrBinding(*group, rules)) {
                current->second = group;
            }
        }
    }
    for (int agent : order) {
        const CArrBindingPtr& group = chosen[agent];
        CArrBindingPtr reference = keepReferences ? NewBinding(group->m_entity, group->m_ruleID) : nullptr;
        target.AddItem(NewBinding(T_BindingEntity(agent, BIND_ENTITY_AGENT), group->m_ruleID, reference));
    }
    return true;
}

boost::intrusive_ptr<CArrBindingsData> CArrBindingsData::GenRTArrBindings(const CAgentsGroupsContainer& groups,
                                                                          const CAutoRecordRuleArray& rules,
                                                                          bool keepReferences) const
{
    const wchar_t* const source = L"CArrBindingsData::GenRTArrBindings";
    const DWORD start = ::GetTickCount();
    boost::intrusive_ptr<CArrBindingsData> runtime(new CArrBindingsData);
    CString line;
    for (const auto& entry : m_queues) {
        const DWORD queueStart = ::GetTickCount();
        if (!genRTArrBindings_forQ(*runtime, entry.first, groups, rules, keepReferences)) {
            line.Format(L"genRTArrBindings_forQ failed for nQID=%d", entry.first);
            Log(source, 4, line);
            return nullptr;
        }
        line.Format(L"genRTArrBindings_forQ for nQID='%d' took: '%d' ms", entry.first,
                    static_cast<int>(::GetTickCount() - queueStart));
        Log(source, 1, line);
    }
    line.Format(L"generate ArrRT took: '%d' ms", static_cast<int>(::GetTickCount() - start));
    Log(source, 1, line);
    return runtime;
}

bool CArrBindingsData::GenRTArrBindings_ForEntity(CArrBindingsData& runtime, const T_BindingEntity& entity,
                                                  const CAgentsGroupsContainer& groups,
                                                  const CAutoRecordRuleArray& rules, bool keepReferences) const
{
    switch (entity.GetEntityBindType()) {
    case BIND_ENTITY_QUEUE:
        return genRTArrBindings_forQ(runtime, entity.GetEntityID(), groups, rules, keepReferences);
    case BIND_ENTITY_AGENT:
        return genRTArrBindings_forAg(runtime, entity.GetEntityID(), rules, groups, keepReferences);
    default:
        return false;
    }
}

bool CArrBindingsData::genRTArrBindings_forAg(CArrBindingsData& runtime, int agentId,
                                              const CAutoRecordRuleArray& rules,
                                              const CAgentsGroupsContainer& groups, bool keepReferences) const
{
    runtime.ClearArrBindingsData();
    const std::vector<int> memberOf = GroupsOfAgent(groups, agentId);
    const T_BindingEntity agent(agentId, BIND_ENTITY_AGENT);
    for (const auto& [queue, bindings] : m_queues) {
        CArrBindingPtr direct = bindings.Find(agent);
        if (direct && direct->IsUsefull(rules)) {
            runtime.ensureQ_ArrBindings(queue).UpsertItem(NewBinding(agent, direct->m_ruleID));
            continue;
        }
        CArrBindingPtr best;
        for (int group : memberOf) {
            CArrBindingPtr candidate = bindings.Find(T_BindingEntity(group, BIND_ENTITY_GROUP));
            if (candidate && candidate->IsUsefull(rules) && (!best || candidate->IsBetterArrBinding(*best, rules)))
                best = candidate;
        }
        if (best)
            runtime.ensureQ_ArrBindings(queue).UpsertItem(
                NewBinding(agent, best->m_ruleID, keepReferences ? best : nullptr));
    }
    return true;
}

bool CArrBindingsData::GenCompleteRTArrBindings_ForAg(CSimpleArrBindingArray& list, int agentId,
                                                      const CAgentsGroupsContainer& groups,
                                                      const CAutoRecordRuleArray& rules) const
{
    list.RemoveAll();
    const std::vector<int> memberOf = GroupsOfAgent(groups, agentId);
    const T_BindingEntity agent(agentId, BIND_ENTITY_AGENT);
    for (const auto& [queue, bindings] : m_queues) {
        const T_BindingEntity queueEntity(queue, BIND_ENTITY_QUEUE);
        bool directUseful = false;
        if (CArrBindingPtr direct = bindings.Find(agent)) {
            directUseful = direct->IsUsefull(rules);
            CArrBindingPtr entry = NewBinding(queueEntity, direct->m_ruleID);
            entry->SetInUse(directUseful);
            list.Add(entry);
        }
        CArrBindingPtr best;
        std::vector<CArrBindingPtr> losers;
        for (int group : memberOf) {
            CArrBindingPtr candidate = bindings.Find(T_BindingEntity(group, BIND_ENTITY_GROUP));
            if (!candidate)
                continue;
            if (!candidate->IsUsefull(rules)) {
                losers.push_back(candidate);
            } else if (!best) {
                best = candidate;
            } else if (candidate->IsBetterArrBinding(*best, rules)) {
                losers.push_back(best);
                best = candidate;
            } else {
                losers.push_back(candidate);
            }
        }
        for (const CArrBindingPtr& loser : losers) {
            CArrBindingPtr entry = NewBinding(queueEntity, loser->m_ruleID, NewBinding(loser->m_entity, loser->m_ruleID));
            entry->SetInUse(false);
            list.Add(entry);
        }
        if (best) {
            CArrBindingPtr entry = NewBinding(queueEntity, best->m_ruleID, NewBinding(best->m_entity, best->m_ruleID));
            entry->SetInUse(!directUseful);
            list.Add(entry);
        }
    }
    return true;
}

CAutoRecordRulePtr CArrBindingsData::SearchArrBinding_forQueue(int queueId, int agentId,
                                                              const CAutoRecordRuleArray& rules) const
{
    CArrBindingPtr binding = GetSpecifiArrBind(queueId, T_BindingEntity(agentId, BIND_ENTITY_AGENT));
    return binding ? rules.GetItemByID(binding->m_ruleID) : nullptr;
}

int CArrBindingsData::ConversationMonitored(int agentId, int queueId, T_AUTORECORD_MODE& mode,
                                            int& recordTransferred, int& keepDays, CRecordingFileType& fileType,
                                            const CAutoRecordRuleArray& rules) const
{
    const wchar_t* const source = L"CArrBindingsData::ConversationMonitored";
    mode = AUTORECORD_MODE_INVALID;
    recordTransferred = 1;
    CAutoRecordRulePtr rule = SearchArrBinding_forQueue(queueId == ARR_INVALID_QUEUE ? ARR_NO_QUEUE : queueId,
                                                        agentId, rules);
    if (!rule)
        rule = SearchArrBinding_forQueue(ARR_ALL_QUEUES, agentId, rules);
    CString line;
    if (!rule) {
        line.Format(L"--Could not find any-- Auto Record Rule for nQID=%d and nAgID=%d", queueId, agentId);
        Log(source, 2, line);
        return -1;
    }
    line.Format(L" --Valid-- Auto Record Rule Found for nQID=%d, nAgID=%d :  %s", queueId, agentId,
                rule->getFullDescription().GetString());
    Log(source, 1, line);
    if (rule->GetRecordProcent() >= 1 && std::rand() % 100 < rule->GetRecordProcent()) {
        mode = rule->GetRecordMode();
        recordTransferred = rule->GetRecordTransferredCalls() ? 1 : 0;
        keepDays = rule->GetNoDaysSaveRecordsOnDisc();
        fileType = rule->GetRecordingFileType();
        return rule->GetSupID();
    }
    return -1;
}
