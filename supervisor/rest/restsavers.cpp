#include "supervisor/rest/restsavers.h"

#include <exception>

#include "baselib/sysinfo/utils.h"
#include "corevalues/services/qortaskprogress.h"
#include "corevalues/services/zunlogger.h"
#include "platform/textconv.h"
#include "platform/ui/wnd.h"
#include "sharedcore/entities/agentgroups.h"
#include "sharedcore/entities/agentserializator.h"
#include "sharedcore/entities/callcodes.h"
#include "sharedcore/entities/projects.h"
#include "sharedcore/entities/queues.h"
#include "supervisor/rest/restrequests.h"
#include "uilists/widgets/dlgtaskprogress.h"

const JSONVALUE& GetArrayItem(const JSONVALUE& value, size_t index)
{
    static const JSONVALUE null;
    if (value.IsArray() && value.Size() > index)
        return value[static_cast<rapidjson::SizeType>(index)];
    return null;
}

namespace qorRestWrite {

namespace {

constexpr DWORD kLogError = 0x4;
constexpr DWORD kLogDebug = 0x8;

// A difference of equal entities may come out as null or as an empty object.
bool NothingWritten(const JSONVALUE& body)
{
    return body.IsNull() || (body.IsObject() && body.MemberCount() == 0);
}

std::string BodyText(const JSONVALUE& body)
{
    return body.IsNull() ? std::string() : Json::ToString<std::string>(body);
}

QorRestTask Start(const std::wstring& path, const JSONVALUE& body, const std::wstring& method)
{
    const std::string text = BodyText(body);
    if (method == L"PUT")
        return RestPutRequest(path, text);
    if (method == L"PATCH")
        return RestPatch(path, text);
    if (method == L"DELETE")
        return RestDelete(path, text);
    return RestRequest(path, text, method);
}

void Report(const CString& text, CStringArray* errors)
{
    if (errors != nullptr)
        errors->SetAtGrow(errors->GetSize(), text);
    else
        AfxMessageBox(text, MB_ICONERROR);
}

// The progress pair of one write: the window observes the progress object,
// which tells whether the user pressed Cancel.
class CWriteProgress
{
public:
    explicit CWriteProgress(CWnd* parent)
        : m_window(new CDlgTaskProgress(parent)), m_progress(new CQorTaskProgress(1))
    {
        m_progress->AddObserver(m_window.get());
        m_window->SetShowDetails(FALSE);
        m_window->SetShowCancel(TRUE);
        m_window->SetContinuousProgress(TRUE);
        m_progress->OnPrepareTask(L"Saving ...", CString());
        m_progress->OnTaskStarted(100, 1);
        if (m_window->GetSafeHwnd())
            m_window->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED);
    }

    // Waits for the task; false when the user cancelled. The window is
    // closed either way.
    bool Wait(const QorRestTask& task)
    {
        bool running = true;
        while (running && !task.is_done()) {
            running = m_progress->OnTaskCheckRunning() != FALSE;
            if (running)
                CUtils::Sleep_DispatchMsg(10);
        }
        // The progress object asks the window at most once a second and
        // answers "go on" in between: a refusal it passed on already stands.
        if (running)
            running = m_progress->OnTaskCheckRunning() != FALSE;
        if (m_window->GetSafeHwnd())
            m_window->DestroyWindow();
        return running;
    }

private:
    CDlgTaskProgressPtr m_window;
    CQorTaskProgressPtr m_progress;
};

}  // namespace

bool Write(const std::wstring& path, const JSONVALUE& body, const std::wstring& method, CWnd* parent,
           CStringArray* errors, const wchar_t* logName, const AnswerLoader& load)
{
    CWriteProgress progress(parent);
    QorRestTask task = Start(path, body, method);
    if (!progress.Wait(task)) {
        if (std::wstring(logName) == L"RestPut")
            CZunLogger::GetInstance().LogDirect(CString(logName), kLogDebug, CString(L"task canceled"));
        return true;
    }
    std::shared_ptr<CQorRestResponse> response;
    try {
        response = task.get();
    } catch (const std::exception& error) {
        CZunLogger::GetInstance().LogDirect(CString(logName), kLogError,
                                            CString(L"Exception: ") + CString(platform::Utf8ToWide(error.what()).c_str()));
        response.reset();
    }
    if (!response)
        response = std::make_shared<CQorRestResponse>();
    const CString error(platform::Utf8ToWide(response->GetError()).c_str());
    if (response->isLocalError()) {
        Report(error, errors);
        return false;
    }
    const int status = response->GetHttpCode();
    if (status >= 200 && status <= 299) {
        if (load) {
            const JSONVALUE& answer = response->GetBody();
            load(answer.IsArray() ? GetArrayItem(answer, 0) : answer);
        }
        return true;
    }
    CString text = error;
    if (text.IsEmpty())
        text = CString(L"Http Error: ") + CString(std::to_wstring(status).c_str());
    text += L"\n";
    text += CString(response->FormatErrorDetails().c_str());
    Report(text, errors);
    return false;
}

}  // namespace qorRestWrite

namespace {

// The savers of one entity kind: new entities whole with POST, known ones
// as their differences with PUT to the collection and the id.
template <class T>
struct EntityKind {
    const CQorSerializator<T>& serializer;
    const wchar_t* path;
    const wchar_t* logName;
    int newMarker;
    bool loadAfterPost;
    bool loadAfterPut;
};

template <class T, class GetId>
bool SaveThroughKind(const EntityKind<T>& kind, T& edited, const T& previous, CWnd* parent, GetId getId,
                     bool skipWhenUnchanged = false)
{
    const int id = getId(edited);
    const bool isNew = id == kind.newMarker;
    JSONVALUE body;
    std::wstring path = kind.path;
    if (isNew) {
        kind.serializer.JsonFrom(edited, body);
    } else {
        kind.serializer.JsonFromDifferences(edited, &previous, body);
        path += L"/" + std::to_wstring(id);
    }
    if (skipWhenUnchanged && qorRestWrite::NothingWritten(body))
        return true;
    qorRestWrite::AnswerLoader load;
    if (isNew ? kind.loadAfterPost : kind.loadAfterPut)
        load = [&](const JSONVALUE& answer) { kind.serializer.JsonTo(&edited, answer); };
    return qorRestWrite::Write(path, body, isNew ? L"POST" : L"PUT", parent, nullptr, kind.logName, load);
}

}  // namespace

bool SaveEntityJson(const std::wstring& path, const JSONVALUE& body, CWnd* parent, CStringArray* errors,
                    std::wstring method)
{
    return qorRestWrite::Write(path, body, method, parent, errors, L"SaveEntityJson");
}

bool RestPut(const std::wstring& path, const JSONVALUE& body, CWnd* parent, CStringArray* errors)
{
    return qorRestWrite::Write(path, body, L"PUT", parent, errors, L"RestPut");
}

bool DeleteEntity(const std::wstring& path, const JSONVALUE& body, CWnd* parent)
{
    return qorRestWrite::Write(path, body, L"DELETE", parent, nullptr, L"DeleteEntity");
}

bool SavePauseType(CEventType& edited, const CEventType& previous, CWnd* parent)
{
    const EntityKind<CEventType> kind{CQorEventSerializator::g_Serializator, L"v1/pauses", L"SavePauseType", -1, true,
                                      true};
    return SaveThroughKind(kind, edited, previous, parent, [](const CEventType& e) { return e.GetID(); });
}

bool SaveQueue(CQorSharedQueue& edited, const CQorSharedQueue& previous, CWnd* parent)
{
    const EntityKind<CQorSharedQueue> kind{CQorQueueSerializator::g_Serializator, L"v1/queues", L"SaveQueue", -1, true,
                                           false};
    return SaveThroughKind(kind, edited, previous, parent, [](const CQorSharedQueue& q) { return q.GetID(); });
}

bool SaveGroup(CAgentsGroup& edited, const CAgentsGroup& previous, CWnd* parent)
{
    const EntityKind<CAgentsGroup> kind{CAgentsGroupSerializator::g_Serializator, L"v1/agents/groups", L"SaveGroup",
                                        NO_AGENTS_GROUP_ID, true, false};
    return SaveThroughKind(kind, edited, previous, parent, [](const CAgentsGroup& g) { return g.GetGroupID(); });
}

bool SaveProject(CQorProject& edited, const CQorProject& previous, CWnd* parent)
{
    const EntityKind<CQorProject> kind{CQorProjectSerializator::g_Serializator, L"v1/projects", L"SaveProject", -1,
                                       false, false};
    return SaveThroughKind(kind, edited, previous, parent, [](const CQorProject& p) { return p.GetID(); });
}

bool SaveAgent(CQorSharedAgent& edited, const CQorSharedAgent& previous, CWnd* parent)
{
    const EntityKind<CQorSharedAgent> kind{CQorAgentSerializator::g_Serializator, L"v1/agents", L"SaveAgent", -1, true,
                                           false};
    return SaveThroughKind(kind, edited, previous, parent, [](const CQorSharedAgent& a) { return a.GetID(); }, true);
}

bool SaveGroupProperties(int groupId, const AGENT_SETTINGS& edited, const AGENT_SETTINGS& previous, CWnd* parent)
{
    JSONVALUE body;
    {
        CQorSharedAgent before(-1), after(-1);
        before.CopySettingsFrom(previous, 1);
        after.CopySettingsFrom(edited, 1);
        CQorAgentSerializator::g_Serializator.JsonFromDifferences(after, &before, body);
    }
    if (qorRestWrite::NothingWritten(body))
        return true;
    return qorRestWrite::Write(L"v1/agents?groupid=" + std::to_wstring(groupId), body, L"PATCH", parent, nullptr,
                               L"SaveGroupProperties");
}

namespace {

bool DeleteById(const wchar_t* collection, int id, CWnd* parent)
{
    return DeleteEntity(std::wstring(collection) + std::to_wstring(id), JSONVALUE(), parent);
}

// Call codes and their tree nodes: a new one whole with POST; a known one
// with PUT, whole when its previous copy was never stored.
template <class T>
bool SaveSharedEntity(T& edited, const T& previous, const CQorSerializator<T>& serializer, CWnd* parent,
                      const std::wstring& basePath)
{
    std::wstring path = basePath;
    JSONVALUE body;
    std::wstring method = L"POST";
    if (edited.GetID() == -1) {
        serializer.JsonFrom(edited, body);
    } else {
        method = L"PUT";
        path += L"/" + std::to_wstring(edited.GetID());
        if (previous.GetID() == -1)
            serializer.JsonFrom(edited, body);
        else
            serializer.JsonFromDifferences(edited, &previous, body);
    }
    return SaveEntityJson(edited, serializer, path, body, parent, nullptr, method);
}

}  // namespace

bool DeleteProjectById(int id, CWnd* parent) { return DeleteById(L"v1/projects/", id, parent); }
bool DeletePauseTypeById(int id, CWnd* parent) { return DeleteById(L"v1/pauses/", id, parent); }
bool DeleteGroupById(int id, CWnd* parent) { return DeleteById(L"v1/agents/groups/", id, parent); }
bool DeleteQueueById(int id, CWnd* parent) { return DeleteById(L"v1/queues/", id, parent); }
bool DeleteAgentById(int id, CWnd* parent) { return DeleteById(L"v1/agents/", id, parent); }

bool DeleteCallCodesByIds(const std::vector<int>& ids, CWnd* parent)
{
    for (int id : ids) {
        if (!DeleteById(L"v1/callcodes/", id, parent))
            return false;
    }
    return true;
}

bool SaveCallCode(CQorSharedCallCode& edited, const CQorSharedCallCode& previous, CWnd* parent)
{
    return SaveSharedEntity(edited, previous, CQorCallCodeSerializator::g_Serializator, parent, L"v1/callcodes");
}

bool SaveTreeCallCodeNode(CQorSharedTreeCallCodesNode& edited, const CQorSharedTreeCallCodesNode& previous,
                          CWnd* parent)
{
    return SaveSharedEntity(edited, previous, CQorTreeCallCodeSerializator::g_Serializator, parent,
                            L"v1/treecallcodes");
}
