#pragma once
// A resizable dialog showing settings pages one at a time: a list of page
// names on the left, the selected page on the right. The derived class
// creates the pages; the dialog sizes itself to the largest, refuses to
// leave a page whose data is invalid and asks every page before OK.
#include "platform/ui/profuis.h"
#include "uiparts/controls/qoriconlistbox.h"
#include "uiparts/dialogs/qorresizabledialog.h"

inline constexpr UINT QOR_IDD_SETTINGS = 15152;
inline constexpr UINT QOR_IDC_SETTINGS_LIST = 1202;
inline constexpr UINT QOR_IDC_SETTINGS_PAGES = 1204;

class CDlgQorSettingsPageBase : public CQorResizableDialog
{
public:
    CDlgQorSettingsPageBase(UINT templateId, CWnd* parent, bool readOnly);

    virtual BOOL CheckValidData(CString&) { return TRUE; }
    virtual BOOL OnBeforeOK() { return TRUE; }
    BOOL OnInitDialog() override;

protected:
    void PostNcDestroy() override;
    // Exchange only when the page's template has the control.
    void DDX_InternalCheck(CDataExchange* pDX, UINT id, int& value);
    void DDX_InternalText(CDataExchange* pDX, UINT id, CString& value);
    void DDX_InternalText(CDataExchange* pDX, UINT id, int& value);
    void DDX_InternalText(CDataExchange* pDX, UINT id, float& value);
    void DDX_InternalText(CDataExchange* pDX, UINT id, double& value);

    bool m_bReadOnly;
};

class CDlgQorSettingsBase : public CZunNcwIconDialogBase
{
public:
    CDlgQorSettingsBase(UINT templateId, int readOnly, CWnd* parent);
    static UINT GetID() { return QOR_IDD_SETTINGS; }

    virtual BOOL UpdateInternalData(int save);
    virtual BOOL OnBeforeOK();
    int GetCurrentPage() const { return m_nCurrentPage; }
    int GetPageCount() const { return m_pageList.GetCount(); }
    CWnd* GetPage(int index) const;
    CQorIconListBox& GetPageList() { return m_pageList; }
    // The smallest window that shows every page's controls and the buttons;
    // (0, 0) until the dialog has started.
    CSize GetMinWindowSize() const { return m_sizeMin; }

protected:
    virtual void CreatePages() = 0;
    virtual CSize ComputeMinWindowSize();
    // Adds a created page to the list, with its icon (none when null).
    void AddPage(CDlgQorSettingsPageBase* page, const CString& name, HICON icon = nullptr);
    bool NcFrameImpl_GetMinMaxInfo(LPMINMAXINFO pMMI) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSelchangeList();
    void ShowPage(int index);

    CQorIconListBox m_pageList;
    int m_bReadOnly;
    int m_nCurrentPage = -1;
    CSize m_sizeMin{0, 0};
};
