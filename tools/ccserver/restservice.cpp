#include "restservice.h"

#include <algorithm>
#include <cstdlib>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "baselib/security/qorhttprequest.h"
#include "corevalues/services/qoremailmessage.h"
#include "platform/textconv.h"
#include "baselib/security/qorhttpresponse.h"
#include "netlink/connect/multisockmessage.h"
#include "netlink/connect/sockhttp.h"
#include "entitybodies.h"
#include "queuebindings.h"
#include "ownerbindings.h"
#include "serverlog.h"

namespace {

struct Resource {
    const char* path;        // lower case
    const char* table;
    const char* key;         // null: a list without single entities
    const char* entityType;  // the notification's Data.Type
    std::vector<std::string> hidden;  // lower case; never sent
};

const std::vector<Resource>& Resources()
{
    static const std::vector<Resource> resources = {
        {"v1/agents/groups", "Groups", "GROUPID", "AgentsGroup", {}},
        {"v1/agents", "Agents", "AgentID", "Agent", {"agentpin", "passwordinstance", "sip_ha1"}},
        {"v1/projects", "tblProjects", "tblProjectID", "project", {}},
        {"v1/pauses", "EventTypes", "EventID", "pause", {}},
        {"v1/queues", "Queues", "QueueID", "Queue", {}},
        {"v1/callcodes", "CallCodes", "CALLCODE", "CallCode", {}},
        {"v1/treecallcodes", "tblTreeCallCodes", nullptr, "TreeCallCode", {}},
        {"v1/callcodesbindings", "CallCodesBindings", nullptr, "CallCodeBindings", {}},
        {"v1/sharedemailaccounts", "emailsharedaccounts", "ShareID", "SharedEmailAccounts", {"password"}},
        {"v1/scheduledtasks", "ScheduledTasks", "ScheduleID", "ScheduledTasks", {}},
        {"v1/failovers", "tbl_FailOverServers", "ServerID", "FailOver", {}},
        {"v1/agentrights", "agentrightsclassdesc", "RightsClassID", "AgRightsClass", {}},
        {"v1/supervisorrights", "SupervisorRightsClassDesc", "RightsClassID", "SupervisorRightsClass", {}},
    };
    return resources;
}

// Read-only views of binding tables under an entity: "<base>/{id}/<tail>",
// id -1 for every row.
struct BindingView {
    const char* base;    // lower case
    const char* tail;    // lower case
    const char* table;
    const char* column;  // the column the id selects
};

const std::vector<BindingView>& BindingViews()
{
    static const std::vector<BindingView> views = {
        {"v1/projects", "bindings", "tblProjectsBindings", "ProjectID"},
        {"v1/projects", "agents", "tblProjectsBindings", "ProjectID"},
        {"v1/pauses", "bindings", "tblEventBindings", "EventID"},
        {"v1/queues", "bindings", "newAgentBindings", "QueueID"},
        {"v1/queues", "agents", "newAgentBindings", "QueueID"},
        {"v1/agents/groups", "bindings", "GroupsBindings", "GROUPID"},
        {"v1/agents", "projects", "tblProjectsBindings", "ObjectID"},
    };
    return views;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsInteger(const std::string& text)
{
    if (text.empty() || text.size() > 10)
        return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

std::string ErrorBody(const std::string& error, const std::vector<std::string>& details = {})
{
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    w.StartObject();
    w.Key("error");
    w.String(error.c_str());
    w.Key("details");
    w.StartArray();
    for (const std::string& d : details)
        w.String(d.c_str());
    w.EndArray();
    w.EndObject();
    return out.GetString();
}

void WriteRow(rapidjson::Writer<rapidjson::StringBuffer>& w, const CStoreResult& result, size_t row,
              const std::vector<std::string>& hidden)
{
    w.StartObject();
    for (size_t c = 0; c < result.columns.size(); ++c) {
        const CStoreColumn& column = result.columns[c];
        if (std::find(hidden.begin(), hidden.end(), Lower(column.name)) != hidden.end())
            continue;
        w.Key(column.name.c_str());
        const std::optional<std::string>& value = result.rows[row][c];
        if (!value)
            w.Null();
        else if (column.numeric)
            w.Int64(std::strtoll(value->c_str(), nullptr, 10));
        else
            w.String(value->c_str());
    }
    w.EndObject();
}

std::string Header(const CQorHttpRequest& request, const char* name)
{
    std::vector<CQorHttpMessage::T_HeaderField> fields;
    if (request.GetHeaderField(std::string(name), fields) && !fields.empty())
        return fields[0].value;
    return {};
}

// The request's Basic user and password, encoded again, are the credential.
bool Authorized(const CQorHttpRequest& request, const std::string& credential)
{
    std::wstring user;
    std::wstring password;
    const auto& authorization = request.GetAuthorization();
    if (!authorization.GetField(CQorHttpMessage::AUTH_USERNAME, user) ||
        !authorization.GetField(CQorHttpMessage::AUTH_PASSWD, password))
        return false;
    const std::string pair = platform::WideToUtf8(user) + ":" + platform::WideToUtf8(password);
    return CQorEMailMessage::EncodeBase64(pair.data(), pair.size(), false) == credential;
}

std::string BodyOf(const CQorHttpRequest& request)
{
    const auto& body = request.GetBody();
    return body.data ? std::string(reinterpret_cast<const char*>(body.data->GetReadBuffer(0)), body.GetSize())
                     : std::string();
}

}  // namespace

CRestService::CRestService(CCentreStore& store, const CRestSettings& settings) : m_store(store), m_settings(settings)
{
}

CRestService::~CRestService()
{
    Stop();
}

bool CRestService::Start()
{
    m_processor = new CCommandProcessor(TRUE, CString(L"ccserver REST"));
    if (m_processor->StartProcessor(10000).IsFailed())
        return false;
    SetCommandProcessor(m_processor);
    m_poller = std::thread([this] { PollLoop(); });
    return true;
}

void CRestService::Stop()
{
    {
        std::lock_guard lock(m_lock);
        if (m_stop)
            return;
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_poller.joinable())
        m_poller.join();
    SetCommandProcessor(nullptr);
    if (m_processor)
        m_processor->StopProcessor(10000);
}

BOOL CRestService::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (command->GetCommandID() != QORMESSAGE_MULTI_SOCK_HTTP_REQUEST)
        return CCommandTarget::ProcessCommand(command);
    auto* data = dynamic_cast<CSockHttpRequestData*>(command->GetCommandData());
    if (data == nullptr || !data->m_data.first || !data->m_data.second)
        return TRUE;
    const std::shared_ptr<CQorHttpRequest>& request = data->m_data.second;
    std::string uri = request->GetResourceUri();
    std::string query;
    if (const size_t q = uri.find('?'); q != std::string::npos) {
        query = uri.substr(q + 1);
        uri.erase(q);
    }
    while (!uri.empty() && uri[0] == '/')
        uri.erase(0, 1);
    const std::string path = Lower(uri);
    const std::string method = request->GetVerb();
    bool held = false;
    long after = 0;
    Reply reply = Handle(*request, method, path, query, held, after);
    if (held) {
        std::lock_guard lock(m_lock);
        m_pending.push_back({data->m_data.first, request, after,
                             std::chrono::steady_clock::now() + std::chrono::seconds(m_settings.pollSeconds)});
        m_wake.notify_all();
        return TRUE;
    }
    CServerLog::Instance().Note("rest " + method + " " + path + " " + std::to_string(reply.status) + " agent " +
                                Header(*request, "User-Agent"));
    if (m_settings.slowMs > 0) {
        std::lock_guard lock(m_lock);
        m_delayed.push_back({data->m_data.first, request, reply,
                             std::chrono::steady_clock::now() + std::chrono::milliseconds(m_settings.slowMs)});
        m_wake.notify_all();
        return TRUE;
    }
    Send(data->m_data.first, request, reply);
    return TRUE;
}

void CRestService::Send(const boost::intrusive_ptr<CSockBase>& socket, const std::shared_ptr<CQorHttpRequest>& request,
                        const Reply& reply)
{
    CQorHttpMessage::HTTPOptions options = socket->GetHttpParams() ? socket->GetHttpParams()->GetHttpOptions()
                                                                   : CQorHttpMessage::HTTPOptions();
    // The double sets its own ETags (the long poll's notification ids).
    options.useEtag = false;
    options.allowCompression = false;
    auto response = std::make_shared<CQorHttpResponse>(request, options);
    response->SetResponseCode(reply.status);
    if (!reply.body.empty())
        response->SetBody(reply.body, CQorHttpMessage::CONTENT_TYPE_JSON, 65001);
    if (!reply.etag.empty())
        response->SetHeaderField("ETag", "\"" + reply.etag + "\"");
    socket->Write(response, nullptr, SOCK_ASYNC, INFINITE);
}

CRestService::Reply CRestService::Handle(const CQorHttpRequest& request, const std::string& method,
                                         const std::string& path, const std::string& query, bool& held, long& after)
{
    if (!Authorized(request, m_settings.credential))
        return {401, ErrorBody("Unauthorized"), {}};
    for (const auto& [prefix, status] : m_settings.faults)
        if (path.rfind(prefix, 0) == 0)
            return {status, ErrorBody("Scripted fault"), {}};

    if (path == "v1/notifications") {
        if (method == "POST" && m_settings.injectNotifications) {
            // A test posts a notification of its own: {"Type", "Data": {"ID", "URL", "Type"}}.
            rapidjson::Document note;
            const std::string text = BodyOf(request);
            note.Parse(text.c_str(), text.size());
            if (note.HasParseError() || !note.IsObject() || !note.HasMember("Type") || !note["Type"].IsString() ||
                !note.HasMember("Data") || !note["Data"].IsObject())
                return {400, ErrorBody("Not a notification"), {}};
            const rapidjson::Value& data = note["Data"];
            const long entity = data.HasMember("ID") && data["ID"].IsInt() ? data["ID"].GetInt() : 0;
            const std::string url = data.HasMember("URL") && data["URL"].IsString() ? data["URL"].GetString() : "";
            const std::string type = data.HasMember("Type") && data["Type"].IsString() ? data["Type"].GetString() : "";
            Notify(note["Type"].GetString(), type, entity, url);
            return {201, text, {}};
        }
        if (method != "GET")
            return {405, ErrorBody("Method not allowed"), {}};
        std::string etag = Header(request, "If-None-Match");
        etag.erase(std::remove(etag.begin(), etag.end(), '"'), etag.end());
        after = IsInteger(etag) ? std::strtol(etag.c_str(), nullptr, 10) : 0;
        long last = after;
        const std::string list = NotificationsAfter(after, last);
        if (last > after)
            return {200, list, std::to_string(last)};
        if (Lower(query).find("querytype=longpoll") != std::string::npos) {
            held = true;
            return {};
        }
        return {304, {}, std::to_string(after)};
    }

    CQueueBindingsAnswer bindings;
    if (HandleQueueBindings(m_store, method, path, BodyOf(request), m_settings.deniedWrites, bindings)) {
        for (long queue : bindings.changedQueues)
            Notify("Update", "QueueBindings", queue, "v1/queues/" + std::to_string(queue) + "/bindings");
        return {bindings.status, bindings.body, {}};
    }

    if (!m_settings.connection.empty()) {
        entitybodies::CollectionReply collection;
        std::string collectionType;
        if (CollectionWrite(method, path, BodyOf(request), m_settings.connection, m_settings.deniedWrites, collection,
                            collectionType)) {
            std::string base = path;
            if (!base.empty() && base.back() == '/')
                base.pop_back();
            if (collection.changed)
                Notify("Update", collectionType, -1, base);
            return {collection.status, collection.body, {}};
        }
    }

    if (!m_settings.connection.empty()) {
        entitybodies::WriteReply written;
        std::string writtenType;
        if (EntityWrite(method, path, BodyOf(request), m_settings.connection, m_settings.deniedWrites, written,
                        writtenType)) {
            if (written.status == 200 || written.status == 201)
                Notify("Update", writtenType, written.id,
                       written.status == 201 ? path + "/" + std::to_string(written.id) : path);
            return {written.status, written.body, {}};
        }
    }

    if (method == "GET" && !m_settings.connection.empty()) {
        Reply entity;
        if (EntityGet(path, m_settings.connection, entity.status, entity.body))
            return entity;
    }

    COwnerBindingsChange ownerChange;
    if (OwnerBindingsPut(m_store, method, path, BodyOf(request), ownerChange)) {
        if (ownerChange.status == 200)
            Notify("Update", ownerChange.entityType, ownerChange.ownerId, ownerChange.url);
        return {ownerChange.status, ownerChange.body, {}};
    }

    for (const BindingView& view : BindingViews()) {
        const std::string base = std::string(view.base) + "/";
        const std::string tail = std::string("/") + view.tail;
        if (path.rfind(base, 0) != 0 || path.size() <= base.size() + tail.size() ||
            path.compare(path.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        const std::string which = path.substr(base.size(), path.size() - base.size() - tail.size());
        if (!IsInteger(which))
            continue;
        if (method != "GET")
            return {405, ErrorBody("Method not allowed"), {}};
        CStoreResult result;
        std::string failure;
        const bool all = which == "-1";
        if (!m_store.Query(std::string("SELECT * FROM ") + view.table + (all ? "" : std::string(" WHERE ") + view.column + " = ?"),
                           all ? std::vector<std::optional<std::string>>{} : std::vector<std::optional<std::string>>{which},
                           result, failure))
            return {500, ErrorBody("Database error", {failure}), {}};
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> w(text);
        w.StartArray();
        for (size_t row = 0; row < result.rows.size(); ++row)
            WriteRow(w, result, row, {});
        w.EndArray();
        return {200, text.GetString(), {}};
    }

    // The resource, and an id after it.
    const Resource* resource = nullptr;
    std::string id;
    for (const Resource& r : Resources()) {
        const std::string base = r.path;
        if (path == base) {
            resource = &r;
            break;
        }
        if (path.rfind(base + "/", 0) == 0 && r.key != nullptr) {
            const std::string rest = path.substr(base.size() + 1);
            if (IsInteger(rest)) {
                resource = &r;
                id = rest;
                break;
            }
        }
    }
    if (resource == nullptr)
        return {404, ErrorBody("No such resource", {path}), {}};
    const std::vector<CStoreColumn> columns = m_store.Columns(resource->table);
    if (columns.empty())
        return {500, ErrorBody("The database does not answer"), {}};
    const std::string table = resource->table;
    const std::string key = resource->key != nullptr ? resource->key : "";
    auto select = [&](const std::string& which, Reply& out) {
        CStoreResult result;
        std::string failure;
        const std::string sql = "SELECT * FROM " + table + (which.empty() ? "" : " WHERE " + key + " = ?") +
                                (key.empty() ? "" : " ORDER BY " + key);
        if (!m_store.Query(sql, which.empty() ? std::vector<std::optional<std::string>>{}
                                               : std::vector<std::optional<std::string>>{which},
                           result, failure)) {
            out = {500, ErrorBody("Database error", {failure}), {}};
            return false;
        }
        if (!which.empty() && result.rows.empty()) {
            out = {404, ErrorBody("Not found", {path}), {}};
            return false;
        }
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> w(text);
        if (which.empty())
            w.StartArray();
        for (size_t row = 0; row < result.rows.size(); ++row)
            WriteRow(w, result, row, resource->hidden);
        if (which.empty())
            w.EndArray();
        out = {200, text.GetString(), {}};
        return true;
    };

    Reply reply;
    if (method == "GET") {
        select(id, reply);
        return reply;
    }
    if (resource->key == nullptr)
        return {405, ErrorBody("Method not allowed"), {}};

    if (method == "DELETE") {
        if (id.empty())
            return {405, ErrorBody("Method not allowed"), {}};
        if (!select(id, reply))
            return reply;
        const std::string resourceName = std::string(resource->path).substr(3);
        if (m_settings.deniedWrites.count(Lower(resourceName) + ".*"))
            return {403, ErrorBody("Forbidden", {"*"}), {}};
        std::string failure;
        if (m_store.Execute("DELETE FROM " + table + " WHERE " + key + " = ?", {id}, failure) < 0)
            return {500, ErrorBody("Database error", {failure}), {}};
        Notify("Delete", resource->entityType, std::strtol(id.c_str(), nullptr, 10), std::string(resource->path) + "/" + id);
        return reply;
    }

    if (method != "PUT" && method != "PATCH" && method != "POST")
        return {405, ErrorBody("Method not allowed"), {}};
    if ((method == "POST") != id.empty())
        return {405, ErrorBody("Method not allowed"), {}};
    rapidjson::Document body;
    const std::string text = BodyOf(request);
    body.Parse(text.c_str(), text.size());
    if (body.HasParseError() || !body.IsObject())
        return {400, ErrorBody("The body is not a JSON object"), {}};

    // Members map to columns by name, without regard to case.
    std::vector<std::string> unknown;
    std::vector<std::string> denied;
    std::vector<std::pair<std::string, std::optional<std::string>>> values;
    const std::string resourceName = Lower(std::string(resource->path).substr(3));
    for (auto member = body.MemberBegin(); member != body.MemberEnd(); ++member) {
        const std::string name = member->name.GetString();
        auto column = std::find_if(columns.begin(), columns.end(),
                                   [&](const CStoreColumn& c) { return Lower(c.name) == Lower(name); });
        if (column == columns.end()) {
            unknown.push_back(name);
            continue;
        }
        if (Lower(column->name) == Lower(key))
            continue;
        if (m_settings.deniedWrites.count(resourceName + "." + Lower(column->name)) ||
            m_settings.deniedWrites.count(resourceName + ".*")) {
            denied.push_back(column->name);
            continue;
        }
        const rapidjson::Value& v = member->value;
        std::optional<std::string> value;
        if (v.IsString())
            value = v.GetString();
        else if (v.IsInt64())
            value = std::to_string(v.GetInt64());
        else if (v.IsBool())
            value = v.GetBool() ? "1" : "0";
        else if (v.IsDouble())
            value = std::to_string(v.GetDouble());
        else if (!v.IsNull()) {
            unknown.push_back(name);
            continue;
        }
        values.emplace_back(column->name, value);
    }
    if (!denied.empty())
        return {403, ErrorBody("Forbidden", denied), {}};
    if (!unknown.empty())
        return {400, ErrorBody("Unknown members", unknown), {}};

    std::string failure;
    if (method == "POST") {
        CStoreResult next;
        if (!m_store.Query("SELECT COALESCE(MAX(" + key + "), 0) + 1 FROM " + table, {}, next, failure) ||
            next.rows.empty() || !next.rows[0][0])
            return {500, ErrorBody("Database error", {failure}), {}};
        id = *next.rows[0][0];
        std::string names = key;
        std::string marks = "?";
        std::vector<std::optional<std::string>> params = {id};
        for (const auto& [name, value] : values) {
            names += ", " + name;
            marks += ", ?";
            params.push_back(value);
        }
        if (m_store.Execute("INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")", params, failure) < 0)
            return {400, ErrorBody("The entity was not stored", {failure}), {}};
        select(id, reply);
        reply.status = 201;
        Notify("Update", resource->entityType, std::strtol(id.c_str(), nullptr, 10), std::string(resource->path) + "/" + id);
        return reply;
    }
    if (!select(id, reply))
        return reply;
    if (!values.empty()) {
        std::string sets;
        std::vector<std::optional<std::string>> params;
        for (const auto& [name, value] : values) {
            sets += (sets.empty() ? "" : ", ") + name + " = ?";
            params.push_back(value);
        }
        params.emplace_back(id);
        if (m_store.Execute("UPDATE " + table + " SET " + sets + " WHERE " + key + " = ?", params, failure) < 0)
            return {400, ErrorBody("The entity was not stored", {failure}), {}};
    }
    select(id, reply);
    Notify("Update", resource->entityType, std::strtol(id.c_str(), nullptr, 10), std::string(resource->path) + "/" + id);
    return reply;
}

void CRestService::Notify(const std::string& type, const std::string& entityType, long entityID, const std::string& url)
{
    std::lock_guard lock(m_lock);
    const long id = m_notifications.empty() ? 1 : m_notifications.back().id + 1;
    m_notifications.push_back({id, type, entityType, entityID, url});
    m_wake.notify_all();
}

std::string CRestService::NotificationsAfter(long after, long& last)
{
    std::lock_guard lock(m_lock);
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> w(text);
    w.StartArray();
    for (const Notification& n : m_notifications) {
        if (n.id <= after)
            continue;
        w.StartObject();
        w.Key("ID");
        w.Int64(n.id);
        w.Key("Type");
        w.String(n.type.c_str());
        w.Key("Data");
        w.StartObject();
        w.Key("ID");
        w.Int64(n.entityID);
        w.Key("URL");
        w.String(n.url.c_str());
        w.Key("Type");
        w.String(n.entityType.c_str());
        w.EndObject();
        w.EndObject();
        last = n.id;
    }
    w.EndArray();
    return text.GetString();
}

void CRestService::PollLoop()
{
    std::unique_lock lock(m_lock);
    while (!m_stop) {
        m_wake.wait_for(lock, std::chrono::milliseconds(100));
        const long newest = m_notifications.empty() ? 0 : m_notifications.back().id;
        const auto now = std::chrono::steady_clock::now();
        std::vector<Delayed> ready;
        for (auto it = m_delayed.begin(); it != m_delayed.end();) {
            if (it->due <= now || m_stop) {
                ready.push_back(*it);
                it = m_delayed.erase(it);
            } else {
                ++it;
            }
        }
        std::vector<Pending> due;
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (newest > it->after || it->deadline <= now || m_stop) {
                due.push_back(*it);
                it = m_pending.erase(it);
            } else {
                ++it;
            }
        }
        lock.unlock();
        for (const Delayed& d : ready)
            Send(d.socket, d.request, d.reply);
        for (const Pending& p : due) {
            long last = p.after;
            const std::string list = NotificationsAfter(p.after, last);
            Reply reply = last > p.after ? Reply{200, list, std::to_string(last)} : Reply{304, {}, std::to_string(p.after)};
            CServerLog::Instance().Note("rest GET v1/notifications " + std::to_string(reply.status));
            Send(p.socket, p.request, reply);
        }
        lock.lock();
    }
}
