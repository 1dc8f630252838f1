#pragma once
// The layers under every report list of the suite: report set-up in one
// call, taller rows and header, saved column widths, check boxes with the
// suite's images changed one by one or in groups (Space, clicks, selected
// rows), row and cell colours through custom drawing, hidden scroll bars and
// the suite's header control. Instantiated on the plain list and on the
// kit's list, each also inside the kit's scroll-bar wrapper.
#include <cmath>
#include <memory>
#include <type_traits>

#include "corevalues/values/qorproperty.h"
#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvalueoptionarray.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/ui/extlist.h"
#include "platform/ui/frame.h"
#include "platform/ui/profuis.h"
#include "uiparts/look/qorimages.h"
#include "uiparts/reportlist/qorheaderctrl.h"

inline constexpr int QOR_LIST_HIDE_HSCROLL = 0x1;
inline constexpr int QOR_LIST_HIDE_VSCROLL = 0x2;

template <class B>
class CReportListCtrlBaseT : public B, public CQorHeaderCtrlHelper {
public:
    using B::B;
    CReportListCtrlBaseT() = default;
    ~CReportListCtrlBaseT() override = default;

    virtual BOOL Initialize(int checkBoxes, int tallRows)
    {
        if (!this->m_hWnd)
            return FALSE;
        if (tallRows) {
            SetHeaderHeightRatio(1.2);
            SetItemsHeightRatio(1.15);
        }
        this->ModifyStyle(0, LVS_REPORT);
        DWORD ex = LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT;
        if (checkBoxes)
            ex |= LVS_EX_CHECKBOXES;
        this->SetExtendedStyle(this->GetExtendedStyle() | ex);
        ConstructHeader();
        const int columns = m_header && m_header->GetSafeHwnd() ? m_header->GetItemCount() : 0;
        for (int i = 0; i < columns; ++i)
            this->DeleteColumn(0);
        if (checkBoxes) {
            if (m_stateImages.GetSafeHandle())
                m_stateImages.DeleteImageList();
            m_stateImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 1);
            m_stateImages.SetBkColor(this->GetBkColor());
            FillImageListCheckboxes(m_stateImages);
            this->SetImageList(&m_stateImages, LVSIL_STATE);
        }
        return TRUE;
    }

    virtual BOOL Initialize(const CArray<COptionPair>& columns, CQorPropertyBag* widths, int checkBoxes)
    {
        if (!Initialize(checkBoxes, TRUE))
            return FALSE;
        this->ModifyStyle(0x3, LVS_REPORT);
        for (INT_PTR i = 0; i < columns.GetSize(); ++i) {
            const int width = widths ? widths->GetIntValueDef(static_cast<int>(i) + 1, 65) : 65;
            this->InsertColumn(columns[i].GetValue(), columns[i].GetDescription(), LVCFMT_LEFT, width, -1);
        }
        return TRUE;
    }

    virtual BOOL SetHeaderHeightRatio(double ratio)
    {
        ConstructHeader();
        return m_header && m_header->SetHeightRatio(ratio) ? TRUE : FALSE;
    }
    double GetHeaderHeightRatio() const { return m_header ? m_header->GetHeightRatio() : 1.0; }

    virtual BOOL SetItemsHeightRatio(double ratio)
    {
        if (std::lround(ratio * 100) == std::lround(m_dItemsHeightRatio * 100))
            return FALSE;
        m_dItemsHeightRatio = ratio >= 20.0 ? 20.0 : ratio <= 0.2 ? 0.2 : ratio;
        m_nItemHeight = 0;
        RefreshMeasure();
        return TRUE;
    }
    double GetItemsHeightRatio() const { return m_dItemsHeightRatio; }

    virtual BOOL SaveColumnWidths(CQorPropertyBag* bag)
    {
        if (!bag || !m_header || !m_header->GetSafeHwnd())
            return FALSE;
        const int count = m_header->GetItemCount();
        for (int i = 1; i <= count; ++i) {
            CQorProperty* property = bag->FindProperty(i);
            if (!property) {
                CString name;
                name.Format(L"Column %d", i);
                boost::intrusive_ptr<CQorProperty> made(new CQorProperty(i, nullptr, name, nullptr, 0));
                bag->AddProperty(made.get(), 0x7FFFFFFF);
                property = made.get();
            }
            property->SetPropValue(boost::intrusive_ptr<CQorValue>(new CQorValueSimple(this->GetColumnWidth(i - 1))));
        }
        return TRUE;
    }

    virtual void CheckAllItems() { SetAllChecks(TRUE); }
    virtual void UnCheckAllItems() { SetAllChecks(FALSE); }
    virtual void CheckSelectedItems() { SetSelectedChecks(TRUE); }
    virtual void UnCheckSelectedItems() { SetSelectedChecks(FALSE); }

    virtual BOOL ToggleCheckItem(int item)
    {
        if (item < 0)
            return FALSE;
        this->SetRedraw(FALSE);
        const BOOL wasChecked = GetItemCheck(item);
        if (!(this->GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED)) {
            if (wasChecked)
                UncheckItem(item);
            else
                CheckItem(item);
        } else {
            CArray<int> changed;
            m_bGroupChange = TRUE;
            for (int i = this->GetNextItem(-1, LVNI_SELECTED); i >= 0; i = this->GetNextItem(i, LVNI_SELECTED)) {
                if (wasChecked)
                    UncheckItem(i);
                else
                    CheckItem(i);
                changed.Add(i);
            }
            m_bGroupChange = FALSE;
            OnCheckedItemsChanged(changed);
        }
        this->SetRedraw(TRUE);
        this->UpdateWindow();
        return TRUE;
    }

    virtual BOOL UncheckItem(int item) { return SetOneCheck(item, FALSE); }
    virtual BOOL CheckItem(int item) { return SetOneCheck(item, TRUE); }
    virtual BOOL GetItemCheck(int item) { return this->GetCheck(item); }
    virtual CQorHeaderCtrl* QorGetHeaderCtrl() const = 0;
    // The items whose check state was just set, in the order they changed.
    virtual void OnCheckedItemsChanged(const CArray<int>&) {}

    virtual void ConstructHeader()
    {
        if (!m_header)
            m_header = std::make_unique<CQorHeaderCtrl>(this);
        if (this->m_hWnd && !m_header->GetSafeHwnd())
            if (auto h = reinterpret_cast<HWND>(this->SendMessage(LVM_GETHEADER));
                h && !dynamic_cast<CExtHeaderCtrl*>(CWnd::FromHandlePermanent(h)))
                m_header->SubclassWindow(h);
    }

    virtual int HitTestStateImage(const CPoint& point) const
    {
        LVHITTESTINFO info{};
        info.pt = point;
        const int item = static_cast<int>(this->SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
        return item >= 0 && info.flags == LVHT_ONITEMSTATEICON ? item : -1;
    }

    virtual void OnCustomDraw(NMLVCUSTOMDRAW* draw, LRESULT* result)
    {
        if (!m_bCustomDraw)
            return;
        switch (draw->nmcd.dwDrawStage) {
        case CDDS_PREPAINT: *result = CDRF_NOTIFYITEMDRAW; break;
        case CDDS_ITEMPREPAINT: *result = OnCustomDrawItem(draw); break;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: *result = OnCustomDrawSubItem(draw); break;
        default: *result = CDRF_DODEFAULT; break;
        }
    }
    virtual LRESULT OnCustomDrawItem(NMLVCUSTOMDRAW* draw) const
    {
        return OnGetItemColors(static_cast<int>(draw->nmcd.dwItemSpec), draw->clrText, draw->clrTextBk)
                   ? CDRF_NEWFONT
                   : CDRF_NOTIFYSUBITEMDRAW;
    }
    virtual BOOL OnGetItemColors(int, COLORREF&, COLORREF&) const { return FALSE; }
    virtual LRESULT OnCustomDrawSubItem(NMLVCUSTOMDRAW* draw) const
    {
        return OnGetSubItemColors(static_cast<int>(draw->nmcd.dwItemSpec), GetColumnID(draw->iSubItem), draw->clrText,
                                  draw->clrTextBk)
                   ? CDRF_NEWFONT
                   : CDRF_DODEFAULT;
    }
    virtual BOOL OnGetSubItemColors(int, UINT, COLORREF&, COLORREF&) const { return FALSE; }
    virtual UINT GetColumnID(int column) const { return static_cast<UINT>(column); }

    BOOL GetHeaderItemColors(int, COLORREF&, COLORREF&) const override { return FALSE; }

    // The first selected item with the focus, else the last selected; -1 for none.
    int GetSelectedItem() const
    {
        int last = -1;
        for (int i = this->GetNextItem(-1, LVNI_SELECTED); i >= 0; i = this->GetNextItem(i, LVNI_SELECTED)) {
            if (this->GetItemState(i, LVIS_FOCUSED) & LVIS_FOCUSED)
                return i;
            last = i;
        }
        return last;
    }
    void HideScrollBars(int flags) { m_nHideScrollBars = flags; }
    void SetCustomDraw(BOOL on) { m_bCustomDraw = on; }
    BOOL GetCustomDraw() const { return m_bCustomDraw; }

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->hwnd == this->m_hWnd) {
            const bool checks = (this->GetExtendedStyle() & LVS_EX_CHECKBOXES) != 0;
            if (checks && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_SPACE) {
                if (ToggleCheckItem(GetSelectedItem()))
                    this->Invalidate(FALSE);
                return TRUE;
            }
            if (checks && (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONDBLCLK)) {
                const CPoint point(static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam)));
                const int item = HitTestStateImage(point);
                if (item >= 0) {
                    if (pMsg->message == WM_LBUTTONDOWN && ToggleCheckItem(item))
                        this->Invalidate(FALSE);
                    return TRUE;
                }
            }
            if (!(this->GetStyle() & LVS_SINGLESEL) && pMsg->message == WM_KEYDOWN &&
                (pMsg->wParam == 0x41 || pMsg->wParam == 0x61) && (::GetKeyState(VK_CONTROL) & 0x8000)) {
                for (int i = 0, n = this->GetItemCount(); i < n; ++i)
                    this->SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
                this->Invalidate(FALSE);
                return TRUE;
            }
        }
        return B::PreTranslateMessage(pMsg);
    }

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        const BOOL handled = B::OnChildNotify(message, wParam, lParam, pResult);
        if (message == WM_MEASUREITEM) {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (m_nItemHeight == 0)
                m_nItemHeight = static_cast<int>(std::lround(measure->itemHeight * m_dItemsHeightRatio));
            measure->itemHeight = static_cast<UINT>(m_nItemHeight);
            return TRUE;
        }
        if (m_bCustomDraw && message == WM_NOTIFY) {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header && header->code == NM_CUSTOMDRAW) {
                LRESULT result = 0;
                OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam), &result);
                if (pResult)
                    *pResult = result;
                return TRUE;
            }
        }
        return handled;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NCCALCSIZE && m_nHideScrollBars) {
            DWORD remove = 0;
            if (m_nHideScrollBars & QOR_LIST_HIDE_HSCROLL)
                remove |= WS_HSCROLL;
            if (m_nHideScrollBars & QOR_LIST_HIDE_VSCROLL)
                remove |= WS_VSCROLL;
            this->ModifyStyle(remove, 0);
        }
        if (message == WM_SHOWWINDOW && m_nHideScrollBars) {
            const LRESULT result = B::WindowProc(message, wParam, lParam);
            this->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
            return result;
        }
        return B::WindowProc(message, wParam, lParam);
    }

    void RefreshMeasure()
    {
        if (!this->m_hWnd)
            return;
        CRect r;
        this->GetWindowRect(&r);
        WINDOWPOS pos{};
        pos.hwnd = this->m_hWnd;
        pos.cx = r.Width();
        pos.cy = r.Height();
        pos.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
        this->SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    }

    std::unique_ptr<CQorHeaderCtrl> m_header;
    CImageList m_stateImages;
    BOOL m_bCustomDraw = FALSE;
    double m_dItemsHeightRatio = 1.0;
    int m_nItemHeight = 0;
    int m_nHideScrollBars = 0;
    BOOL m_bGroupChange = FALSE;

private:
    BOOL SetOneCheck(int item, BOOL on)
    {
        this->SetCheck(item, on);
        if (!m_bGroupChange) {
            CArray<int> changed;
            changed.Add(item);
            OnCheckedItemsChanged(changed);
        }
        return TRUE;
    }
    void SetAllChecks(BOOL on)
    {
        CArray<int> changed;
        for (int i = 0, n = this->GetItemCount(); i < n; ++i) {
            this->SetCheck(i, on);
            changed.Add(i);
        }
        if (!m_bGroupChange)
            OnCheckedItemsChanged(changed);
    }
    void SetSelectedChecks(BOOL on)
    {
        CArray<int> changed;
        m_bGroupChange = TRUE;
        for (int i = this->GetNextItem(-1, LVNI_SELECTED); i >= 0; i = this->GetNextItem(i, LVNI_SELECTED)) {
            if ((GetItemCheck(i) == TRUE) == (on == TRUE))
                continue;
            if (on)
                CheckItem(i);
            else
                UncheckItem(i);
            changed.Add(i);
        }
        m_bGroupChange = FALSE;
        if (changed.GetSize() > 0)
            OnCheckedItemsChanged(changed);
    }
};

// Connects the suite's header: on the kit's lists through the kit's set-up
// and header query, on the plain list when its window is attached.
template <class B, bool Kit = std::is_base_of_v<CExtListCtrl, B>>
class CReportListCtrlT;

template <class B>
class CReportListCtrlT<B, true> : public CReportListCtrlBaseT<B> {
public:
    using CReportListCtrlBaseT<B>::CReportListCtrlBaseT;
    CQorHeaderCtrl* QorGetHeaderCtrl() const override
    {
        const_cast<CReportListCtrlT*>(this)->ConstructHeader();
        return this->m_header.get();
    }
    bool _Init() override
    {
        this->ConstructHeader();
        if (!(this->GetStyle() & LVS_NOCOLUMNHEADER))
            this->ModifyStyle(0, LVS_REPORT);
        this->SetExtendedStyle(this->GetExtendedStyle() | LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT);
        return true;
    }
    CExtHeaderCtrl& _OnQueryHeaderCtrl() override
    {
        this->ConstructHeader();
        if (this->m_header && this->m_header->GetSafeHwnd())
            return *this->m_header;
        return B::_OnQueryHeaderCtrl();
    }
};

template <class B>
class CReportListCtrlT<B, false> : public CReportListCtrlBaseT<B> {
public:
    using CReportListCtrlBaseT<B>::CReportListCtrlBaseT;
    CQorHeaderCtrl* QorGetHeaderCtrl() const override
    {
        const_cast<CReportListCtrlT*>(this)->ConstructHeader();
        return this->m_header.get();
    }
    void PreSubclassWindow() override
    {
        B::PreSubclassWindow();
        this->ConstructHeader();
    }
};

class CReportListCtrl : public CReportListCtrlT<CListCtrl> {
    DECLARE_DYNAMIC(CReportListCtrl)
};
class CReportExtListCtrl : public CReportListCtrlT<CExtListCtrl> {
    DECLARE_DYNAMIC(CReportExtListCtrl)
};
class CReportExtNCSBListCtrl : public CReportListCtrlT<CExtNCSB<CListCtrl>> {
    DECLARE_DYNAMIC(CReportExtNCSBListCtrl)
public:
    explicit CReportExtNCSBListCtrl(bool delayInit = false, bool kitFlag = false);
};
class CReportExtNCSBExtListCtrl : public CReportListCtrlT<CExtNCSB<CExtListCtrl>> {
    DECLARE_DYNAMIC(CReportExtNCSBExtListCtrl)
public:
    explicit CReportExtNCSBExtListCtrl(bool delayInit = false, bool kitFlag = false);
};
