#include "sharedcore/dialogs/dlgcallbacks.h"

#include <cstdlib>

#include "baselib/runtime/basiclogline.h"
#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/utils.h"
#include "platform/ini.h"
#include "platform/ui/accel.h"
#include "platform/ui/frame.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/profuis.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunconstants.h"
#include "sharedcore/framework/zunutils.h"
#include "uiparts/dialogs/dialoghelpers.h"

namespace {

constexpr wchar_t kSection[] = L"CALLBACK";
constexpr int kDescriptionMax = 1024;
constexpr int kClientNoMax = 18;

CString IniPath()
{
    return CCurrentAppVersion::GetInstance().GetIniFullPath();
}

int ReadIniInt(const wchar_t* key)
{
    return static_cast<int>(::GetPrivateProfileIntW(kSection, key, 0, IniPath()));
}

void WriteIniFlag(const wchar_t* key, int value)
{
    ::WritePrivateProfileStringW(kSection, key, value ? L"1" : L"0", IniPath());
}

int Ask(UINT id, const wchar_t* text)
{
    return AfxMessageBox(LoadSharedCoreString(id, text), MB_YESNO | MB_ICONEXCLAMATION);
}

void LogInfo(const wchar_t* source, const CString& text, DWORD level = LOG_LEVEL_INFO)
{
    GetSharedCoreLog().LogDirect(source, level, text);
}

// Whole minutes from now to the call-back's date, toward zero.
std::int64_t SecondsToCall(const CCallBacks& cb)
{
    return cb.GetDateToCall().GetTime() - CQorTime::GetCurrentTime().GetTime();
}

CString QueueText(const CCallBacks& cb)
{
    if (cb.IsOnQueue())
        return cb.GetHandleID() < 0 ? CString(NOT_AVAILABLE) : CZunUtils::GetQueueNameFromID(cb.GetHandleID());
    return cb.GetQueueID() < 0 ? CString(NOT_AVAILABLE) : L"(PC) " + CZunUtils::GetQueueNameFromID(cb.GetQueueID());
}

CString QueueSortName(const CCallBacks& cb)
{
    const int queue = cb.IsOnQueue() ? cb.GetHandleID() : cb.GetQueueID();
    const CString name = queue < 0 ? CString() : CZunUtils::GetQueueNameFromID(queue);
    return name.IsEmpty() ? CString(NOT_AVAILABLE) : name;
}

template <class T>
int Compare3(const T& a, const T& b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace

int QorCallBackIconIndex(int minutes, bool deleted, bool locked)
{
    if (locked)
        return 10;
    const int base = deleted ? 5 : 0;
    if (minutes < -60)
        return base + 4;
    if (minutes < -5)
        return base + 3;
    if (minutes <= 4)
        return base + 2;
    if (minutes <= 19)
        return base + 1;
    return base;
}

CString QorCallBackRemainingText(std::int64_t seconds)
{
    const std::int64_t minutes = seconds / 60;  // toward zero
    const std::int64_t absMinutes = minutes < 0 ? -minutes : minutes;
    const std::int64_t absSeconds = (seconds < 0 ? -seconds : seconds) % 60;
    CString text;
    text.Format(L"%c%d:%02d:%02d", minutes < 0 ? L'-' : L' ', static_cast<int>(absMinutes / 60),
                static_cast<int>(absMinutes % 60), static_cast<int>(absSeconds));
    return text;
}

// ------------------------------------------------------------ list

CCallBackListCtrl::CCallBackListCtrl()
{
    SetBackgroundColorIdx(101010);
}

void CCallBackListCtrl::Initialize()
{
    if (!GetSafeHwnd())
        return;
    const struct {
        UINT id;
        UINT stringId;
        const wchar_t* caption;
    } columns[] = {
        {CALLBACK_COL_TO_CALL_ON, 18397, L"To Call On"}, {CALLBACK_COL_REMAINING, 18398, L"Remaining"},
        {CALLBACK_COL_CLIENT, 18399, L"Client NO"},      {CALLBACK_COL_DESCRIPTION, 18400, L"Description"},
        {CALLBACK_COL_QUEUE, 18293, L"Queue Name"},      {CALLBACK_COL_OWNER, 18162, L"Owner"},
    };
    CQorReportListColumnDescArray descs;
    for (const auto& c : columns)
        descs.Add(CQorReportListColumnDesc(c.id, LoadSharedCoreString(c.stringId, c.caption)));
    if (!m_images.GetSafeHandle()) {
        m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, kIconCount, 0);
        for (UINT id = IDI_ZUN_CALLBACK_FIRST; id < IDI_ZUN_CALLBACK_FIRST + kIconCount; ++id)
            m_images.Add(platform::ui::LoadIconResource(id, 16, 16));
    }
    SetImageList(&m_images, LVSIL_NORMAL);
    SetImageList(&m_images, LVSIL_SMALL);
    CQorReportListCtrl::Initialize(descs, L"CallBackListCtrl", 4);
    SetHeaderHeightRatio(1.2);
}

CString CCallBackListCtrl::GetCellDataText(UINT columnId, const ItemPtr& item) const
{
    if (!item)
        return CString();
    switch (columnId) {
    case CALLBACK_COL_QUEUE: return QueueText(*item);
    case CALLBACK_COL_TO_CALL_ON: return CUtils::GetTimeString(item->GetDateToCall());
    case CALLBACK_COL_REMAINING: return QorCallBackRemainingText(SecondsToCall(*item));
    case CALLBACK_COL_CLIENT: return item->GetClientNo();
    case CALLBACK_COL_DESCRIPTION: return item->GetDescNotEnc();
    case CALLBACK_COL_OWNER: return item->GetCreatedBy();
    default: return CString();
    }
}

int CCallBackListCtrl::CompareItemsData(UINT columnId, const ItemPtr& a, const ItemPtr& b) const
{
    if (!a || !b)
        return 0;
    int r = 0;
    switch (columnId) {
    case CALLBACK_COL_QUEUE:
        r = Compare3(a->IsOnQueue() != 0, b->IsOnQueue() != 0);
        if (r == 0)
            r = QueueSortName(*a).Compare(QueueSortName(*b));
        break;
    case CALLBACK_COL_TO_CALL_ON: r = Compare3(a->GetDateToCall().GetTime(), b->GetDateToCall().GetTime()); break;
    case CALLBACK_COL_REMAINING: r = Compare3(b->GetDateToCall().GetTime(), a->GetDateToCall().GetTime()); break;
    case CALLBACK_COL_CLIENT: r = a->GetClientNo().Compare(b->GetClientNo()); break;
    case CALLBACK_COL_DESCRIPTION: r = a->GetDescNotEnc().Compare(b->GetDescNotEnc()); break;
    case CALLBACK_COL_OWNER: r = a->GetCreatedBy().Compare(b->GetCreatedBy()); break;
    default: break;
    }
    if (r == 0)
        r = Compare3(a->GetCBID(), b->GetCBID());
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int CCallBackListCtrl::GetItemDataImageIdx(const ItemPtr& item) const
{
    if (!item)
        return -1;
    const std::int64_t minutes = SecondsToCall(*item) / 60;
    return QorCallBackIconIndex(static_cast<int>(std::max<std::int64_t>(std::min<std::int64_t>(minutes, 1000000), -1000000)),
                                item->IsDeleted() != 0, item->GetLockedBy() != -1);
}

// ------------------------------------------------------------ editor

BEGIN_MESSAGE_MAP(CDlgCallBackBase, CExtNCW<CQorResizableDialog>)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_SHOWWINDOW()
    ON_BN_CLICKED(IDC_ZUN_CB_UPDATE, &CDlgCallBackBase::OnBnClickedButtonUpdate)
    ON_BN_CLICKED(IDC_ZUN_CB_REMOVE, &CDlgCallBackBase::OnBnClickedButtonDelete)
    ON_BN_CLICKED(IDC_ZUN_CB_CALL, &CDlgCallBackBase::OnBnClickedButtonCall)
    ON_BN_CLICKED(IDC_ZUN_CB_CLEAR, &CDlgCallBackBase::OnBnClickedBtnCbClearDlgdata)
    ON_BN_CLICKED(IDC_ZUN_CB_ALL_QUEUES, &CDlgCallBackBase::OnBnClickedCheckBinded)
    ON_EN_KILLFOCUS(IDC_ZUN_CB_DESCRIPTION, &CDlgCallBackBase::OnEnKillfocusEditDescription)
END_MESSAGE_MAP()

CDlgCallBackBase::CDlgCallBackBase(CSharedCallBackArray* callBacks, UINT id, CWnd* parent)
    : CExtNCW<CQorResizableDialog>(id, parent), m_dateToCall(CQorTime::GetCurrentTime()), m_pCallBacks(callBacks)
{
}

CDlgCallBackBase::~CDlgCallBackBase()
{
    DropActiveCallBack();
}

void CDlgCallBackBase::DropActiveCallBack()
{
    m_pActiveCB.reset();
    m_pLocker.reset();
}

void CDlgCallBackBase::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CQorResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ZUN_CB_DATE, m_dateField);
    DDX_Control(pDX, IDC_ZUN_CB_QUEUE, m_comboQueues);
    DDX_Text(pDX, IDC_ZUN_CB_CREATED_AT, m_strCreatedAt);
    DDX_Text(pDX, IDC_ZUN_CB_CREATED_BY, m_strCreatedBy);
    DDX_Text(pDX, IDC_ZUN_CB_CLIENT, m_strClientNo);
    DDX_Text(pDX, IDC_ZUN_CB_DESCRIPTION, m_strDescription);
    DDX_Check(pDX, IDC_ZUN_CB_PERSONAL, m_bPersonal);
    DDX_Check(pDX, IDC_ZUN_CB_FOR_LAST_LEAD, m_bForLastLead);
    DDX_Check(pDX, IDC_ZUN_CB_ALL_QUEUES, m_bShowAllQueues);
    DDX_DateTime(pDX, IDC_ZUN_CB_DATE, m_dateToCall);
    m_strCreatedAt.Trim();
    m_strCreatedBy.Trim();
    m_strClientNo.Trim();
    m_strDescription.Trim();
    if (pDX->m_bSaveAndValidate) {
        if (m_strDescription.GetLength() > kDescriptionMax) {
            m_strDescription = m_strDescription.Left(kDescriptionMax);
            SetDlgItemText(IDC_ZUN_CB_DESCRIPTION, m_strDescription);
        }
        const int sel = m_comboQueues.GetCurSel();
        CString name;
        if (sel >= 0)
            m_comboQueues.GetLBText(sel, name);
        m_nQueueID = sel >= 0 ? CZunUtils::GetQueueIDFromName(name) : -1;
    } else {
        const CString name = m_nQueueID < 0 ? CString() : CZunUtils::GetQueueNameFromID(m_nQueueID);
        m_comboQueues.SetCurSel(name.IsEmpty() ? -1 : m_comboQueues.FindStringExact(-1, name));
    }
}

BOOL CDlgCallBackBase::OnInitDialog()
{
    CExtNCW<CQorResizableDialog>::OnInitDialog();
    if (m_pCallBacks == nullptr) {
        PostMessage(WM_CLOSE);
        return FALSE;
    }
    m_dateField.SetMode(CExtDateTimeWnd::all);
    m_dateField.ModifyDropDownCalendarStyle(8, 0);
    static_cast<CEdit*>(GetDlgItem(IDC_ZUN_CB_DESCRIPTION))->SetLimitText(kDescriptionMax);
    static_cast<CEdit*>(GetDlgItem(IDC_ZUN_CB_CLIENT))->SetLimitText(kClientNoMax);
    if (m_operation == CALLBACK_OPERATION_ADD) {
        m_bShowAllQueues = ReadIniInt(L"ALLQUEUES");
        m_bPersonal = ReadIniInt(L"ISPERSONAL");
    }
    EnableUI();
    FillQueuesCombo(m_bShowAllQueues);
    UpdateData(FALSE);
    return FALSE;
}

int CDlgCallBackBase::EnableUI()
{
    if (!GetSafeHwnd())
        return 0;
    GetDlgItem(IDC_ZUN_CB_UPDATE)->EnableWindow(TRUE);
    GetDlgItem(IDCANCEL)->EnableWindow(TRUE);
    GetDlgItem(IDC_ZUN_CB_CLEAR)->EnableWindow(m_bClearAllowed);
    if (m_operation == CALLBACK_OPERATION_MODIFY) {
        SetDlgItemText(IDC_ZUN_CB_UPDATE, LoadSharedCoreString(IDS_ZUN_CB_UPDATE, L"Update"));
        GetDlgItem(IDC_ZUN_CB_REMOVE)->EnableWindow(TRUE);
        GetDlgItem(IDC_ZUN_CB_CALL)->EnableWindow(TRUE);
        GetDlgItem(IDC_ZUN_CB_FOR_LAST_LEAD)->EnableWindow(FALSE);
        SetWindowText(LoadSharedCoreString(IDS_ZUN_CB_MODIFY_CAPTION, L"Modify CallBack"));
    } else if (m_operation == CALLBACK_OPERATION_ADD) {
        SetDlgItemText(IDC_ZUN_CB_UPDATE, LoadSharedCoreString(IDS_ZUN_CB_ADD, L"Add"));
        GetDlgItem(IDC_ZUN_CB_REMOVE)->EnableWindow(FALSE);
        GetDlgItem(IDC_ZUN_CB_CALL)->EnableWindow(FALSE);
        GetDlgItem(IDC_ZUN_CB_FOR_LAST_LEAD)->EnableWindow(m_bForLastLead);
        SetWindowText(LoadSharedCoreString(IDS_ZUN_CB_ADD_CAPTION, L"Add CallBack"));
    }
    return 1;
}

int CDlgCallBackBase::FillUIData(const CCallBacksPtr& cb)
{
    if (!cb)
        return 0;
    const CQorTime& at = cb->GetCreatedAt();
    m_strCreatedAt.Format(L"%d-%02d-%02d %2d:%02d:%02d", at.GetYear(), at.GetMonth(), at.GetDay(), at.GetHour(),
                          at.GetMinute(), at.GetSecond());
    m_strCreatedBy = cb->GetCreatedBy();
    m_strClientNo = IsClientNumberHidden() ? CString() : cb->GetClientNo();
    m_strDescription = cb->GetDescNotEnc();
    m_dateToCall = cb->GetDateToCall();
    m_bPersonal = cb->IsOnQueue() ? 0 : 1;
    m_nLeadID = cb->GetLeadID();
    m_nQueueID = cb->GetQueueID();
    m_nCallBackID = cb->GetCBID();
    if (GetSafeHwnd()) {
        FillQueuesCombo(m_bShowAllQueues);
        UpdateData(FALSE);
    }
    return 1;
}

int CDlgCallBackBase::UpdateUI()
{
    EnableUI();
    return FillUIData(m_pActiveCB);
}

void CDlgCallBackBase::SaveCallBackData()
{
    if (GetSafeHwnd())
        UpdateData(TRUE);
}

void CDlgCallBackBase::LoadCallBackData()
{
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

int CDlgCallBackBase::SetCallBackData(EN_CALLBACK_OPERATIONS operation, const CCallBacksPtr& callBack, int clearAllowed,
                                      int silent)
{
    if (!callBack)
        return 0;
    if (callBack == m_pActiveCB) {
        if (IsDataChanged(nullptr) && !silent &&
            Ask(IDS_ZUN_CB_RELOAD, L"Are you sure you want to reload CallBack data?") != IDYES)
            return 0;
    } else if (m_pActiveCB && !CBContiueIFDiff(silent)) {
        return 0;
    }
    m_operation = operation;
    m_bClearAllowed = clearAllowed;
    if (callBack != m_pActiveCB) {
        m_pActiveCB = callBack;
        m_pLocker = new CCallBackLocker(callBack);
    }
    UpdateUI();
    return 1;
}

int CDlgCallBackBase::SetCallBackData(const CCallBacksPtr& callBack, int silent)
{
    m_bForLastLead = 0;
    return SetCallBackData(CALLBACK_OPERATION_MODIFY, callBack, 0, silent);
}

int CDlgCallBackBase::SetCallBackData(const CLastClientData& last, int silent)
{
    CCallBacksPtr cb = m_pCallBacks ? m_pCallBacks->GetCallBack(last.m_nNumber) : nullptr;
    EN_CALLBACK_OPERATIONS operation = CALLBACK_OPERATION_MODIFY;
    if (!cb) {
        cb = new CCallBacks(CZunUtils::GetAgentName(), last);
        operation = CALLBACK_OPERATION_ADD;
    }
    m_bForLastLead = last.HasLeadID();
    const int shown = SetCallBackData(operation, cb, 1, silent);
    m_dateToCall = CQorTime::GetCurrentTime();
    LoadCallBackData();
    return shown;
}

bool CDlgCallBackBase::KeepsHiddenNumber()
{
    // A number the host keeps out of the window was never shown, so its
    // empty field is no edit: the call-back keeps its number.
    return m_strClientNo.IsEmpty() && m_pActiveCB && !m_pActiveCB->GetClientNo().IsEmpty() && IsClientNumberHidden();
}

int CDlgCallBackBase::IsDataChanged(CString* changed)
{
    if (!GetSafeHwnd())
        return 1;
    UpdateData(TRUE);
    CQorTime createdAt;
    CUtils::GetTimeFromString(m_strCreatedAt, createdAt);
    CString names;
    if (m_pActiveCB) {
        const CCallBacks& cb = *m_pActiveCB;
        const bool modify = m_operation == CALLBACK_OPERATION_MODIFY;
        const wchar_t* first = nullptr;
        if (modify && createdAt != cb.GetCreatedAt())
            first = L"Created At";
        else if (modify && m_strCreatedBy != cb.GetCreatedBy())
            first = L"Created By";
        else if (m_strClientNo != cb.GetClientNo() && !KeepsHiddenNumber())
            first = L"Client No";
        else if (m_strDescription != cb.GetDescNotEnc())
            first = L"Description";
        else if (m_bPersonal != (cb.IsOnQueue() ? 0 : 1))
            first = L"Personal callback";
        else if (m_nQueueID != cb.GetQueueID())
            first = L"Queue";
        else if (modify && m_dateToCall != cb.GetDateToCall())
            first = L"Date To Call";
        if (first)
            names = CString(first) + L",";
        if (m_operation == CALLBACK_OPERATION_ADD && (cb.GetBIsForLastClient() != 0) != (m_bForLastLead != 0))
            names += L"IsForLastClient,";
    }
    names.TrimRight(L',');
    if (changed)
        *changed = names;
    return names.IsEmpty() ? 0 : 1;
}

int CDlgCallBackBase::CBContiueIFDiff(int silent)
{
    CString changed;
    if (!IsDataChanged(&changed))
        return 1;
    const wchar_t* what = m_operation == CALLBACK_OPERATION_MODIFY ? L"modify callback"
                          : m_operation == CALLBACK_OPERATION_ADD  ? L"add callback"
                                                                   : L"Invalid callback operation";
    CString line;
    line.Format(L"CBOP:'%s'. Changed fields:'%s'.", what, changed.GetString());
    LogInfo(L"CDlgCallBackBase::CBContiueIFDiff", line);
    if (silent)
        return 1;
    CString question;
    if (m_operation == CALLBACK_OPERATION_MODIFY)
        question = LoadSharedCoreString(IDS_ZUN_CB_LOSE_CHANGES, L"         Are you sure you want\nto close this CallBack and lose changes?");
    else if (m_operation == CALLBACK_OPERATION_ADD)
        question = LoadSharedCoreString(IDS_ZUN_CB_CANCEL_ADD, L"      Are you sure you want\nto cancel adding this Callback?");
    return MessageBox(question, L"", MB_YESNO | MB_ICONEXCLAMATION) == IDYES ? 1 : 0;
}

int CDlgCallBackBase::SendClericalIFCase(int reason)
{
    if (!m_bSendClericalOnClose)
        return 0;
    LogInfo(L"CDlgCallBackBase::SendClericalIFCase", CString());
    SendClerical(reason);
    m_bSendClericalOnClose = 0;
    return 1;
}

int CDlgCallBackBase::OnCloseDlg(int ask, int reason)
{
    if (ask && !CBContiueIFDiff(m_bSendClericalOnClose))
        return 0;
    if (m_bSendClericalOnClose && ask && m_pActiveCB)
        m_pActiveCB->SetBIsDeleted(1);
    SendClericalIFCase(reason);
    DropActiveCallBack();
    if (GetSafeHwnd()) {
        KillTimer(kAutoCloseTimer);
        DestroyWindow();
    }
    m_nAutoClose = 0;
    return 1;
}

void CDlgCallBackBase::OnCancel()
{
    OnCloseDlg(1, 0);
}

void CDlgCallBackBase::SetSendClericalOnClose(int send)
{
    m_bSendClericalOnClose = send;
    if (GetSafeHwnd()) {
        SaveCallBackData();
        LoadCallBackData();
    }
}

void CDlgCallBackBase::SetTimerAutoClose(UINT milliseconds)
{
    m_nAutoClose = milliseconds;
    if (GetSafeHwnd() && IsWindowVisible()) {
        KillTimer(kAutoCloseTimer);
        if (m_nAutoClose)
            SetTimer(kAutoCloseTimer, m_nAutoClose, nullptr);
    }
}

void CDlgCallBackBase::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CExtNCW<CQorResizableDialog>::OnShowWindow(bShow, nStatus);
    KillTimer(kAutoCloseTimer);
    if (!bShow)
        m_nAutoClose = 0;
    else if (m_nAutoClose)
        SetTimer(kAutoCloseTimer, m_nAutoClose, nullptr);
}

void CDlgCallBackBase::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kAutoCloseTimer) {
        KillTimer(kAutoCloseTimer);
        OnCloseDlg(0, 1);
        return;
    }
    CExtNCW<CQorResizableDialog>::OnTimer(nIDEvent);
}

void CDlgCallBackBase::OnDestroy()
{
    KillTimer(kAutoCloseTimer);
    DropActiveCallBack();
    CExtNCW<CQorResizableDialog>::OnDestroy();
}

int CDlgCallBackBase::CloseCallBackIfOpen(int callBackId)
{
    if (!m_pActiveCB || m_pActiveCB->GetCBID() != callBackId)
        return 1;
    return OnCloseDlg(0, 0);
}

void CDlgCallBackBase::OnBnClickedButtonUpdate()
{
    UpdateData(TRUE);
    if (m_strClientNo.IsEmpty() && !KeepsHiddenNumber()) {
        AfxMessageBox(LoadSharedCoreString(IDS_ZUN_CB_NO_CLIENT, L"Please enter client number"));
        GetDlgItem(IDC_ZUN_CB_CLIENT)->SetFocus();
        return;
    }
    if (m_nQueueID == -1) {
        AfxMessageBox(LoadSharedCoreString(IDS_ZUN_CB_NO_QUEUE, L"Please select a queue!"), MB_OK | MB_ICONERROR);
        m_comboQueues.SetFocus();
        return;
    }
    if (!m_bPersonal && !CZunUtils::IsQueueBinded(m_nQueueID) &&
        Ask(IDS_ZUN_CB_NOT_BOUND, L"You are not bound to this queue\nYou won't see the callback\n Are you sure to continue ?") !=
            IDYES)
        return;

    const bool adding = m_operation == CALLBACK_OPERATION_ADD;
    if (adding && !m_pActiveCB) {
        m_pActiveCB = new CCallBacks(CZunUtils::GetAgentName());
        m_pLocker = new CCallBackLocker(m_pActiveCB);
    }
    if (m_pActiveCB) {
        CCallBacks& cb = *m_pActiveCB;
        if (adding) {
            cb.SetLockedAgentID(-1);
            CQorTime createdAt;
            if (CUtils::GetTimeFromString(m_strCreatedAt, createdAt))
                cb.SetCreatedAt(createdAt);
        }
        cb.SetHandleID(m_bPersonal ? CZunUtils::GetAgentID() : m_nQueueID);
        cb.SetCreatedBy(m_strCreatedBy);
        cb.SetDescription(m_strDescription);
        cb.SetBIsOnQueue(m_bPersonal ? 0 : 1);
        cb.SetQueueID(m_nQueueID);
        if (m_dateToCall != cb.GetDateToCall()) {
            cb.SetDateToCall(m_dateToCall);
            if (cb.IsDeleted() &&
                Ask(IDS_ZUN_CB_REACTIVATE,
                    L"You set a different date for calling this CallBack\n Do you want to activate this CallBack?") == IDYES)
                cb.SetBIsDeleted(0);
        }
        if (!KeepsHiddenNumber())
            cb.SetClientNo(m_strClientNo);

        if (adding) {
            if (cb.GetCallTraceID() != -1 && m_pCallBacks && m_pCallBacks->IsCallTraceIDinCallBacks(cb.GetCallTraceID())) {
                AfxMessageBox(L"Callback already added!");
            } else {
                CString line;
                line.Format(L"CallBackADD process start. Temporary assigned unique TS is: '%d'",
                            static_cast<int>(cb.GetdwCBUniqueTS()));
                LogInfo(L"CDlgCallBackBase::OnBnClickedButtonUpdate", line);
                if (!m_bForLastLead)
                    cb.SetLeadID(-1);
                CCallBacksPtr added = m_pActiveCB;
                if (m_pCallBacks)
                    m_pCallBacks->AddCallBack(added);
                added->SendAddCallBack();
                DropActiveCallBack();
                WriteIniFlag(L"ALLQUEUES", m_bShowAllQueues);
                WriteIniFlag(L"ISPERSONAL", m_bPersonal);
            }
        }
    }
    OnCloseDlg(0, 0);
}

void CDlgCallBackBase::OnBnClickedButtonDelete()
{
    if (Ask(IDS_ZUN_CB_CONFIRM_DELETE, L"Are you sure you want to delete this callback ?") != IDYES)
        return;
    if (m_pActiveCB) {
        const int id = m_pActiveCB->GetCBID();
        if (m_pCallBacks)
            m_pCallBacks->DeleteCallBack(id);
        DropActiveCallBack();
        CZunUtils::SendDeleteCallBack(id);
        OnCallBackRemoved();
    } else {
        LogInfo(L"CDlgCallBackBase::OnBnClickedButtonDelete",
                L"CDlgCallBackBase::OnBnClickedButtonDelete -> m_pActiveCB is NULL !!! ", LOG_LEVEL_ERROR);
    }
    OnCloseDlg(0, 0);
}

void CDlgCallBackBase::OnBnClickedButtonCall()
{
    if (m_operation != CALLBACK_OPERATION_MODIFY)
        return;
    UpdateData(TRUE);
    CallClient();
}

void CDlgCallBackBase::OnBnClickedBtnCbClearDlgdata()
{
    if (Ask(IDS_ZUN_CB_CONFIRM_CLEAR, L"Are you sure you want to clear data for this CallBack?") != IDYES)
        return;
    m_bForLastLead = 0;
    DropActiveCallBack();
    CCallBacksPtr fresh(new CCallBacks(CZunUtils::GetAgentName()));
    SetCallBackData(CALLBACK_OPERATION_ADD, fresh, 1, m_bSendClericalOnClose);
    LoadCallBackData();
}

void CDlgCallBackBase::OnBnClickedCheckBinded()
{
    UpdateData(TRUE);
    FillQueuesCombo(m_bShowAllQueues);
    UpdateData(FALSE);
}

void CDlgCallBackBase::OnEnKillfocusEditDescription()
{
    UpdateData(TRUE);
}

// ------------------------------------------------------------ page

BEGIN_MESSAGE_MAP(CDlgCallBacksPage, CQorResizableDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_EN_CHANGE(IDC_ZUN_CBP_FILTER, &CDlgCallBacksPage::OnEnChangeEditFilter)
    ON_NOTIFY(NM_DBLCLK, IDC_ZUN_CBP_LIST, &CDlgCallBacksPage::OnNMDblclkListCallbacks)
    ON_NOTIFY(NM_RCLICK, IDC_ZUN_CBP_LIST, &CDlgCallBacksPage::OnRClickListCallbacks)
    ON_CBN_SELCHANGE(IDC_ZUN_CBP_TYPES, &CDlgCallBacksPage::OnSelchangeComboCallBackTypes)
END_MESSAGE_MAP()

CDlgCallBacksPage::CDlgCallBacksPage(const CSharedCallBackArray* callBacks, UINT id, CWnd* parent)
    : CQorResizableDialog(id, parent), m_pCallBacks(callBacks)
{
}

void CDlgCallBacksPage::DoDataExchange(CDataExchange* pDX)
{
    CQorResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ZUN_CBP_LIST, m_list);
    DDX_Control(pDX, IDC_ZUN_CBP_TYPES, m_comboTypes);
}

BOOL CDlgCallBacksPage::OnInitDialog()
{
    CQorResizableDialog::OnInitDialog();
    if (m_pCallBacks == nullptr)
        return FALSE;
    AddAnchor(IDC_ZUN_CBP_LIST, __RDA_LT, __RDA_RB);
    m_list.Initialize();
    const struct {
        UINT id;
        const wchar_t* text;
        CALLBACK_TYPES_FILTER type;
    } types[] = {{18135, L"Personal", CALLBACK_FILTER_PERSONAL},
                 {18136, L"On Queue", CALLBACK_FILTER_QUEUE},
                 {18137, L"All Call Backs", CALLBACK_FILTER_ALL}};
    for (const auto& t : types) {
        const int index = m_comboTypes.AddString(LoadSharedCoreString(t.id, t.text));
        m_comboTypes.SetItemData(index, static_cast<DWORD_PTR>(t.type));
    }
    for (int i = 0; i < m_comboTypes.GetCount(); ++i)
        if (static_cast<int>(m_comboTypes.GetItemData(i)) == m_type)
            m_comboTypes.SetCurSel(i);
    m_nTimer = SetTimer(kRefreshTimer, kRefreshDelayMs, nullptr);
    return TRUE;
}

BOOL CDlgCallBacksPage::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
        if (frame && frame->m_hAccelTable && ::TranslateAccelerator(frame->m_hWnd, frame->m_hAccelTable, pMsg))
            return TRUE;
    }
    return CQorResizableDialog::PreTranslateMessage(pMsg);
}

void CDlgCallBacksPage::OnDestroy()
{
    KillTimer(kRefreshTimer);
    m_nTimer = 0;
    CQorResizableDialog::OnDestroy();
}

void CDlgCallBacksPage::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kRefreshTimer) {
        CQorResizableDialog::OnTimer(nIDEvent);
        return;
    }
    KillTimer(kRefreshTimer);
    m_nTimer = 0;
    FilterCallBacks();
}

void CDlgCallBacksPage::FilterCallBacks()
{
    if (!(CZunUtils::GetServerAgentStatus() > 2 || CZunUtils::GetAgentID() >= 0) || !m_list.GetSafeHwnd() || !m_pCallBacks)
        return;
    ++m_nRefreshes;
    std::vector<CCallBacksPtr> items;
    m_pCallBacks->GetFilteredCallbacks(items, m_type, m_strFilter);
    const int autoSort = m_list.GetAutoSort();
    m_list.SetAutoSort(1, 0);
    m_list.SetListItems(items, TRUE, TRUE);
    m_list.SetAutoSort(autoSort, 0);
}

void CDlgCallBacksPage::SendRefresh(int forceSort)
{
    m_list.SendRefresh(forceSort);
}

void CDlgCallBacksPage::OnEnChangeEditFilter()
{
    GetDlgItemText(IDC_ZUN_CBP_FILTER, m_strFilter);
    m_strFilter.MakeUpper();
    KillTimer(kRefreshTimer);
    m_nTimer = SetTimer(kRefreshTimer, kRefreshDelayMs, nullptr);
}

void CDlgCallBacksPage::OnSelchangeComboCallBackTypes()
{
    const int sel = m_comboTypes.GetCurSel();
    if (sel >= 0)
        m_type = static_cast<CALLBACK_TYPES_FILTER>(m_comboTypes.GetItemData(sel));
    FilterCallBacks();
}

void CDlgCallBacksPage::OnNMDblclkListCallbacks(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* click = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    CCallBackListCtrl::ItemPtr item;
    if (click->iItem >= 0 && m_list.GetListItem(click->iItem, item) && item)
        CZunUtils::SendCallBackRequest(item->GetCBID(), item->IsOnQueue());
}

void CDlgCallBacksPage::OnRClickListCallbacks(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    if (m_list.GetSelectedCount() != 1)
        return;
    CCallBackListCtrl::ItemPtr item;
    if (!m_list.GetListItem(m_list.GetNextItem(-1, LVNI_SELECTED), item) || !item)
        return;
    CWnd* parent = GetParent();
    if (!parent)
        return;
    auto* number = new CString(item->GetClientNo());
    if (!parent->PostMessage(kClientNumberMessage, 0, reinterpret_cast<LPARAM>(number)))
        delete number;
}
