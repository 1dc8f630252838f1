#pragma once
// The kit's resizable property sheet and page: a sheet with a sizing
// border whose pages and buttons follow its size, with tracking limits,
// and a hook once the sheet is set up (OnResizablePropertySheetInitialized).
#include "platform/ui/propsheet.h"

class CExtResizablePropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(CExtResizablePropertyPage)
public:
    CExtResizablePropertyPage() = default;
    explicit CExtResizablePropertyPage(UINT nIDTemplate, UINT nIDCaption = 0) : CPropertyPage(nIDTemplate, nIDCaption) {}
    explicit CExtResizablePropertyPage(LPCWSTR lpszTemplateName, UINT nIDCaption = 0)
        : CPropertyPage(lpszTemplateName, nIDCaption)
    {
    }
};

class CExtResizablePropertySheet : public CPropertySheet {
    DECLARE_DYNAMIC(CExtResizablePropertySheet)
public:
    CExtResizablePropertySheet() = default;
    explicit CExtResizablePropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0)
        : CPropertySheet(nIDCaption, pParentWnd, iSelectPage)
    {
    }
    explicit CExtResizablePropertySheet(LPCWSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0)
        : CPropertySheet(pszCaption, pParentWnd, iSelectPage)
    {
    }

    // Window sizes (outer) the user cannot go below or above.
    void SetMinTrackSize(const CSize& size);
    void SetMaxTrackSize(const CSize& size);
    CSize GetMinTrackSize() const { return m_minTrack; }
    CSize GetMaxTrackSize() const { return m_maxTrack; }
    void ShowSizeGrip(BOOL bShow = TRUE) { m_sizeGrip = bShow; }
    BOOL IsSizeGripVisible() const { return m_sizeGrip; }

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Called at the end of OnInitDialog, when pages and buttons are placed.
    virtual void OnResizablePropertySheetInitialized() {}

private:
    CSize m_minTrack{0, 0};
    CSize m_maxTrack{0, 0};
    BOOL m_sizeGrip = TRUE;
};
