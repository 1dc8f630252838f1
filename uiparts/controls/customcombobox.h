#pragma once
// A combo box whose drop-down is any window the owner chooses (a list, a
// tree, a panel) and whose text part is an edit: the combo shows, places and
// hides the drop window, passes Enter and Escape to it and reports to its
// parent with the standard combo-box notifications.
#include "platform/ui/profuis.h"

inline constexpr UINT WM_CUSTOMCOMBO_SETCOMBO = 0x81F;
inline constexpr UINT WM_CUSTOMCOMBO_CANCEL = 0x820;
inline constexpr UINT WM_CUSTOMCOMBO_SELECTION = 0x821;
inline constexpr UINT IDC_CUSTOMCOMBO_BUTTON = 4317;
inline constexpr UINT IDC_CUSTOMCOMBO_EDIT = 4318;

class CCustomComboBoxEdit : public CExtEdit {
protected:
    BOOL OnSetFocusReflect();
    BOOL OnKillFocusReflect();
    DECLARE_MESSAGE_MAP()
};

class CCustomComboBoxButton : public CExtButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
};

class CCustomComboBox : public CWnd {
    DECLARE_DYNAMIC(CCustomComboBox)
public:
    CCustomComboBox() = default;
    ~CCustomComboBox() override;

    int Create(const RECT& rect, CWnd* parent, UINT id);
    int SubclassDlgItem(UINT id, CWnd* parent);
    int SetDroppedWnd(CWnd* window, BOOL autoDelete);
    void ShowDropDown(BOOL show);
    BOOL GetDroppedState() const { return m_bDropped; }
    void GetDroppedControlRect(RECT* rect);
    void SetWindowTextW(LPCWSTR text);
    CString GetWindowTextW() const;
    CWnd* GetEdit() const { return m_pEdit; }
    CCustomComboBoxButton& GetDropDownButton() { return m_button; }
    LRESULT SendParentComboMessage(UINT code);

    virtual void ShowDroppedWnd();
    virtual void HideDroppedWnd();
    virtual void OnCancel();
    virtual void OnSelection();
    virtual CWnd* CreateEditCtrl(UINT id, const CRect& rect);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SetDroppedState(BOOL dropped) { m_bDropped = dropped; }
    void CalculateDroppedRect(RECT* out);
    void DisplayDroppedWnd();
    BOOL CreateButton();
    BOOL CreateEdit();
    BOOL OnKeyDropdownActive(UINT message, UINT key);
    BOOL OnKeyDropdownInactive(UINT message, UINT key);
    void InvalidateParts();

    CWnd* m_pDropped = nullptr;
    BOOL m_bAutoDelete = FALSE;
    CWnd* m_pEdit = nullptr;
    CCustomComboBoxButton m_button;
    BOOL m_bDropped = FALSE;
};
