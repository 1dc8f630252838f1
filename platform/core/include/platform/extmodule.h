#pragma once
// MFC's extension-library records. A library's entry point initialises its
// module record and creates a CDynLinkLibrary for it so that its resources
// and run-time classes join the application's chain. Here classes and
// resource tables already join their chains when a library is loaded (see
// object.h and the window layer's resource registrar), so these records only
// keep the list of extension libraries and the answers their callers check.
#include <vector>

#include "platform/object.h"

struct AFX_EXTENSION_MODULE {
    BOOL bInitialized = FALSE;
    HMODULE hModule = nullptr;
    HMODULE hResource = nullptr;
};

// Marks the record initialised for the module; FALSE only for a null
// module handle (a library that does not know itself cannot be chained).
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
// Clears the record and drops the library's CDynLinkLibrary entries.
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

class CDynLinkLibrary : public CObject {
    DECLARE_DYNAMIC(CDynLinkLibrary)
public:
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
    ~CDynLinkLibrary() override;
    CDynLinkLibrary(const CDynLinkLibrary&) = delete;
    CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;

    HMODULE m_hModule;
    HMODULE m_hResource;
    BOOL m_bSystem;

    // The libraries in the chain, newest first (a snapshot).
    static std::vector<CDynLinkLibrary*> Chain();
};
