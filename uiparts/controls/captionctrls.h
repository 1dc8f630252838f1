#pragma once
// Owner-drawn windows painted off screen: a button base whose face a
// subclass paints into a bitmap (the window only copies it), the caption
// strip above panes (frame, gradient, bold title, icon at the right), and the
// window-less buttons that pop-up windows keep in their captions.
#include "platform/ui/controls.h"
#include "platform/ui/extcmdicon.h"
#include "platform/ui/profuis.h"

class CQorBitmapButton : public CButton, public CExtPmBridge {
    DECLARE_DYNAMIC(CQorBitmapButton)
public:
    CQorBitmapButton();
    ~CQorBitmapButton() override;

    void EnableRedraw(BOOL enable) { m_bRedrawEnabled = enable; }
    int GetBackgroundColorIdx() const { return m_nBackgroundIdx; }
    COLORREF GetBackgroundColor() const { return m_clrBackground; }
    virtual void Redraw(const CArray<CRect>& rects, BOOL invalidate);
    virtual void Redraw(BOOL invalidate);
    virtual void SetBackgroundColorIdx(int index, BOOL redraw);
    // The face as it stands (for tests and printing): null before the first redraw.
    const CBitmap* GetOffScreenBitmap() const { return m_bitmap.GetSafeHandle() ? &m_bitmap : nullptr; }
    CSize GetOffScreenSize() const { return m_sizeBitmap; }

    void PmBridge_Install(bool bAddTail = false) override;
    void PmBridge_Uninstall() override;
    HWND PmBridge_GetSafeHwnd() const override { return m_hWnd; }
    CExtPaintManager* PmBridge_GetPM() const override;
    void PmBridge_OnPaintManagerChanged(CExtPaintManager* pGlobalPM) override;

protected:
    virtual void Draw(CDC* pDC, const CArray<CRect>& rects);
    virtual void Draw(CDC* pDC, const CRect& rect);
    virtual void RecacheUIObjects();
    virtual void RecreateOffScreen();
    virtual void DeleteOffScreen();
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    BOOL m_bRedrawEnabled = TRUE;
    CBitmap m_bitmap;
    CSize m_sizeBitmap;
    CDC m_memDC;
    COLORREF m_clrBackground = 0;
    int m_nBackgroundIdx = COLOR_BTNFACE;
};

class CQorCaptionWnd : public CQorBitmapButton {
public:
    CQorCaptionWnd();
    ~CQorCaptionWnd() override;

    int CreateCaption(CWnd* parent, const CString& title, UINT id);
    int SetText(const CString& text, BOOL redraw);
    void SetTextColorIdx(int index, BOOL redraw);
    void SetBorderColorIdx(int index, BOOL redraw);
    void SetGradientColorsIdx(int first, int second, BOOL redraw);
    void SetBorderSizes(const CRect& sizes, BOOL redraw);
    // A bold Arial of that many points (the other two arguments change nothing).
    void SetFontParams(int size, int, int);
    int SetRightIcon(HICON icon, BOOL copy, BOOL redraw);
    int SetRightIcon(UINT iconId, BOOL redraw);
    CFont& GetTitleFont() { return m_font; }
    const CExtCmdIcon& GetRightIcon() const { return m_rightIcon; }

protected:
    void Draw(CDC* pDC, const CRect& rect) override;
    using CQorBitmapButton::Draw;

private:
    using CButton::Create;
    void RedrawIf(BOOL redraw)
    {
        if (redraw)
            Redraw(TRUE);
    }

    CExtCmdIcon m_rightIcon;
    CFont m_font;
    CRect m_borders{1, 1, 1, 1};
    int m_nBorderIdx = 1032;
    int m_nGradientFirstIdx = 1000;
    int m_nGradientSecondIdx = 20;
    int m_nTextIdx = 8;
};

enum QOR_CAPTION_BUTTON_TYPE : int {
    QOR_CAPTION_BUTTON_NONE = 0,
    QOR_CAPTION_BUTTON_PIN = 1,
    QOR_CAPTION_BUTTON_CLOSE = 2,
    QOR_CAPTION_BUTTON_ROLL = 3,
    QOR_CAPTION_BUTTON_MAXIMIZE = 4,
};
inline constexpr UINT ID_QOR_CAPTION_PIN = 35003;
inline constexpr UINT ID_QOR_CAPTION_ROLL = 35004;
inline constexpr UINT ID_QOR_CAPTION_MAXIMIZE = 35005;

// A button drawn in another window's caption; the owner positions it,
// forwards hit tests and clicks, and asks it to paint. A click posts its
// command to the owner.
class CQorCaptionButton : public CObject {
    DECLARE_DYNCREATE(CQorCaptionButton)
public:
    explicit CQorCaptionButton(CWnd* owner = nullptr) : m_pOwner(owner) {}

    BOOL CreateButton(QOR_CAPTION_BUTTON_TYPE type);
    QOR_CAPTION_BUTTON_TYPE GetButtonType() const { return m_type; }
    void SetCheckBox(BOOL on);
    BOOL GetCheckBox() const { return m_bCheckBox; }
    void SetChecked(BOOL on);
    BOOL GetChecked() const { return m_bChecked; }
    void SetCommandID(UINT id) { m_nCommand = id; }
    UINT GetCommandID() const { return m_nCommand; }
    const CRect& GetRect() const { return m_rect; }
    BOOL IsHover() const { return m_bHover; }
    BOOL IsPressed() const { return m_bPressed; }

    virtual void Destroy();
    // 2 (caption) inside the button, 1 (client: a miss) outside.
    virtual UINT HitTest(const CPoint& point, BOOL& changed);
    virtual void Draw(CDC& dc, CExtPaintManager* pm);
    virtual BOOL DrawDefault(CDC& dc, CExtPaintManager* pm);
    // A square at the right end of the area, or 3 pixels left of `previous`.
    virtual void PositionButton(const CRect& area, CQorCaptionButton* previous);
    virtual BOOL HandleMouseClicked(const CPoint& point);

private:
    void RepaintCaption();

    CWnd* m_pOwner = nullptr;
    CRect m_rect;
    BOOL m_bCheckBox = FALSE;
    UINT m_nCommand = 0;
    QOR_CAPTION_BUTTON_TYPE m_type = QOR_CAPTION_BUTTON_NONE;
    BOOL m_bHover = FALSE;
    BOOL m_bPressed = FALSE;
    BOOL m_bChecked = FALSE;
};
