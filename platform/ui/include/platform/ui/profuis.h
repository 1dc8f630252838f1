#pragma once
// The Prof-UIS classes the suite's windows are built on, as thin classes
// over the MFC-shaped layer: the paint managers and their colours, the
// resizable dialog with anchors, a size gripper and saved placement, the
// non-client and flicker-free wrapper templates, and the controls.
//
// Only what the calling code uses is here. The wrapper templates CExtNCSB
// and CExtWFF add nothing: scroll bars and double buffering come from the
// toolkit. CExtNCW keeps the non-client frame's hooks (extwrappers.h).
#include <functional>
#include <map>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/extdatetime.h"
#include "platform/ui/extwrappers.h"
#include "platform/ui/gdi.h"

// --- paint managers
class CExtCmdIcon;
class CExtRibbonButtonGroup;

class CExtPaintManager : public CObject {
    DECLARE_DYNCREATE(CExtPaintManager)
public:
    CExtPaintManager();
    ~CExtPaintManager() override;

    // Colour indexes below 31 are the system colours (COLOR_*); higher
    // indexes are colours the application installed (InstallColor).
    // Numbers from 1000 up are the kit's translated colours: the
    // translation map gives their table index (unknown ones: button face).
    virtual COLORREF GetColor(int nColorIndex, CObject* pHelperSrc = nullptr, LPARAM lParam = 0);
    // Adds a colour (nColorIndex < 0) or replaces one; returns its index.
    virtual int InstallColor(COLORREF clr, int nColorIndex = -1);
    // Installing a paint manager runs these three in this order; so does a
    // theme change (g_PaintManager.OnThemeChanged).
    virtual void SyncSysColors();
    virtual void InitTranslatedColors();
    virtual void InitHelperBrushes();
    // Colourising of the whole theme by hue, saturation and value factors
    // (0..1, 0.5 leaves a component as it is); the kit's own themes have none.
    virtual void GetHSVFactors(double& hue, double& saturation, double& value) const;
    virtual void SetHSVFactors(double hue, double saturation, double value);
    const std::vector<COLORREF>& GetSysColors() const { return m_colors; }
    const std::map<int, int>& GetTranslateColorsMap() const { return m_mapColorTranslate; }
    virtual void OnPaintSessionComplete(CObject* pHelperSrc);
    virtual bool IsHighContrast() const { return false; }
    // A brush of GetColor(nColorIndex), owned by the paint manager.
    HBRUSH GetBrush(int nColorIndex);

    // Fills `rc` with a gradient from `clrLeft` to `clrRight`: left to right,
    // or with bHorz bottom to top.
    static void stat_PaintGradientRect(CDC& dc, const CRect& rc, COLORREF clrLeft, COLORREF clrRight,
                                       bool bHorz = false, UINT nCountOfSteps = 256);
    // Excludes the visible child windows of `hWnd` from the DC's clipping.
    static void stat_ExcludeChildAreas(HDC hDC, HWND hWnd);
    static CSize stat_CalcTextDimension(CDC& dc, CFont& font, const CString& text, UINT nFormat = DT_SINGLELINE);
    // Hue (0..360), lightness and saturation (0..1) of a colour, and back.
    static void stat_RGBtoHLS(COLORREF rgb, double* pHue, double* pLuminance, double* pSaturation);
    static COLORREF stat_HLStoRGB(double hue, double luminance, double saturation);
    // The colour with its hue, lightness and saturation moved (percentages
    // of the way to the extreme, -100..100).
    static COLORREF stat_HLS_Adjust(COLORREF clr, double percentH = 0.0, double percentL = 0.0,
                                    double percentS = 0.0);

    static bool g_bAutoScaleIcons;

    // One row of a pop-up menu as PaintMenuItem draws it.
    struct PAINTMENUITEMDATA {
        CRect m_rcItem;             // the row
        CRect m_rcItemWithIndents;  // the part the row's content takes
        INT m_nIconAreaWidth = 24;  // the column of icons and check marks
        CString m_sText;
        CString m_sAccelText;
        CString m_sExtendedText;    // a hint after the text
        const CExtCmdIcon* m_pIcon = nullptr;
        UINT m_nHelperSysCmdID = 0;
        bool m_bPopup = false;      // the row opens a sub-menu
        bool m_bSelected = false;   // highlighted
        bool m_bPushedCheck = false;
        bool m_bPushedRadio = false;
        bool m_bIndeterminate = false;
        bool m_bEnabled = true;
        bool m_bBold = false;
        bool m_bRarelyUsed = false;
        bool m_bRarelyUsedPrev = false;
        bool m_bRarelyUsedNext = false;
        bool m_bHelperPopupDropped = false;  // the row's sub-menu is open
        COLORREF m_clrForceMenuText = COLORREF(-1);  // -1: the state's colour
        CObject* m_pHelperSrc = nullptr;
        LPARAM m_lParam = 0;
    };
    // Draws a menu row: background (highlighted when selected), the icon or
    // the check mark in the icon column, the text, the extended text, the
    // shortcut at the right and the sub-menu arrow.
    virtual void PaintMenuItem(CDC& dc, PAINTMENUITEMDATA& _pmid);

    // The glyphs of the buttons in docking-bar and pop-up captions.
    enum e_docking_caption_button_t {
        __DCBT_EMPTY = 0,
        __DCBT_CLOSE = 1,
        __DCBT_ROLL_UP = 2,
        __DCBT_ROLL_DOWN = 3,
        __DCBT_ARROW_LEFT = 4,
        __DCBT_ARROW_RIGHT = 5,
        __DCBT_ARROW_UP = 6,
        __DCBT_WND_MAXIMIZE = 7,
        __DCBT_WND_RESTORE = 8,
        __DCBT_WND_MINIMIZE = 9,
        __DCBT_PIN = 10,
        __DCBT_UNPIN = 11,
        __DCBT_ARROW_DOWN = 12,
        __DCBT_CLOSE_DC2K = 21,
    };
    struct PAINTDOCKINGCAPTIONBUTTONDATA {
        CObject* m_pHelperSrc = nullptr;
        CRect m_rcClient;
        int m_eType = __DCBT_EMPTY;
        bool m_bHover = false;
        bool m_bPushed = false;
        bool m_bEnabled = true;
        bool m_bSideBar = false;
        bool m_bBarWndActive = false;
        bool m_bFloating = true;
        LPARAM m_lParam = 0;
    };
    // Draws a caption button: its face (highlighted while hovered, sunken
    // while pushed) and its glyph in the middle.
    virtual void PaintDockingCaptionButton(CDC& dc, PAINTDOCKINGCAPTIONBUTTONDATA& _pdcbd);

    // A length in pixels of a 96-dpi display scaled to the screen's
    // resolution in that direction.
    enum e_ui_scaling_type_t { __EUIST_X = 0, __EUIST_Y = 1 };
    INT UiScalingDo(INT nValue, e_ui_scaling_type_t eUIST) const;

    // Ribbon metrics, asked by ribbon groups: a group's height and its
    // caption's, whether a group dropped as a pop-up keeps its caption, and
    // the icon size of an icon level (0 small, otherwise large).
    virtual INT Ribbon_GetGroupHeight(const CExtRibbonButtonGroup* pGroupTBB, LPARAM lParam = 0);
    virtual INT Ribbon_GroupCaptionGetHeight(const CExtRibbonButtonGroup* pGroupTBB, LPARAM lParam = 0);
    virtual bool Ribbon_IsPopupGroupWithCaption(CObject* pHelperSrc, LPARAM lParam = 0);
    virtual CSize Ribbon_GetIconSize(const CObject* pHelperSrc, INT nILV, LPARAM lParam = 0);
    // Paints a group's background (the face colour).
    virtual void Ribbon_PaintGroupBk(CDC& dc, const RECT& rcGroupBk, const CExtRibbonButtonGroup* pGroupTBB,
                                     LPARAM lParam = 0);

protected:
    std::vector<COLORREF> m_colors;
    std::vector<HBRUSH> m_brushes;
    std::map<int, int> m_mapColorTranslate;
};

// The kit's translated colour numbers the suite's windows use.
inline constexpr int COLOR_3DFACE_OUT = 1000;
inline constexpr int COLOR_3DFACE_IN = 1001;
inline constexpr int COLOR_3DFACE_DISABLED = 1002;
inline constexpr int COLOR_CONTROLBAR_CAPTION_TEXT = 1031;
inline constexpr int COLOR_CONTROLBAR_CAPTION_BORDER = 1032;
inline constexpr int COLOR_CONTROLBAR_CAPTION_HIGHLIGHT = 1033;

class CExtPaintManagerXP : public CExtPaintManager {
    DECLARE_DYNCREATE(CExtPaintManagerXP)
};
class CExtPaintManagerOffice2003 : public CExtPaintManagerXP {
    DECLARE_DYNCREATE(CExtPaintManagerOffice2003)
};
class CExtPaintManagerOffice2007_Impl : public CExtPaintManagerOffice2003 {
    DECLARE_DYNCREATE(CExtPaintManagerOffice2007_Impl)
};
class CExtPaintManagerOffice2007_R2_LunaBlue : public CExtPaintManagerOffice2007_Impl {
    DECLARE_DYNCREATE(CExtPaintManagerOffice2007_R2_LunaBlue)
};
class CExtPaintManagerOffice2007_R2_Obsidian : public CExtPaintManagerOffice2007_Impl {
    DECLARE_DYNCREATE(CExtPaintManagerOffice2007_R2_Obsidian)
};
class CExtPaintManagerOffice2007_R2_Silver : public CExtPaintManagerOffice2007_Impl {
    DECLARE_DYNCREATE(CExtPaintManagerOffice2007_R2_Silver)
};

// Windows and objects that hear about a change of the installed paint manager.
class CExtPmBridge {
public:
    CExtPmBridge() = default;
    virtual ~CExtPmBridge();
    CExtPmBridge(const CExtPmBridge&) = delete;
    CExtPmBridge& operator=(const CExtPmBridge&) = delete;
    virtual void PmBridge_Install(bool bAddTail = false);
    virtual void PmBridge_Uninstall();
    virtual CExtPaintManager* PmBridge_GetPM() const;
    virtual HWND PmBridge_GetSafeHwnd() const { return nullptr; }
    virtual void PmBridge_OnPaintManagerChanged(CExtPaintManager* pGlobalPM);

private:
    bool m_installed = false;
};

// The process-wide paint manager (g_PaintManager->GetColor(...)).
class CExtPaintManagerAutoPtr {
public:
    CExtPaintManagerAutoPtr();
    ~CExtPaintManagerAutoPtr();
    CExtPaintManagerAutoPtr(const CExtPaintManagerAutoPtr&) = delete;
    CExtPaintManagerAutoPtr& operator=(const CExtPaintManagerAutoPtr&) = delete;
    CExtPaintManager* operator->();
    operator CExtPaintManager*();
    CExtPaintManager* GetPM();
    // Takes ownership; the bridges hear about the change. Null installs the default.
    bool InstallPaintManager(CExtPaintManager* pPaintManager);
    bool InstallPaintManager(CRuntimeClass* pRtcPaintManager);
    // The installed manager rebuilds its colours and brushes, and the
    // bridges hear about it (a theme's colours changed).
    void OnThemeChanged(CWnd* pWndNotifySrc, WPARAM wParam, LPARAM lParam);

private:
    CExtPaintManager* m_pPaintManager = nullptr;
};

extern CExtPaintManagerAutoPtr g_PaintManager;

// --- the resizable dialog
// Anchor pairs in percent of the client area's size change.
inline const CSize __RDA_NONE(-1, -1);
inline const CSize __RDA_LT(0, 0);
inline const CSize __RDA_RT(100, 0);
inline const CSize __RDA_LB(0, 100);
inline const CSize __RDA_RB(100, 100);
inline const CSize __RDA_X(100, 0);
inline const CSize __RDA_Y(0, 100);
inline const CSize __RDA_XY(100, 100);

namespace platform::ui {

// Where saved window placements live: HKEY_CURRENT_USER\<root>\<section>.
// The default root is "Software\Qor\<application name>".
void SetProfileRoot(const wchar_t* registryPath);
CString ProfileRoot();

// Keeps child windows anchored while their parent's client area changes
// size: each edge moves by its percentage of the change (an edge anchored
// at -1 keeps the control's size).
class AnchorLayout {
public:
    void Reset(HWND parent);
    bool Add(HWND child, CSize topLeft, CSize bottomRight);
    bool Remove(HWND child);
    void RemoveAll();
    void Arrange();
    bool Empty() const { return m_anchors.empty(); }

private:
    struct Anchor {
        HWND hwnd;
        CRect start;
        CSize topLeft;
        CSize bottomRight;
    };
    HWND m_parent = nullptr;
    CSize m_startClient;
    std::vector<Anchor> m_anchors;
};

}  // namespace platform::ui

class CExtResDlg : public CDialog {
    DECLARE_DYNAMIC(CExtResDlg)
public:
    CExtResDlg();
    explicit CExtResDlg(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CExtResDlg(LPCWSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
};

class CExtResizableDialog : public CExtResDlg {
    DECLARE_DYNAMIC(CExtResizableDialog)
public:
    CExtResizableDialog();
    explicit CExtResizableDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CExtResizableDialog(LPCWSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CExtResizableDialog() override;

    BOOL AddAnchor(UINT nDlgCtrlID, const CSize& anchorLeftTop, const CSize& anchorRightBottom = __RDA_NONE);
    BOOL AddAnchor(HWND hWnd, const CSize& anchorLeftTop, const CSize& anchorRightBottom = __RDA_NONE);
    // (left, top, right, bottom) in percent; -1 keeps that side's distance.
    BOOL AddAnchor(UINT nDlgCtrlID, const CRect& rcAnchor);
    BOOL AddAnchor(HWND hWnd, const CRect& rcAnchor);
    BOOL RemoveAnchor(UINT nDlgCtrlID);
    BOOL RemoveAnchor(HWND hWnd);
    void RemoveAllAnchors();
    void ArrangeLayout(int cx = -1, int cy = -1);

    void ShowSizeGrip(BOOL bShow = TRUE);
    BOOL IsSizeGripVisible() const;
    void SetMinTrackSize(const CSize& size);
    void SetMaxTrackSize(const CSize& size);
    void ResetMinTrackSize() { m_useMinTrack = false; }
    void ResetMaxTrackSize() { m_useMaxTrack = false; }
    CSize GetMinTrackSize() const { return m_minTrack; }

    // Restores the window rectangle saved under (section, entry) and saves
    // it again when the window is destroyed.
    void EnableSaveRestore(LPCWSTR pszSection, LPCWSTR pszEntry, bool bForceHideWindow = false);
    bool SaveWindowRect() const;
    bool LoadWindowRect(bool bForceHideWindow = false);

    BOOL OnInitDialog() override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    platform::ui::AnchorLayout m_layout;
    CExtWSGripper m_grip;
    BOOL m_showGrip = TRUE;
    bool m_useMinTrack = false;
    bool m_useMaxTrack = false;
    CSize m_minTrack;
    CSize m_maxTrack;
    CString m_section;
    CString m_entry;
    bool m_saveRestore = false;
};

// The wrapper templates: the toolkit gives what they added (CExtNCW and
// the other window wrappers are in extwrappers.h).
template <class T>
class CExtNCSB : public T {
public:
    using T::T;
    CExtNCSB() = default;
    // The flags are kept in the flag byte: delayed initialization in bit
    // 0x08 (a control that has its own set-up, such as the kit's list,
    // then leaves it to the caller), the second flag in bit 0x02.
    explicit CExtNCSB(bool bNcsbDelayedInitialization, bool bNcsbForceMiddleContainerMode = false)
        : m_nNcsbFlags(static_cast<BYTE>((bNcsbDelayedInitialization ? 0x08 : 0) |
                                         (bNcsbForceMiddleContainerMode ? 0x02 : 0)))
    {
        if constexpr (requires(T& t) { t.NcsbDelayedInitializationSet(true); })
            this->NcsbDelayedInitializationSet(bNcsbDelayedInitialization);
    }
    bool NcsbIsDelayedInitialization() const { return (m_nNcsbFlags & 0x08) != 0; }

    BYTE m_nNcsbFlags = 0;
};

template <class T, bool bExcludeChildAreas = true, bool bEraseBackground = true, bool bClipChildren = true>
class CExtWFF : public T {
public:
    using T::T;
    CExtWFF() = default;
};

// --- controls
class CExtButton : public CButton {
    DECLARE_DYNAMIC(CExtButton)
public:
    CExtButton() = default;
    void SetIcon(UINT nIconResourceID);
    void SetIcon(HICON hIcon);
    HICON GetIcon() const;
    void SetTooltipText(LPCWSTR lpszText);
    void SetTooltipText(UINT nStringResourceID);
    void SetFlat(BOOL bFlat = TRUE);
    BOOL GetFlat() const { return m_flat; }
    void SetDrawBorder(BOOL bDrawBorder = TRUE) { m_drawBorder = bDrawBorder; }
    void SetAlign(int nAlign) { m_align = nAlign; }
    int GetAlign() const { return m_align; }
    void SetTextColorNormal(COLORREF clr) { m_textColor = clr; }

protected:
    BOOL m_flat = FALSE;
    BOOL m_drawBorder = TRUE;
    int m_align = 0;
    COLORREF m_textColor = CLR_DEFAULT;
};

class CExtCheckBox : public CExtButton {
    DECLARE_DYNAMIC(CExtCheckBox)
};

class CExtRadioButton : public CExtButton {
    DECLARE_DYNAMIC(CExtRadioButton)
};

class CExtGroupBox : public CButton {
    DECLARE_DYNAMIC(CExtGroupBox)
};

class CExtEdit : public CEdit {
    DECLARE_DYNAMIC(CExtEdit)
public:
    CExtEdit() = default;
    void SetTooltipText(LPCWSTR lpszText);
    void SetBkColor(COLORREF clr);
    void SetTextColor(COLORREF clr);

protected:
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_bk = CLR_DEFAULT;
    COLORREF m_text = CLR_DEFAULT;
    CBrush m_brush;
};

// An edit whose text follows a mask: each position holds a character the
// rule of that mask character accepts; other mask characters stand for
// themselves.
class CExtEditMasked : public CExtEdit {
    DECLARE_DYNAMIC(CExtEditMasked)
public:
    struct CharRule {
        CharRule() = default;
        CharRule(wchar_t cMask, std::function<bool(wchar_t)> accept) : m_cMask(cMask), m_accept(std::move(accept)) {}
        wchar_t m_cMask = 0;
        std::function<bool(wchar_t)> m_accept;
        bool Match(wchar_t ch) const { return m_accept ? m_accept(ch) : true; }
    };
    class CharRuleArray {
    public:
        void Add(const CharRule& rule) { m_rules.push_back(rule); }
        void RemoveAll() { m_rules.clear(); }
        int GetSize() const { return static_cast<int>(m_rules.size()); }
        const CharRule* Find(wchar_t cMask) const;

    private:
        std::vector<CharRule> m_rules;
    };

    CExtEditMasked();
    void MaskSet(LPCWSTR lpszMask);
    CString MaskGet() const { return m_mask; }
    void NullableModeSet(bool bNullable) { m_nullable = bNullable; }
    bool NullableModeGet() const { return m_nullable; }
    void InsertModeSet(bool bInsert) { m_insert = bInsert; }
    bool InsertModeGet() const { return m_insert; }
    // Whether `ch` may stand at position `nPos` of the text.
    bool IsCharAcceptable(wchar_t ch, int nPos) const;

    CharRuleArray m_arrRules;

protected:
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    LRESULT OnPaste(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CString m_mask;
    bool m_nullable = true;
    bool m_insert = true;
};

class CExtComboBox : public CComboBox {
    DECLARE_DYNAMIC(CExtComboBox)
public:
    void SetTooltipText(LPCWSTR lpszText);
};

class CExtLabel : public CStatic {
    DECLARE_DYNAMIC(CExtLabel)
public:
    CExtLabel() = default;
    // The text colour while the label is enabled (or disabled); CLR_DEFAULT
    // (or -1) returns to the system colour.
    void SetTextColor(bool bEnabled = true, COLORREF clrText = CLR_DEFAULT);
    COLORREF GetTextColor(bool bEnabled = true) const { return bEnabled ? m_textEnabled : m_textDisabled; }
    void SetBkColor(COLORREF clrBk);
    COLORREF GetBkColor() const { return m_bk; }
    void SetFontBold(bool bSet = true);
    void SetTooltipText(LPCWSTR lpszText);

protected:
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_textEnabled = CLR_DEFAULT;
    COLORREF m_textDisabled = CLR_DEFAULT;
    COLORREF m_bk = CLR_DEFAULT;
    CBrush m_brush;
    CFont m_bold;
};

namespace platform::ui {
// Shows `text` as the tooltip of the window (empty removes it).
void SetWindowToolTip(HWND window, const wchar_t* text);
// An icon from the registered bitmaps of the resources (null when missing).
HICON LoadIconResource(UINT id, int cx = 0, int cy = 0);
}  // namespace platform::ui

// The image classes and the further controls (they build on the above).
#include "platform/ui/extcmdicon.h"
#include "platform/ui/extcontrols.h"
#include "platform/ui/extbars.h"
#include "platform/ui/extpopup.h"
#include "platform/ui/extlist.h"
#include "platform/ui/extshortcut.h"
