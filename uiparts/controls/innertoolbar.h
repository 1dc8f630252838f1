#pragma once
// The tool bar that dialogs and tool windows keep inside themselves: its own
// background (a theme colour, the Office 2003 gradient, coloured border
// strips), buttons pinned to its right end, colour buttons (a framed colour
// box, optionally with a small icon inside) and icon buttons; and the colour
// picker button with the same framed box on its face.
#include <vector>

#include "platform/ui/extbars.h"
#include "platform/ui/extcolor.h"

// A new icon (the caller owns it): the box filled with the colour inside a
// one-pixel black frame, an inner icon centred on it; null when the bitmap
// cannot be made.
HICON QorCreateColorIconBox(COLORREF colour, const CSize& boxSize, const CSize& unused, HICON innerIcon,
                            const CSize& innerIconSize);

class CQorInnerDlgToolControlBar : public CExtToolControlBar {
public:
    CQorInnerDlgToolControlBar() = default;
    ~CQorInnerDlgToolControlBar() override;

    void SetBordersRect(const CRect& widths) { m_rcBorders = widths; }
    void SetBorderColorIdx(int index) { m_nBorderColorIdx = index; }
    void SetBgColorIndex(int index) { m_nBgColorIdx = index; }
    void SetPaintGradient(int paint) { m_nPaintGradient = paint; }
    void SetRightButton(UINT commandId);
    int IsRightButton(UINT commandId) const;
    int CreateColorButton(UINT commandId, COLORREF colour, const CString& text, int normalPaint, const CSize& unused,
                          HICON innerIcon, const CSize& innerIconSize);
    int CreateIconButton(int position, UINT commandId, int normalPaint, HICON icon, const CString& text,
                         const CString& tooltip, const CSize& unused);
    // The colour of a colour button, -1 when the command has none.
    COLORREF GetButtonColor(UINT commandId) const;

    void DoEraseBk(CDC* pDC) override;
    CExtBarButton* OnCreateBarCommandBtn(UINT nCmdID, UINT nStyle = 0) override;

protected:
    void _RecalcPositionsImpl() override;
    // The command in this bar's profile, made when missing; whether it was new.
    bool EnsureCommand(UINT commandId);

    CRect m_rcBorders{1, 0, 1, 0};
    int m_nBgColorIdx = -1;
    int m_nBorderColorIdx = -1;
    int m_nPaintGradient = 0;
    std::vector<UINT> m_rightButtons;
    CExtBarButton* m_pPendingButton = nullptr;
};

// A button of the inner tool bar with its own icon and, for colour buttons,
// a colour.
class CQorColorBarButton : public CExtBarButton {
public:
    CQorColorBarButton(CExtToolControlBar* bar, UINT commandId, int normalPaint);
    ~CQorColorBarButton() override;
    CExtCmdIcon* GetIconPtr() override;
    CExtCmdIcon m_icon;
    COLORREF m_clrColor = COLORREF(-1);
    int m_nNormalPaint = 0;
};

// The colour picker button with the framed colour box on its face.
class CQorExtColorButton : public CExtColorButton {
public:
    CQorExtColorButton();
    // The selected colour; the default one while the marker 0xFF000000 is selected.
    COLORREF GetColor() const;
    // Opens the colour drop-down as a click does.
    void ShowDropDown();
    void OnGenerateColorBtnIcon(CExtCmdIcon& icon) override;
    virtual HICON CreateButtonIcon(COLORREF colour, const CSize& size) const;
};
