#include "sharedcore/dialogs/acdialoglist.h"

#include "platform/ui/msgmap.h"
#include "sharedcore/dialogs/dialogsres.h"

namespace {

// The left and top edges do not resize: the list hangs below its edit box.
constexpr int kFixedEdge = 30;

}  // namespace

BEGIN_MESSAGE_MAP(CACDialogList, CResizableDialog)
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

CACDialogList::CACDialogList(CWnd* parent) : CResizableDialog(IDD_ZUN_AC_LIST, parent) {}

UINT CACDialogList::SGetID()
{
    return IDD_ZUN_AC_LIST;
}

void CACDialogList::DoDataExchange(CDataExchange* pDX)
{
    CResizableDialog::DoDataExchange(pDX);
    if (!m_list.GetSafeHwnd())
        DDX_Control(pDX, IDC_ZUN_AC_LIST, m_list);
}

BOOL CACDialogList::OnInitDialog()
{
    CResizableDialog::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    m_list.MoveWindow(client);
    AddAnchor(IDC_ZUN_AC_LIST, CSize(0, 0), CSize(100, 100));
    return TRUE;
}

LRESULT CACDialogList::OnNcHitTest(CPoint point)
{
    CRect window;
    GetWindowRect(&window);
    if (point.x < window.left + kFixedEdge || point.y < window.top + kFixedEdge) {
        const LRESULT hit = CResizableDialog::OnNcHitTest(point);
        // Inside the client area the list still takes the mouse.
        return hit == HTCLIENT ? hit : HTNOWHERE;
    }
    return CResizableDialog::OnNcHitTest(point);
}

void CACDialogList::TellOwner(LPARAM key)
{
    if (m_pOwner != nullptr && m_pOwner->GetSafeHwnd())
        m_pOwner->SendMessage(WMU_AC_LIST_CHOICE, reinterpret_cast<WPARAM>(&m_strChosen), key);
}

BOOL CACDialogList::PreTranslateMessage(MSG* pMsg)
{
    switch (pMsg->message) {
    case WM_KEYDOWN:
        switch (pMsg->wParam) {
        case VK_RETURN: {
            m_strChosen.Empty();
            const int selected = m_list.GetCurSel();
            if (selected >= 0)
                m_list.GetText(selected, m_strChosen);
            TellOwner(VK_RETURN);
            return TRUE;
        }
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_UP:
        case VK_DOWN:
            m_strChosen.Empty();
            return CResizableDialog::PreTranslateMessage(pMsg);
        case VK_ESCAPE:
            m_strChosen.Empty();
            TellOwner(VK_ESCAPE);
            return TRUE;
        default:
            m_strChosen.Empty();
            TellOwner(static_cast<LPARAM>(pMsg->wParam));
            return FALSE;
        }
    case WM_CHAR:
        // Typing goes on in the owner's edit box.
        if (m_pOwner != nullptr && m_pOwner->GetSafeHwnd()) {
            m_pOwner->SendMessage(WM_CHAR, pMsg->wParam, pMsg->lParam);
            return TRUE;
        }
        break;
    case WM_LBUTTONDBLCLK:
        if (pMsg->hwnd == m_list.GetSafeHwnd()) {
            const int selected = m_list.GetCurSel();
            if (selected >= 0) {
                m_list.GetText(selected, m_strChosen);
                TellOwner(0);
            }
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CResizableDialog::PreTranslateMessage(pMsg);
}
