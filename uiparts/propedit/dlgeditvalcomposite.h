#pragma once
// The editor of a composite value: a small nested property editor with
// one labelled edit dialog per member, written back into the composite
// when its data is saved.
#include "corevalues/values/qorvaluecomposite.h"
#include "uiparts/propedit/bagvaluescontainer.h"

class CDlgEditValComposite : public CDlgEditValueBaseTempl<CQorValueComposite, 7>, public CEditValueControlsHolder
{
public:
    CDlgEditValComposite();
    ~CDlgEditValComposite() override;

    // Takes null or any composite value (whatever its type number).
    int SetData(CQorValueComposite* value) override;
    using CDlgEditValueBaseTempl<CQorValueComposite, 7>::GetData;
    void SetDialogOptions(const CEditValueBaseOptions& options) override;
    void InitializeComponents() override;

    CWnd* GetParentWnd() override { return this; }
    CToolTipCtrl* GetToolTipCtrl() override { return m_pTooltip; }
    void OnControlCreated(CEditValueControl* control) override;
    void OnControlDestroyed(CEditValueControl* control) override;
    using CEditValueControlsHolder::GetControl;
    using CEditValueControlsHolder::GetNbControls;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    bool m_bDestroying = false;
    boost::intrusive_ptr<CQorPropertyBag> m_parentSection;
};
