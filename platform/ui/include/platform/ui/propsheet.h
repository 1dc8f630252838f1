#pragma once
// Property sheets and wizards. A sheet is a dialog of our own: the pages
// are child dialogs made from their templates and shown one at a time, with
// a tab strip (sheets) or a Back/Next/Finish row (wizards), and the OK,
// Cancel and Apply buttons. The sheet calls the pages' notifications as
// Windows does: OnKillActive before a page is left (FALSE keeps it),
// OnSetActive when one is shown, OnWizardNext/OnWizardBack (-1 stays,
// a dialog template id jumps to that page), OnWizardFinish, OnApply for
// every page that was shown, OnOK/OnCancel/OnReset.
#include <vector>

#include "platform/ui/dialog.h"

class CPropertySheet;

inline constexpr DWORD PSH_DEFAULT = 0x00000000;
inline constexpr DWORD PSH_PROPTITLE = 0x00000001;
inline constexpr DWORD PSH_USEHICON = 0x00000002;
inline constexpr DWORD PSH_PROPSHEETPAGE = 0x00000008;
inline constexpr DWORD PSH_WIZARDHASFINISH = 0x00000010;
inline constexpr DWORD PSH_WIZARD = 0x00000020;
inline constexpr DWORD PSH_USEPSTARTPAGE = 0x00000040;
inline constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
inline constexpr DWORD PSH_USECALLBACK = 0x00000100;
inline constexpr DWORD PSH_HASHELP = 0x00000200;
inline constexpr DWORD PSH_MODELESS = 0x00000400;
inline constexpr DWORD PSH_RTLREADING = 0x00000800;
inline constexpr DWORD PSH_WIZARDCONTEXTHELP = 0x00001000;
inline constexpr DWORD PSH_WIZARD97 = 0x01000000;
inline constexpr DWORD PSH_AEROWIZARD = 0x00004000;
inline constexpr DWORD PSH_WIZARD_LITE = 0x00400000;
inline constexpr DWORD PSH_NOCONTEXTHELP = 0x02000000;

inline constexpr DWORD PSP_DEFAULT = 0x00000000;
inline constexpr DWORD PSP_DLGINDIRECT = 0x00000001;
inline constexpr DWORD PSP_USEHICON = 0x00000002;
inline constexpr DWORD PSP_USETITLE = 0x00000008;
inline constexpr DWORD PSP_RTLREADING = 0x00000010;
inline constexpr DWORD PSP_HASHELP = 0x00000020;
inline constexpr DWORD PSP_HIDEHEADER = 0x00000800;
inline constexpr DWORD PSP_USEHEADERTITLE = 0x00001000;
inline constexpr DWORD PSP_USEHEADERSUBTITLE = 0x00002000;

inline constexpr DWORD PSWIZB_BACK = 0x00000001;
inline constexpr DWORD PSWIZB_NEXT = 0x00000002;
inline constexpr DWORD PSWIZB_FINISH = 0x00000004;
inline constexpr DWORD PSWIZB_DISABLEDFINISH = 0x00000008;

inline constexpr int PSBTN_BACK = 0;
inline constexpr int PSBTN_NEXT = 1;
inline constexpr int PSBTN_FINISH = 2;
inline constexpr int PSBTN_OK = 3;
inline constexpr int PSBTN_APPLYNOW = 4;
inline constexpr int PSBTN_CANCEL = 5;
inline constexpr int PSBTN_HELP = 6;

inline constexpr UINT PSM_SETCURSEL = WM_USER + 101;
inline constexpr UINT PSM_REMOVEPAGE = WM_USER + 102;
inline constexpr UINT PSM_ADDPAGE = WM_USER + 103;
inline constexpr UINT PSM_CHANGED = WM_USER + 104;
inline constexpr UINT PSM_CANCELTOCLOSE = WM_USER + 107;
inline constexpr UINT PSM_QUERYSIBLINGS = WM_USER + 108;
inline constexpr UINT PSM_UNCHANGED = WM_USER + 109;
inline constexpr UINT PSM_APPLY = WM_USER + 110;
inline constexpr UINT PSM_SETTITLE = WM_USER + 111;
inline constexpr UINT PSM_SETWIZBUTTONS = WM_USER + 112;
inline constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;
inline constexpr UINT PSM_SETFINISHTEXT = WM_USER + 121;
inline constexpr UINT PSM_GETTABCONTROL = WM_USER + 116;
inline constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
inline constexpr UINT PSM_SETCURSELID = WM_USER + 114;

// The ids of the sheet's own buttons.
inline constexpr UINT ID_APPLY_NOW = 0x3021;
inline constexpr UINT ID_WIZBACK = 0x3023;
inline constexpr UINT ID_WIZNEXT = 0x3024;
inline constexpr UINT ID_WIZFINISH = 0x3025;
inline constexpr UINT AFX_IDC_TAB_CONTROL = 0x3020;

struct PROPSHEETPAGEW {
    DWORD dwSize = sizeof(PROPSHEETPAGEW);
    DWORD dwFlags = PSP_DEFAULT;
    HINSTANCE hInstance = nullptr;
    LPCWSTR pszTemplate = nullptr;
    HICON hIcon = nullptr;
    LPCWSTR pszTitle = nullptr;
    LPARAM lParam = 0;
    LPCWSTR pszHeaderTitle = nullptr;
    LPCWSTR pszHeaderSubTitle = nullptr;
};
using PROPSHEETPAGE = PROPSHEETPAGEW;

struct PROPSHEETHEADERW {
    DWORD dwSize = sizeof(PROPSHEETHEADERW);
    DWORD dwFlags = PSH_DEFAULT;
    HWND hwndParent = nullptr;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    LPCWSTR pszCaption = nullptr;
    UINT nPages = 0;
    UINT nStartPage = 0;
};
using PROPSHEETHEADER = PROPSHEETHEADERW;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    CPropertyPage();
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0, DWORD dwSize = sizeof(PROPSHEETPAGE));
    explicit CPropertyPage(LPCWSTR lpszTemplateName, UINT nIDCaption = 0, DWORD dwSize = sizeof(PROPSHEETPAGE));
    ~CPropertyPage() override;

    void Construct(UINT nIDTemplate, UINT nIDCaption = 0);

    // --- notifications from the sheet
    virtual BOOL OnSetActive();
    // Default: UpdateData(TRUE).
    virtual BOOL OnKillActive();
    // OK or Apply on a page that was shown: default OnOK() and TRUE.
    virtual BOOL OnApply();
    virtual void OnReset();
    void OnOK() override;
    void OnCancel() override;
    virtual BOOL OnQueryCancel();
    // 0 goes to the neighbouring page, -1 stays, a template id goes there.
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    // TRUE ends the wizard with ID_WIZFINISH.
    virtual BOOL OnWizardFinish();
    // The sheet handles the dialog keys of its pages.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Marks the page changed: the sheet's Apply button follows.
    void SetModified(BOOL bChanged = TRUE);
    BOOL QuerySiblings(WPARAM wParam, LPARAM lParam);
    CPropertySheet* GetSheet() const { return m_pSheet; }
    UINT GetTemplateId() const { return m_nIDTemplate; }

    PROPSHEETPAGE m_psp;
    CString m_strCaption;
    CString m_strHeaderTitle;
    CString m_strHeaderSubTitle;
    BOOL m_bFirstSetActive = TRUE;

private:
    friend class CPropertySheet;
    CPropertySheet* m_pSheet = nullptr;
    UINT m_nIDTemplate = 0;
    BOOL m_bChanged = FALSE;
    BOOL m_bShown = FALSE;
    BOOL m_bMeasured = FALSE;  // its template size went into the sheet's page area
};

class CPropertySheet : public CDialog {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCWSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void Construct(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    void Construct(LPCWSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    // --- pages
    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_nActive; }
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    void SetTitle(LPCWSTR lpszText, UINT nStyle = 0);
    CWnd* GetTabControl() const;

    // --- wizard mode
    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    BOOL IsWizard() const { return (m_psh.dwFlags & (PSH_WIZARD | PSH_WIZARD97 | PSH_AEROWIZARD)) != 0; }
    void SetWizardButtons(DWORD dwFlags);
    void SetFinishText(LPCWSTR lpszText);
    BOOL PressButton(int nButton);
    void EndDialog(int nEndID);

    // --- running
    INT_PTR DoModal() override;
    BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    PROPSHEETHEADER m_psh;
    CString m_strCaption;
    CWnd* m_pParentWnd = nullptr;
    BOOL m_bModeless = FALSE;

private:
    std::vector<CPropertyPage*> m_pages;
    int m_nActive = -1;
    DWORD m_wizardButtons = PSWIZB_BACK | PSWIZB_NEXT;
    CString m_finishText;
    bool m_cancelToClose = false;
    HWND m_hTab = nullptr;
    RECT m_pageRect{};
    SIZE m_pageSize{};
    platform::ui::DialogTemplate m_sheetTemplate;

    bool CreatePageWindow(CPropertyPage* page);
    bool ShowPage(int index);
    // Sizes the sheet for its largest page, then places everything.
    void LayoutSheet();
    // Places the tab strip, the pages and the buttons in a client area of that size.
    void PlaceChildren(int cx, int cy);
    std::vector<HWND> ButtonRow() const;
    void UpdateButtons();
    bool ApplyAll();
    void Cancel();
    int PageIndexOfTemplate(UINT id) const;
    void MoveBy(int direction, LRESULT answer);
};
