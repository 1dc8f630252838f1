#pragma once
// CDialog, the data exchange (DDX/DDV) and the dialog manager's keys.
//
// Dialogs are made from registered templates (resources.h). The dialog
// manager handles Tab and Shift+Tab, the arrow keys inside groups, Enter (the
// default button, or the focused push button) and Escape (IDCANCEL) in
// IsDialogMessage, which CDialog::PreTranslateMessage calls; Qt's own dialog
// keys are not used.
//
// Data exchange never throws: a failing DDX_/DDV_ call shows its message
// through the message-box service, puts the focus on the control (selecting
// an edit's text) and sets m_bFail; later calls in the same exchange return at
// once and UpdateData answers FALSE.
#include "platform/ui/resources.h"
#include "platform/ui/wnd.h"

class CComboBox;
class CListBox;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    UINT m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;
    // Set by Fail(); every later DDX/DDV call of this exchange does nothing.
    BOOL m_bFail = FALSE;

    // The control of that id (the exchange fails when there is none).
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Marks the exchange failed and puts the focus on the last prepared control.
    void Fail();
};

// --- data exchange; the CString, numeric and selection forms MFC offers
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void DDX_Text(CDataExchange* pDX, int nIDC, LONGLONG& value);
void DDX_Text(CDataExchange* pDX, int nIDC, ULONGLONG& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value);
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value);

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, LONG value, LONG minVal, LONG maxVal);
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
void DDV_MinMaxLongLong(CDataExchange* pDX, LONGLONG value, LONGLONG minVal, LONGLONG maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal);
void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal);

namespace platform::ui {
// The texts the data exchange shows, in the user-interface language (the
// English ones are built in).
CString DataExchangeText(UINT id);
inline constexpr UINT AFX_IDP_PARSE_INT = 0xF110;
inline constexpr UINT AFX_IDP_PARSE_REAL = 0xF111;
inline constexpr UINT AFX_IDP_PARSE_INT_RANGE = 0xF112;
inline constexpr UINT AFX_IDP_PARSE_REAL_RANGE = 0xF113;
inline constexpr UINT AFX_IDP_PARSE_STRING_SIZE = 0xF114;
inline constexpr UINT AFX_IDP_PARSE_RADIO_BUTTON = 0xF115;
inline constexpr UINT AFX_IDP_PARSE_BYTE = 0xF116;
inline constexpr UINT AFX_IDP_PARSE_UINT = 0xF117;
}  // namespace platform::ui

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(LPCWSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Modeless creation from the template given to the constructor or here.
    virtual BOOL Create(LPCWSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(const platform::ui::DialogTemplate* lpDialogTemplate, CWnd* pParentWnd = nullptr);
    BOOL InitModalIndirect(const platform::ui::DialogTemplate* lpDialogTemplate, CWnd* pParentWnd = nullptr);

    // Runs the dialog modally: the owner is disabled, OnInitDialog runs, and
    // the nested loop ends with EndDialog (also when called from
    // OnInitDialog). Returns the EndDialog value, or -1 when the dialog could
    // not be created.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnSetFont(CFont* pFont);
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;
    void SetHelpID(UINT nIDR) { m_nIDHelp = nIDR; }
    BOOL CheckAutoCenter();

    LPCWSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;
    const platform::ui::DialogTemplate* m_lpDialogTemplate = nullptr;

protected:
    // Creates the window and its controls from `tmpl`; WM_INITDIALOG included.
    BOOL CreateDlgIndirect(const platform::ui::DialogTemplate* tmpl, CWnd* pParentWnd);
    const platform::ui::DialogTemplate* ResolveTemplate() const;
    HWND PreModal();
    void PostModal();
    LRESULT HandleInitDialog(WPARAM, LPARAM);
    LRESULT HandleSetFont(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()
};

// The modal dialog currently running its loop on this thread, innermost.
CDialog* AfxGetModalDialog();
