// POST and PUT of the serialized entity resources: the body is the
// program's JSON form (what JsonFrom and JsonFromDifferences write), applied
// member by member through the shared core's serializer onto a new entity or
// the stored one, and written with the serializer's own SQL; the reply is
// the stored entity as GET gives it.
#include <climits>
#include <map>
#include <mutex>
#include <vector>

#include "entitybodies.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbwrite.h"
#include "baselib/sysinfo/utils.h"
#include "platform/textconv.h"
#include "sharedcore/entities/agentgroups.h"
#include "sharedcore/entities/agentserializator.h"
#include "sharedcore/entities/callcodes.h"
#include "sharedcore/entities/entitydbread.h"
#include "sharedcore/entities/projects.h"
#include "sharedcore/entities/queues.h"
#include "sharedcore/framework/zunenums.h"

namespace entitybodies {

std::string ErrorBody(const std::string& error, const std::vector<std::string>& details)
{
    rapidjson::CrtAllocator allocator;
    JSONVALUE body(rapidjson::kObjectType);
    body.AddMember("error", JSONVALUE(error.c_str(), allocator), allocator);
    JSONVALUE list(rapidjson::kArrayType);
    for (const std::string& d : details)
        list.PushBack(JSONVALUE(d.c_str(), allocator), allocator);
    body.AddMember("details", list, allocator);
    return Text(body);
}

std::string Utf8(const CQorError& e)
{
    return platform::WideToUtf8(e.GetDisplayName().GetString());
}

// The statements in order, as one transaction.
CQorError RunStatements(const std::wstring& connection, const std::vector<std::wstring>& statements)
{
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    CQorError e = db->Open(0, nullptr, CString(connection.c_str()), 8);
    std::vector<std::wstring> all;
    all.push_back(L"START TRANSACTION");
    all.insert(all.end(), statements.begin(), statements.end());
    all.push_back(L"COMMIT");
    for (std::size_t i = 0; e.IsSuccess() && i < all.size(); ++i) {
        boost::intrusive_ptr<CQorDBWrite> write = db->CreateDBWrite(CString(all[i].c_str()), CString(), 0);
        e = write ? write->Execute(nullptr, INT_MAX, 0) : CQorError(L"No write operation");
        if (write)
            write->Close();
    }
    if (e.IsFailed() && db->IsOpen()) {
        boost::intrusive_ptr<CQorDBWrite> rollback = db->CreateDBWrite(CString(L"ROLLBACK"), CString(), 0);
        if (rollback) {
            rollback->Execute(nullptr, INT_MAX, 0);
            rollback->Close();
        }
    }
    db->Close();
    return e;
}

CQorError NextId(const std::wstring& connection, const std::wstring& table, const std::wstring& key, int& id)
{
    return entitybodies::ForEachRow(connection, L"SELECT COALESCE(MAX(" + key + L"), 0) + 1 FROM " + table,
                                    [&](CQorDBRead* read) {
                                        int null = 0;
                                        return read->GetFieldValueT(0, id, null, 0);
                                    });
}

}  // namespace entitybodies

namespace {

using entitybodies::ErrorBody;
using entitybodies::NextId;
using entitybodies::RunStatements;
using entitybodies::Utf8;
using entitybodies::Text;

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// One resource: its serializer, the table and key column that number new
// entities, and how an entity takes its id.
template <class T>
struct CWritable {
    const CQorSerializatorObj<T>& serializator;
    std::wstring table;
    std::wstring key;
    void (*setId)(T&, int);
    T fresh;
};

template <class T>
void Write(const CWritable<T>& w, const std::string& base, const entitybodies::WriteRequest& request,
           entitybodies::WriteReply& reply)
{
    // The program's sessions and this one take no backslash escapes.
    static std::once_flag dialect;
    std::call_once(dialect, [] { CUtils::SetSqlLiteralDialect(SqlLiteralDialect::Standard); });

    JSONVALUE body;
    if (!Json::FromString(request.body, body) || !body.IsObject()) {
        reply = {400, ErrorBody("The body is not a JSON object", {}), 0};
        return;
    }
    std::vector<std::string> paths;
    w.serializator.JsonCheckWriteStructure(body, paths);
    if (!paths.empty()) {
        reply = {400, ErrorBody("Unknown members", paths), 0};
        return;
    }
    const std::string resource = Lower(base.substr(3));
    std::vector<std::string> denied;
    for (auto it = body.MemberBegin(); it != body.MemberEnd(); ++it) {
        const std::string name = it->name.GetString();
        if (request.denied.count(resource + "." + Lower(name)) || request.denied.count(resource + ".*"))
            denied.push_back(name);
        if (it->value.IsObject())
            for (auto inner = it->value.MemberBegin(); inner != it->value.MemberEnd(); ++inner) {
                const std::string path = name + "/" + inner->name.GetString();
                if (request.denied.count(resource + "." + Lower(path)))
                    denied.push_back(path);
            }
    }
    if (!denied.empty()) {
        reply = {403, ErrorBody("Forbidden", denied), 0};
        return;
    }

    const std::wstring select = w.serializator.GetDBStructure(w.fresh).select(DB_TYPE_MARIADB);
    T entity = w.fresh;
    T stored = w.fresh;
    bool found = false;
    int id = 0;
    CQorError e;
    if (request.id.empty()) {
        e = NextId(request.connection, w.table, w.key, id);
    } else {
        id = std::stoi(request.id);
        e = QorReadEntities<T>(CString(request.connection.c_str()), CString(select.c_str()), w.serializator,
                               [&](T&& row) {
                                   if (row.GetID() == id) {
                                       stored = row;
                                       found = true;
                                   }
                               },
                               w.fresh);
    }
    if (e.IsFailed()) {
        reply = {500, entitybodies::DatabaseError(Utf8(e)), 0};
        return;
    }
    if (!request.id.empty() && !found) {
        reply = {404, ErrorBody("Not found", {base + "/" + request.id}), 0};
        return;
    }
    entity = stored;
    if (!w.serializator.JsonTo(&entity, body)) {
        reply = {400, ErrorBody("The body does not apply", {}), 0};
        return;
    }
    // The id is the server's to give and to keep.
    w.setId(entity, id);
    const std::vector<std::wstring> statements = request.id.empty()
                                                     ? w.serializator.getDBInsert(entity)
                                                     : w.serializator.GetSqlUpdateFromDifferences(entity, stored);
    e = RunStatements(request.connection, statements);
    if (e.IsFailed()) {
        reply = {400, ErrorBody("The entity was not stored", {Utf8(e)}), 0};
        return;
    }
    int status = 0;
    std::string text;
    EntityGet(base + "/" + std::to_string(id), request.connection, status, text);
    reply = {status == 200 && request.id.empty() ? 201 : status, text, id};
}

template <class T>
entitybodies::Writer MakeWriter(CWritable<T> w, std::string base)
{
    return [w, base](const entitybodies::WriteRequest& request, entitybodies::WriteReply& reply) {
        Write(w, base, request, reply);
    };
}

const bool g_registered = [] {
    entitybodies::RegisterWriter(
        "v1/projects", "project",
        MakeWriter<CQorProject>({CQorProjectSerializator::g_Serializator, L"tblProjects", L"tblProjectID",
                                 [](CQorProject& p, int id) { p.SetID(id); }, CQorProject()},
                                "v1/projects"));
    entitybodies::RegisterWriter(
        "v1/pauses", "pause",
        MakeWriter<CEventType>({CQorEventSerializator::g_Serializator, L"EventTypes", L"EventID",
                                [](CEventType& p, int id) { p.SetID(id); }, CEventType()},
                               "v1/pauses"));
    entitybodies::RegisterWriter(
        "v1/agents/groups", "AgentsGroup",
        MakeWriter<CAgentsGroup>({CAgentsGroupSerializator::g_Serializator, L"Groups", L"GROUPID",
                                  [](CAgentsGroup& g, int id) { g.SetGroupID(id); }, CAgentsGroup()},
                                 "v1/agents/groups"));
    entitybodies::RegisterWriter(
        "v1/agents", "Agent",
        MakeWriter<CQorSharedAgent>({CQorAgentSerializator::g_Serializator, L"Agents", L"AgentID",
                                     [](CQorSharedAgent& a, int id) { a.SetID(id); }, CQorSharedAgent()},
                                    "v1/agents"));
    entitybodies::RegisterWriter(
        "v1/callcodes", "CallCode",
        MakeWriter<CQorSharedCallCode>({CQorCallCodeSerializator::g_Serializator, L"CallCodes", L"CALLCODE",
                                        [](CQorSharedCallCode& c, int id) { c.SetID(id); }, CQorSharedCallCode()},
                                       "v1/callcodes"));
    entitybodies::RegisterWriter(
        "v1/queues", "Queue",
        MakeWriter<CQorSharedQueue>({CQorQueueSerializator::g_Serializator, L"Queues", L"QueueID",
                                     [](CQorSharedQueue& q, int id) { q.SetID(id); }, CQorSharedQueue()},
                                    "v1/queues"));
    return true;
}();

}  // namespace

namespace entitybodies {

namespace {

struct WriterEntry {
    std::string entityType;
    Writer writer;
};

std::mutex& WritersLock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::string, WriterEntry>& Writers()
{
    static std::map<std::string, WriterEntry> writers;
    return writers;
}

}  // namespace

bool RegisterWriter(const std::string& base, const std::string& entityType, Writer writer)
{
    std::lock_guard hold(WritersLock());
    Writers()[base] = {entityType, std::move(writer)};
    return true;
}

}  // namespace entitybodies

bool EntityWrite(const std::string& method, const std::string& path, const std::string& body,
                 const std::wstring& connection, const std::set<std::string>& denied, entitybodies::WriteReply& reply,
                 std::string& entityType)
{
    const bool post = method == "POST";
    if (!post && method != "PUT" && method != "PATCH")
        return false;
    entitybodies::WriterEntry entry;
    std::string id;
    {
        std::lock_guard hold(entitybodies::WritersLock());
        // The longest base first: "v1/agents/groups" before "v1/agents".
        for (auto it = entitybodies::Writers().rbegin(); it != entitybodies::Writers().rend(); ++it) {
            const std::string& base = it->first;
            if (post && path == base) {
                entry = it->second;
                break;
            }
            if (!post && path.rfind(base + "/", 0) == 0 && entitybodies::IsIdText(path.substr(base.size() + 1))) {
                entry = it->second;
                id = path.substr(base.size() + 1);
                break;
            }
        }
    }
    if (!entry.writer)
        return false;
    entry.writer({connection, id, body, denied}, reply);
    entityType = entry.entityType;
    return true;
}
