#include "baselib/sysinfo/qorcominitializer.h"

#include "baselib/runtime/logger.h"
#include "platform/lasterror.h"
#include "platform/thread.h"

namespace {

// What COM keeps per thread: the number of initializations and the
// apartment they chose.
struct ThreadApartment {
    int count = 0;
    bool singleThreaded = false;
};

thread_local ThreadApartment t_apartment;

bool WantsSingleThreaded(DWORD flags)
{
    return flags == 0 || (flags & COINIT_APARTMENTTHREADED) != 0;
}

HRESULT Initialize(bool singleThreaded)
{
    ThreadApartment& a = t_apartment;
    if (a.count > 0 && a.singleThreaded != singleThreaded)
        return RPC_E_CHANGED_MODE;
    const bool first = a.count == 0;
    ++a.count;
    a.singleThreaded = singleThreaded;
    return first ? S_OK : S_FALSE;
}

void Uninitialize()
{
    if (t_apartment.count > 0)
        --t_apartment.count;
}

CString ResultText(HRESULT hr)
{
    if (hr == RPC_E_CHANGED_MODE)
        return L"Cannot change thread mode after it is set.";
    CString text;
    text.Format(L"Unknown error 0x%08X", static_cast<unsigned>(hr));
    return text;
}

// Background mode exists on every system this runs on.
const bool g_backgroundModeAvailable = true;

}  // namespace

CQorCOMInitializer::CQorCOMInitializer(DWORD flags, const CString& name, const boost::intrusive_ptr<CLOGGER>& logger)
    : m_hr(S_OK), m_threadId(::GetCurrentThreadId()), m_logger(logger), m_name(name)
{
    m_hr = Initialize(WantsSingleThreaded(flags));
    if (m_hr == S_FALSE)
        Uninitialize();
    if (FAILED(m_hr) && m_logger)
        m_logger->LogDirect(L"CQorCOMInitializer::CQorCOMInitializer", m_name, 4, ResultText(m_hr));
}

CQorCOMInitializer::~CQorCOMInitializer()
{
    if (m_hr == S_OK) {
        const DWORD current = ::GetCurrentThreadId();
        if (current == m_threadId) {
            Uninitialize();
        } else if (m_logger) {
            CString message;
            message.Format(L"CoUninitialize called on other thread id %u, original thread id %u", current,
                           m_threadId);
            m_logger->LogDirect(L"CQorCOMInitializer::~CQorCOMInitializer", m_name, 4, message);
        }
    }
    m_logger.reset();
}

int CQorCOMInitializer::GetThreadInitCount()
{
    return t_apartment.count;
}

CSetBackgroundPriority::CSetBackgroundPriority(HANDLE thread)
    : m_hThread(thread ? thread : ::GetCurrentThread()),
      m_nPriority(THREAD_PRIORITY_NORMAL),
      m_bBackgroundMode(g_backgroundModeAvailable),
      m_bChanged(FALSE)
{
    m_nPriority = ::GetThreadPriority(m_hThread);
    if (m_bBackgroundMode) {
        if (::SetThreadPriority(m_hThread, THREAD_MODE_BACKGROUND_BEGIN)) {
            m_bChanged = TRUE;
            return;
        }
        if (::GetLastError() == ERROR_THREAD_MODE_ALREADY_BACKGROUND)
            return;
        // Another thread's handle: background mode is for the caller only.
        m_bBackgroundMode = false;
    }
    m_bChanged = ::SetThreadPriority(m_hThread, THREAD_PRIORITY_LOWEST);
}

CSetBackgroundPriority::~CSetBackgroundPriority()
{
    if (!m_bChanged)
        return;
    if (m_bBackgroundMode)
        ::SetThreadPriority(m_hThread, THREAD_MODE_BACKGROUND_END);
    else
        ::SetThreadPriority(m_hThread, m_nPriority);
}
