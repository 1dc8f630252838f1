#include "uiparts/controls/qorcombobox.h"

#include <algorithm>

#include "platform/ui/dialog.h"
#include "platform/ui/msgmap.h"
#include "uiparts/controls/notifymessages.h"

// ---------------------------------------------------------- combo box

IMPLEMENT_DYNCREATE(CQorComboBox, CExtComboBox)

BEGIN_MESSAGE_MAP(CQorComboBox, CExtComboBox)
    ON_CONTROL_REFLECT_EX(CBN_DROPDOWN, &CQorComboBox::OnDropdown)
END_MESSAGE_MAP()

BOOL CQorComboBox::OnDropdown()
{
    if (m_bAutoDroppedWidth)
        RecalcDroppedWidth();
    return FALSE;
}

void CQorComboBox::RecalcDroppedWidth()
{
    if (!m_hWnd)
        return;
    const int count = static_cast<int>(SendMessage(CB_GETCOUNT));
    CClientDC dc(this);
    CFont* font = CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
    CFont* oldFont = dc.SelectObject(font);
    int width = 0;
    const int scrollBar = ::GetSystemMetrics(SM_CXVSCROLL);
    for (int i = 0; i < count; ++i) {
        CString text;
        GetLBText(i, text);
        SIZE size{0, 0};
        ::GetTextExtentPoint32(dc.GetSafeHdc(), text, text.GetLength(), &size);
        width = std::max(width, static_cast<int>(size.cx) + scrollBar);
    }
    SIZE zero{0, 0};
    ::GetTextExtentPoint32(dc.GetSafeHdc(), L"0", 1, &zero);
    width += zero.cx;
    dc.SelectObject(oldFont);
    SendMessage(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width));
}

// ------------------------------------------------------- options combo

IMPLEMENT_DYNAMIC(COptionsArrayCtrl, CQorComboBox)

BEGIN_MESSAGE_MAP(COptionsArrayCtrl, CQorComboBox)
    ON_WM_KILLFOCUS()
    ON_WM_SETFOCUS()
    ON_CONTROL_REFLECT_EX(CBN_SELCHANGE, &COptionsArrayCtrl::OnCbnSelchange)
END_MESSAGE_MAP()

void COptionsArrayCtrl::SetOptions(const CArray<COptionPair>& options, int valueMode)
{
    if (m_hWnd) {
        SendMessage(CB_RESETCONTENT);
        for (INT_PTR i = 0; i < options.GetSize(); ++i)
            SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(options[i].GetDescription().GetString()));
    }
    m_options.RemoveAll();
    for (INT_PTR i = 0; i < options.GetSize(); ++i)
        m_options.Add(options[i]);
    m_nValueMode = valueMode;
}

CString COptionsArrayCtrl::GetStringFromIndex(int n) const
{
    if (m_nValueMode) {
        for (INT_PTR i = 0; i < m_options.GetSize(); ++i)
            if (m_options[i].GetValue() == n)
                return m_options[i].GetDescription();
        return CString();
    }
    return n >= 0 && n < m_options.GetSize() ? m_options[n].GetDescription() : CString();
}

int COptionsArrayCtrl::GetIndexFromString(const CString& text) const
{
    for (INT_PTR i = 0; i < m_options.GetSize(); ++i)
        if (m_options[i].GetDescription() == text)
            return m_nValueMode ? m_options[i].GetValue() : static_cast<int>(i);
    return -1;
}

void COptionsArrayCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CQorComboBox::OnKillFocus(pNewWnd);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WMU_NOTIFYKILLFOCUS, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void COptionsArrayCtrl::OnSetFocus(CWnd* pOldWnd)
{
    CQorComboBox::OnSetFocus(pOldWnd);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WMU_NOTIFYSETFOCUS, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

BOOL COptionsArrayCtrl::OnCbnSelchange()
{
    if (CWnd* parent = GetParent())
        parent->UpdateData(m_nInfoOnly ? FALSE : TRUE);
    return FALSE;
}

void DDX_OptionsArray(CDataExchange* pDX, int nIDC, COptionsArrayCtrl& control, int& value)
{
    DDX_Control(pDX, nIDC, control);
    if (pDX->m_bFail)
        return;
    CString text = control.GetStringFromIndex(value);
    if (pDX->m_bSaveAndValidate || !text.IsEmpty()) {
        if (pDX->m_bSaveAndValidate) {
            // The selected entry's text; none selected reads as no option.
            const int selected = control.GetCurSel();
            text.Empty();
            if (selected >= 0)
                control.GetLBText(selected, text);
            value = control.GetIndexFromString(text);
        } else {
            DDX_CBStringExact(pDX, nIDC, text);
        }
    } else {
        control.SetCurSel(-1);
    }
}
