#pragma once
// CResourceSwitch: a scoped switch of the module that dialogs, strings and
// icons are loaded from. It acts only on the thread it is meant for (the
// user-interface thread, whose id the caller passes): elsewhere it does
// nothing, so a worker can never change the resource module under the UI.
// The switch goes through the installed desktop service.
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CResourceSwitch
{
public:
    // Makes `module` current (a null module switches nothing).
    CResourceSwitch(HINSTANCE module, DWORD threadId);
    // Loads the module file and makes it current; when it cannot be loaded
    // nothing is switched.
    CResourceSwitch(const CString& fileName, DWORD threadId);
    // Restores the module that was current and frees a module it loaded.
    ~CResourceSwitch();

    // A copy would restore and free a second time.
    CResourceSwitch(const CResourceSwitch&) = delete;
    CResourceSwitch& operator=(const CResourceSwitch&) = delete;

    // Whether this switch changed the current module.
    bool IsSwitched() const { return m_switched; }

private:
    HINSTANCE m_previous = nullptr;  // current before the switch
    BOOL m_loaded = FALSE;           // the switch loaded the module itself
    DWORD m_threadId;
    HINSTANCE m_module = nullptr;
    bool m_switched = false;
};
