#pragma once
// The tree through which call codes are shown and edited. In tree mode it
// shows one call-code tree (folders and codes) and edits it in place: new
// folders, renames, removals, codes added, subtrees cut, copied and pasted;
// item data is the node's address, kept alive by the tree it shows. In
// queue mode it shows, read-only, the trees and codes a queue offers, and
// draws the chosen codes and trees highlighted; item data is then a number
// (a tree's index, -1 for a folder, a code's id, or the number of trees
// plus the position of a code bound directly).
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "platform/ui/imagelist.h"
#include "sharedcore/entities/callcodes.h"
#include "sharedcore/entities/queuecallcodes.h"
#include "uiparts/splitters/treectrlmultiselect.h"

// Icons of the tree's items: top folder, other folder, call code, each
// normal then selected.
inline constexpr UINT IDI_QOR_CC_TOPFOLDER = 18012;
inline constexpr UINT IDI_QOR_CC_TOPFOLDER_SEL = 18013;
inline constexpr UINT IDI_QOR_CC_FOLDER = 18008;
inline constexpr UINT IDI_QOR_CC_FOLDER_SEL = 18009;
inline constexpr UINT IDI_QOR_CC_CODE = 18010;
inline constexpr UINT IDI_QOR_CC_CODE_SEL = 18011;

// What the tree's owner hears.
class CQorCallCodesTreeCtrlNotifier
{
public:
    virtual ~CQorCallCodesTreeCtrlNotifier() = default;
    // The items or the tree changed.
    virtual void OnTreeStructureChanged(UINT /*controlID*/) {}
    // A key the tree did not take itself.
    virtual void OnTreeKeyDown(UINT /*controlID*/, UINT /*key*/) {}
};

class CQorCallCodesTreeCtrl : public CTreeCtrlMultiSelect
{
public:
    using NodePtr = CQorSharedTreeCallCodesNodePtr;

    CQorCallCodesTreeCtrl() = default;
    ~CQorCallCodesTreeCtrl() override;

    // Once the window exists: single selection, no drag and drop, the
    // images; the notifier is not owned.
    int InitializeTree(int editable, CQorCallCodesTreeCtrlNotifier* notifier);
    // Tree mode. With a code to reveal, the folders on its way are opened.
    // Without showRoot the root's children stand at the top and the owner
    // is not told.
    void DisplayTreeCallCodes(const NodePtr& tree, int revealCallCodeID, int showRoot);
    // Queue mode; the object's lists are sorted by name in place.
    void DisplayQueueCallCodes(const CQorSharedQueueCallCodesPtr& codes, int showTreeRoots, int foldersFirst);
    const NodePtr& GetTreeCallCodes() const { return m_spTree; }
    const CQorSharedQueueCallCodesPtr& GetQueueCallCodes() const { return m_spQueueCallCodes; }
    int IsModified() const { return m_bModified; }
    void SetModified(int modified) { m_bModified = modified; }

    // --- selection
    int IsTreeCallCodeNodeSelected() const;
    // Each selected item's node once, by tree id then node id.
    void GetSelectedTreeCallCodeNodes(std::vector<NodePtr>& nodes) const;
    void GetSelectedQueueTreeCallCodes(std::vector<NodePtr>& trees) const;
    void GetSelectedQueueCallCodesRoot(std::vector<CQorSharedCallCodePtr>& codes) const;
    // The focused item's call code, or -1 (a folder, a tree's root).
    int GetSelectedQueueCallCodeID() const;
    void SetSelectedQueueCallCodes(const std::vector<int>& ids, int mainFlag);
    void SetSelectedQueueTreeCallCodes(const std::vector<int>& ids);

    // --- editing (tree mode, editable)
    int CanAddNodeSibling() const;
    int CanAddNodeChild() const;
    int CanEditNode() const { return CanAddNodeChild(); }
    int CanAddCallCodes() const { return CanAddNodeSibling(); }
    int CanDeleteSelection() const { return CanAddNodeSibling(); }
    int CanCutSelection() const;
    int CanCopySelection() const;
    int CanPaste() const;
    int AddNodeSibling() { return AddFolder(true); }
    int AddNodeChild() { return AddFolder(false); }
    int AddCallCodes(const std::vector<CCallCodeDesc>& codes);
    int AddNodeStructure(HTREEITEM item, const NodePtr& source);
    int DeleteSelection();
    int EditNode();
    int CutSelection();
    int CopySelection();
    int Paste();
    const std::vector<NodePtr>& GetClipboard() const { return m_clipboard; }

    // The colours of an item in queue mode (FALSE: the defaults).
    BOOL GetQueueItemColors(HTREEITEM item, COLORREF& text, COLORREF& background) const;
    // The node an item carries in tree mode, or null.
    CQorSharedTreeCallCodesNode* NodeOf(HTREEITEM item) const;

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // TRUE when the key was taken.
    virtual BOOL OnKeyDown(UINT key);

    HTREEITEM InsertTreeNode(HTREEITEM parent, const NodePtr& node);
    bool CreateTreeStructure(HTREEITEM parent, const NodePtr& node, int revealCallCodeID, int insertSelf);
    void CreateQueueTreeStructure(HTREEITEM parent, const NodePtr& node, int insertSelf, int foldersFirst);
    bool AddTreeNodeStructure(const NodePtr& target, const NodePtr& source, HTREEITEM parentItem);
    void NotifyStructureChanged();
    int IsSelectionRegularNode() const;

private:
    // A new folder beside the focused item or inside it, its label edited.
    int AddFolder(bool sibling);
    bool IsTreeMode() const { return m_spQueueCallCodes == nullptr && m_spTree != nullptr; }
    // Where a new item goes among the parent's children (tree mode by node,
    // queue mode by text and data).
    HTREEITEM SortedInsertAfter(HTREEITEM parent, bool folder, const CString& name) const;
    bool IsFolderItem(HTREEITEM item) const;
    int ImageFor(bool folder, HTREEITEM parent) const;
    HTREEITEM TopAncestor(HTREEITEM item) const;
    bool EndLabelEdit(NMTVDISPINFO* info);
    HTREEITEM MoveItem(HTREEITEM item, HTREEITEM parent, HTREEITEM after);
    void CopyItemChildren(HTREEITEM from, HTREEITEM to);
    BOOL CallCodeColors(int id, bool selected, bool topLevel, COLORREF& text, COLORREF& background) const;

    NodePtr m_spTree;
    CQorSharedQueueCallCodesPtr m_spQueueCallCodes;
    std::vector<NodePtr> m_clipboard;
    CQorCallCodesTreeCtrlNotifier* m_pNotifier = nullptr;
    std::vector<int> m_highlightedCodes;
    std::vector<int> m_highlightedTrees;
    int m_bMainFlag = 0;
    int m_bModified = 0;
    int m_bEditable = 0;
    CImageList m_images;
};
