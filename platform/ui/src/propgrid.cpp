// The property grid: a self-painted window of rows (groups and values), an
// edit field or a drop-down list placed over the value being edited, and the
// owner told of each value the user changed.
#include "platform/ui/propgrid.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <limits>
#include <string>

#include "platform/ui/msgmap.h"

IMPLEMENT_DYNAMIC(CMFCPropertyGridProperty, CObject)
IMPLEMENT_DYNAMIC(CMFCPropertyGridCtrl, CWnd)
IMPLEMENT_DYNCREATE(CMFCVisualManager, CObject)
IMPLEMENT_DYNCREATE(CMFCVisualManagerOffice2007, CMFCVisualManager)

const UINT AFX_WM_PROPERTY_CHANGED = ::RegisterWindowMessageW(L"AFX_WM_PROPERTY_CHANGED");

namespace {

// The control id of the in-place editor.
constexpr UINT kInPlaceId = 3;
// Text inset at both ends of a cell.
constexpr int kTextMargin = 3;
// Ends editing once the editor's own notification is over (focus left it).
const UINT kEndEditMessage = ::RegisterWindowMessageW(L"CMFCPropertyGridCtrl end edit");

bool Contains(const CMFCPropertyGridProperty* root, const CMFCPropertyGridProperty* p)
{
    for (; p; p = p->GetParent())
        if (p == root)
            return true;
    return false;
}

CString Trimmed(const CString& text)
{
    CString t(text);
    t.Trim();
    return t;
}

}  // namespace

// --- COleVariant
COleVariant::COleVariant(short value, VARTYPE vt)
{
    if (vt == VT_BOOL) {
        this->vt = VT_BOOL;
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        this->vt = VT_I2;
        iVal = value;
    }
}

COleVariant::COleVariant(LONG value, VARTYPE vt)
{
    if (vt == VT_BOOL) {
        this->vt = VT_BOOL;
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (vt == VT_ERROR) {
        this->vt = VT_ERROR;
        scode = value;
    } else {
        this->vt = VT_I4;
        lVal = value;
    }
}

bool COleVariant::operator==(const VARIANT& other) const
{
    if (vt != other.vt)
        return false;
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL: return true;
    case VT_BSTR:
        return std::wcscmp(bstrVal ? bstrVal : L"", other.bstrVal ? other.bstrVal : L"") == 0;
    case VT_I1:
    case VT_UI1: return bVal == other.bVal;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: return iVal == other.iVal;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR: return lVal == other.lVal;
    case VT_R4: return fltVal == other.fltVal;
    case VT_R8:
    case VT_DATE: return dblVal == other.dblVal;
    default: return llVal == other.llVal;
    }
}

// --- the visual managers
namespace {

std::unique_ptr<CMFCVisualManager>& DefaultManager()
{
    static std::unique_ptr<CMFCVisualManager> manager;
    return manager;
}

CMFCVisualManagerOffice2007::Style& Office2007Style()
{
    static CMFCVisualManagerOffice2007::Style style = CMFCVisualManagerOffice2007::Office2007_LunaBlue;
    return style;
}

}  // namespace

void CMFCVisualManager::SetDefaultManager(CRuntimeClass* pRTI)
{
    CObject* made = pRTI && pRTI->IsDerivedFrom(RUNTIME_CLASS(CMFCVisualManager)) ? pRTI->CreateObject() : nullptr;
    DefaultManager().reset(static_cast<CMFCVisualManager*>(made));
}

CMFCVisualManager* CMFCVisualManager::GetInstance()
{
    if (!DefaultManager())
        DefaultManager() = std::make_unique<CMFCVisualManager>();
    return DefaultManager().get();
}

COLORREF CMFCVisualManager::GetPropertyGridGroupColor(CMFCPropertyGridCtrl*) { return ::GetSysColor(COLOR_BTNFACE); }
COLORREF CMFCVisualManager::GetPropertyGridGroupTextColor(CMFCPropertyGridCtrl*)
{
    return ::GetSysColor(COLOR_BTNTEXT);
}

BOOL CMFCVisualManagerOffice2007::SetStyle(Style style, LPCWSTR)
{
    if (style < Office2007_LunaBlue || style > Office2007_Silver)
        return FALSE;
    Office2007Style() = style;
    return TRUE;
}

CMFCVisualManagerOffice2007::Style CMFCVisualManagerOffice2007::GetStyle() { return Office2007Style(); }

COLORREF CMFCVisualManagerOffice2007::GetPropertyGridGroupColor(CMFCPropertyGridCtrl*)
{
    switch (Office2007Style()) {
    case Office2007_ObsidianBlack: return RGB(83, 83, 83);
    case Office2007_Silver: return RGB(208, 212, 221);
    case Office2007_Aqua: return RGB(196, 211, 228);
    default: return RGB(191, 219, 255);
    }
}

COLORREF CMFCVisualManagerOffice2007::GetPropertyGridGroupTextColor(CMFCPropertyGridCtrl*)
{
    return Office2007Style() == Office2007_ObsidianBlack ? RGB(255, 255, 255) : RGB(21, 66, 139);
}

// --- CMFCPropertyGridProperty
CMFCPropertyGridProperty::CMFCPropertyGridProperty(const CString& strGroupName, DWORD_PTR dwData, BOOL bIsValueList)
    : m_strName(strGroupName), m_dwData(dwData), m_bGroup(!bIsValueList), m_bIsValueList(bIsValueList)
{
    m_bExpanded = !bIsValueList;
}

CMFCPropertyGridProperty::CMFCPropertyGridProperty(const CString& strName, const COleVariant& varValue,
                                                   LPCWSTR lpszDescr, DWORD_PTR dwData, LPCWSTR, LPCWSTR, LPCWSTR)
    : m_strName(strName), m_strDescr(lpszDescr ? lpszDescr : L""), m_varValue(varValue), m_varValueOrig(varValue),
      m_dwData(dwData)
{
    m_bExpanded = FALSE;
    // A boolean is chosen from the grid's two labels, never typed.
    if (varValue.vt == VT_BOOL)
        m_bAllowEdit = FALSE;
}

CMFCPropertyGridProperty::~CMFCPropertyGridProperty()
{
    for (CMFCPropertyGridProperty* p : m_lstSubItems)
        delete p;
}

BOOL CMFCPropertyGridProperty::AddSubItem(CMFCPropertyGridProperty* pProp)
{
    if (!pProp || pProp == this || pProp->m_pParent || Contains(pProp, this))
        return FALSE;
    m_lstSubItems.push_back(pProp);
    pProp->m_pParent = this;
    pProp->SetOwnerList(m_pWndList);
    if (m_pWndList && m_pWndList->m_hWnd)
        m_pWndList->AdjustLayout();
    return TRUE;
}

BOOL CMFCPropertyGridProperty::RemoveSubItem(CMFCPropertyGridProperty*& pProp, BOOL bDelete)
{
    for (auto it = m_lstSubItems.begin(); it != m_lstSubItems.end(); ++it) {
        if (*it == pProp) {
            m_lstSubItems.erase(it);
            if (m_pWndList)
                m_pWndList->DetachSubtree(pProp);
            pProp->m_pParent = nullptr;
            pProp->SetOwnerList(nullptr);
            if (bDelete) {
                delete pProp;
                pProp = nullptr;
            }
            if (m_pWndList && m_pWndList->m_hWnd)
                m_pWndList->AdjustLayout();
            return TRUE;
        }
        if ((*it)->RemoveSubItem(pProp, bDelete))
            return TRUE;
    }
    return FALSE;
}

CMFCPropertyGridProperty* CMFCPropertyGridProperty::GetSubItem(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetSubItemsCount())
        return nullptr;
    return m_lstSubItems[static_cast<std::size_t>(nIndex)];
}

BOOL CMFCPropertyGridProperty::IsParentExpanded() const
{
    for (const CMFCPropertyGridProperty* p = m_pParent; p; p = p->m_pParent)
        if (!p->m_bExpanded)
            return FALSE;
    return TRUE;
}

int CMFCPropertyGridProperty::GetHierarchyLevel() const
{
    int level = 0;
    for (const CMFCPropertyGridProperty* p = m_pParent; p; p = p->m_pParent)
        ++level;
    return level;
}

CMFCPropertyGridProperty* CMFCPropertyGridProperty::FindSubItemByData(DWORD_PTR dwData) const
{
    for (CMFCPropertyGridProperty* p : m_lstSubItems) {
        if (p->m_dwData == dwData)
            return p;
        if (CMFCPropertyGridProperty* found = p->FindSubItemByData(dwData))
            return found;
    }
    return nullptr;
}

BOOL CMFCPropertyGridProperty::AddOption(LPCWSTR lpszOption, BOOL bInsertUnique)
{
    CString option(lpszOption ? lpszOption : L"");
    if (bInsertUnique && std::find(m_lstOptions.begin(), m_lstOptions.end(), option) != m_lstOptions.end())
        return FALSE;
    m_lstOptions.push_back(option);
    return TRUE;
}

void CMFCPropertyGridProperty::RemoveAllOptions() { m_lstOptions.clear(); }

LPCWSTR CMFCPropertyGridProperty::GetOption(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetOptionCount())
        return nullptr;
    return m_lstOptions[static_cast<std::size_t>(nIndex)].GetString();
}

void CMFCPropertyGridProperty::SetValue(const COleVariant& varValue)
{
    m_varValue = varValue;
    m_bIsModified = m_varValue != m_varValueOrig;
    if (m_bInPlaceEdit && m_pWndInPlace && m_pWndInPlace->m_hWnd) {
        CString text = FormatProperty();
        if (m_pWndCombo)
            m_pWndCombo->SetCurSel(m_pWndCombo->FindStringExact(-1, text));
        else
            m_pWndInPlace->SetWindowText(text);
    }
    Redraw();
}

void CMFCPropertyGridProperty::SetOriginalValue(const COleVariant& varValue)
{
    m_varValueOrig = varValue;
    m_bIsModified = m_varValue != m_varValueOrig;
    Redraw();
}

void CMFCPropertyGridProperty::ResetOriginalValue()
{
    ResetOriginalValueDeep();
    Redraw();
}

void CMFCPropertyGridProperty::ResetOriginalValueDeep()
{
    m_varValueOrig = m_varValue;
    m_bIsModified = FALSE;
    for (CMFCPropertyGridProperty* p : m_lstSubItems)
        p->ResetOriginalValueDeep();
}

void CMFCPropertyGridProperty::SetName(LPCWSTR lpszName, BOOL bRedraw)
{
    m_strName = lpszName ? lpszName : L"";
    if (bRedraw)
        Redraw();
}

void CMFCPropertyGridProperty::SetDescription(const CString& strDescr)
{
    m_strDescr = strDescr;
    if (IsSelected() && m_pWndList->m_hWnd)
        m_pWndList->Invalidate(FALSE);
}

void CMFCPropertyGridProperty::Expand(BOOL bExpand)
{
    if (m_bExpanded == bExpand)
        return;
    m_bExpanded = bExpand;
    if (m_pWndList && m_pWndList->m_hWnd) {
        // A closed group takes the selection of what it hides.
        if (!bExpand && m_pWndList->m_pSel && m_pWndList->m_pSel != this && Contains(this, m_pWndList->m_pSel))
            m_pWndList->SetCurSel(this, FALSE);
        m_pWndList->AdjustLayout();
        m_pWndList->Invalidate(FALSE);
    }
}

void CMFCPropertyGridProperty::Enable(BOOL bEnable)
{
    m_bEnabled = bEnable;
    Redraw();
}

void CMFCPropertyGridProperty::Show(BOOL bShow, BOOL bAdjustLayout)
{
    m_bIsVisible = bShow;
    if (bAdjustLayout && m_pWndList && m_pWndList->m_hWnd) {
        m_pWndList->AdjustLayout();
        m_pWndList->Invalidate(FALSE);
    }
}

BOOL CMFCPropertyGridProperty::IsSelected() const { return m_pWndList && m_pWndList->m_pSel == this; }

void CMFCPropertyGridProperty::Redraw()
{
    if (m_pWndList && m_pWndList->m_hWnd && !m_Rect.IsRectEmpty())
        m_pWndList->InvalidateRect(&m_Rect, FALSE);
}

void CMFCPropertyGridProperty::SetOwnerList(CMFCPropertyGridCtrl* pWndList)
{
    m_pWndList = pWndList;
    if (!pWndList)
        m_Rect.SetRectEmpty();
    for (CMFCPropertyGridProperty* p : m_lstSubItems)
        p->SetOwnerList(pWndList);
}

CString CMFCPropertyGridProperty::FormatProperty()
{
    const COleVariant& v = m_varValue;
    switch (v.vt) {
    case VT_BSTR: return CString(v.bstrVal ? v.bstrVal : L"");
    case VT_I1: return CString(std::to_wstring(static_cast<signed char>(v.cVal)).c_str());
    case VT_UI1: return CString(std::to_wstring(v.bVal).c_str());
    case VT_I2: return CString(std::to_wstring(v.iVal).c_str());
    case VT_UI2: return CString(std::to_wstring(v.uiVal).c_str());
    case VT_I4:
    case VT_INT: return CString(std::to_wstring(v.lVal).c_str());
    case VT_UI4:
    case VT_UINT: return CString(std::to_wstring(v.ulVal).c_str());
    case VT_I8: return CString(std::to_wstring(v.llVal).c_str());
    case VT_UI8: return CString(std::to_wstring(v.ullVal).c_str());
    case VT_R4: {
        CString s;
        s.Format(L"%f", static_cast<double>(v.fltVal));
        return s;
    }
    case VT_R8: {
        CString s;
        s.Format(L"%lf", v.dblVal);
        return s;
    }
    case VT_BOOL:
        if (m_pWndList)
            return v.boolVal ? m_pWndList->m_strTrue : m_pWndList->m_strFalse;
        return v.boolVal ? CString(L"True") : CString(L"False");
    default: return CString();
    }
}

BOOL CMFCPropertyGridProperty::TextToVar(const CString& strText)
{
    CString text = Trimmed(strText);
    VARTYPE vt = m_varValue.vt;
    if (vt == VT_BSTR) {
        m_varValue = COleVariant(strText);
        return TRUE;
    }
    if (vt == VT_BOOL) {
        CString yes = m_pWndList ? m_pWndList->m_strTrue : CString(L"True");
        CString no = m_pWndList ? m_pWndList->m_strFalse : CString(L"False");
        if (text.CompareNoCase(yes) == 0)
            m_varValue = COleVariant(static_cast<short>(1), VT_BOOL);
        else if (text.CompareNoCase(no) == 0)
            m_varValue = COleVariant(static_cast<short>(0), VT_BOOL);
        else
            return FALSE;
        return TRUE;
    }
    switch (vt) {
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_INT:
    case VT_I8:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UINT:
    case VT_UI8:
    case VT_R4:
    case VT_R8: {
        // Only a number of the value's type and range: other text leaves the
        // value as it was rather than turning it into 0.
        if (text.IsEmpty())
            return FALSE;
        COleVariant typed(text);
        COleVariant next;
        if (FAILED(::VariantChangeType(&next, &typed, 0, vt)) || next.vt != vt)
            return FALSE;
        if ((vt == VT_R4 && !std::isfinite(next.fltVal)) || (vt == VT_R8 && !std::isfinite(next.dblVal)))
            return FALSE;
        m_varValue = next;
        return TRUE;
    }
    default: break;
    }
    return FALSE;
}

BOOL CMFCPropertyGridProperty::DrawRowText(CDC* pDC, const CString& text, CRect rect)
{
    CSize extent = pDC->GetTextExtent(text);
    pDC->DrawText(text, &rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    return extent.cx > rect.Width();
}

void CMFCPropertyGridProperty::OnDrawName(CDC* pDC, CRect rect)
{
    COLORREF color = !m_bEnabled ? ::GetSysColor(COLOR_GRAYTEXT)
                     : (IsSelected() && m_pWndList && m_pWndList->m_bFocused) ? ::GetSysColor(COLOR_HIGHLIGHTTEXT)
                     : (m_bGroup && m_pWndList)
                         ? CMFCVisualManager::GetInstance()->GetPropertyGridGroupTextColor(m_pWndList)
                         : (m_pWndList ? m_pWndList->GetTextColor() : ::GetSysColor(COLOR_WINDOWTEXT));
    COLORREF oldColor = pDC->SetTextColor(color);
    CFont* oldFont = nullptr;
    if (m_bGroup && m_pWndList)
        oldFont = pDC->SelectObject(&m_pWndList->m_fontBold);
    rect.DeflateRect(kTextMargin, 0);
    m_bNameIsTruncated = DrawRowText(pDC, m_strName, rect);
    if (oldFont)
        pDC->SelectObject(oldFont);
    pDC->SetTextColor(oldColor);
}

void CMFCPropertyGridProperty::OnDrawValue(CDC* pDC, CRect rect)
{
    COLORREF color = m_bEnabled ? (m_pWndList ? m_pWndList->GetTextColor() : ::GetSysColor(COLOR_WINDOWTEXT))
                                : ::GetSysColor(COLOR_GRAYTEXT);
    COLORREF oldColor = pDC->SetTextColor(color);
    CFont* oldFont = nullptr;
    if (m_bIsModified && m_pWndList && m_pWndList->m_bMarkModifiedProperties)
        oldFont = pDC->SelectObject(&m_pWndList->m_fontBold);
    rect.DeflateRect(kTextMargin, 0);
    m_bValueIsTruncated = DrawRowText(pDC, FormatProperty(), rect);
    if (oldFont)
        pDC->SelectObject(oldFont);
    pDC->SetTextColor(oldColor);
}

void CMFCPropertyGridProperty::OnDrawExpandBox(CDC* pDC, CRect rect)
{
    // A 9-pixel box with a minus, or a plus while closed.
    CPoint c = rect.CenterPoint();
    CRect box(c.x - 4, c.y - 4, c.x + 5, c.y + 5);
    COLORREF line = ::GetSysColor(COLOR_BTNSHADOW);
    pDC->FillSolidRect(&box, ::GetSysColor(COLOR_WINDOW));
    CBrush frame(line);
    pDC->FrameRect(&box, &frame);
    COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
    pDC->FillSolidRect(box.left + 2, c.y, 5, 1, text);
    if (!m_bExpanded)
        pDC->FillSolidRect(c.x, box.top + 2, 1, 5, text);
}

void CMFCPropertyGridProperty::OnDrawDescription(CDC* pDC, CRect rect)
{
    CFont* oldFont = m_pWndList ? pDC->SelectObject(&m_pWndList->m_fontBold) : nullptr;
    int row = m_pWndList ? m_pWndList->m_nRowHeight : 16;
    CRect name(rect.left, rect.top, rect.right, rect.top + row);
    pDC->DrawText(m_strName, &name, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (oldFont)
        pDC->SelectObject(oldFont);
    CRect text(rect.left, name.bottom, rect.right, rect.bottom);
    pDC->DrawText(m_strDescr, &text, DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
}

BOOL CMFCPropertyGridProperty::OnEdit(LPPOINT)
{
    if (!m_pWndList || m_bGroup || !m_bEnabled)
        return FALSE;
    CRect rectValue = m_Rect;
    rectValue.left = m_Rect.left + m_pWndList->m_nLeftColumnWidth + 1;
    bool hasList = GetOptionCount() > 0 || m_varValue.vt == VT_BOOL;
    if (hasList) {
        CRect rectCombo = rectValue;
        rectCombo.bottom = rectCombo.top + m_pWndList->m_nRowHeight * 8;
        m_pWndCombo = CreateCombo(m_pWndList, rectCombo);
        if (!m_pWndCombo)
            return FALSE;
        if (GetOptionCount() > 0) {
            for (const CString& option : m_lstOptions)
                m_pWndCombo->AddString(option);
        } else {
            m_pWndCombo->AddString(m_pWndList->m_strTrue);
            m_pWndCombo->AddString(m_pWndList->m_strFalse);
        }
        m_pWndCombo->SetFont(m_pWndList->GetFont());
        m_pWndCombo->SetCurSel(m_pWndCombo->FindStringExact(-1, FormatProperty()));
        m_pWndInPlace = m_pWndCombo;
    } else {
        if (!m_bAllowEdit)
            return FALSE;
        BOOL defaultFormat = TRUE;
        m_pWndInPlace = CreateInPlaceEdit(rectValue, defaultFormat);
        if (!m_pWndInPlace)
            return FALSE;
        m_pWndInPlace->SetFont(m_pWndList->GetFont());
        if (defaultFormat)
            m_pWndInPlace->SetWindowText(FormatProperty());
        m_pWndInPlace->SendMessage(EM_SETSEL, 0, -1);
    }
    m_bInPlaceEdit = TRUE;
    m_pWndInPlace->SetFocus();
    return TRUE;
}

CWnd* CMFCPropertyGridProperty::CreateInPlaceEdit(CRect rectEdit, BOOL& bDefaultFormat)
{
    auto* edit = new CEdit;
    if (!edit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (m_bAllowEdit ? 0 : ES_READONLY), rectEdit, m_pWndList,
                      kInPlaceId)) {
        delete edit;
        return nullptr;
    }
    bDefaultFormat = TRUE;
    return edit;
}

CComboBox* CMFCPropertyGridProperty::CreateCombo(CWnd* pWndParent, CRect rect)
{
    auto* combo = new CComboBox;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | (m_bAllowEdit && m_varValue.vt != VT_BOOL ? CBS_DROPDOWN
                                                                                               : CBS_DROPDOWNLIST);
    if (!combo->Create(style, rect, pWndParent, kInPlaceId)) {
        delete combo;
        return nullptr;
    }
    return combo;
}

BOOL CMFCPropertyGridProperty::OnUpdateValue()
{
    if (!m_pWndInPlace || !m_pWndInPlace->m_hWnd)
        return TRUE;
    CString text;
    if (m_pWndCombo && (m_pWndCombo->GetStyle() & 0x3) == CBS_DROPDOWNLIST) {
        int sel = m_pWndCombo->GetCurSel();
        if (sel < 0)
            return TRUE;
        m_pWndCombo->GetLBText(sel, text);
    } else {
        m_pWndInPlace->GetWindowText(text);
    }
    if (text == FormatProperty())
        return TRUE;
    COleVariant before = m_varValue;
    if (!TextToVar(text))
        return FALSE;
    m_bIsModified = m_varValue != m_varValueOrig;
    if (m_varValue != before && m_pWndList)
        m_pWndList->OnPropertyChanged(this);
    return TRUE;
}

BOOL CMFCPropertyGridProperty::OnEndEdit()
{
    CWnd* editor = m_pWndInPlace;
    m_pWndInPlace = nullptr;
    m_pWndCombo = nullptr;
    m_bInPlaceEdit = FALSE;
    if (editor) {
        if (editor->m_hWnd)
            editor->DestroyWindow();
        delete editor;
    }
    Redraw();
    return TRUE;
}

void CMFCPropertyGridProperty::OnSelectCombo()
{
    if (!m_pWndCombo)
        return;
    int sel = m_pWndCombo->GetCurSel();
    if (sel < 0)
        return;
    CString text;
    m_pWndCombo->GetLBText(sel, text);
    COleVariant before = m_varValue;
    if (!TextToVar(text))
        return;
    m_bIsModified = m_varValue != m_varValueOrig;
    Redraw();
    if (m_varValue != before && m_pWndList)
        m_pWndList->OnPropertyChanged(this);
}

BOOL CMFCPropertyGridProperty::OnClickValue(UINT, CPoint) { return FALSE; }

BOOL CMFCPropertyGridProperty::OnDblClk(CPoint)
{
    if (!m_pWndList || m_bGroup || !m_bEnabled)
        return FALSE;
    std::vector<CString> options = m_lstOptions;
    if (options.empty() && m_varValue.vt == VT_BOOL)
        options = {m_pWndList->m_strTrue, m_pWndList->m_strFalse};
    if (options.empty())
        return FALSE;
    CString now = FormatProperty();
    std::size_t next = 0;
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i].CompareNoCase(now) == 0) {
            next = (i + 1) % options.size();
            break;
        }
    }
    COleVariant before = m_varValue;
    if (!TextToVar(options[next]))
        return FALSE;
    m_bIsModified = m_varValue != m_varValueOrig;
    if (m_pWndCombo)
        m_pWndCombo->SetCurSel(static_cast<int>(next));
    Redraw();
    if (m_varValue != before)
        m_pWndList->OnPropertyChanged(this);
    return TRUE;
}

CString CMFCPropertyGridProperty::GetNameTooltip() { return m_bNameIsTruncated ? m_strName : CString(); }
CString CMFCPropertyGridProperty::GetValueTooltip() { return m_bValueIsTruncated ? FormatProperty() : CString(); }

// --- CMFCPropertyGridCtrl
CMFCPropertyGridCtrl::CMFCPropertyGridCtrl() = default;

CMFCPropertyGridCtrl::~CMFCPropertyGridCtrl()
{
    // The window goes first so that nothing paints the properties while they go.
    if (m_hWnd)
        DestroyWindow();
    for (CMFCPropertyGridProperty* p : m_lstProps)
        delete p;
    m_lstProps.clear();
}

BOOL CMFCPropertyGridCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    LPCWSTR cls = ::AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
    if (!CWnd::Create(cls, L"", dwStyle | WS_CLIPCHILDREN, rect, pParentWnd, nID))
        return FALSE;
    if (m_ToolTip.Create(this))
        m_ToolTip.Activate(TRUE);
    MakeFonts();
    AdjustLayout();
    return TRUE;
}

void CMFCPropertyGridCtrl::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    if (!m_ToolTip.m_hWnd && m_ToolTip.Create(this))
        m_ToolTip.Activate(TRUE);
    MakeFonts();
    AdjustLayout();
}

void CMFCPropertyGridCtrl::MakeFonts()
{
    CFont* font = GetFont();
    LOGFONT lf{};
    font->GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    m_fontBold.DeleteObject();
    m_fontBold.CreateFontIndirect(&lf);
    m_hFont = static_cast<HFONT>(font->m_hObject);
    if (m_hWnd) {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(font);
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        dc.SelectObject(old);
        m_nRowHeight = tm.tmHeight + 4;
    } else {
        m_nRowHeight = 18;
    }
    m_nHeaderHeight = m_bHeaderCtrl ? m_nRowHeight + 2 : 0;
}

CFont* CMFCPropertyGridCtrl::GetFont() const
{
    if (CFont* font = CWnd::GetFont())
        return font;
    return CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
}

COLORREF CMFCPropertyGridCtrl::GetTextColor() const { return ::GetSysColor(COLOR_WINDOWTEXT); }

COLORREF CMFCPropertyGridCtrl::GetSelectionBackgroundColor() const
{
    return m_bFocused ? ::GetSysColor(COLOR_HIGHLIGHT) : ::GetSysColor(COLOR_BTNFACE);
}

int CMFCPropertyGridCtrl::AddProperty(CMFCPropertyGridProperty* pProp, BOOL bRedraw, BOOL bAdjustLayout)
{
    if (!pProp || pProp->m_pParent || std::find(m_lstProps.begin(), m_lstProps.end(), pProp) != m_lstProps.end())
        return -1;
    m_lstProps.push_back(pProp);
    pProp->SetOwnerList(this);
    if (bAdjustLayout && m_hWnd)
        AdjustLayout();
    if (bRedraw && m_hWnd)
        Invalidate(FALSE);
    return static_cast<int>(m_lstProps.size()) - 1;
}

void CMFCPropertyGridCtrl::DetachSubtree(CMFCPropertyGridProperty* pProp)
{
    if (m_pEditing && Contains(pProp, m_pEditing))
        EndEditItem(FALSE);
    if (m_pSel && Contains(pProp, m_pSel))
        m_pSel = nullptr;
    for (CMFCPropertyGridProperty*& row : m_tipRows)
        if (row && Contains(pProp, row))
            row = nullptr;
}

BOOL CMFCPropertyGridCtrl::DeleteProperty(CMFCPropertyGridProperty*& pProp, BOOL bRedraw, BOOL bAdjustLayout)
{
    if (!pProp)
        return FALSE;
    auto it = std::find(m_lstProps.begin(), m_lstProps.end(), pProp);
    if (it == m_lstProps.end()) {
        for (CMFCPropertyGridProperty* top : m_lstProps)
            if (top->RemoveSubItem(pProp, TRUE))
                return TRUE;
        return FALSE;
    }
    DetachSubtree(pProp);
    m_lstProps.erase(it);
    delete pProp;
    pProp = nullptr;
    if (bAdjustLayout && m_hWnd)
        AdjustLayout();
    if (bRedraw && m_hWnd)
        Invalidate(FALSE);
    return TRUE;
}

void CMFCPropertyGridCtrl::RemoveAll()
{
    EndEditItem(FALSE);
    m_pSel = nullptr;
    std::fill(m_tipRows.begin(), m_tipRows.end(), nullptr);
    for (CMFCPropertyGridProperty* p : m_lstProps)
        delete p;
    m_lstProps.clear();
    m_nVertScrollOffset = 0;
    if (m_hWnd) {
        AdjustLayout();
        Invalidate(FALSE);
    }
}

CMFCPropertyGridProperty* CMFCPropertyGridCtrl::GetProperty(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetPropertyCount())
        return nullptr;
    return m_lstProps[static_cast<std::size_t>(nIndex)];
}

CMFCPropertyGridProperty* CMFCPropertyGridCtrl::FindItemByData(DWORD_PTR dwData, BOOL bSearchSubItems) const
{
    for (CMFCPropertyGridProperty* p : m_lstProps) {
        if (p->m_dwData == dwData)
            return p;
        if (bSearchSubItems)
            if (CMFCPropertyGridProperty* found = p->FindSubItemByData(dwData))
                return found;
    }
    return nullptr;
}

void CMFCPropertyGridCtrl::VisibleRows(std::vector<CMFCPropertyGridProperty*>& rows) const
{
    struct Walk {
        static void Add(std::vector<CMFCPropertyGridProperty*>& rows, CMFCPropertyGridProperty* p)
        {
            if (!p->IsVisible())
                return;
            rows.push_back(p);
            if (p->IsExpanded())
                for (int i = 0; i < p->GetSubItemsCount(); ++i)
                    Add(rows, p->GetSubItem(i));
        }
    };
    rows.clear();
    for (CMFCPropertyGridProperty* p : m_lstProps)
        Walk::Add(rows, p);
}

CRect CMFCPropertyGridCtrl::ListRect() const
{
    CRect client;
    GetClientRect(&client);
    client.top += m_bHeaderCtrl ? m_nHeaderHeight : 0;
    if (m_bDescriptionArea)
        client.bottom -= GetDescriptionHeight();
    if (client.bottom < client.top)
        client.bottom = client.top;
    return client;
}

int CMFCPropertyGridCtrl::GetDescriptionHeight() const
{
    return m_bDescriptionArea ? m_nDescrRows * m_nRowHeight + m_nRowHeight / 2 + 4 : 0;
}

void CMFCPropertyGridCtrl::SetDescriptionRows(int nDescRows)
{
    m_nDescrRows = std::max(nDescRows, 1);
    AdjustLayout();
}

void CMFCPropertyGridCtrl::AdjustLayout()
{
    if (!m_hWnd || m_bInLayout)
        return;
    m_bInLayout = TRUE;
    if (m_nRowHeight <= 0 || m_hFont != static_cast<HFONT>(GetFont()->m_hObject))
        MakeFonts();
    m_nHeaderHeight = m_bHeaderCtrl ? m_nRowHeight + 2 : 0;
    CRect client;
    GetClientRect(&client);
    if (!m_bLeftColumnSet)
        m_nLeftColumnWidth = client.Width() / 2;
    LayoutRows();
    m_bInLayout = FALSE;
}

void CMFCPropertyGridCtrl::LayoutRows()
{
    struct Clear {
        static void Rects(CMFCPropertyGridProperty* p)
        {
            p->m_Rect.SetRectEmpty();
            for (int i = 0; i < p->GetSubItemsCount(); ++i)
                Rects(p->GetSubItem(i));
        }
    };
    for (CMFCPropertyGridProperty* p : m_lstProps)
        Clear::Rects(p);
    std::vector<CMFCPropertyGridProperty*> rows;
    VisibleRows(rows);
    CRect list = ListRect();
    int perPage = std::max(list.Height() / std::max(m_nRowHeight, 1), 1);
    int count = static_cast<int>(rows.size());
    bool needBar = count > perPage;
    m_nVertScrollOffset = needBar ? std::clamp(m_nVertScrollOffset, 0, count - perPage) : 0;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(count - 1, 0),
                  static_cast<UINT>(needBar ? perPage : count), m_nVertScrollOffset, 0};
    SetScrollInfo(SB_VERT, &si, TRUE);
    if (((GetStyle() & WS_VSCROLL) != 0) != needBar) {
        ShowScrollBar(SB_VERT, needBar);
        list = ListRect();
    }
    std::vector<CMFCPropertyGridProperty*> shown;
    for (int i = m_nVertScrollOffset; i < count; ++i) {
        int top = list.top + (i - m_nVertScrollOffset) * m_nRowHeight;
        if (top >= list.bottom)
            break;
        rows[static_cast<std::size_t>(i)]->m_Rect = CRect(list.left, top, list.right, top + m_nRowHeight);
        shown.push_back(rows[static_cast<std::size_t>(i)]);
    }
    UpdateToolTips(shown);
    if (m_pEditing && m_pEditing->m_pWndInPlace && m_pEditing->m_pWndInPlace->m_hWnd) {
        // The editor follows its row, and goes when the row scrolls away.
        if (m_pEditing->m_Rect.IsRectEmpty()) {
            if (!EndEditItem(TRUE))
                EndEditItem(FALSE);
        } else {
            CRect r = m_pEditing->m_Rect;
            r.left += m_nLeftColumnWidth + 1;
            CRect now;
            m_pEditing->m_pWndInPlace->GetWindowRect(&now);
            m_pEditing->m_pWndInPlace->SetWindowPos(nullptr, r.left, r.top, r.Width(), now.Height(),
                                                    SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

CMFCPropertyGridProperty* CMFCPropertyGridCtrl::HitTest(CPoint pt, CMFCPropertyGridProperty::ClickArea* pnArea,
                                                        BOOL bPropsOnly) const
{
    if (!bPropsOnly && m_bDescriptionArea) {
        CRect client;
        GetClientRect(&client);
        CRect descr(client.left, client.bottom - GetDescriptionHeight(), client.right, client.bottom);
        if (descr.PtInRect(pt)) {
            if (pnArea)
                *pnArea = CMFCPropertyGridProperty::ClickDescription;
            return m_pSel;
        }
    }
    std::vector<CMFCPropertyGridProperty*> rows;
    VisibleRows(rows);
    for (CMFCPropertyGridProperty* p : rows) {
        if (!p->m_Rect.PtInRect(pt))
            continue;
        if (pnArea) {
            int boxRight = p->m_Rect.left + (p->GetHierarchyLevel() + 1) * m_nRowHeight;
            bool hasBox = p->IsGroup() || p->GetSubItemsCount() > 0;
            if (hasBox && pt.x < boxRight)
                *pnArea = CMFCPropertyGridProperty::ClickExpandBox;
            else if (p->IsGroup() || pt.x < p->m_Rect.left + m_nLeftColumnWidth)
                *pnArea = CMFCPropertyGridProperty::ClickName;
            else
                *pnArea = CMFCPropertyGridProperty::ClickValue;
        }
        return p;
    }
    return nullptr;
}

void CMFCPropertyGridCtrl::SetCurSel(CMFCPropertyGridProperty* pProp, BOOL bRedraw)
{
    if (pProp == m_pSel)
        return;
    if (m_pEditing && m_pEditing != pProp && !EndEditItem(TRUE))
        EndEditItem(FALSE);
    CMFCPropertyGridProperty* old = m_pSel;
    m_pSel = pProp;
    OnChangeSelection(pProp, old);
    if (bRedraw && m_hWnd)
        Invalidate(FALSE);
}

void CMFCPropertyGridCtrl::EnsureVisible(CMFCPropertyGridProperty* pProp, BOOL bExpandParents)
{
    if (!pProp || !m_hWnd)
        return;
    if (bExpandParents)
        for (CMFCPropertyGridProperty* p = pProp->m_pParent; p; p = p->m_pParent)
            p->m_bExpanded = TRUE;
    std::vector<CMFCPropertyGridProperty*> rows;
    VisibleRows(rows);
    auto it = std::find(rows.begin(), rows.end(), pProp);
    if (it == rows.end()) {
        AdjustLayout();
        return;
    }
    int index = static_cast<int>(it - rows.begin());
    int perPage = std::max(ListRect().Height() / std::max(m_nRowHeight, 1), 1);
    if (index < m_nVertScrollOffset)
        m_nVertScrollOffset = index;
    else if (index >= m_nVertScrollOffset + perPage)
        m_nVertScrollOffset = index - perPage + 1;
    AdjustLayout();
    Invalidate(FALSE);
}

void CMFCPropertyGridCtrl::ExpandAll(BOOL bExpand)
{
    struct Walk {
        static void Set(CMFCPropertyGridProperty* p, BOOL expand)
        {
            if (p->GetSubItemsCount() > 0 || p->IsGroup())
                p->m_bExpanded = expand;
            for (int i = 0; i < p->GetSubItemsCount(); ++i)
                Set(p->GetSubItem(i), expand);
        }
    };
    for (CMFCPropertyGridProperty* p : m_lstProps)
        Walk::Set(p, bExpand);
    if (!bExpand && m_pSel && m_pSel->m_pParent) {
        CMFCPropertyGridProperty* top = m_pSel;
        while (top->m_pParent)
            top = top->m_pParent;
        SetCurSel(top, FALSE);
    }
    AdjustLayout();
    if (m_hWnd)
        Invalidate(FALSE);
}

BOOL CMFCPropertyGridCtrl::EditItem(CMFCPropertyGridProperty* pProp, LPPOINT lptClick)
{
    if (!pProp || pProp->IsGroup() || !pProp->IsEnabled() || !m_hWnd)
        return FALSE;
    if (m_pEditing == pProp)
        return TRUE;
    if (m_pEditing && !EndEditOrRefuse())
        return FALSE;
    EnsureVisible(pProp);
    if (pProp->m_Rect.IsRectEmpty())
        return FALSE;
    if (!pProp->OnEdit(lptClick))
        return FALSE;
    m_pEditing = pProp;
    Invalidate(FALSE);
    return TRUE;
}

BOOL CMFCPropertyGridCtrl::EndEditItem(BOOL bUpdateData)
{
    CMFCPropertyGridProperty* p = m_pEditing;
    if (!p)
        return TRUE;
    if (bUpdateData) {
        if (!p->OnUpdateValue() || !ValidateItemData(p))
            return FALSE;
        // The owner may have removed the property while it was told.
        if (m_pEditing != p)
            return TRUE;
    }
    m_pEditing = nullptr;
    bool editorHadFocus = p->m_pWndInPlace && p->m_pWndInPlace->m_hWnd &&
                          (::GetFocus() == p->m_pWndInPlace->m_hWnd || ::IsChild(p->m_pWndInPlace->m_hWnd, ::GetFocus()));
    p->OnEndEdit();
    if (editorHadFocus && m_hWnd)
        SetFocus();
    if (m_hWnd)
        Invalidate(FALSE);
    return TRUE;
}

void CMFCPropertyGridCtrl::OnPropertyChanged(CMFCPropertyGridProperty* pProp) const
{
    if (CWnd* owner = GetOwner())
        owner->SendMessage(AFX_WM_PROPERTY_CHANGED, static_cast<WPARAM>(GetDlgCtrlID()),
                           reinterpret_cast<LPARAM>(pProp));
}

void CMFCPropertyGridCtrl::EnableHeaderCtrl(BOOL bEnable, LPCWSTR lpszLeftColumn, LPCWSTR lpszRightColumn)
{
    m_bHeaderCtrl = bEnable;
    m_strLeftColumn = lpszLeftColumn ? lpszLeftColumn : L"";
    m_strRightColumn = lpszRightColumn ? lpszRightColumn : L"";
    AdjustLayout();
    if (m_hWnd)
        Invalidate(FALSE);
}

void CMFCPropertyGridCtrl::EnableDescriptionArea(BOOL bEnable)
{
    m_bDescriptionArea = bEnable;
    AdjustLayout();
    if (m_hWnd)
        Invalidate(FALSE);
}

void CMFCPropertyGridCtrl::SetVSDotNetLook(BOOL bSet)
{
    m_bVSDotNetLook = bSet;
    if (m_hWnd)
        Invalidate(FALSE);
}

void CMFCPropertyGridCtrl::MarkModifiedProperties(BOOL bMark, BOOL bRedraw)
{
    m_bMarkModifiedProperties = bMark;
    if (bRedraw && m_hWnd)
        Invalidate(FALSE);
}

void CMFCPropertyGridCtrl::SetBoolLabels(LPCWSTR lpszTrue, LPCWSTR lpszFalse)
{
    m_strTrue = lpszTrue ? lpszTrue : L"";
    m_strFalse = lpszFalse ? lpszFalse : L"";
    if (m_hWnd)
        Invalidate(FALSE);
}

void CMFCPropertyGridCtrl::SetLeftColumnWidth(int cx)
{
    m_nLeftColumnWidth = std::max(cx, 0);
    m_bLeftColumnSet = TRUE;
    AdjustLayout();
    if (m_hWnd)
        Invalidate(FALSE);
}

// --- painting
void CMFCPropertyGridCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
    CFont* oldFont = dc.SelectObject(GetFont());
    dc.SetBkMode(TRANSPARENT);
    if (m_bHeaderCtrl) {
        COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
        CRect header(client.left, client.top, client.right, client.top + m_nHeaderHeight);
        dc.FillSolidRect(&header, face);
        dc.FillSolidRect(header.left, header.bottom - 1, header.Width(), 1, shadow);
        dc.FillSolidRect(header.left + m_nLeftColumnWidth, header.top, 1, header.Height(), shadow);
        dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        CRect left(header.left + kTextMargin, header.top, header.left + m_nLeftColumnWidth - kTextMargin, header.bottom);
        CRect right(header.left + m_nLeftColumnWidth + kTextMargin, header.top, header.right - kTextMargin,
                    header.bottom);
        dc.DrawText(m_strLeftColumn, &left, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        dc.DrawText(m_strRightColumn, &right, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    OnDrawList(&dc);
    if (m_bDescriptionArea) {
        CRect descr(client.left, client.bottom - GetDescriptionHeight(), client.right, client.bottom);
        OnDrawDescription(&dc, descr);
    }
    dc.SelectObject(oldFont);
}

void CMFCPropertyGridCtrl::OnDrawList(CDC* pDC)
{
    std::vector<CMFCPropertyGridProperty*> rows;
    VisibleRows(rows);
    CRect list = ListRect();
    int saved = pDC->SaveDC();
    pDC->IntersectClipRect(&list);
    for (CMFCPropertyGridProperty* p : rows)
        if (!p->m_Rect.IsRectEmpty())
            OnDrawProperty(pDC, p);
    pDC->RestoreDC(saved);
}

int CMFCPropertyGridCtrl::OnDrawProperty(CDC* pDC, CMFCPropertyGridProperty* pProp) const
{
    CRect rect = pProp->m_Rect;
    COLORREF line = m_bVSDotNetLook ? ::GetSysColor(COLOR_BTNFACE) : ::GetSysColor(COLOR_BTNSHADOW);
    int margin = rect.left + (pProp->GetHierarchyLevel() + 1) * m_nRowHeight;
    bool hasBox = pProp->IsGroup() || pProp->GetSubItemsCount() > 0;
    if (m_bVSDotNetLook)
        pDC->FillSolidRect(rect.left, rect.top, m_nRowHeight, rect.Height(), ::GetSysColor(COLOR_BTNFACE));
    if (pProp->IsGroup()) {
        CRect row(rect.left + (m_bVSDotNetLook ? m_nRowHeight : 0), rect.top, rect.right, rect.bottom);
        auto* self = const_cast<CMFCPropertyGridCtrl*>(this);
        pDC->FillSolidRect(&row, CMFCVisualManager::GetInstance()->GetPropertyGridGroupColor(self));
        if (pProp->IsSelected())
            pDC->FillSolidRect(margin, rect.top, rect.right - margin, rect.Height(), GetSelectionBackgroundColor());
        pProp->OnDrawExpandBox(pDC, CRect(margin - m_nRowHeight, rect.top, margin, rect.bottom));
        pProp->OnDrawName(pDC, CRect(margin, rect.top, rect.right, rect.bottom));
        return 1;
    }
    CRect name(margin, rect.top, rect.left + m_nLeftColumnWidth, rect.bottom);
    CRect value(rect.left + m_nLeftColumnWidth + 1, rect.top, rect.right, rect.bottom);
    if (hasBox)
        pProp->OnDrawExpandBox(pDC, CRect(margin - m_nRowHeight, rect.top, margin, rect.bottom));
    if (pProp->IsSelected())
        pDC->FillSolidRect(&name, GetSelectionBackgroundColor());
    pProp->OnDrawName(pDC, name);
    if (!pProp->IsInPlaceEditing())
        pProp->OnDrawValue(pDC, value);
    pDC->FillSolidRect(rect.left + m_nLeftColumnWidth, rect.top, 1, rect.Height(), line);
    pDC->FillSolidRect(margin - (hasBox ? m_nRowHeight : 0), rect.bottom - 1, rect.right, 1, line);
    return 1;
}

void CMFCPropertyGridCtrl::OnDrawDescription(CDC* pDC, CRect rect)
{
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, ::GetSysColor(COLOR_BTNSHADOW));
    if (!m_pSel)
        return;
    rect.DeflateRect(kTextMargin + 1, 3);
    pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    m_pSel->OnDrawDescription(pDC, rect);
}

// --- input
CMFCPropertyGridProperty* CMFCPropertyGridCtrl::PressedRow(CPoint point, CMFCPropertyGridProperty::ClickArea& area)
{
    // A press takes the focus and first ends the editing under way; a
    // refused text keeps the editor and the press goes no further.
    SetFocus();
    if (m_pEditing && !EndEditOrRefuse())
        return nullptr;
    return HitTest(point, &area, TRUE);
}

void CMFCPropertyGridCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonDown(nFlags, point);
    CMFCPropertyGridProperty::ClickArea area = CMFCPropertyGridProperty::ClickName;
    CMFCPropertyGridProperty* hit = PressedRow(point, area);
    if (!hit)
        return;
    SetCurSel(hit);
    switch (area) {
    case CMFCPropertyGridProperty::ClickExpandBox: hit->Expand(!hit->IsExpanded()); break;
    case CMFCPropertyGridProperty::ClickName: hit->OnClickName(point); break;
    case CMFCPropertyGridProperty::ClickValue:
        if (EditItem(hit, &point))
            hit->OnClickValue(WM_LBUTTONDOWN, point);
        break;
    default: break;
    }
}

void CMFCPropertyGridCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonDblClk(nFlags, point);
    CMFCPropertyGridProperty::ClickArea area = CMFCPropertyGridProperty::ClickName;
    CMFCPropertyGridProperty* hit = HitTest(point, &area, TRUE);
    if (!hit)
        return;
    if (area == CMFCPropertyGridProperty::ClickName && (hit->IsGroup() || hit->GetSubItemsCount() > 0))
        hit->Expand(!hit->IsExpanded());
    else if (area == CMFCPropertyGridProperty::ClickValue)
        hit->OnDblClk(point);
}

void CMFCPropertyGridCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    CWnd::OnRButtonDown(nFlags, point);
    CMFCPropertyGridProperty::ClickArea area = CMFCPropertyGridProperty::ClickName;
    CMFCPropertyGridProperty* hit = PressedRow(point, area);
    if (!hit)
        return;
    BOOL changed = hit != m_pSel;
    SetCurSel(hit);
    if (area == CMFCPropertyGridProperty::ClickValue)
        hit->OnRClickValue(point, changed);
    else
        hit->OnRClickName(point);
}

void CMFCPropertyGridCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    std::vector<CMFCPropertyGridProperty*> rows;
    VisibleRows(rows);
    auto it = std::find(rows.begin(), rows.end(), m_pSel);
    int index = it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
    auto select = [&](int i) {
        if (rows.empty())
            return;
        i = std::clamp(i, 0, static_cast<int>(rows.size()) - 1);
        SetCurSel(rows[static_cast<std::size_t>(i)]);
        EnsureVisible(m_pSel);
    };
    bool hasChildren = m_pSel && (m_pSel->IsGroup() || m_pSel->GetSubItemsCount() > 0);
    int perPage = std::max(ListRect().Height() / std::max(m_nRowHeight, 1), 1);
    switch (nChar) {
    case VK_UP: select(index < 0 ? 0 : index - 1); return;
    case VK_DOWN: select(index + 1); return;
    case VK_PRIOR: select(index - perPage); return;
    case VK_NEXT: select(index + perPage); return;
    case VK_HOME: select(0); return;
    case VK_END: select(static_cast<int>(rows.size()) - 1); return;
    case VK_LEFT:
    case VK_SUBTRACT:
        if (hasChildren && m_pSel->IsExpanded())
            m_pSel->Expand(FALSE);
        else if (m_pSel && m_pSel->m_pParent && nChar == VK_LEFT)
            SetCurSel(m_pSel->m_pParent);
        return;
    case VK_RIGHT:
    case VK_ADD:
        if (hasChildren && !m_pSel->IsExpanded())
            m_pSel->Expand(TRUE);
        return;
    case VK_RETURN:
        if (hasChildren)
            m_pSel->Expand(!m_pSel->IsExpanded());
        else
            EditItem(m_pSel);
        return;
    case VK_F4: EditItem(m_pSel); return;
    default: CWnd::OnKeyDown(nChar, nRepCnt, nFlags); return;
    }
}

UINT CMFCPropertyGridCtrl::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

void CMFCPropertyGridCtrl::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    m_bFocused = TRUE;
    Invalidate(FALSE);
}

void CMFCPropertyGridCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    // Focus moving into the editor keeps the grid looking focused.
    HWND to = pNewWnd ? pNewWnd->m_hWnd : nullptr;
    m_bFocused = to && (to == m_hWnd || ::IsChild(m_hWnd, to));
    Invalidate(FALSE);
}

void CMFCPropertyGridCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar)
        return CWnd::OnVScroll(nSBCode, nPos, pScrollBar);
    int perPage = std::max(ListRect().Height() / std::max(m_nRowHeight, 1), 1);
    int offset = m_nVertScrollOffset;
    switch (nSBCode) {
    case SB_LINEUP: --offset; break;
    case SB_LINEDOWN: ++offset; break;
    case SB_PAGEUP: offset -= perPage; break;
    case SB_PAGEDOWN: offset += perPage; break;
    case SB_TOP: offset = 0; break;
    case SB_BOTTOM: offset = std::numeric_limits<int>::max() / 2; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
        offset = GetScrollInfo(SB_VERT, &si) ? si.nTrackPos : static_cast<int>(nPos);
        break;
    }
    default: return;
    }
    m_nVertScrollOffset = std::max(offset, 0);
    LayoutRows();
    Invalidate(FALSE);
}

BOOL CMFCPropertyGridCtrl::OnMouseWheel(UINT, short zDelta, CPoint)
{
    m_nVertScrollOffset = std::max(m_nVertScrollOffset - zDelta * 3 / WHEEL_DELTA, 0);
    LayoutRows();
    Invalidate(FALSE);
    return TRUE;
}

void CMFCPropertyGridCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    AdjustLayout();
}

void CMFCPropertyGridCtrl::OnDestroy()
{
    EndEditItem(FALSE);
    CWnd::OnDestroy();
}

BOOL CMFCPropertyGridCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (m_pEditing && pMsg->message == WM_KEYDOWN && m_pEditing->m_pWndInPlace) {
        HWND editor = m_pEditing->m_pWndInPlace->m_hWnd;
        if (pMsg->hwnd == editor || ::IsChild(editor, pMsg->hwnd)) {
            if (pMsg->wParam == VK_RETURN) {
                EndEditOrRefuse();
                return TRUE;
            }
            if (pMsg->wParam == VK_ESCAPE) {
                EndEditItem(FALSE);
                return TRUE;
            }
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CMFCPropertyGridCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (m_pEditing && LOWORD(wParam) == kInPlaceId && m_pEditing->m_pWndInPlace &&
        reinterpret_cast<HWND>(lParam) == m_pEditing->m_pWndInPlace->m_hWnd) {
        switch (HIWORD(wParam)) {
        case CBN_SELCHANGE:
            m_pEditing->OnSelectCombo();
            return TRUE;
        case CBN_CLOSEUP:
            m_pEditing->OnCloseCombo();
            return TRUE;
        case EN_KILLFOCUS:
        case CBN_KILLFOCUS:
            // The editor is still inside its own notification: end it after.
            PostMessage(kEndEditMessage);
            return TRUE;
        default: break;
        }
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CMFCPropertyGridCtrl::UpdateToolTips(const std::vector<CMFCPropertyGridProperty*>& shown)
{
    if (!m_ToolTip.m_hWnd)
        return;
    for (std::size_t k = 0; k < m_tipRows.size(); ++k) {
        m_ToolTip.DelTool(this, 2 * k + 1);
        m_ToolTip.DelTool(this, 2 * k + 2);
    }
    m_tipRows = shown;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        CRect row = shown[k]->m_Rect;
        CRect name(row.left, row.top, shown[k]->IsGroup() ? row.right : row.left + m_nLeftColumnWidth, row.bottom);
        CRect value(row.left + m_nLeftColumnWidth + 1, row.top, row.right, row.bottom);
        m_ToolTip.AddTool(this, LPSTR_TEXTCALLBACK, &name, 2 * k + 1);
        if (!shown[k]->IsGroup())
            m_ToolTip.AddTool(this, LPSTR_TEXTCALLBACK, &value, 2 * k + 2);
    }
}

BOOL CMFCPropertyGridCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && m_ToolTip.m_hWnd && hdr->hwndFrom == m_ToolTip.m_hWnd && hdr->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        std::size_t id = static_cast<std::size_t>(hdr->idFrom);
        std::size_t row = id >= 1 ? (id - 1) / 2 : m_tipRows.size();
        m_strTip.Empty();
        // Only while editing is not covering the cell.
        if (row < m_tipRows.size() && m_tipRows[row] && !m_tipRows[row]->IsInPlaceEditing())
            m_strTip = id % 2 ? m_tipRows[row]->GetNameTooltip() : m_tipRows[row]->GetValueTooltip();
        info->lpszText = const_cast<LPWSTR>(m_strTip.GetString());
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

BOOL CMFCPropertyGridCtrl::EndEditOrRefuse()
{
    if (EndEditItem(TRUE))
        return TRUE;
    // The text stays, selected, for the user to put right.
    if (m_pEditing && m_pEditing->m_pWndInPlace && m_pEditing->m_pWndInPlace->m_hWnd) {
        m_pEditing->m_pWndInPlace->SetFocus();
        m_pEditing->m_pWndInPlace->SendMessage(EM_SETSEL, 0, -1);
    }
    ::MessageBeep(MB_ICONEXCLAMATION);
    return FALSE;
}

LRESULT CMFCPropertyGridCtrl::OnEndEditPosted(WPARAM, LPARAM)
{
    if (!m_pEditing || !m_pEditing->m_pWndInPlace)
        return 0;
    HWND editor = m_pEditing->m_pWndInPlace->m_hWnd;
    HWND focus = ::GetFocus();
    if (focus && (focus == editor || ::IsChild(editor, focus)))
        return 0;
    // The grid itself never saw the focus go when it went from the editor.
    m_bFocused = focus && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
    if (!EndEditItem(TRUE))
        EndEditItem(FALSE);
    return 0;
}

BEGIN_MESSAGE_MAP(CMFCPropertyGridCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_GETDLGCODE()
    ON_WM_DESTROY()
    ON_REGISTERED_MESSAGE(kEndEditMessage, &CMFCPropertyGridCtrl::OnEndEditPosted)
END_MESSAGE_MAP()
