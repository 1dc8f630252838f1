// Property sheets and wizards: a dialog of our own holding the pages, a
// tab strip or the wizard's buttons, and the page notifications in the
// order Windows sends them.
#include <QTabBar>

#include <algorithm>

#include "internal.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/propsheet.h"

using namespace platform::ui::detail;

namespace {

constexpr int kMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
const char* const kTabBarName = "platformui.sheettabs";

QTabBar* TabBarOf(HWND sheet)
{
    WndState* s = State(sheet);
    return s && s->widget ? s->widget->findChild<QTabBar*>(kTabBarName) : nullptr;
}

HWND MakeButton(HWND parent, UINT id, LPCWSTR text, bool visible)
{
    HWND button = ::CreateWindowExW(0, L"Button", text, WS_CHILD | WS_TABSTOP | (visible ? WS_VISIBLE : 0) | BS_PUSHBUTTON,
                                    0, 0, kButtonWidth, kButtonHeight, parent,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    if (button)
        ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultGuiFont()), FALSE);
    return button;
}

}  // namespace

// --- CPropertyPage
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage() = default;

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption, DWORD) { Construct(nIDTemplate, nIDCaption); }

CPropertyPage::CPropertyPage(LPCWSTR lpszTemplateName, UINT nIDCaption, DWORD)
{
    m_lpszTemplateName = lpszTemplateName;
    m_psp.pszTemplate = lpszTemplateName;
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDTemplate = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
    if (nIDCaption)
        m_strCaption.LoadString(nIDCaption);
}

CPropertyPage::~CPropertyPage() = default;

void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption)
{
    m_nIDTemplate = nIDTemplate;
    m_lpszTemplateName = MAKEINTRESOURCEW(nIDTemplate);
    m_psp.pszTemplate = m_lpszTemplateName;
    m_nIDHelp = nIDTemplate;
    if (nIDCaption)
        m_strCaption.LoadString(nIDCaption);
}

BOOL CPropertyPage::OnSetActive()
{
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }
void CPropertyPage::OnOK() { m_bChanged = FALSE; }
void CPropertyPage::OnCancel() {}
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
LRESULT CPropertyPage::OnWizardBack() { return 0; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }
BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

void CPropertyPage::SetModified(BOOL bChanged)
{
    m_bChanged = bChanged;
    if (m_pSheet && m_pSheet->m_hWnd)
        m_pSheet->SendMessage(bChanged ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd));
}

BOOL CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam)
{
    if (!m_pSheet)
        return FALSE;
    for (int i = 0; i < m_pSheet->GetPageCount(); ++i) {
        CPropertyPage* page = m_pSheet->GetPage(i);
        if (page != this && page->m_hWnd && page->SendMessage(PSM_QUERYSIBLINGS, wParam, lParam))
            return TRUE;
    }
    return FALSE;
}

// --- CPropertySheet
IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    Construct(nIDCaption, pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCWSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    Construct(pszCaption, pParentWnd, iSelectPage);
}

CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    CString caption;
    caption.LoadString(nIDCaption);
    Construct(caption.GetString(), pParentWnd, iSelectPage);
}

void CPropertySheet::Construct(LPCWSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    m_strCaption = pszCaption ? pszCaption : L"";
    m_pParentWnd = pParentWnd;
    CDialog::m_pParentWnd = pParentWnd;
    m_psh.nStartPage = iSelectPage;
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (!pPage || std::find(m_pages.begin(), m_pages.end(), pPage) != m_pages.end())
        return;
    pPage->m_pSheet = this;
    m_pages.push_back(pPage);
    if (m_hWnd && CreatePageWindow(pPage)) {
        if (QTabBar* tabs = TabBarOf(m_hWnd)) {
            PeerQuiet quiet(State(m_hWnd) ? State(m_hWnd)->peer : nullptr);
            tabs->addTab(ToQString(std::wstring(pPage->m_strCaption.GetString())));
        }
        LayoutSheet();
    }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return;
    CPropertyPage* page = m_pages[static_cast<std::size_t>(nPage)];
    m_pages.erase(m_pages.begin() + nPage);
    if (QTabBar* tabs = TabBarOf(m_hWnd))
        tabs->removeTab(nPage);
    if (page->m_hWnd)
        page->DestroyWindow();
    page->m_pSheet = nullptr;
    if (m_nActive == nPage) {
        m_nActive = -1;
        if (!m_pages.empty())
            ShowPage(std::min(nPage, GetPageCount() - 1));
    } else if (m_nActive > nPage) {
        --m_nActive;
    }
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<std::size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const
{
    auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return m_nActive >= 0 ? GetPage(m_nActive) : GetPage(static_cast<int>(m_psh.nStartPage));
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return FALSE;
    if (!m_hWnd) {
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    if (CPropertyPage* current = GetPage(m_nActive); current && nPage != m_nActive && !current->OnKillActive())
        return FALSE;
    return ShowPage(nPage) ? TRUE : FALSE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

void CPropertySheet::SetTitle(LPCWSTR lpszText, UINT nStyle)
{
    CString text = lpszText ? lpszText : L"";
    if (nStyle & PSH_PROPTITLE)
        text = L"Properties for " + text;
    m_strCaption = text;
    if (m_hWnd)
        SetWindowText(text);
}

CWnd* CPropertySheet::GetTabControl() const { return nullptr; }

void CPropertySheet::SetWizardButtons(DWORD dwFlags)
{
    if (m_hWnd)
        SendMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(dwFlags));
    else
        m_wizardButtons = dwFlags;
}

void CPropertySheet::SetFinishText(LPCWSTR lpszText)
{
    m_finishText = lpszText ? lpszText : L"";
    if (m_hWnd)
        SendMessage(PSM_SETFINISHTEXT, 0, reinterpret_cast<LPARAM>(m_finishText.GetString()));
}

BOOL CPropertySheet::PressButton(int nButton)
{
    return m_hWnd ? PostMessage(PSM_PRESSBUTTON, static_cast<WPARAM>(nButton)) : FALSE;
}

void CPropertySheet::EndDialog(int nEndID) { CDialog::EndDialog(nEndID); }

INT_PTR CPropertySheet::DoModal()
{
    m_sheetTemplate = platform::ui::DialogTemplate{};
    m_sheetTemplate.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    m_sheetTemplate.caption = m_strCaption.GetString();
    m_sheetTemplate.cx = 100;
    m_sheetTemplate.cy = 50;
    m_lpDialogTemplate = &m_sheetTemplate;
    INT_PTR result = CDialog::DoModal();
    m_nActive = -1;
    m_pageSize = SIZE{};
    for (CPropertyPage* page : m_pages)
        page->m_bShown = page->m_bMeasured = FALSE;
    return result;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle)
{
    m_sheetTemplate = platform::ui::DialogTemplate{};
    m_sheetTemplate.style = dwStyle == static_cast<DWORD>(-1)
                                ? WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE
                                : dwStyle;
    m_sheetTemplate.exStyle = dwExStyle;
    m_sheetTemplate.caption = m_strCaption.GetString();
    m_sheetTemplate.cx = 100;
    m_sheetTemplate.cy = 50;
    m_bModeless = TRUE;
    return CreateIndirect(&m_sheetTemplate, pParentWnd ? pParentWnd : m_pParentWnd);
}

bool CPropertySheet::CreatePageWindow(CPropertyPage* page)
{
    if (page->m_hWnd)
        return true;
    const platform::ui::DialogTemplate* found = platform::ui::FindDialogTemplate(page->m_lpszTemplateName);
    if (!found)
        return false;
    // Pages are child dialogs of the sheet, hidden until shown.
    platform::ui::DialogTemplate copy = *found;
    copy.style = (copy.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_VISIBLE)) |
                  WS_CHILD | DS_CONTROL;
    copy.exStyle |= WS_EX_CONTROLPARENT;
    if (page->m_strCaption.IsEmpty() && copy.caption)
        page->m_strCaption = copy.caption;
    if (!page->CreateIndirect(&copy, this))
        return false;
    page->m_lpDialogTemplate = nullptr;  // the copy is not kept; the page has its window
    return true;
}

BOOL CPropertySheet::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND self = m_hWnd;
    if (!IsWizard()) {
        if (WndState* s = State(self); s && s->widget) {
            auto* tabs = new QTabBar(s->widget);
            tabs->setObjectName(kTabBarName);
            tabs->setFocusPolicy(Qt::NoFocus);
            tabs->setExpanding(false);
            tabs->setDrawBase(false);
            QObject::connect(tabs, &QTabBar::currentChanged, tabs, [this, self, tabs](int index) {
                WndState* st = State(self);
                if (!st || (st->peer && st->peer->quiet) || index == m_nActive || !::IsWindow(self))
                    return;
                // The page being left may refuse; the tab then stays.
                if (!SetActivePage(index)) {
                    PeerQuiet quiet(st->peer);
                    tabs->setCurrentIndex(m_nActive);
                }
            });
            tabs->show();
        }
    }
    for (CPropertyPage* page : m_pages) {
        if (!CreatePageWindow(page))
            continue;
        if (QTabBar* tabs = TabBarOf(self)) {
            PeerQuiet quiet(State(self)->peer);
            tabs->addTab(ToQString(std::wstring(page->m_strCaption.GetString())));
        }
    }
    if (IsWizard()) {
        MakeButton(self, ID_WIZBACK, L"< &Back", true);
        MakeButton(self, ID_WIZNEXT, L"&Next >", true);
        MakeButton(self, ID_WIZFINISH, m_finishText.IsEmpty() ? L"Finish" : m_finishText.GetString(), false);
        MakeButton(self, IDCANCEL, L"Cancel", true);
        SetDefID(ID_WIZNEXT);
    } else {
        MakeButton(self, IDOK, L"OK", true);
        MakeButton(self, IDCANCEL, L"Cancel", true);
        if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) {
            MakeButton(self, ID_APPLY_NOW, L"&Apply", true);
            ::EnableWindow(::GetDlgItem(self, ID_APPLY_NOW), FALSE);
        }
        SetDefID(IDOK);
    }
    if (m_psh.dwFlags & PSH_HASHELP)
        MakeButton(self, IDHELP, L"Help", true);
    LayoutSheet();
    CenterWindow();
    int start = std::clamp(static_cast<int>(m_psh.nStartPage), 0, std::max(GetPageCount() - 1, 0));
    if (!m_pages.empty())
        ShowPage(start);
    UpdateButtons();
    return FALSE;  // the page has the focus
}

void CPropertySheet::LayoutSheet()
{
    if (!m_hWnd)
        return;
    // The page area fits the largest page as its template made it.
    for (CPropertyPage* page : m_pages) {
        if (!page->m_hWnd || page->m_bMeasured)
            continue;
        CRect r;
        page->GetWindowRect(&r);
        m_pageSize.cx = std::max(m_pageSize.cx, r.Width());
        m_pageSize.cy = std::max(m_pageSize.cy, r.Height());
        page->m_bMeasured = TRUE;
    }
    QTabBar* tabs = TabBarOf(m_hWnd);
    int top = kMargin + (tabs ? tabs->sizeHint().height() : 0);
    int buttons = static_cast<int>(ButtonRow().size());
    int width = std::max(static_cast<int>(m_pageSize.cx), buttons * (kButtonWidth + kButtonGap)) + 2 * kMargin;
    int height = top + m_pageSize.cy + 2 * kMargin + kButtonHeight + kMargin;
    CRect window(0, 0, width, height);
    CalcWindowRect(&window);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.Width(), window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    GetClientRect(&client);
    PlaceChildren(client.Width(), client.Height());
}

std::vector<HWND> CPropertySheet::ButtonRow() const
{
    std::vector<UINT> row = IsWizard() ? std::vector<UINT>{ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDCANCEL, IDHELP}
                                       : std::vector<UINT>{IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP};
    std::vector<HWND> buttons;
    for (UINT id : row) {
        HWND b = ::GetDlgItem(m_hWnd, static_cast<int>(id));
        // Next and Finish share their place.
        if (b && !(id == ID_WIZFINISH && !(m_wizardButtons & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH))) &&
            !(id == ID_WIZNEXT && (m_wizardButtons & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH))))
            buttons.push_back(b);
    }
    return buttons;
}

void CPropertySheet::PlaceChildren(int cx, int cy)
{
    QTabBar* tabs = TabBarOf(m_hWnd);
    int top = kMargin;
    if (tabs) {
        int th = tabs->sizeHint().height();
        tabs->setGeometry(kMargin, kMargin, std::max(cx - 2 * kMargin, 0), th);
        top += th;
    }
    int buttonTop = cy - kMargin - kButtonHeight;
    m_pageRect = RECT{kMargin, top, std::max(cx - kMargin, kMargin), std::max(buttonTop - kMargin, top)};
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd)
            ::SetWindowPos(page->m_hWnd, nullptr, m_pageRect.left, m_pageRect.top, m_pageRect.right - m_pageRect.left,
                           m_pageRect.bottom - m_pageRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // The buttons: a row at the bottom right; Back and Next touch, as in
    // the wizards of Windows.
    std::vector<HWND> buttons = ButtonRow();
    int x = cx - kMargin - static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) + kButtonGap;
    for (HWND b : buttons) {
        UINT id = static_cast<UINT>(::GetDlgCtrlID(b));
        int left = id == ID_WIZBACK ? x + kButtonGap : x;
        ::SetWindowPos(b, nullptr, left, buttonTop, kButtonWidth, kButtonHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        x += kButtonWidth + kButtonGap;
    }
}

bool CPropertySheet::ShowPage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page || !CreatePageWindow(page))
        return false;
    if (!page->OnSetActive())
        return false;
    CPropertyPage* old = GetPage(m_nActive);
    m_nActive = index;
    page->m_bShown = TRUE;
    if (old && old != page && old->m_hWnd)
        old->ShowWindow(SW_HIDE);
    page->ShowWindow(SW_SHOW);
    if (QTabBar* tabs = TabBarOf(m_hWnd)) {
        PeerQuiet quiet(State(m_hWnd)->peer);
        tabs->setCurrentIndex(index);
    }
    HWND first = ::GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE);
    if (first && first != page->m_hWnd)
        ::SetFocus(first);
    UpdateButtons();
    return true;
}

void CPropertySheet::UpdateButtons()
{
    if (!m_hWnd)
        return;
    if (IsWizard()) {
        DWORD f = m_wizardButtons;
        bool finish = (f & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
        HWND back = ::GetDlgItem(m_hWnd, ID_WIZBACK);
        HWND next = ::GetDlgItem(m_hWnd, ID_WIZNEXT);
        HWND fin = ::GetDlgItem(m_hWnd, ID_WIZFINISH);
        ::EnableWindow(back, (f & PSWIZB_BACK) != 0);
        ::ShowWindow(next, finish ? SW_HIDE : SW_SHOWNA);
        ::EnableWindow(next, (f & PSWIZB_NEXT) != 0);
        ::ShowWindow(fin, finish ? SW_SHOWNA : SW_HIDE);
        ::EnableWindow(fin, (f & PSWIZB_FINISH) != 0);
        SetDefID(finish ? ID_WIZFINISH : ID_WIZNEXT);
        CRect client;
        GetClientRect(&client);
        PlaceChildren(client.Width(), client.Height());
    } else if (HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW)) {
        bool changed = std::any_of(m_pages.begin(), m_pages.end(), [](CPropertyPage* p) { return p->m_bChanged; });
        ::EnableWindow(apply, changed && !m_cancelToClose);
    }
}

int CPropertySheet::PageIndexOfTemplate(UINT id) const
{
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->m_nIDTemplate == id)
            return static_cast<int>(i);
    return -1;
}

void CPropertySheet::MoveBy(int direction, LRESULT answer)
{
    if (answer == -1)
        return;  // the page stays
    int target = answer == 0 ? m_nActive + direction : PageIndexOfTemplate(static_cast<UINT>(answer));
    if (target < 0 || target >= GetPageCount())
        return;
    if (CPropertyPage* current = GetPage(m_nActive); current && !current->OnKillActive())
        return;
    ShowPage(target);
}

bool CPropertySheet::ApplyAll()
{
    CPropertyPage* current = GetPage(m_nActive);
    if (current && !current->OnKillActive())
        return false;
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        CPropertyPage* page = m_pages[i];
        if (!page->m_bShown || !page->m_hWnd)
            continue;
        if (!page->OnApply()) {
            // The page that refused is shown and the sheet stays open.
            if (static_cast<int>(i) != m_nActive)
                ShowPage(static_cast<int>(i));
            return false;
        }
        page->m_bChanged = FALSE;
    }
    UpdateButtons();
    return true;
}

void CPropertySheet::Cancel()
{
    if (CPropertyPage* current = GetPage(m_nActive); current && !current->OnQueryCancel())
        return;
    for (CPropertyPage* page : m_pages)
        if (page->m_bShown && page->m_hWnd)
            page->OnReset();
    EndDialog(IDCANCEL);
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    UINT code = HIWORD(wParam);
    if (code == BN_CLICKED || code == 0) {
        switch (id) {
        case IDOK:
            if (IsWizard()) {
                // Enter in a wizard presses the default button.
                PostMessage(PSM_PRESSBUTTON, (m_wizardButtons & PSWIZB_FINISH) ? PSBTN_FINISH : PSBTN_NEXT);
            } else if (ApplyAll()) {
                EndDialog(IDOK);
            }
            return TRUE;
        case IDCANCEL:
            Cancel();
            return TRUE;
        case ID_APPLY_NOW:
            ApplyAll();
            return TRUE;
        case ID_WIZBACK:
            if (CPropertyPage* page = GetPage(m_nActive); page && ::IsWindowEnabled(::GetDlgItem(m_hWnd, ID_WIZBACK)))
                MoveBy(-1, page->OnWizardBack());
            return TRUE;
        case ID_WIZNEXT:
            if (CPropertyPage* page = GetPage(m_nActive); page && ::IsWindowEnabled(::GetDlgItem(m_hWnd, ID_WIZNEXT)))
                MoveBy(+1, page->OnWizardNext());
            return TRUE;
        case ID_WIZFINISH:
            if (CPropertyPage* page = GetPage(m_nActive);
                page && ::IsWindowEnabled(::GetDlgItem(m_hWnd, ID_WIZFINISH)) && page->OnWizardFinish())
                EndDialog(ID_WIZFINISH);
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case PSM_SETWIZBUTTONS:
        m_wizardButtons = static_cast<DWORD>(lParam);
        UpdateButtons();
        return 0;
    case PSM_SETFINISHTEXT: {
        m_wizardButtons |= PSWIZB_FINISH;
        if (lParam)
            ::SetDlgItemTextW(m_hWnd, ID_WIZFINISH, reinterpret_cast<LPCWSTR>(lParam));
        UpdateButtons();
        return 0;
    }
    case PSM_PRESSBUTTON: {
        static const UINT ids[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP};
        if (wParam < sizeof(ids) / sizeof(ids[0]))
            SendMessage(WM_COMMAND, MAKEWPARAM(ids[wParam], BN_CLICKED),
                        reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, static_cast<int>(ids[wParam]))));
        return 0;
    }
    case PSM_CHANGED:
    case PSM_UNCHANGED:
        for (CPropertyPage* page : m_pages)
            if (page->m_hWnd == reinterpret_cast<HWND>(wParam))
                page->m_bChanged = message == PSM_CHANGED;
        UpdateButtons();
        return 0;
    case PSM_CANCELTOCLOSE:
        m_cancelToClose = true;
        ::SetDlgItemTextW(m_hWnd, IDCANCEL, L"Close");
        ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
        UpdateButtons();
        return 0;
    case PSM_SETCURSEL:
        return SetActivePage(static_cast<int>(wParam));
    case WM_SIZE: {
        LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        if (wParam != SIZE_MINIMIZED && !m_pages.empty())
            PlaceChildren(LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
        return result;
    }
    case PSM_GETCURRENTPAGEHWND:
        return reinterpret_cast<LRESULT>(GetActivePage() ? GetActivePage()->m_hWnd : nullptr);
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}
