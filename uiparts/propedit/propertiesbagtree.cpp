#include "uiparts/propedit/propertiesbagtree.h"

#include "baselib/sysinfo/utils.h"
#include "platform/ui/shell.h"
#include "uiparts/propedit/bagvaluescontainer.h"

namespace {

constexpr DWORD kSelectedMark = 0x20000000;
constexpr DWORD kExpandedMark = 0x40000000;
constexpr UINT kMsgCopy = WM_APP + 0x231;
constexpr UINT kMsgCut = WM_APP + 0x232;

CString ItemText(const CQorProperty* p)
{
    return p->GetPropName().IsEmpty() ? CUtils::LoadStringFromResource(QOR_IDS_NO_NAME, CString(L"<No Name>"))
                                      : p->GetPropName();
}

bool ControlDown() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace

CPropertiesBagTreeCtrl::CPropertiesBagTreeCtrl()
    : m_selection(new CPropertyBagSelection()),
      m_copy(new CPropertyBagCopy(::RegisterClipboardFormatW(QOR_PROPBAG_CLIPBOARD_FORMAT), this))
{
}

CPropertiesBagTreeCtrl::~CPropertiesBagTreeCtrl()
{
    if (m_selection)
        m_selection->Clear();
}

int CPropertiesBagTreeCtrl::Initialize()
{
    InitializeControl();
    FillTreeData(0);
    return 1;
}

HTREEITEM CPropertiesBagTreeCtrl::AddTreeProperty(HTREEITEM parent, CQorProperty* property, HTREEITEM after)
{
    if (property == nullptr || property->IsFlagSet(QOR_PROPERTY_FLAG_HIDDEN))
        return nullptr;
    HTREEITEM item = InsertItem(ItemText(property), parent, after);
    SetItemData(item, reinterpret_cast<DWORD_PTR>(property));
    return item;
}

HTREEITEM CPropertiesBagTreeCtrl::AddTreeSection(HTREEITEM parent, CQorPropertyBag* section, HTREEITEM after)
{
    if (section == nullptr || section->IsFlagSet(QOR_PROPERTY_FLAG_HIDDEN))
        return nullptr;
    HTREEITEM item = InsertItem(ItemText(section), parent, after);
    SetItemData(item, reinterpret_cast<DWORD_PTR>(static_cast<CQorProperty*>(section)));
    for (int i = 0; i < section->GetNrProperties(); ++i)
        AddTreeProperty(item, section->GetPropertyByIdx(i), TVI_LAST);
    for (int i = 0; i < section->GetNrSubsections(); ++i)
        AddTreeSection(item, section->GetSubsectionByIdx(i), TVI_LAST);
    return item;
}

void CPropertiesBagTreeCtrl::FillTreeData(int keepState)
{
    const BOOL notify = m_bNotify;
    m_bNotify = FALSE;
    for (HTREEITEM h = GetRootItem(); h; h = GetNextItem(h)) {
        CQorProperty* p = PropertyOf(h);
        if (p == nullptr)
            continue;
        if (GetItemState(h, TVIS_EXPANDED) & TVIS_EXPANDED)
            p->SetFlags(kExpandedMark);
        if (keepState && (GetItemState(h, TVIS_SELECTED) & TVIS_SELECTED))
            p->SetFlags(kSelectedMark);
    }
    DeleteAllItems();
    m_selection->Clear();
    HTREEITEM root = AddTreeSection(TVI_ROOT, GetData(), TVI_LAST);
    if (!keepState && root) {
        Expand(root, TVE_EXPAND);
        HTREEITEM focus = root;
        if (GetData()->GetNrProperties() == 0 && GetChildItem(root))
            focus = GetChildItem(root);
        Expand(focus, TVE_EXPAND);
        Select(focus, TVGN_CARET);
        SetItemState(focus, TVIS_SELECTED, TVIS_SELECTED);
    }
    for (HTREEITEM h = GetRootItem(); h; h = GetNextItem(h)) {
        CQorProperty* p = PropertyOf(h);
        if (p == nullptr)
            continue;
        if (p->IsFlagSet(kExpandedMark)) {
            Expand(h, TVE_EXPAND);
            p->ResetFlags(kExpandedMark);
        }
        if (p->IsFlagSet(kSelectedMark)) {
            SetItemState(h, TVIS_SELECTED, TVIS_SELECTED);
            p->ResetFlags(kSelectedMark);
        }
    }
    m_bNotify = notify;
    RecomputeSelection();
}

void CPropertiesBagTreeCtrl::RefreshData()
{
    ++m_nRefreshing;
    FillTreeData(1);
    --m_nRefreshing;
    Invalidate();
    SendSelChangedNotification();
}

void CPropertiesBagTreeCtrl::FillSelection(HTREEITEM item)
{
    for (HTREEITEM h = item; h; h = GetNextSiblingItem(h)) {
        CQorProperty* p = PropertyOf(h);
        if (p && (GetItemState(h, TVIS_SELECTED) & TVIS_SELECTED)) {
            if (p->GetPropClass() == QORPROPERTY_CLASS_SECTION)
                m_selection->AddBagToSelection(static_cast<CQorPropertyBag*>(p));
            else
                m_selection->AddPropertyToSelection(p);
            continue;
        }
        if (HTREEITEM child = GetChildItem(h))
            FillSelection(child);
    }
}

void CPropertiesBagTreeCtrl::RecomputeSelection()
{
    m_selection->Clear();
    FillSelection(GetRootItem());
}

void CPropertiesBagTreeCtrl::UpdateInfo()
{
    CWnd* owner = GetReportWnd();
    if (owner == nullptr)
        return;
    CQorProperty* p = ::GetFocus() == GetSafeHwnd() ? PropertyOf(GetSelectedItem()) : nullptr;
    const CString text = p ? p->GetPropDescription() : CString();
    owner->SendMessage(WMU_SETINFO, p ? reinterpret_cast<WPARAM>(text.GetString()) : 0, 0);
}

void CPropertiesBagTreeCtrl::SendSelChangedNotification()
{
    HTREEITEM focused = GetSelectedItem();
    SendSelChanged(focused, focused);
}

BOOL CPropertiesBagTreeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (message == WM_NOTIFY && hdr && hdr->code == TVN_SELCHANGED) {
        if (!m_bNotify) {
            if (result)
                *result = 0;
            return TRUE;  // the control is changing the selection itself
        }
        CWnd* owner = GetReportWnd();
        if (!m_nRefreshing) {
            if (owner)
                owner->SendMessage(WMU_UPDATESELECTIONDATA, 0, 0);
            RecomputeSelection();
        }
        UpdateInfo();
        if (owner)
            owner->SendMessage(WMU_CHANGESELECTIONDATA, static_cast<WPARAM>(GetDlgCtrlID()), 0);
        return FALSE;  // the parent hears of it too
    }
    return CTreeCtrlMultiSelect::OnChildNotify(message, wParam, lParam, result);
}

BOOL CPropertiesBagTreeCtrl::CopySelection()
{
    m_copy->Clear();
    const BOOL copied = m_selection->Copy(m_copy.get()) && m_copy->CopyToClipboard();
    m_copy->Clear();
    return copied;
}

BOOL CPropertiesBagTreeCtrl::CutSelection()
{
    if (!m_selection->CanCut() || !CopySelection())
        return FALSE;
    return DeleteSelection();
}

BOOL CPropertiesBagTreeCtrl::PasteCopiedData()
{
    SendSelChangedNotification();
    const BOOL pasted = m_selection->Paste(m_copy.get());
    if (pasted)
        RefreshData();
    return pasted;
}

BOOL CPropertiesBagTreeCtrl::DeleteSelection()
{
    SendSelChangedNotification();
    // The root cannot go.
    HTREEITEM root = GetRootItem();
    if (root && (GetItemState(root, TVIS_SELECTED) & TVIS_SELECTED))
        return FALSE;
    const BOOL deleted = m_selection->Delete();
    RefreshData();
    return deleted;
}

LRESULT CPropertiesBagTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN) {
        // Copy and cut run once the key is done: the toolkit's view puts
        // its own item text on the clipboard for Ctrl+C after us.
        if (ControlDown() && (wParam == 'C' || wParam == VK_INSERT)) {
            PostMessage(kMsgCopy, 0, 0);
            return 0;
        }
        if (ControlDown() && wParam == 'X') {
            PostMessage(kMsgCut, 0, 0);
            return 0;
        }
        if (ControlDown() && wParam == 'V') {
            PasteCopiedData();
            return 0;
        }
        if (wParam == VK_DELETE) {
            DeleteSelection();
            return 0;
        }
    }
    if (message == kMsgCopy) {
        CopySelection();
        return 0;
    }
    if (message == kMsgCut) {
        CutSelection();
        return 0;
    }
    if (message == WM_DESTROY)
        m_selection->Clear();
    return CTreeCtrlMultiSelect::WindowProc(message, wParam, lParam);
}
