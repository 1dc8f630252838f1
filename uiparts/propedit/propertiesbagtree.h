#pragma once
// The left pane of the property-bag editor: a multi-select tree of a bag's
// sections and properties whose selection becomes the CPropertyBagSelection
// the values pane edits. Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste
// items through the system clipboard; Delete removes them.
#include <boost/intrusive_ptr.hpp>

#include "uiparts/propedit/dlgeditvaluebase.h"
#include "uiparts/propedit/propertybagselection.h"
#include "uiparts/splitters/treectrlmultiselect.h"

class CMenu;

inline constexpr UINT WMU_PROPERTYNAMECHANGED = 2091;
inline constexpr UINT WMU_CHANGESELECTIONDATA = 2095;

class CPropertiesBagTreeCtrl : public CTreeCtrlMultiSelect, public CBagDataHolder<CQorPropertyBag>
{
public:
    CPropertiesBagTreeCtrl();
    ~CPropertiesBagTreeCtrl() override;

    int Initialize();
    void InitializeControl() {}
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
    // Runs a menu command on the item (1 cut ... 13 collapse all).
    BOOL ExecuteCommand(int command, HTREEITEM item);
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
    void FocusNewItem(HTREEITEM item);
    CQorProperty* PropertyOf(HTREEITEM item) const
    {
        return item ? reinterpret_cast<CQorProperty*>(GetItemData(item)) : nullptr;
    }

    boost::intrusive_ptr<CPropertyBagSelection> m_selection;
    BOOL m_bShowIDs = FALSE;
    boost::intrusive_ptr<CPropertyBagCopy> m_copy;
    int m_nRefreshing = 0;
};
