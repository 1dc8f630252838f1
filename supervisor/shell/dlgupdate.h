#pragma once
// The update check the supervisor runs when the server names an update
// server (and the VoIP manager runs for the soft-phone server): a modal
// busy dialog that starts the check, shows the updater's progress texts
// and ends with what the caller must do. One dialog serves every check of
// the process and lives until the program ends.
#include <atomic>
#include <memory>

#include "uiparts/drawing/dlgbusy.h"

class CDlgUpdate : public CDlgBusy
{
public:
    enum Result : int {
        RESULT_NOTHING = 0,  // nothing to do (or no check ran)
        RESULT_FAILED = 1,   // the update failed: the program closes
        RESULT_CLOSE = 2,    // the update ended and asks the program to close
    };

    // Checks for an update of `application` (qorupdater::pszSupervisor or
    // pszSoftPhoneServer) at a dotted IPv4 address; no check (0) for an
    // empty, all-zero or host-name address or port 0. The parent window is
    // taken from the first call only.
    static int RunUpdate(const CString& address, WORD port, const CString& application, CWnd* parent);
    // The dialog of the process (null before the first check).
    static CDlgUpdate* GetInstance();
    // At program exit: the dialog stops observing the updater and goes.
    static void DeleteInstance();

    ~CDlgUpdate() override;

    BOOL OnInitDialog() override;
    // May be called on the updater's thread: only the result is written
    // and messages are posted.
    BOOL ProcessNotification(const boost::intrusive_ptr<CQorCommand>& command) override;
    using CDlgBusy::ProcessNotification;
    int GetResult() const { return m_nResult.load(); }

protected:
    explicit CDlgUpdate(CWnd* parent);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnClose();

    std::atomic<int> m_nResult{RESULT_NOTHING};
    CString m_strAddress;
    WORD m_nPort = 0;
    CString m_strApplication;
    HWND m_hParent = nullptr;  // the first caller's window
};
