#include "sharedcore/entities/dlgcallcodes.h"

#include <algorithm>

#include "baselib/runtime/basiclogline.h"
#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/resourcehelper.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/services/qoruihelpers.h"
#include "platform/ini.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "platform/ui/winuser.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

const wchar_t* const kSection = L"CDlgCallCodes";
constexpr int kPathLength = 260;

CString IniPath()
{
    return CCurrentAppVersion::GetInstance().GetIniFullPath();
}

int ReadInt(const wchar_t* key, int def)
{
    return static_cast<int>(::GetPrivateProfileInt(kSection, key, def, IniPath()));
}

void WriteInt(const wchar_t* key, int value)
{
    CString text;
    text.Format(L"%d", value);
    ::WritePrivateProfileString(kSection, key, text, IniPath());
}

CString ReadText(const CString& key)
{
    std::vector<wchar_t> buffer(kPathLength + 1, L'\0');
    ::GetPrivateProfileString(kSection, key, L"", buffer.data(), static_cast<DWORD>(buffer.size()), IniPath());
    return CString(buffer.data());
}

CString PathKey(int index)
{
    CString key;
    key.Format(L"VisibleTreeCCString_%d", index);
    return key;
}

platform::ui::DialogTemplate CallCodesTemplate()
{
    platform::ui::DialogTemplate d;
    d.id = IDD_QOR_CALLCODES;
    d.caption = L"Call Codes";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT | DS_SETFOREGROUND;
    d.cx = 159;
    d.cy = 122;
    constexpr DWORD list = LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;
    d.items = {
        {.className = L"SysTreeView32", .id = IDC_QOR_CC_TREE,
         .style = TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP |
                  TVS_FULLROWSELECT | WS_BORDER | WS_TABSTOP,
         .x = 4, .y = 4, .cx = 70, .cy = 96},
        {.className = L"SysListView32", .id = IDC_QOR_CC_AVAILABLE, .style = list, .x = 4, .y = 4, .cx = 70, .cy = 96},
        {.className = L"Button", .text = L"->", .id = IDC_QOR_CC_ADD, .style = WS_TABSTOP, .x = 77, .y = 30, .cx = 14, .cy = 14},
        {.className = L"Button", .text = L"<-", .id = IDC_QOR_CC_REMOVE, .style = WS_TABSTOP, .x = 77, .y = 50, .cx = 14, .cy = 14},
        {.className = L"SysListView32", .id = IDC_QOR_CC_ENTERED, .style = list, .x = 94, .y = 4, .cx = 61, .cy = 96},
        {.className = L"Button", .text = L"Finalize Call", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP,
         .x = 95, .y = 104, .cx = 60, .cy = 14},
    };
    return d;
}

const platform::ui::ResourceRegistrar g_callCodesDialog("sharedcore-callcodes", [](HINSTANCE module) {
    platform::ui::RegisterDialog(module, CallCodesTemplate());
});

const CQorStringTableRegistrar g_callCodesStrings(SHAREDCORE_MODULE_NAME, 1033,
                                                  {{18092, L"Call Codes on Queue"},
                                                   {18093, L"Call Codes on QueueID"},
                                                   {18094, L"Add selected codes in list"},
                                                   {18095, L"Remove All Call Codes"},
                                                   {18096, L"Remove Call Code"},
                                                   {18097, L"Remove selected call codes from list"},
                                                   {18098, L"Set \"Main\" Call Code"}});

}  // namespace

CDlgCallCodesBase::CDlgCallCodesBase(UINT templateID, CWnd* parent)
    : CExtNCW<CQorResizableDialog>(templateID, parent)
{
    m_bPopupWindow = ReadInt(L"POPUP_CC", 1) ? 1 : 0;
    m_bSaveExpanded = ReadInt(L"SAVE_EXPANDED", 0) ? 1 : 0;
    const int count = ReadInt(L"NumberOfVisibleTreeCC", 0);
    for (int i = 0; i < count; ++i) {
        const CString path = ReadText(PathKey(i));
        if (!path.IsEmpty())
            m_arrVisibleItems.Add(path);
    }
}

CDlgCallCodesBase::~CDlgCallCodesBase() = default;

void CDlgCallCodesBase::Log(const wchar_t* source, DWORD level, const CString& text) const
{
    GetSharedCoreLog().LogDirect(CString(L"CDlgCallCodesBase"), CString(source), level, text);
}

BOOL CDlgCallCodesBase::OnInitDialog()
{
    CExtNCW<CQorResizableDialog>::OnInitDialog();
    if (m_nWindowIconID != 0)
        if (HICON icon = ::LoadIconW(nullptr, MAKEINTRESOURCEW(m_nWindowIconID))) {
            SetIcon(icon, FALSE);
            SetIcon(icon, TRUE);
        }
    m_tree.SubclassDlgItem(IDC_QOR_CC_TREE, this);
    m_available.SubclassDlgItem(IDC_QOR_CC_AVAILABLE, this);
    m_entered.SubclassDlgItem(IDC_QOR_CC_ENTERED, this);
    m_add.SubclassDlgItem(IDC_QOR_CC_ADD, this);
    m_remove.SubclassDlgItem(IDC_QOR_CC_REMOVE, this);
    m_tree.InitializeTree(0, nullptr);
    m_available.InitializeCallCodes(CString(), 0);
    m_entered.InitializeCallCodes(CString(), 0x404);
    m_entered.SortEnabledSet(false);  // the entered order is the call's
    m_tips.Create(this);
    const struct {
        CButton& button;
        UINT text;
        UINT icon;
    } buttons[] = {{m_add, 18094, m_nAddIconID}, {m_remove, 18097, m_nRemoveIconID}};
    for (const auto& b : buttons) {
        const CString tip = LoadSharedCoreString(b.text);
        if (!tip.IsEmpty())
            m_tips.AddTool(&b.button, tip);
        if (b.icon != 0)
            b.button.SetIcon(platform::ui::LoadIconResource(b.icon, 16, 16));
    }
    AddAnchor(IDC_QOR_CC_TREE, __RDA_LT, CSize(50, 100));
    AddAnchor(IDC_QOR_CC_AVAILABLE, __RDA_LT, CSize(50, 100));
    AddAnchor(IDC_QOR_CC_ADD, CSize(50, 0), CSize(50, 0));
    AddAnchor(IDC_QOR_CC_REMOVE, CSize(50, 0), CSize(50, 0));
    AddAnchor(IDC_QOR_CC_ENTERED, CSize(50, 0), __RDA_RB);
    AddAnchor(IDOK, __RDA_RB, __RDA_RB);
    UpdateControls();
    return TRUE;
}

// ------------------------------------------------------------ display

void CDlgCallCodesBase::PrepareToDisplay()
{
    if (!GetSafeHwnd())
        return;
    CRect listRect;
    m_available.GetWindowRect(&listRect);
    ScreenToClient(&listRect);
    CRect edge;
    const bool several = GetAllowMultipleCallCodes() != 0;
    if (several)
        m_add.GetWindowRect(&edge);
    else
        GetDlgItem(IDOK)->GetWindowRect(&edge);
    ScreenToClient(&edge);
    const int right = several ? edge.left - 5 : edge.right;
    for (CWnd* w : {static_cast<CWnd*>(&m_available), static_cast<CWnd*>(&m_tree)}) {
        w->MoveWindow(listRect.left, listRect.top, right - listRect.left, listRect.Height());
        RemoveAnchor(w->GetSafeHwnd());
        AddAnchor(w->GetSafeHwnd(), __RDA_LT, several ? CSize(50, 100) : __RDA_RB);
    }
    for (CWnd* w : {static_cast<CWnd*>(&m_add), static_cast<CWnd*>(&m_remove), static_cast<CWnd*>(&m_entered)})
        w->ShowWindow(several ? SW_SHOW : SW_HIDE);

    m_entered.DeleteAllItems();
    OnCallCodeEntered();

    if (GetShowCallCodesTree()) {
        m_available.ShowWindow(SW_HIDE);
        m_tree.DisplayQueueCallCodes(CQorSharedQueueCallCodesPtr(GetQueueTreeCallCodes(m_nQueueID)), GetShowTreeRoots(), 0);
        m_tree.ShowWindow(SW_SHOW);
    } else {
        m_tree.ShowWindow(SW_HIDE);
        m_available.ModifyStyle(several ? LVS_SINGLESEL : 0, several ? 0 : LVS_SINGLESEL);
        std::vector<CQorSharedCallCodePtr> codes;
        GetQueueCallCodesList(m_nQueueID, codes, 1);
        std::sort(codes.begin(), codes.end(), [](const CQorSharedCallCodePtr& a, const CQorSharedCallCodePtr& b) {
            if (!a || !b)
                return a && !b;
            return a->GetName().CompareNoCase(b->GetName()) < 0;
        });
        m_available.FillCallCodes(codes, 0, CString());
        m_available.ShowWindow(SW_SHOW);
    }

    const CString queue = GetQueueName(m_nQueueID);
    CString title;
    if (!queue.IsEmpty())
        title.Format(L"%s: \"%s\"", LoadSharedCoreString(18092, L"Callcodes on Queue").GetString(), queue.GetString());
    else
        title.Format(L"%s: %d", LoadSharedCoreString(18093, L"Callcodes on queueID").GetString(), m_nQueueID);
    SetWindowText(title);
    ShowVisibleItems();
    UpdateControls();
}

int CDlgCallCodesBase::DisplayWindow(int userRequest, const CString& caller)
{
    CString line;
    line.Format(L"from '%s', bUserReq=%d, m_hWnd=%x, m_bPopupWindow=%d", caller.GetString(), userRequest,
                static_cast<unsigned>(reinterpret_cast<UINT_PTR>(GetSafeHwnd())), m_bPopupWindow);
    Log(L"DisplayWindow", LOG_LEVEL_INFO, line);
    if (!GetSafeHwnd())
        return 0;
    if (userRequest)
        m_bPopupWindow = 1;
    else if (!m_bPopupWindow)
        return 0;
    PrepareToDisplay();
    DoShowWindow(SW_SHOW);
    return 1;
}

void CDlgCallCodesBase::HideWindow(int userRequest, const CString& caller)
{
    CString line;
    line.Format(L"from '%s', bUserReq=%d, m_bPopupWindow=%d", caller.GetString(), userRequest, m_bPopupWindow);
    Log(L"HideWindow", LOG_LEVEL_INFO, line);
    if (GetShowCallCodesTree() && m_tree.GetSafeHwnd()) {
        m_arrVisibleItems.RemoveAll();
        SaveVisibleItems(CString(), nullptr);
        WriteInt(L"NumberOfVisibleTreeCC", static_cast<int>(m_arrVisibleItems.GetSize()));
        for (INT_PTR i = 0; i < m_arrVisibleItems.GetSize(); ++i)
            ::WritePrivateProfileString(kSection, PathKey(static_cast<int>(i)), m_arrVisibleItems[i], IniPath());
    }
    if (GetSafeHwnd())
        DoShowWindow(SW_HIDE);
    if (userRequest)
        m_bPopupWindow = 0;
    WriteInt(L"POPUP_CC", m_bPopupWindow);
    WriteInt(L"SAVE_EXPANDED", m_bSaveExpanded);
}

BOOL CDlgCallCodesBase::DoShowWindow(int showCommand)
{
    const BOOL wasVisible = IsWindowVisible();
    const BOOL styleVisible = (GetStyle() & WS_VISIBLE) != 0;
    const BOOL result = CExtNCW<CQorResizableDialog>::ShowWindow(showCommand);
    CString line;
    line.Format(L"nCmdShow=%d, bIsVisible=%d, bStyleVisible=%d, bWasVisible=%d", showCommand, wasVisible, styleVisible,
                result);
    Log(L"DoShowWindow", LOG_LEVEL_DEBUG, line);
    return result;
}

void CDlgCallCodesBase::SetQueueID(int queueID)
{
    if (queueID == m_nQueueID || !GetSafeHwnd())
        return;
    m_nQueueID = queueID;
    PrepareToDisplay();
}

// ------------------------------------------------------------ entered codes

void CDlgCallCodesBase::OnCallCodeEntered(int)
{
    if (!GetSafeHwnd())
        return;
    const std::vector<int> ids = GetEnteredCallCodes();
    std::vector<CQorSharedCallCodePtr> found;
    for (int id : ids)
        if (CQorSharedCallCode* code = GetCallCodeByID(id))
            found.emplace_back(code);
    m_available.m_arrHighlighted = ids;
    m_available.Invalidate();
    m_tree.SetSelectedQueueCallCodes(ids, 1);
    m_entered.FillCallCodes(found, 0, CString());
    m_entered.m_arrHighlighted = ids;
    UpdateControls();
}

void CDlgCallCodesBase::UpdateControls()
{
    CWnd* finalize = GetSafeHwnd() ? GetDlgItem(IDOK) : nullptr;
    if (!finalize)
        return;
    BOOL enable = FALSE;
    if (GetAllowMultipleCallCodes()) {
        enable = CanFinalizeCall() && m_entered.GetItemCount() > 0;
    } else if (m_available.IsWindowVisible()) {
        std::vector<int> selected;
        m_available.GetSelectedCallCodeIDs(selected);
        enable = selected.size() == 1 && selected.front() > 0;
    } else {
        enable = m_tree.GetSelectedQueueCallCodeID() > 0;
    }
    finalize->EnableWindow(enable);
}

void CDlgCallCodesBase::FinalizeCall(const CString& caller)
{
    int id = -1;
    CString line;
    if (GetAllowMultipleCallCodes()) {
        line.Format(L"from '%s' GetAllowMultipleCallCodes() TRUE", caller.GetString());
        Log(L"FinalizeCall", LOG_LEVEL_INFO, line);
        if (!CanFinalizeCall())
            return;
        const std::vector<int>& entered = GetEnteredCallCodes();
        id = entered.empty() ? -1 : entered.front();
    } else {
        line.Format(L"from '%s' GetAllowMultipleCallCodes() FALSE", caller.GetString());
        Log(L"FinalizeCall", LOG_LEVEL_INFO, line);
        if (m_available.IsWindowVisible()) {
            std::vector<int> selected;
            m_available.GetSelectedCallCodeIDs(selected);
            id = selected.empty() ? -1 : selected.front();
        } else {
            id = m_tree.GetSelectedQueueCallCodeID();
        }
    }
    if (id > 0) {
        EnterCallCode(L"CDlgCallCodesBase::FinalizeCall", id, 1, 1);
        return;
    }
    line.Format(L"nCallCodeID=%d", id);
    Log(L"FinalizeCall", LOG_LEVEL_INFO, line);
    DoShowWindow(SW_SHOW);
}

void CDlgCallCodesBase::Enter(int id, const wchar_t* caller)
{
    if (id <= 0)
        return;
    EnterCallCode(caller, id, 0, 1);
    OnCallCodeEntered();
}

void CDlgCallCodesBase::OnBtnAddCallCodes()
{
    if (m_available.IsWindowVisible()) {
        std::vector<int> selected;
        m_available.GetSelectedCallCodeIDs(selected);
        for (int id : selected)
            if (id > 0)
                EnterCallCode(L"CDlgCallCodesBase::OnBtnAddCallCodes", id, 0, 1);
        OnCallCodeEntered();
    } else if (m_tree.IsWindowVisible()) {
        Enter(m_tree.GetSelectedQueueCallCodeID(), L"CDlgCallCodesBase::OnBtnAddCallCodes");
    }
}

void CDlgCallCodesBase::OnBtnRemoveCallCodes()
{
    const int remembered = m_entered.GetSelectedItem();
    std::vector<int> selected;
    m_entered.GetSelectedCallCodeIDs(selected);
    bool removed = false;
    for (int id : selected)
        if (RemoveEnteredCallCode(id))
            removed = true;
    if (removed)
        OnCallCodeEntered();
    const int count = m_entered.GetItemCount();
    if (remembered >= 0 && count > 0) {
        const int item = std::min(remembered, count - 1);
        m_entered.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
}

void CDlgCallCodesBase::OnEnteredListMenu(const CPoint& screen)
{
    CPoint client = screen;
    m_entered.ScreenToClient(&client);
    const int item = m_entered.HitTest(client);
    const int clicked = item >= 0 ? m_entered.ItemID(item) : -1;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING | (item < 0 ? MF_GRAYED : 0) | (item == 0 ? MF_CHECKED : 0), QOR_CC_MENU_SET_MAIN,
                    LoadSharedCoreString(18098, L"Set as \"Main\" Call Code"));
    menu.AppendMenu(MF_SEPARATOR);
    CString remove = LoadSharedCoreString(18096, L"Remove Call Code");
    if (item >= 0)
        remove += L" (" + m_entered.GetItemText(item, 0) + L")";
    menu.AppendMenu(MF_STRING | (item < 0 ? MF_GRAYED : 0), QOR_CC_MENU_REMOVE, remove);
    menu.AppendMenu(MF_STRING | (m_entered.GetItemCount() == 0 ? MF_GRAYED : 0), QOR_CC_MENU_REMOVE_ALL,
                    LoadSharedCoreString(18095, L"Remove All Call Codes"));
    const UINT command = static_cast<UINT>(
        ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, screen.x, screen.y, 0, GetSafeHwnd(), nullptr));
    switch (command) {
    case QOR_CC_MENU_SET_MAIN: {
        std::vector<int> ids = GetEnteredCallCodes();
        auto it = std::find(ids.begin() + (ids.empty() ? 0 : 1), ids.end(), clicked);
        if (ids.size() >= 2 && it != ids.end()) {
            std::iter_swap(ids.begin(), it);
            SetEnteredCallCodes(ids);
            OnCallCodeEntered();
        }
        break;
    }
    case QOR_CC_MENU_REMOVE:
        if (RemoveEnteredCallCode(clicked))
            OnCallCodeEntered();
        break;
    case QOR_CC_MENU_REMOVE_ALL:
        SetEnteredCallCodes({});
        OnCallCodeEntered();
        break;
    default: break;
    }
}

// ------------------------------------------------------------ messages

void CDlgCallCodesBase::OnOK()
{
    FinalizeCall(L"CDlgCallCodesBase::OnOK");
}

BOOL CDlgCallCodesBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDC_QOR_CC_ADD) {
            OnBtnAddCallCodes();
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_QOR_CC_REMOVE) {
            OnBtnRemoveCallCodes();
            return TRUE;
        }
    }
    return CExtNCW<CQorResizableDialog>::OnCommand(wParam, lParam);
}

BOOL CDlgCallCodesBase::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr != nullptr) {
        switch (hdr->idFrom) {
        case IDC_QOR_CC_TREE:
            if (hdr->code == NM_DBLCLK) {
                const DWORD at = ::GetMessagePos();
                CPoint point(static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at)));
                m_tree.ScreenToClient(&point);
                HTREEITEM item = m_tree.HitTest(point);
                if (!item || !m_tree.ItemHasChildren(item))
                    Enter(m_tree.GetSelectedQueueCallCodeID(), L"CDlgCallCodesBase::OnDblclkTreeCallCodes");
            } else if (hdr->code == TVN_SELCHANGED) {
                UpdateControls();
            }
            break;
        case IDC_QOR_CC_AVAILABLE:
            if (hdr->code == NM_DBLCLK) {
                const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
                if (activate->iItem >= 0)
                    Enter(m_available.ItemID(activate->iItem), L"CDlgCallCodesBase::OnDblclkListCallCodes");
            } else if (hdr->code == LVN_ITEMCHANGED) {
                const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
                if ((change->uChanged & LVIF_STATE) && ((change->uOldState ^ change->uNewState) & LVIS_SELECTED))
                    UpdateControls();
            }
            break;
        case IDC_QOR_CC_ENTERED:
            if (hdr->code == NM_DBLCLK) {
                const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
                if (activate->iItem >= 0) {
                    const int id = m_entered.ItemID(activate->iItem);
                    if (id > 0 && RemoveEnteredCallCode(id))
                        OnCallCodeEntered();
                }
            } else if (hdr->code == NM_RCLICK) {
                CPoint point(reinterpret_cast<const NMITEMACTIVATE*>(lParam)->ptAction);
                m_entered.ClientToScreen(&point);
                OnEnteredListMenu(point);
            }
            break;
        default: break;
        }
    }
    return CExtNCW<CQorResizableDialog>::OnNotify(wParam, lParam, pResult);
}

LRESULT CDlgCallCodesBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SHOWWINDOW) {
        CRect rect;
        GetWindowRect(&rect);
        if (wParam) {
            rect.left = ReadInt(L"WNDPOS_LEFT", rect.left);
            rect.top = ReadInt(L"WNDPOS_TOP", rect.top);
            rect.right = ReadInt(L"WNDPOS_RIGHT", rect.right);
            rect.bottom = ReadInt(L"WNDPOS_BOTTOM", rect.bottom);
            // The stored size is the two-pane one; one pane takes half.
            if (!GetAllowMultipleCallCodes())
                rect.right -= rect.Width() / 2;
            QorAdjustScreenRect(rect);
            MoveWindow(&rect);
        } else {
            if (!m_entered.IsWindowVisible())
                rect.right = 2 * rect.right - rect.left;
            WriteInt(L"WNDPOS_LEFT", rect.left);
            WriteInt(L"WNDPOS_TOP", rect.top);
            WriteInt(L"WNDPOS_RIGHT", rect.right);
            WriteInt(L"WNDPOS_BOTTOM", rect.bottom);
        }
    }
    return CExtNCW<CQorResizableDialog>::WindowProc(message, wParam, lParam);
}

BOOL CDlgCallCodesBase::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        CWnd* focus = CWnd::GetFocus();
        const HWND focused = focus ? focus->GetSafeHwnd() : nullptr;
        if (pMsg->wParam == VK_RETURN && (focused == m_available.GetSafeHwnd() || focused == m_tree.GetSafeHwnd())) {
            OnBtnAddCallCodes();
            return TRUE;
        }
        if (pMsg->wParam == VK_DELETE && focused == m_entered.GetSafeHwnd()) {
            OnBtnRemoveCallCodes();
            return TRUE;
        }
    }
    return CExtNCW<CQorResizableDialog>::PreTranslateMessage(pMsg);
}

// ------------------------------------------------------------ saved folders

void CDlgCallCodesBase::SaveVisibleItems(const CString& path, HTREEITEM item)
{
    const auto expanded = [&](HTREEITEM h) { return (m_tree.GetItemState(h, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; };
    if (!item) {
        for (HTREEITEM top = m_tree.GetRootItem(); top; top = m_tree.GetNextSiblingItem(top))
            if (expanded(top))
                SaveVisibleItems(L"\\" + m_tree.GetItemText(top), top);
        return;
    }
    for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child)) {
        if (!expanded(child))
            continue;
        const CString childPath = path + L"\\" + m_tree.GetItemText(child);
        SaveVisibleItems(childPath, child);
        m_arrVisibleItems.Add(childPath);
    }
}

void CDlgCallCodesBase::ShowVisibleItems()
{
    if (!GetShowCallCodesTree() || !GetSaveTreeCallCodesExpandedStatus())
        return;
    for (INT_PTR p = 0; p < m_arrVisibleItems.GetSize(); ++p) {
        CStringArray parts;
        CUtils::SplitString(m_arrVisibleItems[p], L"\\", parts);
        if (parts.GetSize() < 2)
            continue;
        HTREEITEM found = nullptr;
        for (HTREEITEM top = m_tree.GetRootItem(); top && !found; top = m_tree.GetNextSiblingItem(top))
            if (m_tree.GetItemText(top) == parts[1])
                found = top;
        if (!found)
            continue;
        m_tree.Expand(found, TVE_EXPAND);
        HTREEITEM from = found;
        for (INT_PTR i = 2; i < parts.GetSize(); ++i) {
            HTREEITEM match = nullptr;
            // Depth first from the last item found (itself first); a part
            // not found there is looked for in the whole tree next time.
            for (HTREEITEM h = from ? from : m_tree.GetRootItem(); h && !match; h = m_tree.GetNextItem(h)) {
                if (m_tree.GetItemText(h) == parts[i])
                    match = h;
            }
            if (match)
                m_tree.Expand(match, TVE_EXPAND);
            from = match;
        }
    }
}
