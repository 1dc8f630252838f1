#pragma once
// The supervisor's log-on window: name, password and extension. It checks
// nothing itself; the application takes the typed data once it closes with
// OK. The password lives only as long as it must: the field is emptied on
// OK and Cancel, and the window's copy is overwritten when it goes.
#include "platform/ui/dialog.h"

inline constexpr UINT IDD_SUPERVISOR_LOGON = 155;
inline constexpr int IDC_LOGON_NAME = 1001;
inline constexpr int IDC_LOGON_PASSWORD = 1002;
inline constexpr int IDC_LOGON_EXTENSION = 1003;

struct CSupervisorLogonData
{
    CString m_strName;      // trimmed
    CString m_strPassword;
    CString m_strExtension; // trimmed
};

class CDlgLogon : public CDialog
{
public:
    explicit CDlgLogon(CWnd* parent = nullptr);
    ~CDlgLogon() override;

    // Name and extension shown when the window opens (the last ones used).
    void SetInitial(const CString& name, const CString& extension);
    // What was typed; the caller wipes the password once it is used.
    CSupervisorLogonData TakeData();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void ClearPasswordField();

    CSupervisorLogonData m_data;
};
