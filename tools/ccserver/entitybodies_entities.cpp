// Projects, pauses, agents and the bindings of projects and pauses in the
// program's JSON form.
#include <algorithm>
#include <map>
#include <vector>

#include "entitybodies.h"
#include "platform/textconv.h"
#include "sharedcore/entities/agentgroups.h"
#include "sharedcore/entities/agentserializator.h"
#include "sharedcore/entities/entitydbread.h"
#include "sharedcore/entities/projects.h"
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
    std::sort(items.begin(), items.end(), [](const T& a, const T& b) { return a.GetID() < b.GetID(); });
    rapidjson::CrtAllocator allocator;
    JSONVALUE list(rapidjson::kArrayType);
    for (const T& item : items) {
        if (!id.empty() && item.GetID() != std::stoi(id))
            continue;
        JSONVALUE element;
        if (!toJson(element, item)) {
            status = 500;
            body = R"({"error":"The entity cannot be written","details":[]})";
            return;
        }
        if (!id.empty()) {
            status = 200;
            body = Text(element);
            return;
        }
        list.PushBack(element, allocator);
    }
    status = id.empty() ? 200 : 404;
    body = id.empty() ? Text(list) : std::string(R"({"error":"Not found","details":[]})");
}

// One owner's bindings as a flat list, or every owner's (-1) grouped as
// [{"Entity": {"ID", "Type"}, "Bindings": [...]}].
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
