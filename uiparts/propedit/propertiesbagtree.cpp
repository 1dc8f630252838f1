#include "uiparts/propedit/propertiesbagtree.h"

#include <algorithm>
#include <unordered_set>

#include "baselib/sysinfo/utils.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "corevalues/values/qorvalueoptionarray.h"
#include "platform/ui/menu.h"
#include "platform/ui/shell.h"
#include "uiparts/look/qorcolors.h"
#include "uiparts/propedit/bagvaluescontainer.h"
#include "uiparts/propedit/propertybagui.h"
#include "uiparts/uipartsres.h"

namespace {

// Menu ids of the UI object's and the property's own commands.
constexpr int kFirstInterfaceCommand = 15;
constexpr int kInterfaceCommandCount = 100;

CString ItemText(const CQorProperty* p, BOOL showIds = FALSE)
{
    CString text = p->GetPropName().IsEmpty() ? CUtils::LoadStringFromResource(QOR_IDS_NO_NAME, CString(L"<No Name>"))
                                              : p->GetPropName();
    if (showIds) {
        CString id;
        id.Format(L" > ID=%d", p->GetPropertyID());
        text += id;
    }
    return text;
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

void CPropertiesBagTreeCtrl::InitializeControl()
{
    if (m_images.GetSafeHandle() || !GetSafeHwnd())
        return;
    if (!m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 6, 1))
        return;
    m_images.SetBkColor(QorGetSysColor(COLOR_WINDOW));
    for (UINT id : {IDI_QOR_BAGTREE_PROPERTY, IDI_QOR_BAGTREE_PROPERTY_SEL, IDI_QOR_BAGTREE_READONLY,
                    IDI_QOR_BAGTREE_READONLY_SEL, IDI_QOR_BAGTREE_SECTION, IDI_QOR_BAGTREE_SECTION_SEL}) {
        CBitmap bitmap;
        if (bitmap.LoadBitmap(id))
            m_images.Add(&bitmap, COLORREF(-1));
    }
    SetImageList(&m_images, TVSIL_NORMAL);
}

int CPropertiesBagTreeCtrl::ImageOf(const CQorProperty* property) const
{
    if (property->GetPropClass() == QORPROPERTY_CLASS_SECTION)
        return 4;
    return property->IsFlagSet(QOR_PROPERTY_FLAG_READONLY) ? 2 : 0;
}

void CPropertiesBagTreeCtrl::GetParams(T_EditPropertiesTreeParams& params) const
{
    params = m_params;
    params.bMergeSimilar = m_selection->IsSmartSelect();
    params.bShowIDs = m_bShowIDs;
}

void CPropertiesBagTreeCtrl::SetParams(const T_EditPropertiesTreeParams& params)
{
    m_params = params;
    SetMergeSimilar(params.bMergeSimilar);
    m_bShowIDs = params.bShowIDs;
}

CString CPropertiesBagTreeCtrl::MenuText(const CString& own, UINT id, const wchar_t* builtIn) const
{
    return own.IsEmpty() ? QorUipartsText(id, builtIn) : own;
}

HTREEITEM CPropertiesBagTreeCtrl::AddTreeProperty(HTREEITEM parent, CQorProperty* property, HTREEITEM after)
{
    if (property == nullptr || property->IsFlagSet(QOR_PROPERTY_FLAG_HIDDEN))
        return nullptr;
    const int image = ImageOf(property);
    HTREEITEM item = InsertItem(ItemText(property, m_bShowIDs), image, image + 1, parent, after);
    SetItemData(item, reinterpret_cast<DWORD_PTR>(property));
    return item;
}

HTREEITEM CPropertiesBagTreeCtrl::AddTreeSection(HTREEITEM parent, CQorPropertyBag* section, HTREEITEM after)
{
    if (section == nullptr || section->IsFlagSet(QOR_PROPERTY_FLAG_HIDDEN))
        return nullptr;
    HTREEITEM item = InsertItem(ItemText(section, m_bShowIDs), 4, 5, parent, after);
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
    // Items may still point at properties that a delete has just freed: the
    // state is kept by address only and never read through the old items.
    std::unordered_set<const CQorProperty*> expanded, selected;
    for (HTREEITEM h = GetRootItem(); h; h = GetNextItem(h)) {
        const auto* p = reinterpret_cast<const CQorProperty*>(GetItemData(h));
        if (p == nullptr)
            continue;
        if (GetItemState(h, TVIS_EXPANDED) & TVIS_EXPANDED)
            expanded.insert(p);
        if (keepState && (GetItemState(h, TVIS_SELECTED) & TVIS_SELECTED))
            selected.insert(p);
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
        const auto* p = reinterpret_cast<const CQorProperty*>(GetItemData(h));
        if (p == nullptr)
            continue;
        if (expanded.count(p))
            Expand(h, TVE_EXPAND);
        if (selected.count(p))
            SetItemState(h, TVIS_SELECTED, TVIS_SELECTED);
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
    if (message == WM_NOTIFY && hdr && (hdr->code == TVN_BEGINLABELEDIT || hdr->code == TVN_ENDLABELEDIT)) {
        const auto* info = reinterpret_cast<const NMTVDISPINFO*>(lParam);
        CQorProperty* p = PropertyOf(info->item.hItem);
        if (hdr->code == TVN_BEGINLABELEDIT) {
            if (result)
                *result = p == nullptr || p->IsFlagSet(QOR_PROPERTY_FLAG_NO_RENAME) ? 1 : 0;
            return TRUE;
        }
        if (info->item.pszText == nullptr || p == nullptr || p->IsFlagSet(QOR_PROPERTY_FLAG_NO_RENAME)) {
            m_selection->UpdateNames();
            if (result)
                *result = 0;
            return TRUE;
        }
        p->SetPropName(CString(info->item.pszText));
        m_selection->UpdateNames();
        if (CWnd* owner = GetReportWnd())
            owner->SendMessage(WMU_PROPERTYNAMECHANGED, 0, 0);
        SetItemText(info->item.hItem, ItemText(p));
        if (result)
            *result = 0;  // the label shows the property's name, not the typed text
        return TRUE;
    }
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

bool CPropertiesBagTreeCtrl::Confirmed()
{
    const CString text = CUtils::LoadStringFromResource(
        10020, CString(L"This operation will delete all selected items from the list!\nPress OK to confirm this action!"));
    return ::AfxMessageBox(text, MB_ICONQUESTION | MB_OKCANCEL) == IDOK;
}

BOOL CPropertiesBagTreeCtrl::DeleteSelection(bool confirm)
{
    SendSelChangedNotification();
    // The root cannot go.
    HTREEITEM root = GetRootItem();
    if ((root && (GetItemState(root, TVIS_SELECTED) & TVIS_SELECTED)) || !m_selection->CanDelete())
        return FALSE;
    if (confirm && !Confirmed())
        return FALSE;
    const BOOL deleted = m_selection->Delete();
    RefreshData();
    return deleted;
}

BOOL CPropertiesBagTreeCtrl::PasteValue()
{
    FillFromClipboard();
    const BOOL pasted = m_selection->PasteValue(m_copy.get());
    m_copy->Clear();
    if (pasted)
        SendSelChangedNotification();
    return pasted;
}

void CPropertiesBagTreeCtrl::FillFromClipboard()
{
    m_copy->Clear();
    if (auto loaded = m_copy->LoadFromClipboard())
        CPropertyBagCopy::AppendCopyOf(*loaded, m_copy.get());
}

void CPropertiesBagTreeCtrl::FocusNewItem(HTREEITEM item)
{
    if (item == nullptr)
        return;
    EnsureVisible(item);
    m_bNotify = FALSE;
    ClearSelection();
    Select(item, TVGN_CARET);
    SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
    m_bNotify = TRUE;
    RecomputeSelection();
    SendSelChangedNotification();
}

BOOL CPropertiesBagTreeCtrl::RenameItem(HTREEITEM item)
{
    CQorProperty* p = PropertyOf(item);
    if (p == nullptr || p->IsFlagSet(QOR_PROPERTY_FLAG_NO_RENAME))
        return FALSE;
    SendMessage(TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(item));
    return TRUE;
}

BOOL CPropertiesBagTreeCtrl::AddSection(HTREEITEM item)
{
    CQorProperty* p = PropertyOf(item);
    if (p == nullptr || p->GetPropClass() != QORPROPERTY_CLASS_SECTION ||
        p->IsFlagSet(QOR_PROPERTY_FLAG_NO_ADD_SECTIONS))
        return FALSE;
    auto* section = static_cast<CQorPropertyBag*>(p);
    boost::intrusive_ptr<CQorPropertyBag> added = section->CreateNewSubSection();
    if (!added || section->AddSubSection(added.get(), 0x7FFFFFFF) < 0)
        return FALSE;
    if (section->ReparseTree()) {
        FillTreeData(0);
        return TRUE;
    }
    HTREEITEM newItem = AddTreeSection(item, added.get(), TVI_LAST);
    Expand(item, TVE_EXPAND);
    FocusNewItem(newItem);
    return TRUE;
}

BOOL CPropertiesBagTreeCtrl::InsertSection(HTREEITEM item)
{
    CQorProperty* p = PropertyOf(item);
    CQorPropertyBag* parent = p ? p->GetParentSection() : nullptr;
    if (parent == nullptr || parent->IsFlagSet(QOR_PROPERTY_FLAG_NO_ADD_SECTIONS))
        return FALSE;
    boost::intrusive_ptr<CQorPropertyBag> added = parent->CreateNewSubSection();
    if (!added)
        return FALSE;
    const int at = p->GetPropClass() == QORPROPERTY_CLASS_SECTION
                       ? std::max(0, parent->GetSubsectionIdx(static_cast<CQorPropertyBag*>(p)))
                       : 0;
    if (parent->AddSubSection(added.get(), at) < 0)
        return FALSE;
    HTREEITEM before = GetPrevSiblingItem(item);
    HTREEITEM newItem = AddTreeSection(GetParentItem(item), added.get(), before ? before : TVI_FIRST);
    FocusNewItem(newItem);
    return TRUE;
}

BOOL CPropertiesBagTreeCtrl::SelectAllMatchingItems(HTREEITEM item)
{
    // A big bag takes a moment: the wait cursor shows meanwhile.
    struct Wait {
        CWnd* w;
        explicit Wait(CWnd* wnd) : w(wnd) { w->BeginWaitCursor(); }
        ~Wait() { w->EndWaitCursor(); }
    } wait(this);
    CQorProperty* pattern = PropertyOf(item);
    ++m_nRefreshing;
    m_bNotify = FALSE;
    for (HTREEITEM h = GetRootItem(); h; h = GetNextItem(h)) {
        CQorProperty* p = PropertyOf(h);
        if (p == nullptr)
            continue;
        bool match = true;
        if (pattern) {
            match = p->GetPropType() == pattern->GetPropType() && p->GetPropClass() == pattern->GetPropClass();
            if (pattern->GetPropClass() == QORPROPERTY_CLASS_PROPERTY)
                match = match && p->GetPropertyID() == pattern->GetPropertyID();
            if (pattern->GetPropValue())
                match = match && p->GetPropValue() &&
                        p->GetPropValue()->GetFullType() == pattern->GetPropValue()->GetFullType();
        }
        if (match) {
            if (HTREEITEM parent = GetParentItem(h))
                Expand(parent, TVE_EXPAND);
            SetItemState(h, TVIS_SELECTED, TVIS_SELECTED);
        }
    }
    m_bNotify = TRUE;
    --m_nRefreshing;
    if (item)
        EnsureVisible(item);
    RecomputeSelection();
    SendSelChangedNotification();
    return TRUE;
}

BOOL CPropertiesBagTreeCtrl::CreateNewPropertyMenu(CMenu* menu, CQorPropertyBag* section)
{
    if (menu == nullptr || section == nullptr || !menu->CreatePopupMenu())
        return FALSE;
    CQorValueConstructor& registry = CQorValueConstructor::GetInstance();
    QorValueDescriptionArray values;
    registry.GetValueDescriptions(values);
    CMenu generic;
    generic.CreatePopupMenu();
    int genericCount = 0;
    for (INT_PTR i = 0; i < values.GetSize(); ++i) {
        const CQorValueType type = values[i]->GetValueType();
        if (type == QOR_TYPE_NULL || !section->CanAddProperty(QORPROPERTY_CLASS_PROPERTY, 0, type))
            continue;
        generic.AppendMenu(MF_STRING, static_cast<UINT_PTR>(-static_cast<int>(type.GetId()) - 100),
                           values[i]->GetValueName());
        ++genericCount;
    }
    if (genericCount > 0)
        menu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(generic.Detach()), L"Generic Property with Value");
    QorPropertyDescriptionArray properties;
    registry.GetPropertyDescriptions(properties);
    int count = genericCount > 0 ? 1 : 0;
    for (INT_PTR i = 0; i < properties.GetSize(); ++i) {
        const int type = properties[i]->GetPropertyType();
        if (type == 0 || type == 1 || type == 4 ||
            !section->CanAddProperty(QORPROPERTY_CLASS_PROPERTY, type, QOR_TYPE_NULL))
            continue;
        menu->AppendMenu(MF_STRING, static_cast<UINT_PTR>(type + 116), properties[i]->GetPropertyName());
        ++count;
    }
    if (count == 0) {
        menu->DestroyMenu();
        return FALSE;
    }
    return TRUE;
}

BOOL CPropertiesBagTreeCtrl::InsertProperty(HTREEITEM item, int command)
{
    CQorProperty* at = PropertyOf(item);
    if (at == nullptr)
        return FALSE;
    CQorValueConstructor& registry = CQorValueConstructor::GetInstance();
    boost::intrusive_ptr<CQorProperty> created;
    CString name(L"New Property");
    if (command < -99) {
        const CQorValueType valueType(static_cast<unsigned int>(-command - 100));
        created = registry.ConstructProperty(0);
        if (auto description = registry.FindValueDescription(valueType))
            name = description->GetValueName();
        if (created && !created->GetPropValue())
            created->SetPropValue(registry.ConstructValue(valueType));
    } else if (command >= 116) {
        created = registry.ConstructProperty(command - 116);
        if (auto description = registry.FindPropertyDescription(command - 116))
            name = description->GetPropertyName();
    } else {
        return FALSE;
    }
    if (!created)
        return FALSE;
    created->ResetFlags(QOR_PROPERTY_FLAG_NO_RENAME);
    created->SetPropName(name);
    if (created->GetPropClass() != QORPROPERTY_CLASS_SECTION && !created->GetPropValue())
        return FALSE;
    // Under a section item it goes last among the section's properties;
    // under a property item it goes before that property.
    const bool onSection = at->GetPropClass() == QORPROPERTY_CLASS_SECTION;
    CQorPropertyBag* section = onSection ? static_cast<CQorPropertyBag*>(at) : at->GetParentSection();
    HTREEITEM parentItem = onSection ? item : GetParentItem(item);
    if (section == nullptr)
        return FALSE;
    HTREEITEM newItem = nullptr;
    if (created->GetPropClass() == QORPROPERTY_CLASS_SECTION) {
        auto* bag = static_cast<CQorPropertyBag*>(created.get());
        if (section->AddSubSection(bag, 0x7FFFFFFF) < 0)
            return FALSE;
        newItem = section->ReparseTree() ? nullptr : AddTreeSection(parentItem, bag, TVI_LAST);
    } else if (onSection) {
        if (section->AddProperty(created.get(), 0x7FFFFFFF) < 0)
            return FALSE;
        HTREEITEM after = TVI_FIRST;
        for (HTREEITEM h = GetChildItem(item); h; h = GetNextSiblingItem(h))
            if (PropertyOf(h) && PropertyOf(h)->GetPropClass() == QORPROPERTY_CLASS_PROPERTY)
                after = h;
        newItem = section->ReparseTree() ? nullptr : AddTreeProperty(item, created.get(), after);
    } else {
        if (section->AddProperty(created.get(), std::max(0, section->GetPropertyIdx(at))) < 0)
            return FALSE;
        HTREEITEM before = GetPrevSiblingItem(item);
        newItem = section->ReparseTree() ? nullptr
                                         : AddTreeProperty(parentItem, created.get(), before ? before : TVI_FIRST);
    }
    if (newItem == nullptr) {
        FillTreeData(0);
        return TRUE;
    }
    FocusNewItem(newItem);
    return TRUE;
}

BOOL CPropertiesBagTreeCtrl::ExecuteCommand(int command, HTREEITEM item)
{
    SendSelChangedNotification();
    BOOL ok = TRUE;
    switch (command) {
    case 1: ok = CutSelection(); break;
    case 2: ok = CopySelection(); break;
    case 3: ok = PasteCopiedData(); break;
    case 4: ok = PasteValue(); break;
    case 5: ok = DeleteSelection(); break;
    case 6: ok = RenameItem(item); break;
    case 7: ok = AddSection(item); break;
    case 8: ok = InsertSection(item); break;
    case 9: ok = SelectAllMatchingItems(item); break;
    case 10:
    case 11:
        for (HTREEITEM h = item; h; h = GetNextItem(h))
            Expand(h, command == 10 ? TVE_EXPAND : TVE_COLLAPSE);
        break;
    case 12:
    case 13:
        for (HTREEITEM h = GetRootItem(); h; h = GetNextItem(h))
            Expand(h, command == 12 ? TVE_EXPAND : TVE_COLLAPSE);
        if (command == 13 && GetRootItem())
            Expand(GetRootItem(), TVE_EXPAND);
        break;
    case 14: ok = DeleteSelection(false); break;
    default:
        if (command >= kFirstInterfaceCommand && command < kFirstInterfaceCommand + kInterfaceCommandCount)
            ok = ExecuteSpecificCommand(item, command - kFirstInterfaceCommand);
        else
            ok = InsertProperty(item, command);
        break;
    }
    if (!ok)
        ::MessageBeep(MB_ICONWARNING);
    return ok;
}

namespace {

// A separator first when the menu has entries already.
void GroupSeparator(CMenu* menu)
{
    if (menu->GetMenuItemCount() > 0)
        menu->AppendMenu(MF_SEPARATOR, 0, nullptr);
}

void AddEntry(CMenu* menu, UINT id, const CString& text)
{
    if (!text.IsEmpty())
        menu->AppendMenu(MF_STRING, id, text);
}

}  // namespace

void CPropertiesBagTreeCtrl::FillPopupEdit(CMenu* menu, int withRename)
{
    if (!m_params.bEditCommands)
        return;
    GroupSeparator(menu);
    CMenu sub;
    CMenu* target = menu;
    if (m_params.bEditSubMenu) {
        const CString title = MenuText(m_params.strEditMenu, 10019, L"Edit");
        if (title.IsEmpty() || !sub.CreatePopupMenu())
            return;
        target = &sub;
    }
    if (withRename)
        AddEntry(target, 6, MenuText(m_params.strRename, 10009, L"Rename\tF2"));
    AddEntry(target, 1, MenuText(m_params.strCut, 10004, L"Cut\tCtrl + X"));
    AddEntry(target, 2, MenuText(m_params.strCopy, 10005, L"Copy\tCtrl + C"));
    AddEntry(target, 3, MenuText(m_params.strPaste, 10006, L"Paste\tCtrl + V"));
    AddEntry(target, 4, MenuText(m_params.strPasteValue, 10007, L"Paste Value"));
    AddEntry(target, 5, MenuText(m_params.strDelete, 10008, L"Delete\tDel"));
    if (target == &sub)
        menu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()),
                         MenuText(m_params.strEditMenu, 10019, L"Edit"));
}

void CPropertiesBagTreeCtrl::FillPopupCommon(CMenu* menu)
{
    if (!m_params.bCommonCommands)
        return;
    GroupSeparator(menu);
    AddEntry(menu, 10, MenuText(m_params.strExpand, 10017, L"Expand"));
    AddEntry(menu, 11, MenuText(m_params.strCollapse, 10018, L"Collapse"));
    AddEntry(menu, 12, MenuText(m_params.strExpandAll, 10015, L"Expand All"));
    AddEntry(menu, 13, MenuText(m_params.strCollapseAll, 10016, L"Collapse All"));
}

void CPropertiesBagTreeCtrl::FillPopupSection(CMenu* menu, CQorPropertyBag* section)
{
    if (!m_params.bSectionCommands || section == nullptr)
        return;
    GroupSeparator(menu);
    const CString add = MenuText(m_params.strAddSection, 10010, L"Add New Section");
    if (!add.IsEmpty())
        menu->AppendMenu(MF_STRING | (section->IsFlagSet(QOR_PROPERTY_FLAG_NO_ADD_SECTIONS) ? MF_GRAYED : 0), 7, add);
    const CString insert = MenuText(m_params.strInsertSection, 10011, L"Insert New Section");
    CQorPropertyBag* parent = section->GetParentSection();
    if (!insert.IsEmpty())
        menu->AppendMenu(
            MF_STRING | (parent && !parent->IsFlagSet(QOR_PROPERTY_FLAG_NO_ADD_SECTIONS) ? 0 : MF_GRAYED), 8, insert);
    const CString addProperty = MenuText(m_params.strAddProperty, 10012, L"Add New Property");
    CMenu newProperty;
    if (!addProperty.IsEmpty() && CreateNewPropertyMenu(&newProperty, section))
        menu->AppendMenu(MF_POPUP | (section->IsFlagSet(QOR_PROPERTY_FLAG_NO_ADD_PROPERTIES) ? MF_GRAYED : 0),
                         reinterpret_cast<UINT_PTR>(newProperty.Detach()), addProperty);
}

void CPropertiesBagTreeCtrl::FillPopupProperty(CMenu* menu, CQorProperty* property)
{
    CQorPropertyBag* parent = property ? property->GetParentSection() : nullptr;
    if (!m_params.bPropertyCommands || parent == nullptr)
        return;
    const CString insert = MenuText(m_params.strInsertProperty, 10013, L"Insert New Property");
    CMenu newProperty;
    if (insert.IsEmpty() || !CreateNewPropertyMenu(&newProperty, parent))
        return;
    GroupSeparator(menu);
    menu->AppendMenu(MF_POPUP | (parent->IsFlagSet(QOR_PROPERTY_FLAG_NO_ADD_PROPERTIES) ? MF_GRAYED : 0),
                     reinterpret_cast<UINT_PTR>(newProperty.Detach()), insert);
}

void CPropertiesBagTreeCtrl::UpdateEditItems(CMenu* menu)
{
    HTREEITEM root = GetRootItem();
    const bool rootOnly = root && (GetItemState(root, TVIS_SELECTED) & TVIS_SELECTED) && GetSelectedCount() == 1;
    const CQorProperty* focused = PropertyOf(GetSelectedItem());
    const std::pair<UINT, bool> states[] = {
        {6, !focused || !focused->IsFlagSet(QOR_PROPERTY_FLAG_NO_RENAME)},
        {1, !rootOnly && m_selection->CanCut()},
        {2, m_selection->CanCopy() != FALSE},
        {3, m_selection->CanPaste(m_copy.get()) != FALSE},
        {4, m_selection->CanPasteValue(m_copy.get()) != FALSE},
        {5, !rootOnly && m_selection->CanDelete()},
    };
    for (auto [id, enabled] : states)
        menu->EnableMenuItem(id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void CPropertiesBagTreeCtrl::GetInterfaceCommands(CQorProperty* property, CArray<COptionPair>& commands) const
{
    commands.RemoveAll();
    if (property == nullptr)
        return;
    if (CQorPropertyBagUI* ui = CQorPropertyBagUI::FindFor(property))
        ui->GetInterfaceCommands(commands, property);
    property->GetInterfaceCommands(commands);
}

int CPropertiesBagTreeCtrl::DisplayPopupMenu(HTREEITEM item, const CPoint& screen)
{
    CQorProperty* p = PropertyOf(item);
    if (p == nullptr)
        return -1;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return -1;
    if (GetSelectedCount() <= 1) {
        if (m_params.bSelectAllMatching)
            AddEntry(&menu, 9, MenuText(m_params.strSelectAllMatching, 10014, L"Select All Matching Items\tCtrl+A"));
        FillPopupEdit(&menu, 1);
        if (p->GetPropClass() == QORPROPERTY_CLASS_SECTION)
            FillPopupSection(&menu, static_cast<CQorPropertyBag*>(p));
        else
            FillPopupProperty(&menu, p);
        FillPopupCommon(&menu);
        if (m_params.bInterfaceCommands) {
            CArray<COptionPair> commands;
            GetInterfaceCommands(p, commands);
            if (commands.GetSize() > 0)
                GroupSeparator(&menu);
            for (INT_PTR i = 0; i < commands.GetSize() && i < kInterfaceCommandCount; ++i) {
                const COptionPair& command = commands[i];
                if (command.GetValue() == -1 || command.GetDescription().IsEmpty())
                    menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
                else
                    menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(kFirstInterfaceCommand + i),
                                    command.GetDescription());
            }
        }
    } else {
        FillPopupEdit(&menu, 0);
        FillPopupCommon(&menu);
    }
    if (menu.GetMenuItemCount() == 0)
        return -1;
    UpdateEditItems(&menu);
    return static_cast<int>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, screen.x, screen.y, this, nullptr));
}

BOOL CPropertiesBagTreeCtrl::ExecuteSpecificCommand(HTREEITEM item, int index)
{
    CQorProperty* property = PropertyOf(item);
    if (index < 0 || property == nullptr)
        return FALSE;
    CArray<COptionPair> commands;
    GetInterfaceCommands(property, commands);
    if (index >= commands.GetSize())
        return FALSE;
    const DWORD value = static_cast<DWORD>(commands[index].GetValue());
    int done = property->ExecuteInterfaceCommand(value);
    if (!done)
        if (CQorPropertyBagUI* ui = CQorPropertyBagUI::FindFor(property))
            done = ui->ExecuteInterfaceCommand(value, property);
    if (!done)
        return FALSE;
    // The command may have changed the bag: show it again as it was.
    FillTreeData(1);
    if (HTREEITEM focused = GetSelectedItem()) {
        Expand(focused, TVE_EXPAND);
        EnsureVisible(focused);
    }
    return TRUE;
}

LRESULT CPropertiesBagTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_RBUTTONDOWN) {
        const LRESULT result = CTreeCtrlMultiSelect::WindowProc(message, wParam, lParam);
        CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        UINT hit = 0;
        HTREEITEM item = HitTest(point, &hit);
        if (item && (hit & TVHT_ONITEM)) {
            FillFromClipboard();
            ClientToScreen(&point);
            const int command = DisplayPopupMenu(item, point);
            if (command > 0 || command < -99)
                ExecuteCommand(command, item);
            m_copy->Clear();
        }
        return result;
    }
    if (message == WM_KEYDOWN && wParam == VK_F2) {
        SendSelChangedNotification();
        if (!RenameItem(GetSelectedItem()))
            ::MessageBeep(MB_ICONWARNING);
        return 0;
    }
    if (message == WM_KEYDOWN && ControlDown() && wParam == 'A') {
        SendSelChangedNotification();
        SelectAllMatchingItems(GetSelectedItem());
        return 0;
    }
    if (message == WM_KEYDOWN) {
        if (ControlDown() && (wParam == 'C' || wParam == VK_INSERT)) {
            SendSelChangedNotification();
            if (!CopySelection())
                ::MessageBeep(MB_ICONWARNING);
            return 0;
        }
        if (ControlDown() && wParam == 'X') {
            FillFromClipboard();
            SendSelChangedNotification();
            if (!CutSelection())
                ::MessageBeep(MB_ICONWARNING);
            m_copy->Clear();
            return 0;
        }
        if (ControlDown() && wParam == 'V') {
            FillFromClipboard();
            if (!PasteCopiedData())
                ::MessageBeep(MB_ICONWARNING);
            m_copy->Clear();
            return 0;
        }
        if (ControlDown() && wParam == 'B') {
            // Paste Value: the clipboard bag's values into the selected properties.
            SendSelChangedNotification();
            if (!PasteValue())
                ::MessageBeep(MB_ICONWARNING);
            return 0;
        }
        if (wParam == VK_DELETE) {
            DeleteSelection();
            return 0;
        }
    }
    if (message == WM_DESTROY)
        m_selection->Clear();
    return CTreeCtrlMultiSelect::WindowProc(message, wParam, lParam);
}

CString CPropertiesBagTreeCtrl::GetCurrentToolTipText() const
{
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    UINT flags = 0;
    HTREEITEM item = HitTest(point, &flags);
    if (item == nullptr || (flags & TVHT_ONITEM) == 0)
        return CString();
    auto* property = reinterpret_cast<CQorProperty*>(GetItemData(item));
    return property ? CString(property->GetPropDescription()) : CString();
}
