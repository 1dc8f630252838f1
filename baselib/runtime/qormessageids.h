#pragma once
// CQorMessageIDs: the process-wide registry that gives the system's 32-bit
// message ids readable names for logs and diagnostics. Every library registers
// its names when it loads; lookups may run on any thread at any time, also
// while another library is still registering.
#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

// The ids of the base library. Other libraries use blocks above them
// (database access from 1010001, sockets from 1020001, report lists from
// 1030001); the registry itself reserves nothing.
inline constexpr UINT MMID_JUMPSTATE = 1000000;
inline constexpr UINT MMID_TIMER_ELLAPSED = 1000001;
inline constexpr UINT MMID_TASK_PROGRESS_PREPARE = 1000002;
inline constexpr UINT MMID_TASK_PROGRESS_START = 1000003;
inline constexpr UINT MMID_TASK_PROGRESS_END = 1000004;
inline constexpr UINT MMID_TASK_PROGRESS_SETSTEP = 1000005;
inline constexpr UINT MMID_TASK_PROGRESS_STAT = 1000006;
inline constexpr UINT MMID_TASK_PROGRESS_DESTROY = 1000007;
inline constexpr UINT MMID_TASK_PROGRESS_WARNING = 1000008;
inline constexpr UINT MMID_TRAY_ICON_EVENT = 1000020;
inline constexpr UINT MMID_TRAY_ICON_SESSION_ENDING = 1000030;
inline constexpr UINT MMID_EMAIL_ENGINE_INIT = 1000040;
inline constexpr UINT MMID_EMAIL_ENGINE_EXIT = 1000041;
inline constexpr UINT MMID_EMAIL_SEND_MESSAGE = 1000042;
inline constexpr UINT MMID_RETARGET_GENERIC = 1000050;
inline constexpr UINT MMID_COMMAND_T = 1000100;
inline constexpr UINT CMD_LOG_TEXT_FILE_ASYNC_WRITE = 1000200;

// First ids of the other libraries' blocks.
inline constexpr UINT MMID_BLOCK_DATABASE_FIRST = 1010001;
inline constexpr UINT MMID_BLOCK_SOCKETS_FIRST = 1020001;
inline constexpr UINT MMID_BLOCK_REPORT_LISTS_FIRST = 1030001;

class CQorMessageIDs : public virtual CReferenceCount
{
public:
    // The one instance, made on first use.
    static CQorMessageIDs& GetInstance();
    static BOOL IsCreated();
    // Drops the registry's own reference; a later GetInstance starts empty.
    static void DestroySingleton();

    // A second registration of an id replaces its name.
    void RegisterMessageName(UINT id, LPCWSTR name);
    // The registered name, or the id in decimal.
    CString GetMessageDescription(UINT id) const;

    ~CQorMessageIDs() override;

    CQorMessageIDs(const CQorMessageIDs&) = delete;
    CQorMessageIDs& operator=(const CQorMessageIDs&) = delete;

private:
    CQorMessageIDs();

    // Lookups share the lock; a registration takes it alone.
    mutable std::shared_mutex m_lock;
    std::unordered_map<UINT, CString> m_names;

    static std::atomic<CQorMessageIDs*> m_pInstance;
    static std::mutex m_csInstance;
};

// Registers the names of the base library's ids (done when the library loads;
// callable again, for instance after DestroySingleton).
void RegisterBaseLibraryMessageNames();
