#include "sharedcore/dialogs/customeridrichedit.h"

#include <cstring>
#include <string>

#include "platform/ui/menu.h"
#include "platform/ui/msgmap.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

enum : UINT { kCopy = 1, kDoNotCall = 2, kPersonal = 3, kGlobal = 4 };
constexpr int kRightDoNotCall = 10;
// One paragraph with a right arrow at 18 points; "?" for readers without Unicode.
const char kArrowRtf[] = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs36 \\u8594?}";

DWORD ReadArrow(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given)
{
    auto* left = reinterpret_cast<std::string*>(cookie);
    const LONG n = std::min<LONG>(wanted, static_cast<LONG>(left->size()));
    std::memcpy(buffer, left->data(), static_cast<size_t>(n));
    left->erase(0, static_cast<size_t>(n));
    *given = n;
    return 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CCustomerIDRichEdit, CRichEditCtrl)
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

void CCustomerIDRichEdit::AppendText(const CString& text, bool bold)
{
    const long end = GetTextLength();
    SetSel(end, end);
    CHARFORMAT format{};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_SIZE | CFM_FACE | CFM_BOLD;
    format.yHeight = 300;
    format.dwEffects = bold ? CFE_BOLD : 0;
    SetSelectionCharFormat(format);
    ReplaceSel(text);
}

void CCustomerIDRichEdit::InsertArrow()
{
    const long end = GetTextLength();
    SetSel(end, end);
    std::string rtf = kArrowRtf;
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&rtf);
    stream.pfnCallback = &ReadArrow;
    StreamIn(SF_RTF | SFF_SELECTION, stream);
}

void CCustomerIDRichEdit::SetCallerInfoFont(CALLER_DATA& caller)
{
    caller.m_strCallerID = m_strCallerID;
    SetWindowText(L"");
    CString shown = GetDisplayANI();
    FindPhone(shown);
    if (GetHideCustomerNumber()) {
        AppendText(shown.IsEmpty() ? CString(L"Hidden!") : shown, false);
        return;
    }
    if (caller.m_strHelperID.IsEmpty()) {
        AppendText(shown.IsEmpty() ? caller.m_strCallerID : shown, false);
        return;
    }
    FindPhone(caller.m_strHelperID);
    AppendText(shown.IsEmpty() ? caller.m_strCallerID : shown, false);
    InsertArrow();
    AppendText(caller.m_strHelperID, true);
    PARAFORMAT paragraph{};
    paragraph.cbSize = sizeof(paragraph);
    paragraph.dwMask = PFM_ALIGNMENT;
    paragraph.wAlignment = PFA_CENTER;
    SetSel(0, -1);
    SetParaFormat(paragraph);
    SetSel(-1, -1);
    SetFocus();
}

void CCustomerIDRichEdit::OnContextMenu(CWnd*, CPoint point)
{
    if (!IsAgentLogged() || m_strCallerID.IsEmpty() || GetHideCustomerNumber())
        return;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kCopy, LoadSharedCoreString(IDS_ZUN_CALLER_COPY, L"Copy selection"));
    menu.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCWSTR>(nullptr));
    menu.AppendMenu(MF_STRING | (CanView(kRightDoNotCall) ? 0 : MF_GRAYED), kDoNotCall,
                    LoadSharedCoreString(IDS_ZUN_CALLER_DNC, L"Do not call again"));
    menu.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCWSTR>(nullptr));
    menu.AppendMenu(MF_STRING, kPersonal, LoadSharedCoreString(IDS_ZUN_CALLER_PERSONAL, L"Add to personal phonebook"));
    if (CanEditPhonebook())
        menu.AppendMenu(MF_STRING, kGlobal, LoadSharedCoreString(IDS_ZUN_CALLER_GLOBAL, L"Add to global phonebook"));
    if (point.x == -1 && point.y == -1)
        ::GetCursorPos(&point);
    switch (static_cast<UINT>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, point.x, point.y, this, nullptr))) {
    case kCopy:
        Copy();
        break;
    case kDoNotCall:
        OnAddDoNotCallNumber(m_strCallerID);
        break;
    case kPersonal:
        AgendaRequest(0, m_strCallerID);
        break;
    case kGlobal:
        AgendaRequest(1, m_strCallerID);
        break;
    default:
        break;
    }
}
