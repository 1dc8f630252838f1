#include "entitybodies.h"

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbread.h"
#include "platform/textconv.h"
#include "sharedcore/settings/agentrightsserializator.h"
#include "sharedcore/settings/supervisorrightsserializator.h"

namespace entitybodies {

namespace {

struct Registry {
    std::mutex lock;
    std::map<std::string, Getter> collections;
    std::map<std::string, BindingsGetter> bindings;  // key: "<base>|<tail>"
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

bool IsId(const std::string& text)
{
    if (text.empty() || text.size() > 10 || text == "-")
        return false;
    for (size_t i = text[0] == '-' ? 1 : 0; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// Supervisor rights classes: one row per class and right.
void SupervisorRights(const std::wstring& connection, const std::string& id, int& status, std::string& body)
{
    CSupervisorRightsContainer classes;
    const std::wstring sql = L"SELECT d.RightsClassID, d.RightClassName, r.PropID, r.PropName, r.PropValue FROM "
                             L"SupervisorRightsClassDesc d LEFT JOIN SupervisorRightsClasses2 r ON r.RightsClassID = "
                             L"d.RightsClassID ORDER BY d.RightsClassID";
    CQorError e = ForEachRow(connection, sql, [&](CQorDBRead* read) {
        return GetSupervisorRightsSerializator(2).DBTo(nullptr, read, classes);
    });
    if (e.IsFailed()) {
        status = 500;
        body = DatabaseError(platform::WideToUtf8(e.GetDisplayName().GetString()));
        return;
    }
    std::vector<CSupervisorRights> items;
    classes.for_each([&](int, const CSupervisorRights& r) { items.push_back(r); });
    ListOrOne(items, id, [](JSONVALUE& out, const CSupervisorRights& r) { return JsonFromValue(out, r); }, status, body);
}

const bool g_rights = RegisterCollection("v1/supervisorrights", SupervisorRights);

// Agent rights classes: every class with its rights and custom tools.
void AgentRights(const std::wstring& connection, const std::string& id, int& status, std::string& body)
{
    std::map<int, CAgentRights> classes;
    CQorError e = LoadAgentRightsClasses(connection, classes);
    if (e.IsFailed()) {
        status = 500;
        body = DatabaseError(platform::WideToUtf8(e.GetDisplayName().GetString()));
        return;
    }
    std::vector<CAgentRights> items;
    for (const auto& [key, rights] : classes)
        items.push_back(rights);
    ListOrOne(items, id, [](JSONVALUE& out, const CAgentRights& r) { return JsonFromValue(out, r); }, status, body);
}

const bool g_agentRights = RegisterCollection("v1/agentrights", AgentRights);

}  // namespace

// Rows of the class's rights, then of its tools.
CQorError LoadAgentRightsClasses(const std::wstring& connection, std::map<int, CAgentRights>& stored)
{
    CAgentRightsContainer classes;
    const std::wstring sql =
        L"SELECT d.RightsClassID, d.RightClassName, r.PropID, r.PropName, r.PropValue, NULL AS CUSTOMTOOLTYPE, "
        L"NULL AS CUSTOMTOOLNAME, NULL AS CUSTOMTOOLDATA FROM agentrightsclassdesc d LEFT JOIN agentrightsclasses2 r "
        L"ON r.RightsClassID = d.RightsClassID UNION ALL SELECT d.RightsClassID, d.RightClassName, NULL, NULL, NULL, "
        L"t.CUSTOMTOOLTYPE, t.CUSTOMTOOLNAME, t.CUSTOMTOOLDATA FROM agentrightsclassdesc d JOIN AgentRightCustomTools t "
        L"ON t.RIGHTSCLASSID = d.RightsClassID";
    CQorError e = ForEachRow(connection, sql, [&](CQorDBRead* read) {
        return CQorAgentRightsSerializator::GetSerializator().DBTo(nullptr, read, classes);
    });
    classes.for_each([&](int id, const CAgentRights& r) { stored.emplace(id, r); });
    return e;
}

bool IsIdText(const std::string& text)
{
    return IsId(text);
}

bool RegisterCollection(const std::string& base, Getter getter)
{
    std::lock_guard hold(TheRegistry().lock);
    TheRegistry().collections[base] = std::move(getter);
    return true;
}

bool RegisterBindings(const std::string& base, BindingsGetter getter)
{
    return RegisterView(base, "bindings", std::move(getter));
}

bool RegisterView(const std::string& base, const std::string& tail, BindingsGetter getter)
{
    std::lock_guard hold(TheRegistry().lock);
    TheRegistry().bindings[base + "|" + tail] = std::move(getter);
    return true;
}

CQorError ForEachRow(const std::wstring& connection, const std::wstring& sql,
                     const std::function<CQorError(CQorDBRead*)>& row)
{
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    CQorError e = db->Open(0, nullptr, CString(connection.c_str()), 8);
    if (e.IsSuccess()) {
        boost::intrusive_ptr<CQorDBRead> read = db->CreateDBRead(CString(sql.c_str()), CString(), 0);
        e = read ? read->Execute(nullptr, INT_MAX, 0) : CQorError(L"no read");
        while (e.IsSuccess() && !read->IsEndOfData()) {
            e = row(read.get());
            if (e.IsSuccess())
                e = read->MoveNextNoEOF();
        }
        if (read)
            read->Close();
    }
    db->Close();
    return e;
}

std::string Text(const JSONVALUE& value)
{
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> w(text);
    value.Accept(w);
    return text.GetString();
}

std::string DatabaseError(const std::string& failure)
{
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> w(text);
    w.StartObject();
    w.Key("error");
    w.String("Database error");
    w.Key("details");
    w.StartArray();
    w.String(failure.c_str());
    w.EndArray();
    w.EndObject();
    return text.GetString();
}

}  // namespace entitybodies

bool EntityGet(const std::string& path, const std::wstring& connection, int& status, std::string& body)
{
    using namespace entitybodies;
    Getter collection;
    BindingsGetter bindings;
    std::string id;
    int bindingsId = 0;
    {
        std::lock_guard hold(TheRegistry().lock);
        // "<base>/<id>/<tail>"
        const size_t last = path.rfind('/');
        const size_t middle = last == std::string::npos || last == 0 ? std::string::npos : path.rfind('/', last - 1);
        if (middle != std::string::npos && IsId(path.substr(middle + 1, last - middle - 1))) {
            auto it = TheRegistry().bindings.find(path.substr(0, middle) + "|" + path.substr(last + 1));
            if (it == TheRegistry().bindings.end())
                return false;
            bindings = it->second;
            bindingsId = std::stoi(path.substr(middle + 1, last - middle - 1));
        } else {
            for (const auto& [base, getter] : TheRegistry().collections) {
                if (path == base) {
                    collection = getter;
                    break;
                }
                if (path.rfind(base + "/", 0) == 0 && IsId(path.substr(base.size() + 1))) {
                    collection = getter;
                    id = path.substr(base.size() + 1);
                    break;
                }
            }
        }
    }
    if (bindings) {
        bindings(connection, bindingsId, status, body);
        return true;
    }
    if (collection) {
        collection(connection, id, status, body);
        // As the generic rows answer a missing entity: its path in the details.
        if (status == 404) {
            rapidjson::CrtAllocator allocator;
            JSONVALUE error(rapidjson::kObjectType);
            JSONVALUE details(rapidjson::kArrayType);
            details.PushBack(JSONVALUE(path.c_str(), static_cast<rapidjson::SizeType>(path.size()), allocator), allocator);
            error.AddMember("error", "Not found", allocator);
            error.AddMember("details", details, allocator);
            body = Text(error);
        }
        return true;
    }
    return false;
}
