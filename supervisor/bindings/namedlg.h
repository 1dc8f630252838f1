#pragma once
// CNameDlg: asks for one name, such as the name to save something under.
// OK with an empty name closes as Cancel, so the caller saves nothing.
#include "platform/ui/mfc.h"

inline constexpr UINT IDD_NAME_DIALOG = 160;
inline constexpr int IDC_NAME_EDIT = 1004;

class CNameDlg : public CDialog
{
public:
    // The parent is not used: the question has no owner window.
    explicit CNameDlg(CWnd* parent = nullptr);

    CString m_strName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
