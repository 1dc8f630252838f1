#pragma once
// The plain-value pages of the system settings: "General", "Server
// Settings", "Call Distribution", "Telephony Settings" and "Server Log
// Settings" are one page class over five templates. A control is exchanged
// only when the template at hand holds it; the unit conversions and the
// silent clamps of the server values run on every page.
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/settings/systemsettings.h"
#include "uilists/widgets/dlgsettings.h"

class CDlgSystemSettingsPage : public CDlgQorSettingsPageBase
{
public:
    CDlgSystemSettingsPage(CSystemSettings* record, UINT id, CWnd* sheet, bool readOnly);

    // The page's check when the user leaves it: false with the message to show.
    BOOL CheckValidData(CString& message) override;
    bool IsReadOnly() const { return m_bReadOnly; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override {}

    bool Has(int id) { return GetDlgItem(id) != nullptr; }
    void ExchangeCheck(CDataExchange* pDX, int id, int& value);
    void ExchangeNumber(CDataExchange* pDX, int id, int& value);
    void ExchangeList(CDataExchange* pDX, int id, int& value);
    // A stored value shown in larger units: loaded rounded down, saved
    // multiplied back, then kept within [low, high].
    void ExchangeScaled(CDataExchange* pDX, int id, DWORD& stored, DWORD unit, DWORD low, DWORD high, int maxShown);
    void FillList(int id, std::initializer_list<std::pair<const wchar_t*, int>> entries, int current);

    CSystemSettings* m_pSettings;
    // The controls are loaded once, after the lists are filled: loading
    // converts and clamps the record, so a second load would clamp what
    // the first one showed.
    bool m_bListsFilled = false;
};
