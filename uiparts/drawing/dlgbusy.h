#pragma once
// A small modeless dialog around the busy control: an information line, a
// details box that folds away, and the animation. It does not close while
// the animation runs. Other threads feed it through WM_USER+1 (information)
// and WM_USER+2 (details, wParam = append) with a new CString in lParam,
// which the dialog deletes.
#include "corevalues/services/observer.h"
#include "platform/ui/extwrappers.h"
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uiparts/drawing/busyprogressctrl.h"

class CDlgBusy : public CExtNCW<CQorResizableDialog>, public CObserver
{
public:
    static constexpr UINT kTemplate = 10016;
    static constexpr UINT kInfoId = 1033;
    static constexpr UINT kBusyId = 1031;
    static constexpr UINT kDetailsButtonId = 1034;
    static constexpr UINT kDetailsId = 1007;
    static constexpr UINT kMsgUpdateInfo = WM_USER + 1;
    static constexpr UINT kMsgUpdateDetails = WM_USER + 2;

    CDlgBusy(UINT templateId = kTemplate, CWnd* parent = nullptr);
    ~CDlgBusy() override;
    static UINT SGetID() { return kTemplate; }

    void UpdateInfo(const CString& text);
    void UpdateDetails(const CString& text, int append);
    CRwBusyProgressCtrl* GetBusyCtrl() const { return m_pBusy; }
    BOOL IsShowingDetails() const { return m_bShowDetails; }
    const CString& GetDetails() const { return m_details; }

    BOOL OnInitDialog() override;
    BOOL ProcessNotification(const boost::intrusive_ptr<CQorCommand>&) override { return TRUE; }
    using CObserver::ProcessNotification;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;
    void Toggle();
    void UpdateIcon();
    // Closing waits for the animation to end.
    bool MayClose() const;

    CRwBusyProgressCtrl* m_pBusy = nullptr;
    CString m_info;
    CString m_details;
    CExtButton m_detailsButton;
    CExtEdit m_detailsBox;
    BOOL m_bShowDetails = TRUE;
};
