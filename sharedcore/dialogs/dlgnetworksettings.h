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
#include "uilists/editlist/editablelistctrl.h"

// Posted by the list to its parent when its modified flag changes.
inline constexpr UINT WMU_NETWORK_LIST_CHANGED = 0x42D;
inline constexpr int ZUN_DEFAULT_SERVER_PORT = 11211;

// The server rows, edited in place by the editable list: a double click
// edits a cell, Insert adds a row below the last, Delete removes the
// selected ones.
class CNetworkSettingsListCtrl : public CQorEditableListCtrl
{
public:
    CNetworkSettingsListCtrl() = default;

    void SetEditable(int editable) { m_nEditable = editable; }
    int GetModified() const { return m_nModified; }
    // The first change posts WMU_NETWORK_LIST_CHANGED to the parent.
    void SetModified(int modified);

    eCellType OnGetCellType(int item, int subItem) override;
    int OnCellEditComplete(int item, int subItem, CString& text) override;
    int OnMayDeleteItem(int item) override;
    void OnAfterItemAdded(int item) override;

    // Opens the editor of a cell; false when the cell cannot be edited.
    bool BeginEdit(int row, int column);
    // Ends an open cell edit, keeping its text or dropping it.
    void EndEdit(bool keep);
    bool IsEditing() const { return GetEditableWnd() != nullptr; }
    // A row added below the last, as Insert adds it but with no editor
    // open; -1 when the list takes no new rows.
    int AddRow();

protected:
    int m_nEditable = 0;
    int m_nModified = 0;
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
