// Writes of the call-code trees, the call-code bindings, the shared e-mail
// accounts and the scheduled tasks in the program's JSON form: a tree whole
// with its nodes (POST, PUT), bindings as lists (POST adds, DELETE removes),
// accounts and tasks as change sets (PATCH with "Deleted" and "Inserted").
// Each request is one transaction; the reply is the stored state as GET
// gives it.
#include <map>
#include <mutex>
#include <vector>

#include "entitybodies.h"
#include "baselib/sysinfo/utils.h"
#include "dbaccess/ops/dbread.h"
#include "sharedcore/entities/callcodearrays.h"
#include "sharedcore/entities/emailaccounts.h"
#include "sharedcore/settings/agentrightsserializator.h"
#include "sharedcore/entities/entitydbread.h"
#include "sharedcore/entities/taskstorage.h"
#include "sharedcore/framework/zunenums.h"

namespace {

using entitybodies::CollectionReply;
using entitybodies::ErrorBody;
using entitybodies::Utf8;
using entitybodies::WriteRequest;

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void UseStandardLiterals()
{
    // The program's sessions and this one take no backslash escapes.
    static std::once_flag dialect;
    std::call_once(dialect, [] { CUtils::SetSqlLiteralDialect(SqlLiteralDialect::Standard); });
}

// The members of the body (and of its elements, for lists) the caller may
// not write: "<resource>.*" refuses all, "<resource>.<member>" one.
std::vector<std::string> DeniedMembers(const std::string& resource, const JSONVALUE& body,
                                       const std::set<std::string>& denied)
{
    std::vector<std::string> out;
    if (denied.count(resource + ".*")) {
        out.push_back("*");
        return out;
    }
    auto check = [&](const JSONVALUE& object) {
        if (!object.IsObject())
            return;
        for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
            const std::string name = it->name.GetString();
            if (denied.count(resource + "." + Lower(name)) &&
                std::find(out.begin(), out.end(), name) == out.end())
                out.push_back(name);
        }
    };
    if (body.IsArray()) {
        for (const JSONVALUE& element : body.GetArray())
            check(element);
    } else if (body.IsObject()) {
        // What a change set writes are its inserted elements; a deleted
        // element only names what goes.
        auto member = body.FindMember("Inserted");
        if (member != body.MemberEnd() && member->value.IsArray())
            for (const JSONVALUE& element : member->value.GetArray())
                check(element);
        if (!body.HasMember("Inserted") && !body.HasMember("Deleted"))
            check(body);
    }
    return out;
}

bool ParseBody(const WriteRequest& request, JSONVALUE& body, CollectionReply& reply)
{
    if (Json::FromString(request.body, body))
        return true;
    reply = {400, ErrorBody("The body is not JSON", {}), false};
    return false;
}

void Answer(const std::string& path, const WriteRequest& request, CollectionReply& reply)
{
    int status = 0;
    std::string text;
    EntityGet(path, request.connection, status, text);
    reply = {status, text, true};
}

// ------------------------------------------------------------ call-code trees

CQorError ReadTree(const std::wstring& connection, int id, CQorSharedTreeCallCodesNode& tree, bool& found)
{
    std::vector<CTreeNodeData> rows;
    CQorError e = QorReadEntities<CQorSharedTreeCallCodesNode>(
        CString(connection.c_str()),
        CString((L"SELECT * FROM tblTreeCallCodes WHERE TREEID = " + std::to_wstring(id) + L" ORDER BY NODEID").c_str()),
        CQorTreeCallCodeSerializator::g_Serializator,
        [&](CQorSharedTreeCallCodesNode&& row) { rows.push_back(row.GetNodeData()); });
    found = e.IsSuccess() && !rows.empty();
    if (!found)
        return e;
    CQorSharedTreeCallCodesArray trees;
    trees.ConstructTreeCallCodesStructure(id, rows);
    tree = *trees.GetTreeCallCodesByID(id);
    return e;
}

void WriteTree(const WriteRequest& request, entitybodies::WriteReply& reply)
{
    UseStandardLiterals();
    const CQorTreeCallCodeSerializator& serializator = CQorTreeCallCodeSerializator::g_Serializator;
    JSONVALUE body;
    if (!Json::FromString(request.body, body) || !body.IsObject()) {
        reply = {400, ErrorBody("The body is not a JSON object", {}), 0};
        return;
    }
    std::vector<std::string> unknown;
    for (auto it = body.MemberBegin(); it != body.MemberEnd(); ++it) {
        const std::string name = it->name.GetString();
        if (name == "nodes")
            continue;
        JSONVALUE one(rapidjson::kObjectType);
        one.AddMember(JSONVALUE(name.c_str(), rapidjson::GetJSONAllocator()), JSONVALUE(it->value, rapidjson::GetJSONAllocator()),
                      rapidjson::GetJSONAllocator());
        serializator.JsonCheckWriteStructure(one, unknown);
    }
    if (!unknown.empty()) {
        reply = {400, ErrorBody("Unknown members", unknown), 0};
        return;
    }
    if (std::vector<std::string> denied = DeniedMembers("treecallcodes", body, request.denied); !denied.empty()) {
        reply = {403, ErrorBody("Forbidden", denied), 0};
        return;
    }
    CQorSharedTreeCallCodesNode tree;
    int id = 0;
    CQorError e;
    if (request.id.empty()) {
        e = entitybodies::NextId(request.connection, L"tblTreeCallCodes", L"TREEID", id);
    } else {
        id = std::stoi(request.id);
        bool found = false;
        e = ReadTree(request.connection, id, tree, found);
        if (e.IsSuccess() && !found) {
            reply = {404, ErrorBody("Not found", {"v1/treecallcodes/" + request.id}), 0};
            return;
        }
    }
    if (e.IsFailed()) {
        reply = {500, entitybodies::DatabaseError(Utf8(e)), 0};
        return;
    }
    // A body with its nodes replaces the tree's structure.
    if (body.HasMember("nodes"))
        tree.GetChildNodes().RemoveAll();
    if (!serializator.JsonTo(&tree, body)) {
        reply = {400, ErrorBody("The body does not apply", {}), 0};
        return;
    }
    tree.SetTreeID(id);
    PrepareStructure(tree);
    std::vector<std::wstring> statements{L"DELETE FROM tblTreeCallCodes WHERE TREEID = " + std::to_wstring(id)};
    serializator.getDBInsert(tree, statements);
    e = entitybodies::RunStatements(request.connection, statements);
    if (e.IsFailed()) {
        reply = {400, ErrorBody("The entity was not stored", {Utf8(e)}), 0};
        return;
    }
    int status = 0;
    std::string text;
    EntityGet("v1/treecallcodes/" + std::to_string(id), request.connection, status, text);
    reply = {status == 200 && request.id.empty() ? 201 : status, text, id};
}

// ------------------------------------------------------------ call-code bindings

bool WriteBindings(const std::string& method, const WriteRequest& request, CollectionReply& reply)
{
    if (method != "POST" && method != "DELETE")
        return false;
    UseStandardLiterals();
    JSONVALUE body;
    if (!ParseBody(request, body, reply))
        return true;
    if (!body.IsArray()) {
        reply = {400, ErrorBody("The body is not a JSON array", {}), false};
        return true;
    }
    if (std::vector<std::string> denied = DeniedMembers("callcodesbindings", body, request.denied); !denied.empty()) {
        reply = {403, ErrorBody("Forbidden", denied), false};
        return true;
    }
    const CQorCallCodeBindingSerializator& serializator = CQorCallCodeBindingSerializator::g_Serializator;
    std::vector<std::wstring> statements;
    for (const JSONVALUE& element : body.GetArray()) {
        CQorSharedCallCodeBinding binding;
        if (!element.IsObject() || !JsonToValue(element, binding) || binding.GetQueueID() <= 0 || binding.GetCodeID() <= 0) {
            reply = {400, ErrorBody("A binding does not apply", {entitybodies::Text(element)}), false};
            return true;
        }
        // Adding a binding that exists keeps the one row.
        for (std::wstring& sql : serializator.getDBDelete(binding))
            statements.push_back(std::move(sql));
        if (method == "POST")
            for (std::wstring& sql : serializator.getDBInsert(binding))
                statements.push_back(std::move(sql));
    }
    if (CQorError e = entitybodies::RunStatements(request.connection, statements); e.IsFailed()) {
        reply = {400, ErrorBody("The bindings were not stored", {Utf8(e)}), false};
        return true;
    }
    Answer("v1/callcodesbindings", request, reply);
    return true;
}

// ------------------------------------------------------------ change sets

template <class T>
struct CChangeSetResource {
    const CQorSerializatorObj<T>& serializator;
    std::string resource;  // as GET and --deny-write name it
    std::wstring table;
    std::wstring key;
    // Every stored element by id.
    CQorError (*load)(const std::wstring& connection, std::map<int, T>& stored);
    // The statements that bring the stored element to the edited one.
    std::vector<std::wstring> (*update)(const T& edited, const T& stored);
};

template <class T>
bool WriteChangeSet(const CChangeSetResource<T>& r, const std::string& method, const WriteRequest& request,
                    CollectionReply& reply)
{
    if (method != "PATCH")
        return false;
    UseStandardLiterals();
    JSONVALUE body;
    if (!ParseBody(request, body, reply))
        return true;
    std::vector<std::string> unknown;
    if (!body.IsObject()) {
        reply = {400, ErrorBody("The body is not a JSON object", {}), false};
        return true;
    }
    for (auto it = body.MemberBegin(); it != body.MemberEnd(); ++it) {
        const std::string name = it->name.GetString();
        if ((name != "Deleted" && name != "Inserted") || !it->value.IsArray())
            unknown.push_back(name);
    }
    if (!unknown.empty()) {
        reply = {400, ErrorBody("Unknown members", unknown), false};
        return true;
    }
    if (std::vector<std::string> denied = DeniedMembers(r.resource, body, request.denied); !denied.empty()) {
        reply = {403, ErrorBody("Forbidden", denied), false};
        return true;
    }
    std::map<int, T> stored;
    int next = 0;
    CQorError e = r.load(request.connection, stored);
    if (e.IsSuccess())
        e = entitybodies::NextId(request.connection, r.table, r.key, next);
    if (e.IsFailed()) {
        reply = {500, entitybodies::DatabaseError(Utf8(e)), false};
        return true;
    }
    std::vector<std::wstring> statements;
    auto append = [&](std::vector<std::wstring>&& more) {
        for (std::wstring& sql : more)
            statements.push_back(std::move(sql));
    };
    std::vector<std::string> refused;
    auto each = [&](const char* list, auto&& apply) {
        auto member = body.FindMember(list);
        if (member == body.MemberEnd())
            return;
        for (const JSONVALUE& element : member->value.GetArray()) {
            T read;
            if (!element.IsObject() || !JsonToValue(element, read))
                refused.push_back(entitybodies::Text(element));
            else
                apply(element, read);
        }
    };
    each("Deleted", [&](const JSONVALUE&, const T& read) {
        if (auto it = stored.find(read.GetID()); it != stored.end())
            append(r.serializator.getDBDelete(it->second));
    });
    each("Inserted", [&](const JSONVALUE& element, const T& read) {
        auto it = stored.find(read.GetID());
        if (it == stored.end()) {
            // New (or gone meanwhile): the server numbers it.
            T fresh = read;
            fresh.SetID(next++);
            append(r.serializator.getDBInsert(fresh));
            return;
        }
        T edited = it->second;
        if (!JsonToValue(element, edited)) {
            refused.push_back(entitybodies::Text(element));
            return;
        }
        append(r.update(edited, it->second));
    });
    if (!refused.empty()) {
        reply = {400, ErrorBody("Elements do not apply", refused), false};
        return true;
    }
    if (e = entitybodies::RunStatements(request.connection, statements); e.IsFailed()) {
        reply = {400, ErrorBody("The changes were not stored", {Utf8(e)}), false};
        return true;
    }
    Answer("v1/" + r.resource, request, reply);
    return true;
}

CQorError LoadAccounts(const std::wstring& connection, std::map<int, CQorEmailAccount>& stored)
{
    CSharedEmailAccounts accounts;
    CQorError e = accounts.LoadFromDB(connection);
    accounts.for_each([&](int id, const CQorEmailAccount& a) { stored.emplace(id, a); });
    return e;
}

CQorError LoadTasks(const std::wstring& connection, std::map<int, CQorScheduledTask>& stored)
{
    CQorLockContainer<int, CQorScheduledTask> tasks;
    const CQorScheduledTasksSerializator& serializator = CQorScheduledTasksSerializator::g_Serializator;
    CQorError e = entitybodies::ForEachRow(connection, serializator.GetDBStructure(CQorScheduledTask()).select(DB_TYPE_MARIADB),
                                           [&](CQorDBRead* read) {
                                               CQorScheduledTask fresh;
                                               return serializator.DBTo(&fresh, read, tasks);
                                           });
    tasks.for_each([&](int id, const CQorScheduledTask& t) { stored.emplace(id, t); });
    return e;
}

const bool g_registered = [] {
    entitybodies::RegisterWriter("v1/treecallcodes", "TreeCallCode", WriteTree);
    entitybodies::RegisterCollectionWriter("v1/callcodesbindings", "CallCodeBindings", WriteBindings);
    entitybodies::RegisterCollectionWriter(
        "v1/sharedemailaccounts", "SharedEmailAccounts",
        [](const std::string& method, const WriteRequest& request, CollectionReply& reply) {
            static const CChangeSetResource<CQorEmailAccount> r{CQorSharedEmailAccountsSerializator::g_Serializator,
                                                                "sharedemailaccounts", L"emailsharedaccounts", L"ShareID",
                                                                LoadAccounts,
                                                                [](const CQorEmailAccount& edited, const CQorEmailAccount& stored) {
                                                                    return CQorSharedEmailAccountsSerializator::g_Serializator
                                                                        .GetSqlUpdateFromDifferences(edited, stored);
                                                                }};
            return WriteChangeSet(r, method, request, reply);
        });
    entitybodies::RegisterCollectionWriter(
        "v1/agentrights", "AgRightsClass",
        [](const std::string& method, const WriteRequest& request, CollectionReply& reply) {
            static const CChangeSetResource<CAgentRights> r{CQorAgentRightsSerializator::GetSerializator(), "agentrights",
                                                            L"agentrightsclassdesc", L"RightsClassID",
                                                            entitybodies::LoadAgentRightsClasses,
                                                            [](const CAgentRights& edited, const CAgentRights& stored) {
                                                                return CQorAgentRightsSerializator::GetSerializator()
                                                                    .getDBUpdate(edited, stored);
                                                            }};
            return WriteChangeSet(r, method, request, reply);
        });
    entitybodies::RegisterCollectionWriter(
        "v1/scheduledtasks", "ScheduledTasks",
        [](const std::string& method, const WriteRequest& request, CollectionReply& reply) {
            static const CChangeSetResource<CQorScheduledTask> r{CQorScheduledTasksSerializator::g_Serializator,
                                                                 "scheduledtasks", L"ScheduledTasks", L"ScheduleID",
                                                                 LoadTasks,
                                                                 [](const CQorScheduledTask& edited, const CQorScheduledTask& stored) {
                                                                     return CQorScheduledTasksSerializator::g_Serializator
                                                                         .getDBUpdate(edited, stored);
                                                                 }};
            return WriteChangeSet(r, method, request, reply);
        });
    return true;
}();

}  // namespace

namespace entitybodies {

namespace {

struct CollectionEntry {
    std::string entityType;
    CollectionWriter writer;
};

std::mutex& CollectionLock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::string, CollectionEntry>& CollectionWriters()
{
    static std::map<std::string, CollectionEntry> writers;
    return writers;
}

}  // namespace

bool RegisterCollectionWriter(const std::string& base, const std::string& entityType, CollectionWriter writer)
{
    std::lock_guard hold(CollectionLock());
    CollectionWriters()[base] = {entityType, std::move(writer)};
    return true;
}

}  // namespace entitybodies

bool CollectionWrite(const std::string& method, const std::string& path, const std::string& body,
                     const std::wstring& connection, const std::set<std::string>& denied,
                     entitybodies::CollectionReply& reply, std::string& entityType)
{
    std::string base = path;
    if (!base.empty() && base.back() == '/')
        base.pop_back();
    entitybodies::CollectionEntry entry;
    {
        std::lock_guard hold(entitybodies::CollectionLock());
        auto it = entitybodies::CollectionWriters().find(base);
        if (it == entitybodies::CollectionWriters().end())
            return false;
        entry = it->second;
    }
    if (!entry.writer(method, {connection, std::string(), body, denied}, reply))
        return false;
    entityType = entry.entityType;
    return true;
}
