// Projects, pauses, agents, queues and the bindings of projects and pauses in the
// program's JSON form.
#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "entitybodies.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbread.h"
#include "platform/textconv.h"
#include "sharedcore/entities/agentgroups.h"
#include "sharedcore/entities/agentserializator.h"
#include "sharedcore/entities/entitydbread.h"
#include "sharedcore/entities/projects.h"
#include "sharedcore/entities/queues.h"
#include "sharedcore/entities/taskstorage.h"
#include "sharedcore/framework/jsonconversion.h"
#include "sharedcore/framework/zunenums.h"

namespace {

using entitybodies::DatabaseError;
using entitybodies::Text;

template <class T, class S>
CQorError ReadAll(const std::wstring& connection, const std::wstring& sql, const S& serializator, std::vector<T>& out,
                  const T& start = T())
{
    out.clear();
    return QorReadEntities<T>(CString(connection.c_str()), CString(sql.c_str()), serializator,
                              [&](T&& entity) { out.push_back(entity); }, start);
}

// Every entity of T's tables (the serializer's own select over them), or
// the one whose id is given; then as one JSON object or an array.
template <class T, class S, class ToJson>
void Collection(const std::wstring& connection, const S& serializator, const std::string& id, const ToJson& toJson,
                int& status, std::string& body)
{
    std::vector<T> items;
    const std::wstring sql = serializator.GetDBStructure(T()).select(DB_TYPE_MARIADB);
    CQorError e = ReadAll(connection, sql, serializator, items);
    if (e.IsFailed()) {
        status = 500;
        body = DatabaseError(platform::WideToUtf8(e.GetDisplayName().GetString()) + " SQL: " + platform::WideToUtf8(sql));
        return;
    }
    entitybodies::ListOrOne(items, id, toJson, status, body);
}

// One owner's bindings as a flat list, or every owner's (-1) grouped as
// [{"Entity": {"ID", "Type"}, "Bindings": [...]}].
template <class Binding>
void Bindings(const std::vector<Binding>& rows, EN_BIND_ENTITY_TYPE owner, int id, int& status, std::string& body)
{
    rapidjson::CrtAllocator allocator;
    std::map<int, JSONVALUE> grouped;
    JSONVALUE flat(rapidjson::kArrayType);
    for (const Binding& b : rows) {
        const int ownerId = b.getEntity(owner).GetEntityID();
        if (id != -1 && ownerId != id)
            continue;
        JSONVALUE element;
        if (!JsonFromValue(element, b, owner)) {
            status = 500;
            body = R"({"error":"The binding cannot be written","details":[]})";
            return;
        }
        if (id != -1)
            flat.PushBack(element, allocator);
        else
            grouped.try_emplace(ownerId, rapidjson::kArrayType).first->second.PushBack(element, allocator);
    }
    status = 200;
    if (id != -1) {
        body = Text(flat);
        return;
    }
    JSONVALUE all(rapidjson::kArrayType);
    for (auto& [ownerId, list] : grouped) {
        JSONVALUE element(rapidjson::kObjectType);
        JSONVALUE entity;
        _json_conversion_type<T_BindingEntity>::JsonFromValue(entity, T_BindingEntity(ownerId, owner));
        element.AddMember("Entity", entity, allocator);
        element.AddMember("Bindings", list, allocator);
        all.PushBack(element, allocator);
    }
    body = Text(all);
}

template <class Binding, class S>
void Bindings(const std::wstring& connection, const wchar_t* table, EN_BIND_ENTITY_TYPE owner, int id, int& status,
              std::string& body)
{
    std::vector<Binding> rows;
    S serializator{T_BindingEntity(-1, owner)};
    CQorError e = ReadAll(connection, std::wstring(L"SELECT * FROM ") + table, serializator, rows, Binding());
    if (e.IsFailed()) {
        status = 500;
        body = DatabaseError(platform::WideToUtf8(e.GetDisplayName().GetString()));
        return;
    }
    Bindings(rows, owner, id, status, body);
}

const bool g_registered = [] {
    entitybodies::RegisterCollection("v1/projects", [](const std::wstring& c, const std::string& id, int& s, std::string& b) {
        Collection<CQorProject>(c, CQorProjectSerializator::g_Serializator, id,
                                [](JSONVALUE& out, const CQorProject& p) { return JsonFromValue(out, p); }, s, b);
    });
    entitybodies::RegisterCollection("v1/pauses", [](const std::wstring& c, const std::string& id, int& s, std::string& b) {
        Collection<CEventType>(c, CQorEventSerializator::g_Serializator, id,
                               [](JSONVALUE& out, const CEventType& e) { return JsonFromValue(out, e); }, s, b);
    });
    entitybodies::RegisterCollection("v1/agents", [](const std::wstring& c, const std::string& id, int& s, std::string& b) {
        Collection<CQorSharedAgent>(c, CQorAgentSerializator::g_Serializator, id,
                                    [](JSONVALUE& out, const CQorSharedAgent& a) {
                                        // PIN hashes and password state never leave the server.
                                        if (!CQorAgentSerializator::g_Serializator.JsonFrom(a, out))
                                            return false;
                                        if (out.IsObject())
                                            out.RemoveMember("Password");
                                        return true;
                                    },
                                    s, b);
    });
    entitybodies::RegisterCollection("v1/queues", [](const std::wstring& c, const std::string& id, int& s, std::string& b) {
        Collection<CQorSharedQueue>(c, CQorQueueSerializator::g_Serializator, id,
                                    [](JSONVALUE& out, const CQorSharedQueue& q) {
                                        return CQorQueueSerializator::g_Serializator.JsonFrom(q, out);
                                    },
                                    s, b);
    });
    entitybodies::RegisterCollection("v1/agents/groups",
                                     [](const std::wstring& c, const std::string& id, int& s, std::string& b) {
                                         Collection<CAgentsGroup>(c, CAgentsGroupSerializator::g_Serializator, id,
                                                                  [](JSONVALUE& out, const CAgentsGroup& g) {
                                                                      return JsonFromValue(out, g);
                                                                  },
                                                                  s, b);
                                     });
    entitybodies::RegisterBindings("v1/agents/groups", [](const std::wstring& c, int id, int& s, std::string& b) {
        Bindings<CAgentsGroupBinding, CAgentsGroupBindingSerializator>(c, L"GroupsBindings", BIND_ENTITY_GROUP, id, s, b);
    });
    // Scheduled tasks: one row per task and parameter.
    entitybodies::RegisterCollection("v1/scheduledtasks",
                                     [](const std::wstring& c, const std::string& id, int& s, std::string& b) {
        CQorLockContainer<int, CQorScheduledTask> tasks;
        const CQorScheduledTasksSerializator& serializator = CQorScheduledTasksSerializator::g_Serializator;
        CQorError e = entitybodies::ForEachRow(c, serializator.GetDBStructure(CQorScheduledTask()).select(DB_TYPE_MARIADB),
                                               [&](CQorDBRead* read) {
                                                   CQorScheduledTask fresh;
                                                   return serializator.DBTo(&fresh, read, tasks);
                                               });
        if (e.IsFailed()) {
            s = 500;
            b = DatabaseError(platform::WideToUtf8(e.GetDisplayName().GetString()));
            return;
        }
        std::vector<CQorScheduledTask> items;
        tasks.for_each([&](int, const CQorScheduledTask& t) { items.push_back(t); });
        entitybodies::ListOrOne(items, id, [](JSONVALUE& out, const CQorScheduledTask& t) { return JsonFromValue(out, t); },
                                s, b);
    });
    // The run-time project bindings of agents: direct ones and those through
    // the agent's groups.
    entitybodies::RegisterView("v1/projects", "agents", [](const std::wstring& c, int id, int& s, std::string& b) {
        std::vector<CQorProjectBinding> rows;
        CQorProjectBindingSerializator serializator{T_BindingEntity(-1, BIND_ENTITY_PROJECT)};
        std::vector<CAgentsGroupBinding> members;
        CAgentsGroupBindingSerializator memberSerializator{T_BindingEntity(-1, BIND_ENTITY_GROUP)};
        CQorError e = ReadAll(c, L"SELECT * FROM tblProjectsBindings", serializator, rows, CQorProjectBinding());
        if (e.IsSuccess())
            e = ReadAll(c, L"SELECT * FROM GroupsBindings", memberSerializator, members, CAgentsGroupBinding());
        if (e.IsFailed()) {
            s = 500;
            b = DatabaseError(platform::WideToUtf8(e.GetDisplayName().GetString()));
            return;
        }
        std::vector<CQorProjectBinding> runtime;
        for (const CQorProjectBinding& binding : rows) {
            const T_BindingEntity other = binding.getOtherEntity(BIND_ENTITY_PROJECT);
            const T_BindingEntity project = binding.getEntity(BIND_ENTITY_PROJECT);
            if (other.GetEntityBindType() == BIND_ENTITY_AGENT)
                runtime.push_back(binding);
            else if (other.GetEntityBindType() == BIND_ENTITY_GROUP)
                for (const CAgentsGroupBinding& member : members)
                    if (member.getGroupID() == other.GetEntityID())
                        runtime.emplace_back(project, T_BindingEntity(member.getAgentID(), BIND_ENTITY_AGENT),
                                             CProjectsBindingsProps());
        }
        Bindings<CQorProjectBinding>(runtime, BIND_ENTITY_PROJECT, id, s, b);
    });
    entitybodies::RegisterBindings("v1/projects", [](const std::wstring& c, int id, int& s, std::string& b) {
        Bindings<CQorProjectBinding, CQorProjectBindingSerializator>(c, L"tblProjectsBindings", BIND_ENTITY_PROJECT, id,
                                                                     s, b);
    });
    entitybodies::RegisterBindings("v1/pauses", [](const std::wstring& c, int id, int& s, std::string& b) {
        Bindings<CQorEventBinding, CQorEventBindingSerializator>(c, L"tblEventBindings", BIND_ENTITY_PAUSE, id, s, b);
    });
    return true;
}();

}  // namespace
