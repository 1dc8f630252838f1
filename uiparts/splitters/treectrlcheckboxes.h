#pragma once
// The check-box variant of the multi-select tree: every item carries one of
// three check states (unchecked, checked, partly checked) as its state
// image, a parent shows the combined state of its children, and checking an
// item carries the state to its subtree and to every selected item.
#include "platform/ui/imagelist.h"
#include "uiparts/splitters/treectrlmultiselect.h"

enum TREECTRL_CHECK_STATE : int {
    TREECTRL_CHECK_NONE = 0,
    TREECTRL_CHECK_UNCHECKED = 1,
    TREECTRL_CHECK_CHECKED = 2,
    TREECTRL_CHECK_PARTIAL = 3,
};

class CTreeCtrlCheckBoxes : public CTreeCtrlMultiSelect
{
public:
    CTreeCtrlCheckBoxes() = default;
    ~CTreeCtrlCheckBoxes() override = default;

    virtual void InitializeControl();
    virtual void PropagateCheckState(HTREEITEM item);
    virtual void OnItemsCheckStateChanged(const CArray<HTREEITEM>&) {}
    virtual void ValidateCheckState();
    virtual void SetCheckState(HTREEITEM item, TREECTRL_CHECK_STATE state);

    int IsItemChecked(HTREEITEM item, int countPartial) const;
    TREECTRL_CHECK_STATE GetCheckState(HTREEITEM item) const;
    void CheckSelectedItems();
    void UncheckSelectedItems();
    void CheckAllItems();
    void UncheckAllItems();
    void ToggleCheckState(HTREEITEM item);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SetCheckStateRec(TREECTRL_CHECK_STATE state, HTREEITEM item, int siblings);

    CImageList m_states;
};
