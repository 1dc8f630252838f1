#pragma once
// Two scope objects put on the stack around a piece of work.
//
// CQorCOMInitializer: there is no COM here, so the scope only keeps the
// per-thread count and apartment that COM would keep, with COM's answers:
// the first scope on a thread gets S_OK, a nested one of the same kind
// S_FALSE (undone at once), one of the other apartment kind
// RPC_E_CHANGED_MODE (logged, inert). Code that needs a COM-shaped service
// talks to our own interfaces, which do not look at this count.
//
// CSetBackgroundPriority: lowers a thread's scheduling priority for the
// scope (background mode for the calling thread, the lowest priority for
// another one) and restores it afterwards.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/logger.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"


inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
inline constexpr DWORD COINIT_DISABLE_OLE1DDE = 0x4;
inline constexpr DWORD COINIT_SPEED_OVER_MEMORY = 0x8;
inline constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106);

class CQorCOMInitializer
{
public:
    // flags 0 is CoInitialize (single-threaded apartment); otherwise the
    // apartment is single-threaded with COINIT_APARTMENTTHREADED, else
    // multithreaded. The logger may be null.
    CQorCOMInitializer(DWORD flags, const CString& name, const boost::intrusive_ptr<CLOGGER>& logger);
    ~CQorCOMInitializer();
    CQorCOMInitializer(const CQorCOMInitializer&) = delete;
    CQorCOMInitializer& operator=(const CQorCOMInitializer&) = delete;

    HRESULT GetResult() const { return m_hr; }
    // How many initializations the calling thread holds (0: none).
    static int GetThreadInitCount();

private:
    HRESULT m_hr;
    DWORD m_threadId;
    boost::intrusive_ptr<CLOGGER> m_logger;
    CString m_name;
};

class CSetBackgroundPriority
{
public:
    // Null: the calling thread.
    explicit CSetBackgroundPriority(HANDLE thread = nullptr);
    ~CSetBackgroundPriority();
    CSetBackgroundPriority(const CSetBackgroundPriority&) = delete;
    CSetBackgroundPriority& operator=(const CSetBackgroundPriority&) = delete;

private:
    HANDLE m_hThread;
    int m_nPriority;
    bool m_bBackgroundMode;
    BOOL m_bChanged;
};
