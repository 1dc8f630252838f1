#include "supervisor/bindings/bindingsmanager.h"

#include <cwchar>

#include "corevalues/services/zunlogger.h"
#include "platform/textconv.h"
#include "sharedcore/framework/jsonconversion.h"
#include "supervisor/rest/restrequests.h"

namespace {

void LogError(const wchar_t* source, const CString& text)
{
    CZunLogger::GetInstance().LogDirect(CString(source), 4, text);
}

}  // namespace

CBindingsManager& CBindingsManager::GetInstance()
{
    static boost::intrusive_ptr<CBindingsManager> instance(new CBindingsManager());
    return *instance;
}

CBindingsManager::CBindingsManager() : m_container(new CQueueBindingsContainer()) {}

CBindingsManager::~CBindingsManager() = default;

CQueueBindingPtr CBindingsManager::GetBinding(int agentId, int queueId) const
{
    return m_container->GetBinding(queueId, agentId);
}

std::wstring CBindingsManager::MemberPath(const T_BindingEntity& member)
{
    if (member.GetEntityBindType() == BIND_ENTITY_QUEUE)
        return L"v1/Queues/" + std::to_wstring(member.GetEntityID()) + L"/bindings";
    if (member.GetEntityBindType() == BIND_ENTITY_AGENT)
        return L"v1/Agents/" + std::to_wstring(member.GetEntityID()) + L"/bindings";
    if (member.GetEntityBindType() == BIND_ENTITY_GROUP)
        return L"v1/Agents/Groups/" + std::to_wstring(member.GetEntityID()) + L"/queues";
    return {};
}

bool CBindingsManager::Put(const std::wstring& path, const std::string& body) const
{
    if (m_saver)
        return m_saver(path, body);
    std::shared_ptr<CQorRestResponse> response = RestWaitPumping(RestPutRequest(path, body));
    if (response && response->IsSuccess())
        return true;
    CString text;
    text.Format(L"PUT %s failed: %s", path.c_str(),
                response ? response->FormatErrorDetails().c_str() : L"no answer");
    LogError(L"CBindingsManager::Put", text);
    return false;
}

int CBindingsManager::SaveMemberOperations(const T_BindingEntity& member, const CAgentBindingOperationsT& operations)
{
    const std::wstring path = MemberPath(member);
    if (path.empty() || operations.IsEmpty())
        return 0;
    const std::string body = operations.ToText(member.GetEntityBindType());
    if (body.empty() || !Put(path, body))
        return 0;
    for (const CQueueBinding& b : operations.m_arrDeleted)
        ApplyBindingOperation(CQueueBindingOperation(b, BIND_OPCODE_REMOVE));
    for (const CQueueBinding& b : operations.m_arrInserted)
        ApplyBindingOperation(CQueueBindingOperation(b, BIND_OPCODE_UPDATE));
    return 1;
}

int CBindingsManager::AddBinding(const CQueueBindingPtr& binding)
{
    if (!binding)
        return 0;
    CAgentBindingOperationsT operations;
    operations.AddInserted(*binding);
    return SaveMemberOperations(binding->GetMember(), operations);
}

int CBindingsManager::RemoveBinding(const CQueueBindingPtr& binding)
{
    if (!binding)
        return 0;
    CAgentBindingOperationsT operations;
    operations.AddDeleted(*binding);
    return SaveMemberOperations(binding->GetMember(), operations);
}

int CBindingsManager::MoveBinding(const CQueueBindingPtr& binding, int newQueueId)
{
    if (!binding)
        return 0;
    const T_BindingEntity member = binding->GetMember();
    CQueueBinding moved(member, T_BindingEntity(newQueueId, BIND_ENTITY_QUEUE), binding->getProps());
    CAgentBindingOperationsT operations;
    operations.AddDeleted(*binding);
    operations.AddInserted(moved);
    return SaveMemberOperations(member, operations);
}

int CBindingsManager::ApplyBindingOperation(const CQueueBindingOperation& operation)
{
    qorBindings::ApplyOperation(*m_container, operation.GetOpcode(), static_cast<const CQueueBinding&>(operation));
    ++m_changes;
    if (m_hook)
        m_hook(operation);
    return 1;
}

bool CBindingsManager::GetRTMapAgIDToSkill(std::map<int, int>& map, int queueId, const std::map<int, int>* filter) const
{
    static const CAgentsGroupsContainer noGroups;
    const T_BindingEntity queue(queueId, BIND_ENTITY_QUEUE);
    auto runtime = qorBindings::GenRTBindings_ForEntity(*m_container, m_groups ? *m_groups : noGroups, queue, false);
    if (!runtime) {
        LogError(L"CBindingsManager::GetRTMapAgIDToSkill", CString(L"pDataRT is null."));
        return false;
    }
    qorBindings::BindingArray<CQueueBindingsContainer> bindings;
    qorBindings::GetBindings(*runtime, queue, bindings);
    map.clear();
    for (const auto& b : bindings) {
        if (!b)
            continue;
        const int agent = b->GetAgID();
        if (filter && !filter->count(agent))
            continue;
        if (m_usable && !m_usable(agent))
            continue;
        map[agent] = b->GetSkill();
    }
    return true;
}

bool CBindingsManager::LoadFromJson(const JSONVALUE& body, int queueId)
{
    if (!body.IsArray())
        return false;
    ContainerPtr fresh(new CQueueBindingsContainer());
    if (queueId != -1)
        fresh->CopyAllBindings(*m_container);
    if (queueId != -1)
        fresh->RemoveAllBindings(T_BindingEntity(queueId, BIND_ENTITY_QUEUE));
    auto readList = [&](const JSONVALUE& list, const T_BindingEntity& owner) {
        if (!list.IsArray())
            return false;
        for (const JSONVALUE& element : list.GetArray()) {
            CQueueBinding b;
            if (!JsonToValue(element, b, owner))
                return false;
            fresh->AddBinding(b);
        }
        return true;
    };
    if (queueId != -1) {
        if (!readList(body, T_BindingEntity(queueId, BIND_ENTITY_QUEUE)))
            return false;
    } else {
        for (const JSONVALUE& element : body.GetArray()) {
            T_BindingEntity owner;
            if (!element.IsObject() || !element.HasMember("Entity") ||
                !_json_conversion_type<T_BindingEntity>::JsonToValue(element["Entity"], owner) ||
                owner.GetEntityBindType() != BIND_ENTITY_QUEUE || !element.HasMember("Bindings") ||
                !readList(element["Bindings"], owner))
                return false;
        }
    }
    m_container = fresh;
    ++m_changes;
    return true;
}

bool CBindingsManager::LoadQueueFromServer(int queueId)
{
    const std::wstring path = L"v1/queues/" + std::to_wstring(queueId) + L"/bindings";
    std::shared_ptr<CQorRestResponse> response = RestWaitPumping(RestGet(path), 60000);
    if (!response || !response->IsSuccess() || !LoadFromJson(response->GetBody(), queueId)) {
        LogError(L"CBindingsManager::LoadFromServer", CString(L"Failed getting data from: ") + path.c_str());
        return false;
    }
    return true;
}

bool CBindingsManager::OnNotification(const CString& url)
{
    CString path = url;
    path.MakeLower();
    const CString prefix = L"v1/queues/";
    const CString suffix = L"/bindings";
    if (path.GetLength() <= prefix.GetLength() + suffix.GetLength() || path.Left(prefix.GetLength()) != prefix ||
        path.Right(suffix.GetLength()) != suffix)
        return false;
    const CString id = path.Mid(prefix.GetLength(), path.GetLength() - prefix.GetLength() - suffix.GetLength());
    if (id.IsEmpty() || id.GetLength() > 10 || id.SpanIncluding(L"-0123456789") != id)
        return false;
    wchar_t* end = nullptr;
    const long queue = std::wcstol(id.GetString(), &end, 10);
    if (*end != 0 || queue < -1)
        return false;
    LoadQueueFromServer(static_cast<int>(queue));
    return true;
}

bool CBindingsManager::LoadFromServer()
{
    return LoadQueueFromServer(-1);
}
