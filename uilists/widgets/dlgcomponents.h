#pragma once
// A dialog hosting components (child panels) shown one at a time: in list
// mode chosen by check boxes in a "Tools" group, in wizard mode stepped
// through with Back and Next. A component may refuse to be left or closed.
#include <boost/intrusive_ptr.hpp>

#include "platform/ui/profuis.h"
#include "uiparts/dialogs/qorresizabledialog.h"

inline constexpr UINT QOR_IDD_COMPONENTS = 15008;
inline constexpr UINT QOR_IDC_COMPONENTS_BACK = 1016;
inline constexpr UINT QOR_IDC_COMPONENTS_NEXT = 1017;
inline constexpr UINT QOR_IDC_COMPONENTS_TOOLS = 1010;
inline constexpr UINT QOR_IDC_COMPONENTS_LINE = 1015;
inline constexpr UINT QOR_IDC_COMPONENTS_FIRST_BOX = 1100;

class CDialogMultiComponents;

class CDialogComponent : public CQorResizableDialog, public virtual CReferenceCount
{
public:
    CDialogComponent(UINT templateId, CWnd* parent);

    CString GetCaption() const { return m_strCaption; }
    void SetCaption(const wchar_t* caption) { m_strCaption = caption; }
    boost::intrusive_ptr<CDialogComponent> GetParentComponent() const { return m_pParentComponent; }
    void SetParentComponent(CDialogComponent* parent) { m_pParentComponent = parent; }
    void SetOwnerDialog(CDialogMultiComponents* owner) { m_pOwner = owner; }

    virtual void ActivateComponent();
    virtual BOOL CanDeactivate() { return TRUE; }
    virtual void DeactivateComponent();
    virtual BOOL CanRemoveComponent() { return CanDeactivate(); }
    virtual BOOL CanGoBack() { return TRUE; }

protected:
    void DoDataExchange(CDataExchange*) override {}
    void OnOK() override {}
    void OnCancel() override {}

    CString m_strCaption;
    boost::intrusive_ptr<CDialogComponent> m_pParentComponent;
    CDialogMultiComponents* m_pOwner = nullptr;
};

// A component filled by one embedded control, named by its id in the
// component's template; the control stretches with the component. Controls
// here have no OLE site, so activating and deactivating show and hide the
// component's window only.
class CDialogComponentAX : public CDialogComponent
{
public:
    CDialogComponentAX(UINT templateId, CWnd* parent) : CDialogComponent(templateId, parent) {}
    void SetActiveXControlID(UINT id) { m_nControlId = id; }
    UINT GetActiveXControlID() const { return m_nControlId; }
    CWnd& GetControl() { return m_control; }
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    UINT m_nControlId = 0;
    CWnd m_control;
};

class CDialogMultiComponents : public CQorResizableDialog
{
public:
    CDialogMultiComponents(UINT templateId = QOR_IDD_COMPONENTS, CWnd* parent = nullptr);
    ~CDialogMultiComponents() override;
    static UINT SGetID() { return QOR_IDD_COMPONENTS; }

    void OnComponentStateChanged(CDialogComponent*) { UpdateCheckState(); }
    int GetCurrentIndex() const { return m_nCurrent; }
    int GetComponentCount() const { return static_cast<int>(m_components.GetSize()); }
    CExtCheckBox* GetCheckBox(int index) const
    {
        return index >= 0 && index < m_checkBoxes.GetSize() ? m_checkBoxes[index] : nullptr;
    }

protected:
    virtual void CreateComponents() {}
    virtual void DeleteComponents();
    BOOL AddComponent(CDialogComponent* component, int pushLike, int indent);
    void ActivateComponent(int index);
    CRect GetComponentsRect() const;
    void UpdateCheckState();
    BOOL PrepareToExit();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CArray<boost::intrusive_ptr<CDialogComponent>, const boost::intrusive_ptr<CDialogComponent>&> m_components;
    CArray<CExtCheckBox*, CExtCheckBox*> m_checkBoxes;
    BOOL m_bWizardMode = FALSE;
    BOOL m_bWrapAround = FALSE;
    CString m_strName;
    int m_nCurrent = -1;
};
