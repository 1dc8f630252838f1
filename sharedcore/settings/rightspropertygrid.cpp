#include "sharedcore/settings/rightspropertygrid.h"

#include <functional>
#include <utility>

#include "baselib/sysinfo/utils.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgmap.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

constexpr COLORREF kGreyText = RGB(100, 100, 100);
constexpr int kTextInset = 3;

LONG Number(const COleVariant& v)
{
    switch (v.vt) {
    case VT_I4:
        return v.lVal;
    case VT_I2:
        return v.iVal;
    case VT_BOOL:
        return v.boolVal != 0 ? 1 : 0;
    case VT_UI1:
        return v.bVal;
    default:
        return 0;
    }
}

bool IsNumber(const COleVariant& v)
{
    return v.vt == VT_I4 || v.vt == VT_I2 || v.vt == VT_UI1;
}

// "text[:value];..." per entry (trimmed): a value after a colon, or the
// entry's position. `selected` starts at the right's value and becomes the
// position of an entry whose value is the right's value.
std::vector<CRightOptionPair> ParseOptions(const CString& text, int value, int& selected)
{
    std::vector<CRightOptionPair> options;
    selected = value;
    CStringArray entries;
    CUtils::SplitString(text, CString(L";"), entries, TRUE);
    for (INT_PTR j = 0; j < entries.GetSize(); ++j) {
        const CString& entry = entries[j];
        const int colon = entry.Find(L':');
        if (colon >= 0) {
            int end = entry.Find(L':', colon + 1);
            if (end < 0)
                end = entry.GetLength();
            const int optionValue = static_cast<int>(std::wcstol(entry.Mid(colon + 1, end - colon - 1).GetString(),
                                                                 nullptr, 10));
            options.emplace_back(entry.Left(colon), optionValue);
            if (optionValue == value)
                selected = static_cast<int>(j);
        } else {
            options.emplace_back(entry, static_cast<int>(j));
        }
    }
    return options;
}

// Every property below `top`, itself included, depth first.
void ForEachProperty(CMFCPropertyGridProperty* top, const std::function<void(CMFCPropertyGridProperty*)>& visit)
{
    visit(top);
    for (int i = 0; i < top->GetSubItemsCount(); ++i)
        ForEachProperty(top->GetSubItem(i), visit);
}

}  // namespace

// ---- items ----------------------------------------------------------------------

CRightsPropertyGridProperty::CRightsPropertyGridProperty(const CString& group,
                                                         const boost::intrusive_ptr<CZunRights>& rights)
    : CMFCPropertyGridProperty(group), m_rights(rights)
{
}

CRightsPropertyGridProperty::CRightsPropertyGridProperty(const CString& name, const COleVariant& value,
                                                         DWORD_PTR right,
                                                         const boost::intrusive_ptr<CZunRights>& rights)
    : CMFCPropertyGridProperty(name, value, L"", right), m_rights(rights)
{
}

int CRightsPropertyGridProperty::ItemNumber() const
{
    return Number(m_varValue);
}

COleVariant CRightsPropertyGridProperty::GetRightValue() const
{
    return m_varValue;
}

void CRightsPropertyGridProperty::SetRightValue(const COleVariant& value)
{
    SetValue(value);
}

CString CRightsPropertyGridProperty::FormatProperty()
{
    if (m_lstOptions.empty())
        return CString(L"No");
    const int position = ItemNumber();
    if (position < 0 || position >= static_cast<int>(m_lstOptions.size()))
        return m_lstOptions.front();
    return m_lstOptions[static_cast<size_t>(position)];
}

BOOL CRightsPropertyGridProperty::TextToVar(const CString& text)
{
    LONG position = 0;
    for (size_t i = 0; i < m_lstOptions.size(); ++i) {
        if (m_lstOptions[i].CompareNoCase(text.GetString()) == 0) {
            position = static_cast<LONG>(i);
            break;
        }
    }
    m_varValue = COleVariant(position, VT_I4);
    return TRUE;
}

void CRightsPropertyGridProperty::OnDrawName(CDC* pDC, CRect rect)
{
    if (IsSelected() && m_pWndList != nullptr)
        pDC->FillSolidRect(rect, m_pWndList->GetSelectionBackgroundColor());
    const COLORREF old = pDC->SetTextColor(IsNumber(m_varValue) && ItemNumber() != 0 ? RGB(0, 0, 0) : kGreyText);
    rect.DeflateRect(kTextInset, 0);
    m_bNameIsTruncated = DrawRowText(pDC, m_strName, rect);
    pDC->SetTextColor(old);
}

void CRightsPropertyGridProperty::OnDrawValue(CDC* pDC, CRect rect)
{
    if (IsGroup())
        return;
    if (!IsNumber(m_varValue) || m_pWndList == nullptr) {
        CMFCPropertyGridProperty::OnDrawValue(pDC, rect);
        return;
    }
    CFont* oldFont = ItemNumber() != 0 ? pDC->SelectObject(&m_pWndList->GetBoldFont()) : nullptr;
    const COLORREF old = pDC->SetTextColor(kGreyText);
    rect.DeflateRect(kTextInset, 0);
    m_bValueIsTruncated = DrawRowText(pDC, FormatProperty(), rect);
    pDC->SetTextColor(old);
    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
}

void CRightsPropertyGridProperty::OnRClickName(CPoint point)
{
    auto* grid = dynamic_cast<CRightsPropertyGridCtrl*>(m_pWndList);
    if (grid == nullptr)
        return;
    grid->ClientToScreen(&point);
    grid->ShowContextMenu(this, point);
}

COptionRightsPropertyGridProperty::COptionRightsPropertyGridProperty(const CString& name, int position,
                                                                     DWORD_PTR right,
                                                                     const std::vector<CRightOptionPair>& options,
                                                                     const boost::intrusive_ptr<CZunRights>& rights)
    : CRightsPropertyGridProperty(name, COleVariant(static_cast<LONG>(position), VT_I4), right, rights),
      m_options(options)
{
    for (const CRightOptionPair& option : m_options)
        AddOption(option.m_strText.GetString(), FALSE);
}

COleVariant COptionRightsPropertyGridProperty::GetRightValue() const
{
    const int position = ItemNumber();
    if (position < 0 || position >= static_cast<int>(m_options.size()))
        return m_varValue;
    const CString& text = m_options[static_cast<size_t>(position)].m_strText;
    for (const CRightOptionPair& option : m_options)
        if (option.m_strText.Compare(text.GetString()) == 0)
            return COleVariant(static_cast<LONG>(option.m_nValue), VT_I4);
    return COleVariant(static_cast<LONG>(-1), VT_I4);
}

void COptionRightsPropertyGridProperty::SetRightValue(const COleVariant& value)
{
    const LONG wanted = Number(value);
    LONG position = wanted;
    for (size_t i = 0; i < m_options.size(); ++i) {
        if (m_options[i].m_nValue == wanted) {
            position = static_cast<LONG>(i);
            break;
        }
    }
    SetValue(COleVariant(position, VT_I4));
}

// ---- the grid --------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CRightsPropertyGridCtrl, CMFCPropertyGridCtrl)

BEGIN_MESSAGE_MAP(CRightsPropertyGridCtrl, CMFCPropertyGridCtrl)
    ON_REGISTERED_MESSAGE(AFX_WM_PROPERTY_CHANGED, &CRightsPropertyGridCtrl::OnRightPropertyChanged)
END_MESSAGE_MAP()

CRightsPropertyGridCtrl::CRightsPropertyGridCtrl(const CRightsUI* descriptions) : m_pDescriptions(descriptions)
{
    const CString yes = LoadSharedCoreString(18163, CString(L"Yes"));
    const CString no = LoadSharedCoreString(18164, CString(L"No"));
    SetBoolLabels(yes.GetString(), no.GetString());
}

CRightsPropertyGridCtrl::~CRightsPropertyGridCtrl()
{
    m_rights.reset();
}

void CRightsPropertyGridCtrl::SetRights(const boost::intrusive_ptr<CZunRights>& rights)
{
    const bool window = GetSafeHwnd() != nullptr;
    if (window)
        SetRedraw(FALSE);
    m_rights = rights;
    if (m_rights && window) {
        if (GetPropertyCount() == 0)
            InsertRights();
        else
            UpdateRights();
    }
    if (window) {
        SetRedraw(TRUE);
        Invalidate();
        UpdateWindow();
    }
}

void CRightsPropertyGridCtrl::InsertRights()
{
    if (!m_rights)
        return;
    static const TRightsDesc kNoDescription;
    // Groups in the order they were first met.
    std::vector<std::pair<CString, CRightsPropertyGridProperty*>> groups;
    for (int i = 0; i < m_rights->GetCount(); ++i) {
        const CRightPropertyPtr right = m_rights->GetItemByPos(i);
        if (!right || !right->IsVisible())
            continue;
        const TRightsDesc& desc =
            m_pDescriptions != nullptr ? m_pDescriptions->GetRightsDesc(right->GetID()) : kNoDescription;
        CRightsPropertyGridProperty* group = nullptr;
        for (auto& [name, property] : groups)
            if (name == desc.m_strGroup)
                group = property;
        if (group == nullptr) {
            group = new CRightsPropertyGridProperty(desc.m_strGroup, m_rights);
            groups.emplace_back(desc.m_strGroup, group);
        }
        CRightsPropertyGridProperty* item = nullptr;
        const DWORD_PTR id = static_cast<DWORD_PTR>(right->GetID());
        if (!desc.m_strOptions.IsEmpty()) {
            int selected = 0;
            const std::vector<CRightOptionPair> options = ParseOptions(desc.m_strOptions, right->GetValue(), selected);
            item = new COptionRightsPropertyGridProperty(desc.m_strName, selected, id, options, m_rights);
        } else {
            item = new CRightsPropertyGridProperty(desc.m_strName, COleVariant(static_cast<LONG>(right->GetValue()), VT_I4),
                                                   id, m_rights);
        }
        item->AllowEdit(FALSE);
        group->AddSubItem(item);
    }
    CStringArray order;
    m_rights->GetGroupOrder(order);
    for (INT_PTR i = 0; i < order.GetSize(); ++i) {
        for (auto it = groups.begin(); it != groups.end(); ++it) {
            if (it->first == order[i]) {
                AddProperty(it->second, FALSE, FALSE);
                groups.erase(it);
                break;
            }
        }
    }
    for (auto& [name, group] : groups)
        AddProperty(group, FALSE, FALSE);
    AdjustLayout();
}

void CRightsPropertyGridCtrl::UpdateRights()
{
    for (int i = 0; i < GetPropertyCount(); ++i)
        UpdateRights(GetProperty(i));
}

void CRightsPropertyGridCtrl::UpdateRights(CMFCPropertyGridProperty* property)
{
    if (property == nullptr)
        return;
    auto* item = dynamic_cast<CRightsPropertyGridProperty*>(property);
    if (item != nullptr)
        item->SetRights(m_rights);
    if (property->GetSubItemsCount() == 0 && !property->IsGroup() && m_rights) {
        COleVariant value = property->GetValue();
        const LONG right = m_rights->GetValue(static_cast<int>(property->GetData()));
        if (value.vt == VT_I2)
            value.iVal = static_cast<SHORT>(right);
        else
            value = COleVariant(right, VT_I4);
        if (item != nullptr)
            item->SetRightValue(value);
        else
            property->SetValue(value);
        property->SetOriginalValue(property->GetValue());
    }
    for (int i = 0; i < property->GetSubItemsCount(); ++i)
        UpdateRights(property->GetSubItem(i));
}

void CRightsPropertyGridCtrl::OnPropertyChanged(CMFCPropertyGridProperty* pProp) const
{
    CMFCPropertyGridCtrl::OnPropertyChanged(pProp);
    // The class changes once the grid's own handling of the edit is over.
    if (GetSafeHwnd() != nullptr)
        const_cast<CRightsPropertyGridCtrl*>(this)->PostMessage(AFX_WM_PROPERTY_CHANGED, 0,
                                                                reinterpret_cast<LPARAM>(pProp));
}

LRESULT CRightsPropertyGridCtrl::OnRightPropertyChanged(WPARAM, LPARAM lParam)
{
    auto* changed = reinterpret_cast<CMFCPropertyGridProperty*>(lParam);
    // The item may have gone since the message was posted.
    bool present = false;
    for (int i = 0; i < GetPropertyCount() && !present; ++i)
        ForEachProperty(GetProperty(i), [&](CMFCPropertyGridProperty* p) { present = present || p == changed; });
    auto* item = present ? dynamic_cast<CRightsPropertyGridProperty*>(changed) : nullptr;
    if (item == nullptr || !m_rights)
        return 0;
    m_rights->SetValue(static_cast<int>(item->GetData()), Number(item->GetRightValue()), true);
    UpdateRights();
    return 0;
}

void CRightsPropertyGridCtrl::SetAll(CMFCPropertyGridProperty* top, int value)
{
    ForEachProperty(top, [&](CMFCPropertyGridProperty* p) {
        if (p->IsGroup() || p->GetSubItemsCount() != 0)
            return;
        if (m_rights)
            m_rights->SetValue(static_cast<int>(p->GetData()), value);
        p->SetValue(COleVariant(static_cast<LONG>(value), VT_I4));
    });
}

void CRightsPropertyGridCtrl::ApplyMenuCommand(UINT command, CMFCPropertyGridProperty* clicked)
{
    switch (command) {
    case 1:
    case 2: {
        CMFCPropertyGridProperty* group = clicked;
        if (group != nullptr && !group->IsGroup())
            group = group->GetParent();
        if (group != nullptr)
            SetAll(group, command == 1 ? 1 : 0);
        break;
    }
    case 3:
    case 4:
        for (int i = 0; i < GetPropertyCount(); ++i)
            SetAll(GetProperty(i), command == 3 ? 1 : 0);
        break;
    default:
        break;
    }
}

void CRightsPropertyGridCtrl::ShowContextMenu(CMFCPropertyGridProperty* clicked, CPoint screenPoint)
{
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, 1, LoadSharedCoreString(18273, CString(L"Enable all items from group")));
    menu.AppendMenu(MF_STRING, 2, LoadSharedCoreString(18275, CString(L"Disable all items from group")));
    menu.AppendMenu(MF_STRING, 3, LoadSharedCoreString(18274, CString(L"Enable all items")));
    menu.AppendMenu(MF_STRING, 4, LoadSharedCoreString(18276, CString(L"Disable all items")));
    const UINT command =
        static_cast<UINT>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, screenPoint.x, screenPoint.y, this, nullptr));
    ApplyMenuCommand(command, clicked);
}
