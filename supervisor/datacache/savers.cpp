#include "supervisor/datacache/savers.h"

#include "corevalues/services/zunlogger.h"
#include "sharedcore/entities/agentgroups.h"
#include "sharedcore/entities/agentserializator.h"
#include "sharedcore/entities/callcodes.h"
#include "sharedcore/entities/projects.h"
#include "sharedcore/entities/queues.h"
#include "sharedcore/serverlink/restclient.h"
#include "supervisor/datacache/cacherest.h"

namespace qorCache {

CString RestFailureText(const CQorRestResponse* response)
{
    if (response == nullptr)
        return CString(L"No answer from the server");
    CString text(CStringA(response->GetError().c_str()));
    if (response->isLocalError())
        return text;
    if (text.IsEmpty())
        text.Format(L"Http Error: %d", response->GetHttpCode());
    text += L"\n";
    text += CString(response->FormatErrorDetails().c_str());
    return text;
}

bool SaveEntityJson(const std::string& body, const CString& path, HWND parent, CStringArray* errors,
                    const char* method, JSONVALUE* answer)
{
    (void)parent;
    std::shared_ptr<CQorRestResponse> response = WaitForRest(RestSend(method, path, body));
    if (response && response->IsSuccess()) {
        if (answer != nullptr)
            answer->CopyFrom(response->GetBody(), rapidjson::GetJSONAllocator());
        return true;
    }
    const CString text = RestFailureText(response.get());
    CString line;
    line.Format(L"%S %s: %s", method, path.GetString(), text.GetString());
    CZunLogger::GetInstance().LogDirect(CString(L"SaveEntityJson"), 4, line);
    if (errors != nullptr)
        errors->Add(text);
    else
        ShowMessage(text);
    return false;
}

bool RestPut(const JSONVALUE& body, const CString& path, HWND parent, CStringArray* errors)
{
    return SaveEntityJson(Json::ToString<std::string>(body), path, parent, errors, "PUT");
}

bool DeleteEntity(const CString& path, const std::string& body, HWND parent, CStringArray* errors)
{
    return SaveEntityJson(body, path, parent, errors, "DELETE");
}

namespace {

// The save of every entity kind: whole with POST when it is new (then the
// server's id is taken from the answer's id member), else the differences
// with PUT to the collection path and the id.
template <class T, class Serializer, class GetId, class SetId>
bool SaveThroughSerializer(const Serializer& serializer, T& changed, const T& old, bool isNew, const wchar_t* collection,
                           const char* idName, GetId getId, SetId setId, HWND parent, bool whole = false)
{
    JSONVALUE body;
    const bool written = isNew || whole ? serializer.JsonFrom(changed, body)
                                        : serializer.JsonFromDifferences(changed, &old, body);
    if (!written) {
        ShowMessage(CString(L"The changes could not be written"));
        return false;
    }
    if (isNew) {
        JSONVALUE answer;
        if (!SaveEntityJson(Json::ToString<std::string>(body), CString(collection), parent, nullptr, "POST", &answer))
            return false;
        const JSONVALUE& id = Json::getMember(static_cast<const JSONVALUE&>(answer), idName);
        if (id.IsInt())
            setId(changed, id.GetInt());
        return true;
    }
    if (body.IsNull() || (body.IsObject() && body.MemberCount() == 0))
        return true;
    CString path;
    path.Format(L"%s/%d", collection, getId(changed));
    return SaveEntityJson(Json::ToString<std::string>(body), path, parent, nullptr, "PUT");
}

}  // namespace

bool SaveGroup(CAgentsGroup& changed, const CAgentsGroup& old, HWND parent)
{
    return SaveThroughSerializer(
        CAgentsGroupSerializator::g_Serializator, changed, old, changed.GetID() == NO_AGENTS_GROUP_ID,
        L"v1/agents/groups", "ID", [](const CAgentsGroup& g) { return g.GetID(); },
        [](CAgentsGroup& g, int id) { g.SetGroupID(id); }, parent);
}

bool SaveQueue(CQorSharedQueue& changed, const CQorSharedQueue& old, HWND parent)
{
    return SaveThroughSerializer(
        CQorQueueSerializator::g_Serializator, changed, old, changed.GetID() == -1, L"v1/queues", "ID",
        [](const CQorSharedQueue& q) { return q.GetID(); }, [](CQorSharedQueue& q, int id) { q.SetID(id); }, parent);
}

bool SaveAgent(CQorSharedAgent& changed, const CQorSharedAgent& old, HWND parent)
{
    return SaveThroughSerializer(
        CQorAgentSerializator::g_Serializator, changed, old, changed.GetID() == -1, L"v1/agents", "ID",
        [](const CQorSharedAgent& a) { return a.GetID(); }, [](CQorSharedAgent& a, int id) { a.SetID(id); }, parent);
}

bool SaveProject(CQorProject& changed, const CQorProject& old, HWND parent)
{
    return SaveThroughSerializer(
        CQorProjectSerializator::g_Serializator, changed, old, changed.GetID() == -1, L"v1/projects", "ID",
        [](const CQorProject& p) { return p.GetID(); }, [](CQorProject& p, int id) { p.SetID(id); }, parent);
}

bool SavePauseType(CEventType& changed, const CEventType& old, HWND parent)
{
    return SaveThroughSerializer(
        CQorEventSerializator::g_Serializator, changed, old, changed.GetID() == -1, L"v1/pauses", "ID",
        [](const CEventType& e) { return e.GetID(); }, [](CEventType& e, int id) { e.SetID(id); }, parent);
}

bool SaveCallCode(CQorSharedCallCode& changed, const CQorSharedCallCode& old, HWND parent)
{
    // A previous version that was never saved gives no base to compare with.
    return SaveThroughSerializer(
        CQorCallCodeSerializator::g_Serializator, changed, old, changed.GetID() == -1, L"v1/callcodes", "ID",
        [](const CQorSharedCallCode& c) { return c.GetID(); }, [](CQorSharedCallCode& c, int id) { c.SetID(id); },
        parent, old.GetID() == -1);
}

bool SaveTreeCallCode(CQorSharedTreeCallCodesNode& changed, const CQorSharedTreeCallCodesNode& old, HWND parent)
{
    return SaveThroughSerializer(
        CQorTreeCallCodeSerializator::g_Serializator, changed, old, changed.GetTreeID() == -1, L"v1/treecallcodes",
        "TreeID", [](const CQorSharedTreeCallCodesNode& t) { return t.GetTreeID(); },
        [](CQorSharedTreeCallCodesNode& t, int id) { t.SetTreeID(id); }, parent, true);
}

}  // namespace qorCache
