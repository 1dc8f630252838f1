#pragma once
// The database properties of a setting that names a database: type, ODBC
// connection string, user and password, accepted only after a test
// connection succeeds. The stored password is never shown: the field holds
// a placeholder that stands for it.
#include "platform/ui/extwrappers.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/framework/zundbsettings.h"
#include "uiparts/dialogs/qorresizabledialog.h"

class CDlgSharedDbProps : public CExtNCW<CQorResizableDialog>
{
public:
    inline static const wchar_t* const kPasswordPlaceholder = L"********";

    CDlgSharedDbProps(CZunDBSettings settings, CWnd* parent, int writeToIni);
    static UINT SGetID() { return IDD_ZUN_DB_PROPS; }

    CZunDBSettings GetDBSettings() const { return m_settings; }
    ENUM_DB_TYPES GetSelectedDBType() const;
    // The string the test connection opens: the driver text without its own
    // user and password, then the edits' user and password, brace-quoted.
    static CString TestConnectionString(const CString& driver, const CString& user, const CString& password);
    // Opens and closes the connection; false with the driver's message.
    virtual bool CanConnect(const CString& connection, CString& error);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCbnSelchangeComboSelectdatabase();
    void OnEditChange();
    DECLARE_MESSAGE_MAP()

    CZunDBSettings m_settings;
    int m_nWriteToIni;
    int m_nModified = 0;
    int m_nInitialised = 0;
};
