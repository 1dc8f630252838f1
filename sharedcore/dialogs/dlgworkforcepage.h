#pragma once
// The "Workforce Settings" page: which databases the workforce server uses
// (the centre's own or another), its time limits, the named parameters its
// queries receive and the supervisors' time-zone choice.
#include <memory>

#include "sharedcore/framework/workforceparams.h"
#include "uilists/editlist/editablelistctrl.h"
#include "uilists/widgets/dlgsettings.h"
#include "uilists/widgets/popupholder.h"

class CListCtrlWfmQueryParams : public CQorEditableListCtrl
{
};

class CDlgWorkforcePage : public CDlgQorSettingsPageBase
{
public:
    CDlgWorkforcePage(CZunWorkforceServerParams* params, UINT templateId, CWnd* sheet, bool readOnly);
    ~CDlgWorkforcePage() override;

    CListCtrlWfmQueryParams& GetQueryList() { return m_queryList; }
    // The open query-parameters pop-up, or null.
    CPopupWindowHolder* GetQueryPopup() const;

    void OnClickedUseOwnWfmDb();
    void OnClickedUseOwnExtDb();
    void OnChangeWfmDb();
    void OnChangeExtDb();
    void OnQueryParameters();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Runs the database properties dialog over the settings; true after OK.
    virtual bool EditDatabase(CZunDBSettings& settings);
    void UpdateChangeButtons();
    void ChangeDatabase(CZunWorkforceDbGroup& group, int editId);
    void ClosePopup();
    DECLARE_MESSAGE_MAP()

    CZunWorkforceServerParams* m_pParams;
    CListCtrlWfmQueryParams m_queryList;
    std::unique_ptr<CFocusClosePopupWindowHolder> m_pPopup;
    bool m_bLoaded = false;
};
