#pragma once
// The location dialogs of the storage path editor: a storage-server
// location (host, port, folder), a network-share location (path and the
// account it is reached with) and the editor of the accounts known for
// network shares. They edit values; the editor makes the path.
#include "baselib/paths/qorpathutil.h"
#include "baselib/security/useraccount.h"
#include "sharedcore/recording/recordingres.h"
#include "uilists/editlist/editablelistctrl.h"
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

// The accounts known for network shares, edited in place: "user@domain" and
// a password that is never shown (one bullet per character). Accounts that
// a path of the editor uses cannot be deleted; two rows never name the same
// user and domain.
class CEditUsersListCtrl : public CQorEditableListCtrl
{
public:
    CUserAccountArray m_users;
    CUserAccountArray m_usersInUse;

    int SetOwnItemText(int item, int subItem, const CString& text) override;
    eCellType OnGetCellType(int item, int subItem) override;
    int OnCellEditComplete(int item, int subItem, CString& text) override;
    int OnMayDeleteItem(int item) override;
};

class CDlgNetworkPathUsersEdit : public CQorResizableDialog
{
public:
    CDlgNetworkPathUsersEdit(const CUserAccountArray& users, const CUserAccountArray& inUse, CWnd* parent = nullptr);
    ~CDlgNetworkPathUsersEdit() override;

    // The edited accounts, after OK.
    const CUserAccountArray& GetUsers() const { return m_list.m_users; }
    CEditUsersListCtrl m_list;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CUserAccountArray m_sharedUsers;
    CUserAccountArray m_usersInUse;
};
