#pragma once
// The location dialogs of the storage path editor: a storage-server
// location (host, port, folder) and a network-share location (path and the
// account it is reached with). They edit values; the editor makes the path.
#include "baselib/paths/qorpathutil.h"
#include "baselib/security/useraccount.h"
#include "sharedcore/recording/recordingres.h"
#include "uiparts/controls/qorcombobox.h"
#include "uiparts/dialogs/qorresizabledialog.h"

class CDlgQorStoragePath : public CQorResizableDialog
{
public:
    explicit CDlgQorStoragePath(CWnd* parent = nullptr);
    ~CDlgQorStoragePath() override;

    CString m_strHost;
    CString m_strFolder;  // '\' separators after OK
    UINT m_nPort = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};

class CDlgNetworkPath : public CQorResizableDialog
{
public:
    explicit CDlgNetworkPath(CWnd* parent = nullptr);
    ~CDlgNetworkPath() override;

    // The text of the "edit the users" item of the account list.
    static const wchar_t* EditUsersItem() { return L"<Edit Users>"; }

    CQorComboBox m_cbUsers;
    CString m_strPath;
    CUserAccount m_user;         // in: the path's account; out: the chosen one
    CUserAccount m_defaultUser;  // no account
    int m_nSelected = -1;
    CUserAccountArray m_users;       // what the list offers
    CUserAccountArray m_usersInUse;  // accounts other rows of the editor use
    CUserAccountArray m_sharedUsers; // the editable shared list

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnUserChanged();
    void FillUsers();
    DECLARE_MESSAGE_MAP()
};
