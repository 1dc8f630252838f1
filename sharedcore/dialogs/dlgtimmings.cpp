#include "sharedcore/dialogs/dlgtimmings.h"

#include <cstring>

#include "platform/ui/gdi.h"
#include "platform/ui/msgmap.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

// Sunday .. Saturday.
constexpr int kDayButtons[7] = {1313, 1312, 1311, 1314, 1315, 1316, 1317};

}  // namespace

BEGIN_MESSAGE_MAP(CDlgTimmings, CExtNCW<CQorResizableDialog>)
    ON_WM_DESTROY()
    ON_WM_DRAWITEM()
    ON_COMMAND_RANGE(1311, 1317, &CDlgTimmings::OnDayButton)
    ON_COMMAND_RANGE(IDC_ZUN_TIMMINGS_HOUR0, IDC_ZUN_TIMMINGS_HOUR0 + 23, &CDlgTimmings::OnHourButton)
    ON_BN_CLICKED(IDC_ZUN_TIMMINGS_ALL, &CDlgTimmings::OnAll)
    ON_BN_CLICKED(IDC_ZUN_TIMMINGS_SET_ALLOW, &CDlgTimmings::OnSetAllowed)
    ON_BN_CLICKED(IDC_ZUN_TIMMINGS_SET_DENY, &CDlgTimmings::OnSetDenied)
END_MESSAGE_MAP()

CDlgTimmings::CDlgTimmings(CWnd* parent) : CExtNCW<CQorResizableDialog>(IDD_ZUN_TIMMINGS, parent)
{
}

CDlgTimmings::~CDlgTimmings() = default;

int CDlgTimmings::DayOfButton(int id)
{
    for (int day = 0; day < 7; ++day)
        if (kDayButtons[day] == id)
            return day;
    return -1;
}

BOOL CDlgTimmings::OnInitDialog()
{
    CExtNCW<CQorResizableDialog>::OnInitDialog();
    m_pZone = std::make_unique<CDrawZone>();
    std::memcpy(m_pZone->GetAllowed().GetBytes(), m_timeTable, sizeof(m_timeTable));
    CRect place;
    if (CWnd* placeholder = GetDlgItem(IDC_ZUN_TIMMINGS_ZONE)) {
        placeholder->GetWindowRect(&place);
        ScreenToClient(&place);
        placeholder->ShowWindow(SW_HIDE);
    }
    m_pZone->CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, place, this, 0);
    return TRUE;
}

void CDlgTimmings::OnOK()
{
    if (m_pZone)
        std::memcpy(m_timeTable, m_pZone->GetAllowed().GetBytes(), sizeof(m_timeTable));
    CExtNCW<CQorResizableDialog>::OnOK();
}

void CDlgTimmings::OnDestroy()
{
    CExtNCW<CQorResizableDialog>::OnDestroy();
    if (m_pZone && m_pZone->GetSafeHwnd())
        m_pZone->DestroyWindow();
    m_pZone.reset();
}

void CDlgTimmings::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (nIDCtl != IDC_ZUN_TIMMINGS_ALLOW_SAMPLE && nIDCtl != IDC_ZUN_TIMMINGS_DENY_SAMPLE) {
        CExtNCW<CQorResizableDialog>::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    const bool allow = nIDCtl == IDC_ZUN_TIMMINGS_ALLOW_SAMPLE;
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rect(lpDrawItemStruct->rcItem);
    dc->FillSolidRect(&rect, allow ? RGB(0, 0, 190) : RGB(255, 220, 220));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(allow ? RGB(255, 255, 255) : RGB(255, 0, 0));
    const CString text = allow ? LoadSharedCoreString(IDS_ZUN_TIMMINGS_ALLOW, L"Allow")
                               : LoadSharedCoreString(IDS_ZUN_TIMMINGS_DENY, L"Deny");
    dc->DrawText(text, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CDlgTimmings::OnDayButton(UINT id)
{
    const int day = DayOfButton(static_cast<int>(id));
    if (m_pZone && day >= 0)
        m_pZone->SelectDay(day);
}

void CDlgTimmings::OnHourButton(UINT id)
{
    if (m_pZone)
        m_pZone->SelectHour(static_cast<int>(id) - IDC_ZUN_TIMMINGS_HOUR0);
}

void CDlgTimmings::OnAll()
{
    if (m_pZone)
        m_pZone->SelectAll();
}

void CDlgTimmings::OnSetAllowed()
{
    if (m_pZone)
        m_pZone->AllowSelection();
}

void CDlgTimmings::OnSetDenied()
{
    if (m_pZone)
        m_pZone->DenySelection();
}
