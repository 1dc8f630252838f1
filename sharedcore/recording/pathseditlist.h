#pragma once
// CQorPathsEditList: an ordered list of recording storage paths edited in
// place: one row per path with its type, its location and its last known
// state. Rows are added from the row below the last, edited in the dialog
// of their type (or typed, for local folders), reordered by drag and drop
// and deleted with the Delete key. Every changed path is checked on the
// path check pool; its state cells show "Refreshing..." until the answer.
//
// The host dialog binds the list with DDX_Paths, calls Initialize, and
// hears m_wmItemRefreshing when a check starts and m_wmItemRefreshed when
// one was applied (both sent to the list's parent with 0, 0).
#include <memory>
#include <vector>

#include "baselib/security/useraccount.h"
#include "baselib/paths/qorpathutil.h"
#include "sharedcore/recording/recpathdata.h"
#include "uilists/editlist/editablelistctrl.h"

// Runs the checks for a host that wants to do them itself; it must deliver
// every refreshed record to the list (m_wmItemRefreshed with a heap copy).
class CQorPathsEditListHelper
{
public:
    virtual ~CQorPathsEditListHelper() = default;
    virtual void StartRefresh(const CRecPathData& record) = 0;
};

class CQorPathsEditList : public CQorEditableListCtrlOwnData
{
public:
    enum Column { COL_TYPE = 0, COL_PATH = 1, COL_READABLE = 2, COL_WRITABLE = 3, COL_FREE_SPACE = 4 };

    static const UINT m_wmItemRefreshed;   // 5567
    static const UINT m_wmItemRefreshing;  // 5569

    CQorPathsEditList();
    ~CQorPathsEditList() override;

    virtual void Initialize(CWnd* owner, CQorPathsEditListHelper* helper = nullptr);
    void AddEditableType(CQorPath::PathType type) { m_acceptedTypes.push_back(type); }
    BOOL IsAccepted(CQorPath::PathType type) const;
    void SetNetShareWithUser(BOOL withUser) { m_bNetShareWithUser = withUser; }

    static void DDX_Paths(CDataExchange* pDX, CQorPathsEditList& list, CRecPathDataArray& paths);

    int GetPathType(int row) const;
    void GetNetShareUsedUsers(CUserAccountArray& out) const;
    const CRecPathDataArray& GetRows() const { return m_rows; }

    BOOL IsAnyRefreshing() const { return m_refreshing.empty() ? FALSE : TRUE; }
    BOOL IsRefreshing(const CRecPathData& record) const;
    void RemoveRefreshing(const CRecPathData& record);
    void ClearRefreshData() { m_refreshing.clear(); }

    virtual void StartRefreshAllData();
    virtual void StartRefreshData(const CRecPathData& record);
    virtual void OnRefreshResponse(const CRecPathData& record);

    // The list's editors and row operations.
    void Act(int item, int subItem) override;
    void SwapItems(LONG a, LONG b) override;
    void DeleteSelectedItems() override;
    eCellType OnGetCellType(int item, int subItem) override;
    int OnCellEditComplete(int item, int subItem, CString& text) override;
    int OnCellEditCancelled(int item, int subItem, CString& text) override;
    int OnDragDrop(int dragItem, int& dropItem) override;
    int OnButtonBrowse(int item, int subItem, CString& text) override;
    CString GetOwnItemText(int item, int subItem) override;
    // The editor of a path that is not typed: its dialog, run at once; no
    // in-place window is made.
    virtual CWnd* CustomItem(int item, int subItem, CRect rect);

    // The path's type from the name the type list shows; -1 for none.
    static int TypeFromName(const CString& name);

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    virtual BOOL EditPath(CRecPathData& record);
    virtual BOOL NewPath(int row, CQorPath::PathType type);
    LRESULT OnRefreshResponseMsg(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    int RowCount() const { return static_cast<int>(m_rows.GetSize()); }
    bool IsTypedPath(int row) const;
    void RefreshRow(int row);
    void DropPendingRow(int row);
    void RedrawNow();

    CRecPathDataArray m_rows;
    CUserAccount m_defaultUser;
    std::vector<CQorPath::PathType> m_acceptedTypes;
    BOOL m_bNetShareWithUser = TRUE;
    std::vector<std::shared_ptr<CQorPath>> m_refreshing;
    CQorPathsEditListHelper* m_pHelper = nullptr;
};
