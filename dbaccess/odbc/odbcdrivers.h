#pragma once
// What the ODBC driver chooser shows and returns, without its window: the
// descriptions of the installed drivers in the driver manager's order, and
// the selection the dialog's buttons set.
#include <functional>
#include <vector>

#include "platform/cstring.h"

// The installed drivers' descriptions (SQLDrivers); empty when the driver
// manager cannot be asked.
std::vector<CString> QorGetInstalledODBCDrivers();

class CODBCDriverChoice
{
public:
    // Lists the installed drivers; the first one is highlighted.
    void Load();
    void SetDrivers(std::vector<CString> drivers);
    const std::vector<CString>& GetDrivers() const { return m_drivers; }
    int GetHighlighted() const { return m_highlighted; }
    void Highlight(int index) { m_highlighted = index; }
    // OK takes the highlighted entry, Cancel (or Escape) none.
    void OnOK() { m_selection = m_highlighted; }
    void OnCancel() { m_selection = -1; }
    // The chosen description, or empty.
    CString GetSelectedDriver() const;
    // "DRIVER={<description>}" for the choice, or empty.
    CString GetDriverConnectString() const;

private:
    std::vector<CString> m_drivers;
    int m_highlighted = -1;
    int m_selection = -1;
};

// The user interface installs the chooser window here: it is given the
// loaded choice and returns after OK or Cancel. Without one nothing is
// chosen and the connection string is used as it is.
using QorODBCDriverChooser = std::function<void(CODBCDriverChoice&)>;
void QorSetODBCDriverChooser(QorODBCDriverChooser chooser);
// Runs the installed chooser; "DRIVER={...}" for the choice, or empty.
CString QorChooseODBCDriver();
