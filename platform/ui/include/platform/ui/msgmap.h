#pragma once
// Message maps in MFC's spelling. Each entry converts its handler to the
// signature its message needs, so a handler with the wrong parameters or
// result is a compile-time error, and calls it through a thunk that unpacks
// the message's parameters. The handler may be a base class's member.
//
//   BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//       ON_WM_SIZE()
//       ON_BN_CLICKED(IDC_APPLY, &CMyDialog::OnApply)
//       ON_NOTIFY(NM_DBLCLK, IDC_LIST, &CMyDialog::OnDblClkList)
//       ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
//   END_MESSAGE_MAP()
#include "platform/ui/wnd.h"

class CListBox;

namespace platform::ui::mm {

CWnd* Wnd(HWND hwnd);
CDC* Dc(HDC hdc);
CScrollBar* ScrollBar(HWND hwnd);
CListBox* ListBox(HWND hwnd);
inline CPoint Pt(LPARAM l) { return CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l)); }
inline UINT Lo(WPARAM w) { return LOWORD(w); }
inline UINT Hi(WPARAM w) { return HIWORD(w); }
inline UINT KeyRepeat(LPARAM l) { return LOWORD(static_cast<DWORD_PTR>(l)); }
inline UINT KeyFlags(LPARAM l) { return HIWORD(static_cast<DWORD_PTR>(l)); }

template <class C>
C* T(CCmdTarget* t)
{
    return static_cast<C*>(t);
}

// The handler of an entry as the member pointer its signature asks for. The
// conversion is implicit, so a handler of a base class is taken, one of
// another signature or of an unrelated class is a compile-time error, and
// the signature picks among overloads.
template <class Sig>
constexpr Sig Handler(Sig handler)
{
    return handler;
}

// --- window messages
template <class C>
BOOL Void(CCmdTarget* t, MsgCall&, void (C::*F)())
{
    (T<C>(t)->*F)();
    return TRUE;
}
template <class C>
BOOL Create(CCmdTarget* t, MsgCall& c, int (C::*F)(LPCREATESTRUCT))
{
    c.result = (T<C>(t)->*F)(reinterpret_cast<LPCREATESTRUCT>(c.lParam));
    return TRUE;
}
template <class C>
BOOL Size(CCmdTarget* t, MsgCall& c, void (C::*F)(UINT, int, int))
{
    (T<C>(t)->*F)(static_cast<UINT>(c.wParam), GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam));
    return TRUE;
}
template <class C>
BOOL Sizing(CCmdTarget* t, MsgCall& c, void (C::*F)(UINT, LPRECT))
{
    (T<C>(t)->*F)(static_cast<UINT>(c.wParam), reinterpret_cast<LPRECT>(c.lParam));
    c.result = TRUE;
    return TRUE;
}
template <class C>
BOOL Move(CCmdTarget* t, MsgCall& c, void (C::*F)(int, int))
{
    (T<C>(t)->*F)(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam));
    return TRUE;
}
template <class C>
BOOL EraseBkgnd(CCmdTarget* t, MsgCall& c, BOOL (C::*F)(CDC*))
{
    c.result = (T<C>(t)->*F)(Dc(reinterpret_cast<HDC>(c.wParam)));
    return TRUE;
}
template <class C>
BOOL Timer(CCmdTarget* t, MsgCall& c, void (C::*F)(UINT_PTR))
{
    (T<C>(t)->*F)(static_cast<UINT_PTR>(c.wParam));
    return TRUE;
}
template <class C>
BOOL ShowWindow(CCmdTarget* t, MsgCall& c, void (C::*F)(BOOL, UINT))
{
    (T<C>(t)->*F)(static_cast<BOOL>(c.wParam), static_cast<UINT>(c.lParam));
    return TRUE;
}
template <class C>
BOOL WndArg(CCmdTarget* t, MsgCall& c, void (C::*F)(CWnd*))
{
    (T<C>(t)->*F)(Wnd(reinterpret_cast<HWND>(c.wParam)));
    return TRUE;
}
template <class C>
BOOL WndArgL(CCmdTarget* t, MsgCall& c, void (C::*F)(CWnd*))
{
    (T<C>(t)->*F)(Wnd(reinterpret_cast<HWND>(c.lParam)));
    return TRUE;
}
template <class C>
BOOL Mouse(CCmdTarget* t, MsgCall& c, void (C::*F)(UINT, CPoint))
{
    (T<C>(t)->*F)(static_cast<UINT>(c.wParam), Pt(c.lParam));
    return TRUE;
}
template <class C>
BOOL MouseWheel(CCmdTarget* t, MsgCall& c, BOOL (C::*F)(UINT, short, CPoint))
{
    c.result = (T<C>(t)->*F)(Lo(c.wParam), static_cast<short>(Hi(c.wParam)), Pt(c.lParam));
    return TRUE;
}
template <class C>
BOOL Key(CCmdTarget* t, MsgCall& c, void (C::*F)(UINT, UINT, UINT))
{
    (T<C>(t)->*F)(static_cast<UINT>(c.wParam), KeyRepeat(c.lParam), KeyFlags(c.lParam));
    return TRUE;
}
template <class C>
BOOL SysCommand(CCmdTarget* t, MsgCall& c, void (C::*F)(UINT, LPARAM))
{
    (T<C>(t)->*F)(static_cast<UINT>(c.wParam), c.lParam);
    return TRUE;
}
template <class C>
BOOL ContextMenu(CCmdTarget* t, MsgCall& c, void (C::*F)(CWnd*, CPoint))
{
    (T<C>(t)->*F)(Wnd(reinterpret_cast<HWND>(c.wParam)), Pt(c.lParam));
    return TRUE;
}
template <class C>
BOOL SetCursor(CCmdTarget* t, MsgCall& c, BOOL (C::*F)(CWnd*, UINT, UINT))
{
    c.result = (T<C>(t)->*F)(Wnd(reinterpret_cast<HWND>(c.wParam)), Lo(static_cast<WPARAM>(c.lParam)),
                             Hi(static_cast<WPARAM>(c.lParam)));
    return TRUE;
}
template <class C>
BOOL MinMax(CCmdTarget* t, MsgCall& c, void (C::*F)(MINMAXINFO*))
{
    (T<C>(t)->*F)(reinterpret_cast<MINMAXINFO*>(c.lParam));
    return TRUE;
}
template <class C>
BOOL CtlColor(CCmdTarget* t, MsgCall& c, HBRUSH (C::*F)(CDC*, CWnd*, UINT))
{
    UINT type = c.message >= WM_CTLCOLORMSGBOX && c.message <= WM_CTLCOLORSTATIC ? c.message - WM_CTLCOLORMSGBOX
                                                                                   : CTLCOLOR_DLG;
    c.result = reinterpret_cast<LRESULT>(
        (T<C>(t)->*F)(Dc(reinterpret_cast<HDC>(c.wParam)), Wnd(reinterpret_cast<HWND>(c.lParam)), type));
    return TRUE;
}
template <class C>
BOOL CtlColorReflect(CCmdTarget* t, MsgCall& c, HBRUSH (C::*F)(CDC*, UINT))
{
    auto* ctl = reinterpret_cast<AFX_CTLCOLOR*>(c.lParam);
    HBRUSH brush = (T<C>(t)->*F)(Dc(ctl->hDC), ctl->nCtlType);
    if (!brush)
        return FALSE;
    c.result = reinterpret_cast<LRESULT>(brush);
    return TRUE;
}
template <class C, class S>
BOOL ItemStruct(CCmdTarget* t, MsgCall& c, void (C::*F)(int, S*))
{
    (T<C>(t)->*F)(static_cast<int>(c.wParam), reinterpret_cast<S*>(c.lParam));
    c.result = TRUE;
    return TRUE;
}
template <class C, class S>
BOOL ItemStructReflect(CCmdTarget* t, MsgCall& c, void (C::*F)(S*))
{
    (T<C>(t)->*F)(reinterpret_cast<S*>(c.lParam));
    c.result = TRUE;
    return TRUE;
}
template <class C>
BOOL CompareItem(CCmdTarget* t, MsgCall& c, int (C::*F)(int, LPCOMPAREITEMSTRUCT))
{
    c.result = (T<C>(t)->*F)(static_cast<int>(c.wParam), reinterpret_cast<LPCOMPAREITEMSTRUCT>(c.lParam));
    return TRUE;
}
template <class C>
BOOL CompareItemReflect(CCmdTarget* t, MsgCall& c, int (C::*F)(LPCOMPAREITEMSTRUCT))
{
    c.result = (T<C>(t)->*F)(reinterpret_cast<LPCOMPAREITEMSTRUCT>(c.lParam));
    return TRUE;
}
template <class C>
BOOL KeyToItem(CCmdTarget* t, MsgCall& c, int (C::*F)(UINT, CListBox*, UINT))
{
    c.result = (T<C>(t)->*F)(Lo(c.wParam), ListBox(reinterpret_cast<HWND>(c.lParam)), Hi(c.wParam));
    return TRUE;
}
template <class C>
BOOL KeyToItemReflect(CCmdTarget* t, MsgCall& c, int (C::*F)(UINT, UINT))
{
    c.result = (T<C>(t)->*F)(Lo(c.wParam), Hi(c.wParam));
    return TRUE;
}
template <class C>
BOOL Scroll(CCmdTarget* t, MsgCall& c, void (C::*F)(UINT, UINT, CScrollBar*))
{
    (T<C>(t)->*F)(Lo(c.wParam), Hi(c.wParam), ScrollBar(reinterpret_cast<HWND>(c.lParam)));
    return TRUE;
}
template <class C>
BOOL ScrollReflect(CCmdTarget* t, MsgCall& c, void (C::*F)(UINT, UINT))
{
    (T<C>(t)->*F)(Lo(c.wParam), Hi(c.wParam));
    return TRUE;
}
template <class C>
BOOL ParentNotify(CCmdTarget* t, MsgCall& c, void (C::*F)(UINT, LPARAM))
{
    (T<C>(t)->*F)(static_cast<UINT>(c.wParam), c.lParam);
    return TRUE;
}
template <class C>
BOOL NcHitTest(CCmdTarget* t, MsgCall& c, LRESULT (C::*F)(CPoint))
{
    c.result = (T<C>(t)->*F)(Pt(c.lParam));
    return TRUE;
}
template <class C>
BOOL NcCalcSize(CCmdTarget* t, MsgCall& c, void (C::*F)(BOOL, NCCALCSIZE_PARAMS*))
{
    (T<C>(t)->*F)(static_cast<BOOL>(c.wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(c.lParam));
    return TRUE;
}
template <class C>
BOOL BoolArg(CCmdTarget* t, MsgCall& c, BOOL (C::*F)(BOOL))
{
    c.result = (T<C>(t)->*F)(static_cast<BOOL>(c.wParam));
    return TRUE;
}
template <class C>
BOOL VoidBoolArg(CCmdTarget* t, MsgCall& c, void (C::*F)(BOOL))
{
    (T<C>(t)->*F)(static_cast<BOOL>(c.wParam));
    return TRUE;
}
template <class C>
BOOL BoolVoid(CCmdTarget* t, MsgCall& c, BOOL (C::*F)())
{
    c.result = (T<C>(t)->*F)();
    return TRUE;
}
template <class C>
BOOL WindowPos(CCmdTarget* t, MsgCall& c, void (C::*F)(WINDOWPOS*))
{
    (T<C>(t)->*F)(reinterpret_cast<WINDOWPOS*>(c.lParam));
    return TRUE;
}
template <class C>
BOOL Activate(CCmdTarget* t, MsgCall& c, void (C::*F)(UINT, CWnd*, BOOL))
{
    (T<C>(t)->*F)(Lo(c.wParam), Wnd(reinterpret_cast<HWND>(c.lParam)), static_cast<BOOL>(Hi(c.wParam)));
    return TRUE;
}
template <class C>
BOOL ActivateApp(CCmdTarget* t, MsgCall& c, void (C::*F)(BOOL, DWORD))
{
    (T<C>(t)->*F)(static_cast<BOOL>(c.wParam), static_cast<DWORD>(c.lParam));
    return TRUE;
}
template <class C>
BOOL UintVoid(CCmdTarget* t, MsgCall& c, UINT (C::*F)())
{
    c.result = static_cast<LRESULT>((T<C>(t)->*F)());
    return TRUE;
}
template <class C>
BOOL MouseActivate(CCmdTarget* t, MsgCall& c, int (C::*F)(CWnd*, UINT, UINT))
{
    c.result = (T<C>(t)->*F)(Wnd(reinterpret_cast<HWND>(c.wParam)), Lo(static_cast<WPARAM>(c.lParam)),
                             Hi(static_cast<WPARAM>(c.lParam)));
    return TRUE;
}
template <class C>
BOOL HelpInfo(CCmdTarget* t, MsgCall& c, BOOL (C::*F)(HELPINFO*))
{
    c.result = (T<C>(t)->*F)(reinterpret_cast<HELPINFO*>(c.lParam));
    return TRUE;
}
template <class C>
BOOL SettingChange(CCmdTarget* t, MsgCall& c, void (C::*F)(UINT, LPCWSTR))
{
    (T<C>(t)->*F)(static_cast<UINT>(c.wParam), reinterpret_cast<LPCWSTR>(c.lParam));
    return TRUE;
}
template <class C>
BOOL CopyData(CCmdTarget* t, MsgCall& c, BOOL (C::*F)(CWnd*, COPYDATASTRUCT*))
{
    c.result = (T<C>(t)->*F)(Wnd(reinterpret_cast<HWND>(c.wParam)), reinterpret_cast<COPYDATASTRUCT*>(c.lParam));
    return TRUE;
}
template <class C>
BOOL QueryDragIcon(CCmdTarget* t, MsgCall& c, HCURSOR (C::*F)())
{
    c.result = reinterpret_cast<LRESULT>((T<C>(t)->*F)());
    return TRUE;
}
template <class C>
BOOL StyleChange(CCmdTarget* t, MsgCall& c, void (C::*F)(int, STYLESTRUCT*))
{
    (T<C>(t)->*F)(static_cast<int>(c.wParam), reinterpret_cast<STYLESTRUCT*>(c.lParam));
    return TRUE;
}
template <class C>
BOOL EnterIdle(CCmdTarget* t, MsgCall& c, void (C::*F)(UINT, CWnd*))
{
    (T<C>(t)->*F)(static_cast<UINT>(c.wParam), Wnd(reinterpret_cast<HWND>(c.lParam)));
    return TRUE;
}
template <class C>
BOOL DropFiles(CCmdTarget* t, MsgCall& c, void (C::*F)(HANDLE))
{
    (T<C>(t)->*F)(reinterpret_cast<HANDLE>(c.wParam));
    return TRUE;
}
template <class C>
BOOL LresultVoid(CCmdTarget* t, MsgCall& c, LRESULT (C::*F)())
{
    c.result = (T<C>(t)->*F)();
    return TRUE;
}

// --- ON_MESSAGE and friends
template <class C>
BOOL Message(CCmdTarget* t, MsgCall& c, LRESULT (C::*F)(WPARAM, LPARAM))
{
    c.result = (T<C>(t)->*F)(c.wParam, c.lParam);
    return TRUE;
}
template <class C>
BOOL VoidMessage(CCmdTarget* t, MsgCall& c, void (C::*F)(WPARAM, LPARAM))
{
    (T<C>(t)->*F)(c.wParam, c.lParam);
    return TRUE;
}

// --- commands and notifications
template <class C>
BOOL Command(CCmdTarget* t, MsgCall&, void (C::*F)())
{
    (T<C>(t)->*F)();
    return TRUE;
}
template <class C>
BOOL CommandEx(CCmdTarget* t, MsgCall& c, BOOL (C::*F)(UINT))
{
    return (T<C>(t)->*F)(c.nID);
}
template <class C>
BOOL CommandRange(CCmdTarget* t, MsgCall& c, void (C::*F)(UINT))
{
    (T<C>(t)->*F)(c.nID);
    return TRUE;
}
template <class C>
BOOL CommandReflectEx(CCmdTarget* t, MsgCall&, BOOL (C::*F)())
{
    return (T<C>(t)->*F)();
}
template <class C>
BOOL UpdateUI(CCmdTarget* t, MsgCall& c, void (C::*F)(CCmdUI*))
{
    auto* ui = static_cast<CCmdUI*>(c.pExtra);
    ui->m_bContinueRouting = FALSE;
    (T<C>(t)->*F)(ui);
    return !ui->m_bContinueRouting;
}
template <class C>
BOOL Notify(CCmdTarget* t, MsgCall& c, void (C::*F)(NMHDR*, LRESULT*))
{
    auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
    (T<C>(t)->*F)(n->pNMHDR, n->pResult);
    return TRUE;
}
template <class C>
BOOL NotifyReflectEx(CCmdTarget* t, MsgCall& c, BOOL (C::*F)(NMHDR*, LRESULT*))
{
    auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
    return (T<C>(t)->*F)(n->pNMHDR, n->pResult);
}
template <class C>
BOOL NotifyRange(CCmdTarget* t, MsgCall& c, void (C::*F)(UINT, NMHDR*, LRESULT*))
{
    auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
    (T<C>(t)->*F)(c.nID, n->pNMHDR, n->pResult);
    return TRUE;
}
template <class C>
BOOL NotifyEx(CCmdTarget* t, MsgCall& c, BOOL (C::*F)(UINT, NMHDR*, LRESULT*))
{
    auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
    return (T<C>(t)->*F)(c.nID, n->pNMHDR, n->pResult);
}

}  // namespace platform::ui::mm

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                  \
    {                                                                                \
        using ThisClass [[maybe_unused]] = theClass;  /* unused by an empty map */   \
        using TheBaseClass = baseClass;                                              \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define BEGIN_TEMPLATE_MESSAGE_MAP(theClass, type_name, baseClass)           \
    template <typename type_name>                                            \
    const AFX_MSGMAP* theClass<type_name>::GetMessageMap() const             \
    {                                                                        \
        return GetThisMessageMap();                                          \
    }                                                                        \
    template <typename type_name>                                            \
    const AFX_MSGMAP* theClass<type_name>::GetThisMessageMap()               \
    {                                                                        \
        using ThisClass [[maybe_unused]] = theClass<type_name>;              \
        using TheBaseClass = baseClass;                                      \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                  \
    {0, 0, 0, 0, nullptr, nullptr}                                                         \
    }                                                                                      \
    ;                                                                                      \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                    \
    }

// The entry's call: thunk `kind` unpacks the message for handler `fn`, which
// must convert implicitly to `sig` (a member of ThisClass or of one of its
// bases with exactly that signature).
#define PLATFORM_MM_THUNK(kind, sig, fn)                                                 \
    [](CCmdTarget* target_, ::platform::ui::MsgCall& call_) -> BOOL {                    \
        return ::platform::ui::mm::kind<ThisClass>(target_, call_,                       \
                                                   ::platform::ui::mm::Handler<sig>(fn)); \
    }
// An entry calling thunk `kind` with the handler `fn` checked against `sig`.
#define PLATFORM_MM_ENTRY(msg, code, id, lastId, kind, sig, fn)                                              \
    {static_cast<UINT>(msg), static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(lastId), nullptr, \
     PLATFORM_MM_THUNK(kind, sig, fn)},
#define PLATFORM_MM_WM(msg, kind, sig, fn) PLATFORM_MM_ENTRY(msg, 0, 0, 0, kind, sig, &ThisClass::fn)

// --- window messages
#define ON_WM_CREATE() PLATFORM_MM_WM(WM_CREATE, Create, int (ThisClass::*)(LPCREATESTRUCT), OnCreate)
#define ON_WM_DESTROY() PLATFORM_MM_WM(WM_DESTROY, Void, void (ThisClass::*)(), OnDestroy)
#define ON_WM_NCDESTROY() PLATFORM_MM_WM(WM_NCDESTROY, Void, void (ThisClass::*)(), OnNcDestroy)
#define ON_WM_CLOSE() PLATFORM_MM_WM(WM_CLOSE, Void, void (ThisClass::*)(), OnClose)
#define ON_WM_SIZE() PLATFORM_MM_WM(WM_SIZE, Size, void (ThisClass::*)(UINT, int, int), OnSize)
#define ON_WM_SIZING() PLATFORM_MM_WM(WM_SIZING, Sizing, void (ThisClass::*)(UINT, LPRECT), OnSizing)
#define ON_WM_MOVE() PLATFORM_MM_WM(WM_MOVE, Move, void (ThisClass::*)(int, int), OnMove)
#define ON_WM_MOVING() PLATFORM_MM_WM(WM_MOVING, Sizing, void (ThisClass::*)(UINT, LPRECT), OnMoving)
#define ON_WM_PAINT() PLATFORM_MM_WM(WM_PAINT, Void, void (ThisClass::*)(), OnPaint)
#define ON_WM_NCPAINT() PLATFORM_MM_WM(WM_NCPAINT, Void, void (ThisClass::*)(), OnNcPaint)
#define ON_WM_ERASEBKGND() PLATFORM_MM_WM(WM_ERASEBKGND, EraseBkgnd, BOOL (ThisClass::*)(CDC*), OnEraseBkgnd)
#define ON_WM_TIMER() PLATFORM_MM_WM(WM_TIMER, Timer, void (ThisClass::*)(UINT_PTR), OnTimer)
#define ON_WM_SHOWWINDOW() PLATFORM_MM_WM(WM_SHOWWINDOW, ShowWindow, void (ThisClass::*)(BOOL, UINT), OnShowWindow)
#define ON_WM_SETFOCUS() PLATFORM_MM_WM(WM_SETFOCUS, WndArg, void (ThisClass::*)(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() PLATFORM_MM_WM(WM_KILLFOCUS, WndArg, void (ThisClass::*)(CWnd*), OnKillFocus)
#define ON_WM_LBUTTONDOWN() PLATFORM_MM_WM(WM_LBUTTONDOWN, Mouse, void (ThisClass::*)(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() PLATFORM_MM_WM(WM_LBUTTONUP, Mouse, void (ThisClass::*)(UINT, CPoint), OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() \
    PLATFORM_MM_WM(WM_LBUTTONDBLCLK, Mouse, void (ThisClass::*)(UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() PLATFORM_MM_WM(WM_RBUTTONDOWN, Mouse, void (ThisClass::*)(UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP() PLATFORM_MM_WM(WM_RBUTTONUP, Mouse, void (ThisClass::*)(UINT, CPoint), OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() \
    PLATFORM_MM_WM(WM_RBUTTONDBLCLK, Mouse, void (ThisClass::*)(UINT, CPoint), OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() PLATFORM_MM_WM(WM_MBUTTONDOWN, Mouse, void (ThisClass::*)(UINT, CPoint), OnMButtonDown)
#define ON_WM_MBUTTONUP() PLATFORM_MM_WM(WM_MBUTTONUP, Mouse, void (ThisClass::*)(UINT, CPoint), OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() \
    PLATFORM_MM_WM(WM_MBUTTONDBLCLK, Mouse, void (ThisClass::*)(UINT, CPoint), OnMButtonDblClk)
#define ON_WM_MOUSEMOVE() PLATFORM_MM_WM(WM_MOUSEMOVE, Mouse, void (ThisClass::*)(UINT, CPoint), OnMouseMove)
#define ON_WM_MOUSEWHEEL() \
    PLATFORM_MM_WM(WM_MOUSEWHEEL, MouseWheel, BOOL (ThisClass::*)(UINT, short, CPoint), OnMouseWheel)
#define ON_WM_MOUSELEAVE() PLATFORM_MM_WM(WM_MOUSELEAVE, Void, void (ThisClass::*)(), OnMouseLeave)
#define ON_WM_MOUSEHOVER() PLATFORM_MM_WM(WM_MOUSEHOVER, Mouse, void (ThisClass::*)(UINT, CPoint), OnMouseHover)
#define ON_WM_KEYDOWN() PLATFORM_MM_WM(WM_KEYDOWN, Key, void (ThisClass::*)(UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() PLATFORM_MM_WM(WM_KEYUP, Key, void (ThisClass::*)(UINT, UINT, UINT), OnKeyUp)
#define ON_WM_CHAR() PLATFORM_MM_WM(WM_CHAR, Key, void (ThisClass::*)(UINT, UINT, UINT), OnChar)
#define ON_WM_SYSKEYDOWN() PLATFORM_MM_WM(WM_SYSKEYDOWN, Key, void (ThisClass::*)(UINT, UINT, UINT), OnSysKeyDown)
#define ON_WM_SYSKEYUP() PLATFORM_MM_WM(WM_SYSKEYUP, Key, void (ThisClass::*)(UINT, UINT, UINT), OnSysKeyUp)
#define ON_WM_SYSCHAR() PLATFORM_MM_WM(WM_SYSCHAR, Key, void (ThisClass::*)(UINT, UINT, UINT), OnSysChar)
#define ON_WM_SYSCOMMAND() PLATFORM_MM_WM(WM_SYSCOMMAND, SysCommand, void (ThisClass::*)(UINT, LPARAM), OnSysCommand)
#define ON_WM_CONTEXTMENU() \
    PLATFORM_MM_WM(WM_CONTEXTMENU, ContextMenu, void (ThisClass::*)(CWnd*, CPoint), OnContextMenu)
#define ON_WM_SETCURSOR() \
    PLATFORM_MM_WM(WM_SETCURSOR, SetCursor, BOOL (ThisClass::*)(CWnd*, UINT, UINT), OnSetCursor)
#define ON_WM_GETMINMAXINFO() \
    PLATFORM_MM_WM(WM_GETMINMAXINFO, MinMax, void (ThisClass::*)(MINMAXINFO*), OnGetMinMaxInfo)
#define ON_WM_CTLCOLOR() PLATFORM_MM_WM(WM_CTLCOLOR, CtlColor, HBRUSH (ThisClass::*)(CDC*, CWnd*, UINT), OnCtlColor)
#define ON_WM_CTLCOLOR_REFLECT()                                                                          \
    PLATFORM_MM_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, CtlColorReflect, HBRUSH (ThisClass::*)(CDC*, UINT), \
                      &ThisClass::CtlColor)
#define ON_WM_DRAWITEM()                                                                  \
    PLATFORM_MM_ENTRY(WM_DRAWITEM, 0, 0, 0, ItemStruct,                                   \
                      void (ThisClass::*)(int, LPDRAWITEMSTRUCT), &ThisClass::OnDrawItem)
#define ON_WM_DRAWITEM_REFLECT()                                                   \
    PLATFORM_MM_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0, ItemStructReflect,   \
                      void (ThisClass::*)(LPDRAWITEMSTRUCT), &ThisClass::DrawItem)
#define ON_WM_MEASUREITEM()                                                                     \
    PLATFORM_MM_ENTRY(WM_MEASUREITEM, 0, 0, 0, ItemStruct,                                      \
                      void (ThisClass::*)(int, LPMEASUREITEMSTRUCT), &ThisClass::OnMeasureItem)
#define ON_WM_MEASUREITEM_REFLECT()                                                      \
    PLATFORM_MM_ENTRY(WM_REFLECT_BASE + WM_MEASUREITEM, 0, 0, 0, ItemStructReflect,      \
                      void (ThisClass::*)(LPMEASUREITEMSTRUCT), &ThisClass::MeasureItem)
#define ON_WM_DELETEITEM()                                                                    \
    PLATFORM_MM_ENTRY(WM_DELETEITEM, 0, 0, 0, ItemStruct,                                     \
                      void (ThisClass::*)(int, LPDELETEITEMSTRUCT), &ThisClass::OnDeleteItem)
#define ON_WM_DELETEITEM_REFLECT()                                                     \
    PLATFORM_MM_ENTRY(WM_REFLECT_BASE + WM_DELETEITEM, 0, 0, 0, ItemStructReflect,     \
                      void (ThisClass::*)(LPDELETEITEMSTRUCT), &ThisClass::DeleteItem)
#define ON_WM_COMPAREITEM() \
    PLATFORM_MM_WM(WM_COMPAREITEM, CompareItem, int (ThisClass::*)(int, LPCOMPAREITEMSTRUCT), OnCompareItem)
#define ON_WM_COMPAREITEM_REFLECT()                                                                   \
    PLATFORM_MM_ENTRY(WM_REFLECT_BASE + WM_COMPAREITEM, 0, 0, 0, CompareItemReflect,                  \
                      int (ThisClass::*)(LPCOMPAREITEMSTRUCT), &ThisClass::CompareItem)
#define ON_WM_CHARTOITEM() \
    PLATFORM_MM_WM(WM_CHARTOITEM, KeyToItem, int (ThisClass::*)(UINT, CListBox*, UINT), OnCharToItem)
#define ON_WM_VKEYTOITEM() \
    PLATFORM_MM_WM(WM_VKEYTOITEM, KeyToItem, int (ThisClass::*)(UINT, CListBox*, UINT), OnVKeyToItem)
#define ON_WM_CHARTOITEM_REFLECT()                                                                          \
    PLATFORM_MM_ENTRY(WM_REFLECT_BASE + WM_CHARTOITEM, 0, 0, 0, KeyToItemReflect, int (ThisClass::*)(UINT, UINT), \
                      &ThisClass::CharToItem)
#define ON_WM_VKEYTOITEM_REFLECT()                                                                          \
    PLATFORM_MM_ENTRY(WM_REFLECT_BASE + WM_VKEYTOITEM, 0, 0, 0, KeyToItemReflect, int (ThisClass::*)(UINT, UINT), \
                      &ThisClass::VKeyToItem)
#define ON_WM_HSCROLL() PLATFORM_MM_WM(WM_HSCROLL, Scroll, void (ThisClass::*)(UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_VSCROLL() PLATFORM_MM_WM(WM_VSCROLL, Scroll, void (ThisClass::*)(UINT, UINT, CScrollBar*), OnVScroll)
#define ON_WM_HSCROLL_REFLECT()                                                                       \
    PLATFORM_MM_ENTRY(WM_REFLECT_BASE + WM_HSCROLL, 0, 0, 0, ScrollReflect, void (ThisClass::*)(UINT, UINT), \
                      &ThisClass::HScroll)
#define ON_WM_VSCROLL_REFLECT()                                                                       \
    PLATFORM_MM_ENTRY(WM_REFLECT_BASE + WM_VSCROLL, 0, 0, 0, ScrollReflect, void (ThisClass::*)(UINT, UINT), \
                      &ThisClass::VScroll)
#define ON_WM_PARENTNOTIFY() \
    PLATFORM_MM_WM(WM_PARENTNOTIFY, ParentNotify, void (ThisClass::*)(UINT, LPARAM), OnParentNotify)
#define ON_WM_PARENTNOTIFY_REFLECT()                                                                          \
    PLATFORM_MM_ENTRY(WM_REFLECT_BASE + WM_PARENTNOTIFY, 0, 0, 0, ParentNotify, void (ThisClass::*)(UINT, LPARAM), \
                      &ThisClass::ParentNotify)
#define ON_WM_NCHITTEST() PLATFORM_MM_WM(WM_NCHITTEST, NcHitTest, LRESULT (ThisClass::*)(CPoint), OnNcHitTest)
#define ON_WM_NCCALCSIZE() \
    PLATFORM_MM_WM(WM_NCCALCSIZE, NcCalcSize, void (ThisClass::*)(BOOL, NCCALCSIZE_PARAMS*), OnNcCalcSize)
#define ON_WM_NCACTIVATE() PLATFORM_MM_WM(WM_NCACTIVATE, BoolArg, BOOL (ThisClass::*)(BOOL), OnNcActivate)
#define ON_WM_NCLBUTTONDOWN() \
    PLATFORM_MM_WM(WM_NCLBUTTONDOWN, Mouse, void (ThisClass::*)(UINT, CPoint), OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() PLATFORM_MM_WM(WM_NCLBUTTONUP, Mouse, void (ThisClass::*)(UINT, CPoint), OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() \
    PLATFORM_MM_WM(WM_NCLBUTTONDBLCLK, Mouse, void (ThisClass::*)(UINT, CPoint), OnNcLButtonDblClk)
#define ON_WM_NCMOUSEMOVE() PLATFORM_MM_WM(WM_NCMOUSEMOVE, Mouse, void (ThisClass::*)(UINT, CPoint), OnNcMouseMove)
#define ON_WM_WINDOWPOSCHANGING() \
    PLATFORM_MM_WM(WM_WINDOWPOSCHANGING, WindowPos, void (ThisClass::*)(WINDOWPOS*), OnWindowPosChanging)
#define ON_WM_WINDOWPOSCHANGED() \
    PLATFORM_MM_WM(WM_WINDOWPOSCHANGED, WindowPos, void (ThisClass::*)(WINDOWPOS*), OnWindowPosChanged)
#define ON_WM_ACTIVATE() PLATFORM_MM_WM(WM_ACTIVATE, Activate, void (ThisClass::*)(UINT, CWnd*, BOOL), OnActivate)
#define ON_WM_ACTIVATEAPP() \
    PLATFORM_MM_WM(WM_ACTIVATEAPP, ActivateApp, void (ThisClass::*)(BOOL, DWORD), OnActivateApp)
#define ON_WM_GETDLGCODE() PLATFORM_MM_WM(WM_GETDLGCODE, UintVoid, UINT (ThisClass::*)(), OnGetDlgCode)
#define ON_WM_MOUSEACTIVATE() \
    PLATFORM_MM_WM(WM_MOUSEACTIVATE, MouseActivate, int (ThisClass::*)(CWnd*, UINT, UINT), OnMouseActivate)
#define ON_WM_ENABLE() PLATFORM_MM_WM(WM_ENABLE, VoidBoolArg, void (ThisClass::*)(BOOL), OnEnable)
#define ON_WM_CAPTURECHANGED() \
    PLATFORM_MM_WM(WM_CAPTURECHANGED, WndArgL, void (ThisClass::*)(CWnd*), OnCaptureChanged)
#define ON_WM_HELPINFO() PLATFORM_MM_WM(WM_HELP, HelpInfo, BOOL (ThisClass::*)(HELPINFO*), OnHelpInfo)
#define ON_WM_SETTINGCHANGE() \
    PLATFORM_MM_WM(WM_SETTINGCHANGE, SettingChange, void (ThisClass::*)(UINT, LPCWSTR), OnSettingChange)
#define ON_WM_SYSCOLORCHANGE() PLATFORM_MM_WM(WM_SYSCOLORCHANGE, Void, void (ThisClass::*)(), OnSysColorChange)
#define ON_WM_TIMECHANGE() PLATFORM_MM_WM(WM_TIMECHANGE, Void, void (ThisClass::*)(), OnTimeChange)
#define ON_WM_COPYDATA() \
    PLATFORM_MM_WM(WM_COPYDATA, CopyData, BOOL (ThisClass::*)(CWnd*, COPYDATASTRUCT*), OnCopyData)
#define ON_WM_QUERYDRAGICON() \
    PLATFORM_MM_WM(WM_QUERYDRAGICON, QueryDragIcon, HCURSOR (ThisClass::*)(), OnQueryDragIcon)
#define ON_WM_CANCELMODE() PLATFORM_MM_WM(WM_CANCELMODE, Void, void (ThisClass::*)(), OnCancelMode)
#define ON_WM_STYLECHANGING() \
    PLATFORM_MM_WM(WM_STYLECHANGING, StyleChange, void (ThisClass::*)(int, STYLESTRUCT*), OnStyleChanging)
#define ON_WM_STYLECHANGED() \
    PLATFORM_MM_WM(WM_STYLECHANGED, StyleChange, void (ThisClass::*)(int, STYLESTRUCT*), OnStyleChanged)
#define ON_WM_ENTERIDLE() PLATFORM_MM_WM(WM_ENTERIDLE, EnterIdle, void (ThisClass::*)(UINT, CWnd*), OnEnterIdle)
#define ON_WM_ENTERSIZEMOVE() PLATFORM_MM_WM(WM_ENTERSIZEMOVE, Void, void (ThisClass::*)(), OnEnterSizeMove)
#define ON_WM_EXITSIZEMOVE() PLATFORM_MM_WM(WM_EXITSIZEMOVE, Void, void (ThisClass::*)(), OnExitSizeMove)
#define ON_WM_QUERYENDSESSION() \
    PLATFORM_MM_WM(WM_QUERYENDSESSION, BoolVoid, BOOL (ThisClass::*)(), OnQueryEndSession)
#define ON_WM_ENDSESSION() PLATFORM_MM_WM(WM_ENDSESSION, VoidBoolArg, void (ThisClass::*)(BOOL), OnEndSession)
#define ON_WM_DROPFILES() PLATFORM_MM_WM(WM_DROPFILES, DropFiles, void (ThisClass::*)(HANDLE), OnDropFiles)
#define ON_WM_THEMECHANGED() PLATFORM_MM_WM(WM_THEMECHANGED, LresultVoid, LRESULT (ThisClass::*)(), OnThemeChanged)

// --- user messages
#define ON_MESSAGE(message, memberFxn) \
    PLATFORM_MM_ENTRY(message, 0, 0, 0, Message, LRESULT (ThisClass::*)(WPARAM, LPARAM), memberFxn)
#define ON_MESSAGE_VOID(message, memberFxn) \
    PLATFORM_MM_ENTRY(message, 0, 0, 0, Void, void (ThisClass::*)(), memberFxn)
// The message id is read from the variable when the message arrives.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)    \
    {0xC000, 0, 0, 0, &(nMessageVariable),                      \
     PLATFORM_MM_THUNK(Message, LRESULT (ThisClass::*)(WPARAM, LPARAM), memberFxn)},

// --- commands
#define ON_COMMAND(id, memberFxn) \
    PLATFORM_MM_ENTRY(WM_COMMAND, CN_COMMAND, id, id, Command, void (ThisClass::*)(), memberFxn)
#define ON_COMMAND_EX(id, memberFxn) \
    PLATFORM_MM_ENTRY(WM_COMMAND, CN_COMMAND, id, id, CommandEx, BOOL (ThisClass::*)(UINT), memberFxn)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    PLATFORM_MM_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, CommandRange, void (ThisClass::*)(UINT), memberFxn)
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
    PLATFORM_MM_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, CommandEx, BOOL (ThisClass::*)(UINT), memberFxn)
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    PLATFORM_MM_ENTRY(WM_COMMAND, 0xFFFFFFFFu, id, id, UpdateUI, void (ThisClass::*)(CCmdUI*), memberFxn)
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
    PLATFORM_MM_ENTRY(WM_COMMAND, 0xFFFFFFFFu, id, idLast, UpdateUI, void (ThisClass::*)(CCmdUI*), memberFxn)
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    PLATFORM_MM_ENTRY(WM_COMMAND, static_cast<WORD>(wNotifyCode), id, id, Command, void (ThisClass::*)(), memberFxn)
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                               \
    PLATFORM_MM_ENTRY(WM_COMMAND, static_cast<WORD>(wNotifyCode), id, idLast, CommandRange, void (ThisClass::*)(UINT), \
                      memberFxn)
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                         \
    PLATFORM_MM_ENTRY(WM_REFLECT_BASE + WM_COMMAND, static_cast<WORD>(wNotifyCode), 0, 0, Command,         \
                      void (ThisClass::*)(), memberFxn)
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                                      \
    PLATFORM_MM_ENTRY(WM_REFLECT_BASE + WM_COMMAND, static_cast<WORD>(wNotifyCode), 0, 0, CommandReflectEx, \
                      BOOL (ThisClass::*)(), memberFxn)
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                              \
    PLATFORM_MM_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), id, id, Notify,                           \
                      void (ThisClass::*)(NMHDR*, LRESULT*), memberFxn)
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                                \
    PLATFORM_MM_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), id, idLast, NotifyRange,                  \
                      void (ThisClass::*)(UINT, NMHDR*, LRESULT*), memberFxn)
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                                           \
    PLATFORM_MM_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), id, id, NotifyEx,                         \
                      BOOL (ThisClass::*)(UINT, NMHDR*, LRESULT*), memberFxn)
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn)                                             \
    PLATFORM_MM_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), id, idLast, NotifyEx,                     \
                      BOOL (ThisClass::*)(UINT, NMHDR*, LRESULT*), memberFxn)
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                          \
    PLATFORM_MM_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(wNotifyCode), 0, 0, Notify,           \
                      void (ThisClass::*)(NMHDR*, LRESULT*), memberFxn)
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                                       \
    PLATFORM_MM_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(wNotifyCode), 0, 0, NotifyReflectEx,  \
                      BOOL (ThisClass::*)(NMHDR*, LRESULT*), memberFxn)

// --- control notifications
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
