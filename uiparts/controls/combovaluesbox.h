#pragma once
// Drop windows for the custom combo box: a window that closes itself once the
// focus has left both it and its combo (accepting the selection then), and
// the values combo, which drops a one-column list of values and edits its
// text part with the editor of the values' type.
#include "uiparts/controls/customcombobox.h"
#include "uiparts/dialogs/listtoolbardlg.h"
#include "uiparts/propedit/stringdataconvertor.h"
#include "uiparts/reportlist/dlgselectlistcolumns.h"
#include "corevalues/values/qorvaluetype.h"

// Ties a window to the combo that drops it: Enter accepts, Escape cancels,
// losing the focus to another window accepts.
template <class T>
class CCustomComboDropWnd : public CFocusCloseWnd<T> {
public:
    using CFocusCloseWnd<T>::CFocusCloseWnd;

    virtual void OnComboCancel() {}
    virtual void OnComboSelection() {}
    virtual BOOL SetOwnerCombo(CCustomComboBox* combo)
    {
        m_pOwnerCombo = combo;
        return TRUE;
    }
    CCustomComboBox* GetOwnerCombo() const { return m_pOwnerCombo; }

    // Stays open while the focus is in the window or anywhere in its combo.
    BOOL ShouldClose() override
    {
        if (!CFocusCloseWnd<T>::ShouldClose())
            return FALSE;
        const HWND focus = ::GetFocus();
        if (!focus || !m_pOwnerCombo || !m_pOwnerCombo->GetSafeHwnd())
            return TRUE;
        CWnd* edit = m_pOwnerCombo->GetEdit();
        if (edit && edit->GetSafeHwnd() && (focus == edit->m_hWnd || ::IsChild(edit->m_hWnd, focus)))
            return FALSE;
        if (focus == m_pOwnerCombo->GetDropDownButton().GetSafeHwnd() || focus == m_pOwnerCombo->m_hWnd)
            return FALSE;
        return TRUE;
    }
    void CloseWnd() override
    {
        if (m_pOwnerCombo && m_pOwnerCombo->GetSafeHwnd())
            m_pOwnerCombo->OnSelection();
    }

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
            if (m_pOwnerCombo && m_pOwnerCombo->GetSafeHwnd())
                pMsg->wParam == VK_RETURN ? m_pOwnerCombo->OnSelection() : m_pOwnerCombo->OnCancel();
            if (CWnd* parent = this->GetParent())
                parent->SetFocus();
            return TRUE;
        }
        return T::PreTranslateMessage(pMsg);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = 0;
        if (this->AutoCloseMessage(message, wParam, lParam, result))
            return result;
        if (message == WM_CUSTOMCOMBO_SETCOMBO)
            return SetOwnerCombo(reinterpret_cast<CCustomComboBox*>(lParam));
        if (message == WM_CUSTOMCOMBO_CANCEL)
            OnComboCancel();
        else if (message == WM_CUSTOMCOMBO_SELECTION)
            OnComboSelection();
        return T::WindowProc(message, wParam, lParam);
    }

    CCustomComboBox* m_pOwnerCombo = nullptr;
};

// The values combo's list: one column, one item per distinct text
// (case-insensitive); selecting an item puts its text into the combo.
class CSelectValuesListCtrl : public CCustomComboDropWnd<CQorSingleColumnListCtrlT<CQorReportListCtrl>> {
public:
    CSelectValuesListCtrl() = default;

    BOOL Create(CWnd* parent, const CRect& rect, const CArray<boost::intrusive_ptr<CQorValue>>& values,
                const boost::intrusive_ptr<CStringDataConvertor>& convertor);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnItemChanged(NMLISTVIEW* info);
};

// A custom combo that drops a list of values and edits its text with the
// value editor of the values' type.
class CCustomComboValuesBox : public CCustomComboBox {
public:
    CCustomComboValuesBox() = default;
    ~CCustomComboValuesBox() override;

    void SetStringConvertor(const boost::intrusive_ptr<CStringDataConvertor>& convertor) { m_pConvertor = convertor; }
    const boost::intrusive_ptr<CStringDataConvertor>& GetStringConvertor() const { return m_pConvertor; }
    const CQorValueType& GetValueType() const { return m_valueType; }

    int Create(CWnd* parent, const CRect& rect, UINT id, const CArray<boost::intrusive_ptr<CQorValue>>& values,
               BOOL dropNow);
    CWnd* CreateEditCtrl(UINT id, const CRect& rect) override;

protected:
    CQorValueType m_valueType;
    boost::intrusive_ptr<CStringDataConvertor> m_pConvertor;
};
