#pragma once
// The lines view: one row per telephony line with its live state (call,
// channel, blocking, signalling, numbers, script command, call time), the
// row commands the deriving window turns into server requests, and a test
// dial form with DNIS and ANI histories kept beside the program's ini file.
#include "platform/ui/extwrappers.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/framework/zunhelpers.h"
#include "sharedcore/serverlink/broadcastrecords.h"
#include "uiparts/controls/qorcombobox.h"
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uiparts/reportlist/qorarraylistctrl.h"

enum ZUN_LINE_POPUP_COMMAND : int {
    ZUN_LINE_CMD_FORCE_CLOSE = 1,
    ZUN_LINE_CMD_BLOCK = 2,
    ZUN_LINE_CMD_UNBLOCK = 3,
    ZUN_LINE_CMD_RESET = 4,
    ZUN_LINE_CMD_BLOCK_BOARD = 5,
    ZUN_LINE_CMD_UNBLOCK_BOARD = 6,
};

enum ZUN_LINE_COLUMN : UINT {
    ZUN_LINE_COL_NO = 0,
    ZUN_LINE_COL_LINE,
    ZUN_LINE_COL_CALL_STATUS,
    ZUN_LINE_COL_VOX,
    ZUN_LINE_COL_CALL_TYPE,
    ZUN_LINE_COL_STATUS,
    ZUN_LINE_COL_SIGNALIZATION,
    ZUN_LINE_COL_CONNECTIONS,
    ZUN_LINE_COL_ANI_DNIS_QUEUE,
    ZUN_LINE_COL_SCRIPT_COMMAND,
    ZUN_LINE_COL_TIME,
    ZUN_LINE_COLUMN_COUNT
};

class CViewLinesListCtrl : public CQorArrayListCtrl<CLineInputStateBase, CLineInputStateBaseArraySorted>
{
public:
    inline static constexpr UINT_PTR kRefreshTimer = 20;

    void Initialize();
    int UpdateLineState(const CLineInputStateBasePtr& state);
    int UpdateLineState(const CLineInputStateBasePtr& state, int index);
    int UpdateLineState(const CLineInputStateBasePtr& state, const CLineInputStateBasePtr& row, int index);
    void StartRefreshTimer();
    void StopRefreshTimer();
    bool IsRefreshTimerRunning() const { return m_nRefreshTimer != 0; }

    CString GetCellDataText(UINT columnId, const ItemPtr& item) const override;
    int CompareItemsData(UINT columnId, const ItemPtr& a, const ItemPtr& b) const override;
    // The cells a state change repaints (column ids), in the order applied.
    std::vector<UINT> LastRepaintedColumns() const { return m_lastRepainted; }

protected:
    void RepaintCell(int row, UINT columnId);
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

    UINT_PTR m_nRefreshTimer = 0;
    std::vector<UINT> m_lastRepainted;
};

class CDlgViewLinesBase : public CExtNCW<CQorResizableDialog>
{
public:
    explicit CDlgViewLinesBase(CWnd* parent);
    static UINT SGetID() { return IDD_ZUN_VIEW_LINES; }

    void UpdateLineState(const CLineInputStateBasePtr& state);
    void RemoveAll();
    CViewLinesListCtrl& GetList() { return m_list; }
    const CLastNumbers& GetDNISHistory() const { return m_lastDNIS; }
    const CLastNumbers& GetANIHistory() const { return m_lastANI; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override;
    void PostNcDestroy() override;
    int SetLinesDialogData(const CArray<CLineInputStateBasePtr>* states);

    virtual void FillComboScripts() {}
    virtual void FillListLines() {}
    virtual void OnPopupCommand(int command, int item) { (void)command, (void)item; }
    virtual void DialLines() {}
    virtual void Viewscript() {}
    virtual int CanManageLines() { return 1; }
    virtual int CanEditScripts() { return 1; }
    // Deletes the object once its window is gone (the program's modeless view).
    virtual bool DeletesItself() const { return true; }

    void OnClose();
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnNMRclickListLines(NMHDR* pNMHDR, LRESULT* pResult);
    void OnBnClickedButtonDial();
    void OnBnClickedButtonViewscript();
    void OnEnKillfocusEditANI();
    void OnEnKillfocusEditDNIS();
    void OnLastDNIS();
    void OnLastANI();
    void ChooseFromHistory(const CLastNumbers& history, CString& target, int buttonId);
    DECLARE_MESSAGE_MAP()

    CViewLinesListCtrl m_list;
    CQorComboBox m_comboScripts;
    CExtEditMasked m_editANI;
    CString m_strANI;
    CExtEditMasked m_editDNIS;
    CString m_strDNIS;
    CLastNumbers m_lastDNIS;
    CLastNumbers m_lastANI;
};
