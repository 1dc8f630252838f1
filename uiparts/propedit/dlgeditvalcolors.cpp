#include "uiparts/propedit/dlgeditvalcolors.h"

#include "platform/ui/dialog.h"
#include "uiparts/look/qorcolors.h"

namespace {

bool Undetermined(const CSelectionProperty* p) { return p && p->IsFlagSet(QOR_PROPERTY_FLAG_MULTI_DIFFERENT); }

// Loading shows the colour as the button's choice; saving takes the
// button's current colour.
void ExchangeColor(CDataExchange* pDX, UINT id, CExtColorButton& button, COLORREF& color)
{
    DDX_Control(pDX, static_cast<int>(id), button);
    if (pDX->m_bSaveAndValidate) {
        color = button.GetCurrentColor();
    } else {
        button.m_clrSelected = color;
        if (button.GetSafeHwnd())
            button.UpdateColorIcon();
    }
}

}  // namespace

// --- colour

CDlgEditValColor::CDlgEditValColor() : CDlgEditValueBaseTempl(10009) {}
CDlgEditValColor::~CDlgEditValColor() = default;

void CDlgEditValColor::DoDataExchange(CDataExchange* pDX)
{
    CDlgEditValueBase::DoDataExchange(pDX);
    CQorValueColor* value = GetData();
    const bool undetermined = Undetermined(GetProperty());
    COLORREF color = undetermined ? ::GetSysColor(COLOR_BTNFACE) : value ? value->GetColorValue() : 0;
    ExchangeColor(pDX, kButtonId, m_button, color);
    if (pDX->m_bSaveAndValidate && value && !undetermined)
        value->SetColorValue(color);
}

LRESULT CDlgEditValColor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally) {
        UpdateData(TRUE);
        return 0;
    }
    return CDlgEditValueBaseTempl::WindowProc(message, wParam, lParam);
}

// --- cell colours

CDlgEditValueTextDispProp::CDlgEditValueTextDispProp() : CDlgEditValueBaseTempl(10008) { m_nExtraHeight = 4; }
CDlgEditValueTextDispProp::~CDlgEditValueTextDispProp() = default;

void CDlgEditValueTextDispProp::DoDataExchange(CDataExchange* pDX)
{
    CDlgEditValueBase::DoDataExchange(pDX);
    CQorValueTextDispProp* value = GetData();
    CTextDispProp prop = value ? value->GetDispProp() : CTextDispProp();
    ExchangeColor(pDX, kBackgroundId, m_background, prop.m_crBackground);
    ExchangeColor(pDX, kTextId, m_text, prop.m_crText);
    if (pDX->m_bSaveAndValidate && value)
        value->SetDispProp(prop);
}

void CDlgEditValueTextDispProp::AnchorComponents()
{
    CDlgEditValueBase::AnchorComponents();
    AddAnchor(kPreviewId, CSize(0, 0), CSize(100, 100));
    m_background.m_clrDefault = 0;
    m_text.m_clrDefault = 0xFFFFFF;
    m_background.m_lParamCookie = kBackgroundId;
    m_text.m_lParamCookie = kTextId;
    if (Undetermined(GetProperty())) {
        m_background.EnableWindow(FALSE);
        m_text.EnableWindow(FALSE);
    }
}

LRESULT CDlgEditValueTextDispProp::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally) {
        if (lParam == static_cast<LPARAM>(kBackgroundId) || lParam == static_cast<LPARAM>(kTextId)) {
            UpdateData(TRUE);
            if (CWnd* preview = GetDlgItem(kPreviewId))
                preview->Invalidate(TRUE);
        }
        return 0;
    }
    if (message == WM_DRAWITEM && wParam == kPreviewId) {
        DrawPreview(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
    }
    return CDlgEditValueBaseTempl::WindowProc(message, wParam, lParam);
}

void CDlgEditValueTextDispProp::DrawPreview(LPDRAWITEMSTRUCT item)
{
    if (item == nullptr)
        return;
    CQorValueTextDispProp* value = GetData();
    CTextDispProp prop = value ? value->GetDispProp() : CTextDispProp();
    if (Undetermined(GetProperty()))
        prop = CTextDispProp(::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_WINDOWTEXT));
    CDC dc;
    dc.Attach(item->hDC);
    CRect r(item->rcItem);
    dc.FillSolidRect(&r, prop.m_crBackground);
    const COLORREF oldBk = dc.SetBkColor(prop.m_crBackground);
    const COLORREF oldText = dc.SetTextColor(prop.m_crText);
    CString text;
    if (CWnd* preview = GetDlgItem(kPreviewId))
        preview->GetWindowText(text);
    dc.DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (item->itemState & ODS_FOCUS) {
        r.DeflateRect(2, 2);
        dc.DrawFocusRect(&r);
    }
    dc.SetBkColor(oldBk);
    dc.SetTextColor(oldText);
    dc.Detach();
}

// --- chart parameter

CDlgEditValChartParameter::CDlgEditValChartParameter() : CDlgEditValueBaseTempl(10011) {}
CDlgEditValChartParameter::~CDlgEditValChartParameter() = default;

void CDlgEditValChartParameter::DoDataExchange(CDataExchange* pDX)
{
    CDlgEditValueBase::DoDataExchange(pDX);
    CQorValueChartParameter* value = GetData();
    CChartParameterInfo info = value ? value->GetChartParamInfo() : CChartParameterInfo();
    ExchangeColor(pDX, kColorId, m_color, info.m_crColor);
    m_name = info.m_strName;
    if (CWnd* label = GetDlgItem(kNameId))
        label->SetWindowText(info.m_strCaption.IsEmpty() ? info.m_strName : info.m_strCaption);
    DDX_Control(pDX, kScaleId, m_scale);
    DDX_Text(pDX, kScaleId, info.m_dScale);
    if (pDX->m_bSaveAndValidate && value)
        value->SetChartParamInfo(info);
    DDX_Control(pDX, kDropId, m_drop);
}

void CDlgEditValChartParameter::AnchorComponents()
{
    CDlgEditValueBase::AnchorComponents();
    if (Undetermined(GetProperty())) {
        m_color.EnableWindow(FALSE);
        m_scale.EnableWindow(FALSE);
    }
    m_scale.SetEditType(EDIT_NUMBER_DOUBLE);
    m_scale.SetIncrement(0.1);
    m_scale.SetPrecision(6);
    m_scale.SetRange(0.000001, 1000000);
}

void CDlgEditValChartParameter::OnNotifySetFocus(HWND ctrl, LPCWSTR)
{
    CWnd* owner = GetReportWnd();
    if (GetProperty() && owner)
        owner->SendMessage(WMU_MAKECHILDVISIBLE, reinterpret_cast<WPARAM>(ctrl),
                           reinterpret_cast<LPARAM>(GetProperty()));
}

LRESULT CDlgEditValChartParameter::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WMU_NOTIFYMODIFIED && reinterpret_cast<HWND>(wParam) == m_scale.GetSafeHwnd()) {
        CDlgEditValueBaseTempl::WindowProc(message, wParam, lParam);
        CQorValueChartParameter* value = GetData();
        CString text;
        m_scale.GetWindowText(text);
        double scale = 0;
        // Text that is not a number leaves the scale as it was.
        if (value && QorParseDoubleText(text, scale)) {
            CChartParameterInfo info = value->GetChartParamInfo();
            info.m_dScale = scale;
            value->SetChartParamInfo(info);
            if (CWnd* owner = GetReportWnd())
                owner->PostMessage(WMU_CHARTPARAMCHANGED, reinterpret_cast<WPARAM>(&m_name), 1);
        }
        return 0;
    }
    if (message == CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally) {
        UpdateData(TRUE);
        if (CWnd* owner = GetReportWnd())
            owner->PostMessage(WMU_CHARTPARAMCHANGED, reinterpret_cast<WPARAM>(&m_name), 0);
        return 0;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kDropId && HIWORD(wParam) == BN_CLICKED) {
        CWnd* owner = GetReportWnd();
        if (GetProperty() && owner)
            owner->PostMessage(WMU_CHARTPARAMCOMMAND, static_cast<WPARAM>(GetProperty()->GetPropertyID()), 0);
        return 0;
    }
    return CDlgEditValueBaseTempl::WindowProc(message, wParam, lParam);
}

// --- rearrange

CDlgEditValRearrange::CDlgEditValRearrange() : CDlgEditValueBaseTempl(10007) {}
CDlgEditValRearrange::~CDlgEditValRearrange() = default;

int CDlgEditValRearrange::SetData(CQorValueRearrangeProp* value)
{
    if (value == nullptr || value->GetValueType() == QOR_TYPEID_REARRANGE_PROP) {
        m_data = value;
        if (GetSafeHwnd())
            UpdateData(FALSE);
    }
    return TRUE;
}

void CDlgEditValRearrange::InitializeComponents()
{
    CDlgEditValueBase::InitializeComponents();
    if (!m_up.GetSafeHwnd())
        m_up.SubclassDlgItem(kUpId, this);
    if (!m_down.GetSafeHwnd())
        m_down.SubclassDlgItem(kDownId, this);
    m_up.SetAlign(9);
    m_up.SetIcon(10028u);
    m_down.SetAlign(9);
    m_down.SetIcon(10029u);
}

void CDlgEditValRearrange::DoDataExchange(CDataExchange* pDX)
{
    CDlgEditValueBase::DoDataExchange(pDX);
    if (!m_up.GetSafeHwnd())
        DDX_Control(pDX, kUpId, m_up);
    if (!m_down.GetSafeHwnd())
        DDX_Control(pDX, kDownId, m_down);
}

void CDlgEditValRearrange::AnchorComponents()
{
    CDlgEditValueBase::AnchorComponents();
    AddAnchor(kUpId, CSize(0, 0), CSize(0, 0));
    AddAnchor(kDownId, CSize(0, 0), CSize(0, 0));
}

BOOL CDlgEditValRearrange::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == kUpId || LOWORD(wParam) == kDownId)) {
        Move(LOWORD(wParam) == kUpId ? TRUE : FALSE);
        return TRUE;
    }
    return CDlgEditValueBaseTempl::OnCommand(wParam, lParam);
}

void CDlgEditValRearrange::Move(BOOL up)
{
    CQorValueRearrangeProp* value = GetData();
    CQorProperty* property = value ? value->GetProperty() : nullptr;
    CQorPropertyBag* section = property ? property->GetParentSection() : nullptr;
    if (section == nullptr)
        return;
    CWnd* owner = GetReportWnd();
    if (owner)
        owner->PostMessage(WMU_UPDATESELECTIONDATA, 0, 0);
    section->OnSectionReorder(property, up);
    if (owner)
        owner->PostMessage(WMU_POSTREORDER, 0, 0);
}
