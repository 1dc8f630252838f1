#pragma once
// The left pane of the property-bag editor: a multi-select tree of a bag's
// sections and properties whose selection becomes the CPropertyBagSelection
// the values pane edits. Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste
// items through the system clipboard; Delete removes them.
#include <boost/intrusive_ptr.hpp>

#include "platform/ui/imagelist.h"
#include "uiparts/propedit/dlgeditvaluebase.h"
#include "uiparts/propedit/propertybagselection.h"
#include "uiparts/splitters/treectrlmultiselect.h"

class CMenu;

inline constexpr UINT WMU_PROPERTYNAMECHANGED = 2091;
inline constexpr UINT WMU_CHANGESELECTIONDATA = 2095;

// The tree's menu texts and command groups as the caller wants them. A text
// that is not empty replaces the built-in one; a command whose text ends up
// empty is left out of the menu.
struct T_EditPropertiesTreeParams {
    CString strSelectAllMatching;
    CString strEditMenu;
    CString strRename;
    CString strCut;
    CString strCopy;
    CString strPaste;
    CString strPasteValue;
    CString strDelete;
    CString strExpand;
    CString strCollapse;
    CString strExpandAll;
    CString strCollapseAll;
    CString strAddSection;
    CString strInsertSection;
    CString strAddProperty;
    CString strInsertProperty;
    int bEditCommands = 1;       // rename, cut, copy, paste, paste value, delete
    int bEditSubMenu = 1;        // those in an "Edit" sub-menu
    int bCommonCommands = 1;     // expand, collapse, expand all, collapse all
    int bSectionCommands = 1;    // add section, insert section, add property
    int bPropertyCommands = 1;   // insert property
    int bInterfaceCommands = 1;  // the commands of the bag's UI object and of the property
    int bSelectAllMatching = 1;
    int bMergeSimilar = 0;       // like properties of several items edited as one
    int bShowIDs = 0;            // item texts end with " > ID=" and the id
};

// Icons of the tree's items (16 x 16): property, selected property,
// read-only property and its selected look, section, selected section.
inline constexpr UINT IDI_QOR_BAGTREE_PROPERTY = 10018;
inline constexpr UINT IDI_QOR_BAGTREE_PROPERTY_SEL = 10019;
inline constexpr UINT IDI_QOR_BAGTREE_READONLY = 10020;
inline constexpr UINT IDI_QOR_BAGTREE_READONLY_SEL = 10021;
inline constexpr UINT IDI_QOR_BAGTREE_SECTION_SEL = 10022;
inline constexpr UINT IDI_QOR_BAGTREE_SECTION = 10023;

class CPropertiesBagTreeCtrl : public CTreeCtrlMultiSelect, public CBagDataHolder<CQorPropertyBag>
{
public:
    CPropertiesBagTreeCtrl();
    ~CPropertiesBagTreeCtrl() override;

    int Initialize();
    // Installs the items' image list.
    void InitializeControl();
    void FillTreeData(int keepState);
    void RefreshData();
    CPropertyBagSelection* GetCurrentSelection() const { return m_selection.get(); }
    void ValidateSelectionData() { m_selection->UpdateValues(); }
    void SetMergeSimilar(BOOL merge) { m_selection->SetSmartSelect(merge); }
    // Item texts end with " > ID=" and the property id (from the next fill;
    // a renamed label loses it until then).
    void SetShowIDs(BOOL show) { m_bShowIDs = show; }
    BOOL GetShowIDs() const { return m_bShowIDs; }
    // The description of the property under the mouse; empty when none.
    CString GetCurrentToolTipText() const;
    void GetParams(T_EditPropertiesTreeParams& params) const;
    void SetParams(const T_EditPropertiesTreeParams& params);

    BOOL CopySelection();
    BOOL CutSelection();
    BOOL PasteCopiedData();
    BOOL PasteValue();
    BOOL DeleteSelection(bool confirm = true);
    BOOL RenameItem(HTREEITEM item);
    BOOL AddSection(HTREEITEM item);
    BOOL InsertSection(HTREEITEM item);
    BOOL SelectAllMatchingItems(HTREEITEM item);
    // A new property from a new-property menu entry: below -99 a simple
    // property with a value of type (-id - 100); from 116 a property of
    // type (id - 116).
    BOOL InsertProperty(HTREEITEM item, int command);
    // Runs a menu command on the item (1 cut ... 13 collapse all, 14 delete
    // without asking, 15 to 114 the UI object's and the property's own).
    BOOL ExecuteCommand(int command, HTREEITEM item);
    // The UI object's and the property's command number `index`.
    BOOL ExecuteSpecificCommand(HTREEITEM item, int index);
    // The context menu's chosen command, 0 for none, -1 without a menu.
    int DisplayPopupMenu(HTREEITEM item, const CPoint& screen);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    HTREEITEM AddTreeSection(HTREEITEM parent, CQorPropertyBag* section, HTREEITEM after);
    HTREEITEM AddTreeProperty(HTREEITEM parent, CQorProperty* property, HTREEITEM after);
    void RecomputeSelection();
    void FillSelection(HTREEITEM item);
    void UpdateInfo();
    void SendSelChangedNotification();
    CWnd* GetReportWnd() const { return GetOwner(); }
    bool Confirmed();
    // The new-property entries a section accepts; FALSE when none.
    BOOL CreateNewPropertyMenu(CMenu* menu, CQorPropertyBag* section);
    void FillFromClipboard();
    // The UI object's commands for the item's property, then the property's own.
    void GetInterfaceCommands(CQorProperty* property, CArray<COptionPair>& commands) const;
    // The menu groups; each starts with a separator when the menu has entries.
    void FillPopupEdit(CMenu* menu, int withRename);
    void FillPopupCommon(CMenu* menu);
    void FillPopupSection(CMenu* menu, CQorPropertyBag* section);
    void FillPopupProperty(CMenu* menu, CQorProperty* property);
    void UpdateEditItems(CMenu* menu);
    // The caller's text, else the built-in one.
    CString MenuText(const CString& own, UINT id, const wchar_t* builtIn) const;
    int ImageOf(const CQorProperty* property) const;
    void FocusNewItem(HTREEITEM item);
    CQorProperty* PropertyOf(HTREEITEM item) const
    {
        return item ? reinterpret_cast<CQorProperty*>(GetItemData(item)) : nullptr;
    }

    boost::intrusive_ptr<CPropertyBagSelection> m_selection;
    BOOL m_bShowIDs = FALSE;
    boost::intrusive_ptr<CPropertyBagCopy> m_copy;
    int m_nRefreshing = 0;
    T_EditPropertiesTreeParams m_params;
    CImageList m_images;
};
