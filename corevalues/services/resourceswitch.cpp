#include "corevalues/services/resourceswitch.h"

#include "corevalues/services/qordesktopservice.h"
#include "platform/thread.h"

CResourceSwitch::CResourceSwitch(HINSTANCE module, DWORD threadId) : m_threadId(threadId)
{
    if (::GetCurrentThreadId() != m_threadId || !module)
        return;
    IQorDesktopService& desktop = QorGetDesktopService();
    m_previous = desktop.GetResourceHandle();
    desktop.SetResourceHandle(module);
    m_switched = true;
}

CResourceSwitch::CResourceSwitch(const CString& fileName, DWORD threadId) : m_threadId(threadId)
{
    if (::GetCurrentThreadId() != m_threadId)
        return;
    IQorDesktopService& desktop = QorGetDesktopService();
    HINSTANCE module = desktop.LoadModule(fileName);
    if (!module)
        return;
    m_loaded = TRUE;
    m_module = module;
    m_previous = desktop.GetResourceHandle();
    desktop.SetResourceHandle(module);
    m_switched = true;
}

CResourceSwitch::~CResourceSwitch()
{
    if (!m_switched || ::GetCurrentThreadId() != m_threadId)
        return;
    IQorDesktopService& desktop = QorGetDesktopService();
    desktop.SetResourceHandle(m_previous);
    if (m_loaded)
        desktop.FreeModule(m_module);
}
