#pragma once
// Small list controls on the kit's list with its own scroll bars: one that
// forwards its header's column-resize notices to its parent, custom drawing
// split into one handler per stage, a list painted in a theme colour, and
// the sortable owner-data list whose header clicks ask the parent to sort.
#include "platform/ui/extlist.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/profuis.h"

class CExtBaseListCtrl : public CExtNCSB<CExtListCtrl> {
    DECLARE_DYNCREATE(CExtBaseListCtrl)
public:
    explicit CExtBaseListCtrl(bool delayInit = false, bool kitFlag = false);
    void OnNotifyHdnTrack(CExtHeaderCtrl& header, NMHEADERW& data) override;

protected:
    void PreSubclassWindow() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnHdnBegintrackList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnHdnEndtrackList(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
    // Sends the header's notice on to the parent as coming from this list.
    LRESULT ForwardToParent(const NMHDR& notice);
};

template <class Base>
class CCustomDraw : public Base {
public:
    using Base::Base;
    virtual void OnPrePaint(NMCUSTOMDRAW*, LRESULT* result) { *result = CDRF_DODEFAULT; }
    virtual void OnPostPaint(NMCUSTOMDRAW*, LRESULT* result) { *result = CDRF_DODEFAULT; }
    virtual void OnPreErase(NMCUSTOMDRAW*, LRESULT* result) { *result = CDRF_DODEFAULT; }
    virtual void OnPostErase(NMCUSTOMDRAW*, LRESULT* result) { *result = CDRF_DODEFAULT; }
    virtual void OnItemPrePaint(NMCUSTOMDRAW*, LRESULT* result) { *result = CDRF_DODEFAULT; }
    virtual void OnItemPostPaint(NMCUSTOMDRAW*, LRESULT* result) { *result = CDRF_DODEFAULT; }
    virtual void OnItemPreErase(NMCUSTOMDRAW*, LRESULT* result) { *result = CDRF_DODEFAULT; }
    virtual void OnItemPostErase(NMCUSTOMDRAW*, LRESULT* result) { *result = CDRF_DODEFAULT; }
    virtual void OnSubItemPrePaint(NMCUSTOMDRAW*, LRESULT* result) { *result = CDRF_DODEFAULT; }

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (message == WM_NOTIFY && header && header->code == NM_CUSTOMDRAW && header->hwndFrom == this->m_hWnd) {
            LRESULT result = 0;
            OnNMCustomdraw(reinterpret_cast<NMCUSTOMDRAW*>(lParam), &result);
            if (pResult)
                *pResult = result;
            return TRUE;
        }
        return Base::OnChildNotify(message, wParam, lParam, pResult);
    }
    void OnNMCustomdraw(NMCUSTOMDRAW* draw, LRESULT* result)
    {
        switch (draw->dwDrawStage) {
        case CDDS_PREPAINT: OnPrePaint(draw, result); break;
        case CDDS_POSTPAINT: OnPostPaint(draw, result); break;
        case CDDS_PREERASE: OnPreErase(draw, result); break;
        case CDDS_POSTERASE: OnPostErase(draw, result); break;
        case CDDS_ITEMPREPAINT: OnItemPrePaint(draw, result); break;
        case CDDS_ITEMPOSTPAINT: OnItemPostPaint(draw, result); break;
        case CDDS_ITEMPREERASE: OnItemPreErase(draw, result); break;
        case CDDS_ITEMPOSTERASE: OnItemPostErase(draw, result); break;
        case CDDS_SUBITEM | CDDS_ITEMPREPAINT: OnSubItemPrePaint(draw, result); break;
        default: *result = 0; break;
        }
    }
};

class CExtBkListCtrl : public CCustomDraw<CExtBaseListCtrl> {
    DECLARE_DYNCREATE(CExtBkListCtrl)
public:
    explicit CExtBkListCtrl(bool delayInit = false, bool kitFlag = false);
    void SetDrawColorIdx(int index);
    int GetDrawColorIdx() const { return m_nColorIdx; }
    void PmBridge_OnPaintManagerChanged(CExtPaintManager* pGlobalPM) override;
    void OnPrePaint(NMCUSTOMDRAW*, LRESULT* result) override { *result = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYSUBITEMDRAW; }
    void OnItemPrePaint(NMCUSTOMDRAW*, LRESULT* result) override
    {
        *result = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYSUBITEMDRAW;
    }
    void OnSubItemPrePaint(NMCUSTOMDRAW* draw, LRESULT* result) override;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ApplyColor();

    int m_nColorIdx;
};

class CODSortableListCtrl : public CExtBaseListCtrl {
    DECLARE_DYNCREATE(CODSortableListCtrl)
public:
    CODSortableListCtrl();
    explicit CODSortableListCtrl(UINT sortMessage, bool delayInit = false, bool kitFlag = false);
    // The rows are the owner's: nothing is moved here.
    bool SortItems(const CExtListCtrlDataSortOrder&, LONG = 0, LONG = -1) override { return true; }
    using CExtBaseListCtrl::SortItems;
    UINT GetSortMessage() const { return m_nSortMessage; }

protected:
    void OnSortHeaderItemClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    UINT m_nSortMessage = WM_USER + 1;
};
