#pragma once
// The centre's global phone book in the Supervisor: the shared phone-book
// window over the application connection, its agent list from the data
// cache, and the server's phone-book answers handed to it while it is open.
#include "sharedcore/dialogs/dlgphonebook.h"

class CPhonebookHandlerSup : public CPhonebookHandler
{
public:
    boost::intrusive_ptr<CConnectSocketBase> GetConnection() override;
};

class CSupPhonebook
{
public:
    // The window, modal, with the frame as parent; null outside its run.
    static int Show(CWnd* parent);
    static CDlgPhonebook* GetWindow() { return s_pDialog; }
    // A phone-book answer: entries (separator 1) of name, number and owner
    // (separator 2; an entry of another length is skipped), then the lock
    // holder. False for an empty body.
    static bool ParsePhonebook(const CString& body, CAgendaNameArray& entries, int& lockHolder);
    static void OnPhonebookResponse(const CString& body);
    // The server could not store a change.
    static void OnUpdateRefused();

private:
    static CDlgPhonebook* s_pDialog;
};
