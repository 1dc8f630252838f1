// The shared e-mail accounts (the password in its encrypted form, never the
// clear text), the call codes, the call-code trees and their bindings to
// queues, in the program's JSON form.
#include <set>

#include "entitybodies.h"
#include "dbaccess/ops/dbread.h"
#include "platform/textconv.h"
#include "sharedcore/entities/callcodearrays.h"
#include "sharedcore/entities/emailaccounts.h"
#include "sharedcore/entities/projects.h"
#include "sharedcore/framework/jsonconversion.h"
#include "sharedcore/entities/entitydbread.h"
#include "sharedcore/framework/zunenums.h"

namespace {

using entitybodies::DatabaseError;

void Failed(const CQorError& e, int& status, std::string& body)
{
    status = 500;
    body = DatabaseError(platform::WideToUtf8(e.GetDisplayName().GetString()));
}

template <class T, class S>
CQorError ReadRows(const std::wstring& connection, const std::wstring& sql, const S& serializator, std::vector<T>& out)
{
    return QorReadEntities<T>(CString(connection.c_str()), CString(sql.c_str()), serializator,
                              [&](T&& entity) { out.push_back(entity); });
}

const bool g_registered = [] {
    entitybodies::RegisterCollection("v1/sharedemailaccounts",
                                     [](const std::wstring& c, const std::string& id, int& s, std::string& b) {
        CSharedEmailAccounts accounts;
        CQorError e = accounts.LoadFromDB(c);
        if (e.IsFailed())
            return Failed(e, s, b);
        std::vector<CQorEmailAccount> items;
        accounts.for_each([&](int, const CQorEmailAccount& a) { items.push_back(a); });
        entitybodies::ListOrOne(items, id, [](JSONVALUE& out, const CQorEmailAccount& a) { return JsonFromValue(out, a); },
                                s, b);
    });
    entitybodies::RegisterCollection("v1/callcodes", [](const std::wstring& c, const std::string& id, int& s, std::string& b) {
        const CQorCallCodeSerializator& serializator = CQorCallCodeSerializator::g_Serializator;
        std::vector<CQorSharedCallCode> items;
        CQorError e = ReadRows(c, serializator.GetDBStructure(CQorSharedCallCode()).select(DB_TYPE_MARIADB), serializator,
                               items);
        if (e.IsFailed())
            return Failed(e, s, b);
        entitybodies::ListOrOne(items, id,
                                [](JSONVALUE& out, const CQorSharedCallCode& code) { return JsonFromValue(out, code); }, s, b);
    });
    // A tree's rows come root first, every node after its parent (the
    // numbering the program stores).
    entitybodies::RegisterCollection("v1/treecallcodes", [](const std::wstring& c, const std::string& id, int& s,
                                                             std::string& b) {
        std::vector<CQorSharedTreeCallCodesNode> rows;
        CQorError e = ReadRows(c, L"SELECT * FROM tblTreeCallCodes ORDER BY TREEID, NODEID",
                               CQorTreeCallCodeSerializator::g_Serializator, rows);
        if (e.IsFailed())
            return Failed(e, s, b);
        CQorSharedTreeCallCodesArray trees;
        std::map<int, std::vector<CTreeNodeData>> byTree;
        for (const auto& row : rows)
            byTree[row.GetTreeID()].push_back(row.GetNodeData());
        std::vector<CQorSharedTreeCallCodesNode> items;
        for (const auto& [tree, data] : byTree) {
            trees.ConstructTreeCallCodesStructure(tree, data);
            items.push_back(*trees.GetTreeCallCodesByID(tree));
        }
        entitybodies::ListOrOne(items, id,
                                [](JSONVALUE& out, const CQorSharedTreeCallCodesNode& tree) { return JsonFromValue(out, tree); },
                                s, b);
    });
    entitybodies::RegisterCollection("v1/callcodesbindings",
                                     [](const std::wstring& c, const std::string& id, int& s, std::string& b) {
        std::vector<CQorSharedCallCodeBinding> items;
        CQorError e = ReadRows(c, L"SELECT * FROM CallCodesBindings ORDER BY CALLCODE, QUEUEID, CALLCODETYPE",
                               CQorCallCodeBindingSerializator::g_Serializator, items);
        if (e.IsFailed())
            return Failed(e, s, b);
        if (!id.empty()) {
            s = 404;
            b = R"({"error":"Not found","details":[]})";
            return;
        }
        rapidjson::CrtAllocator allocator;
        JSONVALUE list(rapidjson::kArrayType);
        for (const auto& binding : items) {
            JSONVALUE element;
            if (!JsonFromValue(element, binding)) {
                s = 500;
                b = R"({"error":"The binding cannot be written","details":[]})";
                return;
            }
            list.PushBack(element, allocator);
        }
        s = 200;
        b = entitybodies::Text(list);
    });
    // The projects an agent works with: those it is bound to itself and
    // those of its groups, each once, as [{"Entity": {project}}].
    entitybodies::RegisterView("v1/agents", "projects", [](const std::wstring& c, int id, int& s, std::string& b) {
        std::set<int> projects;
        CQorError e = entitybodies::ForEachRow(
            c,
            L"SELECT pb.ProjectID, pb.ObjectID, pb.ObjectType, gb.AGENTID FROM tblProjectsBindings pb LEFT JOIN "
            L"GroupsBindings gb ON pb.ObjectType = 2 AND gb.GROUPID = pb.ObjectID",
            [&](CQorDBRead* read) {
                int values[4] = {0, 0, 0, -1};
                for (short i = 0; i < 4; ++i) {
                    CString text;
                    int null = 0;
                    CQorError f = read->GetFieldValue(i, text, null);
                    if (f.IsFailed())
                        return f;
                    if (!null)
                        values[i] = static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
                }
                const bool direct = values[2] == BIND_ENTITY_AGENT && values[1] == id;
                const bool throughGroup = values[2] == BIND_ENTITY_GROUP && values[3] == id;
                if (direct || throughGroup)
                    projects.insert(values[0]);
                return CQorError();
            });
        if (e.IsFailed())
            return Failed(e, s, b);
        rapidjson::CrtAllocator allocator;
        JSONVALUE list(rapidjson::kArrayType);
        for (int project : projects) {
            JSONVALUE entity;
            _json_conversion_type<T_BindingEntity>::JsonFromValue(entity, T_BindingEntity(project, BIND_ENTITY_PROJECT));
            JSONVALUE element(rapidjson::kObjectType);
            element.AddMember("Entity", entity, allocator);
            list.PushBack(element, allocator);
        }
        s = 200;
        b = entitybodies::Text(list);
    });
    return true;
}();

}  // namespace
