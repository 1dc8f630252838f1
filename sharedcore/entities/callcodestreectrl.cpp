#include "sharedcore/entities/callcodestreectrl.h"

#include <algorithm>
#include <set>

#include "platform/msgqueue.h"
#include "platform/ui/winuser.h"
#include "uiparts/controls/innertoolbar.h"
#include "uiparts/look/qorcolors.h"

namespace {

constexpr COLORREF kMainText = RGB(200, 100, 0);
constexpr COLORREF kMainBack = RGB(255, 255, 215);
constexpr COLORREF kChosenText = RGB(16, 136, 13);
constexpr COLORREF kChosenBack = RGB(210, 255, 200);

// The item data of queue mode as a number.
int Number(DWORD_PTR data)
{
    return static_cast<int>(static_cast<INT_PTR>(data));
}

bool Contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The icon of a resource when the program has one, else one drawn here.
HICON TreeIcon(UINT id, COLORREF colour)
{
    if (HICON icon = ::LoadIconW(nullptr, MAKEINTRESOURCEW(id)))
        return icon;
    return QorCreateColorIconBox(colour, CSize(16, 16), CSize(16, 16), nullptr, CSize(0, 0));
}

}  // namespace

CQorCallCodesTreeCtrl::~CQorCallCodesTreeCtrl() = default;

CQorSharedTreeCallCodesNode* CQorCallCodesTreeCtrl::NodeOf(HTREEITEM item) const
{
    if (!item || !IsTreeMode())
        return nullptr;
    return reinterpret_cast<CQorSharedTreeCallCodesNode*>(GetItemData(item));
}

int CQorCallCodesTreeCtrl::InitializeTree(int editable, CQorCallCodesTreeCtrlNotifier* notifier)
{
    m_bEditable = editable;
    m_pNotifier = notifier;
    EnableMultiSelect(0);
    EnableDragDrop(0);
    if (m_images.GetSafeHandle())
        m_images.DeleteImageList();
    m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 6, 1);
    m_images.SetBkColor(QorGetSysColor(COLOR_WINDOW));
    const std::pair<UINT, COLORREF> icons[] = {
        {IDI_QOR_CC_TOPFOLDER, RGB(170, 120, 20)}, {IDI_QOR_CC_TOPFOLDER_SEL, RGB(230, 170, 40)},
        {IDI_QOR_CC_FOLDER, RGB(200, 160, 60)},    {IDI_QOR_CC_FOLDER_SEL, RGB(250, 210, 100)},
        {IDI_QOR_CC_CODE, RGB(40, 110, 190)},      {IDI_QOR_CC_CODE_SEL, RGB(90, 160, 240)},
    };
    for (const auto& [id, colour] : icons)
        if (HICON icon = TreeIcon(id, colour))
            m_images.Add(icon);
    SetImageList(&m_images, TVSIL_NORMAL);
    return 1;
}

void CQorCallCodesTreeCtrl::NotifyStructureChanged()
{
    if (m_pNotifier)
        m_pNotifier->OnTreeStructureChanged(static_cast<UINT>(GetDlgCtrlID()));
}

// ------------------------------------------------------------ placement

bool CQorCallCodesTreeCtrl::IsFolderItem(HTREEITEM item) const
{
    if (IsTreeMode()) {
        const CQorSharedTreeCallCodesNode* node = NodeOf(item);
        return node && node->IsFolder();
    }
    return Number(GetItemData(item)) <= 0;
}

HTREEITEM CQorCallCodesTreeCtrl::SortedInsertAfter(HTREEITEM parent, bool folder, const CString& name) const
{
    HTREEITEM previous = nullptr;
    HTREEITEM child = parent && parent != TVI_ROOT ? GetChildItem(parent) : GetRootItem();
    for (; child; previous = child, child = GetNextSiblingItem(child)) {
        const bool childFolder = IsFolderItem(child);
        const CString childName =
            IsTreeMode() && NodeOf(child) ? NodeOf(child)->GetName() : GetItemText(child);
        if (folder) {
            if (!childFolder || childName.CompareNoCase(name) >= 0)
                break;
        } else if (!childFolder && childName.CompareNoCase(name) >= 0) {
            break;
        }
    }
    if (!child)
        return TVI_LAST;
    return previous ? previous : TVI_FIRST;
}

int CQorCallCodesTreeCtrl::ImageFor(bool folder, HTREEITEM parent) const
{
    if (!folder)
        return 4;
    return parent == nullptr || parent == TVI_ROOT ? 0 : 2;
}

HTREEITEM CQorCallCodesTreeCtrl::InsertTreeNode(HTREEITEM parent, const NodePtr& node)
{
    if (!parent || !node)
        return nullptr;
    const int image = ImageFor(node->IsFolder(), parent);
    HTREEITEM item = InsertItem(node->GetName(), image, image + 1, parent, SortedInsertAfter(parent, node->IsFolder(), node->GetName()));
    if (item)
        SetItemData(item, reinterpret_cast<DWORD_PTR>(node.get()));
    return item;
}

// ------------------------------------------------------------ display

bool CQorCallCodesTreeCtrl::CreateTreeStructure(HTREEITEM parent, const NodePtr& node, int revealCallCodeID,
                                                int insertSelf)
{
    if (!node)
        return false;
    if (!node->IsFolder()) {
        InsertTreeNode(parent, node);
        return node->GetCallCodeID() == revealCallCodeID;
    }
    HTREEITEM own = parent;
    if (parent != TVI_ROOT || insertSelf)
        own = InsertTreeNode(parent, node);
    if (!own)
        return false;
    bool reveals = false;
    const auto& children = node->GetChildNodes();
    for (INT_PTR i = 0; i < children.GetSize(); ++i)
        if (CreateTreeStructure(own, children[i], revealCallCodeID, 1))
            reveals = true;
    if (reveals && own != TVI_ROOT)
        Expand(own, TVE_EXPAND);
    return reveals;
}

void CQorCallCodesTreeCtrl::DisplayTreeCallCodes(const NodePtr& tree, int revealCallCodeID, int showRoot)
{
    DeleteAllItems();
    m_spTree = tree;
    m_spQueueCallCodes = nullptr;
    m_bModified = 0;
    if (!tree)
        return;
    CreateTreeStructure(TVI_ROOT, tree, revealCallCodeID, showRoot);
    if (showRoot) {
        if (HTREEITEM root = GetRootItem())
            Expand(root, TVE_EXPAND);
        NotifyStructureChanged();
    }
}

void CQorCallCodesTreeCtrl::CreateQueueTreeStructure(HTREEITEM parent, const NodePtr& node, int insertSelf,
                                                     int foldersFirst)
{
    if (!node)
        return;
    auto insert = [&](bool folder, int data) {
        const int image = folder ? 2 : 4;
        HTREEITEM after = foldersFirst ? SortedInsertAfter(parent, folder, node->GetName()) : TVI_SORT;
        HTREEITEM item = InsertItem(node->GetName(), image, image + 1, parent, after);
        if (item)
            SetItemData(item, static_cast<DWORD_PTR>(static_cast<INT_PTR>(data)));
        return item;
    };
    if (!node->IsFolder()) {
        insert(false, node->GetCallCodeID());
        return;
    }
    HTREEITEM own = parent;
    int childFoldersFirst = foldersFirst;
    if (insertSelf) {
        own = insert(true, -1);
        if (!own)
            return;
        if (foldersFirst)
            childFoldersFirst = 0;
    }
    const auto& children = node->GetChildNodes();
    for (INT_PTR i = 0; i < children.GetSize(); ++i)
        CreateQueueTreeStructure(own, children[i], 1, childFoldersFirst);
}

void CQorCallCodesTreeCtrl::DisplayQueueCallCodes(const CQorSharedQueueCallCodesPtr& codes, int showTreeRoots,
                                                  int foldersFirst)
{
    DeleteAllItems();
    m_spQueueCallCodes = codes;
    m_spTree = nullptr;
    m_bModified = 0;
    if (!codes)
        return;
    codes->SortCallCodes();
    const INT_PTR trees = codes->m_arrTreeCallCodes.GetSize();
    for (INT_PTR i = 0; i < trees; ++i) {
        const NodePtr& tree = codes->m_arrTreeCallCodes[i];
        if (!tree)
            continue;
        HTREEITEM parent = TVI_ROOT;
        if (showTreeRoots) {
            parent = InsertItem(tree->GetName(), 0, 1, TVI_ROOT, TVI_SORT);
            SetItemData(parent, static_cast<DWORD_PTR>(i));
        }
        const auto& children = tree->GetChildNodes();
        for (INT_PTR c = 0; c < children.GetSize(); ++c)
            CreateQueueTreeStructure(parent, children[c], 1, foldersFirst);
    }
    for (INT_PTR j = 0; j < codes->m_arrCallCodes.GetSize(); ++j) {
        const CQorSharedCallCodePtr& code = codes->m_arrCallCodes[j];
        if (!code)
            continue;
        HTREEITEM item = InsertItem(code->GetName(), 4, 5, TVI_ROOT, TVI_SORT);
        SetItemData(item, static_cast<DWORD_PTR>(trees + j));
    }
    NotifyStructureChanged();
}

// ------------------------------------------------------------ selection

int CQorCallCodesTreeCtrl::IsTreeCallCodeNodeSelected() const
{
    return IsTreeMode() && NodeOf(GetSelectedItem()) ? 1 : 0;
}

int CQorCallCodesTreeCtrl::IsSelectionRegularNode() const
{
    if (!IsTreeMode())
        return 0;
    HTREEITEM focused = GetSelectedItem();
    if (!focused)
        return 0;
    if (focused == GetRootItem())
        return 1;
    const CQorSharedTreeCallCodesNode* node = NodeOf(focused);
    return node && node->IsFolder() ? 1 : 0;
}

void CQorCallCodesTreeCtrl::GetSelectedTreeCallCodeNodes(std::vector<NodePtr>& nodes) const
{
    nodes.clear();
    CArray<HTREEITEM> items;
    GetSelectedItems(items);
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        CQorSharedTreeCallCodesNode* node = NodeOf(items[i]);
        if (!node)
            continue;
        const bool known = std::any_of(nodes.begin(), nodes.end(), [&](const NodePtr& n) { return *n == *node; });
        if (!known)
            nodes.emplace_back(node);
    }
    std::sort(nodes.begin(), nodes.end(), [](const NodePtr& a, const NodePtr& b) { return *b > *a; });
}

HTREEITEM CQorCallCodesTreeCtrl::TopAncestor(HTREEITEM item) const
{
    while (HTREEITEM parent = GetParentItem(item))
        item = parent;
    return item;
}

void CQorCallCodesTreeCtrl::GetSelectedQueueTreeCallCodes(std::vector<NodePtr>& trees) const
{
    trees.clear();
    if (!m_spQueueCallCodes)
        return;
    CArray<HTREEITEM> items;
    GetSelectedItems(items);
    std::set<HTREEITEM> tops;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        tops.insert(TopAncestor(items[i]));
    for (HTREEITEM top : tops) {
        const int data = Number(GetItemData(top));
        if (data >= 0 && data < m_spQueueCallCodes->m_arrTreeCallCodes.GetSize())
            trees.push_back(m_spQueueCallCodes->m_arrTreeCallCodes[data]);
    }
}

void CQorCallCodesTreeCtrl::GetSelectedQueueCallCodesRoot(std::vector<CQorSharedCallCodePtr>& codes) const
{
    codes.clear();
    if (!m_spQueueCallCodes)
        return;
    CArray<HTREEITEM> items;
    GetSelectedItems(items);
    std::set<HTREEITEM> tops;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        tops.insert(TopAncestor(items[i]));
    const INT_PTR trees = m_spQueueCallCodes->m_arrTreeCallCodes.GetSize();
    for (HTREEITEM top : tops) {
        const INT_PTR position = Number(GetItemData(top)) - trees;
        if (position >= 0 && position < m_spQueueCallCodes->m_arrCallCodes.GetSize())
            codes.push_back(m_spQueueCallCodes->m_arrCallCodes[position]);
    }
}

int CQorCallCodesTreeCtrl::GetSelectedQueueCallCodeID() const
{
    HTREEITEM focused = GetSelectedItem();
    if (!focused || !m_spQueueCallCodes)
        return -1;
    const int data = Number(GetItemData(focused));
    if (data < 0)
        return -1;
    if (GetParentItem(focused))
        return data;
    const INT_PTR position = data - m_spQueueCallCodes->m_arrTreeCallCodes.GetSize();
    if (position >= 0 && position < m_spQueueCallCodes->m_arrCallCodes.GetSize() && m_spQueueCallCodes->m_arrCallCodes[position])
        return m_spQueueCallCodes->m_arrCallCodes[position]->GetCallCodeID();
    return -1;
}

void CQorCallCodesTreeCtrl::SetSelectedQueueCallCodes(const std::vector<int>& ids, int mainFlag)
{
    m_highlightedCodes = ids;
    m_bMainFlag = mainFlag;
    Invalidate();
}

void CQorCallCodesTreeCtrl::SetSelectedQueueTreeCallCodes(const std::vector<int>& ids)
{
    m_highlightedTrees = ids;
    Invalidate();
}

// ------------------------------------------------------------ editing

int CQorCallCodesTreeCtrl::CanAddNodeSibling() const
{
    HTREEITEM focused = GetSelectedItem();
    return m_bEditable && IsTreeMode() && focused && focused != GetRootItem() ? 1 : 0;
}

int CQorCallCodesTreeCtrl::CanAddNodeChild() const
{
    return m_bEditable && IsTreeMode() && IsSelectionRegularNode() ? 1 : 0;
}

int CQorCallCodesTreeCtrl::CanCutSelection() const
{
    return CanAddNodeSibling() && NodeOf(GetSelectedItem()) ? 1 : 0;
}

int CQorCallCodesTreeCtrl::CanCopySelection() const
{
    return IsTreeMode() && NodeOf(GetSelectedItem()) ? 1 : 0;
}

int CQorCallCodesTreeCtrl::CanPaste() const
{
    return !m_clipboard.empty() && CanAddNodeChild() ? 1 : 0;
}

int CQorCallCodesTreeCtrl::AddFolder(bool sibling)
{
    if (!m_bEditable || !IsTreeMode())
        return 0;
    HTREEITEM focused = GetSelectedItem();
    if (!focused)
        return 0;
    HTREEITEM parent = sibling && focused != GetRootItem() ? GetParentItem(focused) : focused;
    CQorSharedTreeCallCodesNode* folder = NodeOf(parent);
    if (!folder || !folder->IsFolder())
        return 0;
    NodePtr child = folder->CreateChildNode(CString());
    HTREEITEM item = child ? InsertTreeNode(parent, child) : nullptr;
    if (!item)
        return 0;
    Expand(parent, TVE_EXPAND);
    EnsureVisible(item);
    SelectItem(item);
    EditLabel(item);
    m_bModified = 1;
    NotifyStructureChanged();
    return 1;
}

int CQorCallCodesTreeCtrl::AddCallCodes(const std::vector<CCallCodeDesc>& codes)
{
    if (!m_bEditable || !IsTreeMode())
        return 0;
    HTREEITEM focused = GetSelectedItem();
    if (!focused || focused == GetRootItem())
        return 0;
    HTREEITEM target = IsFolderItem(focused) ? focused : GetParentItem(focused);
    CQorSharedTreeCallCodesNode* folder = NodeOf(target);
    if (!folder || target == GetRootItem())
        return 0;
    std::set<int> used;
    m_spTree->GetUsedCallCodeIDs(used);
    int added = 0;
    for (const CCallCodeDesc& desc : codes) {
        if (used.count(desc.m_nCallCodeID))
            continue;
        NodePtr leaf = folder->AddCallCode(desc);
        if (!leaf)
            return 0;
        used.insert(desc.m_nCallCodeID);
        InsertTreeNode(target, leaf);
        ++added;
    }
    if (added) {
        Expand(target, TVE_EXPAND);
        m_bModified = 1;
        NotifyStructureChanged();
    }
    return 1;
}

int CQorCallCodesTreeCtrl::DeleteSelection()
{
    if (!m_bEditable || !IsTreeMode())
        return 0;
    CArray<HTREEITEM> items;
    GetSelectedItems(items);
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        if (items[i] == GetRootItem())
            return 0;
    int result = 1;
    int deleted = 0;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        CQorSharedTreeCallCodesNode* node = NodeOf(items[i]);
        CQorSharedTreeCallCodesNode* parent = NodeOf(GetParentItem(items[i]));
        if (!node || !parent)
            continue;
        if (parent->DeleteChildNode(NodePtr(node))) {
            DeleteItem(items[i]);
            ++deleted;
        } else {
            result = 0;
        }
    }
    if (deleted) {
        m_bModified = 1;
        NotifyStructureChanged();
    }
    return result;
}

int CQorCallCodesTreeCtrl::EditNode()
{
    if (!m_bEditable || !IsTreeMode())
        return 0;
    HTREEITEM focused = GetSelectedItem();
    if (!focused || !IsFolderItem(focused))
        return 0;
    return EditLabel(focused) != nullptr ? 1 : 0;
}

int CQorCallCodesTreeCtrl::CopySelection()
{
    if (!IsTreeMode())
        return 0;
    m_clipboard.clear();
    std::vector<NodePtr> nodes;
    GetSelectedTreeCallCodeNodes(nodes);
    for (const NodePtr& node : nodes)
        m_clipboard.push_back(node->Clone());
    return 1;
}

int CQorCallCodesTreeCtrl::CutSelection()
{
    if (!CanCutSelection() || !CopySelection())
        return 0;
    DeleteSelection();
    return 1;
}

int CQorCallCodesTreeCtrl::Paste()
{
    if (m_clipboard.empty() || !m_bEditable || !IsTreeMode())
        return 0;
    HTREEITEM focused = GetSelectedItem();
    if (!focused)
        return 0;
    int result = 1;
    for (const NodePtr& entry : std::vector<NodePtr>(m_clipboard))
        if (!AddNodeStructure(focused, entry))
            result = 0;
    return result;
}

int CQorCallCodesTreeCtrl::AddNodeStructure(HTREEITEM item, const NodePtr& source)
{
    CQorSharedTreeCallCodesNode* folder = NodeOf(item);
    if (!source || !folder || !folder->IsFolder())
        return 0;
    AddTreeNodeStructure(NodePtr(folder), source, item);
    Expand(item, TVE_EXPAND);
    m_bModified = 1;
    NotifyStructureChanged();
    return 1;
}

bool CQorCallCodesTreeCtrl::AddTreeNodeStructure(const NodePtr& target, const NodePtr& source, HTREEITEM parentItem)
{
    if (!target || !source)
        return false;
    if (source->IsFolder()) {
        NodePtr copy = target->CreateChildNode(source->GetName());
        if (!copy)
            return false;
        HTREEITEM item = InsertTreeNode(parentItem, copy);
        const auto& children = source->GetChildNodes();
        for (INT_PTR i = 0; i < children.GetSize(); ++i)
            AddTreeNodeStructure(copy, children[i], item);
        return true;
    }
    // A call code stands once in a tree, and never on the tree's root.
    if (m_spTree->HasCallCodeID(source->GetCallCodeID()) || target.get() == m_spTree.get())
        return true;
    CCallCodeDesc desc(source->GetCallCodeID(), source->GetName());
    desc.m_nDecisionFlags = source->GetDecisionFlags();
    if (NodePtr leaf = target->AddCallCode(desc))
        InsertTreeNode(parentItem, leaf);
    return true;
}

// ------------------------------------------------------------ label edits

HTREEITEM CQorCallCodesTreeCtrl::MoveItem(HTREEITEM item, HTREEITEM parent, HTREEITEM after)
{
    int image = 0, selected = 0;
    GetItemImage(item, image, selected);
    HTREEITEM moved = InsertItem(GetItemText(item), image, selected, parent ? parent : TVI_ROOT, after);
    if (!moved)
        return item;
    SetItemData(moved, GetItemData(item));
    SetItemState(moved, GetItemState(item, 0xFFFF), 0xFFFF);
    CopyItemChildren(item, moved);
    if (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED)
        Expand(moved, TVE_EXPAND);
    DeleteItem(item);
    SelectItem(moved);
    return moved;
}

void CQorCallCodesTreeCtrl::CopyItemChildren(HTREEITEM from, HTREEITEM to)
{
    for (HTREEITEM child = GetChildItem(from); child; child = GetNextSiblingItem(child)) {
        int image = 0, selected = 0;
        GetItemImage(child, image, selected);
        HTREEITEM copy = InsertItem(GetItemText(child), image, selected, to, TVI_LAST);
        SetItemData(copy, GetItemData(child));
        SetItemState(copy, GetItemState(child, 0xFFFF) & ~TVIS_EXPANDED, 0xFFFF);
        CopyItemChildren(child, copy);
        if (GetItemState(child, TVIS_EXPANDED) & TVIS_EXPANDED)
            Expand(copy, TVE_EXPAND);
    }
}

bool CQorCallCodesTreeCtrl::EndLabelEdit(NMTVDISPINFO* info)
{
    HTREEITEM item = info->item.hItem;
    CQorSharedTreeCallCodesNode* node = NodeOf(item);
    if (info->item.pszText == nullptr || !m_bEditable || !IsTreeMode() || !node || !node->IsFolder())
        return true;
    if (item == GetRootItem() && node == m_spTree.get())
        return false;  // renaming the tree is the owner's business
    if (!m_spTree->SetNodeName(NodePtr(node), CString(info->item.pszText)))
        return true;
    const CString name = node->GetName();
    SetItemText(item, name);
    // The new place among the siblings.
    HTREEITEM parent = GetParentItem(item);
    HTREEITEM previous = GetPrevSiblingItem(item);
    auto nameOf = [&](HTREEITEM h) { return NodeOf(h) ? NodeOf(h)->GetName() : GetItemText(h); };
    HTREEITEM after = item;  // unchanged
    if (previous && nameOf(previous).CompareNoCase(name) > 0) {
        HTREEITEM p = GetPrevSiblingItem(previous);
        while (p && nameOf(p).CompareNoCase(name) > 0)
            p = GetPrevSiblingItem(p);
        after = p ? p : TVI_FIRST;
    } else {
        HTREEITEM passed = nullptr;
        for (HTREEITEM next = GetNextSiblingItem(item); next; next = GetNextSiblingItem(next)) {
            if (!IsFolderItem(next) || nameOf(next).CompareNoCase(name) >= 0)
                break;
            passed = next;
        }
        if (passed)
            after = passed;
    }
    if (after != item)
        MoveItem(item, parent, after);
    m_bModified = 1;
    NotifyStructureChanged();
    return true;
}

// ------------------------------------------------------------ drawing

BOOL CQorCallCodesTreeCtrl::CallCodeColors(int id, bool selected, bool topLevel, COLORREF& text,
                                           COLORREF& background) const
{
    if (Contains(m_highlightedCodes, id)) {
        const bool main = m_bMainFlag && !m_highlightedCodes.empty() && m_highlightedCodes.front() == id;
        text = main ? kMainText : kChosenText;
        background = main ? kMainBack : kChosenBack;
        return TRUE;
    }
    if (!selected)
        return FALSE;
    text = QorGetSysColor(topLevel ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    background = QorGetSysColor(topLevel ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    return TRUE;
}

BOOL CQorCallCodesTreeCtrl::GetQueueItemColors(HTREEITEM item, COLORREF& text, COLORREF& background) const
{
    if (!item || !m_spQueueCallCodes)
        return FALSE;
    const bool selected = IsSelected(item);
    const int data = Number(GetItemData(item));
    const bool topLevel = GetParentItem(item) == nullptr;
    if (data < 0) {
        if (!selected)
            return FALSE;
        text = QorGetSysColor(COLOR_BTNTEXT);
        background = QorGetSysColor(COLOR_BTNFACE);
        return TRUE;
    }
    const INT_PTR trees = m_spQueueCallCodes->m_arrTreeCallCodes.GetSize();
    if (topLevel && data < trees) {
        bool any = selected;
        for (HTREEITEM h = GetChildItem(item); h && !any;) {
            any = IsSelected(h);
            // Pre-order walk below the root item.
            HTREEITEM next = GetChildItem(h);
            while (!next && h && h != item) {
                next = GetNextSiblingItem(h);
                if (!next) {
                    h = GetParentItem(h);
                    if (h == item)
                        h = nullptr;
                }
            }
            h = next;
        }
        const NodePtr& tree = m_spQueueCallCodes->m_arrTreeCallCodes[data];
        if (tree && Contains(m_highlightedTrees, tree->GetTreeID())) {
            text = any ? kChosenBack : kChosenText;
            background = any ? kChosenText : kChosenBack;
            return TRUE;
        }
        if (!any)
            return FALSE;
        text = QorGetSysColor(COLOR_HIGHLIGHTTEXT);
        background = QorGetSysColor(COLOR_HIGHLIGHT);
        return TRUE;
    }
    int id = data;
    if (topLevel) {
        const INT_PTR position = data - trees;
        if (position < 0 || position >= m_spQueueCallCodes->m_arrCallCodes.GetSize() ||
            !m_spQueueCallCodes->m_arrCallCodes[position])
            return FALSE;
        id = m_spQueueCallCodes->m_arrCallCodes[position]->GetCallCodeID();
    }
    return CallCodeColors(id, selected, topLevel, text, background);
}

// ------------------------------------------------------------ messages

BOOL CQorCallCodesTreeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (message != WM_NOTIFY || !hdr || hdr->hwndFrom != GetSafeHwnd())
        return CTreeCtrlMultiSelect::OnChildNotify(message, wParam, lParam, pResult);
    LRESULT ignored = 0;
    LRESULT& result = pResult ? *pResult : ignored;
    switch (hdr->code) {
    case TVN_BEGINLABELEDIT: {
        const auto* info = reinterpret_cast<const NMTVDISPINFO*>(lParam);
        const CQorSharedTreeCallCodesNode* node = NodeOf(info->item.hItem);
        result = m_bEditable && IsTreeMode() && node && node->IsFolder() ? 0 : 1;
        return TRUE;
    }
    case TVN_ENDLABELEDIT: {
        const bool handled = EndLabelEdit(reinterpret_cast<NMTVDISPINFO*>(lParam));
        result = 0;  // the control never keeps its own text
        return handled ? TRUE : FALSE;
    }
    case NM_CUSTOMDRAW: {
        auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(lParam);
        result = CDRF_DODEFAULT;
        if (!m_spQueueCallCodes)
            return TRUE;
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
            result = CDRF_NOTIFYITEMDRAW;
        } else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            COLORREF text = draw->clrText, back = draw->clrTextBk;
            if (GetQueueItemColors(reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec), text, back)) {
                draw->clrText = text;
                draw->clrTextBk = back;
                result = CDRF_NEWFONT;
            }
        }
        return TRUE;
    }
    case TVN_SELCHANGED:
        if (CTreeCtrlMultiSelect::OnChildNotify(message, wParam, lParam, pResult)) {
            Invalidate();
            return TRUE;
        }
        return FALSE;
    default: break;
    }
    return CTreeCtrlMultiSelect::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CQorCallCodesTreeCtrl::OnKeyDown(UINT key)
{
    int taken = 0;
    if (key == VK_DELETE)
        taken = DeleteSelection();
    else if (key == VK_F2)
        taken = EditNode();
    if (taken)
        return TRUE;
    if (m_pNotifier)
        m_pNotifier->OnTreeKeyDown(static_cast<UINT>(GetDlgCtrlID()), key);
    return FALSE;
}

LRESULT CQorCallCodesTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN && OnKeyDown(static_cast<UINT>(wParam)))
        return 0;
    if (message == WM_DESTROY && m_images.GetSafeHandle())
        m_images.DeleteImageList();
    return CTreeCtrlMultiSelect::WindowProc(message, wParam, lParam);
}

BOOL CQorCallCodesTreeCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        const UINT key = static_cast<UINT>(pMsg->wParam);
        const bool control = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
        if (GetEditControl() != nullptr) {
            if (key == VK_RETURN || key == VK_ESCAPE || key == VK_DELETE || control) {
                ::TranslateMessage(pMsg);
                ::DispatchMessageW(pMsg);
                return TRUE;
            }
        } else if (control && (key == 'C' || key == 'V' || key == 'X')) {
            if (key == 'C')
                CopySelection();
            else if (key == 'V')
                Paste();
            else
                CutSelection();
            return TRUE;
        }
    }
    return CTreeCtrlMultiSelect::PreTranslateMessage(pMsg);
}
