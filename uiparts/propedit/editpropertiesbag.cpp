#include "uiparts/propedit/editpropertiesbag.h"

#include "uiparts/uipartsres.h"

#include <algorithm>

#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"
#include "platform/ui/shell.h"
#include "platform/ui/treectrl.h"

namespace {

void RegisterTemplates(HINSTANCE module)
{
    using platform::ui::DialogTemplate;
    DialogTemplate editor;
    editor.id = CDlgEditPropertiesBag::kTemplate;
    editor.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_SETFONT;
    editor.caption = L"Edit Properties";
    editor.cx = 397;
    editor.cy = 249;
    editor.items = {
        {.className = L"ScrollBar", .id = static_cast<int>(CDlgEditPropertiesBag::kScrollId), .style = SBS_VERT,
         .x = 380, .y = 7, .cx = 10, .cy = 170},
        {.className = L"Edit", .id = static_cast<int>(CDlgEditPropertiesBag::kInfoId),
         .style = ES_MULTILINE | ES_READONLY | WS_BORDER | WS_VSCROLL, .x = 7, .y = 182, .cx = 383, .cy = 40},
        {.className = L"Button", .text = L"Load ...", .id = static_cast<int>(CDlgEditPropertiesBag::kLoadId),
         .style = WS_TABSTOP, .x = 7, .y = 228, .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"Save ...", .id = static_cast<int>(CDlgEditPropertiesBag::kSaveId),
         .style = WS_TABSTOP, .x = 60, .y = 228, .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = WS_TABSTOP | BS_DEFPUSHBUTTON, .x = 286, .y = 228,
         .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 340, .y = 228, .cx = 50,
         .cy = 14},
    };
    platform::ui::RegisterDialog(module, editor);

    DialogTemplate splitter;
    splitter.id = CDlgBagSplitter::kTemplate;
    splitter.style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | DS_CONTROL | DS_SETFONT;
    splitter.cx = 370;
    splitter.cy = 170;
    splitter.items = {{.className = WC_TREEVIEW, .id = static_cast<int>(CDlgBagSplitter::kTreeId),
                       .style = TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS | TVS_SHOWSELALWAYS | WS_TABSTOP |
                                WS_BORDER,
                       .x = 0, .y = 0, .cx = 120, .cy = 170}};
    platform::ui::RegisterDialog(module, splitter);
}

const platform::ui::ResourceRegistrar g_templates("uiparts", &RegisterTemplates);


}  // namespace

// --- the clipping dialog

LRESULT CBagClipperDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE) {
        const LRESULT result = CQorResizableDialog::WindowProc(message, wParam, lParam);
        if (CWnd* parent = GetParent())
            parent->SendMessage(WMU_SPLITTERMOVED, 0, 0);
        return result;
    }
    // The values pane reports through its container to the editor.
    if (message == WMU_GETVALUESSCROLLINFO || message == WMU_SPLITTERMOVED)
        return GetParent() ? GetParent()->SendMessage(message, wParam, lParam) : 0;
    return CQorResizableDialog::WindowProc(message, wParam, lParam);
}

// --- the bag splitter

CDlgBagSplitter::CDlgBagSplitter()
    : CDlgSplitter(kTemplate, nullptr), m_pValues(new CDlgBagValuesContainer()), m_pClipper(new CBagClipperDialog())
{
    m_pValues->SetControlsGap(4);
    m_pValues->SetAutoDelete(FALSE);  // ours: deleted with the splitter, never by itself
    Init(1, 0);
    SetDestroyChildren(FALSE);
    SetOwnsPanes(FALSE);
}

CDlgBagSplitter::~CDlgBagSplitter()
{
    if (m_pValues) {
        if (m_pValues->GetSafeHwnd())
            m_pValues->DestroyWindow();
        delete m_pValues;
        m_pValues = nullptr;
    }
    delete m_pClipper;
}

CQorSplitterBar* CDlgBagSplitter::AllocSplitterBar()
{
    CQorSplitterBar* bar = CQorSplitterEngine::AllocSplitterBar();
    bar->SetDrawingType(CQorSplitterBar::DRAW_LINES);
    return bar;
}

void CDlgBagSplitter::DoDataExchange(CDataExchange* pDX)
{
    CDlgSplitter::DoDataExchange(pDX);
    if (!m_tree.GetSafeHwnd())
        DDX_Control(pDX, kTreeId, m_tree);
}

BOOL CDlgBagSplitter::OnInitDialog()
{
    CDlgSplitter::OnInitDialog();
    AddPane(&m_tree, CQorSplitterBar::PANE_1);
    m_pClipper->Create(this);
    m_pClipper->ShowWindow(SW_SHOW);
    m_pValues->Create(m_pClipper);
    m_pValues->ShowWindow(SW_SHOW);
    AddPane(m_pClipper, CQorSplitterBar::PANE_2);
    if (!GetRegistryPath().IsEmpty())
        EnableSaveRestore(GetRegistryPath(), false);
    return TRUE;
}

void CDlgBagSplitter::UpdateControlsData()
{
    if (m_pValues && m_pValues->GetSafeHwnd())
        m_pValues->UpdateControlsData();
}

LRESULT CDlgBagSplitter::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* parent = GetParent();
    if (message == WM_NOTIFY && parent && reinterpret_cast<const NMHDR*>(lParam) &&
        reinterpret_cast<const NMHDR*>(lParam)->code == TTN_NEEDTEXT)
        return parent->SendMessage(message, wParam, lParam);  // the editor answers for its tree
    switch (message) {
    case WM_SETFOCUS: return 0;
    case WM_SIZE: {
        const LRESULT result = CDlgSplitter::WindowProc(message, wParam, lParam);
        if (parent)
            parent->SendMessage(WMU_CHANGESELECTIONDATA, 0, 0);
        return result;
    }
    case WMU_MAKECHILDVISIBLE:
    case WMU_SETINFO:
    case WMU_POSTVALUECHANGED:
    case WMU_GETVALUESSCROLLINFO:
    case WMU_SPLITTERMOVED:
        return parent ? parent->SendMessage(message, wParam, lParam) : 0;
    case WMU_PROPERTYNAMECHANGED:
        if (m_pValues)
            m_pValues->OnPropertyNameChanged();
        return 0;
    case WMU_UPDATESELECTIONDATA:
        UpdateControlsData();
        return 0;
    case WMU_POSTREORDER:
        m_tree.RefreshData();
        return 0;
    case WMU_CHANGESELECTIONDATA:
        if (parent)
            parent->SendMessage(WMU_CHANGESELECTIONDATA, 1, 0);
        return 0;
    default: break;
    }
    return CDlgSplitter::WindowProc(message, wParam, lParam);
}

// --- the editor

CDlgEditPropertiesBag::CDlgEditPropertiesBag(CWnd* parent)
    : CExtNCW<CQorResizableDialog>(kTemplate, parent, true)
{
    SetRegistryPath(L"Dlg\\CDlgEditPropertiesBag");
}

CDlgEditPropertiesBag::~CDlgEditPropertiesBag() = default;

int CDlgEditPropertiesBag::SetData(CQorPropertyBag* bag)
{
    CBagDataHolder<CQorPropertyBag>::SetData(bag);
    m_edited = bag;
    return TRUE;
}

void CDlgEditPropertiesBag::SetParams(const T_EditPropertiesBagParams* params)
{
    if (params == nullptr)
        return;
    m_params = *params;
    if (m_params.strFileFilter.IsEmpty())
        m_params.strFileFilter = L"All Files (*.*)|*.*||";
    m_splitter.GetTree().SetParams(m_params.treeParams);
    if (m_params.nControlsGap >= 0)
        m_splitter.GetValuesPane()->SetControlsGap(m_params.nControlsGap);
    CEditValueBaseOptions options;
    options.m_nControlsGap = m_params.nControlsGap;
    options.m_nMiddleSize = m_params.nMiddleSize;
    m_splitter.GetValuesPane()->SetComponentsOptions(options);
    if (!m_params.strStateKey.IsEmpty())
        SetRegistryPath(m_params.strStateKey);
    m_bSaveOnly = !m_params.strFileName.IsEmpty() || !m_params.bAllowLoad;
    if (GetSafeHwnd())
        UpdateButtons();
}

void CDlgEditPropertiesBag::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CQorResizableDialog>::DoDataExchange(pDX);
    DDX_Text(pDX, kInfoId, m_info);
}

BOOL CDlgEditPropertiesBag::OnInitDialog()
{
    CExtNCW<CQorResizableDialog>::OnInitDialog();
    if (!GetRegistryPath().IsEmpty())
        m_splitter.SetRegistryPath(GetRegistryPath() + L"\\CDlgBagSplitter");
    CWnd* info = GetDlgItem(kInfoId);
    CWnd* scroll = GetDlgItem(kScrollId);
    if (!m_splitter.Create(this) || info == nullptr || scroll == nullptr)
        return TRUE;
    CRect infoRect, scrollRect;
    info->GetWindowRect(&infoRect);
    ScreenToClient(&infoRect);
    scroll->GetWindowRect(&scrollRect);
    ScreenToClient(&scrollRect);
    m_splitter.MoveWindow(infoRect.left, scrollRect.top, scrollRect.left - 2 - infoRect.left,
                          infoRect.top - 2 - scrollRect.top);
    m_splitter.ShowWindow(SW_SHOW);
    if (!m_params.strTitle.IsEmpty())
        SetWindowText(m_params.strTitle);
    if (m_params.hIcon)
        SendMessage(WM_SETICON, 1, reinterpret_cast<LPARAM>(m_params.hIcon));
    if (!m_edited && !m_params.strFileName.IsEmpty())
        m_edited = LoadQorPropertyBag(m_params.strFileName, nullptr);
    ShowEdited();
    UpdateButtons();
    if (m_toolTip.Create(this)) {
        m_toolTip.AddTool(&m_splitter.GetTree(), LPSTR_TEXTCALLBACK);
        m_splitter.GetTree().SendMessage(TVM_SETTOOLTIPS, reinterpret_cast<WPARAM>(m_toolTip.GetSafeHwnd()), 0);
        m_toolTip.Activate(TRUE);
    }
    AddAnchor(m_splitter.GetSafeHwnd(), CSize(0, 0), CSize(100, 100));
    AddAnchor(kInfoId, CSize(0, 100), CSize(100, 100));
    AddAnchor(IDOK, CSize(100, 100));
    AddAnchor(IDCANCEL, CSize(100, 100));
    AddAnchor(kLoadId, CSize(0, 100));
    AddAnchor(kSaveId, CSize(0, 100));
    AddAnchor(kScrollId, CSize(100, 0), CSize(100, 100));
    return TRUE;
}

void CDlgEditPropertiesBag::ShowEdited()
{
    CPropertiesBagTreeCtrl& tree = m_splitter.GetTree();
    tree.SetData(m_edited.get());
    tree.InitializeControl();
    tree.FillTreeData(0);
    UpdateValues(true);
}

void CDlgEditPropertiesBag::UpdateButtons()
{
    CWnd* load = GetDlgItem(kLoadId);
    CWnd* save = GetDlgItem(kSaveId);
    if (load == nullptr || save == nullptr)
        return;
    if (m_bSaveOnly) {
        CRect r;
        load->GetWindowRect(&r);
        ScreenToClient(&r);
        load->ShowWindow(SW_HIDE);
        save->MoveWindow(&r);
        save->SetWindowText(QorUipartsText(10001, L"Save"));
    } else {
        load->ShowWindow(SW_SHOW);
        save->SetWindowText(QorUipartsText(10002, L"Save As ..."));
    }
    save->ShowWindow(m_params.bShowSave ? SW_SHOW : SW_HIDE);
}

void CDlgEditPropertiesBag::UpdateValues(bool fromTop)
{
    auto* scroll = static_cast<CScrollBar*>(GetDlgItem(kScrollId));
    if (fromTop && scroll)
        scroll->SetScrollPos(0);
    CDlgBagValuesContainer* pane = m_splitter.GetValuesPane();
    if (pane == nullptr || !pane->GetSafeHwnd())
        return;
    pane->SetData(m_splitter.GetTree().GetCurrentSelection());
    CBagClipperDialog* clipper = m_splitter.GetClipper();
    if (scroll && clipper && clipper->GetSafeHwnd()) {
        CPropertyBagSelection* shown = pane->GetData();
        const int n = shown ? shown->GetNrVisibleProperties() : 0;
        CRect clip;
        clipper->GetClientRect(&clip);
        if (pane->GetNbControls() >= n && pane->GetPreferredHeight() <= clip.Height()) {
            scroll->EnableWindow(FALSE);
        } else {
            scroll->EnableWindow(TRUE);
            SCROLLINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            info.nMin = 0;
            info.nMax = n + 3;
            info.nPage = 5;
            info.nPos = std::max(0, scroll->GetScrollPos());
            scroll->SetScrollInfo(&info);
        }
    }
    pane->Invalidate();
}

void CDlgEditPropertiesBag::Scroll(int code, int position)
{
    auto* scroll = static_cast<CScrollBar*>(GetDlgItem(kScrollId));
    if (scroll == nullptr)
        return;
    int lo = 0, hi = 0;
    scroll->GetScrollRange(&lo, &hi);
    const int before = scroll->GetScrollPos();
    int pos = before;
    switch (code) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= 5; break;
    case SB_PAGEDOWN: pos += 5; break;
    case SB_TOP: pos = lo; break;
    case SB_BOTTOM: pos = hi; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = position; break;
    default: break;
    }
    pos = std::clamp(pos, lo, std::max(lo, hi));
    if (pos != before) {
        scroll->SetScrollPos(pos);
        UpdateValues(false);
    }
}

void CDlgEditPropertiesBag::OnLoad()
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_DONTADDTORECENT, m_params.strFileFilter, this);
    if (dialog.DoModal() != IDOK)
        return;
    boost::intrusive_ptr<CQorPropertyBag> loaded = LoadQorPropertyBag(dialog.GetPathName(), nullptr);
    if (!loaded) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC, MB_OK);
        m_bSaveOnly = 0;
        UpdateButtons();
        return;
    }
    m_splitter.GetTree().GetCurrentSelection()->Clear();
    m_edited = loaded;
    ShowEdited();
}

void CDlgEditPropertiesBag::OnSave()
{
    CString path = m_params.strFileName;
    if (path.IsEmpty()) {
        CFileDialog dialog(FALSE, nullptr, nullptr, OFN_OVERWRITEPROMPT | OFN_EXPLORER | OFN_DONTADDTORECENT,
                           m_params.strFileFilter, this);
        if (dialog.DoModal() != IDOK)
            return;
        path = dialog.GetPathName();
    }
    m_splitter.UpdateControlsData();
    m_splitter.GetTree().ValidateSelectionData();
    if (SaveQorPropertyBag(m_edited, path, nullptr).IsFailed())
        AfxMessageBox(AFX_IDP_FAILED_TO_SAVE_DOC, MB_OK);
}

void CDlgEditPropertiesBag::OnOK()
{
    m_splitter.UpdateControlsData();
    m_splitter.GetTree().ValidateSelectionData();
    CQorPropertyBag* caller = GetData();
    if (caller && m_edited && m_edited.get() != caller) {
        // The settings loaded from a file become the caller's; its own UI
        // object stays attached.
        CQorPropertyBag* ui = nullptr;
        for (int i = 0; i < caller->GetNrSubsections(); ++i)
            if (caller->GetSubsectionByIdx(i)->GetPropType() == QOR_PROPERTY_TYPE_BAG_UI)
                ui = caller->GetSubsectionByIdx(i);
        boost::intrusive_ptr<CQorPropertyBag> keepUi(ui);
        boost::intrusive_ptr<CQorPropertyBag> copy = m_edited->ClonePropertyBag(nullptr);
        caller->Clear();
        if (copy)
            caller->AppendPropAndSectionsFrom(copy.get());
        if (keepUi)
            caller->SetPropertyBagUI(keepUi.get());
    }
    CExtNCW<CQorResizableDialog>::OnOK();
}

LRESULT CDlgEditPropertiesBag::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CDlgBagValuesContainer* pane = m_splitter.GetValuesPane();
    if (message == WM_NOTIFY) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        if (info && info->hdr.code == TTN_NEEDTEXT && (info->uFlags & TTF_IDISHWND) &&
            ::GetDlgCtrlID(reinterpret_cast<HWND>(info->hdr.idFrom)) == static_cast<int>(CDlgBagSplitter::kTreeId)) {
            m_toolTipText = m_splitter.GetTree().GetCurrentToolTipText();
            if (!m_toolTipText.IsEmpty())
                info->lpszText = const_cast<LPWSTR>(m_toolTipText.GetString());
            return 0;
        }
    }
    switch (message) {
    case WMU_SPLITTERMOVED:
        if (pane && pane->GetSafeHwnd() && m_splitter.GetClipper()->GetSafeHwnd()) {
            CRect clip;
            m_splitter.GetClipper()->GetClientRect(&clip);
            pane->MoveWindow(0, 0, clip.Width(), clip.Height());
        }
        return 0;
    case WMU_MAKECHILDVISIBLE: return 0;
    case WMU_SETINFO:
        m_info = wParam ? CString(reinterpret_cast<LPCWSTR>(wParam)) : CString();
        if (CWnd* info = GetDlgItem(kInfoId))
            info->SetWindowText(m_info);
        return 0;
    case WMU_PROPERTYNAMECHANGED:
        if (pane)
            pane->OnPropertyNameChanged();
        return 0;
    case WMU_UPDATESELECTIONDATA: m_splitter.UpdateControlsData(); return 0;
    case WMU_POSTVALUECHANGED:
        if (m_params.bRefreshOnValueChange)
            m_splitter.GetTree().RefreshData();
        return 0;
    case WMU_POSTREORDER: m_splitter.GetTree().RefreshData(); return 0;
    case WMU_CHANGESELECTIONDATA:
        if (pane && pane->GetSafeHwnd())
            pane->SetMinRightSize(pane->GetMinRightSize());
        UpdateValues(wParam == 1);
        return 0;
    case WMU_GETVALUESSCROLLINFO: {
        auto* scroll = static_cast<CScrollBar*>(GetDlgItem(kScrollId));
        auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
        CBagClipperDialog* clipper = m_splitter.GetClipper();
        if (scroll == nullptr || info == nullptr || clipper == nullptr || !clipper->GetSafeHwnd())
            return 0;
        info->nPos = std::max(0, scroll->GetScrollPos());
        CRect clip;
        clipper->GetClientRect(&clip);
        return clip.Height();
    }
    case WM_VSCROLL: Scroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam))); break;
    case WM_MOUSEWHEEL: {
        auto* scroll = static_cast<CScrollBar*>(GetDlgItem(kScrollId));
        if (scroll == nullptr || !scroll->IsWindowEnabled())
            break;
        // Three properties per notch, against the wheel.
        const int notches = static_cast<short>(HIWORD(wParam)) / 120;
        if (notches != 0)
            Scroll(SB_THUMBPOSITION, scroll->GetScrollPos() - 3 * notches);
        return 0;
    }
    case WM_SIZE: {
        const LRESULT result = CExtNCW<CQorResizableDialog>::WindowProc(message, wParam, lParam);
        UpdateValues(false);
        return result;
    }
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kLoadId) {
            OnLoad();
            return 0;
        }
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kSaveId) {
            OnSave();
            return 0;
        }
        break;
    default: break;
    }
    return CExtNCW<CQorResizableDialog>::WindowProc(message, wParam, lParam);
}

int EditPropertyBag(CQorPropertyBag* bag, T_EditPropertiesBagParams* params)
{
    CDlgEditPropertiesBag dialog;
    dialog.SetParams(params);
    dialog.SetData(bag);
    return dialog.DoModal() == IDOK ? 1 : 0;
}

CDialog* CreatePropertyBagDlg(CQorPropertyBag* bag, T_EditPropertiesBagParams* params)
{
    auto* dialog = new CDlgEditPropertiesBag();
    dialog->SetParams(params);
    dialog->SetData(bag);
    return dialog;
}
