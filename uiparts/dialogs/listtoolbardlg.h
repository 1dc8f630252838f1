#pragma once
// Tool dialogs with an inner tool bar on top (a command profile, automatic
// layout, commands no handler claims enabled), the report-list form of them
// (one list filling the rest, OK/Cancel by flags, the list's settings and
// the window's placement kept under one key), and pop-up cell editors that
// close themselves when the focus leaves them.
#include "platform/ui/extcmd.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/msgmap.h"
#include "uiparts/controls/innertoolbar.h"
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uiparts/reportlist/qorreportlistctrl.h"
#include "uiparts/uipartsres.h"

inline constexpr DWORD QOR_TOOLBAR_AUTO_LAYOUT = 0x1;
inline constexpr DWORD QOR_TOOLBAR_BUTTON_TEXT = 0x2;
inline constexpr DWORD QOR_TOOLBAR_ENABLE_UNHANDLED = 0x4;

template <class TBase>
class CDlgQorToolBarT : public TBase {
public:
    CDlgQorToolBarT(UINT nIDTemplate, CWnd* pParent) : TBase(nIDTemplate, pParent) {}

    virtual BOOL InitToolBar(CQorInnerDlgToolControlBar& bar, UINT resourceId)
    {
        (void)bar;
        CExtCmdManager& commands = *g_CmdManager;
        if (commands.ProfileGetPtr(m_strProfile))
            commands.ProfileWndAdd(m_strProfile, this->m_hWnd);
        else
            commands.ProfileSetup(m_strProfile, this->m_hWnd);
        if (resourceId == 0)
            return TRUE;
        if (!m_wndToolBar.LoadToolBar(resourceId))
            return FALSE;
        for (int i = 0; i < m_wndToolBar.GetButtonsCount(); ++i) {
            const UINT id = m_wndToolBar.GetButtonID(i);
            CExtCmdItem* item = id ? commands.CmdGetPtr(m_strProfile, id) : nullptr;
            if (!item)
                continue;
            if (IsButtonTextShown(id)) {
                if (item->m_sToolbarText.IsEmpty())
                    item->m_sToolbarText = !item->m_sMenuText.IsEmpty() ? item->m_sMenuText : item->m_sTipStatus;
            } else {
                item->m_sToolbarText.Empty();
            }
        }
        return TRUE;
    }
    virtual BOOL IsButtonTextShown(UINT) { return (m_dwOptions & QOR_TOOLBAR_BUTTON_TEXT) ? TRUE : FALSE; }
    virtual void RepositionToolBar()
    {
        if (!(m_dwOptions & QOR_TOOLBAR_AUTO_LAYOUT) || !m_wndToolBar.GetSafeHwnd())
            return;
        UINT leftOver = m_nLeftOverId;
        if (!leftOver) {
            HWND next = ::GetWindow(m_wndToolBar.GetSafeHwnd(), GW_HWNDNEXT);
            leftOver = next ? static_cast<UINT>(::GetDlgCtrlID(next)) : 0;
        }
        CWnd* rest = leftOver ? this->GetDlgItem(static_cast<int>(leftOver)) : nullptr;
        if (!rest)
            return;
        // The bar across the top at its height; the rest of the client area
        // goes to the left-over control.
        CRect client;
        this->GetClientRect(&client);
        const int height = std::max<int>(1, m_wndToolBar.CalcDesiredSize().cy);
        m_wndToolBar.SetWindowPos(nullptr, client.left, client.top, client.Width(), height,
                                  SWP_NOZORDER | SWP_NOACTIVATE);
        rest->SetWindowPos(nullptr, client.left, client.top + height, client.Width(),
                           std::max<int>(0, client.Height() - height), SWP_NOZORDER | SWP_NOACTIVATE);
    }

    BOOL OnInitDialog() override
    {
        if (!TBase::OnInitDialog())
            return FALSE;
        if (!InitToolBar(m_wndToolBar, m_nToolBarResource))
            return FALSE;
        RepositionToolBar();
        return TRUE;
    }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        const BOOL handled = TBase::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        if (handled || nCode != CN_UPDATE_COMMAND_UI || !(m_dwOptions & QOR_TOOLBAR_ENABLE_UNHANDLED))
            return handled;
        static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
        return TRUE;
    }

    CQorInnerDlgToolControlBar m_wndToolBar;
    UINT m_nToolBarResource = 0;
    UINT m_nToolBarId = RES_T_IDC_LIST_TOOLBAR_DLG_TOOLBAR;
    COLORREF m_clrMask = RGB(192, 192, 192);
    UINT m_nLeftOverId = 0;
    DWORD m_dwOptions = QOR_TOOLBAR_AUTO_LAYOUT | QOR_TOOLBAR_BUTTON_TEXT | QOR_TOOLBAR_ENABLE_UNHANDLED;
    CString m_strProfile = L"default";

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        TBase::DoDataExchange(pDX);
        if (m_nToolBarId)
            DDX_Control(pDX, static_cast<int>(m_nToolBarId), m_wndToolBar);
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_SIZE: {
            const LRESULT result = TBase::WindowProc(message, wParam, lParam);
            RepositionToolBar();
            return result;
        }
        case WM_SETFOCUS: {
            const LRESULT result = TBase::WindowProc(message, wParam, lParam);
            if (m_wndToolBar.GetSafeHwnd())
                if (HWND next = ::GetWindow(m_wndToolBar.GetSafeHwnd(), GW_HWNDNEXT))
                    ::SetFocus(next);
            return result;
        }
        case WM_DESTROY:
            g_CmdManager->ProfileWndRemove(this->m_hWnd, true);
            break;
        default:
            break;
        }
        return TBase::WindowProc(message, wParam, lParam);
    }
};

// Buttons a report-list tool dialog shows.
inline constexpr DWORD QOR_LISTDLG_OK = 0x1;
inline constexpr DWORD QOR_LISTDLG_CANCEL = 0x2;
inline constexpr DWORD QOR_LISTDLG_CANCEL_AS_CLOSE = 0x4;

template <class TBase, class TList = CQorReportListCtrl>
class CDlgQorReportListToolBarT : public CDlgQorToolBarT<TBase> {
public:
    struct Params {
        UINT listId = RES_T_IDC_LIST_TOOLBAR_DLG_LIST;
        CQorReportListColumnDescArray columns;
        DWORD listFlags = 0xA7;
        CString key;
        DWORD buttons = QOR_LISTDLG_OK | QOR_LISTDLG_CANCEL;
        BOOL autoToolBarLayout = FALSE;
        BOOL anchorList = TRUE;
        BOOL anchorToolBar = TRUE;
        BOOL minimumSize = TRUE;
    };

    CDlgQorReportListToolBarT(UINT nIDTemplate, CWnd* pParent) : CDlgQorToolBarT<TBase>(nIDTemplate, pParent) {}

    BOOL OnInitDialog() override
    {
        if (m_params.autoToolBarLayout)
            this->m_dwOptions |= QOR_TOOLBAR_AUTO_LAYOUT;
        else
            this->m_dwOptions &= ~QOR_TOOLBAR_AUTO_LAYOUT;
        const BOOL result = CDlgQorToolBarT<TBase>::OnInitDialog();
        InitializeList();
        OnInitDialogSetup();
        ArrangeButtons();
        if (!m_params.autoToolBarLayout)
            AnchorParts();
        if (!m_params.key.IsEmpty())
            this->EnableSaveRestore(m_params.key, SaveRestoreHidden());
        return result;
    }

    // Whether the dialog is a pop-up cell editor (see CFocusCloseEditableItem).
    virtual BOOL IsFocusCloseEditableItem() const { return FALSE; }

    TList m_list;
    Params m_params;

protected:
    // Further set-up of a derived dialog, after the list is initialised.
    virtual void OnInitDialogSetup() {}
    // Runs when the window is destroyed, before the tool dialog's handling.
    virtual void OnDestroyDialog() {}
    virtual bool SaveRestoreHidden() const { return false; }

    void DoDataExchange(CDataExchange* pDX) override
    {
        CDlgQorToolBarT<TBase>::DoDataExchange(pDX);
        DDX_Control(pDX, static_cast<int>(m_params.listId), m_list);
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_DESTROY)
            OnDestroyDialog();
        return CDlgQorToolBarT<TBase>::WindowProc(message, wParam, lParam);
    }

    void InitializeList()
    {
        const CString key = m_params.key.IsEmpty() ? CString() : m_params.key + L"_List";
        m_list.Initialize(m_params.columns, key, m_params.listFlags);
    }

    void ArrangeButtons()
    {
        CWnd* ok = this->GetDlgItem(IDOK);
        CWnd* cancel = this->GetDlgItem(IDCANCEL);
        const bool showOk = (m_params.buttons & QOR_LISTDLG_OK) != 0;
        const bool showCancel = (m_params.buttons & (QOR_LISTDLG_CANCEL | QOR_LISTDLG_CANCEL_AS_CLOSE)) != 0;
        if (ok) {
            this->AddAnchor(IDOK, __RDA_RB);
            ok->ShowWindow(showOk ? SW_SHOW : SW_HIDE);
        }
        if (cancel) {
            this->AddAnchor(IDCANCEL, __RDA_RB);
            cancel->ShowWindow(showCancel ? SW_SHOW : SW_HIDE);
            if (m_params.buttons & QOR_LISTDLG_CANCEL_AS_CLOSE)
                cancel->SetWindowText(QorUipartsText(RES_T_IDS_DLGBUTTON_CLOSE, L"Close"));
            if (showCancel && !showOk)
                this->SetDefID(IDCANCEL);
        }
    }

    void AnchorParts()
    {
        if (m_params.anchorList && m_list.GetSafeHwnd())
            this->AddAnchor(m_list.GetSafeHwnd(), __RDA_LT, __RDA_RB);
        if (!this->m_wndToolBar.GetSafeHwnd())
            return;
        if (m_params.anchorToolBar)
            this->AddAnchor(this->m_wndToolBar.GetSafeHwnd(), __RDA_LT, __RDA_RT);
        // Wide and high enough for the tool bar's buttons.
        const CSize wanted = this->m_wndToolBar.CalcDesiredSize();
        CRect bar, window;
        this->m_wndToolBar.GetWindowRect(&bar);
        this->GetWindowRect(&window);
        const int growX = std::max<int>(0, wanted.cx - bar.Width());
        const int growY = std::max<int>(0, wanted.cy - bar.Height());
        if (growX || growY)
            this->SetWindowPos(nullptr, 0, 0, window.Width() + growX, window.Height() + growY,
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (m_params.minimumSize) {
            this->GetWindowRect(&window);
            this->SetMinTrackSize(window.Size());
        }
    }
};

// --------------------------------------------------------- pop-up editors

inline constexpr UINT_PTR QOR_AUTOCLOSE_TIMER = 1843;
inline constexpr UINT QOR_AUTOCLOSE_PERIOD_MS = 10;

// Polls while shown whether the window should close and closes it then; can
// free the object when its window goes.
template <class T>
class CAutoCloseWnd : public T {
public:
    template <class... Args>
    explicit CAutoCloseWnd(Args&&... args) : T(std::forward<Args>(args)...)
    {
    }

    // Starts the close check (when the window exists); answers the timer id.
    virtual BOOL StartAutoClose()
    {
        if (!this->m_hWnd)
            return 0;
        m_bAutoClose = TRUE;
        if (!m_nTimer)
            m_nTimer = this->SetTimer(QOR_AUTOCLOSE_TIMER, QOR_AUTOCLOSE_PERIOD_MS, nullptr);
        return static_cast<BOOL>(m_nTimer);
    }
    virtual void StopAutoClose()
    {
        m_bAutoClose = FALSE;
        StopTimer();
    }
    virtual BOOL ShouldClose() = 0;
    virtual void CloseWnd() { this->PostMessage(WM_CLOSE); }
    // The same operations under the names the pop-up holders use; a class
    // changes them through the virtual ones above.
    BOOL EnableAutoClose() { return StartAutoClose(); }
    void DisableAutoClose() { StopAutoClose(); }
    BOOL CheckShouldClose() { return ShouldClose(); }
    void OnFocusLost() { CloseWnd(); }
    BOOL IsAutoClose() const { return m_bAutoClose; }
    BOOL IsAutoDelete() const { return m_bAutoDelete; }
    void SetAutoDelete(BOOL on) { m_bAutoDelete = on; }

protected:
    void StopTimer()
    {
        if (this->m_hWnd && m_nTimer)
            this->KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    // The close check's share of a message; TRUE when it consumed it.
    BOOL AutoCloseMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
    {
        if (message == WM_DESTROY) {
            StopTimer();
        } else if (message == WM_SHOWWINDOW) {
            if (wParam) {
                result = T::WindowProc(message, wParam, lParam);
                this->SetFocus();
                if (m_bAutoClose && !m_nTimer)
                    m_nTimer = this->SetTimer(QOR_AUTOCLOSE_TIMER, QOR_AUTOCLOSE_PERIOD_MS, nullptr);
                return TRUE;
            }
            StopTimer();
        } else if (message == WM_TIMER && wParam == QOR_AUTOCLOSE_TIMER) {
            if (ShouldClose()) {
                StopTimer();
                CloseWnd();
            }
            result = 0;
            return TRUE;
        }
        return FALSE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = 0;
        if (AutoCloseMessage(message, wParam, lParam, result))
            return result;
        return T::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override
    {
        T::PostNcDestroy();
        if (m_bAutoDelete)
            delete this;
    }

    UINT_PTR m_nTimer = 0;
    BOOL m_bAutoDelete = FALSE;
    BOOL m_bAutoClose = TRUE;
};

// Closes when the focus is neither in the window, in a window inside it nor
// in a window it owns.
template <class T>
class CFocusCloseWnd : public CAutoCloseWnd<T> {
public:
    using CAutoCloseWnd<T>::CAutoCloseWnd;
    // FALSE while the focus is in this window, a window inside it or a
    // pop-up it owns (as GetParent answers the owner of a pop-up).
    BOOL ShouldClose() override
    {
        const HWND focus = ::GetFocus();
        for (HWND h = focus; h; h = ::GetParent(h))
            if (h == this->m_hWnd)
                return FALSE;
        for (HWND h = focus; h; h = ::GetWindow(h, GW_OWNER))
            if (h == this->m_hWnd)
                return FALSE;
        return TRUE;
    }
};

// A cell editor of an editable list: modal at a screen point, or beside its
// cell; a non-modal one tells its owner list when it goes that the edit ended.
template <class T>
class CFocusCloseEditableItem : public CFocusCloseWnd<T> {
public:
    template <class... Args>
    explicit CFocusCloseEditableItem(Args&&... args) : CFocusCloseWnd<T>(std::forward<Args>(args)...)
    {
        this->SetAutoDelete(TRUE);
    }

    virtual BOOL IsFocusCloseEditableItem() const { return TRUE; }

    // Runs modally with the window's top-left (alignLeft) or top-right corner at the point.
    INT_PTR DoModalAt(CPoint screenPoint, BOOL alignLeft, int row = -1, int column = -1)
    {
        m_bModal = TRUE;
        m_ptPlace = screenPoint;
        m_bAlignLeft = alignLeft;
        m_nRow = row;
        m_nColumn = column;
        this->SetAutoDelete(FALSE);
        return this->DoModal();
    }
    void SetEditedCell(int row, int column)
    {
        m_nRow = row;
        m_nColumn = column;
    }
    int GetEditedRow() const { return m_nRow; }
    int GetEditedColumn() const { return m_nColumn; }

    int m_nRow = -1;
    int m_nColumn = -1;
    CPoint m_ptPlace{0, 0};
    BOOL m_bAlignLeft = FALSE;
    CExtButton m_btnOK;
    CExtButton m_btnCancel;
    BOOL m_bModal = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        T::DoDataExchange(pDX);
        if (this->GetDlgItem(IDOK))
            DDX_Control(pDX, IDOK, m_btnOK);
        if (this->GetDlgItem(IDCANCEL))
            DDX_Control(pDX, IDCANCEL, m_btnCancel);
    }
    BOOL OnInitDialog() override
    {
        const BOOL result = T::OnInitDialog();
        if (m_bModal) {
            CRect r;
            this->GetWindowRect(&r);
            const int left = m_bAlignLeft ? m_ptPlace.x : m_ptPlace.x - r.Width();
            this->SetWindowPos(nullptr, left, m_ptPlace.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_DESTROY && !m_bModal)
            NotifyEditEnded();
        return CFocusCloseWnd<T>::WindowProc(message, wParam, lParam);
    }

private:
    void NotifyEditEnded()
    {
        CWnd* owner = this->GetOwner();
        if (!owner || !owner->GetSafeHwnd())
            return;
        wchar_t empty[1] = {L'\0'};
        NMLVDISPINFOW info{};
        info.hdr.hwndFrom = owner->GetSafeHwnd();
        info.hdr.idFrom = static_cast<UINT_PTR>(this->GetDlgCtrlID());
        info.hdr.code = LVN_ENDLABELEDITW;
        info.item.mask = LVIF_TEXT;
        info.item.iItem = m_nRow;
        info.item.iSubItem = m_nColumn;
        info.item.pszText = empty;
        info.item.cchTextMax = 0;
        owner->SendMessage(WM_NOTIFY, static_cast<WPARAM>(this->GetDlgCtrlID()), reinterpret_cast<LPARAM>(&info));
    }
};
