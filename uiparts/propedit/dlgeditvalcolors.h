#pragma once
// The edit dialogs of the interface value kinds: a colour, cell colours
// with a live preview, one chart parameter (colour, caption and scale), and
// the arrows that move a section up or down within its parent.
#include "platform/ui/extcolor.h"
#include "uiparts/controls/editnumberctrl.h"
#include "uiparts/propedit/dlgeditvaluebase.h"
#include "uiparts/propedit/uivaluetypes.h"

// Posted to the owner by the chart-parameter dialog.
inline constexpr UINT WMU_CHARTPARAMCHANGED = 2256;  // wParam: CString* name; lParam: 1 scale, 0 colour
inline constexpr UINT WMU_CHARTPARAMCOMMAND = 2258;  // wParam: the property's id

class CDlgEditValColor : public CDlgEditValueBaseTempl<CQorValueColor, 3002>
{
public:
    static constexpr UINT kButtonId = 1017;
    CDlgEditValColor();
    ~CDlgEditValColor() override;
    void SetDefaultColor(COLORREF color) { m_button.m_clrDefault = color; }
    BOOL AllowSubclass(UINT id) override { return id == kButtonId ? FALSE : TRUE; }
    CExtColorButton& GetButton() { return m_button; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CNotifyCtrlBase<CExtColorButton> m_button;
};

class CDlgEditValueTextDispProp : public CDlgEditValueBaseTempl<CQorValueTextDispProp, 3000>
{
public:
    static constexpr UINT kBackgroundId = 1014;
    static constexpr UINT kTextId = 1016;
    static constexpr UINT kPreviewId = 1032;
    CDlgEditValueTextDispProp();
    ~CDlgEditValueTextDispProp() override;
    void AnchorComponents() override;
    BOOL AllowSubclass(UINT id) override { return id == kBackgroundId || id == kTextId ? FALSE : TRUE; }
    CExtColorButton& GetBackgroundButton() { return m_background; }
    CExtColorButton& GetTextButton() { return m_text; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawPreview(LPDRAWITEMSTRUCT item);
    CNotifyCtrlBase<CExtColorButton> m_background;
    CNotifyCtrlBase<CExtColorButton> m_text;
};

class CDlgEditValChartParameter : public CDlgEditValueBaseTempl<CQorValueChartParameter, 3003>
{
public:
    static constexpr UINT kNameId = 1021;
    static constexpr UINT kColorId = 1019;
    static constexpr UINT kScaleId = 1020;
    static constexpr UINT kDropId = 1022;
    CDlgEditValChartParameter();
    ~CDlgEditValChartParameter() override;
    void AnchorComponents() override;
    BOOL AllowSubclass(UINT id) override { return id == kColorId || id == kScaleId ? FALSE : TRUE; }
    void OnNotifySetFocus(HWND ctrl, LPCWSTR extra) override;
    const CString& GetParameterName() const { return m_name; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CNotifyCtrlBase<CExtColorButton> m_color;
    CEditNumberCtrl m_scale;
    CNotifyCtrlBase<CExtButton> m_drop;
    CString m_name;
};

class CDlgEditValRearrange : public CDlgEditValueBaseTempl<CQorValueRearrangeProp, 3001>
{
public:
    static constexpr UINT kUpId = 1013;
    static constexpr UINT kDownId = 1015;
    CDlgEditValRearrange();
    ~CDlgEditValRearrange() override;
    // Takes null or a rearrange value; anything else is ignored. Always TRUE.
    int SetData(CQorValueRearrangeProp* value) override;
    void InitializeComponents() override;
    void AnchorComponents() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void Move(BOOL up);
    CNotifyCtrlBase<CExtButton> m_up;
    CNotifyCtrlBase<CExtButton> m_down;
};
