#include "supervisor/maintree/bindinglist.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "supervisor/maintree/mtreectrl.h"
#include "uiparts/controls/dlgstringfilter.h"

namespace {

// A whole cell read as a number, for numeric columns such as the skill.
bool AsNumber(const CString& text, long& value)
{
    if (text.IsEmpty())
        return false;
    wchar_t* end = nullptr;
    value = std::wcstol(text.GetString(), &end, 10);
    return end && *end == 0;
}

int CompareCells(const CString& a, const CString& b)
{
    long x = 0, y = 0;
    if (AsNumber(a, x) && AsNumber(b, y))
        return x < y ? -1 : (x > y ? 1 : 0);
    return a.CompareNoCase(b);
}

const CString& Cell(const CBindListRow& row, int column)
{
    static const CString empty;
    return column >= 0 && column < static_cast<int>(row.cells.size()) ? row.cells[static_cast<size_t>(column)] : empty;
}

}  // namespace

CBindingNotifyListCtrl::~CBindingNotifyListCtrl()
{
    // The box frees itself with its window, which goes with the list's.
    if (m_hFilter && ::IsWindow(m_hFilter))
        ::DestroyWindow(m_hFilter);
}

CDlgStringFilter* CBindingNotifyListCtrl::GetFilterDlg() const
{
    return m_hFilter && ::IsWindow(m_hFilter) ? m_pFilterDlg : nullptr;
}

void CBindingNotifyListCtrl::OpenFilter(wchar_t ch)
{
    if (!GetFilterDlg()) {
        m_pFilterDlg = nullptr;
        m_hFilter = nullptr;
        auto* box = new CDlgStringFilter(this);
        if (!box->Create(RES_T_IDD_STRING_FILTER, this)) {
            delete box;
            return;
        }
        m_pFilterDlg = box;
        m_hFilter = box->GetSafeHwnd();
    }
    m_pFilterDlg->SetTargetWnd(GetSafeHwnd());
    CRect client, box;
    GetClientRect(&client);
    m_pFilterDlg->GetWindowRect(&box);
    m_pFilterDlg->SetWindowPos(nullptr, client.right - box.Width(), client.bottom - box.Height(), 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pFilterDlg->ShowWindow(SW_SHOW);
    m_pFilterDlg->SetFilterString(std::iswalnum(static_cast<wint_t>(ch)) ? CString(ch) : CString());
    m_pFilterDlg->SetFocusWnd(GetSafeHwnd());
}

void CBindingNotifyListCtrl::SelectAll()
{
    for (int row = 0; row < GetItemCount(); ++row)
        SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

LRESULT CBindingNotifyListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CDlgStringFilter::WM_FILTER) {
        if (CWnd* parent = GetParent())
            parent->SendMessage(CDlgStringFilter::WM_FILTER, static_cast<WPARAM>(GetDlgCtrlID()), lParam);
        return 1;
    }
    switch (message) {
    case WM_KEYDOWN:
        if ((wParam == 'A' || wParam == 'a') && (::GetKeyState(VK_CONTROL) & 0x8000)) {
            SelectAll();
            return 0;
        }
        break;
    case WM_CHAR:
        // Ctrl+A arrives as the control character 1: already handled.
        if (wParam >= L' ') {
            OpenFilter(static_cast<wchar_t>(wParam));
            return 0;
        }
        break;
    case WM_SIZE: {
        const LRESULT result = CListCtrl::WindowProc(message, wParam, lParam);
        if (CDlgStringFilter* box = GetFilterDlg()) {
            CRect client, rect;
            GetClientRect(&client);
            box->GetWindowRect(&rect);
            box->SetWindowPos(nullptr, client.right - rect.Width(), client.bottom - rect.Height(), 0, 0,
                              SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return result;
    }
    default: break;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}

std::vector<size_t> ArrangeBindRows(const std::vector<CBindListRow>& rows, const CString& filter, int column,
                                    bool ascending)
{
    CString needle = filter;
    needle.MakeLower();
    std::vector<size_t> order;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].hidden)
            continue;
        if (!needle.IsEmpty()) {
            CString name = Cell(rows[i], 1);
            name.MakeLower();
            if (name.Find(needle) < 0)
                continue;
        }
        order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        int compared = CompareCells(Cell(rows[a], column), Cell(rows[b], column));
        if (compared == 0)
            compared = CompareCells(Cell(rows[a], 1), Cell(rows[b], 1));
        return ascending ? compared < 0 : compared > 0;
    });
    return order;
}

int BindEntityImage(const T_BindingEntity& entity, bool deleted)
{
    const int type = entity.GetEntityBindType();
    if (type < BIND_ENTITY_QUEUE || type > BIND_ENTITY_PAUSE)
        return -1;
    return type * 2 + (deleted ? 1 : 0);
}

BOOL CreateBindEntityImages(CImageList& images)
{
    const COLORREF gone = RGB(175, 175, 175);
    return CreateEntityImages(images, {
                                          {RGB(230, 190, 60), 0}, {gone, 0},   // queue
                                          {RGB(60, 170, 60), 1},  {gone, 1},   // agent
                                          {RGB(30, 150, 160), 3}, {gone, 3},   // group
                                          {RGB(130, 80, 190), 2}, {gone, 2},   // project
                                          {RGB(240, 130, 30), 2}, {gone, 2},   // pause
                                      });
}
