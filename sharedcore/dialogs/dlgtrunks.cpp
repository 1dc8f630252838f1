#include "sharedcore/dialogs/dlgtrunks.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "platform/ui/gdi.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/msgmap.h"
#include "sharedcore/dialogs/dlgtimmings.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

constexpr DWORD kUnderlineCold = 0x1000;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(150, 150, 150);
constexpr COLORREF kGreen = RGB(100, 200, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kLightRed = RGB(255, 150, 150);
constexpr int kFlagWidth = 20;
constexpr int kFlagHeight = 12;

struct ColumnDesc {
    UINT stringId;
    const wchar_t* caption;
    int format;
    int width;
};

const ColumnDesc kColumnDescs[CDlgTrunksBase::kColumns] = {
    {IDS_ZUN_TRUNK_COL_DNIS, L"DNIS", LVCFMT_CENTER, 100},
    {IDS_ZUN_TRUNK_COL_PATTERN, L"Pattern", LVCFMT_LEFT, 80},
    {IDS_ZUN_TRUNK_COL_SCRIPT, L"Script", LVCFMT_LEFT, 160},
    {IDS_ZUN_CHAT_QUEUE, L"Queue", LVCFMT_LEFT, 120},
    {IDS_ZUN_TRUNK_COL_RESTR, L"Restr.", LVCFMT_CENTER, 50},
    {IDS_ZUN_TRUNK_COL_ORDER, L"Order", LVCFMT_CENTER, 50},
    {IDS_ZUN_TRUNK_COL_ENABLED, L"Enabled", LVCFMT_CENTER, 50},
    {IDS_ZUN_TRUNK_COL_DIGITAL, L"Digital", LVCFMT_CENTER, 45},
    {IDS_ZUN_TRUNK_COL_MAX, L"MaxSimultaneous", LVCFMT_CENTER, 100},
    {0, L"TrunkID", LVCFMT_CENTER, 100},
};

int CompareInts(int a, int b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

CString NoneText()
{
    return LoadSharedCoreString(IDS_ZUN_TRUNK_NONE, L"NONE");
}

CString DNISText(const CQorTrunkBase& t)
{
    return t.IsPersonalCallsRule() ? CQorTrunkBase::GetPersonalCallsRuleDNISDisplay() : t.GetDNISString();
}

CString ANIText(const CQorTrunkBase& t)
{
    return t.IsExtensionCallRule() ? CQorTrunkBase::GetExtensionCallsRuleANIDisplay() : t.GetPatternString();
}

CString FormatNumber(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

int ReadNumber(CWnd& edit)
{
    CString text;
    edit.GetWindowText(text);
    return static_cast<int>(std::wcstol(text.Trim().GetString(), nullptr, 10));
}

}  // namespace

// ------------------------------------------------------------ rows

CTrunkSorter::CTrunkSorter(const CQorTrunkBase& trunk, const CString& queueName)
    : m_pTrunk(new CQorTrunkBase(trunk)), m_strQueueName(queueName)
{
}

CTrunkSorterPtr CTrunkSorterArray::FindByTrunkID(int id) const
{
    for (const CTrunkSorterPtr& row : *this)
        if (row && row->m_pTrunk && row->m_pTrunk->m_ID == id)
            return row;
    return nullptr;
}

CQorTrunkBase* CTrunkSorterArray::GetTrunkAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(size()) || !(*this)[index])
        return nullptr;
    return (*this)[index]->m_pTrunk.get();
}

bool CTrunkSorterArray::UpdateFrom(const CQorTrunkBase& trunk)
{
    CTrunkSorterPtr row = FindByTrunkID(trunk.m_ID);
    if (!row)
        return false;
    *row->m_pTrunk = trunk;
    return true;
}

// ------------------------------------------------------------ dialog

BEGIN_MESSAGE_MAP(CDlgTrunksBase, CExtNCW<CQorResizableDialog>)
    ON_WM_SHOWWINDOW()
    ON_WM_DESTROY()
    ON_WM_DRAWITEM()
    ON_EN_CHANGE(IDC_ZUN_TRUNK_DNIS, &CDlgTrunksBase::OnChangeEditNr)
    ON_EN_CHANGE(IDC_ZUN_TRUNK_ANI, &CDlgTrunksBase::OnChangeField)
    ON_EN_CHANGE(IDC_ZUN_TRUNK_MAX_CALLS, &CDlgTrunksBase::OnChangeField)
    ON_EN_CHANGE(IDC_ZUN_TRUNK_ORDER, &CDlgTrunksBase::OnChangeEditEvaluationorder)
    ON_CBN_SELCHANGE(IDC_ZUN_TRUNK_QUEUE, &CDlgTrunksBase::OnChangeField)
    ON_CBN_SELCHANGE(IDC_ZUN_TRUNK_ACTION, &CDlgTrunksBase::OnChangeField)
    ON_CBN_SELCHANGE(IDC_ZUN_TRUNK_SCRIPT, &CDlgTrunksBase::OnChangeAllTime)
    ON_BN_CLICKED(IDC_ZUN_TRUNK_ENABLED, &CDlgTrunksBase::OnChangeAllTime)
    ON_BN_CLICKED(IDC_ZUN_TRUNK_ALL_TIME, &CDlgTrunksBase::OnChangeAllTime)
    ON_BN_CLICKED(IDC_ZUN_TRUNK_DIGITAL, &CDlgTrunksBase::OnBnClickedCheckDigital)
    ON_BN_CLICKED(IDC_ZUN_TRUNK_PERSONAL, &CDlgTrunksBase::OnButtonCheckPersonal)
    ON_BN_CLICKED(IDC_ZUN_TRUNK_EXTENSION, &CDlgTrunksBase::OnButtonCheckExtension)
    ON_BN_CLICKED(IDC_ZUN_TRUNK_ADD, &CDlgTrunksBase::OnButtonAdd)
    ON_BN_CLICKED(IDC_ZUN_TRUNK_MODIFY, &CDlgTrunksBase::OnModify)
    ON_BN_CLICKED(IDC_ZUN_TRUNK_DELETE, &CDlgTrunksBase::OnButtonDelete)
    ON_BN_CLICKED(IDC_ZUN_TRUNK_VIEW_SCRIPT, &CDlgTrunksBase::OnViewScript)
    ON_BN_CLICKED(IDC_ZUN_TRUNK_TIME, &CDlgTrunksBase::OnButtonTime)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_ZUN_TRUNK_LIST, &CDlgTrunksBase::OnItemchangedList)
    ON_NOTIFY(NM_CLICK, IDC_ZUN_TRUNK_LIST, &CDlgTrunksBase::OnNMClickList)
    ON_NOTIFY(NM_DBLCLK, IDC_ZUN_TRUNK_LIST, &CDlgTrunksBase::OnNMDblclkList)
    ON_NOTIFY(LVN_GETDISPINFO, IDC_ZUN_TRUNK_LIST, &CDlgTrunksBase::OnLvnGetdispinfoPreviewListTrunks)
    ON_MESSAGE(CDlgTrunksBase::kSortMessage, &CDlgTrunksBase::OnSortTrunks)
END_MESSAGE_MAP()

CDlgTrunksBase::CDlgTrunksBase(CQorTrunkBaseArray& trunks, UINT id, CWnd* parent)
    : CExtNCW<CQorResizableDialog>(id, parent), m_trunks(trunks)
{
    std::memset(m_timeTable, 0, sizeof(m_timeTable));
    _rebuildLocalTrunks();
    m_bmpFlagSet.LoadBitmap(IDB_ZUN_TRUNK_FLAG_SET);
    m_bmpFlagClear.LoadBitmap(IDB_ZUN_TRUNK_FLAG_CLEAR);
}

CDlgTrunksBase::~CDlgTrunksBase()
{
    DeleteObjects();
}

void CDlgTrunksBase::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CQorResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ZUN_TRUNK_ENABLED, m_chkEnabled);
    DDX_Control(pDX, IDC_ZUN_TRUNK_DNIS, m_editDNIS);
    DDX_Control(pDX, IDC_ZUN_TRUNK_PERSONAL, m_chkPersonal);
    DDX_Control(pDX, IDC_ZUN_TRUNK_ANI, m_editANI);
    DDX_Control(pDX, IDC_ZUN_TRUNK_EXTENSION, m_chkExtension);
    DDX_Control(pDX, IDC_ZUN_TRUNK_MAX_CALLS, m_editMaxCalls);
    DDX_Control(pDX, IDC_ZUN_TRUNK_ALL_TIME, m_chkAllTime);
    DDX_Control(pDX, IDC_ZUN_TRUNK_TIME, m_btnTime);
    DDX_Control(pDX, IDC_ZUN_TRUNK_ORDER, m_editOrder);
    DDX_Control(pDX, IDC_ZUN_TRUNK_SPIN_ORDER, m_spinOrder);
    DDX_Control(pDX, IDC_ZUN_TRUNK_DIGITAL, m_chkDigital);
    DDX_Control(pDX, IDC_ZUN_TRUNK_ACTION, m_comboAction);
    DDX_Control(pDX, IDC_ZUN_TRUNK_QUEUE, m_comboQueue);
    DDX_Control(pDX, IDC_ZUN_TRUNK_SCRIPT, m_comboScript);
    DDX_Control(pDX, IDC_ZUN_TRUNK_VIEW_SCRIPT, m_btnViewScript);
    DDX_Control(pDX, IDC_ZUN_TRUNK_ADD, m_btnAdd);
    DDX_Control(pDX, IDC_ZUN_TRUNK_MODIFY, m_btnModify);
    DDX_Control(pDX, IDC_ZUN_TRUNK_DELETE, m_btnDelete);
    DDX_Control(pDX, IDC_ZUN_TRUNK_LIST, m_list);
}

BOOL CDlgTrunksBase::OnInitDialog()
{
    CExtNCW<CQorResizableDialog>::OnInitDialog();
    m_nMode = TRUNK_MODE_NOTHING;
    m_editDNIS.SetLimitText(100);

    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | kUnderlineCold);
    m_list.SetTextColor(kBlack);
    m_list.SetBkColor(kWhite);
    m_list.SetTextBkColor(kWhite);
    for (int c = 0; c < kColumns; ++c) {
        const ColumnDesc& d = kColumnDescs[c];
        const CString caption = d.stringId ? LoadSharedCoreString(d.stringId, d.caption) : CString(d.caption);
        m_list.InsertColumn(c, caption, d.format, d.width);
    }

    m_btnViewScript.SetIcon(IDI_ZUN_TRUNK_VIEW_SCRIPT);
    SetIcon(::LoadIcon(nullptr, IDI_WARNING), TRUE);
    SetIcon(::LoadIcon(nullptr, IDI_WARNING), FALSE);

    const struct {
        UINT id;
        const wchar_t* text;
    } actions[] = {{IDS_ZUN_TRUNK_ANSWER, L"Answer Call (Default)"},
                   {IDS_ZUN_TRUNK_ACCEPT, L"Accept Call"},
                   {IDS_ZUN_TRUNK_ACCEPT_VOICE, L"Accept Call And Try To Open Voice"},
                   {IDS_ZUN_TRUNK_NOTHING, L"Do Nothing"}};
    for (const auto& a : actions)
        m_comboAction.AddString(LoadSharedCoreString(a.id, a.text));

    m_editDNIS.SetFocus();
    refreshList();
    if (!m_localTrunks.empty())
        SelectTrunkInList(0);
    FillCombos();
    m_list.SetFocus();
    m_spinOrder.SetBuddy(&m_editOrder);
    m_spinOrder.SetRange(1, 100);
    // The edit starts at the lowest priority only when no rule is shown: over
    // a shown rule it would replace that rule's priority and put the form in
    // the modified state, so the next Modify stored 1 in the rule.
    if (getSelectedListIndex() < 0)
        m_editOrder.SetWindowText(L"1");

    AddAnchor(IDC_ZUN_TRUNK_LIST, __RDA_LT, __RDA_RB);
    EnableSaveRestore(L"CDlgTrunks", false);
    return FALSE;
}

void CDlgTrunksBase::OnShowWindow(BOOL bShow, UINT nStatus)
{
    if (bShow)
        refreshList();
    CExtNCW<CQorResizableDialog>::OnShowWindow(bShow, nStatus);
}

void CDlgTrunksBase::OnDestroy()
{
    CExtNCW<CQorResizableDialog>::OnDestroy();
    DeleteObjects();
}

void CDlgTrunksBase::DeleteObjects()
{
    if (m_bmpFlagSet.GetSafeHandle())
        m_bmpFlagSet.DeleteObject();
    if (m_bmpFlagClear.GetSafeHandle())
        m_bmpFlagClear.DeleteObject();
}

void CDlgTrunksBase::refreshList()
{
    FillCombos();
    _rebuildLocalTrunks();
    _invalidateList();
}

void CDlgTrunksBase::FillCombos()
{
    // Refilling keeps what the form shows: a trunk change arriving while a
    // rule is edited must not blank its queue or script.
    if (m_comboQueue.GetSafeHwnd()) {
        const int sel = m_comboQueue.GetCurSel();
        const DWORD_PTR queue = sel >= 0 ? m_comboQueue.GetItemData(sel) : 0;
        FillQueuesCombo(m_comboQueue);
        if (sel >= 0)
            for (int i = 0; i < m_comboQueue.GetCount(); ++i)
                if (m_comboQueue.GetItemData(i) == queue) {
                    m_comboQueue.SetCurSel(i);
                    break;
                }
    }
    if (m_comboScript.GetSafeHwnd()) {
        const int sel = m_comboScript.GetCurSel();
        CString script;
        if (sel >= 0)
            m_comboScript.GetLBText(sel, script);
        FillScriptsCombo(m_comboScript);
        if (sel >= 0)
            m_comboScript.SetCurSel(m_comboScript.FindStringExact(-1, script));
    }
}

void CDlgTrunksBase::_rebuildLocalTrunks()
{
    m_localTrunks.clear();
    INT_PTR count = 0;
    m_trunks.LockArray();
    count = m_trunks.GetCount();
    m_trunks.UnlockArray();
    for (INT_PTR i = 0; i < count; ++i) {
        CQorTrunkBasePtr trunk = m_trunks.GetTrunkByNdx(i);
        if (trunk)
            m_localTrunks.push_back(new CTrunkSorter(*trunk, GetQueueName(trunk->m_QueueID)));
    }
    SortTrunks();
}

int CDlgTrunksBase::CompareTwoTrunks(const CTrunkSorter* a, const CTrunkSorter* b, int column, bool ascending)
{
    if (!a || !b || !a->m_pTrunk || !b->m_pTrunk)
        return 0;
    const CQorTrunkBase& x = *a->m_pTrunk;
    const CQorTrunkBase& y = *b->m_pTrunk;
    int r = 0;
    switch (column) {
    case 0: break;
    case 1: r = x.GetPatternString().CompareNoCase(y.GetPatternString()); break;
    case 2: r = x.GetScriptName().CompareNoCase(y.GetScriptName()); break;
    case 3: r = a->m_strQueueName.CompareNoCase(b->m_strQueueName); break;
    case 4: r = CompareInts(x.m_AllTimeAvailable, y.m_AllTimeAvailable); break;
    case 5: r = CompareInts(x.m_EvaluationOrder, y.m_EvaluationOrder); break;
    case 6: r = CompareInts(x.m_Enabled, y.m_Enabled); break;
    case 7: r = CompareInts(x.m_DigitalTrunk, y.m_DigitalTrunk); break;
    case 8: r = CompareInts(x.m_MaxSimultaneousCalls, y.m_MaxSimultaneousCalls); break;
    case 9: r = CompareInts(x.m_ID, y.m_ID); break;
    default: break;
    }
    if (r == 0)
        r = x.GetDNISString().CompareNoCase(y.GetDNISString());
    r = r < 0 ? -1 : r > 0 ? 1 : 0;
    return ascending ? r : -r;
}

void CDlgTrunksBase::SortTrunks()
{
    const bool wait = GetSafeHwnd() != nullptr;
    if (wait)
        BeginWaitCursor();
    const int column = m_nSortColumn;
    const bool ascending = m_bSortAscending;
    std::stable_sort(m_localTrunks.begin(), m_localTrunks.end(), [&](const CTrunkSorterPtr& a, const CTrunkSorterPtr& b) {
        return CompareTwoTrunks(a.get(), b.get(), column, ascending) < 0;
    });
    if (wait)
        EndWaitCursor();
}

void CDlgTrunksBase::_invalidateList()
{
    if (!m_list.GetSafeHwnd())
        return;
    m_list.SetItemCountEx(static_cast<int>(m_localTrunks.size()), LVSICF_NOSCROLL);
    m_list.Invalidate();
}

int CDlgTrunksBase::getSelectedListIndex() const
{
    if (!m_list.GetSafeHwnd())
        return -1;
    return m_list.GetNextItem(-1, LVNI_SELECTED);
}

int CDlgTrunksBase::getSelectedTrunkID() const
{
    const CQorTrunkBase* trunk = m_localTrunks.GetTrunkAt(getSelectedListIndex());
    return trunk ? trunk->m_ID : -1;
}

void CDlgTrunksBase::SelectTrunkInList(int row)
{
    m_list.EnsureVisible(row, FALSE);
    m_list.SetHotItem(row);
    m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

CString CDlgTrunksBase::GetCellText(int row, int column) const
{
    const CQorTrunkBase* t = m_localTrunks.GetTrunkAt(row);
    if (!t)
        return CString();
    auto* self = const_cast<CDlgTrunksBase*>(this);
    CString text;
    switch (column) {
    case 0:
        text = DNISText(*t);
        return text.IsEmpty() ? NoneText() : text;
    case 1:
        text = ANIText(*t);
        return text.IsEmpty() ? NoneText() : text;
    case 2:
        text = self->GetScriptName(t->GetScriptName());
        if (text.IsEmpty())
            text.Format(LoadSharedCoreString(IDS_ZUN_TRUNK_SCRIPT_NOT_FOUND, L"Script not found %s "),
                        t->GetScriptName().GetString());
        return text;
    case 3:
        text = self->GetQueueName(t->m_QueueID);
        if (text.IsEmpty())
            text.Format(LoadSharedCoreString(IDS_ZUN_TRUNK_QUEUE_NOT_FOUND, L"Queue not found (for QueueID = %d)"),
                        t->m_QueueID);
        return text;
    case 4: return t->m_AllTimeAvailable ? CString() : LoadSharedCoreString(IDS_ZUN_TRUNK_YES, L"Yes");
    case 5: return FormatNumber(t->m_EvaluationOrder);
    case 6: return t->m_Enabled ? CString(L"1") : CString(L"0");
    case 7: return t->m_DigitalTrunk ? CString(L"1") : CString(L"0");
    case 8: return FormatNumber(t->m_MaxSimultaneousCalls);
    case 9: return FormatNumber(t->m_ID);
    default: return CString();
    }
}

void CDlgTrunksBase::OnLvnGetdispinfoPreviewListTrunks(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(pNMHDR);
    *pResult = 0;
    LVITEMW& item = info->item;
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0)
        return;
    const CString text = GetCellText(item.iItem, item.iSubItem);
    const int n = std::min(text.GetLength(), item.cchTextMax - 1);
    std::wmemcpy(item.pszText, text.GetString(), static_cast<size_t>(n));
    item.pszText[n] = L'\0';
}

LRESULT CDlgTrunksBase::OnSortTrunks(WPARAM wParam, LPARAM)
{
    const int column = HIWORD(wParam);
    if (column >= kColumns)
        return 0;
    m_bSortAscending = column != m_nSortColumn ? true : !m_bSortAscending;
    m_nSortColumn = column;
    SortTrunks();
    _invalidateList();
    return 0;
}

// ------------------------------------------------------------ form

void CDlgTrunksBase::EnableItems()
{
    if (!GetSafeHwnd())
        return;
    m_btnAdd.EnableWindow(m_nMode == TRUNK_MODE_NEW);
    m_btnModify.EnableWindow(m_nMode == TRUNK_MODE_CHANGED);
    m_btnDelete.EnableWindow(m_nMode == TRUNK_MODE_SHOWN);
}

void CDlgTrunksBase::EnableRestrictionTimes()
{
    m_btnTime.EnableWindow(m_chkAllTime.GetCheck() == BST_UNCHECKED);
}

void CDlgTrunksBase::MarkChanged()
{
    if (m_nMode != TRUNK_MODE_NEW)
        m_nMode = TRUNK_MODE_CHANGED;
}

void CDlgTrunksBase::ClearAllContents()
{
    m_editDNIS.SetWindowText(L"");
    m_chkPersonal.SetCheck(BST_UNCHECKED);
    m_editDNIS.EnableWindow(TRUE);
}

void CDlgTrunksBase::OnChangeEditNr()
{
    m_nMode = TRUNK_MODE_NEW;
    EnableItems();
}

void CDlgTrunksBase::OnChangeField()
{
    MarkChanged();
    EnableItems();
}

void CDlgTrunksBase::OnChangeAllTime()
{
    MarkChanged();
    EnableRestrictionTimes();
    EnableItems();
}

void CDlgTrunksBase::OnBnClickedCheckDigital()
{
    MarkChanged();
    EnableItems();
}

void CDlgTrunksBase::OnChangeEditEvaluationorder()
{
    const CQorTrunkBase* t = m_localTrunks.GetTrunkAt(getSelectedListIndex());
    if (!t || t->m_ID == -1 || m_nMode == TRUNK_MODE_NEW)
        return;
    m_nMode = TRUNK_MODE_CHANGED;
    if (m_list.GetSafeHwnd())
        EnableRestrictionTimes();
    EnableItems();
}

void CDlgTrunksBase::OnButtonCheckPersonal()
{
    if (m_chkPersonal.GetCheck() == BST_CHECKED) {
        m_editDNIS.EnableWindow(FALSE);
        m_editDNIS.SetWindowText(CQorTrunkBase::GetPersonalCallsRuleDNISDisplay());
    } else {
        m_editDNIS.SetWindowText(L"");
        m_chkPersonal.SetCheck(BST_UNCHECKED);
        m_editDNIS.EnableWindow(TRUE);
    }
}

void CDlgTrunksBase::OnButtonCheckExtension()
{
    if (m_chkExtension.GetCheck() == BST_CHECKED) {
        m_editANI.EnableWindow(FALSE);
        m_editANI.SetWindowText(CQorTrunkBase::GetExtensionCallsRuleANIDisplay());
    } else {
        m_editANI.EnableWindow(TRUE);
        m_editANI.SetWindowText(L"*");
    }
}

void CDlgTrunksBase::OnItemchangedList(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* change = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    *pResult = 0;
    if (!(change->uChanged & LVIF_STATE) || !((change->uOldState ^ change->uNewState) & LVIS_SELECTED))
        return;
    const CQorTrunkBase* t = (change->uNewState & LVIS_SELECTED) ? m_localTrunks.GetTrunkAt(change->iItem) : nullptr;
    if (!t) {
        m_nMode = TRUNK_MODE_NOTHING;
        std::memset(m_timeTable, 0, sizeof(m_timeTable));
        return;
    }
    // The rule shown may be replaced while the form fills (texts raise
    // change notifications): work on a copy.
    const CQorTrunkBase rule(*t);
    const bool personal = rule.IsPersonalCallsRule() != 0;
    m_editDNIS.EnableWindow(!personal);
    m_editDNIS.SetWindowText(personal ? CQorTrunkBase::GetPersonalCallsRuleDNISDisplay() : rule.GetDNISString());
    m_chkPersonal.SetCheck(personal ? BST_CHECKED : BST_UNCHECKED);
    const bool extension = rule.IsExtensionCallRule() != 0;
    m_editANI.EnableWindow(!extension);
    m_editANI.SetWindowText(extension ? CQorTrunkBase::GetExtensionCallsRuleANIDisplay() : rule.GetPatternString());
    m_chkExtension.SetCheck(extension ? BST_CHECKED : BST_UNCHECKED);

    m_comboQueue.EnableWindow(TRUE);
    int queueIndex = -1;
    if (rule.m_QueueID != -1)
        for (int i = 0; i < m_comboQueue.GetCount(); ++i)
            if (static_cast<int>(m_comboQueue.GetItemData(i)) == rule.m_QueueID) {
                queueIndex = i;
                break;
            }
    m_comboQueue.SetCurSel(queueIndex);
    m_comboScript.SetCurSel(m_comboScript.FindString(-1, rule.GetScriptName()));

    m_chkDigital.SetCheck(rule.m_DigitalTrunk ? BST_CHECKED : BST_UNCHECKED);
    m_comboAction.SetCurSel(rule.m_IsLate);
    m_editOrder.SetWindowText(FormatNumber(rule.m_EvaluationOrder));
    m_chkAllTime.SetCheck(rule.m_AllTimeAvailable ? BST_CHECKED : BST_UNCHECKED);
    EnableRestrictionTimes();
    std::memcpy(m_timeTable, rule.m_TimeTable, sizeof(m_timeTable));
    m_chkEnabled.SetCheck(rule.m_Enabled ? BST_CHECKED : BST_UNCHECKED);
    m_editMaxCalls.SetWindowText(FormatNumber(rule.m_MaxSimultaneousCalls));
    m_nMode = TRUNK_MODE_SHOWN;
    EnableItems();
}

bool CDlgTrunksBase::FillTrunkWithFormData(CQorTrunkBase* trunk, bool newRule)
{
    const int row = getSelectedListIndex();
    if (!trunk || (row < 0 && !newRule))
        return false;
    CString text;
    if (m_chkPersonal.GetCheck() == BST_CHECKED) {
        trunk->SetPersonalCallsRule();
    } else {
        m_editDNIS.GetWindowText(text);
        trunk->SetDNISString(text.Trim());
    }
    if (m_chkExtension.GetCheck() == BST_CHECKED) {
        trunk->SetExtensionCallsRule();
    } else {
        m_editANI.GetWindowText(text);
        trunk->SetPatternString(text.Trim());
    }
    const int queueSel = m_comboQueue.GetCurSel();
    const int queueId = queueSel >= 0 ? static_cast<int>(m_comboQueue.GetItemData(queueSel)) : -1;
    trunk->m_QueueID = queueId;

    CString script;
    m_comboScript.GetWindowText(script);
    script.Trim();
    if (script.IsEmpty()) {
        m_comboScript.SetFocus();
        return false;
    }
    trunk->m_DigitalTrunk = m_chkDigital.GetCheck() == BST_CHECKED ? 1 : 0;
    const int action = m_comboAction.GetCurSel();
    trunk->m_IsLate = action >= 0 ? action : 0;
    const CQorTrunkBase* shown = m_localTrunks.GetTrunkAt(row);
    trunk->m_ID = shown ? shown->m_ID : -1;
    trunk->m_QueueID = queueId;
    script.MakeUpper();
    trunk->SetScriptName(script);

    trunk->m_AllTimeAvailable = m_chkAllTime.GetCheck() == BST_CHECKED ? 1 : 0;
    trunk->m_EvaluationOrder = static_cast<BYTE>(ReadNumber(m_editOrder));
    if (trunk->m_AllTimeAvailable)
        std::memset(trunk->m_TimeTable, 0, sizeof(trunk->m_TimeTable));
    else
        std::memcpy(trunk->m_TimeTable, m_timeTable, sizeof(trunk->m_TimeTable));
    trunk->m_Enabled = m_chkEnabled.GetCheck() == BST_CHECKED ? 1 : 0;
    trunk->m_MaxSimultaneousCalls = ReadNumber(m_editMaxCalls);
    return true;
}

void CDlgTrunksBase::OnButtonAdd()
{
    CQorTrunkBasePtr trunk(m_trunks.AllocTrunk());
    if (!FillTrunkWithFormData(trunk.get(), true)) {
        AfxMessageBox(L"CDlgTrunksBase::OnButtonAdd -> Error filling form", MB_OK | MB_ICONERROR);
        return;
    }
    m_localTrunks.push_back(new CTrunkSorter(*trunk, GetQueueName(trunk->m_QueueID)));
    int newId = -1;
    if (m_trunks.AddTrunk(trunk, 1, newId)) {
        refreshList();
        ClearAllContents();
    } else {
        AfxMessageBox(LoadSharedCoreString(IDS_ZUN_TRUNK_INSERT_FAILED,
                                           L"Failed to insert into database! Please see the log file for details!"),
                      MB_OK | MB_ICONERROR);
    }
}

void CDlgTrunksBase::OnModify()
{
    CQorTrunkBasePtr trunk(m_trunks.AllocTrunk());
    if (!FillTrunkWithFormData(trunk.get(), false))
        return;
    m_localTrunks.UpdateFrom(*trunk);
    if (!m_trunks.UpdateTrunk(trunk, 1))
        AfxMessageBox(LoadSharedCoreString(IDS_ZUN_TRUNK_UPDATE_FAILED, L"Couldn't update the database! Please see the log file!"),
                      MB_OK | MB_ICONERROR);
    m_btnModify.EnableWindow(FALSE);
    m_list.Invalidate();
}

void CDlgTrunksBase::OnButtonDelete()
{
    if (AfxMessageBox(LoadSharedCoreString(IDS_ZUN_CONFIRM_DELETE_SELECTED, L"Are you sure you want to delete selected item(s)?"),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const int row = getSelectedListIndex();
    const int id = getSelectedTrunkID();
    if (row < 0)
        return;
    for (auto it = m_localTrunks.begin(); it != m_localTrunks.end(); ++it)
        if (*it && (*it)->m_pTrunk && (*it)->m_pTrunk->m_ID == id) {
            m_localTrunks.erase(it);
            break;
        }
    if (!m_trunks.DeleteTrunk(id, 1)) {
        AfxMessageBox(LoadSharedCoreString(IDS_ZUN_TRUNK_DELETE_FAILED,
                                           L"Couldn't delete from database! Please see the log file for details!"),
                      MB_OK | MB_ICONERROR);
        GetSharedCoreLog().LogDirect(L"CDlgTrunksBase::OnButtonDelete", LOG_LEVEL_INFO,
                                     L"CDlgTrunksBase::OnButtonDelete - error deleting rule");
        return;
    }
    refreshList();
    const int n = static_cast<int>(m_localTrunks.size());
    if (n > 0) {
        if (row + 1 < n)
            SelectTrunkInList(row + 1);
        else if (row - 1 >= 0)
            SelectTrunkInList(row - 1);
    }
}

void CDlgTrunksBase::OnViewScript()
{
    CString script;
    m_comboScript.GetWindowText(script);
    script.Trim();
    script.MakeUpper();
    if (script.IsEmpty())
        m_comboScript.SetFocus();
    else
        ShowScript(script);
}

void CDlgTrunksBase::OnButtonTime()
{
    CTrunkSorterPtr row = m_localTrunks.FindByTrunkID(getSelectedTrunkID());
    if (getSelectedListIndex() < 0 || !row || !row->m_pTrunk)
        return;
    CDlgTimmings dialog(this);
    const bool editing = m_nMode == TRUNK_MODE_NEW || m_nMode == TRUNK_MODE_CHANGED;
    std::memcpy(dialog.m_timeTable, editing ? m_timeTable : row->m_pTrunk->m_TimeTable, sizeof(m_timeTable));
    if (dialog.DoModal() != IDOK)
        return;
    MarkChanged();
    EnableRestrictionTimes();
    std::memcpy(m_timeTable, dialog.m_timeTable, sizeof(m_timeTable));
    EnableItems();
}

void CDlgTrunksBase::ToggleRuleFlag(int CQorTrunkBase::* flag, CExtCheckBox& box)
{
    CQorTrunkBasePtr rule = m_trunks.GetTrunkByID(getSelectedTrunkID());
    if (!rule)
        return;
    (*rule).*flag = (*rule).*flag ? 0 : 1;
    box.SetCheck((*rule).*flag ? BST_CHECKED : BST_UNCHECKED);
    if (m_trunks.UpdateTrunk(rule, 1)) {
        m_localTrunks.UpdateFrom(*rule);
    } else {
        // The database kept the old value; so does the rule.
        (*rule).*flag = (*rule).*flag ? 0 : 1;
        box.SetCheck((*rule).*flag ? BST_CHECKED : BST_UNCHECKED);
        AfxMessageBox(LoadSharedCoreString(IDS_ZUN_TRUNK_UPDATE_FAILED, L"Couldn't update the database! Please see the log file!"),
                      MB_OK | MB_ICONERROR);
    }
    m_list.Invalidate();
}

void CDlgTrunksBase::OnNMClickList(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* click = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    *pResult = 0;
    if (click->iItem < 0 || m_localTrunks.empty())
        return;
    CQorTrunkBasePtr rule = m_trunks.GetTrunkByID(getSelectedTrunkID());
    if (!rule)
        return;
    if (click->iSubItem == 6) {
        CString question;
        question.Format(L"Do you want to %s this rule ?", rule->m_Enabled ? L"disable" : L"enable");
        if (AfxMessageBox(question, MB_YESNO | MB_ICONWARNING) == IDYES)
            ToggleRuleFlag(&CQorTrunkBase::m_Enabled, m_chkEnabled);
    } else if (click->iSubItem == 7) {
        if (AfxMessageBox(L"Do you want to change type of this rule ?", MB_YESNO | MB_ICONWARNING) == IDYES)
            ToggleRuleFlag(&CQorTrunkBase::m_DigitalTrunk, m_chkDigital);
    }
}

void CDlgTrunksBase::OnNMDblclkList(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* click = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    *pResult = 0;
    const CQorTrunkBase* t = m_localTrunks.GetTrunkAt(click->iItem);
    if (click->iSubItem == 2 && t)
        ShowScript(t->GetScriptName());
}

// ------------------------------------------------------------ drawing

void CDlgTrunksBase::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (nIDCtl != IDC_ZUN_TRUNK_LIST) {
        CExtNCW<CQorResizableDialog>::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    const int row = static_cast<int>(lpDrawItemStruct->itemID);
    if (row < 0 || row >= m_list.GetItemCount() || !m_localTrunks.GetTrunkAt(row)) {
        m_list.SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
        return;
    }
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    DrawRow(*dc, row, CRect(lpDrawItemStruct->rcItem), (lpDrawItemStruct->itemState & ODS_SELECTED) != 0);
}

void CDlgTrunksBase::DrawRow(CDC& dc, int row, const CRect& rowRect, bool selected)
{
    const CQorTrunkBase& t = *m_localTrunks.GetTrunkAt(row);
    const bool enabled = t.m_Enabled != 0;
    const COLORREF plain = enabled ? kBlack : kGrey;
    const UINT format = DT_SINGLELINE | DT_VCENTER;
    dc.FillSolidRect(&rowRect, kWhite);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    CFont* oldFont = dc.SelectObject(m_list.GetFont());

    auto draw = [&](const CString& text, CRect cell, COLORREF colour, UINT align) {
        dc.SetTextColor(colour);
        dc.DrawText(text, &cell, format | align);
    };
    auto drawPattern = [&](const CString& text, const CRect& cell, UINT align) {
        if (text.IsEmpty())
            draw(NoneText(), cell, enabled ? kGreen : kGrey, align);
        else
            draw(text, cell, plain, align);
    };

    int x = rowRect.left;
    CRect cells[kColumns];
    for (int c = 0; c < kColumns; ++c) {
        const int w = m_list.GetColumnWidth(c);
        cells[c] = CRect(x, rowRect.top, x + w, rowRect.bottom);
        x += w;
        if (c >= 1 && c <= 3)
            cells[c].left += 3;
        if (c == 3)
            cells[c].right -= 1;
        if (c >= 4)
            cells[c].DeflateRect(1, 1);
    }

    drawPattern(DNISText(t), cells[0], DT_CENTER);
    drawPattern(ANIText(t), cells[1], DT_LEFT);

    COLORREF current = kBlack;
    if (HasScript(t.GetScriptName())) {
        draw(t.GetScriptName(), cells[2], current, DT_LEFT);
    } else {
        current = kRed;
        CString text;
        text.Format(LoadSharedCoreString(IDS_ZUN_TRUNK_SCRIPT_ERROR, L"Error script : %s"), t.GetScriptName().GetString());
        draw(text, cells[2], current, DT_LEFT);
    }
    const CString queue = GetQueueName(t.m_QueueID);
    if (queue.IsEmpty()) {
        CString text;
        text.Format(LoadSharedCoreString(IDS_ZUN_TRUNK_QUEUE_ERROR, L"Error queueID=%d"), t.m_QueueID);
        draw(text, cells[3], kRed, DT_LEFT);
    } else {
        draw(queue, cells[3], current, DT_LEFT);
    }

    draw(GetCellText(row, 4), cells[4], enabled ? kRed : kLightRed, DT_CENTER);
    for (int c : {5, 8, 9})
        draw(GetCellText(row, c), cells[c], plain, DT_CENTER);

    CDC memDC;
    if (memDC.CreateCompatibleDC(&dc)) {
        for (int c : {6, 7}) {
            const bool set = c == 6 ? t.m_Enabled != 0 : t.m_DigitalTrunk != 0;
            CBitmap& bitmap = set ? m_bmpFlagSet : m_bmpFlagClear;
            if (!bitmap.GetSafeHandle())
                continue;
            CBitmap* old = memDC.SelectObject(&bitmap);
            const CRect& cell = cells[c];
            dc.BitBlt(cell.left + (cell.Width() - kFlagWidth) / 2, cell.top + (cell.Height() - kFlagHeight) / 2, kFlagWidth,
                      kFlagHeight, &memDC, 0, 0, SRCCOPY);
            memDC.SelectObject(old);
        }
    }

    if (selected) {
        CBrush green(RGB(0, 255, 0));
        dc.FrameRect(&rowRect, &green);
    }
    if (oldFont)
        dc.SelectObject(oldFont);
    dc.SetBkMode(oldMode);
}
