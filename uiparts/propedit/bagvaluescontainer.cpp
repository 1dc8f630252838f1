#include "uiparts/propedit/bagvaluescontainer.h"

#include <algorithm>

#include "baselib/sysinfo/utils.h"
#include "platform/ui/extcmdicon.h"
#include "uiparts/look/qorcolors.h"
#include "uiparts/propedit/propertybagui.h"
#include "uiparts/propedit/valueeditcontrolcreator.h"

// --- one row

CEditValueControl::~CEditValueControl()
{
    if (m_pEditor)
        CValueEditControlCreator::GetInstance().DestroySpecificControl(m_pEditor);
    if (m_pLabel) {
        if (m_pLabel->GetSafeHwnd())
            m_pLabel->DestroyWindow();
        delete m_pLabel;
        m_pLabel = nullptr;
    }
}

// --- the holder

CEditValueControlsHolder::~CEditValueControlsHolder() { m_controls.clear(); }

namespace {

CQorPropertyBagUI* UIOf(CEditValueControl* control)
{
    if (control == nullptr || control->m_pEditor == nullptr || control->m_pEditor->GetProperty() == nullptr)
        return nullptr;
    return dynamic_cast<CQorPropertyBagUI*>(control->m_pEditor->GetProperty()->GetPropertyBagUI());
}

}  // namespace

void CEditValueControlsHolder::OnControlCreated(CEditValueControl* control)
{
    if (CQorPropertyBagUI* ui = UIOf(control))
        ui->OnControlCreated(control->m_pEditor);
}

void CEditValueControlsHolder::OnControlDestroyed(CEditValueControl* control)
{
    if (CQorPropertyBagUI* ui = UIOf(control))
        ui->OnControlDestroyed(control->m_pEditor);
}

CString CEditValueControlsHolder::GetPropLabel(int index) const
{
    CPropertyBagSelection* selection = GetData();
    CSelectionProperty* property = selection ? selection->GetPropertyByIdx(index) : nullptr;
    CString name = property ? property->GetPropName() : CString();
    if (name.IsEmpty())
        name = CUtils::LoadStringFromResource(QOR_IDS_NO_NAME, CString(L"<No Name>"));
    return CString(L"   ") + name + L":";
}

void CEditValueControlsHolder::OnPropertyNameChanged()
{
    CPropertyBagSelection* selection = GetData();
    for (const CEditValueControlPtr& row : m_controls) {
        if (row->m_pLabel && row->m_pLabel->GetSafeHwnd() && row->m_pEditor && selection) {
            for (int i = 0; i < selection->GetPropertiesCount(); ++i)
                if (selection->GetPropertyByIdx(i) == row->m_pEditor->GetProperty())
                    row->m_pLabel->SetWindowText(GetPropLabel(i));
        }
        if (row->m_pEditor)
            row->m_pEditor->AddToolTips();
    }
}

void CEditValueControlsHolder::UpdateControlsData()
{
    for (const CEditValueControlPtr& row : m_controls)
        if (row->m_pEditor && row->m_pEditor->GetSafeHwnd())
            row->m_pEditor->UpdateData(TRUE);
}

CSize CEditValueControlsHolder::CreateControls()
{
    CWnd* parent = GetParentWnd();
    CPropertyBagSelection* selection = GetData();
    if (parent == nullptr || !parent->GetSafeHwnd() || selection == nullptr)
        return CSize(0, 0);
    CWnd* report = parent->GetOwner();
    if (report == nullptr)
        return CSize(0, 0);

    SCROLLINFO scroll{};
    scroll.cbSize = 28;
    scroll.fMask = SIF_ALL;
    const int visible = static_cast<int>(report->SendMessage(WMU_GETVALUESSCROLLINFO, SIF_ALL,
                                                             reinterpret_cast<LPARAM>(&scroll)));
    const int count = selection->GetPropertiesCount();
    int first = scroll.nPos;
    if (first < 0 || first >= count)
        first = 0;

    CRect client;
    parent->GetClientRect(&client);
    const CSize middle = GetMiddleSize();
    CWnd* ownerOfEditors = GetOwnerWnd();
    if (ownerOfEditors == nullptr) {
        CWnd* up = parent->GetParent() ? parent->GetParent() : parent;
        ownerOfEditors = up->GetOwner() ? up->GetOwner() : up;
    }
    CFont* font = parent->GetFont();
    int y = 0;
    int widest = 0;
    CValueEditControlCreator& registry = CValueEditControlCreator::GetInstance();
    for (int i = first; i < count && (visible == 0 || y < visible); ++i) {
        CSelectionProperty* property = selection->GetPropertyByIdx(i);
        if (property == nullptr)
            continue;
        CDlgEditValueBase* editor = registry.CreateSpecificControl(parent, property, &m_options, GetToolTipCtrl());
        if (editor == nullptr)
            continue;
        editor->SetOwner(ownerOfEditors);
        editor->SetReportWnd(ownerOfEditors);
        CRect r;
        editor->GetWindowRect(&r);
        widest = std::max(widest, static_cast<int>(r.Width()));
        const int top = y;
        y += r.Height();
        if (i != count - 1)
            y += m_nGap;
        editor->SetWindowPos(nullptr, middle.cy, top, std::max(0, static_cast<int>(client.right) - middle.cy),
                             r.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);

        CEditValueControlPtr row(new CEditValueControl());
        row->m_pEditor = editor;
        row->m_pLabel = new CExtLabel();
        if (row->m_pLabel->Create(GetPropLabel(i), WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP,
                                  CRect(client.left, top, middle.cx, top + r.Height()), parent, 0xFFFF)) {
            if (font)
                row->m_pLabel->SetFont(font);
        }
        m_controls.push_back(row);
        OnControlCreated(row.get());
    }
    return CSize(widest, y);
}

void CEditValueControlsHolder::DestroyControls()
{
    for (const CEditValueControlPtr& row : m_controls)
        OnControlDestroyed(row.get());
    m_controls.clear();
}

// --- the pane

CDlgBagValuesContainer::CDlgBagValuesContainer() : CDlgSplitterEx(kTemplate, nullptr)
{
    m_nPreferredWidth = 2 * GetSplitterPos() + 10;
}

CDlgBagValuesContainer::~CDlgBagValuesContainer()
{
    m_bAutoDelete = FALSE;
    DestroyControls();
}

int CDlgBagValuesContainer::SetData(CPropertyBagSelection* selection)
{
    m_nRebuilding = 1;
    DestroyControls();
    boost::intrusive_ptr<CPropertyBagSelection> view = selection ? selection->PrepareForEdit() : nullptr;
    CEditValueControlsHolder::SetData(view.get());
    const CSize size = CreateControls();
    m_nPreferredHeight = size.cy;
    SetMinRightSize(size.cx);
    m_nPreferredWidth = GetMinLeftSize() + size.cx + 14;
    m_nRebuilding = 0;
    PositionSplitter();
    return 1;
}

CSize CDlgBagValuesContainer::GetMiddleSize()
{
    const CRect bar = GetSplitterRect();
    return CSize(bar.left - 2, bar.right);
}

void CDlgBagValuesContainer::OnControlCreated(CEditValueControl* control)
{
    CEditValueControlsHolder::OnControlCreated(control);
    if (control->m_pEditor)
        Attach(control->m_pEditor, PANE_RIGHT);
    if (control->m_pLabel)
        Attach(control->m_pLabel, PANE_LEFT);
}

void CDlgBagValuesContainer::OnControlDestroyed(CEditValueControl* control)
{
    if (control->m_pEditor)
        Detach(control->m_pEditor, PANE_RIGHT);
    if (control->m_pLabel)
        Detach(control->m_pLabel, PANE_LEFT);
    CEditValueControlsHolder::OnControlDestroyed(control);
}

void CDlgBagValuesContainer::OnSplitterMoved()
{
    CWnd* target = GetOwner();
    if (target)
        target->SendMessage(WMU_SPLITTERMOVED, 0, 0);
    Invalidate(FALSE);
}

void CDlgBagValuesContainer::PaintRows()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CExtMemoryDC dc(&paint, &client);
    dc.FillSolidRect(&client, g_PaintManager->GetColor(COLOR_BTNFACE, this));
    if (m_nGap >= 2 && m_controls.size() >= 2 && !m_nRebuilding) {
        const CRect bar = GetSplitterRect();
        const COLORREF line = QorGetSysColor(1033);
        for (size_t i = 0; i + 1 < m_controls.size(); ++i) {
            CDlgEditValueBase* editor = m_controls[i]->m_pEditor;
            if (editor == nullptr || !editor->GetSafeHwnd())
                continue;
            CRect r;
            editor->GetWindowRect(&r);
            ScreenToClient(&r);
            dc.FillSolidRect(bar.right + 2, r.bottom + m_nGap / 2, client.right - 2 - (bar.right + 2), 1, line);
        }
    }
    g_PaintManager->OnPaintSessionComplete(this);
}

LRESULT CDlgBagValuesContainer::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: PaintRows(); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_DESTROY:
        DestroyControls();
        break;
    default: break;
    }
    return CDlgSplitterEx::WindowProc(message, wParam, lParam);
}

void CDlgBagValuesContainer::PostNcDestroy()
{
    CDlgSplitterEx::PostNcDestroy();
    if (m_bAutoDelete)
        delete this;
}
