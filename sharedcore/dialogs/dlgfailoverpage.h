#pragma once
// The "Failover" settings page: the cluster's settings, and the two actions a
// supervisor may request on its servers (activate one, remove some). The
// actions only reach the sheet here; its caller carries them out after OK.
#include <map>

#include "platform/collections.h"
#include "sharedcore/settings/settingsgroups.h"
#include "uilists/editlist/editablelistctrl.h"
#include "uilists/widgets/dlgsettings.h"
#include "uiparts/reportlist/qorowndatalistctrl.h"

class CDlgFailOverPage : public CDlgQorSettingsPageBase
{
public:
    // The cluster's servers over a copy of the group's descriptions, with the
    // requested activation and the removal marks of this sheet.
    class CQorListFailoverServerCtrl : public CQorOwnDataListCtrl
    {
    public:
        void Initialize();
        void SetServers(const CArray<CFailOverServerDesc, const CFailOverServerDesc&>& servers, WORD mainServer);
        CString GetCellText(UINT columnId, int row) const override;
        int GetItemsCount() override { return static_cast<int>(m_arrServers.GetSize()); }
        BOOL OnGetSubItemColors(int row, UINT columnId, COLORREF& text, COLORREF& background) const override;

        const CFailOverServerDesc* Server(int row) const;
        WORD GetLoadedMainServer() const { return m_wMainServerID; }
        WORD GetRequestedActivation() const { return m_wActivateID; }
        bool IsMarked(WORD id) const;
        void SetMarked(WORD id, bool marked);
        // The marked servers, in identifier order.
        CArray<WORD, WORD> GetMarked() const;
        // The two menu commands on a row.
        void ToggleActivation(int row);
        void ToggleRemoval(int row);
        bool CanMarkForRemoval(int row) const;

    protected:
        void OnContextMenu(CWnd* wnd, CPoint point);
        DECLARE_MESSAGE_MAP()

        CArray<CFailOverServerDesc, const CFailOverServerDesc&> m_arrServers;
        WORD m_wMainServerID = 0;
        WORD m_wActivateID = 0;
        std::map<WORD, int> m_marks;
    };

    // Further addresses of the cluster: description, address and port.
    class CExtraIPListCtrl : public CQorEditableListCtrl
    {
    public:
        eCellType OnGetCellType(int item, int subItem) override;
        int OnCellEditComplete(int item, int subItem, CString& text) override;
        void OnAfterItemAdded(int item) override;
    };

    CDlgFailOverPage(CSystemSettingsFailover* group, CArray<WORD, WORD>* removeServers, WORD* activateServer,
                     UINT templateId, CWnd* sheet, bool readOnly);

    BOOL CheckValidData(CString& message) override;
    BOOL OnBeforeOK() override;
    CQorListFailoverServerCtrl& GetServerList() { return m_servers; }
    CExtraIPListCtrl& GetExtraIPList() { return m_extraIPs; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CSystemSettingsFailover* m_pGroup;
    const CSystemSettingsFailover m_original;
    CArray<WORD, WORD>* m_pRemoveServers;
    WORD* m_pActivateServer;
    CQorListFailoverServerCtrl m_servers;
    CExtraIPListCtrl m_extraIPs;
    bool m_bLoaded = false;
};
