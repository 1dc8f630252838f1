#pragma once
// The plain resizable dialog (without the kit's base): the anchor layout,
// a size grip in the bottom-right corner, tracking limits and the window's
// placement kept as the property bag "ResizableState" in the registry.
#include <boost/intrusive_ptr.hpp>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "uiparts/dialogs/resizablelayout.h"

class CQorPropertyBag;

// A size grip child of the window that GetResizableWnd names. The grip is
// shown while more reasons show it than hide it: each reason owns a bit of
// a state word.
class CResizableGrip {
public:
    class CSizeGrip : public CScrollBar {
    public:
        CSizeGrip();
        ~CSizeGrip() override;
        BOOL PreCreateWindow(CREATESTRUCT& cs) override;
        void SetTriangularShape(BOOL bEnable);
        void SetTransparency(BOOL bActivate);
        BOOL IsTriangular() const { return m_bTriangular; }
        BOOL IsTransparent() const { return m_bTransparent; }
        SIZE m_size{0, 0};

    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    private:
        void ReadMetrics();
        BOOL m_bTriangular = FALSE;
        BOOL m_bTransparent = FALSE;
        CDC m_dcGrip;
        CDC m_dcMask;
        CBitmap m_bmGrip;
        CBitmap m_bmMask;
    };

    CResizableGrip() = default;
    CResizableGrip(const CResizableGrip&) = delete;
    CResizableGrip& operator=(const CResizableGrip&) = delete;
    virtual CWnd* GetResizableWnd() = 0;
    virtual ~CResizableGrip();

    BOOL CreateSizeGrip(BOOL bVisible = TRUE, BOOL bTriangular = TRUE, BOOL bTransparent = FALSE);
    void UpdateSizeGrip();
    void ShowSizeGrip(DWORD* pStatus, DWORD dwMask = 1);
    void HideSizeGrip(DWORD* pStatus, DWORD dwMask = 1);
    BOOL IsSizeGripVisible() const { return m_nShowCount > 0; }
    void SetSizeGripVisibility(BOOL bVisible) { m_nShowCount = bVisible ? 1 : 0; }
    BOOL SetSizeGripBkMode(int nBkMode);
    void SetSizeGripShape(BOOL bTriangular);
    CSizeGrip& GetSizeGrip() { return m_wndGrip; }

protected:
    CSizeGrip m_wndGrip;
    int m_nShowCount = 0;
};

// The placement of GetResizableWnd kept in the registry as a property bag
// (or, in create-properties-only mode, the owner's own bag under that path).
class CResizableState {
public:
    CResizableState() = default;
    CResizableState(const CResizableState& other);
    CResizableState& operator=(const CResizableState& other);
    virtual ~CResizableState();

    virtual BOOL InitInfoBag();
    virtual BOOL LoadWindowInfo();
    virtual BOOL SaveWindowInfo();
    virtual CWnd* GetResizableWnd() = 0;

    void SetRegistryPath(const wchar_t* path) { m_sRegPath = path ? path : L""; }
    const CString& GetRegistryPath() const { return m_sRegPath; }
    void SetRectOnly(BOOL bRectOnly) { m_bRectOnly = bRectOnly; }
    BOOL GetRectOnly() const { return m_bRectOnly; }
    void SetCreatePropertiesOnly(BOOL bOnly) { m_bCreatePropertiesOnly = bOnly; }
    BOOL GetCreatePropertiesOnly() const { return m_bCreatePropertiesOnly; }
    const boost::intrusive_ptr<CQorPropertyBag>& GetStateBag() const { return m_pStateBag; }

    // Puts `rect` on the window with `flags`, corrected: normalised, at least
    // the window's minimum tracking size (50 x 20 when it sets none) and
    // inside the virtual screen.
    static BOOL PlaceWindowRect(CWnd* pWnd, CRect rect, UINT flags);

protected:
    boost::intrusive_ptr<CQorPropertyBag> m_pStateBag;
    CString m_sRegPath;
    BOOL m_bRectOnly = FALSE;
    BOOL m_bCreatePropertiesOnly = FALSE;
};

class CResizableDialog : public CDialog,
                         public CResizableLayout,
                         public CResizableGrip,
                         public CResizableMinMax,
                         public CResizableState {
public:
    CResizableDialog();
    CResizableDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    CResizableDialog(const wchar_t* lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CResizableDialog() override;

    CWnd* GetResizableWnd() override { return this; }

protected:
    // Restores the placement kept under `pszPath` (null keeps the path set
    // before) now, and saves it when the dialog is destroyed.
    void EnableSaveRestore(const wchar_t* pszPath, BOOL bRectOnly = FALSE);

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

    // Bit 1: the dialog's own maximise handling shows the grip.
    DWORD m_dwGripTempState = 1;
    BOOL m_bEnableSaveRestore = FALSE;
};
