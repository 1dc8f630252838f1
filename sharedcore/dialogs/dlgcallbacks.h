#pragma once
// Call-backs on the desk: the editor that adds, changes or removes one
// call-back (the host derives it and supplies queues, dialling and the
// after-call report), and the page that lists the call-backs with a type
// and a text filter.
#include <vector>

#include "platform/ui/extdatetime.h"
#include "platform/ui/extwrappers.h"
#include "platform/ui/imagelist.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/entities/callbacks.h"
#include "uiparts/controls/qorcombobox.h"
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uiparts/reportlist/qorarraylistctrl.h"

enum EN_CALLBACK_OPERATIONS : int {
    CALLBACK_OPERATION_NONE = -1,
    CALLBACK_OPERATION_ADD = 0,
    CALLBACK_OPERATION_MODIFY = 1,
};

// The list's columns by id.
enum CALLBACK_LIST_COLUMN : UINT {
    CALLBACK_COL_QUEUE = 0,
    CALLBACK_COL_TO_CALL_ON = 1,
    CALLBACK_COL_REMAINING = 2,
    CALLBACK_COL_CLIENT = 3,
    CALLBACK_COL_DESCRIPTION = 4,
    CALLBACK_COL_OWNER = 5,
};

// The icon of a call-back due in `minutes` (negative when past): 0..4 for an
// active one, 5..9 for one marked done, 10 for one an agent has locked.
int QorCallBackIconIndex(int minutes, bool deleted, bool locked);
// "-1:01:05": the sign of the whole minutes, then hours, minutes, seconds.
CString QorCallBackRemainingText(std::int64_t secondsToCall);

class CCallBackListCtrl : public CQorArrayListCtrl<CCallBacks, std::vector<CCallBacksPtr>>
{
public:
    inline static constexpr int kIconCount = 11;
    CCallBackListCtrl();
    void Initialize();

    CString GetCellDataText(UINT columnId, const ItemPtr& item) const override;
    int CompareItemsData(UINT columnId, const ItemPtr& a, const ItemPtr& b) const override;
    int GetItemDataImageIdx(const ItemPtr& item) const override;

protected:
    CImageList m_images;
};

class CDlgCallBackBase : public CExtNCW<CQorResizableDialog>
{
public:
    inline static constexpr UINT_PTR kAutoCloseTimer = 100;

    CDlgCallBackBase(CSharedCallBackArray* callBacks, UINT id, CWnd* parent);
    ~CDlgCallBackBase() override;
    static UINT SGetID() { return IDD_ZUN_CALLBACK; }

    int SetCallBackData(const CLastClientData& last, int silent);
    int SetCallBackData(const CCallBacksPtr& callBack, int silent);
    void SetSendClericalOnClose(int send);
    int GetSendClericalOnClose() const { return m_bSendClericalOnClose; }
    void SetTimerAutoClose(UINT milliseconds);
    // Closes without asking when the call-back shown is that one; 1 when
    // there was nothing to close.
    int CloseCallBackIfOpen(int callBackId);

    EN_CALLBACK_OPERATIONS GetOperationType() const { return m_operation; }
    void SetOperationType(EN_CALLBACK_OPERATIONS operation) { m_operation = operation; }
    const CCallBacksPtr& GetActiveCallBack() const { return m_pActiveCB; }

protected:
    // Supplied by the host.
    virtual void FillQueuesCombo(int showAllQueues) = 0;
    virtual void CallClient() = 0;
    virtual void SendClerical(int reason) = 0;
    virtual void OnCallBackRemoved() = 0;
    virtual int IsClientNumberHidden() = 0;

    int SetCallBackData(EN_CALLBACK_OPERATIONS operation, const CCallBacksPtr& callBack, int clearAllowed, int silent);
    int FillUIData(const CCallBacksPtr& callBack);
    int UpdateUI();
    int EnableUI();
    int IsDataChanged(CString* changed);
    int CBContiueIFDiff(int silent);
    int SendClericalIFCase(int reason);
    int OnCloseDlg(int ask, int reason);
    void SaveCallBackData();
    void LoadCallBackData();
    void DropActiveCallBack();
    bool KeepsHiddenNumber();

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnBnClickedButtonUpdate();
    void OnBnClickedButtonDelete();
    void OnBnClickedButtonCall();
    void OnBnClickedBtnCbClearDlgdata();
    void OnBnClickedCheckBinded();
    void OnEnKillfocusEditDescription();
    DECLARE_MESSAGE_MAP()

    CString m_strCreatedAt;
    CString m_strCreatedBy;
    CString m_strClientNo;
    CString m_strDescription;
    int m_bPersonal = 0;
    int m_bForLastLead = 0;
    int m_bShowAllQueues = 0;
    int m_nQueueID = -1;
    CQorTime m_dateToCall;
    int m_nLeadID = -1;
    CCallBacksPtr m_pActiveCB;
    CCallBackLockerPtr m_pLocker;
    int m_bClearAllowed = 1;
    int m_nCallBackID = -1;
    EN_CALLBACK_OPERATIONS m_operation = CALLBACK_OPERATION_NONE;
    CSharedCallBackArray* m_pCallBacks;
    UINT m_nAutoClose = 0;
    int m_bSendClericalOnClose = 0;

    CExtDateTimeWnd m_dateField;
    CQorComboBox m_comboQueues;
};

class CDlgCallBacksPage : public CQorResizableDialog
{
public:
    inline static constexpr UINT_PTR kRefreshTimer = 9;
    inline static constexpr UINT kRefreshDelayMs = 500;
    // Posted to the parent on a right click: lParam a new CString with the
    // client number, which the receiver frees.
    inline static constexpr UINT kClientNumberMessage = 32791;

    CDlgCallBacksPage(const CSharedCallBackArray* callBacks, UINT id, CWnd* parent);
    static UINT SGetID() { return IDD_ZUN_CALLBACKS_PAGE; }

    void FilterCallBacks();
    void SendRefresh(int forceSort);
    CCallBackListCtrl& GetList() { return m_list; }
    CALLBACK_TYPES_FILTER GetType() const { return m_type; }
    int GetRefreshCount() const { return m_nRefreshes; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    void OnEnChangeEditFilter();
    void OnNMDblclkListCallbacks(NMHDR* pNMHDR, LRESULT* pResult);
    void OnRClickListCallbacks(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSelchangeComboCallBackTypes();
    DECLARE_MESSAGE_MAP()

    CString m_strFilter;
    const CSharedCallBackArray* m_pCallBacks;
    UINT_PTR m_nTimer = 0;
    CALLBACK_TYPES_FILTER m_type = CALLBACK_FILTER_ALL;
    CCallBackListCtrl m_list;
    CQorComboBox m_comboTypes;
    int m_nRefreshes = 0;
};
