#include "ownerbindings.h"

#include <optional>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "centrestore.h"
#include "sharedcore/entities/agentgroups.h"
#include "sharedcore/entities/projects.h"

namespace {

struct Owner {
    const char* base;        // lower case
    EN_BIND_ENTITY_TYPE type;
    const char* table;
    const char* key;         // the row id column; null: none (pairs only)
    const char* ownerColumn;
    const char* entityType;
};

const Owner kOwners[] = {
    {"v1/projects/", BIND_ENTITY_PROJECT, "tblProjectsBindings", "tblProjectBindID", "ProjectID", "ProjectBindings"},
    {"v1/pauses/", BIND_ENTITY_PAUSE, "tblEventBindings", "tblEventBindID", "EventID", "PauseBindings"},
    {"v1/agents/groups/", BIND_ENTITY_GROUP, "GroupsBindings", nullptr, "GROUPID", "AgentsGroupBindings"},
};

std::string Error(const std::string& text, const std::string& detail = std::string())
{
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    w.StartObject();
    w.Key("error");
    w.String(text.c_str());
    w.Key("details");
    w.StartArray();
    if (!detail.empty())
        w.String(detail.c_str());
    w.EndArray();
    w.EndObject();
    return out.GetString();
}

// The member end of one element, read in the binding's own form.
bool ReadMember(const Owner& owner, int ownerId, const JSONVALUE& element, T_BindingEntity& member)
{
    const T_BindingEntity fixed(ownerId, owner.type);
    if (owner.type == BIND_ENTITY_GROUP) {
        CAgentsGroupBinding binding;
        if (!JsonToValue(element, binding, fixed))
            return false;
        member = binding.getOtherEntity(BIND_ENTITY_GROUP);
        return member.GetEntityBindType() == BIND_ENTITY_AGENT;
    }
    if (owner.type == BIND_ENTITY_PROJECT) {
        CQorProjectBinding binding;
        if (!JsonToValue(element, binding, fixed))
            return false;
        member = binding.getOtherEntity(BIND_ENTITY_PROJECT);
    } else {
        CQorEventBinding binding;
        if (!JsonToValue(element, binding, fixed))
            return false;
        member = binding.getOtherEntity(BIND_ENTITY_PAUSE);
    }
    return member.GetEntityBindType() == BIND_ENTITY_AGENT || member.GetEntityBindType() == BIND_ENTITY_GROUP;
}

bool Remove(CCentreStore& store, const Owner& owner, int ownerId, const T_BindingEntity& member, std::string& failure)
{
    const std::string id = std::to_string(ownerId);
    const std::string memberId = std::to_string(member.GetEntityID());
    if (owner.key == nullptr)
        return store.Execute(std::string("DELETE FROM ") + owner.table + " WHERE " + owner.ownerColumn + " = ? AND AGENTID = ?",
                             {id, memberId}, failure) >= 0;
    return store.Execute(std::string("DELETE FROM ") + owner.table + " WHERE " + owner.ownerColumn +
                             " = ? AND ObjectID = ? AND ObjectType = ?",
                         {id, memberId, std::to_string(member.GetEntityBindType())}, failure) >= 0;
}

bool Insert(CCentreStore& store, const Owner& owner, int ownerId, const T_BindingEntity& member, std::string& failure)
{
    if (!Remove(store, owner, ownerId, member, failure))
        return false;
    const std::string id = std::to_string(ownerId);
    const std::string memberId = std::to_string(member.GetEntityID());
    if (owner.key == nullptr)
        return store.Execute(std::string("INSERT INTO ") + owner.table + " (" + owner.ownerColumn + ", AGENTID) VALUES (?, ?)",
                             {id, memberId}, failure) >= 0;
    CStoreResult next;
    if (!store.Query(std::string("SELECT COALESCE(MAX(") + owner.key + "), 0) + 1 FROM " + owner.table, {}, next, failure) ||
        next.rows.empty() || !next.rows[0][0])
        return false;
    return store.Execute(std::string("INSERT INTO ") + owner.table + " (" + owner.key + ", " + owner.ownerColumn +
                             ", ObjectID, ObjectType) VALUES (?, ?, ?, ?)",
                         {*next.rows[0][0], id, memberId, std::to_string(member.GetEntityBindType())}, failure) >= 0;
}

void Refuse(COwnerBindingsChange& change, int status, const std::string& body)
{
    change = COwnerBindingsChange();
    change.status = status;
    change.body = body;
}

}  // namespace

bool OwnerBindingsPut(CCentreStore& store, const std::string& method, const std::string& path, const std::string& body,
                      COwnerBindingsChange& change)
{
    static const std::string tail = "/bindings";
    if (path.size() <= tail.size() || path.compare(path.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const Owner* owner = nullptr;
    std::string idText;
    for (const Owner& candidate : kOwners) {
        const std::string base = candidate.base;
        if (path.rfind(base, 0) != 0)
            continue;
        idText = path.substr(base.size(), path.size() - base.size() - tail.size());
        owner = &candidate;
        break;
    }
    if (owner == nullptr || idText.empty() || idText.size() > 9 ||
        idText.find_first_not_of("0123456789") != std::string::npos)
        return false;
    if (method != "PUT")
        return false;  // reads are the views' business
    const int ownerId = std::stoi(idText);

    JSONDOCUMENT document;
    document.Parse(body.c_str(), body.size());
    if (document.HasParseError() || !document.IsObject() ||
        (!document.HasMember("Deleted") && !document.HasMember("Inserted"))) {
        Refuse(change, 400, Error("The body is not a bindings change"));
        return true;
    }
    // Every element is read before anything is stored.
    std::vector<T_BindingEntity> removed, inserted;
    for (auto [member, list] : {std::pair{"Deleted", &removed}, std::pair{"Inserted", &inserted}}) {
        if (!document.HasMember(member))
            continue;
        const JSONVALUE& array = document[member];
        if (!array.IsArray()) {
            Refuse(change, 400, Error(std::string("Not an array: ") + member));
            return true;
        }
        for (const JSONVALUE& element : array.GetArray()) {
            T_BindingEntity entity;
            if (!ReadMember(*owner, ownerId, element, entity)) {
                Refuse(change, 400, Error("A binding does not read", member));
                return true;
            }
            list->push_back(entity);
        }
    }
    std::string failure;
    for (const T_BindingEntity& entity : removed)
        if (!Remove(store, *owner, ownerId, entity, failure)) {
            Refuse(change, 500, Error("Database error", failure));
            return true;
        }
    for (const T_BindingEntity& entity : inserted)
        if (!Insert(store, *owner, ownerId, entity, failure)) {
            Refuse(change, 500, Error("Database error", failure));
            return true;
        }
    change.status = 200;
    change.body = body;
    change.entityType = owner->entityType;
    change.ownerId = ownerId;
    change.url = path;
    return true;
}
