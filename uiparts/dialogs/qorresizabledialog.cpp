#include "uiparts/dialogs/qorresizabledialog.h"

#include <cwchar>

#include "corevalues/services/qoruihelpers.h"
#include "platform/ui/app.h"
#include "platform/ui/msgmap.h"
#include "uiparts/dialogs/dialoghelpers.h"
#include "uiparts/uipartsres.h"

const CString QOR_STATE_TOPMOST(L"TopMost");
const CString QOR_STATE_SPLITTERPOS(L"SplitterPos");
const CString QOR_STATE_SPLITTERMINMAX(L"SplitterMinMax");
const CString QOR_STATE_SPLITTERPERCENT(L"SplitterPercent");
const CString QOR_STATE_SHOWDETAILS(L"ShowDetails");

// ------------------------------------------------------------------ state

CString CQorResizableState::ReadStringValue(const CString& key, const CString& defaultValue)
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString(m_section, key, defaultValue) : defaultValue;
}

UINT CQorResizableState::ReadIntValue(const CString& key, int defaultValue)
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(m_section, key, defaultValue) : static_cast<UINT>(defaultValue);
}

double CQorResizableState::ReadDoubleValue(const CString& key, double defaultValue)
{
    CString text;
    text.Format(L"%f", defaultValue);
    const CString stored = ReadStringValue(key, text);
    return std::wcstod(stored.GetString(), nullptr);
}

BOOL CQorResizableState::WriteStringValue(const CString& key, const CString& value)
{
    CWinApp* app = AfxGetApp();
    return app ? app->WriteProfileString(m_section, key, value) : FALSE;
}

BOOL CQorResizableState::WriteIntValue(const CString& key, int value)
{
    CWinApp* app = AfxGetApp();
    return app ? app->WriteProfileInt(m_section, key, value) : FALSE;
}

BOOL CQorResizableState::WriteDoubleValue(const CString& key, double value)
{
    CString text;
    text.Format(L"%f", value);
    return WriteStringValue(key, text);
}

// ------------------------------------------------------- resizable dialog

IMPLEMENT_DYNCREATE(CQorResizableDialog, CExtResizableDialog)

BEGIN_MESSAGE_MAP(CQorResizableDialog, CExtResizableDialog)
    ON_WM_CREATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CQorResizableDialog::CQorResizableDialog(bool bOption) : m_bOption(bOption) {}

CQorResizableDialog::CQorResizableDialog(UINT nIDTemplate, CWnd* pParentWnd, bool bOption)
    : CExtResizableDialog(nIDTemplate, pParentWnd), m_bOption(bOption)
{
}

CQorResizableDialog::CQorResizableDialog(const wchar_t* lpszTemplateName, CWnd* pParentWnd, bool bOption)
    : CExtResizableDialog(lpszTemplateName, pParentWnd), m_bOption(bOption)
{
}

BOOL CQorResizableDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return CExtResizableDialog::Create(nIDTemplate, pParentWnd);
}

BOOL CQorResizableDialog::Create(LPCWSTR lpszTemplateName, CWnd* pParentWnd)
{
    return CExtResizableDialog::Create(lpszTemplateName, pParentWnd);
}

BOOL CQorResizableDialog::Create(CWnd* pParentWnd)
{
    return CExtResizableDialog::Create(m_lpszTemplateName, pParentWnd);
}

BOOL CQorResizableDialog::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    return TRUE;
}

BOOL CQorResizableDialog::LoadWindowInfo() { return FALSE; }
BOOL CQorResizableDialog::SaveWindowInfo() { return FALSE; }

void CQorResizableDialog::MinMaxInfo(MINMAXINFO* lpMMI)
{
    if (lpMMI)
        CExtResizableDialog::OnGetMinMaxInfo(lpMMI);
}

void CQorResizableDialog::EnableSaveRestore(const CString& section, bool bForceHideWindow)
{
    if (section.IsEmpty())
        return;
    SetRegistryPath(section);
    CExtResizableDialog::EnableSaveRestore(section, QOR_DIALOG_POSITION_ENTRY, bForceHideWindow);
    m_bSaveRestore = true;
    LoadWindowInfo();
    Invalidate(FALSE);
}

int CQorResizableDialog::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return CExtResizableDialog::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

void CQorResizableDialog::OnDestroy()
{
    if (m_bSaveRestore)
        SaveWindowInfo();
    CExtResizableDialog::OnDestroy();
}

// ------------------------------------------------------------ icon dialogs

namespace {

void SetDialogIcons(CWnd& dialog, UINT iconId)
{
    dialog.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(QorLoadIcon(iconId, 16, 16, TRUE)));
    dialog.SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(QorLoadIcon(iconId, 32, 32, TRUE)));
}

}  // namespace

CZunIconDialogBase::CZunIconDialogBase(UINT nIDTemplate, CWnd* pParentWnd)
    : CQorResizableDialog(nIDTemplate, pParentWnd, true)
{
}

CZunIconDialogBase::CZunIconDialogBase(const wchar_t* lpszTemplateName, CWnd* pParentWnd)
    : CQorResizableDialog(lpszTemplateName, pParentWnd, true)
{
}

BOOL CZunIconDialogBase::OnInitDialog()
{
    CQorResizableDialog::OnInitDialog();
    SetDialogIcons(*this, m_nIconID);
    return TRUE;
}

HCURSOR CZunIconDialogBase::OnQueryDragIcon()
{
    return reinterpret_cast<HCURSOR>(QorLoadIcon(m_nIconID, 16, 16, TRUE));
}

BEGIN_MESSAGE_MAP(CZunNcwIconDialogBase, CExtNCW<CQorResizableDialog>)
    ON_WM_QUERYDRAGICON()
    ON_COMMAND(ID_QOR_TOPMOST, &CZunNcwIconDialogBase::OnTopMost)
    ON_UPDATE_COMMAND_UI(ID_QOR_TOPMOST, &CZunNcwIconDialogBase::OnUpdateTopMost)
    ON_WM_SYSCOMMAND()
    ON_MESSAGE(WM_INITMENUPOPUP, &CZunNcwIconDialogBase::OnInitMenuPopupMsg)
END_MESSAGE_MAP()

CZunNcwIconDialogBase::CZunNcwIconDialogBase(UINT nIDTemplate, CWnd* pParentWnd)
    : CExtNCW<CQorResizableDialog>(nIDTemplate, pParentWnd, true)
{
}

CZunNcwIconDialogBase::CZunNcwIconDialogBase(const wchar_t* lpszTemplateName, CWnd* pParentWnd)
    : CExtNCW<CQorResizableDialog>(lpszTemplateName, pParentWnd, true)
{
}

BOOL CZunNcwIconDialogBase::OnInitDialog()
{
    CExtNCW<CQorResizableDialog>::OnInitDialog();
    SetDialogIcons(*this, m_nIconID);
    if (m_bTopMostOption)
        if (HMENU system = ::GetSystemMenu(m_hWnd, FALSE))
            ::AppendMenuW(system, MF_STRING, ID_QOR_TOPMOST, L"Top Most");
    return TRUE;
}

void CZunNcwIconDialogBase::OnSysCommand(UINT nID, LPARAM lParam)
{
    // A system-menu item of the dialog's own runs as its command.
    if (nID == ID_QOR_TOPMOST && m_bTopMostOption) {
        OnTopMost();
        return;
    }
    CExtNCW<CQorResizableDialog>::OnSysCommand(nID, lParam);
}

LRESULT CZunNcwIconDialogBase::OnInitMenuPopupMsg(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = Default();
    if (HIWORD(lParam) && m_bTopMostOption)
        ::CheckMenuItem(reinterpret_cast<HMENU>(wParam), ID_QOR_TOPMOST,
                        MF_BYCOMMAND | ((GetExStyle() & WS_EX_TOPMOST) ? MF_CHECKED : MF_UNCHECKED));
    return result;
}

BOOL CZunNcwIconDialogBase::LoadWindowInfo()
{
    if (!m_bTopMostOption)
        return FALSE;
    // Posted: the placement is restored first, then the window goes on top.
    if (ReadIntValue(QOR_STATE_TOPMOST, 0) != 0 && !(GetExStyle() & WS_EX_TOPMOST))
        PostMessage(WM_COMMAND, ID_QOR_TOPMOST, 0);
    return TRUE;
}

BOOL CZunNcwIconDialogBase::SaveWindowInfo()
{
    if (!m_bTopMostOption)
        return FALSE;
    return WriteIntValue(QOR_STATE_TOPMOST, (GetExStyle() & WS_EX_TOPMOST) ? 1 : 0);
}

HCURSOR CZunNcwIconDialogBase::OnQueryDragIcon()
{
    return reinterpret_cast<HCURSOR>(QorLoadIcon(m_nIconID, 16, 16, TRUE));
}

void CZunNcwIconDialogBase::OnTopMost()
{
    const bool topMost = (GetExStyle() & WS_EX_TOPMOST) != 0;
    SetWindowPos(topMost ? &CWnd::wndNoTopMost : &CWnd::wndTopMost, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
}

void CZunNcwIconDialogBase::OnUpdateTopMost(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck((GetExStyle() & WS_EX_TOPMOST) ? 1 : 0);
}
