#include "sharedcore/recording/connectiondialogs.h"

#include <cwchar>
#include <map>

#include "baselib/paths/qorstorageparams.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/resources.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

using platform::ui::DialogTemplate;
using F = CConnectionField;

constexpr UINT IDD_CLOUD_CONNECTION = 18189;
constexpr UINT IDC_CONNECTION_GRID = 1455;
constexpr UINT IDS_YES = 18163;
constexpr UINT IDS_NO = 18164;
const COLORREF kGreyText = RGB(100, 100, 100);

const CConnectionField kAzureFields[] = {
    {L"Alias", L"General", F::Alias, false},
    {KEY_AZ_Container, L"General", F::Container, false},
    {L"TargetGB", L"General", F::TargetGB, false},
    {KEY_AZ_StorageConnectionString, L"Storage", F::Text, true},
    {KEY_AZ_AccountName, L"Storage", F::Text, false},
    {KEY_AZ_AccountKey, L"Storage", F::Text, true},
    {KEY_AZ_UseEncryption, L"Encryption", F::EncryptionFlag, false},
    {KEY_AZ_VaultUri, L"Encryption", F::Text, false},
    {KEY_AZ_ClientId, L"Encryption", F::Text, false},
    {KEY_AZ_ClientSecret, L"Encryption", F::Text, true},
    {KEY_AZ_KeyID, L"Encryption", F::Text, false},
};

const CConnectionField kAwsFields[] = {
    {L"Alias", L"General", F::Alias, false},
    {KEY_AZ_Container, L"General", F::Container, false},
    {L"TargetGB", L"General", F::TargetGB, false},
    {KEY_AccessKey, L"Storage", F::Text, false},
    {KEY_SecretKey, L"Storage", F::Text, true},
    {KEY_ServiceURL, L"Storage", F::Text, false},
    {KEY_ForcePathStyle, L"Storage", F::TrueFalseText, false},
    {KEY_UseHttp, L"Storage", F::TrueFalseText, false},
};

DialogTemplate ConnectionTemplate()
{
    DialogTemplate d;
    d.id = IDD_CLOUD_CONNECTION;
    d.caption = L"Azure Connection";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | WS_THICKFRAME;
    d.cx = 260;
    d.cy = 200;
    d.items = {
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 147, .y = 179, .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 203, .y = 179, .cx = 50, .cy = 14},
    };
    return d;
}

const platform::ui::ResourceRegistrar g_templates(RECORDING_MODULE_NAME, [](HINSTANCE module) {
    platform::ui::RegisterDialog(module, ConnectionTemplate());
});


CString Wide(const std::wstring& text) { return CString(text.c_str(), static_cast<int>(text.size())); }

}  // namespace

// ---- one row

CConnectiondProperty::CConnectiondProperty(const CConnectionField& field, DWORD_PTR kind, const COleVariant& value)
    : CMFCPropertyGridProperty(CString(field.name), value, L"", kind), m_bSecret(field.secret)
{
}

bool CConnectiondProperty::IsWholeNumber() const
{
    return GetOptionCount() == 0 && (m_varValue.vt == VT_I4 || m_varValue.vt == VT_INT);
}

CString CConnectiondProperty::FormatProperty()
{
    if (GetOptionCount() > 0) {
        int index = m_varValue.vt == VT_I4 || m_varValue.vt == VT_INT ? static_cast<int>(m_varValue.lVal) : 0;
        if (index < 0 || index >= GetOptionCount())
            index = 0;
        return GetOption(index);
    }
    if (m_varValue.vt == VT_UI8) {
        CString text;
        text.Format(L"%u", static_cast<unsigned>(m_varValue.ullVal & 0xFFFFFFFFu));
        return text;
    }
    const CString text = CMFCPropertyGridProperty::FormatProperty();
    return m_bSecret ? QorMaskedText(text.GetLength()) : text;
}

BOOL CConnectiondProperty::TextToVar(const CString& text)
{
    if (GetOptionCount() > 0) {
        for (int i = 0; i < GetOptionCount(); ++i)
            if (text.CompareNoCase(GetOption(i)) == 0) {
                m_varValue = COleVariant(static_cast<LONG>(i));
                return TRUE;
            }
        return FALSE;
    }
    if (m_varValue.vt == VT_UI8) {
        CString trimmed = text;
        trimmed.Trim();
        wchar_t* end = nullptr;
        const long long value = std::wcstoll(trimmed.GetString(), &end, 10);
        if (trimmed.IsEmpty() || end == nullptr || *end != L'\0' || value < INT32_MIN || value > INT32_MAX)
            return FALSE;
        // Read as a signed 32-bit number and widened, as the stored size is.
        m_varValue = COleVariant(static_cast<ULONGLONG>(static_cast<LONGLONG>(static_cast<int>(value))));
        return TRUE;
    }
    return CMFCPropertyGridProperty::TextToVar(text);
}

void CConnectiondProperty::OnDrawName(CDC* pDC, CRect rect)
{
    if (IsGroup() || m_pWndList == nullptr) {
        CMFCPropertyGridProperty::OnDrawName(pDC, rect);
        return;
    }
    if (IsSelected())
        pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_HIGHLIGHT));
    const bool black = IsWholeNumber() && m_varValue.lVal != 0;
    const COLORREF old = pDC->SetTextColor(black ? RGB(0, 0, 0) : kGreyText);
    CRect text = rect;
    text.DeflateRect(3, 0);
    m_bNameIsTruncated = DrawRowText(pDC, CString(GetName()), text);
    pDC->SetTextColor(old);
    if (IsSelected() && m_pWndList->HasFocus())
        pDC->DrawFocusRect(&rect);
}

void CConnectiondProperty::OnDrawValue(CDC* pDC, CRect rect)
{
    if (IsInPlaceEditing())
        return;
    if (!IsWholeNumber() || m_pWndList == nullptr) {
        CMFCPropertyGridProperty::OnDrawValue(pDC, rect);
        return;
    }
    const COLORREF old = pDC->SetTextColor(kGreyText);
    CFont* oldFont = m_varValue.lVal != 0 ? pDC->SelectObject(&m_pWndList->GetBoldFont()) : nullptr;
    rect.DeflateRect(3, 0);
    m_bValueIsTruncated = DrawRowText(pDC, FormatProperty(), rect);
    if (oldFont)
        pDC->SelectObject(oldFont);
    pDC->SetTextColor(old);
}

CWnd* CConnectiondProperty::CreateInPlaceEdit(CRect rectEdit, BOOL& bDefaultFormat)
{
    if (!m_bSecret)
        return CMFCPropertyGridProperty::CreateInPlaceEdit(rectEdit, bDefaultFormat);
    // A secret is typed into a masked field that starts with the real value
    // (what the row shows is only bullets).
    auto* edit = new CEdit;
    if (!edit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_PASSWORD, rectEdit, m_pWndList, 3)) {
        delete edit;
        return nullptr;
    }
    edit->SetWindowText(CMFCPropertyGridProperty::FormatProperty());
    bDefaultFormat = FALSE;
    return edit;
}

// ---- the grid

BEGIN_MESSAGE_MAP(CConnectiondGridCtrl, CMFCPropertyGridCtrl)
    ON_REGISTERED_MESSAGE(AFX_WM_PROPERTY_CHANGED, &CConnectiondGridCtrl::OnPropertyChangedMsg)
END_MESSAGE_MAP()

BOOL CConnectiondGridCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CMFCPropertyGridCtrl::Create(dwStyle, rect, pParentWnd, nID))
        return FALSE;
    const CString yes = LoadSharedCoreString(IDS_YES, L"Yes");
    const CString no = LoadSharedCoreString(IDS_NO, L"No");
    std::map<CString, CMFCPropertyGridProperty*> groups;
    int count = 0;
    const CConnectionField* fields = Fields(count);
    qorcloud_detail::CConnectionFields& record = Record();
    for (int kind = 0; kind < count; ++kind) {
        const CConnectionField& field = fields[kind];
        CMFCPropertyGridProperty*& group = groups[CString(field.group)];
        if (group == nullptr) {
            group = new CMFCPropertyGridProperty(CString(field.group));
            AddProperty(group, FALSE, FALSE);
        }
        COleVariant value;
        bool twoState = false;
        switch (field.value) {
        case CConnectionField::Alias: value = COleVariant(Alias()); break;
        case CConnectionField::Container: value = COleVariant(record.GetContainerName()); break;
        case CConnectionField::TargetGB: value = COleVariant(static_cast<ULONGLONG>(TargetGB())); break;
        case CConnectionField::EncryptionFlag:
            value = COleVariant(static_cast<LONG>(GetEncryption() ? 0 : 1));
            twoState = true;
            break;
        case CConnectionField::TrueFalseText:
            value = COleVariant(static_cast<LONG>(record.Get(field.name) == L"true" ? 0 : 1));
            twoState = true;
            break;
        case CConnectionField::Text: value = COleVariant(Wide(record.Get(field.name))); break;
        }
        auto* property = new CConnectiondProperty(field, static_cast<DWORD_PTR>(kind), value);
        if (twoState) {
            property->AddOption(yes);
            property->AddOption(no);
            property->AllowEdit(FALSE);
        }
        group->AddSubItem(property);
    }
    AdjustLayout();
    return TRUE;
}

void CConnectiondGridCtrl::OnPropertyChanged(CMFCPropertyGridProperty* pProp) const
{
    CMFCPropertyGridCtrl::OnPropertyChanged(pProp);
    const_cast<CConnectiondGridCtrl*>(this)->PostMessage(AFX_WM_PROPERTY_CHANGED, static_cast<WPARAM>(GetDlgCtrlID()),
                                                         reinterpret_cast<LPARAM>(pProp));
}

CConnectiondProperty* CConnectiondGridCtrl::FindProperty(int kind) const
{
    for (int i = 0; i < GetPropertyCount(); ++i)
        if (CMFCPropertyGridProperty* group = GetProperty(i))
            for (int j = 0; j < group->GetSubItemsCount(); ++j) {
                auto* row = dynamic_cast<CConnectiondProperty*>(group->GetSubItem(j));
                if (row && static_cast<int>(row->GetData()) == kind)
                    return row;
            }
    return nullptr;
}

LRESULT CConnectiondGridCtrl::OnPropertyChangedMsg(WPARAM, LPARAM lParam)
{
    auto* property = dynamic_cast<CConnectiondProperty*>(reinterpret_cast<CMFCPropertyGridProperty*>(lParam));
    int count = 0;
    const CConnectionField* fields = Fields(count);
    if (property == nullptr)
        return 0;
    const int kind = static_cast<int>(property->GetData());
    if (kind < 0 || kind >= count || FindProperty(kind) != property)
        return 0;
    const COleVariant& value = property->GetValue();
    const CConnectionField& field = fields[kind];
    qorcloud_detail::CConnectionFields& record = Record();
    switch (field.value) {
    case CConnectionField::Alias: Alias() = value.vt == VT_BSTR ? CString(value.bstrVal) : CString(); break;
    case CConnectionField::Container:
        record.PutContainerName(value.vt == VT_BSTR ? CString(value.bstrVal) : CString());
        break;
    case CConnectionField::TargetGB:
        if (value.vt == VT_UI8)
            TargetGB() = static_cast<DWORD>(value.ullVal & 0xFFFFFFFFu);
        break;
    case CConnectionField::EncryptionFlag: PutEncryption(value.lVal == 0); break;
    case CConnectionField::TrueFalseText: record.Set(field.name, value.lVal == 0 ? L"true" : L"false"); break;
    case CConnectionField::Text:
        record.Set(field.name, value.vt == VT_BSTR && value.bstrVal ? std::wstring(value.bstrVal) : std::wstring());
        break;
    }
    return 0;
}

const CConnectionField* CAZConnectiondGridCtrl::Fields(int& count) const
{
    count = static_cast<int>(std::size(kAzureFields));
    return kAzureFields;
}

const CConnectionField* CAwsConnectiondGridCtrl::Fields(int& count) const
{
    count = static_cast<int>(std::size(kAwsFields));
    return kAwsFields;
}

// ---- the dialogs

CDlgCloudConnection::CDlgCloudConnection(CConnectiondGridCtrl& grid, const CString& settingsName, CWnd* parent)
    : CExtNCW<CQorResizableDialog>(IDD_CLOUD_CONNECTION, parent), m_grid(grid), m_strSettingsName(settingsName)
{
}

CDlgCloudConnection::~CDlgCloudConnection() = default;

BOOL CDlgCloudConnection::OnInitDialog()
{
    CExtNCW<CQorResizableDialog>::OnInitDialog();
    CRect area;
    GetClientRect(&area);
    area.DeflateRect(5, 5);
    if (CWnd* cancel = GetDlgItem(IDCANCEL)) {
        CRect button;
        cancel->GetWindowRect(&button);
        ScreenToClient(&button);
        area.right = button.right;
        area.bottom = button.top - 5;
    }
    CMFCVisualManagerOffice2007::SetStyle(CMFCVisualManagerOffice2007::Office2007_ObsidianBlack);
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerOffice2007));
    m_grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, area, this, IDC_CONNECTION_GRID);
    m_grid.EnableHeaderCtrl(FALSE, L"Property", L"Value");
    m_grid.SetVSDotNetLook(TRUE);
    AddAnchor(m_grid.GetSafeHwnd(), CSize(0, 0), CSize(100, 100));
    AddAnchor(IDOK, CSize(100, 100));
    AddAnchor(IDCANCEL, CSize(100, 100));
    EnableSaveRestore(m_strSettingsName);
    return TRUE;
}

void CDlgCloudConnection::OnOK()
{
    // A value still in its editor counts.
    m_grid.EndEditItem(TRUE);
    // Changes are applied from a posted message: apply what is pending.
    MSG msg;
    while (::PeekMessage(&msg, m_grid.GetSafeHwnd(), AFX_WM_PROPERTY_CHANGED, AFX_WM_PROPERTY_CHANGED, PM_REMOVE))
        ::DispatchMessage(&msg);
    if (CurrentAlias().IsEmpty()) {
        AfxMessageBox(L"Alias cann't be empty!", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CExtNCW<CQorResizableDialog>::OnOK();
}

CDlgAZConnection::CDlgAZConnection(CAzureConnection& connection, CWnd* parent)
    : CDlgCloudConnection(m_azGrid, L"CDlgAZConnection", parent), m_connection(connection), m_azGrid(&connection)
{
}

CDlgAwsConnection::CDlgAwsConnection(CAwsConnection& connection, CWnd* parent)
    : CDlgCloudConnection(m_awsGrid, L"CDlgAwsConnection", parent), m_connection(connection), m_awsGrid(&connection)
{
}
