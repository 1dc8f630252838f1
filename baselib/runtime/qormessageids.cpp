#include "baselib/runtime/qormessageids.h"

#include <cstdlib>

// Both are constant-initialised, so a registration from another library's
// load (or this one's) finds them ready whatever the order of start-up.
std::atomic<CQorMessageIDs*> CQorMessageIDs::m_pInstance{nullptr};
std::mutex CQorMessageIDs::m_csInstance;

CQorMessageIDs::CQorMessageIDs()
{
    m_names.reserve(64);
}

CQorMessageIDs::~CQorMessageIDs() = default;

CQorMessageIDs& CQorMessageIDs::GetInstance()
{
    if (CQorMessageIDs* instance = m_pInstance.load(std::memory_order_acquire))
        return *instance;
    std::lock_guard<std::mutex> lock(m_csInstance);
    CQorMessageIDs* instance = m_pInstance.load(std::memory_order_relaxed);
    if (instance == nullptr) {
        instance = new CQorMessageIDs;
        instance->IncRefCount();
        m_pInstance.store(instance, std::memory_order_release);
        // Runs when the library is unloaded (or the process ends).
        static bool s_exitRegistered = false;
        if (!s_exitRegistered) {
            s_exitRegistered = true;
            std::atexit(&CQorMessageIDs::DestroySingleton);
        }
    }
    return *instance;
}

BOOL CQorMessageIDs::IsCreated()
{
    std::lock_guard<std::mutex> lock(m_csInstance);
    return m_pInstance.load(std::memory_order_relaxed) != nullptr ? TRUE : FALSE;
}

void CQorMessageIDs::DestroySingleton()
{
    std::lock_guard<std::mutex> lock(m_csInstance);
    CQorMessageIDs* instance = m_pInstance.exchange(nullptr, std::memory_order_acq_rel);
    if (instance != nullptr)
        instance->DecRefCount();
}

void CQorMessageIDs::RegisterMessageName(UINT id, LPCWSTR name)
{
    CString copy(name);
    std::unique_lock<std::shared_mutex> lock(m_lock);
    m_names[id] = std::move(copy);
}

CString CQorMessageIDs::GetMessageDescription(UINT id) const
{
    {
        std::shared_lock<std::shared_mutex> lock(m_lock);
        const auto it = m_names.find(id);
        if (it != m_names.end())
            return it->second;
    }
    CString text;
    text.Format(L"%d", id);
    return text;
}

void RegisterBaseLibraryMessageNames()
{
    struct Entry {
        UINT id;
        const wchar_t* name;
    };
    static const Entry entries[] = {
        {MMID_JUMPSTATE, L"MMID_JUMPSTATE"},
        {MMID_TIMER_ELLAPSED, L"MMID_TIMER_ELLAPSED"},
        {MMID_TASK_PROGRESS_PREPARE, L"MMID_TASK_PROGRESS_PREPARE"},
        {MMID_TASK_PROGRESS_START, L"MMID_TASK_PROGRESS_START"},
        {MMID_TASK_PROGRESS_END, L"MMID_TASK_PROGRESS_END"},
        {MMID_TASK_PROGRESS_SETSTEP, L"MMID_TASK_PROGRESS_SETSTEP"},
        {MMID_TASK_PROGRESS_STAT, L"MMID_TASK_PROGRESS_STAT"},
        {MMID_TASK_PROGRESS_DESTROY, L"MMID_TASK_PROGRESS_DESTROY"},
        {MMID_TASK_PROGRESS_WARNING, L"MMID_TASK_PROGRESS_WARNING"},
        {MMID_TRAY_ICON_EVENT, L"MMID_TRAY_ICON_EVENT"},
        {MMID_TRAY_ICON_SESSION_ENDING, L"MMID_TRAY_ICON_SESSION_ENDING"},
        {MMID_EMAIL_ENGINE_INIT, L"MMID_EMAIL_ENGINE_INIT"},
        {MMID_EMAIL_ENGINE_EXIT, L"MMID_EMAIL_ENGINE_EXIT"},
        {MMID_EMAIL_SEND_MESSAGE, L"MMID_EMAIL_SEND_MESSAGE"},
        {MMID_RETARGET_GENERIC, L"MMID_RETARGET_GENERIC"},
        {MMID_COMMAND_T, L"MMID_COMMAND_T"},
        {CMD_LOG_TEXT_FILE_ASYNC_WRITE, L"CMD_LOG_TEXT_FILE_ASYNC_WRITE"},
    };
    CQorMessageIDs& ids = CQorMessageIDs::GetInstance();
    for (const Entry& e : entries)
        ids.RegisterMessageName(e.id, e.name);
}

namespace {

// The base library's names exist before anything else of it is used.
struct MessageNamesAtLoad {
    MessageNamesAtLoad() { RegisterBaseLibraryMessageNames(); }
} g_messageNamesAtLoad;

}  // namespace
