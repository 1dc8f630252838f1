#pragma once
// The network settings dialog: the addresses and ports under which the
// program reaches its contact-centre server, one row each, edited in place;
// "Display servers ..." runs discovery to fill them from a server found on
// the network.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandprocessor.h"
#include "platform/ui/controls.h"
#include "platform/ui/extwrappers.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/framework/zunserverdesc.h"
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uiparts/reportlist/qorreportlistctrl.h"

// Posted by the list to its parent when its modified flag changes.
inline constexpr UINT WMU_NETWORK_LIST_CHANGED = 0x42D;
inline constexpr int ZUN_DEFAULT_SERVER_PORT = 11211;

// Cell kinds and style bits of an editable list.
inline constexpr int QOR_CELL_READONLY = 0;
inline constexpr int QOR_CELL_TEXT = 1;
inline constexpr int QOR_CELL_NUMBER = 5;
inline constexpr DWORD QOR_EDITLIST_EDITABLE = 0x1;
inline constexpr DWORD QOR_EDITLIST_ADD_ROWS = 0x2;
inline constexpr DWORD QOR_EDITLIST_DELETE_ROWS = 0x4;
inline constexpr DWORD QOR_EDITLIST_EMPTY_ROW = 0x20;

// The server rows: cells are edited in place (double click or F2; Enter
// keeps, Escape drops), Insert adds a row, Delete removes the selected one.
class CNetworkSettingsListCtrl : public CQorReportListCtrl
{
public:
    CNetworkSettingsListCtrl() = default;

    void SetCustomStyle(DWORD style) { m_dwCustomStyle = style; }
    DWORD GetCustomStyle() const { return m_dwCustomStyle; }
    void SetEditable(int editable) { m_nEditable = editable; }
    int GetModified() const { return m_nModified; }
    void SetModified(int modified);

    // The editable list's hooks.
    virtual int OnGetCellType(int row, int column) const;
    // The text a finished edit leaves in the cell; false refuses it.
    virtual bool OnCellEditComplete(int row, int column, CString& text);
    virtual bool OnMayDeleteItem(int row);
    virtual void OnAfterItemAdded(int row);

    // Starts editing a cell; false when the cell cannot be edited.
    bool BeginEdit(int row, int column);
    void EndEdit(bool keep);
    bool IsEditing() const { return m_edit.GetSafeHwnd() != nullptr; }
    int AddRow();
    bool DeleteRow(int row);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

    DWORD m_dwCustomStyle = 0;
    int m_nEditable = 0;
    int m_nModified = 0;
    CEdit m_edit;
    int m_nEditRow = -1;
    int m_nEditColumn = -1;
};

class CDlgNetworkSettings : public CExtNCW<CQorResizableDialog>
{
public:
    CDlgNetworkSettings(const boost::intrusive_ptr<CCommandProcessorBase>& processor, CWnd* parent, int editable);
    static UINT SGetID() { return IDD_ZUN_NETWORK_SETTINGS; }

    void SetData(const T_ZunServer& server);
    void SetData(const T_ZunServerNIC& nic);
    const T_ZunServer& GetData() const { return m_server; }

    CNetworkSettingsListCtrl& GetList() { return m_list; }

    // The first column's header for the server and the list's state.
    static CString FirstColumnText(const T_ZunServer& server, int modified);
    // Whether rows of (address, port) differ from the description's
    // interfaces (count of active ones, or a row not among them).
    static bool RowsChangeServer(const T_ZunServer_Desc& old, const T_NetInterfArray& rows);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void FillList();
    void UpdateFirstColumnText();
    LRESULT OnListChanged(WPARAM wParam, LPARAM lParam);
    void OnAutoDetect();
    // Runs discovery; IDOK with the chosen server (and every server found).
    virtual INT_PTR RunDiscovery(T_ZunServer& chosen, std::vector<T_ZunServer>& found);
    DECLARE_MESSAGE_MAP()

    boost::intrusive_ptr<CCommandProcessorBase> m_pProcessor;
    CNetworkSettingsListCtrl m_list;
    T_ZunServer m_server;
    int m_nEditable;
};
