#pragma once
// The agent log-on window: agent name, password, extension, the pause to
// start in and the directory domain. It logs nobody in itself: the confirmed
// data goes to the application interface, and opening the pause list asks
// the application for that agent's pauses and waits (at most 5 s) for them.
// The window is modeless and exists at most once.
#include "platform/ui/extwrappers.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/entities/projects.h"
#include "sharedcore/settings/settingsgroups.h"
#include "uiparts/controls/qorcombobox.h"
#include "uiparts/dialogs/qorresizabledialog.h"

// The log-on record; the last name, extension and domain are kept in the
// program's ini file (section "LOCAL"), the password and the pause never.
struct CAgentLoginData
{
    CString m_strAgentName;
    CString m_strPassword;
    CString m_strExtension;
    CString m_strDomain;
    int m_nLogonPause = 0;

    // Reads each of name, domain and extension that is empty.
    void LoadData();
    void SaveData() const;
    // The typed password is overwritten before its memory goes.
    void WipePassword();
};

// Holds one record of T.
template <class T>
class CQorDataHolder
{
public:
    void GetData(T& out) const { out = m_data; }
    void SetData(const T& in) { m_data = in; }
    T& Data() { return m_data; }

private:
    T m_data;
};

class CComboBoxPauses : public CQorComboBox
{
public:
    explicit CComboBoxPauses(const CEventTypeArray& events) : m_events(events) {}
    void SetReceived(bool received) { m_bReceived = received; }
    bool IsReceived() const { return m_bReceived; }
    const CEventTypeArray& GetEvents() const { return m_events; }

protected:
    void OnDropDown();
    DECLARE_MESSAGE_MAP()

    const CEventTypeArray& m_events;
    BYTE m_bReceived = 0;
};

class CDlgAgentLogin : public CExtNCW<CQorResizableDialog>
{
public:
    static void ShowLoginDialog(CSystemSettingsAD& directory, const CEventTypeArray& events, const CAgentLoginData& data,
                                CWnd* parent);
    static void OnReceivedPauseList();
    static CDlgAgentLogin* GetOpenDialog() { return gpOnlyInstance; }
    static UINT SGetID() { return IDD_ZUN_AGENT_LOGIN; }

    void LoadPausesInCombo();
    // The pause list drops down: the server is asked for the user's pauses
    // and the list waits for them (called by the combo).
    void OnPauseListDropDown();
    // How long the pause list waits for the server.
    inline static DWORD s_dwPauseWaitMs = 5000;

protected:
    CDlgAgentLogin(CSystemSettingsAD& directory, const CEventTypeArray& events, CWnd* parent);
    ~CDlgAgentLogin() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void Close(int result);

    static CDlgAgentLogin* gpOnlyInstance;

    CQorDataHolder<CAgentLoginData> m_data;
    CExtEditMasked m_editName;
    CExtEdit m_editPassword;
    CComboBoxPauses m_comboPauses;
    CQorComboBox m_comboDomain;
    CSystemSettingsAD& m_directory;
    const CEventTypeArray& m_events;
    bool m_bAutoDelete = true;
    // The control that gets the focus once the window shows.
    int m_nInitialFocus = IDC_ZUN_LOGIN_NAME;
};
