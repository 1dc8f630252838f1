#pragma once
// The connections view: the client connections the server reports (agents,
// supervisors, servers, HTTP clients) with their total; an entitled user
// kills the selected ones through the deriving window.
#include <map>

#include "platform/ui/controls.h"
#include "sharedcore/business/socketstate.h"
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uiparts/reportlist/qorarraylistctrl.h"

// The attribute a column sorts by (-1 for no such column).
int GetColumnType(int column);

class CSocketStateListCtrl : public CQorArrayListCtrl<CSocketState, CSocketStateArraySorted>
{
public:
    inline static constexpr UINT_PTR kRemovalTimer = 100;

    void Initialize();
    void Add(const CSocketStatePtr& state);
    void Update(const CSocketStatePtr& state);
    // Removals wait up to 500 ms and go together.
    void Remove(const CSocketStatePtr& state);
    void GetListItems(CSocketStateArraySorted& out) const;
    size_t PendingRemovals() const { return m_pending.size(); }

    CString GetCellDataText(UINT columnId, const ItemPtr& item) const override;
    int CompareItemsData(UINT columnId, const ItemPtr& a, const ItemPtr& b) const override;

protected:
    void Remove();
    E_SOCK_STATE_ATTR SortAttribute() const;
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

    UINT_PTR m_nRemovalTimer = 0;
    std::map<int, CSocketStatePtr> m_pending;
};

class CDlgSocketStateBase : public CQorResizableDialog
{
public:
    CDlgSocketStateBase(UINT id, CWnd* parent);
    static UINT SGetID(int child);

    void Add(const CSocketStatePtr& state);
    void Update(const CSocketStatePtr& state);
    void Remove(const CSocketStatePtr& state);
    void RemoveAll();
    CSocketStateListCtrl& GetList() { return m_list; }

protected:
    // Kills the chosen connections (the program sends the request).
    virtual void KillSockets(const CSocketStateArraySorted& states) = 0;
    virtual void SetTotalEdit();
    virtual int CanManageSockets() { return 1; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnButtonKill();
    void OnItemchangedList(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    CSocketStateListCtrl m_list;
    CString m_strTotal;
    CString m_strSecond;
    CButton m_btnKill;
};
