#pragma once
// The virtual report list: rows live in the owner's data; the list view asks
// for texts and images on demand. Refreshes are debounced on a one-second
// timer, rows sort through the header's rules, keyboard search is a
// case-insensitive prefix search in a chosen column.
#include "uiparts/reportlist/qorreportlistctrl.h"

class CQorOwnDataListCtrl : public CQorReportListCtrl {
public:
    CQorOwnDataListCtrl();
    ~CQorOwnDataListCtrl() override;

    virtual CString GetCellText(UINT columnId, int row) const = 0;
    virtual int GetItemsCount() = 0;
    virtual int CompareItems(UINT columnId, int rowA, int rowB) const;
    virtual int FindItem(NMLVFINDITEM* request);
    virtual void OnItemStateChanged(NMLVODSTATECHANGE*) {}
    virtual void UpdateInitialSelection() {}

    int CompareItems(const CExtListCtrlDataSortOrder& order, LONG rowA, LONG rowB) const override;
    // A cell from the owner's text, in the cell's colours when it has some.
    CString GetDrawSubItemText(int item, UINT columnId) override;

    // A refresh within about a second; bursts give one refresh.
    void PostRefresh();
    // A refresh now; forceSort sorts by the header's rules this once.
    void SendRefresh(int forceSort = 0);
    void SetAutoSort(int autoSort, int refreshNow);
    int GetAutoSort() const { return m_nAutoSort; }
    void SetSearchColumnID(UINT columnId) { m_nSearchColumn = columnId; }
    UINT GetSearchColumnID() const { return m_nSearchColumn; }
    bool IsRefreshPending() const { return m_nRefreshPending != 0; }

protected:
    virtual void UpdateData(int firstRow, int lastRow);
    void KillRefreshTimer();

    void OnDestroy();
    void OnTimer(UINT_PTR nIDEvent);
    void OnLvnGetdispinfo(NMHDR* pNMHDR, LRESULT* pResult);
    void OnLvnOdfinditem(NMHDR* pNMHDR, LRESULT* pResult);
    void OnLvnOdstatechanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    UINT_PTR m_nRefreshTimer = 0;
    int m_nRefreshPending = 0;
    UINT m_nSearchColumn = static_cast<UINT>(-1);
    int m_nAutoSort = 0;
};
