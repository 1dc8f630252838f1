#pragma once
// Tool windows held as numbered tab pages: the page (window, name, icons,
// rights), the holder that keys pages by id, and the cleaner that destroys
// the windows of removed pages a few seconds later.
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/sync.h"
#include "platform/ui/mfc.h"

inline constexpr UINT QOR_TAB_PAGE_NONE = 0xFFFFFFFFu;

class CQorTabPage : public virtual CReferenceCount
{
public:
    struct CUserRights {
        BOOL m_bResize = TRUE;
        BOOL m_bClose = TRUE;
        BOOL m_bDock = TRUE;
        BOOL m_bFloat = TRUE;
        BOOL m_bTopMost = TRUE;
        BOOL m_bMaximize = TRUE;
        BOOL m_bMinimize = TRUE;
        BOOL m_bMove = TRUE;
        BOOL m_bCaptionToggle = FALSE;
    };

    // How a page's floating window shows: its screen rectangle and states.
    struct CDisplaySettings {
        CRect m_rect;
        BOOL m_bFloating = FALSE;
        BOOL m_bMaximized = FALSE;
        BOOL m_bTopMost = FALSE;
        BOOL m_bCaptionShown = TRUE;
        BOOL m_bReserved = TRUE;
    };

    CQorTabPage(CWnd* window, int externalWindow);
    CQorTabPage(const CQorTabPage& other);
    CQorTabPage& operator=(const CQorTabPage& other);
    ~CQorTabPage() override;

    virtual void ClosePage();
    virtual BOOL IsExternalWindow() const { return m_bExternalWindow ? TRUE : FALSE; }
    virtual CWnd* GetWindow() const { return m_pWindow; }
    virtual HWND GetPageHwnd() const { return m_pWindow ? m_pWindow->GetSafeHwnd() : nullptr; }
    virtual void SetPageName(const CString& name) { m_strName = name; }
    virtual BOOL CanClosePage() const { return TRUE; }
    virtual BOOL CanActivatePage() const { return TRUE; }
    virtual BOOL CanDeactivatePage() const { return TRUE; }
    virtual void DeactivatePage() {}
    virtual void ActivatePage();

    CString GetPageName() const { return m_strName; }
    CString GetPageIdentifier() const { return m_strIdentifier; }
    void SetPageIdentifier(const CString& id) { m_strIdentifier = id; }
    CString GetPageToolTip() const { return m_strToolTip; }
    void SetPageToolTip(const CString& tip) { m_strToolTip = tip; }
    HICON GetPageIcon_U() const { return m_hIconU; }
    void SetPageIcon_U(HICON icon) { m_hIconU = icon; }
    HICON GetPageIcon_O() const { return m_hIconO; }
    void SetPageIcon_O(HICON icon) { m_hIconO = icon; }
    const CUserRights& GetUserRights() const { return m_rights; }
    void SetUserRights(const CUserRights& rights) { m_rights = rights; }
    unsigned long GetPageData() const { return m_nData; }
    void SetPageData(unsigned long data) { m_nData = data; }

protected:
    CWnd* m_pWindow;
    int m_bExternalWindow;
    CString m_strName = L"<Unknown>";
    CString m_strIdentifier;
    CString m_strToolTip;
    HICON m_hIconO = nullptr;
    HICON m_hIconU = nullptr;
    CUserRights m_rights;
    unsigned long m_nData = 0;
};

using CQorTabPagePtr = boost::intrusive_ptr<CQorTabPage>;

class CQorTabPagesHolder
{
public:
    CQorTabPagesHolder() = default;
    CQorTabPagesHolder(const CQorTabPagesHolder&) = delete;
    CQorTabPagesHolder& operator=(const CQorTabPagesHolder&) = delete;
    virtual ~CQorTabPagesHolder();

    virtual void DestroyAllPages();
    virtual CWnd* GetFloatingPagesParentWnd() { return nullptr; }
    virtual int GetPagesCount() const { return static_cast<int>(m_pages.GetCount()); }
    virtual long GetPageIndex(UINT id) const = 0;
    virtual UINT GetPageID(long index) const = 0;
    virtual BOOL AddPage(UINT id, const CQorTabPagePtr& page, int position, int activate);
    // A derived holder creates the page the id names (a page dropped from
    // another container) and adds it at the position.
    virtual BOOL CreateTabPage(UINT, int, int) { return FALSE; }
    virtual BOOL FloatTabPage(UINT, const CQorTabPage::CDisplaySettings*) { return FALSE; }
    virtual BOOL DockTabPage(UINT) { return FALSE; }
    virtual BOOL TabPageClose(long index) { return RemovePageByIndex(index); }
    // Floats the page; a holder whose float takes the page out loses the tab.
    virtual BOOL TabPageFloat(long index);
    virtual BOOL TabPageDock(long index) { return DockTabPage(GetPageID(index)); }
    virtual BOOL TabPageUngroup(long) { return FALSE; }
    virtual BOOL CanCloseTabPage(long index) const;
    // The page's close right; TRUE without a page.
    virtual BOOL UserCanCloseTabPage(long index) const;
    virtual BOOL CanFloatTabPage(long) const { return FALSE; }
    virtual BOOL CanDockTabPage(long) const { return FALSE; }
    virtual BOOL CanUngroupTabPage(long) const { return FALSE; }
    virtual BOOL CanDragTabPage(long) const { return TRUE; }
    virtual BOOL RemovePageByIndex(long index);
    virtual BOOL MovePage(long from, long to) = 0;

    CQorTabPagePtr GetPageByID(UINT id) const;
    CQorTabPagePtr GetPageByIndex(long index) const { return GetPageByID(GetPageID(index)); }
    UINT GetPageIDFromHwnd(HWND window) const;
    BOOL RemovePageByID(UINT id) { return RemovePageByIndex(GetPageIndex(id)); }
    BOOL RemovePage(HWND window) { return RemovePageByIndex(GetPageIndex(GetPageIDFromHwnd(window))); }
    // The rights of the page at the index; without a page the defaults.
    const CQorTabPage::CUserRights& GetUserRights(long index) const;
    void SetUserRights(long index, const CQorTabPage::CUserRights& rights);

protected:
    CMap<UINT, UINT, CQorTabPagePtr, const CQorTabPagePtr&> m_pages;
};

// Destroys the windows of removed pages 5 to 10 seconds later (a page's
// window may still be busy in the call that removed it).
class CQorTabPagesCleaner : public virtual CReferenceCount
{
public:
    static constexpr DWORD kDelayMs = 5000;

    static CQorTabPagesCleaner& GetInstance();
    static BOOL IsCreated();
    static void DestroySingleton();

    void AddHwnd(HWND window);
    void OnTimer();
    int GetQueuedCount() const { return static_cast<int>(m_queue.size()); }

private:
    struct CQorTabPage2Del {
        DWORD m_nTick;
        HWND m_hWnd;
    };
    std::vector<CQorTabPage2Del> m_queue;
    static CQorTabPagesCleaner* m_pInstance;
    static CCriticalSection m_csInstance;
};
