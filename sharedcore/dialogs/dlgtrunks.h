#pragma once
// "DNIS and Lines": the inbound routing rules in a sortable owner-drawn list,
// one rule at a time edited in the form above it. The program derives its
// window from CDlgTrunksBase, names queues and scripts, and hands in the
// trunk collection, which writes the database.
#include <boost/intrusive_ptr.hpp>
#include <vector>

#include "baselib/runtime/referencecount.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/extcontrols.h"
#include "platform/ui/extwrappers.h"
#include "platform/ui/profuis.h"
#include "sharedcore/business/trunks.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "uiparts/controls/qorcombobox.h"
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uiparts/reportlist/baselistctrls.h"

// One row of the list: a private copy of a rule and the queue name it was
// shown with (the Queue column's sort key).
class CTrunkSorter : public CReferenceCount
{
public:
    CTrunkSorter(const CQorTrunkBase& trunk, const CString& queueName);
    CQorTrunkBasePtr m_pTrunk;
    CString m_strQueueName;
};
using CTrunkSorterPtr = boost::intrusive_ptr<CTrunkSorter>;

class CTrunkSorterArray : public std::vector<CTrunkSorterPtr>
{
public:
    CTrunkSorterPtr FindByTrunkID(int id) const;
    CQorTrunkBase* GetTrunkAt(int index) const;
    // Copies the rule's fields into the first row with its id; the row's
    // queue name stays. False when no row has the id.
    bool UpdateFrom(const CQorTrunkBase& trunk);
};

// Header clicks post the sort message (0x401) to the dialog.
class CTrunkListCtrl : public CODSortableListCtrl
{
public:
    CTrunkListCtrl() : CODSortableListCtrl(WM_USER + 1) {}
};

enum TRUNK_EDIT_MODE : int {
    TRUNK_MODE_NEW = 1,       // a new DNIS is being typed
    TRUNK_MODE_CHANGED = 2,   // a field of the shown rule changed
    TRUNK_MODE_SHOWN = 3,     // a selected rule is shown unchanged
    TRUNK_MODE_NOTHING = 4,   // nothing selected
};

class CDlgTrunksBase : public CExtNCW<CQorResizableDialog>
{
public:
    inline static constexpr int kColumns = 10;
    inline static constexpr UINT kSortMessage = WM_USER + 1;

    CDlgTrunksBase(CQorTrunkBaseArray& trunks, UINT id, CWnd* parent);
    ~CDlgTrunksBase() override;
    static UINT SGetID() { return IDD_ZUN_TRUNKS; }

    // Fills the combos again and rebuilds the rows from the collection;
    // the program calls it when the server reports a trunk change.
    void refreshList();

    // The text the list shows in a cell (also what LVN_GETDISPINFO answers).
    CString GetCellText(int row, int column) const;
    const CTrunkSorterArray& GetRows() const { return m_localTrunks; }
    int GetMode() const { return m_nMode; }
    int GetSortColumn() const { return m_nSortColumn; }
    bool IsSortAscending() const { return m_bSortAscending; }
    CTrunkListCtrl& GetList() { return m_list; }
    const BYTE* GetWorkingTimeTable() const { return m_timeTable; }

    // The sort order of two rows for a column; negative when a goes first.
    static int CompareTwoTrunks(const CTrunkSorter* a, const CTrunkSorter* b, int column, bool ascending);

protected:
    // Supplied by the program's window.
    virtual void FillScriptsCombo(CComboBox& combo) = 0;
    // Each entry's item data is the queue id.
    virtual void FillQueuesCombo(CComboBox& combo) = 0;
    virtual CString GetQueueName(int queueId) { (void)queueId; return CString(); }
    // The display name of a script; empty when there is no such script.
    virtual CString GetScriptName(const CString& scriptName) { (void)scriptName; return CString(); }
    virtual int HasScript(const CString& scriptName) { (void)scriptName; return 0; }
    virtual void ShowScript(const CString& scriptName) = 0;

    void FillCombos();
    void _rebuildLocalTrunks();
    void SortTrunks();
    void _invalidateList();
    int getSelectedListIndex() const;
    int getSelectedTrunkID() const;
    void SelectTrunkInList(int row);
    bool FillTrunkWithFormData(CQorTrunkBase* trunk, bool newRule);
    void EnableItems();
    void ClearAllContents();
    void DeleteObjects();
    // Mode 2 unless a new rule is being typed, then the buttons.
    void MarkChanged();
    void EnableRestrictionTimes();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnDestroy();
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    void OnChangeEditNr();
    void OnChangeField();
    void OnChangeEditEvaluationorder();
    void OnChangeAllTime();
    void OnBnClickedCheckDigital();
    void OnButtonCheckPersonal();
    void OnButtonCheckExtension();
    void OnButtonAdd();
    void OnModify();
    void OnButtonDelete();
    void OnViewScript();
    void OnButtonTime();
    void OnItemchangedList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnNMClickList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnNMDblclkList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnLvnGetdispinfoPreviewListTrunks(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnSortTrunks(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void DrawRow(CDC& dc, int row, const CRect& rowRect, bool selected);
    // Saves a flipped flag of the collection's rule; the flag goes back
    // when the database refuses.
    void ToggleRuleFlag(int CQorTrunkBase::* flag, CExtCheckBox& box);

    CQorTrunkBaseArray& m_trunks;
    CTrunkSorterArray m_localTrunks;
    int m_nMode = TRUNK_MODE_NOTHING;
    BYTE m_timeTable[TRUNK_TIMETABLE_SIZE] = {};
    int m_nSortColumn = 5;
    bool m_bSortAscending = true;
    CBitmap m_bmpFlagSet;
    CBitmap m_bmpFlagClear;

    CExtCheckBox m_chkEnabled;
    CExtEdit m_editDNIS;
    CExtCheckBox m_chkPersonal;
    CExtEdit m_editANI;
    CExtCheckBox m_chkExtension;
    CExtEdit m_editMaxCalls;
    CExtCheckBox m_chkAllTime;
    CExtButton m_btnTime;
    CExtEdit m_editOrder;
    CExtSpinWnd m_spinOrder;
    CExtCheckBox m_chkDigital;
    CQorComboBox m_comboAction;
    CQorComboBox m_comboQueue;
    CQorComboBox m_comboScript;
    CExtButton m_btnViewScript;
    CExtButton m_btnAdd;
    CExtButton m_btnModify;
    CExtButton m_btnDelete;
    CTrunkListCtrl m_list;
};
