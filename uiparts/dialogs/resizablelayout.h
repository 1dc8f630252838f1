#pragma once
// Anchor layout of a resizable window's children: each child's top-left and
// bottom-right corners are tied to points given in percent of the parent's
// client area, at fixed pixel margins from them. A resize moves all
// children in one deferred batch, repaints only those whose content depends
// on their size, and erases the background around the children that cover
// it. Children may answer the registered message "WMU_RESIZESUPPORT" to
// decide those questions themselves. Also the optional tracking limits.
#include <map>
#include <vector>

#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"

// The registered message "WMU_RESIZESUPPORT" and its query codes.
extern const UINT WMU_RESIZESUPPORT;
inline constexpr WPARAM RSZSUP_QUERYPROPERTIES = 101;
inline constexpr WPARAM RSZSUP_LIKESCLIPPING = 102;
inline constexpr WPARAM RSZSUP_NEEDSREFRESH = 103;

// The four resize properties of an anchored child (answer to code 101).
struct RESIZEPROPERTIES {
    BOOL bAskClipping;
    BOOL bAskRefresh;
    BOOL bCachedLikesClipping;
    BOOL bCachedNeedsRefresh;
};
// The question and answer of code 103.
struct REFRESHPROPERTY {
    BOOL bNeedsRefresh;
    RECT rcOld;
    RECT rcNew;
};

class CResizableLayout {
public:
    struct LayoutInfo {
        HWND hWnd = nullptr;
        UINT nCallbackID = 0;
        CString sWndClass;
        SIZE sizeTypeTL{0, 0};
        SIZE sizeMarginTL{0, 0};
        SIZE sizeTypeBR{0, 0};
        SIZE sizeMarginBR{0, 0};
        BOOL bMsgSupport = FALSE;
        RESIZEPROPERTIES properties{TRUE, TRUE, FALSE, FALSE};
    };

    CResizableLayout() = default;
    CResizableLayout(const CResizableLayout&) = delete;
    CResizableLayout& operator=(const CResizableLayout&) = delete;
    virtual ~CResizableLayout() = default;

    // (-1, -1) as bottom-right anchor: the same as the top-left one (the
    // child moves and keeps its size).
    void AddAnchor(HWND hWnd, CSize sizeTypeTL, CSize sizeTypeBR = CSize(-1, -1));
    void AddAnchor(UINT nID, CSize sizeTypeTL, CSize sizeTypeBR = CSize(-1, -1));
    void AddAnchorCallback(UINT nCallbackID);
    BOOL RemoveAnchor(HWND hWnd);
    BOOL RemoveAnchor(UINT nID);
    void RemoveAllAnchors();
    // The rectangle and positioning flags the child would get in a parent of
    // `rectParent`; FALSE (nothing touched) for a window not anchored.
    BOOL GetAnchorPosition(HWND hWnd, const CRect& rectParent, CRect& rectChild, UINT* lpFlags = nullptr);
    BOOL GetAnchorPosition(UINT nID, const CRect& rectParent, CRect& rectChild, UINT* lpFlags = nullptr);

    void ArrangeLayout();
    void GetClippingRegion(CRgn* pRegion);
    void ClipChildren(CDC* pDC);
    void EraseBackground(CDC* pDC);

    int GetAnchorCount() const { return static_cast<int>(m_listLayout.size()); }

protected:
    virtual void InitResizeProperties(LayoutInfo& layout);
    virtual BOOL LikesClipping(const LayoutInfo& layout);
    virtual BOOL NeedsRefresh(const LayoutInfo& layout, const CRect& rectOld, const CRect& rectNew);
    virtual void GetTotalClientRect(LPRECT lpRect);
    // A callback entry fills in the window and anchors; FALSE skips it.
    virtual BOOL ArrangeLayoutCallback(LayoutInfo& layout);
    virtual CWnd* GetResizableWnd() = 0;

private:
    void CalcNewChildPosition(const LayoutInfo& layout, const CRect& rectParent, CRect& rectChild, UINT& uFlags);
    void ApplyChildClipping(const LayoutInfo& layout, CRgn& region);
    HWND ChildOf(UINT nID);

    std::map<HWND, std::size_t> m_mapLayout;
    std::vector<LayoutInfo> m_listLayout;
    std::vector<LayoutInfo> m_listLayoutCB;
};

// Optional minimum and maximum tracking sizes and a maximised rectangle.
class CResizableMinMax {
public:
    CResizableMinMax() = default;
    CResizableMinMax(const CResizableMinMax&) = default;
    CResizableMinMax& operator=(const CResizableMinMax&) = default;
    virtual ~CResizableMinMax() = default;

    void MinMaxInfo(MINMAXINFO* lpMMI) const;
    void SetMinTrackSize(const CSize& size);
    void SetMaxTrackSize(const CSize& size);
    void SetMaximizedRect(const CRect& rc);
    void ResetMinTrackSize() { m_bUseMinTrack = FALSE; }
    void ResetMaxTrackSize() { m_bUseMaxTrack = FALSE; }
    void ResetMaximizedRect() { m_bUseMaxRect = FALSE; }

protected:
    BOOL m_bUseMaxTrack = FALSE;
    BOOL m_bUseMinTrack = FALSE;
    BOOL m_bUseMaxRect = FALSE;
    POINT m_ptMinTrackSize{0, 0};
    POINT m_ptMaxTrackSize{0, 0};
    POINT m_ptMaxPos{0, 0};
    POINT m_ptMaxSize{0, 0};
};
