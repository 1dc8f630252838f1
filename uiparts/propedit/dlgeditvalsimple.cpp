#include "uiparts/propedit/dlgeditvalsimple.h"

#include <cmath>
#include <ctime>

#include "platform/ui/dialog.h"
#include "uiparts/dialogs/dialoghelpers.h"

namespace {

bool IsUndetermined(const CSelectionProperty* property)
{
    return property && property->IsFlagSet(QOR_PROPERTY_FLAG_MULTI_DIFFERENT);
}

}  // namespace

// --- text

CDlgEditValString::CDlgEditValString(UINT templateId) : CDlgEditValueBaseTempl(templateId) {}

CDlgEditValString::~CDlgEditValString() = default;

CString CDlgEditValString::ShownText()
{
    CStringDataConvertor* held = GetData();
    if (held == nullptr || IsUndetermined(GetProperty()))
        return CString();
    return held->GetStringValue();
}

void CDlgEditValString::DoDataExchange(CDataExchange* pDX)
{
    CDlgEditValueBase::DoDataExchange(pDX);
    CStringDataConvertor* held = GetData();
    if (held == nullptr)
        return;
    DDX_Control(pDX, kEditId, m_edit);
    CString text = ShownText();
    const CString previous = text;
    DDX_EditString(pDX, kEditId, m_edit, text);
    if (!pDX->m_bSaveAndValidate)
        return;
    if (!held->SetStringValue(text)) {
        m_edit.SetWindowText(ShownText());
        RefocusRefused(kEditId);
    } else if (!held->Validate()) {
        m_edit.SetWindowText(previous);
        held->SetStringValue(previous);
        RefocusRefused(kEditId);
    }
}

void CDlgEditValString::AnchorComponents()
{
    if (GetDlgItem(IDC_EDITVAL_AUX))
        AddAnchor(IDC_EDITVAL_AUX, CSize(100, 0), CSize(100, 0));
    AddAnchor(kEditId, CSize(0, 0), CSize(100, 100));
}

// --- numbers

CDlgEditValNumber::CDlgEditValNumber() : CDlgEditValString(kTemplate) {}

CDlgEditValNumber::~CDlgEditValNumber() = default;

void CDlgEditValNumber::SetPrecision(int precision)
{
    if (CStringDataConvertor* held = GetData())
        held->SetPrecision(precision);
    m_number.SetPrecision(precision > 0 ? precision : 0);
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

void CDlgEditValNumber::SetDialogOptions(const CEditValueBaseOptions& options)
{
    CDlgEditValueBase::SetDialogOptions(options);
    CStringDataConvertor* held = GetData();
    if (options.m_pDisplayConvertor && held) {
        CStringDataConvertorProp prop;
        options.m_pDisplayConvertor->GetDisplayProp(prop);
        held->SetDisplayProp(prop);
    }
}

BOOL CDlgEditValNumber::OnInitDialog()
{
    if (CStringDataConvertor* held = GetData())
        m_number.SetPrecision(held->GetPrecision());
    return CDlgEditValString::OnInitDialog();
}

void CDlgEditValNumber::DoDataExchange(CDataExchange* pDX)
{
    CDlgEditValueBase::DoDataExchange(pDX);
    CStringDataConvertor* held = GetData();
    if (held == nullptr)
        return;
    DDX_Control(pDX, kEditId, m_number);
    CString text = ShownText();
    DDX_Text(pDX, kEditId, text);
    if (pDX->m_bSaveAndValidate && !held->SetStringValue(text)) {
        // Not a number of this kind: the value stays, and so does the focus.
        m_number.SetWindowText(ShownText());
        RefocusRefused(kEditId);
    }
}

void CDlgEditValNumber::AnchorComponents()
{
    if (GetOptionFlags() & CEditValueBaseOptions::FLAG_STRETCH)
        AddAnchor(kEditId, CSize(0, 0), CSize(100, 0));
    else
        AddAnchor(kEditId, CSize(0, 0));
    if (GetDlgItem(IDC_EDITVAL_AUX))
        AddAnchor(IDC_EDITVAL_AUX, CSize(0, 0));
}

// --- truth values

CDlgEditValBool::CDlgEditValBool() : CDlgEditValueBaseTempl(kTemplate) {}

CDlgEditValBool::~CDlgEditValBool() = default;

void CDlgEditValBool::InitializeComponents()
{
    CDlgEditValueBase::InitializeComponents();
    CWnd* check = GetDlgItem(kCheckId);
    if (check == nullptr)
        return;
    auto* button = static_cast<CButton*>(check);
    button->SetButtonStyle(IsUndetermined(GetProperty()) ? BS_AUTO3STATE : BS_AUTOCHECKBOX, TRUE);
    if (GetProperty())
        check->SetWindowText(GetProperty()->GetPropName());
}

void CDlgEditValBool::DoDataExchange(CDataExchange* pDX)
{
    CDlgEditValueBase::DoDataExchange(pDX);
    DDX_Control(pDX, kCheckId, m_check);
    CQorValueSimple* value = GetData();
    if (value == nullptr)
        return;
    if (IsUndetermined(GetProperty())) {
        if (!pDX->m_bSaveAndValidate)
            m_check.SetCheck(BST_INDETERMINATE);
        return;
    }
    int state = value->GetBoolValue() ? BST_CHECKED : BST_UNCHECKED;
    DDX_Check(pDX, kCheckId, state);
    if (pDX->m_bSaveAndValidate)
        value->SetBoolValue(state != 0);
}

void CDlgEditValBool::AnchorComponents()
{
    if (GetDlgItem(IDC_EDITVAL_AUX))
        AddAnchor(IDC_EDITVAL_AUX, CSize(100, 0), CSize(100, 0));
    AddAnchor(kCheckId, CSize(0, 0), CSize(100, 100));
}

// --- times

CDlgEditValTime::CDlgEditValTime() : CDlgEditValueBaseTempl(kTemplate) {}

CDlgEditValTime::~CDlgEditValTime() = default;

void CDlgEditValTime::InitializeComponents()
{
    CDlgEditValueBase::InitializeComponents();
    if (!m_time.GetSafeHwnd())
        m_time.SubclassDlgItem(kControlId, this);
    m_time.SetMode(CExtDateTimeWnd::all);
    m_time.m_lParamCookie = kControlId;
    if (CQorValueSimple* value = GetData()) {
        const std::time_t seconds = static_cast<std::time_t>(value->GetTimeValue().GetTime());
        std::tm local{};
        if (localtime_r(&seconds, &local) != nullptr)
            m_time.SetDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                               local.tm_sec, true, true);
        else
            m_time.SetDateTime(0, 0, 0, 0, 0, 0, true, true);
    }
}

void CDlgEditValTime::DoDataExchange(CDataExchange* pDX)
{
    CDlgEditValueBase::DoDataExchange(pDX);
    if (!m_time.GetSafeHwnd())
        DDX_Control(pDX, kControlId, m_time);
    CQorValueSimple* value = GetData();
    if (value == nullptr)
        return;
    if (!pDX->m_bSaveAndValidate)
        m_time.EnableWindow(IsUndetermined(GetProperty()) ? FALSE : TRUE);
    CQorTime time = value->GetTimeValue();
    DDX_DateTime(pDX, kControlId, time);
    if (pDX->m_bSaveAndValidate)
        value->SetTimeValue(time);
}

LRESULT CDlgEditValTime::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CExtDateTimeWnd::g_nMsgChangingNotification) {
        const auto* n = CExtDateTimeWnd::CHANGING_NOTIFICATION::FromWPARAM(wParam);
        if (n && n->m_lParamCookie == static_cast<LPARAM>(kControlId) && n->m_bChangedFinally) {
            const COleDateTime& a = n->m_dtDateTimeOld;
            const COleDateTime& b = n->m_dtDateTimeNew;
            bool differ;
            if (a.GetStatus() != b.GetStatus())
                differ = true;
            else if (a.GetStatus() == COleDateTime::valid)
                differ = std::fabs(static_cast<double>(b.m_dt) - static_cast<double>(a.m_dt)) * 86400.0 >= 0.5;
            else
                differ = a.GetStatus() == COleDateTime::invalid;
            if (differ) {
                m_bModified = TRUE;
                UpdateData(TRUE);
                m_bModified = FALSE;
            }
        }
        return 0;
    }
    return CDlgEditValueBaseTempl::WindowProc(message, wParam, lParam);
}

void CDlgEditValTime::AnchorComponents()
{
    if (GetOptionFlags() & CEditValueBaseOptions::FLAG_STRETCH)
        AddAnchor(kControlId, CSize(0, 0), CSize(100, 0));
}

// --- time spans

CDlgEditValTimeSpan::CDlgEditValTimeSpan() : CDlgEditValueBaseTempl(kTemplate) {}

CDlgEditValTimeSpan::~CDlgEditValTimeSpan() = default;

void CDlgEditValTimeSpan::InitializeComponents()
{
    CDlgEditValueBase::InitializeComponents();
    if (!m_span.GetSafeHwnd())
        m_span.SubclassDlgItem(kControlId, this);
    if (!m_span.GetSafeHwnd())
        return;
    bool days = true, hours = true, minutes = true, seconds = true;
    if (CStringDataConvertor* c = GetConvertor()) {
        const CString f = c->GetTimeSpanFormat();
        days = f.Find(L"%D") >= 0;
        hours = f.Find(L"%H") >= 0 || f.Find(L"%W") >= 0;
        minutes = f.Find(L"%M") >= 0;
        seconds = f.Find(L"%S") >= 0;
    }
    m_span.SetAlign(static_cast<CExtDurationWnd::eAlign_t>(0));
    m_span.SetShowItem(CExtDurationWnd::day, days);
    m_span.SetShowItem(CExtDurationWnd::hour, hours);
    m_span.SetShowItem(CExtDurationWnd::minute, minutes);
    m_span.SetShowItem(CExtDurationWnd::second, seconds);
    m_span.ShowSpinButton(true);
    m_span.ShowDropDownButton(true);
    m_span.NoHideSelectionSet(true, true);
}

void CDlgEditValTimeSpan::DoDataExchange(CDataExchange* pDX)
{
    CDlgEditValueBase::DoDataExchange(pDX);
    if (!m_span.GetSafeHwnd())
        DDX_Control(pDX, kControlId, m_span);
    CQorValueSimple* value = GetData();
    if (value == nullptr)
        return;
    if (!pDX->m_bSaveAndValidate)
        m_span.EnableWindow(IsUndetermined(GetProperty()) ? FALSE : TRUE);
    CTimeSpan span = value->GetTimeSpanValue();
    DDX_DateTimeSpan(pDX, kControlId, span);
    if (pDX->m_bSaveAndValidate && !IsUndetermined(GetProperty()))
        value->SetTimeSpanValue(span);
}

void CDlgEditValTimeSpan::AnchorComponents()
{
    if (GetOptionFlags() & CEditValueBaseOptions::FLAG_STRETCH)
        AddAnchor(kControlId, CSize(0, 0), CSize(100, 0));
}
