#pragma once
// The timings dialog: a week plan of allowed half hours edited on a grid;
// days, hours and "All" select, the two "Set" buttons allow or deny the
// selection, "Set timmings" accepts the plan.
#include <memory>

#include "platform/ui/extwrappers.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/dialogs/drawzone.h"
#include "uiparts/dialogs/qorresizabledialog.h"

class CDlgTimmings : public CExtNCW<CQorResizableDialog>
{
public:
    explicit CDlgTimmings(CWnd* parent);
    ~CDlgTimmings() override;
    static UINT SGetID() { return IDD_ZUN_TIMMINGS; }

    // The plan in the week layout: byte k the half hour from k*30 minutes,
    // bit d day d (0 = Sunday). Written before the dialog runs, read after OK.
    BYTE m_timeTable[CBitsTimming::kBytes] = {};

    CDrawZone* GetZone() const { return m_pZone.get(); }
    // The day (0 = Sunday) a day button selects; -1 for another control.
    static int DayOfButton(int id);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDestroy();
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    void OnDayButton(UINT id);
    void OnHourButton(UINT id);
    void OnAll();
    void OnSetAllowed();
    void OnSetDenied();
    DECLARE_MESSAGE_MAP()

    std::unique_ptr<CDrawZone> m_pZone;
};
