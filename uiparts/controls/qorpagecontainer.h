#pragma once
// Page containers drawn in the suite's flat style: plain fills, a left icon,
// an optional right icon and one line of caption text. The colours, the text
// and the right icon are asked of five overridables, so a derived container
// only answers questions; CQorPageContainer answers them from the installed
// theme, with a gradient caption and an up/down chevron at the right end.
#include "platform/ui/extcmdicon.h"
#include "platform/ui/exttabs.h"

// Bitmaps of the chevrons at the right end of the captions (15 x 15, cyan
// RGB(0,255,255) transparent): expanded page (pointing up) and collapsed
// page (pointing down).
inline constexpr UINT IDB_QOR_PAGE_EXPANDED = 10037;
inline constexpr UINT IDB_QOR_PAGE_COLLAPSED = 10038;

class CCustomDrawnPageContainer : public CExtPageContainerWnd {
    DECLARE_DYNCREATE(CCustomDrawnPageContainer)
public:
    CCustomDrawnPageContainer() = default;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    void OnPageContainerMeasureCaptionSize(CDC& dc, bool bHorzLayout, PAGE_ITEM_INFO* pPageInfo,
                                           PAGE_ITEM_INFO* pPageInfoNext, CSize& sizeCaption,
                                           CSize& sizeText) override;
    // Pages have no border and no space between them.
    void OnPageContainerMeasurePageBorderInfo(CDC& dc, CRect& rcPageBorder, CSize& sizeRounders,
                                              LONG& nSpaceBetweenPages, LONG& nSpaceAfterCaption,
                                              bool bHorzLayout) override;
    // Every caption is written in the bold font.
    CFont* OnPageContainerQueryItemFont(PAGE_ITEM_INFO* pPageInfo, bool bHorzLayout) override;
    void OnPageContainerEraseEntire(CDC& dc, CRect rcClient) override;
    void OnPageContainerEraseItem(CDC& dc, PAGE_ITEM_INFO* pPageInfo, CRect rcItem, CRect rcCaption,
                                  CRect rcPage) override;
    void OnPageContainerEraseCaption(CDC& dc, PAGE_ITEM_INFO* pPageInfo, CRect rcCaption) override;
    void OnPageContainerDrawCaption(CDC& dc, PAGE_ITEM_INFO* pPageInfo, CRect rcCaption) override;
    void OnPageContainerEraseScrollPosArea(CDC& dc, CRect rcScrollPosArea, LONG nScrollPos,
                                           LONG nScrollSize) override;
    void OnPageContainerDrawScrollPosArea(CDC& dc, CRect rcScrollPosArea, LONG nScrollPos,
                                          LONG nScrollSize) override;

    // --- the questions a derived container answers. The background ones
    // are asked with a null page for the whole window.
    virtual CExtCmdIcon* OnPageContainerQueryItemRightIcon(PAGE_ITEM_INFO* pPageInfo);
    virtual COLORREF OnPageContainerQueryBkColor(PAGE_ITEM_INFO* pPageInfo);
    virtual COLORREF OnPageContainerQueryCaptionBkColor(PAGE_ITEM_INFO* pPageInfo);
    virtual CString OnPageContainerQueryText(PAGE_ITEM_INFO* pPageInfo);
    virtual COLORREF OnPageContainerQueryTextColor(PAGE_ITEM_INFO* pPageInfo);

    // The thumb of the scroll-position strip for a strip of that size and
    // that position in the range (exposed for the strip's own checks).
    CRect ScrollPosThumbRect(const CRect& rcScrollPosArea, LONG nScrollPos, LONG nScrollSize) const;

    static constexpr int kMinCaptionHeight = 30;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};

class CQorPageContainer : public CCustomDrawnPageContainer {
public:
    CQorPageContainer();
    ~CQorPageContainer() override;

    // The chevron: up on an expanded page, down on a collapsed one; never null.
    CExtCmdIcon* OnPageContainerQueryItemRightIcon(PAGE_ITEM_INFO* pPageInfo) override;
    COLORREF OnPageContainerQueryBkColor(PAGE_ITEM_INFO* pPageInfo) override;
    COLORREF OnPageContainerQueryCaptionBkColor(PAGE_ITEM_INFO* pPageInfo) override;
    COLORREF OnPageContainerQueryTextColor(PAGE_ITEM_INFO* pPageInfo) override;
    void OnPageContainerEraseCaption(CDC& dc, PAGE_ITEM_INFO* pPageInfo, CRect rcCaption) override;
    void OnPageContainerDrawCaption(CDC& dc, PAGE_ITEM_INFO* pPageInfo, CRect rcCaption) override;

private:
    CExtCmdIcon m_iconExpanded;
    CExtCmdIcon m_iconCollapsed;
};
