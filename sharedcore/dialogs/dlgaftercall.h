#pragma once
// "Return to IVR": an agent hands the current call back to a free label of
// the server's script. The dialog requests the chosen label's resources and
// waits for the host to report them allocated; every other way out releases
// the label again.
#include "platform/ui/extwrappers.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uiparts/reportlist/qorreportlistctrl.h"

class CDlgAfterCall : public CExtNCW<CQorResizableDialog>
{
public:
    CDlgAfterCall(UINT id, CWnd* parent);
    static UINT SGetID() { return IDD_ZUN_AFTER_CALL; }

    // Runs the dialog with the label to request at once (if it is free);
    // 1 when the resources were allocated, 2 when cancelled.
    int Display(const CString& label, const CString& extra);
    void CloseAfterCallDlg() { OnCancel(); }
    const CString& GetHeldLabel() const { return m_strLabel; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override { OnBnClickedButtonRequest(); }
    void OnCancel() override;
    void Refresh();
    void AbortRequest();
    void OnBnClickedButtonRequest();
    void OnBnClickedButtonAbort();
    LRESULT OnResourceAllocated(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CQorReportListCtrl m_list;
    CString m_strLabel;
    CString m_strExtra;
};
