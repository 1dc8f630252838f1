#pragma once
// The entity resources in the program's own JSON form: rows of the centre
// database read through the shared core's serializers and written with
// their JSON conversions, so what the program reads back is what the
// serializers say, not a row keyed by column names.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "baselib/runtime/qorerror.h"
#include "baselib/security/jsonhelpers.h"

class CQorDBRead;
class CAgentRights;

// Answers GET of `path` (lower case, no query; "v1/projects", "v1/projects/3",
// "v1/projects/-1/bindings" ...) when it is one of the serialized resources.
// False when the path is not one of them (the generic rows then answer).
bool EntityGet(const std::string& path, const std::wstring& connection, int& status, std::string& body);

namespace entitybodies {
struct WriteReply;
}

// Answers POST of "<base>" and PUT/PATCH of "<base>/{id}" for the resources
// written in the program's JSON form; false for any other path or method.
// denied holds "<resource>.<member>" (lower case) refused to the caller.
// On a stored entity, entityType names it for the notification.
namespace entitybodies {
struct CollectionReply;
}
// The collection writers above; false when none takes the path and method.
bool CollectionWrite(const std::string& method, const std::string& path, const std::string& body,
                     const std::wstring& connection, const std::set<std::string>& denied,
                     entitybodies::CollectionReply& reply, std::string& entityType);

bool EntityWrite(const std::string& method, const std::string& path, const std::string& body,
                 const std::wstring& connection, const std::set<std::string>& denied, entitybodies::WriteReply& reply,
                 std::string& entityType);

namespace entitybodies {

struct WriteRequest {
    std::wstring connection;
    std::string id;  // empty for a POST
    std::string body;
    std::set<std::string> denied;
};
struct WriteReply {
    int status = 0;
    std::string body;
    int id = 0;  // the stored entity's
};
using Writer = std::function<void(const WriteRequest& request, WriteReply& reply)>;
bool RegisterWriter(const std::string& base, const std::string& entityType, Writer writer);

// id: empty for the whole collection, else a checked integer.
using Getter = std::function<void(const std::wstring& connection, const std::string& id, int& status, std::string& body)>;
using BindingsGetter = std::function<void(const std::wstring& connection, int id, int& status, std::string& body)>;

// "<base>" and "<base>/{id}".
bool RegisterCollection(const std::string& base, Getter getter);
// "<base>/{id}/bindings", id -1 for every entity.
bool RegisterBindings(const std::string& base, BindingsGetter getter);
// "<base>/{id}/<tail>" for another view under an entity (-1: all).
bool RegisterView(const std::string& base, const std::string& tail, BindingsGetter getter);

std::string Text(const JSONVALUE& value);
// {"error": error, "details": [details]}
std::string ErrorBody(const std::string& error, const std::vector<std::string>& details);
std::string Utf8(const CQorError& e);
// The statements in order, as one transaction (rolled back on a failure).
CQorError RunStatements(const std::wstring& connection, const std::vector<std::wstring>& statements);
// Every stored agent rights class with its rights and custom tools.
CQorError LoadAgentRightsClasses(const std::wstring& connection, std::map<int, CAgentRights>& stored);
// MAX(key) + 1 of the table (1 when empty).
CQorError NextId(const std::wstring& connection, const std::wstring& table, const std::wstring& key, int& id);

// A write on a collection itself ("<base>", a trailing "/" allowed): a
// change set {"Deleted": [...], "Inserted": [...]} with PATCH, a list of
// records with POST or DELETE. The writer answers false for a method it
// does not take; `changed` tells whether a notification is due.
struct CollectionReply {
    int status = 0;
    std::string body;
    bool changed = false;
};
using CollectionWriter = std::function<bool(const std::string& method, const WriteRequest& request, CollectionReply& reply)>;
bool RegisterCollectionWriter(const std::string& base, const std::string& entityType, CollectionWriter writer);
// A decimal id of at most 10 characters, "-" first allowed.
bool IsIdText(const std::string& text);
// {"error": "Database error", "details": [failure]}
std::string DatabaseError(const std::string& failure);

// Runs sql on a connection of its own and hands each row to `row` (which
// returns its error); the first failure ends it.
CQorError ForEachRow(const std::wstring& connection, const std::wstring& sql,
                     const std::function<CQorError(CQorDBRead*)>& row);

// The entities sorted by id, as an array, or the one with the given id (404
// when absent); 500 when one cannot be written.
template <class T, class ToJson>
void ListOrOne(std::vector<T> items, const std::string& id, const ToJson& toJson, int& status, std::string& body)
{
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

}  // namespace entitybodies
