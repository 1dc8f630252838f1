#pragma once
// The phone book: the global phone book and the agents' personal ones, each
// a list of named numbers the server keeps and hands out. The supervisor
// edits the global one (the server locks it for one user at a time); an
// agent program opens the window in client mode with a phone-book selector
// and dialling. The server is reached through a handler the host supplies.
#include <boost/intrusive_ptr.hpp>
#include <vector>

#include "platform/ui/extwrappers.h"
#include "sharedcore/business/sharedrecords.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/entities/phonebook.h"
#include "uiparts/controls/qorcombobox.h"
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uilists/editlist/editablelistctrl.h"

#include "sharedcore/serverlink/agentserverconnect.h"

// Texts handed to the update request are already encoded field by field
// (a separator typed into a name cannot shift the fields after it).
class CPhonebookHandlerBase
{
public:
    virtual ~CPhonebookHandlerBase() = default;
    virtual void SendUnlockPhonebook() = 0;
    virtual void SendRequestPhonebook(int mode) = 0;
    virtual void OnPhonebookClose() = 0;
    virtual void OnButtonDial(const CString& number) = 0;
    virtual void UpdateDialNumber(const CString& number) = 0;
    virtual void SendRequestUpdatePhonebook(const CString& oldName, const CString& phone, int owner,
                                            const CString& newName) = 0;
    virtual void SetDialPadWindow(CWnd* window) = 0;
};

// Talks through the host's server connection.
class CPhonebookHandler : public CPhonebookHandlerBase
{
public:
    // The number the dial pad receives (lParam: a new CString it frees).
    inline static constexpr UINT kDialNumberMessage = WM_USER + 1;

    explicit CPhonebookHandler(CWnd* dialPad = nullptr) : m_pDialPad(dialPad) {}
    CPhonebookHandler(const CPhonebookHandler& other) = default;
    CPhonebookHandler& operator=(const CPhonebookHandler& other) = default;

    void SendUnlockPhonebook() override;
    void SendRequestPhonebook(int mode) override;
    void OnPhonebookClose() override;
    void OnButtonDial(const CString& number) override;
    void UpdateDialNumber(const CString& number) override;
    void SendRequestUpdatePhonebook(const CString& oldName, const CString& phone, int owner,
                                    const CString& newName) override;
    void SetDialPadWindow(CWnd* window) override { m_pDialPad = window; }

    // The host's connection; empty when there is none.
    virtual boost::intrusive_ptr<CConnectSocketBase> GetConnection() = 0;

protected:
    CWnd* m_pDialPad;
};

// A row of the list: the contact and its owner as shown.
struct CPhonebookRow
{
    CAgendaName m_contact;
    CString m_strOwner;
};

class CPhonebookList : public CQorEditableListCtrlOwnData
{
public:
    enum : int { COL_NAME = 0, COL_PHONE = 1, COL_OWNER = 2 };

    CString GetOwnItemText(int item, int subItem) override;
    int SetOwnItemText(int item, int subItem, const CString& text) override;
    eCellType OnGetCellType(int item, int subItem) override;
    int OnCellEditComplete(int item, int subItem, CString& text) override;
    int OnMayDeleteItem(int item) override;
    void DeleteSelectedItems() override;
    int CompareItems(const CExtListCtrlDataSortOrder& order, LONG a, LONG b) const override;
    void SwapItems(LONG a, LONG b) override;

    // The rows shown, and a row offered below them for a new contact (only
    // while the list may be edited).
    void SetRows(std::vector<CPhonebookRow>&& rows, const CPhonebookRow* pending);
    const std::vector<CPhonebookRow>& GetRows() const { return m_rows; }
    int RowCount() const;

    const CArray<AGENT_ID_NAME>* m_pAgents = nullptr;
    CPhonebookHandlerBase* m_pHandler = nullptr;
    CString m_strCannotDelete;
    int m_bReadOnly = 0;
    int m_nUserID = -1;
    int m_nSelected = -1;

protected:
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CPhonebookRow RowAt(int item) const;
    bool ShowsSharedBook() const { return m_nSelected == -2 || m_nSelected == -1; }

    std::vector<CPhonebookRow> m_rows;
    bool m_bPending = false;
    CPhonebookRow m_pending;
};

class CDlgPhonebook : public CExtNCW<CQorResizableDialog>
{
public:
    inline static constexpr UINT_PTR kFilterTimer = 69;
    inline static constexpr UINT kFilterDelayMs = 500;
    enum : UINT { CMD_DIAL = 1, CMD_DELETE = 2 };

    // Takes the handler over.
    CDlgPhonebook(CPhonebookHandlerBase* handler, int editMode, UINT id, CWnd* parent);
    ~CDlgPhonebook() override;
    static UINT SGetID() { return IDD_ZUN_PHONEBOOK; }

    void SetClientMode() { m_bClientMode = 1; }
    void SetAgentsDatas(const CArray<AGENT_ID_NAME>& agents);
    void SetPhonebook(const CAgendaNameArray& contacts, int lockHolder, int userAgentId);
    BOOL AddContact(const CString& name, const CString& phone, int owner);
    BOOL UpdateContact(const CString& oldName, const CString& phone, int owner, const CString& newName);
    // "name«owner»..." as the server's change sends it.
    void DeleteContacts(const CString& list);
    void RefreshList();
    void AddNewPhone(int global, const CString& phone);
    void SetDialPadWindow(CWnd* window);

    CPhonebookList& GetList() { return m_list; }
    int GetSelectorValue() const { return m_nSelected; }
    int GetRefreshCount() const { return m_nRefreshes; }

    static CString m_sPhonebookInitialAddPhone;
    static int m_bPhonebookInitialAddGlobal;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    void OnChangeFilter();
    void OnSelchangeSelector();
    void OnItemChangedList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnRClickList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnBrowseExcel();
    void OnImportExcel();
    void InitCombo();
    void ApplyReadOnly();
    DECLARE_MESSAGE_MAP()

    CString OwnerText(int owner) const;

    int m_nUserID = -1;
    int m_nEditMode;
    int m_bClientMode = 0;
    int m_nLockHolder = -1;
    CPhonebookList m_list;
    UINT_PTR m_nTimer = 0;
    CString m_strFilter;
    CAgendaNameArray m_contacts;
    CArray<AGENT_ID_NAME> m_agents;
    int m_nSelected = -1;
    CPhonebookHandlerBase* m_pHandler;
    CQorComboBox m_comboSelector;
    bool m_bPendingNew = false;
    CPhonebookRow m_pendingNew;
    int m_nRefreshes = 0;
};
