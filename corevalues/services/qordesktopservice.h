#pragma once
// What the shared library needs of the desktop (monitors, icons, the
// resource module that dialogs and strings are loaded from) without linking
// a user interface. The program's UI layer installs an implementation that
// forwards to its window system; until then a non-interactive default
// answers:
//  - one monitor of 1920 x 1080 pixels at (0, 0), its work area the whole
//    monitor;
//  - no icons (every load gives null);
//  - a resource handle kept by the library (null at start), and modules
//    loaded as shared objects (dlopen), so that a resource switch still
//    pairs every load with a free.
#include "platform/cstring.h"
#include "platform/wintypes.h"

struct HICON__;
using HICON = HICON__*;

class IQorDesktopService
{
public:
    virtual ~IQorDesktopService() = default;

    // The full rectangle and the work area of the monitor nearest to `rect`
    // (a point is a rectangle of no size). FALSE when there is no monitor.
    virtual BOOL GetNearestMonitor(const RECT& rect, RECT& monitor, RECT& workArea) = 0;
    // The icon resource `id` in the given size from the module that holds it;
    // null when there is none. The caller owns the icon.
    virtual HICON LoadIconResource(UINT id, int cx, int cy) = 0;
    virtual void DestroyIcon(HICON icon) = 0;

    // The module that resource look-ups search first.
    virtual HINSTANCE GetResourceHandle() = 0;
    virtual void SetResourceHandle(HINSTANCE module) = 0;
    // Null (with the last error set) when the module cannot be loaded.
    virtual HINSTANCE LoadModule(const CString& fileName) = 0;
    virtual void FreeModule(HINSTANCE module) = 0;
};

// Installs the service (null restores the default) and returns the one
// installed before. Icons cached by QorLoadIcon belong to the service that
// made them: they are destroyed through it when it is replaced. The caller
// keeps ownership and keeps the service alive while it is installed.
IQorDesktopService* QorInstallDesktopService(IQorDesktopService* service);

// The installed service, or the default; never null.
IQorDesktopService& QorGetDesktopService();
