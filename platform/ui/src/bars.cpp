// Control bars over Qt's dock widgets, tool bars and status bars, their
// CCmdUI updates, tool bar resources, and the static splitter window.
#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>

#include "framework.h"
#include "peers.h"
#include "platform/ui/bars.h"
#include "platform/ui/docview.h"
#include "platform/ui/gdi.h"
#include "platform/ui/msgmap.h"

using namespace platform::ui::detail;

namespace {

// The CBRS_ bits MFC keeps apart from the window style.
constexpr DWORD kBarStyleBits = 0x0040FFFF;
const char* const kPaneIndex = "platformui.pane";

CFrameWnd* FrameOf(CWnd* wnd)
{
    for (HWND h = wnd ? wnd->GetSafeHwnd() : nullptr; h; h = ::GetParent(h))
        if (auto* f = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(h)))
            return f;
    return nullptr;
}

}  // namespace

// --- CControlBar
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CDockingBar, CControlBar)

CControlBar::CControlBar() = default;
CControlBar::~CControlBar() = default;

BOOL CControlBar::CreateBar(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, CWnd* pParentWnd, UINT nID,
                            DWORD)
{
    RegisterFrameClasses();
    if (!pParentWnd || !pParentWnd->m_hWnd)
        return FALSE;
    m_dwStyle = dwStyle & kBarStyleBits;
    DWORD style = (dwStyle & ~kBarStyleBits) | WS_CHILD;
    if (!CreateEx(0, lpszClassName, lpszWindowName, style, 0, 0, 0, 0, pParentWnd->m_hWnd,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID))))
        return FALSE;
    m_pDockSite = FrameOf(pParentWnd);
    if (auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd))
        frame->RecalcLayout();
    return TRUE;
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

CSize CControlBar::CalcFixedLayout(BOOL, BOOL)
{
    CRect r;
    GetWindowRect(&r);
    return CSize(r.Width(), r.Height());
}

BOOL CControlBar::IsVisible() const { return m_hWnd && (GetStyle() & WS_VISIBLE) != 0; }
BOOL CControlBar::IsFloating() const { return FALSE; }
CFrameWnd* CControlBar::GetDockingFrame() const { return m_pDockSite; }

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom)
{
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}

void CControlBar::PostNcDestroy()
{
    if (m_bAutoDelete)
        delete this;
}

LRESULT CControlBar::HandleIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (!IsVisible())
        return 0;
    CFrameWnd* target = m_pDockSite ? m_pDockSite : FrameOf(this);
    if (target)
        OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
    return 0;
}

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CControlBar::HandleIdleUpdateCmdUI)
END_MESSAGE_MAP()

BOOL CDockingBar::Create(LPCWSTR lpszWindowName, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    return CreateBar(kDockBarClass, lpszWindowName, dwStyle, pParentWnd, nID, 0);
}

// --- tool bar resources
namespace platform::ui {

namespace {
struct ToolBarTable {
    std::mutex mutex;
    std::map<UINT, ToolBarTemplate> bars;
};
ToolBarTable& ToolBars()
{
    static ToolBarTable table;
    return table;
}
}  // namespace

void RegisterToolBar(const ToolBarTemplate& toolBar)
{
    auto& t = ToolBars();
    std::lock_guard lock(t.mutex);
    t.bars[toolBar.id] = toolBar;
}

const ToolBarTemplate* FindToolBarTemplate(UINT id)
{
    auto& t = ToolBars();
    std::lock_guard lock(t.mutex);
    auto it = t.bars.find(id);
    return it == t.bars.end() ? nullptr : &it->second;
}

}  // namespace platform::ui

// --- CToolBar
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {

class ToolCmdUI final : public CCmdUI {
public:
    explicit ToolCmdUI(QAction* a) : action(a) {}
    void Enable(BOOL bOn) override
    {
        action->setEnabled(bOn != FALSE);
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck) override
    {
        action->setCheckable(true);
        action->setChecked(nCheck != 0);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCWSTR) override {}
    QAction* action;
};

// The tool tip of a command: the part of its string after the line break.
QString CommandTip(UINT id)
{
    CString full;
    full.LoadString(id);
    return ToQString(std::wstring(platform::ui::ExtractSubString(full, 1).GetString()));
}

}  // namespace

CToolBar::CToolBar() = default;
CToolBar::~CToolBar() = default;

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateBar(kToolBarClass, nullptr, dwStyle, pParentWnd, nID, 0);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect, UINT nID)
{
    return CreateBar(kToolBarClass, nullptr, dwStyle, pParentWnd, nID, dwCtrlStyle);
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    m_buttons.clear();
    for (int i = 0; i < nIDCount; ++i) {
        UINT id = lpIDArray ? lpIDArray[i] : 0;
        m_buttons.push_back(Button{id, id == ID_SEPARATOR ? TBBS_SEPARATOR : TBBS_BUTTON, CString()});
    }
    Rebuild();
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    const platform::ui::ToolBarTemplate* t = platform::ui::FindToolBarTemplate(nIDResource);
    if (!t)
        return FALSE;
    return SetButtons(t->items.data(), static_cast<int>(t->items.size()));
}

void CToolBar::Rebuild()
{
    QToolBar* bar = ToolBarWidget(m_hWnd);
    if (!bar)
        return;
    bar->clear();
    HWND self = m_hWnd;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const Button& b = m_buttons[i];
        if (b.style & TBBS_SEPARATOR) {
            bar->addSeparator();
            continue;
        }
        QString text = b.text.IsEmpty() ? CommandTip(b.id) : ToQString(std::wstring(b.text.GetString()));
        if (text.isEmpty())
            text = QString::number(b.id);
        QAction* action = bar->addAction(text);
        action->setToolTip(CommandTip(b.id));
        action->setEnabled(!(b.style & TBBS_DISABLED));
        if (b.style & TBBS_CHECKBOX) {
            action->setCheckable(true);
            action->setChecked((b.style & TBBS_CHECKED) != 0);
        }
        UINT id = b.id;
        QObject::connect(action, &QAction::triggered, action, [self, id] {
            // The button's command goes to the frame (its owner), as a menu's does.
            HWND owner = ::GetParent(self);
            if (owner)
                ::SendMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
        });
    }
}

int CToolBar::GetCount() const { return static_cast<int>(m_buttons.size()); }

UINT CToolBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[static_cast<std::size_t>(nIndex)].id : 0;
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].id == nIDFind)
            return static_cast<int>(i);
    return -1;
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return 0;
    UINT style = m_buttons[static_cast<std::size_t>(nIndex)].style & ~(TBBS_CHECKED | TBBS_DISABLED);
    if (QToolBar* bar = ToolBarWidget(m_hWnd)) {
        QAction* a = bar->actions().value(nIndex);
        if (a && !a->isEnabled())
            style |= TBBS_DISABLED;
        if (a && a->isChecked())
            style |= TBBS_CHECKED;
    }
    return style;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    m_buttons[static_cast<std::size_t>(nIndex)].style = nStyle;
    if (QToolBar* bar = ToolBarWidget(m_hWnd))
        if (QAction* a = bar->actions().value(nIndex); a && !a->isSeparator()) {
            a->setEnabled(!(nStyle & TBBS_DISABLED));
            a->setCheckable((nStyle & TBBS_CHECKBOX) != 0);
            a->setChecked((nStyle & TBBS_CHECKED) != 0);
        }
}

BOOL CToolBar::SetButtonText(int nIndex, LPCWSTR lpszText)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    m_buttons[static_cast<std::size_t>(nIndex)].text = lpszText ? lpszText : L"";
    if (QToolBar* bar = ToolBarWidget(m_hWnd))
        if (QAction* a = bar->actions().value(nIndex))
            a->setText(ToQString(lpszText));
    return TRUE;
}

CString CToolBar::GetButtonText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[static_cast<std::size_t>(nIndex)].text : CString();
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    QToolBar* bar = ToolBarWidget(m_hWnd);
    if (!bar || !pTarget)
        return;
    QList<QAction*> actions = bar->actions();
    for (int i = 0; i < GetCount() && i < actions.size(); ++i) {
        const Button& b = m_buttons[static_cast<std::size_t>(i)];
        if (b.style & TBBS_SEPARATOR)
            continue;
        ToolCmdUI state(actions[i]);
        state.m_nID = b.id;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nIndexMax = static_cast<UINT>(GetCount());
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// --- CStatusBar
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {

// A pane. Owner-drawn panes are painted by the bar's parent through
// WM_DRAWITEM (reflected to the bar's DrawItem when the parent leaves it).
class PaneWidget final : public QLabel {
public:
    PaneWidget(HWND bar, int index, QWidget* parent) : QLabel(parent), m_bar(bar), m_index(index)
    {
        setProperty(kPaneIndex, index);
    }
    bool ownerDraw = false;
    std::wstring text;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (!ownerDraw) {
            QLabel::paintEvent(e);
            return;
        }
        QPainter painter(this);
        // The DC's origin is the bar's client area, as Windows gives it.
        HDC dc = CreateWindowDC(m_bar, &painter, -pos());
        SendDrawItem(m_bar, 0, static_cast<UINT>(m_index), ODA_DRAWENTIRE, 0, dc, FromQRect(geometry()),
                     reinterpret_cast<ULONG_PTR>(text.c_str()));
        ::DeleteDC(dc);
    }

private:
    HWND m_bar;
    int m_index;
};

PaneWidget* PaneLabel(HWND bar, int index)
{
    QStatusBar* sb = StatusBarWidget(bar);
    if (!sb)
        return nullptr;
    for (PaneWidget* label : sb->findChildren<PaneWidget*>())
        if (label->property(kPaneIndex).toInt() == index)
            return label;
    return nullptr;
}

class PaneCmdUI final : public CCmdUI {
public:
    explicit PaneCmdUI(CStatusBar* b) : bar(b) {}
    void Enable(BOOL bOn) override
    {
        UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        bar->SetPaneStyle(static_cast<int>(m_nIndex), bOn ? style & ~SBPS_DISABLED : style | SBPS_DISABLED);
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck) override
    {
        UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        bar->SetPaneStyle(static_cast<int>(m_nIndex), nCheck ? style | SBPS_POPOUT : style & ~SBPS_POPOUT);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCWSTR lpszText) override { bar->SetPaneText(static_cast<int>(m_nIndex), lpszText); }
    CStatusBar* bar;
};

}  // namespace

CStatusBar::CStatusBar() = default;
CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateBar(kStatusBarClass, nullptr, dwStyle, pParentWnd, nID, 0);
}

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    return CreateBar(kStatusBarClass, nullptr, dwStyle, pParentWnd, nID, dwCtrlStyle);
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    m_panes.clear();
    for (int i = 0; i < nIDCount; ++i) {
        UINT id = lpIDArray ? lpIDArray[i] : 0;
        Pane pane{id, i == 0 ? SBPS_NOBORDERS | SBPS_STRETCH : SBPS_NORMAL, 0, CString()};
        if (id != ID_SEPARATOR && !pane.text.LoadString(id))
            return FALSE;  // as MFC: every indicator needs its string
        m_panes.push_back(pane);
    }
    Rebuild();
    return TRUE;
}

void CStatusBar::Rebuild()
{
    QStatusBar* sb = StatusBarWidget(m_hWnd);
    if (!sb)
        return;
    for (PaneWidget* label : sb->findChildren<PaneWidget*>()) {
        sb->removeWidget(label);
        delete label;
    }
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        auto* label = new PaneWidget(m_hWnd, static_cast<int>(i), sb);
        const Pane& p = m_panes[i];
        if (p.style & SBPS_STRETCH)
            sb->addWidget(label, 1);
        else
            sb->addPermanentWidget(label);
        ShowPane(static_cast<int>(i));
    }
}

void CStatusBar::ShowPane(int nIndex)
{
    PaneWidget* label = PaneLabel(m_hWnd, nIndex);
    if (!label || nIndex < 0 || nIndex >= GetCount())
        return;
    const Pane& p = m_panes[static_cast<std::size_t>(nIndex)];
    label->ownerDraw = (p.style & SBPS_OWNERDRAW) != 0;
    label->text = p.text.GetString();
    label->update();
    // A disabled pane shows no text, as on Windows.
    label->setText((p.style & SBPS_DISABLED) ? QString() : ToQString(std::wstring(p.text.GetString())));
    label->setFrameShape((p.style & SBPS_NOBORDERS) ? QFrame::NoFrame : QFrame::Panel);
    label->setFrameShadow((p.style & SBPS_POPOUT) ? QFrame::Raised : QFrame::Sunken);
    if (p.width > 0 && !(p.style & SBPS_STRETCH))
        label->setMinimumWidth(p.width);
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<std::size_t>(nIndex)].id : 0;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (std::size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == nIDFind)
            return static_cast<int>(i);
    return -1;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    *lpRect = RECT{0, 0, 0, 0};
    if (PaneWidget* label = PaneLabel(m_hWnd, nIndex))
        *lpRect = FromQRect(label->geometry());
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCWSTR lpszNewText, BOOL)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    m_panes[static_cast<std::size_t>(nIndex)].text = lpszNewText ? lpszNewText : L"";
    ShowPane(nIndex);
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<std::size_t>(nIndex)].text : CString();
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Pane& p = m_panes[static_cast<std::size_t>(nIndex)];
    bool stretchChanged = ((p.style ^ nStyle) & SBPS_STRETCH) != 0;
    p.id = nID;
    p.style = nStyle;
    p.width = cxWidth;
    if (stretchChanged)
        Rebuild();
    else
        ShowPane(nIndex);
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (nIndex < 0 || nIndex >= GetCount()) {
        nID = nStyle = 0;
        cxWidth = 0;
        return;
    }
    const Pane& p = m_panes[static_cast<std::size_t>(nIndex)];
    nID = p.id;
    nStyle = p.style;
    cxWidth = p.width;
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<std::size_t>(nIndex)].style : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    UINT& style = m_panes[static_cast<std::size_t>(nIndex)].style;
    if (style == nStyle)
        return;
    bool stretchChanged = ((style ^ nStyle) & SBPS_STRETCH) != 0;
    style = nStyle;
    if (stretchChanged)
        Rebuild();
    else
        ShowPane(nIndex);
}

void CStatusBar::DrawItem(LPDRAWITEMSTRUCT) {}

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL)
{
    if (!pTarget)
        return;
    PaneCmdUI state(this);
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = GetItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == ID_SEPARATOR)
            continue;
        // Panes without a handler stay as they are.
        state.DoUpdate(pTarget, FALSE);
    }
}

// --- CSplitterWnd
IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

CSplitterWnd::CSplitterWnd() : m_dragging(INT_MIN) {}
CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    if (!pParentWnd || nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16)
        return FALSE;
    m_nRows = m_nMaxRows = nRows;
    m_nCols = m_nMaxCols = nCols;
    m_pRowInfo.assign(static_cast<std::size_t>(nRows), CRowColInfo{0, 0, 0});
    m_pColInfo.assign(static_cast<std::size_t>(nCols), CRowColInfo{0, 0, 0});
    CRect client;
    pParentWnd->GetClientRect(&client);
    if (!CreateEx(0, L"AfxWnd", nullptr, dwStyle | WS_CHILD, 0, 0, client.Width(), client.Height(),
                  pParentWnd->m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID))))
        return FALSE;
    if (auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd))
        frame->RecalcLayout();
    return TRUE;
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
{
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || !pViewClass || GetPane(row, col))
        return FALSE;
    CObject* made = pViewClass->CreateObject();
    auto* wnd = dynamic_cast<CWnd*>(made);
    if (!wnd) {
        delete made;
        return FALSE;
    }
    m_pColInfo[static_cast<std::size_t>(col)].nIdealSize = sizeInit.cx;
    m_pRowInfo[static_cast<std::size_t>(row)].nIdealSize = sizeInit.cy;
    CRect rect(0, 0, sizeInit.cx, sizeInit.cy);
    if (!wnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, this, static_cast<UINT>(IdFromRowCol(row, col)),
                     pContext)) {
        if (!wnd->m_hWnd && !dynamic_cast<CView*>(wnd))
            delete wnd;
        return FALSE;
    }
    RecalcLayout();
    return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    const CRowColInfo& i = m_pRowInfo.at(static_cast<std::size_t>(row));
    cyCur = i.nCurSize;
    cyMin = i.nMinSize;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    CRowColInfo& i = m_pRowInfo.at(static_cast<std::size_t>(row));
    i.nIdealSize = cyIdeal;
    i.nMinSize = cyMin;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    const CRowColInfo& i = m_pColInfo.at(static_cast<std::size_t>(col));
    cxCur = i.nCurSize;
    cxMin = i.nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    CRowColInfo& i = m_pColInfo.at(static_cast<std::size_t>(col));
    i.nIdealSize = cxIdeal;
    i.nMinSize = cxMin;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (!m_hWnd)
        return nullptr;
    HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
    return pane ? FromHandle(pane) : nullptr;
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol)
{
    if (!pWnd || ::GetParent(pWnd->m_hWnd) != m_hWnd)
        return FALSE;
    int id = pWnd->GetDlgCtrlID() - static_cast<int>(AFX_IDW_PANE_FIRST);
    if (id < 0 || id / 16 >= m_nRows || id % 16 >= m_nCols)
        return FALSE;
    if (pRow)
        *pRow = id / 16;
    if (pCol)
        *pCol = id % 16;
    return TRUE;
}

namespace {

// Sizes along one direction: every part its ideal size (at least its
// minimum), the last one the rest.
// Over the first `count` entries: those of rows or columns shown now (the
// others keep their sizes for when they are shown again).
void Distribute(std::vector<CSplitterWnd::CRowColInfo>& info, int count, int total, int gap)
{
    const std::size_t n = std::min(info.size(), static_cast<std::size_t>(std::max(count, 0)));
    if (n == 0)
        return;
    int left = total - gap * static_cast<int>(n - 1);
    for (std::size_t i = 0; i < n; ++i) {
        int size = i + 1 == n ? left : std::max(info[i].nIdealSize, info[i].nMinSize);
        size = std::clamp(size, 0, std::max(left, 0));
        info[i].nCurSize = size;
        left -= size;
    }
}

}  // namespace

void CSplitterWnd::RecalcLayout()
{
    if (!m_hWnd || m_nRows == 0 || m_nCols == 0)
        return;
    CRect client;
    GetClientRect(&client);
    Distribute(m_pColInfo, m_nCols, client.Width(), m_cxSplitterGap);
    Distribute(m_pRowInfo, m_nRows, client.Height(), m_cySplitterGap);
    int y = 0;
    for (int r = 0; r < m_nRows; ++r) {
        int x = 0;
        int h = m_pRowInfo[static_cast<std::size_t>(r)].nCurSize;
        for (int c = 0; c < m_nCols; ++c) {
            int w = m_pColInfo[static_cast<std::size_t>(c)].nCurSize;
            if (HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(r, c)))
                ::MoveWindow(pane, x, y, w, h, TRUE);
            x += w + m_cxSplitterGap;
        }
        y += h + m_cySplitterGap;
    }
    Invalidate();
}

int CSplitterWnd::HitBar(CPoint point) const
{
    int x = 0;
    for (int c = 0; c + 1 < m_nCols; ++c) {
        x += m_pColInfo[static_cast<std::size_t>(c)].nCurSize;
        if (point.x >= x && point.x < x + m_cxSplitterGap)
            return c;
        x += m_cxSplitterGap;
    }
    int y = 0;
    for (int r = 0; r + 1 < m_nRows; ++r) {
        y += m_pRowInfo[static_cast<std::size_t>(r)].nCurSize;
        if (point.y >= y && point.y < y + m_cySplitterGap)
            return -1 - r;
        y += m_cySplitterGap;
    }
    return INT_MIN;
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_3DFACE));
    std::vector<CRect> columnBars, rowBars;
    int x = 0;
    for (int c = 0; c + 1 < m_nCols; ++c) {
        x += m_pColInfo[static_cast<std::size_t>(c)].nCurSize;
        columnBars.emplace_back(x, client.top, x + m_cxSplitterGap, client.bottom);
        x += m_cxSplitterGap;
    }
    int y = 0;
    for (int r = 0; r + 1 < m_nRows; ++r) {
        y += m_pRowInfo[static_cast<std::size_t>(r)].nCurSize;
        rowBars.emplace_back(client.left, y, client.right, y + m_cySplitterGap);
        y += m_cySplitterGap;
    }
    for (const CRect& bar : columnBars)
        OnDrawSplitter(&dc, splitBar, bar);
    for (const CRect& bar : rowBars)
        OnDrawSplitter(&dc, splitBar, bar);
    for (const CRect& column : columnBars)
        for (const CRect& row : rowBars)
            OnDrawSplitter(&dc, splitIntersection, CRect(column.left, row.top, column.right, row.bottom));
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect)
{
    if (!pDC) {
        RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
        return;
    }
    if (nType == splitBorder) {
        pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        return;
    }
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_3DFACE));
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point)
{
    m_dragging = HitBar(point);
    if (m_dragging == INT_MIN)
        return;
    // The bar keeps the spot the mouse took it by.
    int start = 0;
    if (m_dragging >= 0) {
        for (int c = 0; c <= m_dragging; ++c)
            start += m_pColInfo[static_cast<std::size_t>(c)].nCurSize + (c < m_dragging ? m_cxSplitterGap : 0);
        m_dragOffset = point.x - start;
    } else {
        for (int r = 0; r <= -1 - m_dragging; ++r)
            start += m_pRowInfo[static_cast<std::size_t>(r)].nCurSize + (r < -1 - m_dragging ? m_cySplitterGap : 0);
        m_dragOffset = point.y - start;
    }
    SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point)
{
    if (m_dragging == INT_MIN)
        return;
    // The dragged bar's left (or upper) part takes the size up to the mouse.
    if (m_dragging >= 0) {
        int start = 0;
        for (int c = 0; c < m_dragging; ++c)
            start += m_pColInfo[static_cast<std::size_t>(c)].nCurSize + m_cxSplitterGap;
        m_pColInfo[static_cast<std::size_t>(m_dragging)].nIdealSize = std::max(point.x - m_dragOffset - start, 0);
    } else {
        int row = -1 - m_dragging;
        int start = 0;
        for (int r = 0; r < row; ++r)
            start += m_pRowInfo[static_cast<std::size_t>(r)].nCurSize + m_cySplitterGap;
        m_pRowInfo[static_cast<std::size_t>(row)].nIdealSize = std::max(point.y - m_dragOffset - start, 0);
    }
    RecalcLayout();
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint point)
{
    if (m_dragging == INT_MIN)
        return;
    OnMouseMove(0, point);
    m_dragging = INT_MIN;
    ::ReleaseCapture();
}

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()
