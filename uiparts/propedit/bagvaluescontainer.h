#pragma once
// The rows of the property editor's values pane: one label and one value
// editor per property of a selection. CEditValueControlsHolder builds the
// rows (only those that fit below the owner's scroll position);
// CDlgBagValuesContainer shows them in a two-pane splitter dialog, labels
// left of the bar and editors right of it.
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "uiparts/propedit/dlgeditvaluebase.h"
#include "uiparts/propedit/propertybagselection.h"
#include "uiparts/splitters/dlgsplitterex.h"

// Resource text of a label whose property has no name.
inline constexpr UINT QOR_IDS_NO_NAME = 10003;

class CEditValueControl : public CReferenceCount
{
public:
    CEditValueControl() = default;
    // Gives the editor back to the registry and destroys the label.
    ~CEditValueControl() override;

    CDlgEditValueBase* m_pEditor = nullptr;
    CExtLabel* m_pLabel = nullptr;
};

using CEditValueControlPtr = boost::intrusive_ptr<CEditValueControl>;

class CEditValueControlsHolder : public CBagDataHolder<CPropertyBagSelection>
{
public:
    CEditValueControlsHolder() = default;
    ~CEditValueControlsHolder() override;

    virtual CWnd* GetParentWnd() = 0;
    virtual CWnd* GetOwnerWnd() { return nullptr; }
    virtual CSize GetMiddleSize() { return m_middle; }
    virtual void OnControlCreated(CEditValueControl* control);
    virtual void OnControlDestroyed(CEditValueControl* control);
    virtual CToolTipCtrl* GetToolTipCtrl() { return nullptr; }

    void SetComponentsOptions(const CEditValueBaseOptions& options) { m_options = options; }
    const CEditValueBaseOptions& GetComponentsOptions() const { return m_options; }
    int GetControlsGap() const { return m_nGap; }
    void SetControlsGap(int gap) { m_nGap = gap; }
    void SetMiddleSize(const CSize& middle) { m_middle = middle; }
    void OnPropertyNameChanged();
    void UpdateControlsData();
    int GetNbControls() const { return static_cast<int>(m_controls.size()); }
    CEditValueControl* GetControl(int index) const
    {
        return index >= 0 && index < GetNbControls() ? m_controls[static_cast<size_t>(index)].get() : nullptr;
    }

protected:
    // Builds the rows; the widest editor's width and the total height.
    CSize CreateControls();
    void DestroyControls();
    CString GetPropLabel(int index) const;

    std::vector<CEditValueControlPtr> m_controls;
    int m_nGap = 0;
    CEditValueBaseOptions m_options;
    CSize m_middle{110, 112};
};

class CDlgBagValuesContainer : public CDlgSplitterEx, public CEditValueControlsHolder
{
public:
    static constexpr UINT kTemplate = 10000;

    CDlgBagValuesContainer();
    ~CDlgBagValuesContainer() override;
    static UINT SGetID() { return kTemplate; }

    // Rebuilds every row for the selection's edit view. Always 1.
    int SetData(CPropertyBagSelection* selection) override;
    CWnd* GetParentWnd() override { return this; }
    CSize GetMiddleSize() override;
    CToolTipCtrl* GetToolTipCtrl() override { return m_pTooltip; }
    void SetTooltipCtrl(CToolTipCtrl* tooltip) { m_pTooltip = tooltip; }
    void OnControlCreated(CEditValueControl* control) override;
    void OnControlDestroyed(CEditValueControl* control) override;
    long GetSplitterHeight() override { return m_nPreferredHeight; }
    void OnSplitterMoved() override;
    int GetPreferredHeight() const { return m_nPreferredHeight; }
    int GetPreferredWidth() const { return m_nPreferredWidth; }
    // Deletes itself after its window is gone when set (made with new).
    void SetAutoDelete(BOOL autoDelete) { m_bAutoDelete = autoDelete; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    void PaintRows();

    int m_nPreferredHeight = 0;
    int m_nPreferredWidth = 410;
    int m_nRebuilding = 0;
    CToolTipCtrl* m_pTooltip = nullptr;
    BOOL m_bAutoDelete = TRUE;
};
