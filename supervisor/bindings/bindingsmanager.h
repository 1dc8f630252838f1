#pragma once
// CBindingsManager: the cached queue bindings of the centre (which agents
// and groups serve each queue, with what skill) and the one place through
// which the tree and the entity commands change a single queue binding.
//
// Every change is sent to the server first, as one PUT of the member's
// bindings resource, and applied to the cache only when the server
// accepted it (2xx); the result is the save's. Open queue-binding editors
// hear of every applied change through the operation hook.
#include <functional>
#include <map>
#include <string>

#include "sharedcore/business/queuebindings.h"
#include "supervisor/bindings/bindingoperations.h"

using CQueueBindingPtr = boost::intrusive_ptr<CQueueBinding>;
using CQueueBindingOperation = CBindingOperationT<CQueueBinding>;

class CBindingsManager : public CReferenceCount
{
public:
    using ContainerPtr = boost::intrusive_ptr<CQueueBindingsContainer>;
    // PUT of a body to a path; true for a 2xx answer. The saver shows or
    // logs the failure itself.
    using Saver = std::function<bool(const std::wstring& path, const std::string& body)>;
    // Told of each operation applied to the cache; its result is not the
    // manager's.
    using OperationHook = std::function<void(const CQueueBindingOperation& operation)>;

    // The program's one manager (made on first use; window thread).
    static CBindingsManager& GetInstance();

    CBindingsManager();
    ~CBindingsManager() override;

    ContainerPtr GetBindingsContainer() const { return m_container; }
    CQueueBindingPtr GetBinding(int agentId, int queueId) const;

    // Each is one PUT to the member's resource: "v1/Agents/<id>/bindings"
    // for an agent, "v1/Agents/Groups/<id>/queues" for a group. 1 when the
    // server accepted and the cache changed, 0 otherwise (nothing changed).
    int AddBinding(const CQueueBindingPtr& binding);
    int RemoveBinding(const CQueueBindingPtr& binding);
    // An agent's binding to another queue with the same properties (the
    // old one deleted, the new one inserted, in one request).
    int MoveBinding(const CQueueBindingPtr& binding, int newQueueId);
    // Several changes of one entity (a member, or a queue with its agents
    // and groups) in one request.
    int SaveMemberOperations(const T_BindingEntity& member, const CAgentBindingOperationsT& operations);
    // Applies an operation the server already holds (a notification, an
    // editor's save) to the cache and tells the hook; always 1 for a
    // non-empty operation.
    int ApplyBindingOperation(const CQueueBindingOperation& operation);

    // Agent id -> skill of the queue's run-time bindings (through groups
    // too, inactive groups left out), limited to the filter's keys when a
    // filter is given and to agents the usable test accepts.
    bool GetRTMapAgIDToSkill(std::map<int, int>& map, int queueId, const std::map<int, int>* filter) const;

    // The cache: the bindings of every queue from the server
    // ("v1/queues/-1/bindings", grouped by queue) or of one queue (a flat
    // list); false when the answer does not read (the cache is unchanged).
    bool LoadFromServer();
    bool LoadQueueFromServer(int queueId);
    bool LoadFromJson(const JSONVALUE& body, int queueId);
    // A server notification about a resource: the bindings of a queue
    // ("v1/queues/<id>/bindings", any case) are read again; true when the
    // URL named queue bindings (whether or not the reload worked).
    bool OnNotification(const CString& url);
    // Raised whenever the cached bindings change.
    std::uint32_t GetChangeCounter() const { return m_changes; }

    // Wiring by the program (the defaults: a PUT through the REST requests
    // waiting with messages pumped; no hook; no groups; every agent usable).
    void SetSaver(Saver saver) { m_saver = std::move(saver); }
    void SetOperationHook(OperationHook hook) { m_hook = std::move(hook); }
    void SetGroups(const CAgentsGroupsContainer* groups) { m_groups = groups; }
    const CAgentsGroupsContainer* GetGroups() const { return m_groups; }
    void SetAgentUsable(std::function<bool(int agentId)> usable) { m_usable = std::move(usable); }

    // The resource a change of this entity's bindings is sent to: a queue's
    // "v1/Queues/<id>/bindings", an agent's or a group's as above; empty for
    // other entities.
    static std::wstring MemberPath(const T_BindingEntity& member);

private:
    bool Put(const std::wstring& path, const std::string& body) const;

    ContainerPtr m_container;
    Saver m_saver;
    OperationHook m_hook;
    const CAgentsGroupsContainer* m_groups = nullptr;
    std::function<bool(int)> m_usable;
    std::uint32_t m_changes = 0;
};
