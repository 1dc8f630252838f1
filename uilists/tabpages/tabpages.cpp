#include "uilists/tabpages/tabpages.h"

#include <cstdlib>

#include "platform/msgqueue.h"
#include "platform/timeutil.h"

CQorTabPage::CQorTabPage(CWnd* window, int externalWindow) : m_pWindow(window), m_bExternalWindow(externalWindow) {}

CQorTabPage::CQorTabPage(const CQorTabPage& other) : CReferenceCount()
{
    *this = other;
}

CQorTabPage& CQorTabPage::operator=(const CQorTabPage& other)
{
    m_pWindow = other.m_pWindow;
    m_bExternalWindow = other.m_bExternalWindow;
    m_strName = other.m_strName;
    m_strIdentifier = other.m_strIdentifier;
    m_strToolTip = other.m_strToolTip;
    m_hIconO = other.m_hIconO;
    m_hIconU = other.m_hIconU;
    m_rights = other.m_rights;
    m_nData = other.m_nData;
    return *this;
}

CQorTabPage::~CQorTabPage()
{
    ClosePage();
}

void CQorTabPage::ClosePage()
{
    // A page that owns its window destroys and deletes it; an external
    // window belongs to someone else.
    if (m_pWindow != nullptr && !m_bExternalWindow) {
        if (m_pWindow->GetSafeHwnd())
            m_pWindow->DestroyWindow();
        delete m_pWindow;
    }
    m_pWindow = nullptr;
}

void CQorTabPage::ActivatePage()
{
    if (GetPageHwnd() != nullptr)
        m_pWindow->SetFocus();
}

CQorTabPagesHolder::~CQorTabPagesHolder()
{
    CQorTabPagesHolder::DestroyAllPages();
}

void CQorTabPagesHolder::DestroyAllPages()
{
    POSITION pos = m_pages.GetStartPosition();
    while (pos != nullptr) {
        UINT id = 0;
        CQorTabPagePtr page;
        m_pages.GetNextAssoc(pos, id, page);
        if (page)
            page->ClosePage();
    }
    m_pages.RemoveAll();
}

BOOL CQorTabPagesHolder::AddPage(UINT id, const CQorTabPagePtr& page, int, int)
{
    CQorTabPagePtr existing;
    if (!page || m_pages.Lookup(id, existing))
        return FALSE;
    if (page->GetPageIdentifier().IsEmpty()) {
        CString identifier;
        identifier.Format(L"PAGE_%d", static_cast<int>(id));
        page->SetPageIdentifier(identifier);
    }
    m_pages.SetAt(id, page);
    return TRUE;
}

BOOL CQorTabPagesHolder::TabPageFloat(long index)
{
    if (!FloatTabPage(GetPageID(index), nullptr))
        return FALSE;
    return TabPageClose(index);
}

BOOL CQorTabPagesHolder::UserCanCloseTabPage(long index) const
{
    CQorTabPagePtr page = GetPageByIndex(index);
    return page ? page->GetUserRights().m_bClose : TRUE;
}

const CQorTabPage::CUserRights& CQorTabPagesHolder::GetUserRights(long index) const
{
    static const CQorTabPage::CUserRights defaults;
    CQorTabPagePtr page = GetPageByIndex(index);
    // The map holds the page, so its rights outlive this call.
    return page ? page->GetUserRights() : defaults;
}

void CQorTabPagesHolder::SetUserRights(long index, const CQorTabPage::CUserRights& rights)
{
    if (CQorTabPagePtr page = GetPageByIndex(index))
        page->SetUserRights(rights);
}

BOOL CQorTabPagesHolder::CanCloseTabPage(long index) const
{
    CQorTabPagePtr page = GetPageByIndex(index);
    return page ? page->CanClosePage() : FALSE;
}

BOOL CQorTabPagesHolder::RemovePageByIndex(long index)
{
    const UINT id = GetPageID(index);
    CQorTabPagePtr page = GetPageByID(id);
    if (!page || !CanCloseTabPage(index))
        return FALSE;
    page->ClosePage();
    m_pages.RemoveKey(id);
    return TRUE;
}

CQorTabPagePtr CQorTabPagesHolder::GetPageByID(UINT id) const
{
    CQorTabPagePtr page;
    m_pages.Lookup(id, page);
    return page;
}

UINT CQorTabPagesHolder::GetPageIDFromHwnd(HWND window) const
{
    POSITION pos = m_pages.GetStartPosition();
    while (pos != nullptr && window != nullptr) {
        UINT id = 0;
        CQorTabPagePtr page;
        m_pages.GetNextAssoc(pos, id, page);
        if (page && page->GetPageHwnd() == window)
            return id;
    }
    return QOR_TAB_PAGE_NONE;
}

// --- the cleaner

CQorTabPagesCleaner* CQorTabPagesCleaner::m_pInstance = nullptr;
CCriticalSection CQorTabPagesCleaner::m_csInstance;

CQorTabPagesCleaner& CQorTabPagesCleaner::GetInstance()
{
    CSingleLock lock(&m_csInstance, TRUE);
    if (m_pInstance == nullptr) {
        m_pInstance = new CQorTabPagesCleaner();
        m_pInstance->IncRefCount();
        std::atexit(&CQorTabPagesCleaner::DestroySingleton);
    }
    return *m_pInstance;
}

BOOL CQorTabPagesCleaner::IsCreated()
{
    CSingleLock lock(&m_csInstance, TRUE);
    return m_pInstance != nullptr ? TRUE : FALSE;
}

void CQorTabPagesCleaner::DestroySingleton()
{
    CSingleLock lock(&m_csInstance, TRUE);
    if (m_pInstance != nullptr) {
        m_pInstance->DecRefCount();
        m_pInstance = nullptr;
    }
}

void CQorTabPagesCleaner::AddHwnd(HWND window)
{
    if (window != nullptr)
        m_queue.push_back({::GetTickCount(), window});
}

void CQorTabPagesCleaner::OnTimer()
{
    const DWORD now = ::GetTickCount();
    std::vector<CQorTabPage2Del> keep;
    for (const CQorTabPage2Del& entry : m_queue) {
        if (now - entry.m_nTick >= kDelayMs) {
            if (::IsWindow(entry.m_hWnd))
                if (CWnd* wnd = CWnd::FromHandle(entry.m_hWnd))
                    wnd->DestroyWindow();
        } else {
            keep.push_back(entry);
        }
    }
    m_queue.swap(keep);
}
