#pragma once
// Icons in the notification area: numbered, kept by one hidden window that
// receives the shell's callbacks, each click turned into a command sent to
// the command target bound to the icon; the end of the session is told to
// every bound target.
#include <map>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/referencecount.h"
#include "platform/ui/shell.h"
#include "platform/ui/wnd.h"

inline constexpr UINT WM_QOR_TRAY_CALLBACK = 2159;

class CWndTrayIconNotify : public CWnd {
public:
    BOOL CreateTrayWnd();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CQorTrayIconsManager : public CReferenceCount, public CLogWriter {
public:
    static CQorTrayIconsManager& GetInstance();
    static BOOL IsCreated();
    static void DestroySingleton();

    // The icon's id, 0 on failure (ids are never reused).
    UINT InstallIcon(HICON icon, const CString& text, BOOL balloon);
    UINT InstallIcon(UINT iconResourceId, const CString& text, BOOL balloon);
    BOOL RemoveIcon(UINT id);
    BOOL UpdateIconInfo(UINT id, const CString& text, BOOL balloon);
    BOOL UpdateIconIcon(UINT id, HICON icon);
    BOOL UpdateIconIcon(UINT id, UINT iconResourceId);
    BOOL SetTrayIconNotifier(UINT id, const boost::intrusive_ptr<CCommandTarget>& target);
    void SetTrayIconNotifyWnd(CWnd* window);
    CWnd* GetTrayIconNotifyWnd() const { return m_pNotifyWnd; }

    int OnTrayIconEvent(UINT id, UINT event);
    void OnEndSession(BOOL ending);

protected:
    CQorTrayIconsManager();
    ~CQorTrayIconsManager() override;
    BOOL CreateNotifyWnd();
    void DestroyNotifyWnd();
    void FillRecord(NOTIFYICONDATAW& data, UINT id) const;

    CWnd* m_pNotifyWnd = nullptr;
    BOOL m_bExternalWnd = FALSE;
    UINT m_nNextId = 1;
    std::map<UINT, boost::intrusive_ptr<CCommandTarget>> m_notifiers;
};
