#pragma once
// The resizable dialog every dialog of the suite derives from: the kit's
// resizable dialog (anchors, size grip, the window rectangle kept in the
// profile) plus named values of the dialog's own window state in one profile
// section per dialog, loaded when saving is switched on and saved when the
// window goes. Also the two icon-dialog bases.
#include "platform/ui/profuis.h"

// Keys of window-state values the module's dialogs keep.
extern const CString QOR_STATE_TOPMOST;           // "TopMost", 0 or 1
extern const CString QOR_STATE_SPLITTERPOS;       // "SplitterPos", pixels
extern const CString QOR_STATE_SPLITTERMINMAX;    // "SplitterMinMax"
extern const CString QOR_STATE_SPLITTERPERCENT;   // "SplitterPercent", a fraction
extern const CString QOR_STATE_SHOWDETAILS;       // "ShowDetails", 0 or 1

// Named values of one window's state, kept in the application profile under
// one section. Without an application object the reads give the defaults and
// the writes fail.
class CQorResizableState {
public:
    CQorResizableState() = default;
    CQorResizableState(const CQorResizableState& other) = default;
    CQorResizableState& operator=(const CQorResizableState& other) = default;
    virtual ~CQorResizableState() = default;

    virtual CString ReadStringValue(const CString& key, const CString& defaultValue);
    virtual UINT ReadIntValue(const CString& key, int defaultValue);
    // Kept as "%f" text; a text that is not a number reads as 0.0.
    virtual double ReadDoubleValue(const CString& key, double defaultValue);
    virtual BOOL WriteStringValue(const CString& key, const CString& value);
    virtual BOOL WriteIntValue(const CString& key, int value);
    virtual BOOL WriteDoubleValue(const CString& key, double value);

    void SetRegistryPath(const wchar_t* section) { m_section = section ? section : L""; }
    const CString& GetRegistryPath() const { return m_section; }

protected:
    CString m_section;
};

class CQorResizableDialog : public CExtResizableDialog, public CQorResizableState {
    DECLARE_DYNCREATE(CQorResizableDialog)
public:
    explicit CQorResizableDialog(bool bOption = true);
    CQorResizableDialog(UINT nIDTemplate, CWnd* pParentWnd, bool bOption = true);
    CQorResizableDialog(const wchar_t* lpszTemplateName, CWnd* pParentWnd, bool bOption = true);

    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr) override;
    BOOL Create(LPCWSTR lpszTemplateName, CWnd* pParentWnd = nullptr) override;
    BOOL OnInitDialog() override;

    // The dialog's own state; nothing in this class.
    virtual BOOL LoadWindowInfo();
    virtual BOOL SaveWindowInfo();
    // Modeless creation from the template held by the dialog object.
    virtual BOOL Create(CWnd* pParentWnd);

    // The tracking limits the dialog keeps, into `lpMMI` (members it does not
    // keep are left alone).
    void MinMaxInfo(MINMAXINFO* lpMMI);
    bool IsSaveRestoreEnabled() const { return m_bSaveRestore; }

protected:
    // Switches on the keeping of the rectangle and of the dialog's own state
    // under `section`, and loads both now. An empty section does nothing.
    void EnableSaveRestore(const CString& section, bool bForceHideWindow = false);

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

    bool m_bOption = true;
    bool m_bSaveRestore = false;
};

// A resizable dialog with its own icon (set before the window is created).
class CZunIconDialogBase : public CQorResizableDialog {
public:
    CZunIconDialogBase(UINT nIDTemplate, CWnd* pParentWnd);
    CZunIconDialogBase(const wchar_t* lpszTemplateName, CWnd* pParentWnd);

    BOOL OnInitDialog() override;
    HCURSOR OnQueryDragIcon();

    UINT m_nIconID = 0;
};

// The same with the kit's skinned frame and an optional top-most toggle
// (command ID_QOR_TOPMOST), remembered under "TopMost".
class CZunNcwIconDialogBase : public CExtNCW<CQorResizableDialog> {
public:
    CZunNcwIconDialogBase(UINT nIDTemplate, CWnd* pParentWnd);
    CZunNcwIconDialogBase(const wchar_t* lpszTemplateName, CWnd* pParentWnd);

    BOOL OnInitDialog() override;
    BOOL LoadWindowInfo() override;
    BOOL SaveWindowInfo() override;

    UINT m_nIconID = 0;
    BOOL m_bTopMostOption = FALSE;

protected:
    HCURSOR OnQueryDragIcon();
    void OnTopMost();
    void OnUpdateTopMost(CCmdUI* pCmdUI);
    // The system menu's "Top Most" item: chosen, and checked while on top.
    void OnSysCommand(UINT nID, LPARAM lParam);
    LRESULT OnInitMenuPopupMsg(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
