#pragma once
// The "Do Not Call" settings page: where the server looks up numbers that
// must not be dialled and what happens when that lookup is not available;
// the database of the "Other Database Engine" is edited in the database
// properties dialog.
#include "sharedcore/dialogs/dlgsystemsettingspage.h"

class CDlgDNCPage : public CDlgSystemSettingsPage
{
public:
    CDlgDNCPage(CSystemSettings* record, UINT id, CWnd* sheet, bool readOnly);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateDBControls();
    void OnEngineChange();
    void OnChangeDatabase();
    // Runs the database properties dialog over the settings; true after OK.
    virtual bool EditDatabase(CZunDBSettings& settings);
    DECLARE_MESSAGE_MAP()

    CSystemSettingsDNC& m_dnc;
};
