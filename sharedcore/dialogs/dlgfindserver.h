#pragma once
// The discovery dialogs: a progress dialog that listens for server
// descriptions for about seven seconds and then decides (one server, a
// choice among several, or none), and the selection dialog that lists the
// servers found, one row per server or cluster member.
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandprocessor.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/extwrappers.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/dialogs/findzunservers.h"
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uiparts/reportlist/qorreportlistctrl.h"

class CDlgFindServer : public CQorResizableDialog
{
public:
    CDlgFindServer(const boost::intrusive_ptr<CCommandProcessorBase>& processor, CWnd* parent,
                   UINT id = IDD_ZUN_FIND_SERVER);
    ~CDlgFindServer() override;

    static UINT SGetID() { return IDD_ZUN_FIND_SERVER; }
    UINT GetIDD() const { return IDD_ZUN_FIND_SERVER; }

    void GetDiscoveredServers(std::vector<T_ZunServer>& servers) const;
    const T_ZunServer& GetServerDesc() const { return m_server; }
    // 1 (default): the user may choose a server; 0: servers are only shown.
    void SetSelection(int selection) { m_nSelection = selection; }
    int GetSelection() const { return m_nSelection; }
    CFindZunServers* GetFinder() const { return m_pFinder.get(); }

    inline static constexpr UINT_PTR kTimerID = 200;
    inline static constexpr int kTicks = 71;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTimer(UINT_PTR nIDEvent);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnDestroy();
    // What the dialog ends with once the listening time is over (IDOK with
    // the choice in m_server, or IDCANCEL).
    virtual int Decide(const std::vector<T_ZunServer>& found);
    DECLARE_MESSAGE_MAP()

    // Milliseconds per progress step (the progress has kTicks of them).
    UINT m_nTickMs = 100;
    boost::intrusive_ptr<CCommandProcessorBase> m_pProcessor;
    boost::intrusive_ptr<CFindZunServers> m_pFinder;
    T_ZunServer m_server;
    int m_nSelection = 1;
    CProgressCtrl m_wndProgress;
};

class CDlgSelectServer : public CExtNCW<CQorResizableDialog>
{
public:
    // Rows sort by the first column with empty texts after every other.
    class CListServers : public CQorReportListCtrl
    {
    public:
        int CompareItems(const CExtListCtrlDataSortOrder& order, LONG rowA, LONG rowB) const override;
    };

    CDlgSelectServer(UINT id, CWnd* parent);
    static UINT SGetID() { return IDD_ZUN_SELECT_SERVER; }

    void SetSelection(int selection) { m_nSelection = selection; }
    void SetServers(const std::vector<T_ZunServer>& servers) { m_servers = servers; }
    const T_ZunServer& GetServerDesc() const { return m_server; }

    // The row texts: the server's name or "Cluster '<name>'", and the
    // interfaces of the (cluster-merged) description as "ip:port" joined by " ;".
    static CString RowName(const T_ZunServer& server);
    static CString RowInterfaces(const T_ZunServer_Desc& desc);
    // The server with the interfaces of every server of its cluster merged in.
    static T_ZunServer MergedWithCluster(const T_ZunServer& server, const std::vector<T_ZunServer>& servers);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    int m_nSelection = 1;
    std::vector<T_ZunServer> m_servers;
    T_ZunServer m_server;
    CListServers m_list;
};
