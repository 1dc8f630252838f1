#include "sharedcore/framework/workforceclientuitools.h"

#include <dlfcn.h>

#include "baselib/sysinfo/stringhelpers.h"
#include "platform/ui/winuser.h"
#include "platform/ui/wnd.h"
#include "platform/uiservice.h"
#include "sharedcore/framework/qorapplicationmanager.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "wfmmodel/core/wfmactivity.h"
#include "wfmmodel/core/wfmrights.h"
#include "wfmmodel/planning/wfmglobals.h"

// The entry functions of the workforce user interface, in binding order.
struct CWorkforceClientUITools::Entries
{
    void (*InitWorkforceClient)() = nullptr;
    void (*PrepareExitWorkforce)() = nullptr;
    void (*ExitWorkforceClient)() = nullptr;
    BOOL (*DisplayWorkforceTool)(int, HWND, DWORD) = nullptr;
    BOOL (*ToggleWorkforceTool)(int, HWND, DWORD) = nullptr;
    BOOL (*ActivateWorkforceViewTool)(int, HWND, int, int) = nullptr;
    HWND (*CreateWorkforceTool)(int, HWND, BOOL, DWORD) = nullptr;
    BOOL (*DestroyWorkforceTool)(int) = nullptr;
    BOOL (*ActivateWorkforceTool)(int, BOOL) = nullptr;
    BOOL (*IsWorkforceToolVisible)(int) = nullptr;
    CString (*GetRuntimeParameterName)(QOR_WFM_RT_PARAM_TYPE) = nullptr;
    CString (*GetRuntimeParameterDesc)(QOR_WFM_RT_PARAM_TYPE) = nullptr;
    CString (*GetWorkforceActivityName)(int) = nullptr;
    boost::intrusive_ptr<CActivitiesArray> (*GetWorkforceActivities)() = nullptr;
    BOOL (*GetColorsUnavailableState)(QOR_WORKFORCE_TIME_OFF_REQ_STATES, DWORD&, DWORD&) = nullptr;
};

namespace {

CWorkforceClientUITools* g_instance = nullptr;
std::mutex g_instanceLock;

HWND HandleOf(CWnd* window)
{
    return window != nullptr ? window->GetSafeHwnd() : nullptr;
}

template <class T>
bool Bind(void* library, const char* name, T& entry)
{
    entry = reinterpret_cast<T>(dlsym(library, name));
    return entry != nullptr;
}

}  // namespace

CWorkforceClientUITools& CWorkforceClientUITools::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    if (g_instance == nullptr)
        g_instance = new CWorkforceClientUITools();
    return *g_instance;
}

BOOL CWorkforceClientUITools::IsCreated()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    return g_instance != nullptr ? TRUE : FALSE;
}

void CWorkforceClientUITools::DestroySingleton()
{
    CWorkforceClientUITools* instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_instanceLock);
        instance = g_instance;
        g_instance = nullptr;
    }
    delete instance;
}

CWorkforceClientUITools::CWorkforceClientUITools()
{
    const std::string program = QorGetProgramFolder();
    if (!program.empty())
        m_folders.push_back(program);
}

CWorkforceClientUITools::~CWorkforceClientUITools()
{
    ExitInstance();
}

void CWorkforceClientUITools::AddLibraryFolder(const CString& folder)
{
    const std::string canonical = QorCanonicalFolder(qor::WStringToString(folder, 65001));
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!canonical.empty())
        m_folders.push_back(canonical);
}

BOOL CWorkforceClientUITools::InitInstance(const boost::intrusive_ptr<CWfmExternalResources>& resources,
                                           const boost::intrusive_ptr<CWfmRightsInterface>& rights)
{
    ExitInstance();
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    GetCWfmExternalRes() = resources;
    m_rights = rights;
    std::string why;
    const std::string path = QorFindModuleInFolders(kLibraryName, m_folders, why);
    void* library = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        if (!path.empty()) {
            const char* error = dlerror();
            why = error != nullptr ? error : "unknown error";
        }
        CString message;
        message.Format(L"AfxLoadLibrary(%S) FAILED: %S", kLibraryName, why.c_str());
        GetSharedCoreLog().LogDirect(L"CWorkforceClientUITools::InitInstance", L"InitInstance", LOG_LEVEL_ERROR,
                                     message);
        return FALSE;
    }
    auto* entries = new Entries();
    const bool bound = Bind(library, "InitWorkforceClient", entries->InitWorkforceClient) &&
                       Bind(library, "PrepareExitWorkforce", entries->PrepareExitWorkforce) &&
                       Bind(library, "ExitWorkforceClient", entries->ExitWorkforceClient) &&
                       Bind(library, "DisplayWorkforceTool", entries->DisplayWorkforceTool) &&
                       Bind(library, "ToggleWorkforceTool", entries->ToggleWorkforceTool) &&
                       Bind(library, "ActivateWorkforceViewTool", entries->ActivateWorkforceViewTool) &&
                       Bind(library, "CreateWorkforceTool", entries->CreateWorkforceTool) &&
                       Bind(library, "DestroyWorkforceTool", entries->DestroyWorkforceTool) &&
                       Bind(library, "ActivateWorkforceTool", entries->ActivateWorkforceTool) &&
                       Bind(library, "IsWorkforceToolVisible", entries->IsWorkforceToolVisible) &&
                       Bind(library, "GetRuntimeParameterName", entries->GetRuntimeParameterName) &&
                       Bind(library, "GetRuntimeParameterDesc", entries->GetRuntimeParameterDesc) &&
                       Bind(library, "GetWorkforceActivityName", entries->GetWorkforceActivityName) &&
                       Bind(library, "GetWorkforceActivities", entries->GetWorkforceActivities) &&
                       Bind(library, "GetColorsUnavailableState", entries->GetColorsUnavailableState);
    if (!bound) {
        CString message;
        message.Format(L"AfxLoadLibrary(%S) FAILED: %S", path.c_str(), "an entry function is missing");
        GetSharedCoreLog().LogDirect(L"CWorkforceClientUITools::InitInstance", L"InitInstance", LOG_LEVEL_ERROR,
                                     message);
        delete entries;
        dlclose(library);
        return FALSE;
    }
    m_library = library;
    m_entries = entries;
    return TRUE;
}

BOOL CWorkforceClientUITools::IsAvailable() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_entries != nullptr ? TRUE : FALSE;
}

void CWorkforceClientUITools::PrepareExit()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_entries != nullptr)
        m_entries->PrepareExitWorkforce();
}

void CWorkforceClientUITools::ExitInstance()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_entries != nullptr) {
        m_entries->ExitWorkforceClient();
        delete m_entries;
        m_entries = nullptr;
    }
    if (m_library != nullptr) {
        dlclose(m_library);
        m_library = nullptr;
    }
    m_rights.reset();
    GetCWfmExternalRes().reset();
}

void CWorkforceClientUITools::SetWfmClientConnected(int connected)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_connected = connected;
}

int CWorkforceClientUITools::IsWfmClientConnected() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_connected;
}

void CWorkforceClientUITools::OnWfmClientConnected()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_entries != nullptr)
        m_entries->InitWorkforceClient();
}

BOOL CWorkforceClientUITools::DisplayTool(int tool, CWnd* parent, DWORD param)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_entries != nullptr ? m_entries->DisplayWorkforceTool(tool, HandleOf(parent), param) : FALSE;
}

BOOL CWorkforceClientUITools::ToggleTool(int tool, CWnd* parent, DWORD param)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_entries != nullptr ? m_entries->ToggleWorkforceTool(tool, HandleOf(parent), param) : FALSE;
}

int CWorkforceClientUITools::ToggleTool(int tool, CWnd* parent, int silent)
{
    HWND window = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (m_entries == nullptr)
            return 0;
        if (m_entries->IsWorkforceToolVisible(tool)) {
            m_entries->DestroyWorkforceTool(tool);
            return 0;
        }
        window = m_entries->CreateWorkforceTool(tool, HandleOf(parent), TRUE, 0);
    }
    if (window == nullptr) {
        if (!silent)
            ::AfxMessageBox(LoadSharedCoreString(18079, L"Failed to create requested tool window!").GetString(),
                            MB_ICONERROR);
        return 0;
    }
    ::ShowWindow(window, SW_SHOW);
    return ::GetDlgCtrlID(window);
}

BOOL CWorkforceClientUITools::ActivateTool(int tool, CWnd* parent, int param, int other)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_entries != nullptr ? m_entries->ActivateWorkforceViewTool(tool, HandleOf(parent), param, other) : FALSE;
}

BOOL CWorkforceClientUITools::ActivateTool(int tool, BOOL activate)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_entries != nullptr ? m_entries->ActivateWorkforceTool(tool, activate) : FALSE;
}

HWND CWorkforceClientUITools::CreateTool(int tool, CWnd* parent, BOOL direct, DWORD agent)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_entries != nullptr ? m_entries->CreateWorkforceTool(tool, HandleOf(parent), direct, agent) : nullptr;
}

BOOL CWorkforceClientUITools::DestroyTool(int tool)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_entries != nullptr ? m_entries->DestroyWorkforceTool(tool) : FALSE;
}

BOOL CWorkforceClientUITools::IsToolVisible(int tool)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_entries != nullptr ? m_entries->IsWorkforceToolVisible(tool) : FALSE;
}

// ---- permissions

template <class F>
bool CWorkforceClientUITools::Rights(F test) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_entries != nullptr && m_rights && test(*m_rights);
}

BOOL CWorkforceClientUITools::CanDisplayTool(int tool) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const auto& resources = GetCWfmExternalRes();
    return m_entries != nullptr && resources && resources->WfmCanDisplayTool(tool) ? TRUE : FALSE;
}

#define QOR_WFM_RIGHT(name, test) \
    BOOL CWorkforceClientUITools::name() const { return Rights([](const CWfmRightsInterface& r) { return test; }); }

QOR_WFM_RIGHT(CanDisplayGeneralSettings, r.CanDisplayGeneralSettings())
QOR_WFM_RIGHT(CanDisplayResourceSettings, r.CanDisplayResourceSettings())
QOR_WFM_RIGHT(CanDisplayAdminSettings, r.CanDisplayAdminSettings())
QOR_WFM_RIGHT(CanDisplayWfmGroupsManager, r.CanDisplayWfmGroupsManager())
QOR_WFM_RIGHT(CanDisplayHumanResSettings, r.CanDisplayHumanResSettings())
QOR_WFM_RIGHT(CanDisplayServiceParameters, r.CanDisplayServiceParameters())
QOR_WFM_RIGHT(CanDisplayNotificationsMng, r.CanDisplayNotificationsMng())
QOR_WFM_RIGHT(CanDisplayTeamMeetingsMng, r.CanDisplayTeamMeetingsMng())
QOR_WFM_RIGHT(CanDisplayDaytimePlanning, r.CanDisplayDaytimePlanning())
QOR_WFM_RIGHT(CanDisplayShiftsPlanningView, r.CanDisplayShiftsPlanningView())
QOR_WFM_RIGHT(CanDisplayDaytimePlanningView, r.CanDisplayDaytimePlanningView())
QOR_WFM_RIGHT(CanDisplayCalendarPlanningView, r.CanDisplayCalendarPlanningView())
QOR_WFM_RIGHT(CanDisplayAgendaPlanningView, r.CanDisplayAgendaPlanningView())
QOR_WFM_RIGHT(CanDisplayTimeOffMng, r.CanDisplayTimeOffMng())
QOR_WFM_RIGHT(CanDisplayShiftTradeMng, r.CanDisplayShiftTradeMng())
QOR_WFM_RIGHT(CanDisplayWorkloadAnalyzer, r.CanDisplayWorkloadAnalyzer())
QOR_WFM_RIGHT(CanDisplayForecastDesigner, r.CanDisplayForecastDesigner())
QOR_WFM_RIGHT(CanDisplayStaffDesigner, r.CanDisplayStaffDesigner())
QOR_WFM_RIGHT(CanDisplayShiftDesigner, r.CanDisplayShiftDesigner())
QOR_WFM_RIGHT(CanDisplayAgentRuntimeView, r.CanDisplayAgentRuntimeView())
#undef QOR_WFM_RIGHT

// The rights interface names no right of its own for these tools: the
// host's external resources decide.
BOOL CWorkforceClientUITools::CanDisplayScheduleRules() const
{
    return CanDisplayTool(WFM_TOOL_SCHEDULE_RULES);
}

BOOL CWorkforceClientUITools::CanDisplayWorkforceMonitoring() const
{
    return CanDisplayTool(WFM_TOOL_MONITORING);
}

BOOL CWorkforceClientUITools::CanDisplayBenefitRulesSettings() const
{
    return CanDisplayTool(WFM_TOOL_BENEFIT_RULES);
}

BOOL CWorkforceClientUITools::CanDisplayAgentRankings() const
{
    return CanDisplayTool(WFM_TOOL_AGENT_RANKINGS);
}

BOOL CWorkforceClientUITools::CanDisplayViewAgentBenefits() const
{
    return CanDisplayTool(WFM_TOOL_AGENT_BENEFITS);
}

BOOL CWorkforceClientUITools::CanDisplayAgentSelfSchedule() const
{
    return CanDisplayTool(WFM_TOOL_AGENT_SELF_SCHEDULE);
}

// ---- data

CString CWorkforceClientUITools::GetRuntimeParameterName(QOR_WFM_RT_PARAM_TYPE type)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_entries != nullptr)
        return m_entries->GetRuntimeParameterName(type);
    CString text;
    text.Format(L"Runtime Param: %d", type);
    return text;
}

CString CWorkforceClientUITools::GetRuntimeParameterDesc(QOR_WFM_RT_PARAM_TYPE type)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_entries != nullptr ? m_entries->GetRuntimeParameterDesc(type) : CString();
}

CString CWorkforceClientUITools::GetWorkforceActivityName(int activity)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_entries != nullptr ? m_entries->GetWorkforceActivityName(activity) : CString();
}

boost::intrusive_ptr<CActivitiesArray> CWorkforceClientUITools::GetWorkforceActivities()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_entries != nullptr ? m_entries->GetWorkforceActivities() : boost::intrusive_ptr<CActivitiesArray>();
}

BOOL CWorkforceClientUITools::GetColorsUnavailableState(int state, DWORD& text, DWORD& back)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_entries == nullptr || state < -1 || state > 4)
        return FALSE;
    return m_entries->GetColorsUnavailableState(state, text, back);
}
