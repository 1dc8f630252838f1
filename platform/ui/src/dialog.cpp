// CDialog: creation from templates (with the auto-layout), modal loops and
// the dialog's default commands.
#include <QFontMetrics>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <map>
#include <mutex>
#include <vector>

#include "internal.h"
#include "platform/lasterror.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gdi.h"
#include "platform/ui/msgmap.h"

using namespace platform::ui::detail;

namespace platform::ui {

namespace {

// Fonts of dialog templates, shared and kept for the process's life.
HFONT TemplateFont(const wchar_t* face, WORD pointSize)
{
    static std::mutex mutex;
    static std::map<std::pair<std::wstring, WORD>, HFONT> fonts;
    std::lock_guard lock(mutex);
    auto key = std::make_pair(std::wstring(face ? face : L"MS Shell Dlg"), pointSize ? pointSize : WORD(8));
    auto it = fonts.find(key);
    if (it != fonts.end())
        return it->second;
    LOGFONTW lf{};
    lf.lfHeight = -::MulDiv(key.second, 96, 72);
    lf.lfWeight = FW_NORMAL;
    std::wcsncpy(lf.lfFaceName, key.first.c_str(), LF_FACESIZE - 1);
    HFONT font = ::CreateFontIndirectW(&lf);
    fonts.emplace(key, font);
    return font;
}

bool IsPushButton(const DialogItem& item)
{
    if (std::wcscmp(item.className, L"Button") != 0)
        return false;
    DWORD type = item.style & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

std::wstring StripMnemonic(const wchar_t* text)
{
    std::wstring out;
    for (const wchar_t* p = text; p && *p; ++p) {
        if (*p == L'&') {
            if (p[1] == L'&')
                out.push_back(*++p);
            continue;
        }
        out.push_back(*p);
    }
    return out;
}

// Width of a text in dialog units for the template's font, rounded up.
int TextWidthDlu(const DialogTemplate& tmpl, const wchar_t* text)
{
    HFONT font = TemplateFont(tmpl.fontName, tmpl.pointSize);
    QFontMetrics fm(QFontFromHandle(font));
    SIZE base = DialogBaseUnits(font);
    int pixels = fm.horizontalAdvance(ToQString(StripMnemonic(text)));
    return (pixels * 4 + base.cx - 1) / base.cx;
}

enum class Kind { Edit, MultiEdit, Combo, List, Check, Text, Group, Other };

Kind KindOf(const DialogItem& item)
{
    std::wstring cls = item.className;
    if (cls == L"Edit" || cls == L"RichEdit20W" || cls == L"RICHEDIT50W")
        return (item.style & ES_MULTILINE) ? Kind::MultiEdit : Kind::Edit;
    if (cls == L"ComboBox")
        return Kind::Combo;
    if (cls == L"ListBox" || cls == L"SysListView32" || cls == L"SysTreeView32")
        return Kind::List;
    if (cls == L"Static")
        return Kind::Text;
    if (cls == L"Button") {
        DWORD type = item.style & BS_TYPEMASK;
        if (type == BS_GROUPBOX)
            return Kind::Group;
        return Kind::Check;
    }
    return Kind::Other;
}

constexpr int kMargin = 7;
constexpr int kRowGap = 4;
constexpr int kLabelGap = 4;
constexpr int kFieldWidth = 120;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;

// Places `count` items from `first` at (x0, y0); returns the block's size.
SIZE LayoutBlock(const DialogTemplate& tmpl, std::size_t first, std::size_t count, int x0, int y0,
                 std::vector<PlacedItem>& out)
{
    const auto& items = tmpl.items;
    std::size_t end = std::min(items.size(), first + count);
    int labelWidth = 0;
    for (std::size_t i = first; i < end; ++i) {
        const DialogItem& item = items[i];
        if (item.label && !item.HasRect())
            labelWidth = std::max(labelWidth, TextWidthDlu(tmpl, item.label));
        if (KindOf(item) == Kind::Group)
            i += static_cast<std::size_t>(std::max(item.groupCount, 0));
    }
    int fieldX = x0 + (labelWidth ? labelWidth + kLabelGap : 0);
    int y = y0;
    int right = x0;
    bool any = false;
    for (std::size_t i = first; i < end; ++i) {
        const DialogItem& item = items[i];
        if (item.HasRect() || IsPushButton(item)) {
            if (item.HasRect())
                out.push_back(PlacedItem{item, RECT{item.x, item.y, item.x + item.cx, item.y + item.cy}});
            continue;
        }
        Kind kind = KindOf(item);
        any = true;
        if (kind == Kind::Group) {
            std::size_t inner = static_cast<std::size_t>(std::max(item.groupCount, 0));
            std::size_t at = out.size();
            out.push_back(PlacedItem{item, RECT{}});
            SIZE size = LayoutBlock(tmpl, i + 1, inner, x0 + kMargin, y + 11, out);
            int width = std::max<int>(size.cx + 2 * kMargin, TextWidthDlu(tmpl, item.text) + 2 * kMargin);
            int height = size.cy + 11 + kMargin;
            out[at].rect = RECT{x0, y, x0 + width, y + height};
            right = std::max(right, x0 + width);
            y += height + kRowGap;
            i += inner;
            continue;
        }
        int height = 14;
        int width = kFieldWidth;
        int x = labelWidth ? fieldX : x0;
        RECT placed{};
        switch (kind) {
        case Kind::MultiEdit: height = 42; break;
        case Kind::List: height = 56; break;
        case Kind::Check:
            height = 10;
            width = std::max(TextWidthDlu(tmpl, item.text) + 14, 40);
            break;
        case Kind::Text:
            height = 8;
            width = std::max(TextWidthDlu(tmpl, item.text), 8);
            x = x0;
            break;
        default: break;
        }
        if (item.label) {
            DialogItem label;
            label.className = L"Static";
            label.text = item.label;
            label.id = item.labelId;
            label.style = SS_LEFT;
            label.hidden = item.hidden;
            int labelTop = y + (kind == Kind::Check ? 1 : (14 - 8) / 2);
            out.push_back(PlacedItem{label, RECT{x0, labelTop, x0 + labelWidth, labelTop + 8}});
        }
        placed = RECT{x, y, x + width, y + height};
        PlacedItem p{item, placed};
        if (kind == Kind::Combo)
            p.rect.bottom = y + 100;  // a combo box's height is that of its open list
        out.push_back(p);
        right = std::max(right, x + width);
        y += height + kRowGap;
    }
    if (any)
        y -= kRowGap;
    return SIZE{right - x0, y - y0};
}

}  // namespace

std::vector<PlacedItem> LayoutDialog(const DialogTemplate& tmpl, SIZE* clientSize)
{
    std::vector<PlacedItem> out;
    SIZE content = LayoutBlock(tmpl, 0, tmpl.items.size(), kMargin, kMargin, out);
    std::vector<const DialogItem*> buttons;
    for (const DialogItem& item : tmpl.items)
        if (IsPushButton(item) && !item.HasRect())
            buttons.push_back(&item);
    int rowWidth = buttons.empty() ? 0
                                   : static_cast<int>(buttons.size()) * kButtonWidth +
                                         (static_cast<int>(buttons.size()) - 1) * kRowGap;
    int width = std::max<int>(content.cx + 2 * kMargin, rowWidth + 2 * kMargin);
    int height = content.cy + 2 * kMargin;
    // Items placed by the template itself count towards the size too.
    for (const PlacedItem& p : out) {
        width = std::max<int>(width, p.rect.right + kMargin);
        if (KindOf(p.item) != Kind::Combo)
            height = std::max<int>(height, p.rect.bottom + kMargin);
    }
    if (!buttons.empty()) {
        int y = height;
        int x = width - kMargin - rowWidth;
        for (const DialogItem* b : buttons) {
            out.push_back(PlacedItem{*b, RECT{x, y, x + kButtonWidth, y + kButtonHeight}});
            x += kButtonWidth + kRowGap;
        }
        height = y + kButtonHeight + kMargin;
    }
    if (tmpl.cx > 0) {
        width = tmpl.cx;
        height = std::max<int>(height, tmpl.cy);
    }
    if (clientSize)
        *clientSize = SIZE{width, height};
    return out;
}

namespace {
thread_local std::vector<CDialog*> g_modalDialogs;
}  // namespace

}  // namespace platform::ui

CDialog* AfxGetModalDialog()
{
    auto& stack = platform::ui::g_modalDialogs;
    return stack.empty() ? nullptr : stack.back();
}

// --- Win32
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE, LPVOID param)
{
    return CreateWindowInternal(nullptr, exStyle, className, windowName, style, x, y, width, height, parent, menuOrId,
                                param);
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    WndState* s = State(dialog);
    if (!s)
        return FALSE;
    s->dialogEnded = true;
    s->dialogResult = result;
    return TRUE;
}

// --- CDialog
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
    ON_MESSAGE(WM_SETFONT, &CDialog::HandleSetFont)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(LPCWSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEW(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

CDialog::~CDialog()
{
    if (m_hWnd && ::IsWindow(m_hWnd) && CWnd::FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

const platform::ui::DialogTemplate* CDialog::ResolveTemplate() const
{
    if (m_lpDialogTemplate)
        return m_lpDialogTemplate;
    return platform::ui::FindDialogTemplate(m_lpszTemplateName);
}

BOOL CDialog::Create(LPCWSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    if (IS_INTRESOURCE(lpszTemplateName) && !m_nIDHelp)
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    const platform::ui::DialogTemplate* tmpl = ResolveTemplate();
    if (!tmpl) {
        ::SetLastError(1814);  // ERROR_RESOURCE_NAME_NOT_FOUND
        return FALSE;
    }
    return CreateDlgIndirect(tmpl, m_pParentWnd);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCEW(nIDTemplate), pParentWnd); }

BOOL CDialog::CreateIndirect(const platform::ui::DialogTemplate* lpDialogTemplate, CWnd* pParentWnd)
{
    m_lpDialogTemplate = lpDialogTemplate;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    return lpDialogTemplate ? CreateDlgIndirect(lpDialogTemplate, m_pParentWnd) : FALSE;
}

BOOL CDialog::InitModalIndirect(const platform::ui::DialogTemplate* lpDialogTemplate, CWnd* pParentWnd)
{
    m_lpDialogTemplate = lpDialogTemplate;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    return TRUE;
}

BOOL CDialog::CreateDlgIndirect(const platform::ui::DialogTemplate* tmpl, CWnd* pParentWnd)
{
    using namespace platform::ui;
    HWND parent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    DWORD style = tmpl->style;
    DWORD exStyle = tmpl->exStyle;
    bool child = (style & WS_CHILD) != 0;
    if (child && !parent)
        return FALSE;
    if (style & DS_CONTROL)
        exStyle |= WS_EX_CONTROLPARENT;
    if ((style & DS_MODALFRAME) && !child)
        exStyle |= WS_EX_DLGMODALFRAME;
    HFONT font = TemplateFont(tmpl->fontName, tmpl->pointSize);
    SIZE base = DialogBaseUnits(font);
    SIZE clientDlu{};
    std::vector<PlacedItem> placed = LayoutDialog(*tmpl, &clientDlu);
    int cw = ::MulDiv(clientDlu.cx, base.cx, 4);
    int ch = ::MulDiv(clientDlu.cy, base.cy, 8);
    RECT in = NonClientInsets(style, exStyle, !child);
    int x = ::MulDiv(tmpl->x, base.cx, 4);
    int y = ::MulDiv(tmpl->y, base.cy, 8);
    if (!child && parent && !(style & DS_ABSALIGN)) {
        POINT origin{0, 0};
        ::ClientToScreen(::GetAncestor(parent, GA_ROOT), &origin);
        x += origin.x;
        y += origin.y;
    }
    CString caption = tmpl->caption ? tmpl->caption : L"";
    HWND owner = parent;
    HWND hwnd = CreateWindowInternal(this, exStyle, L"#32770", caption, style & ~WS_VISIBLE, x, y,
                                     cw + in.left + in.right, ch + in.top + in.bottom, owner,
                                     child ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(tmpl->id)) : nullptr,
                                     nullptr);
    if (!hwnd)
        return FALSE;
    ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (const PlacedItem& p : placed) {
        RECT r = p.rect;
        ::MapDialogRect(hwnd, &r);
        DWORD itemStyle = p.item.style | WS_CHILD | (p.item.hidden ? 0 : WS_VISIBLE);
        auto id = static_cast<UINT_PTR>(static_cast<WORD>(p.item.id));
        HWND control = CreateWindowInternal(nullptr, p.item.exStyle, p.item.className, p.item.text, itemStyle, r.left,
                                            r.top, r.right - r.left, r.bottom - r.top, hwnd,
                                            reinterpret_cast<HMENU>(id), nullptr);
        if (!control) {
            std::fprintf(stderr, "platformui: dialog %u: control %d of class \"%ls\" could not be created\n", tmpl->id,
                         p.item.id, p.item.className);
            continue;
        }
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        std::wstring cls = p.item.className;
        for (const wchar_t* s : p.item.initStrings)
            ::SendMessageW(control, cls == L"ListBox" ? LB_ADDSTRING : CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    if ((style & DS_CENTER) && !child)
        CenterWindow();
    CRect before;
    ::GetWindowRect(hwnd, &before);
    // The dialog's own first tab stop: a dialog nested in another must not
    // walk the whole outer dialog (thousands of editors in a values pane).
    HWND firstTab = platform::ui::detail::FirstTabStopOf(hwnd);
    LRESULT focusDefault = ::SendMessageW(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTab), 0);
    if (!::IsWindow(hwnd))
        return FALSE;
    if (focusDefault) {
        HWND target = platform::ui::detail::FirstTabStopOf(hwnd);
        if (target && target != hwnd) {
            ::SetFocus(target);
            if (::SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                ::SendMessageW(target, EM_SETSEL, 0, -1);
        }
    }
    // Dialogs that did not place themselves open centred on their owner.
    CRect after;
    ::GetWindowRect(hwnd, &after);
    if (!child && !(style & DS_CENTER) && tmpl->x == 0 && tmpl->y == 0 && after == before && CheckAutoCenter())
        CenterWindow();
    if (style & WS_VISIBLE) {
        ::ShowWindow(hwnd, SW_SHOWNORMAL);
        ::UpdateWindow(hwnd);
    }
    return TRUE;
}

BOOL CDialog::CheckAutoCenter() { return TRUE; }

HWND CDialog::PreModal()
{
    HWND top = nullptr;
    CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd, &top);
    return owner ? owner->m_hWnd : top;
}

void CDialog::PostModal() {}

INT_PTR CDialog::DoModal()
{
    const platform::ui::DialogTemplate* tmpl = ResolveTemplate();
    if (!tmpl)
        return -1;
    HWND parent = PreModal();
    bool enableParent = parent && ::IsWindowEnabled(parent);
    if (enableParent)
        ::EnableWindow(parent, FALSE);
    m_nModalResult = -1;
    m_nFlags |= WF_CONTINUEMODAL;
    platform::ui::g_modalDialogs.push_back(this);
    if (CreateDlgIndirect(tmpl, CWnd::FromHandle(parent))) {
        if (m_nFlags & WF_CONTINUEMODAL)
            RunModalLoop(MLF_SHOWONIDLE);
        if (m_hWnd)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    m_nFlags &= ~WF_CONTINUEMODAL;
    auto& stack = platform::ui::g_modalDialogs;
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    if (enableParent && ::IsWindow(parent)) {
        ::EnableWindow(parent, TRUE);
        ::SetActiveWindow(parent);
    }
    if (m_hWnd)
        DestroyWindow();
    PostModal();
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
        EndModalLoop(nResult);
    ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog()
{
    ExecuteDlgInit(m_lpszTemplateName);
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnSetFont(CFont*) {}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    bool key = pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST;
    bool mouse = pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST;
    if (!key && !mouse)
        return FALSE;
    return ::IsDialogMessageW(m_hWnd, pMsg);
}

void CDialog::SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID); }

DWORD CDialog::GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }

void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    Default();
    return OnInitDialog();
}

LRESULT CDialog::HandleSetFont(WPARAM wParam, LPARAM)
{
    OnSetFont(CFont::FromHandle(reinterpret_cast<HFONT>(wParam)));
    return Default();
}
