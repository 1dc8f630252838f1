// Common controls: tooltips, progress bars, up-down buttons and trackbars.
#include <QHBoxLayout>
#include <QProgressBar>
#include <QSlider>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <map>

#include "peers.h"
#include "platform/ui/commctrl.h"

namespace platform::ui::detail {

namespace {

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE)); }

// --- tooltips: no widget of their own; their tools' windows ask them.
struct Tool {
    HWND window;    // the window the tip is shown over
    HWND notify;    // TOOLINFO.hwnd: asked for callback texts
    UINT_PTR id;
    UINT flags;
    RECT rect;
    std::wstring text;
    bool callback;
    LPARAM lParam;
};

struct ToolTipState {
    std::vector<Tool> tools;
    bool active = true;
    int maxWidth = -1;
    std::wstring title;
};

std::map<HWND, ToolTipState>& ToolTips()
{
    static std::map<HWND, ToolTipState> map;
    return map;
}

HWND ToolWindow(const TOOLINFOW& ti) { return (ti.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(ti.uId) : ti.hwnd; }

std::vector<Tool>::iterator FindTool(ToolTipState& st, const TOOLINFOW& ti)
{
    return std::find_if(st.tools.begin(), st.tools.end(),
                        [&](const Tool& t) { return t.notify == ti.hwnd && t.id == ti.uId; });
}

std::wstring TextOf(const TOOLINFOW& ti, bool& callback)
{
    callback = ti.lpszText == LPSTR_TEXTCALLBACKW;
    if (callback || !ti.lpszText)
        return {};
    if (IS_INTRESOURCE(ti.lpszText)) {
        CString s;
        s.LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(ti.lpszText)));
        return s.GetString();
    }
    return ti.lpszText;
}

void Attach(HWND tip, HWND window)
{
    if (WndState* s = State(window))
        if (std::find(s->tooltips.begin(), s->tooltips.end(), tip) == s->tooltips.end())
            s->tooltips.push_back(tip);
}

void Detach(HWND tip, HWND window)
{
    if (WndState* s = State(window))
        s->tooltips.erase(std::remove(s->tooltips.begin(), s->tooltips.end(), tip), s->tooltips.end());
}

LRESULT ToolTipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& all = ToolTips();
    if (message == WM_NCDESTROY) {
        auto it = all.find(hwnd);
        if (it != all.end()) {
            for (const Tool& t : it->second.tools)
                Detach(hwnd, t.window);
            all.erase(it);
        }
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    ToolTipState& st = all[hwnd];
    auto* ti = reinterpret_cast<TOOLINFOW*>(lParam);
    if (message == ToolTipQueryMessage()) {
        auto window = reinterpret_cast<HWND>(wParam);
        auto* q = reinterpret_cast<ToolTipQuery*>(lParam);
        if (!st.active || !q)
            return 0;
        for (const Tool& t : st.tools) {
            if (t.window != window)
                continue;
            bool whole = (t.flags & TTF_IDISHWND) || ::IsRectEmpty(&t.rect);
            if (!whole && !::PtInRect(&t.rect, q->clientPoint))
                continue;
            std::wstring text = t.text;
            if (t.callback) {
                NMTTDISPINFOW info{};
                info.hdr = NMHDR{hwnd, t.id, TTN_GETDISPINFOW};
                info.uFlags = t.flags;
                info.lParam = t.lParam;
                ::SendMessageW(t.notify, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&info));
                if (info.lpszText && !IS_INTRESOURCE(info.lpszText))
                    text = info.lpszText;
                else if (info.lpszText) {
                    CString s;
                    s.LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(info.lpszText)));
                    text = s.GetString();
                } else {
                    text = info.szText;
                }
            }
            if (!st.title.empty() && !text.empty())
                text = st.title + L"\n" + text;
            q->text = text;
            q->found = true;
            return 1;
        }
        return 0;
    }
    switch (message) {
    case TTM_ADDTOOLW: {
        if (!ti)
            return FALSE;
        bool callback = false;
        Tool t{ToolWindow(*ti), ti->hwnd, ti->uId, ti->uFlags, ti->rect, TextOf(*ti, callback), false, ti->lParam};
        t.callback = callback;
        if (!::IsWindow(t.window))
            return FALSE;
        auto existing = FindTool(st, *ti);
        if (existing != st.tools.end())
            *existing = t;
        else
            st.tools.push_back(t);
        Attach(hwnd, t.window);
        return TRUE;
    }
    case TTM_DELTOOLW: {
        if (!ti)
            return 0;
        auto it = FindTool(st, *ti);
        if (it != st.tools.end()) {
            HWND window = it->window;
            st.tools.erase(it);
            if (std::none_of(st.tools.begin(), st.tools.end(), [window](const Tool& t) { return t.window == window; }))
                Detach(hwnd, window);
        }
        return 0;
    }
    case TTM_UPDATETIPTEXTW:
    case TTM_SETTOOLINFOW:
    case TTM_NEWTOOLRECTW: {
        if (!ti)
            return 0;
        auto it = FindTool(st, *ti);
        if (it == st.tools.end())
            return 0;
        if (message == TTM_NEWTOOLRECTW) {
            it->rect = ti->rect;
        } else {
            bool callback = false;
            it->text = TextOf(*ti, callback);
            it->callback = callback;
            if (message == TTM_SETTOOLINFOW) {
                it->flags = ti->uFlags;
                it->rect = ti->rect;
            }
        }
        return 0;
    }
    case TTM_GETTOOLINFOW:
    case TTM_GETTEXTW: {
        if (!ti)
            return FALSE;
        auto it = FindTool(st, *ti);
        if (it == st.tools.end())
            return FALSE;
        if (message == TTM_GETTOOLINFOW) {
            ti->uFlags = it->flags;
            ti->rect = it->rect;
            ti->lParam = it->lParam;
        } else if (ti->lpszText && !IS_INTRESOURCE(ti->lpszText) && ti->lpszText != LPSTR_TEXTCALLBACKW) {
            // The caller's buffer holds wParam characters (80 when 0).
            std::size_t room = wParam ? static_cast<std::size_t>(wParam) : 80;
            CopyText(it->text, ti->lpszText, room);
        }
        return TRUE;
    }
    case TTM_ACTIVATE:
        st.active = wParam != 0;
        if (!st.active)
            QToolTip::hideText();
        return 0;
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(st.tools.size());
    case TTM_SETMAXTIPWIDTH: return std::exchange(st.maxWidth, static_cast<int>(lParam));
    case TTM_GETMAXTIPWIDTH: return st.maxWidth;
    case TTM_SETTITLEW:
        st.title = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
        return TRUE;
    case TTM_POP: QToolTip::hideText(); return 0;
    case TTM_RELAYEVENT:
    case TTM_UPDATE:
    case TTM_SETDELAYTIME:
    case TTM_SETTIPBKCOLOR:
    case TTM_SETTIPTEXTCOLOR:
        return 0;
    default:
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// --- progress bars
class ProgressPeer final : public QProgressBar, public PeerBase {
public:
    explicit ProgressPeer(QWidget* parent) : QProgressBar(parent)
    {
        setTextVisible(false);
        setRange(0, 100);
        setValue(0);
    }
    QWidget* Widget() override { return this; }
    void StyleChanged() override
    {
        DWORD style = StyleOf(hwnd);
        setOrientation((style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
        ApplyRange();
    }
    bool ClassMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        switch (message) {
        case PBM_SETRANGE:
            result = MAKELRESULT(static_cast<WORD>(m_min), static_cast<WORD>(m_max));
            m_min = LOWORD(lParam);
            m_max = HIWORD(lParam);
            Clamp();
            return true;
        case PBM_SETRANGE32:
            result = MAKELRESULT(static_cast<WORD>(m_min), static_cast<WORD>(m_max));
            m_min = static_cast<int>(wParam);
            m_max = static_cast<int>(lParam);
            Clamp();
            return true;
        case PBM_GETRANGE: {
            if (auto* range = reinterpret_cast<int*>(lParam)) {
                range[0] = m_min;
                range[1] = m_max;
            }
            result = wParam ? m_min : m_max;
            return true;
        }
        case PBM_SETPOS: result = std::exchange(m_pos, static_cast<int>(wParam)); Clamp(); return true;
        case PBM_DELTAPOS: result = m_pos; m_pos += static_cast<int>(wParam); Clamp(); return true;
        case PBM_SETSTEP: result = std::exchange(m_step, static_cast<int>(wParam)); return true;
        case PBM_STEPIT:
            result = m_pos;
            m_pos += m_step;
            // Stepping past the end starts again from the beginning.
            if (m_pos > m_max)
                m_pos = m_min + (m_pos - m_max);
            Clamp();
            return true;
        case PBM_GETPOS: result = m_pos; return true;
        case PBM_SETMARQUEE:
            m_marquee = wParam != 0;
            ApplyRange();
            result = TRUE;
            return true;
        case PBM_SETBARCOLOR:
        case PBM_SETBKCOLOR: result = CLR_DEFAULT; return true;
        default: return false;
        }
    }

private:
    void Clamp()
    {
        if (m_max < m_min)
            std::swap(m_min, m_max);
        m_pos = std::clamp(m_pos, m_min, m_max);
        ApplyRange();
    }
    void ApplyRange()
    {
        bool busy = m_marquee && (StyleOf(hwnd) & PBS_MARQUEE);
        if (busy) {
            setRange(0, 0);
        } else {
            setRange(m_min, m_max);
            setValue(m_pos);
        }
    }
    int m_min = 0, m_max = 100, m_pos = 0, m_step = 10;
    bool m_marquee = false;
};

// --- up-down buttons
class UpDownPeer final : public QWidget, public PeerBase {
public:
    explicit UpDownPeer(QWidget* parent, bool horizontal) : QWidget(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        auto* layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                                  : static_cast<QBoxLayout*>(new QVBoxLayout(this));
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_up = new QToolButton(this);
        m_down = new QToolButton(this);
        m_up->setArrowType(horizontal ? Qt::RightArrow : Qt::UpArrow);
        m_down->setArrowType(horizontal ? Qt::LeftArrow : Qt::DownArrow);
        for (QToolButton* b : {m_up, m_down}) {
            b->setAutoRepeat(true);
            b->setFocusPolicy(Qt::NoFocus);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        }
        if (horizontal) {
            layout->addWidget(m_down);
            layout->addWidget(m_up);
        } else {
            layout->addWidget(m_up);
            layout->addWidget(m_down);
        }
        QObject::connect(m_up, &QToolButton::clicked, this, [this] { Step(+1); });
        QObject::connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
    }
    QWidget* Widget() override { return this; }

    // One step as the user makes it: UDN_DELTAPOS may refuse it, then the
    // position moves (wrapping with UDS_WRAP), the buddy shows it and the
    // parent gets WM_VSCROLL/WM_HSCROLL with SB_THUMBPOSITION.
    void Step(int direction)
    {
        HWND self = hwnd;
        HWND parent = ::GetParent(self);
        // An up-down whose range runs downwards counts the other way.
        int delta = (m_min <= m_max ? 1 : -1) * direction;
        NMUPDOWN nm{NMHDR{self, static_cast<UINT_PTR>(::GetDlgCtrlID(self)), UDN_DELTAPOS}, m_pos, delta};
        if (parent && ::SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)))
            return;
        if (!::IsWindow(self))
            return;
        int lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
        int next = m_pos + nm.iDelta;
        if (next > hi)
            next = (StyleOf(self) & UDS_WRAP) ? lo : hi;
        if (next < lo)
            next = (StyleOf(self) & UDS_WRAP) ? hi : lo;
        if (next == m_pos)
            return;
        m_pos = next;
        UpdateBuddy();
        UINT msg = (StyleOf(self) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
        if (parent)
            ::SendMessageW(parent, msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(m_pos)),
                           reinterpret_cast<LPARAM>(self));
    }

    bool ClassMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        switch (message) {
        case UDM_SETRANGE:
            m_max = static_cast<short>(LOWORD(lParam));
            m_min = static_cast<short>(HIWORD(lParam));
            result = 0;
            return true;
        case UDM_SETRANGE32:
            m_min = static_cast<int>(wParam);
            m_max = static_cast<int>(lParam);
            result = 0;
            return true;
        case UDM_GETRANGE: result = MAKELRESULT(static_cast<WORD>(m_max), static_cast<WORD>(m_min)); return true;
        case UDM_GETRANGE32:
            if (wParam)
                *reinterpret_cast<int*>(wParam) = m_min;
            if (lParam)
                *reinterpret_cast<int*>(lParam) = m_max;
            result = 0;
            return true;
        case UDM_SETPOS:
        case UDM_SETPOS32: {
            int lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
            int pos = message == UDM_SETPOS ? static_cast<short>(LOWORD(lParam)) : static_cast<int>(lParam);
            result = m_pos;
            m_pos = std::clamp(pos, lo, hi);
            UpdateBuddy();
            return true;
        }
        case UDM_GETPOS:
            ReadBuddy();
            result = MAKELRESULT(static_cast<WORD>(m_pos), 0);
            return true;
        case UDM_GETPOS32:
            ReadBuddy();
            if (lParam)
                *reinterpret_cast<BOOL*>(lParam) = FALSE;
            result = m_pos;
            return true;
        case UDM_SETBUDDY:
            result = reinterpret_cast<LRESULT>(m_buddy);
            m_buddy = reinterpret_cast<HWND>(wParam);
            AlignToBuddy();
            return true;
        case UDM_GETBUDDY: result = reinterpret_cast<LRESULT>(m_buddy); return true;
        case UDM_SETBASE: result = std::exchange(m_base, static_cast<int>(wParam) == 16 ? 16 : 10); return true;
        case UDM_GETBASE: result = m_base; return true;
        default: return false;
        }
    }

    void FindAutoBuddy()
    {
        if (!(StyleOf(hwnd) & UDS_AUTOBUDDY))
            return;
        m_buddy = ::GetWindow(hwnd, GW_HWNDPREV);
        AlignToBuddy();
    }

private:
    void AlignToBuddy()
    {
        DWORD style = StyleOf(hwnd);
        if (!m_buddy || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)))
            return;
        HWND parent = ::GetParent(hwnd);
        RECT b, me;
        ::GetWindowRect(m_buddy, &b);
        ::GetWindowRect(hwnd, &me);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&b), 2);
        int w = me.right - me.left;
        // The buddy gives up the room the arrows take.
        if (style & UDS_ALIGNRIGHT) {
            ::SetWindowPos(m_buddy, nullptr, b.left, b.top, b.right - b.left - w, b.bottom - b.top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            ::SetWindowPos(hwnd, nullptr, b.right - w, b.top, w, b.bottom - b.top, SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            ::SetWindowPos(m_buddy, nullptr, b.left + w, b.top, b.right - b.left - w, b.bottom - b.top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            ::SetWindowPos(hwnd, nullptr, b.left, b.top, w, b.bottom - b.top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }

    void UpdateBuddy()
    {
        if (!m_buddy || !(StyleOf(hwnd) & UDS_SETBUDDYINT) || !::IsWindow(m_buddy))
            return;
        wchar_t text[32];
        if (m_base == 16)
            std::swprintf(text, 32, L"0x%04X", static_cast<unsigned>(m_pos));
        else
            std::swprintf(text, 32, L"%d", m_pos);
        ::SetWindowTextW(m_buddy, text);
    }

    void ReadBuddy()
    {
        if (!m_buddy || !(StyleOf(hwnd) & UDS_SETBUDDYINT) || !::IsWindow(m_buddy))
            return;
        wchar_t text[64] = L"";
        ::GetWindowTextW(m_buddy, text, 64);
        wchar_t* end = nullptr;
        long v = std::wcstol(text, &end, m_base);
        if (end != text) {
            int lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
            m_pos = std::clamp(static_cast<int>(v), lo, hi);
        }
    }

    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    HWND m_buddy = nullptr;
    int m_min = 100;  // an up-down starts with the range 100..0
    int m_max = 0;
    int m_pos = 0;
    int m_base = 10;
};

// --- trackbars
class TrackbarPeer final : public QSlider, public PeerBase {
public:
    explicit TrackbarPeer(QWidget* parent, bool vertical) : QSlider(vertical ? Qt::Vertical : Qt::Horizontal, parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setRange(0, 100);
        setTickPosition(QSlider::TicksBelow);
        QObject::connect(this, &QSlider::actionTriggered, this, [this](int action) {
            UINT code;
            switch (action) {
            case SliderSingleStepAdd: code = TB_LINEDOWN; break;
            case SliderSingleStepSub: code = TB_LINEUP; break;
            case SliderPageStepAdd: code = TB_PAGEDOWN; break;
            case SliderPageStepSub: code = TB_PAGEUP; break;
            case SliderToMinimum: code = TB_TOP; break;
            case SliderToMaximum: code = TB_BOTTOM; break;
            case SliderMove: code = TB_THUMBTRACK; break;
            default: return;
            }
            m_pending = code;
        });
        QObject::connect(this, &QSlider::valueChanged, this, [this](int) {
            if (quiet || !m_pending)
                return;
            UINT code = m_pending;
            m_pending = 0;
            Report(code);
            if (code != TB_THUMBTRACK)
                Report(TB_ENDTRACK);
        });
        QObject::connect(this, &QSlider::sliderReleased, this, [this] {
            Report(TB_THUMBPOSITION);
            Report(TB_ENDTRACK);
        });
    }
    QWidget* Widget() override { return this; }

    bool ClassMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        PeerQuiet q(this);
        switch (message) {
        case TBM_GETPOS: result = value(); return true;
        case TBM_GETRANGEMIN: result = minimum(); return true;
        case TBM_GETRANGEMAX: result = maximum(); return true;
        case TBM_SETPOS: setValue(static_cast<int>(lParam)); result = 0; return true;
        case TBM_SETRANGE: setRange(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); result = 0; return true;
        case TBM_SETRANGEMIN: setMinimum(static_cast<int>(lParam)); result = 0; return true;
        case TBM_SETRANGEMAX: setMaximum(static_cast<int>(lParam)); result = 0; return true;
        case TBM_SETTICFREQ: setTickInterval(static_cast<int>(wParam)); result = 0; return true;
        case TBM_SETPAGESIZE: result = pageStep(); setPageStep(static_cast<int>(lParam)); return true;
        case TBM_GETPAGESIZE: result = pageStep(); return true;
        case TBM_SETLINESIZE: result = singleStep(); setSingleStep(static_cast<int>(lParam)); return true;
        case TBM_GETLINESIZE: result = singleStep(); return true;
        default: return false;
        }
    }

private:
    void Report(UINT code)
    {
        if (quiet || !hwnd)
            return;
        HWND parent = ::GetParent(hwnd);
        UINT msg = orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
        if (parent)
            ::SendMessageW(parent, msg, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(value())),
                           reinterpret_cast<LPARAM>(hwnd));
    }
    UINT m_pending = 0;
};

PeerBase* MakeProgress(WndState& s, QWidget* parent)
{
    auto* p = new ProgressPeer(parent);
    p->hwnd = s.hwnd;
    p->StyleChanged();
    return p;
}

PeerBase* MakeUpDown(WndState& s, QWidget* parent)
{
    auto* p = new UpDownPeer(parent, (StyleOf(s.hwnd) & UDS_HORZ) != 0);
    p->hwnd = s.hwnd;
    return p;
}

PeerBase* MakeTrackbar(WndState& s, QWidget* parent) { return new TrackbarPeer(parent, (StyleOf(s.hwnd) & TBS_VERT) != 0); }

}  // namespace

std::wstring& LastToolTipText()
{
    static std::wstring text;
    return text;
}

UINT ToolTipQueryMessage()
{
    static const UINT id = ::RegisterWindowMessageW(L"PlatformUi.ToolTipQuery");
    return id;
}

void RegisterCommonControlClasses()
{
    WindowClass tip;
    tip.name = TOOLTIPS_CLASS;
    tip.proc = &ToolTipProc;
    tip.makeObject = [] { return static_cast<CWnd*>(new CToolTipCtrl); };
    RegisterClass(tip);

    WindowClass progress;
    progress.name = PROGRESS_CLASS;
    progress.proc = &ClassProc;
    progress.makePeer = &MakeProgress;
    progress.makeObject = [] { return static_cast<CWnd*>(new CProgressCtrl); };
    RegisterClass(progress);

    WindowClass updown;
    updown.name = UPDOWN_CLASS;
    updown.proc = &ClassProc;
    updown.makePeer = &MakeUpDown;
    updown.makeObject = [] { return static_cast<CWnd*>(new CSpinButtonCtrl); };
    RegisterClass(updown);

    WindowClass trackbar;
    trackbar.name = TRACKBAR_CLASS;
    trackbar.proc = &ClassProc;
    trackbar.makePeer = &MakeTrackbar;
    trackbar.makeObject = [] { return static_cast<CWnd*>(new CSliderCtrl); };
    RegisterClass(trackbar);
}

// An up-down with UDS_AUTOBUDDY takes its buddy once it exists (after creation).
void FinishCommonControl(HWND hwnd)
{
    WndState* s = State(hwnd);
    if (s && s->className == UPDOWN_CLASS)
        if (auto* p = dynamic_cast<UpDownPeer*>(s->peer))
            p->FindAutoBuddy();
}

}  // namespace platform::ui::detail

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    return CWnd::CreateEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, pParentWnd->GetSafeHwnd(), nullptr);
}

namespace {
// MFC's filling: a whole window is a TTF_IDISHWND tool whose parent is asked
// for callback texts (the tooltip's owner for a window without parent); a
// tool with an id belongs to the window itself.
TOOLINFOW ToolOf(const CToolTipCtrl& tip, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    HWND hwnd = pWnd ? pWnd->m_hWnd : nullptr;
    if (nIDTool == 0) {
        ti.hwnd = ::GetParent(hwnd);
        if (!ti.hwnd)
            ti.hwnd = ::GetWindow(tip.m_hWnd, GW_OWNER);
        if (!ti.hwnd)
            ti.hwnd = hwnd;
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(hwnd);
    } else {
        ti.hwnd = hwnd;
        ti.uId = nIDTool;
    }
    return ti;
}
}  // namespace

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCWSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    if (!pWnd)
        return FALSE;
    TOOLINFOW ti = ToolOf(*this, pWnd, nIDTool);
    if (lpRectTool)
        ti.rect = *lpRectTool;
    ti.lpszText = const_cast<LPWSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    return AddTool(pWnd, MAKEINTRESOURCEW(nIDText), lpRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOW ti = ToolOf(*this, pWnd, nIDTool);
    SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCWSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOW ti = ToolOf(*this, pWnd, nIDTool);
    ti.lpszText = const_cast<LPWSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
    TOOLINFOW ti = ToolOf(*this, pWnd, nIDTool);
    if (lpRect)
        ti.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, bActivate); }
void CToolTipCtrl::RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }
int CToolTipCtrl::GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
int CToolTipCtrl::SetMaxTipWidth(int iWidth) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth)); }
void CToolTipCtrl::SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, nDelay); }
void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime) { SendMessage(TTM_SETDELAYTIME, dwDuration, iTime); }
BOOL CToolTipCtrl::SetTitle(UINT uIcon, LPCWSTR lpstrTitle)
{
    return static_cast<BOOL>(SendMessage(TTM_SETTITLEW, uIcon, reinterpret_cast<LPARAM>(lpstrTitle)));
}
void CToolTipCtrl::Pop() { SendMessage(TTM_POP); }
void CToolTipCtrl::Update() { SendMessage(TTM_UPDATE); }

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(PROGRESS_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}
void CProgressCtrl::SetRange(short nLower, short nUpper)
{
    SendMessage(PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nLower), static_cast<WORD>(nUpper)));
}
void CProgressCtrl::SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper); }
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    int range[2] = {0, 0};
    SendMessage(PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(range));
    nLower = range[0];
    nUpper = range[1];
}
int CProgressCtrl::GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
int CProgressCtrl::SetPos(int nPos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPos))); }
int CProgressCtrl::OffsetPos(int nPos) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(nPos))); }
int CProgressCtrl::SetStep(int nStep) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(nStep))); }
int CProgressCtrl::StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
BOOL CProgressCtrl::SetMarquee(BOOL fMarqueeMode, int nInterval)
{
    return static_cast<BOOL>(SendMessage(PBM_SETMARQUEE, fMarqueeMode, nInterval));
}
COLORREF CProgressCtrl::SetBarColor(COLORREF clrBar) { return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, clrBar)); }
COLORREF CProgressCtrl::SetBkColor(COLORREF clrNew) { return static_cast<COLORREF>(SendMessage(PBM_SETBKCOLOR, 0, clrNew)); }

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(UPDOWN_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CSpinButtonCtrl::SetPos(int nPos) { return static_cast<int>(SendMessage(UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(nPos), 0))); }
int CSpinButtonCtrl::GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS)); }
int CSpinButtonCtrl::SetPos32(int nPos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, nPos)); }
int CSpinButtonCtrl::GetPos32(LPBOOL lpbError) const
{
    return static_cast<int>(SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(lpbError)));
}
void CSpinButtonCtrl::SetRange(short nLower, short nUpper)
{
    SendMessage(UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nUpper), static_cast<WORD>(nLower)));
}
void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) { SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper); }
void CSpinButtonCtrl::GetRange(int& lower, int& upper) const
{
    LRESULT r = SendMessage(UDM_GETRANGE);
    lower = static_cast<short>(HIWORD(r));
    upper = static_cast<short>(LOWORD(r));
}
void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const
{
    SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy)
{
    return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy->GetSafeHwnd()))));
}
CWnd* CSpinButtonCtrl::GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }
int CSpinButtonCtrl::SetBase(int nBase) { return static_cast<int>(SendMessage(UDM_SETBASE, static_cast<WPARAM>(nBase))); }

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(TRACKBAR_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CSliderCtrl::GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
void CSliderCtrl::SetPos(int nPos) { SendMessage(TBM_SETPOS, TRUE, nPos); }
void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw)
{
    SendMessage(TBM_SETRANGEMIN, FALSE, nMin);
    SendMessage(TBM_SETRANGEMAX, bRedraw, nMax);
}
void CSliderCtrl::GetRange(int& nMin, int& nMax) const
{
    nMin = GetRangeMin();
    nMax = GetRangeMax();
}
int CSliderCtrl::GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
int CSliderCtrl::GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
void CSliderCtrl::SetRangeMin(int nMin, BOOL bRedraw) { SendMessage(TBM_SETRANGEMIN, bRedraw, nMin); }
void CSliderCtrl::SetRangeMax(int nMax, BOOL bRedraw) { SendMessage(TBM_SETRANGEMAX, bRedraw, nMax); }
void CSliderCtrl::SetTicFreq(int nFreq) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(nFreq)); }
int CSliderCtrl::SetPageSize(int nSize) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, nSize)); }
int CSliderCtrl::SetLineSize(int nSize) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, nSize)); }
