#include "queuebindings.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "baselib/security/jsonhelpers.h"
#include "centrestore.h"
#include "entitybodies.h"
#include "sharedcore/business/queuebindings.h"
#include "sharedcore/framework/jsonconversion.h"

namespace {

std::string Error(const std::string& error, const std::vector<std::string>& details = {})
{
    JSONVALUE v(rapidjson::kObjectType);
    Json::SetMember(v, "error", JSONVALUE(error.c_str(), rapidjson::GetJSONAllocator()));
    JSONVALUE list(rapidjson::kArrayType);
    for (const std::string& d : details)
        Json::PushBack(list, JSONVALUE(d.c_str(), rapidjson::GetJSONAllocator()));
    Json::SetMember(v, "details", list);
    return Json::FastWrite(v);
}

// "<prefix><id><suffix>" -> id.
bool Match(const std::string& path, const std::string& prefix, const std::string& suffix, std::string& id)
{
    if (path.size() <= prefix.size() + suffix.size() || path.rfind(prefix, 0) != 0 ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    id = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    return entitybodies::IsIdText(id);
}

int Int(const std::optional<std::string>& value)
{
    return value ? static_cast<int>(std::strtol(value->c_str(), nullptr, 10)) : 0;
}

void Get(CCentreStore& store, int queue, CQueueBindingsAnswer& answer)
{
    CStoreResult rows;
    std::string failure;
    const bool all = queue == -1;
    if (!store.Query(std::string("SELECT QueueID, EntityID, EntityType, Skill, IsManualOutgoing FROM newAgentBindings") +
                         (all ? "" : " WHERE QueueID = ?") + " ORDER BY QueueID, EntityType, EntityID",
                     all ? std::vector<std::optional<std::string>>{} : std::vector<std::optional<std::string>>{std::to_string(queue)},
                     rows, failure)) {
        answer = {500, Error("Database error", {failure}), {}};
        return;
    }
    std::map<int, JSONVALUE> grouped;
    JSONVALUE flat(rapidjson::kArrayType);
    for (const auto& row : rows.rows) {
        const int q = Int(row[0]);
        const CQueueBinding b(T_BindingEntity(q, BIND_ENTITY_QUEUE),
                              T_BindingEntity(Int(row[1]), static_cast<EN_BIND_ENTITY_TYPE>(Int(row[2]))),
                              CQueueBindingsProps(Int(row[3]), Int(row[4]), false));
        JSONVALUE element;
        if (!JsonFromValue(element, b, BIND_ENTITY_QUEUE)) {
            answer = {500, Error("The binding cannot be written"), {}};
            return;
        }
        if (all) {
            JSONVALUE& list = grouped[q];
            Json::AssertAndMakeArray(list);
            Json::PushBack(list, element);
        } else {
            Json::PushBack(flat, element);
        }
    }
    if (!all) {
        answer = {200, Json::FastWrite(flat), {}};
        return;
    }
    JSONVALUE list(rapidjson::kArrayType);
    for (auto& [q, bindings] : grouped) {
        JSONVALUE element(rapidjson::kObjectType);
        JSONVALUE entity;
        _json_conversion_type<T_BindingEntity>::JsonFromValue(entity, T_BindingEntity(q, BIND_ENTITY_QUEUE));
        Json::SetMember(element, "Entity", entity);
        Json::SetMember(element, "Bindings", bindings);
        Json::PushBack(list, element);
    }
    answer = {200, Json::FastWrite(list), {}};
}

bool ReadList(const JSONVALUE& body, const char* member, const T_BindingEntity& owner, std::vector<CQueueBinding>& out,
              std::string& bad)
{
    const JSONVALUE& list = Json::getMember(body, std::string(member));
    if (list.IsNull())
        return true;
    if (!list.IsArray()) {
        bad = member;
        return false;
    }
    for (const JSONVALUE& element : list.GetArray()) {
        CQueueBinding b;
        if (!JsonToValue(element, b, owner)) {
            bad = std::string(member) + ": " + Json::FastWrite(element);
            return false;
        }
        out.push_back(b);
    }
    return true;
}

void Put(CCentreStore& store, const std::string& resource, const T_BindingEntity& owner, const std::string& text,
         const std::set<std::string>& deniedWrites, CQueueBindingsAnswer& answer)
{
    if (deniedWrites.count(resource + ".bindings") || deniedWrites.count(resource + ".*")) {
        answer = {403, Error("Forbidden", {"Bindings"}), {}};
        return;
    }
    JSONVALUE body;
    if (!Json::FromString(text, body) || !body.IsObject() || (!body.HasMember("Deleted") && !body.HasMember("Inserted"))) {
        answer = {400, Error("The body is not a bindings change"), {}};
        return;
    }
    std::vector<CQueueBinding> deleted, inserted;
    std::string bad;
    if (!ReadList(body, "Deleted", owner, deleted, bad) || !ReadList(body, "Inserted", owner, inserted, bad)) {
        answer = {400, Error("A binding does not read", {bad}), {}};
        return;
    }
    std::set<long> queues;
    std::string failure;
    bool ok = store.Execute("START TRANSACTION", {}, failure) >= 0;
    for (const CQueueBinding& b : deleted) {
        if (!ok)
            break;
        const T_BindingEntity m = b.GetMember();
        ok = store.Execute("DELETE FROM newAgentBindings WHERE QueueID = ? AND EntityID = ? AND EntityType = ?",
                           {std::to_string(b.GetQID()), std::to_string(m.GetEntityID()),
                            std::to_string(static_cast<int>(m.GetEntityBindType()))},
                           failure) >= 0;
        queues.insert(b.GetQID());
    }
    for (const CQueueBinding& b : inserted) {
        if (!ok)
            break;
        const T_BindingEntity m = b.GetMember();
        ok = store.Execute("REPLACE INTO newAgentBindings (QueueID, EntityID, EntityType, Skill, IsManualOutgoing) "
                           "VALUES (?, ?, ?, ?, ?)",
                           {std::to_string(b.GetQID()), std::to_string(m.GetEntityID()),
                            std::to_string(static_cast<int>(m.GetEntityBindType())), std::to_string(b.GetSkill()),
                            std::to_string(b.GetIsManualOutgoing())},
                           failure) >= 0;
        queues.insert(b.GetQID());
    }
    std::string ignored;
    if (!ok || store.Execute("COMMIT", {}, failure) < 0) {
        store.Execute("ROLLBACK", {}, ignored);
        answer = {500, Error("Database error", {failure}), {}};
        return;
    }
    answer = {200, text, std::vector<long>(queues.begin(), queues.end())};
}

}  // namespace

bool HandleQueueBindings(CCentreStore& store, const std::string& method, const std::string& path,
                         const std::string& body, const std::set<std::string>& deniedWrites, CQueueBindingsAnswer& answer)
{
    std::string id;
    if (Match(path, "v1/queues/", "/bindings", id)) {
        const int queue = std::stoi(id);
        if (method == "GET") {
            Get(store, queue, answer);
            return true;
        }
        if (method == "PUT") {
            Put(store, "queues", T_BindingEntity(queue, BIND_ENTITY_QUEUE), body, deniedWrites, answer);
            return true;
        }
        return false;
    }
    if (method != "PUT")
        return false;
    if (Match(path, "v1/agents/groups/", "/queues", id)) {
        Put(store, "agents/groups", T_BindingEntity(std::stoi(id), BIND_ENTITY_GROUP), body, deniedWrites, answer);
        return true;
    }
    if (Match(path, "v1/agents/", "/bindings", id)) {
        Put(store, "agents", T_BindingEntity(std::stoi(id), BIND_ENTITY_AGENT), body, deniedWrites, answer);
        return true;
    }
    return false;
}
