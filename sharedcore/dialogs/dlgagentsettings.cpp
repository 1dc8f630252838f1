#include "sharedcore/dialogs/dlgagentsettings.h"

#include <cwchar>

#include "platform/ui/msgmap.h"
#include "sharedcore/dialogs/commandprofile.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "uiparts/look/qorcolors.h"

namespace {

constexpr wchar_t kNoFile[] = L"No File";

struct CheckField {
    int id;
    int AGENT_APP_SETTINGS::*field;
    bool answering;  // one of the soft phone's automatic-answer boxes
};

const CheckField kChecks[] = {
    {IDC_ZUN_AS_SHOW_TREE, &AGENT_APP_SETTINGS::ShowTreeCC, false},
    {IDC_ZUN_AS_SHOW_FULL_TREE, &AGENT_APP_SETTINGS::ShowFullTreeCC, false},
    {IDC_ZUN_AS_VALID_CB, &AGENT_APP_SETTINGS::ShowValidCB, false},
    {IDC_ZUN_AS_TIME_WARNING, &AGENT_APP_SETTINGS::TimeWarning, false},
    {IDC_ZUN_AS_CLIPBOARD, &AGENT_APP_SETTINGS::AddNrToClipboard, false},
    {IDC_ZUN_AS_POPUP_PAUSE, &AGENT_APP_SETTINGS::ShowPopupPause, false},
    {IDC_ZUN_AS_CLOSE_VOICE, &AGENT_APP_SETTINGS::AutoCloseVoiceChannel, false},
    {IDC_ZUN_AS_AA_INBOUND, &AGENT_APP_SETTINGS::AAInbound, true},
    {IDC_ZUN_AS_AA_PREDICTIVE, &AGENT_APP_SETTINGS::AAPredictive, true},
    {IDC_ZUN_AS_AA_MANUAL, &AGENT_APP_SETTINGS::AAManual, true},
    {IDC_ZUN_AS_AA_INTERFACE, &AGENT_APP_SETTINGS::AAInterface, true},
};

const CheckField* FindCheck(int id)
{
    for (const CheckField& c : kChecks)
        if (c.id == id)
            return &c;
    return nullptr;
}

int ReadNumber(CWnd* edit)
{
    CString text;
    if (edit)
        edit->GetWindowText(text);
    return static_cast<int>(std::wcstol(text.Trim().GetString(), nullptr, 10));
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSettingsBase, CExtNCW<CQorResizableDialog>)
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
    ON_COMMAND_RANGE(IDC_ZUN_AS_SHOW_TREE, IDC_ZUN_AS_CLIPBOARD, &CDlgSettingsBase::OnCheckBox)
    ON_COMMAND_RANGE(IDC_ZUN_AS_POPUP_PAUSE, IDC_ZUN_AS_POPUP_PAUSE, &CDlgSettingsBase::OnCheckBox)
    ON_COMMAND_RANGE(IDC_ZUN_AS_CLOSE_VOICE, IDC_ZUN_AS_CLOSE_VOICE, &CDlgSettingsBase::OnCheckBox)
    ON_COMMAND_RANGE(IDC_ZUN_AS_AA_INBOUND, IDC_ZUN_AS_AA_PREDICTIVE, &CDlgSettingsBase::OnCheckBox)
    ON_BN_CLICKED(IDC_ZUN_AS_TEST, &CDlgSettingsBase::OnTest)
    ON_BN_CLICKED(IDC_ZUN_AS_STOP, &CDlgSettingsBase::OnStop)
    ON_BN_CLICKED(IDC_ZUN_AS_RELOAD, &CDlgSettingsBase::OnReload)
    ON_CBN_SELCHANGE(IDC_ZUN_AS_RING_FILE, &CDlgSettingsBase::OnRingFileChange)
    ON_EN_CHANGE(IDC_ZUN_AS_CLERICAL, &CDlgSettingsBase::OnClericalChange)
    ON_EN_CHANGE(IDC_ZUN_AS_RING_TIME, &CDlgSettingsBase::OnRingTimeChange)
END_MESSAGE_MAP()

CDlgSettingsBase::CDlgSettingsBase(AGENT_APP_SETTINGS* settings, int groupMode, CWnd* parent)
    : CExtNCW<CQorResizableDialog>(IDD_ZUN_AGENT_SETTINGS, parent), m_pSettings(settings), m_bGroupMode(groupMode)
{
    ReloadData();
}

int CDlgSettingsBase::ClampRingTime(int ms)
{
    if (ms > kMaxRingTimeMs)
        return kMaxRingTimeMs;
    return ms < kMinRingTimeMs ? 0 : ms;
}

void CDlgSettingsBase::ReloadData()
{
    if (m_pSettings)
        m_edited = *m_pSettings;
    m_loaded = m_edited;
    if (m_loaded.RingFileID == -1)
        m_strLoadedRingFile = kNoFile;
    m_currentRingType = m_loadedRingType;
    m_nCurrentRingFile = m_loaded.RingFileID;
}

void CDlgSettingsBase::SetRingFilesDatas(const CStringArray& names, const CArray<RING_FILE_TYPE>& types,
                                         const CDWordArray& ids)
{
    m_ringNames.RemoveAll();
    m_ringTypes.RemoveAll();
    m_ringIds.RemoveAll();
    const INT_PTR n = std::min({names.GetSize(), types.GetSize(), ids.GetSize()});
    for (INT_PTR i = 0; i < n; ++i) {
        m_ringNames.Add(names[i]);
        m_ringTypes.Add(types[i]);
        m_ringIds.Add(ids[i]);
    }
}

BOOL CDlgSettingsBase::OnInitDialog()
{
    CExtNCW<CQorResizableDialog>::OnInitDialog();
    JoinSharedCoreCommandProfile(GetSafeHwnd());
    m_clrChanged = QorGetSysColor(101011);
    m_clrNormal = ::GetSysColor(COLOR_BTNTEXT);
    InitControls();
    return TRUE;
}

void CDlgSettingsBase::InitControls()
{
    m_nCurrentRingFile = m_loaded.RingFileID;
    LoadRingFiles();
    if (!GetSafeHwnd())
        return;
    if (!m_comboRingFiles.GetSafeHwnd())
        m_comboRingFiles.SubclassDlgItem(IDC_ZUN_AS_RING_FILE, this);
    for (const CheckField& c : kChecks) {
        auto* box = static_cast<CButton*>(GetDlgItem(c.id));
        const int value = m_loaded.*c.field;
        // In group mode a value the agents do not share shows undetermined.
        if (m_bGroupMode && value == 2)
            box->SetButtonStyle(BS_AUTO3STATE);
        box->SetCheck(value == 2 ? BST_INDETERMINATE : value ? BST_CHECKED : BST_UNCHECKED);
    }
    if (m_bGroupMode) {
        SetDlgItemText(IDCANCEL, LoadSharedCoreString(IDS_ZUN_AS_CANCEL, L"Cancel"));
        GetDlgItem(IDOK)->ShowWindow(SW_SHOW);
    }
    m_changed.clear();
    for (const CheckField& c : kChecks)
        MarkChanged(c.id, false);
    for (int id : {IDC_ZUN_AS_CLERICAL_LABEL, IDC_ZUN_AS_RING_LABEL, IDC_ZUN_AS_RING_TIME_LABEL})
        MarkChanged(id, false);
    CString text;
    if (m_loaded.ClericalReminder != -1)
        text.Format(L"%d", m_loaded.ClericalReminder);
    SetDlgItemText(IDC_ZUN_AS_CLERICAL, text);
    text.Format(L"%d", ClampRingTime(m_loaded.RingTimeBeforeAutoAnswer));
    SetDlgItemText(IDC_ZUN_AS_RING_TIME, text);
    InitRingFileCombo();
    // Filling the fields raised their change notifications: start unmarked.
    for (int id : {IDC_ZUN_AS_CLERICAL_LABEL, IDC_ZUN_AS_RING_LABEL, IDC_ZUN_AS_RING_TIME_LABEL})
        MarkChanged(id, false);
}

void CDlgSettingsBase::InitRingFileCombo()
{
    StopRingFilePlay();
    if (!m_comboRingFiles.GetSafeHwnd())
        return;
    m_comboRingFiles.ResetContent();
    m_comboRingFiles.SetItemData(m_comboRingFiles.AddString(kNoFile), static_cast<DWORD_PTR>(-1));
    for (INT_PTR i = 0; i < m_ringNames.GetSize(); ++i) {
        const CString text = m_ringNames[i] + (m_ringTypes[i] != 0 ? L" (beeper)" : L" (soundcard)");
        const int index = m_comboRingFiles.AddString(text);
        m_comboRingFiles.SetItemData(index, static_cast<DWORD_PTR>(static_cast<INT_PTR>(static_cast<int>(m_ringIds[i]))));
        if (static_cast<int>(m_ringIds[i]) == m_loaded.RingFileID) {
            m_strLoadedRingFile = m_ringNames[i];
            m_loadedRingType = m_ringTypes[i];
        }
    }
    for (int i = 0; i < m_comboRingFiles.GetCount(); ++i)
        if (static_cast<int>(static_cast<INT_PTR>(m_comboRingFiles.GetItemData(i))) == m_loaded.RingFileID)
            m_comboRingFiles.SetCurSel(i);
}

void CDlgSettingsBase::MarkChanged(int id, bool changed)
{
    m_changed[id] = changed;
    if (CWnd* control = GetSafeHwnd() ? GetDlgItem(id) : nullptr)
        control->Invalidate();
}

COLORREF CDlgSettingsBase::GetCaptionColor(int id) const
{
    const auto it = m_changed.find(id);
    return it != m_changed.end() && it->second ? m_clrChanged : m_clrNormal;
}

HBRUSH CDlgSettingsBase::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH brush = CExtNCW<CQorResizableDialog>::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pWnd && m_changed.count(pWnd->GetDlgCtrlID()))
        pDC->SetTextColor(GetCaptionColor(pWnd->GetDlgCtrlID()));
    return brush;
}

void CDlgSettingsBase::MarkCheckBox(int id)
{
    const CheckField* check = FindCheck(id);
    if (!check)
        return;
    const int state = static_cast<CButton*>(GetDlgItem(id))->GetCheck();
    const int value = state == BST_INDETERMINATE ? 2 : state == BST_CHECKED ? 1 : 0;
    MarkChanged(id, value != m_loaded.*check->field);
}

void CDlgSettingsBase::OnCheckBox(UINT id)
{
    MarkCheckBox(static_cast<int>(id));
}

void CDlgSettingsBase::MarkNumber(int labelId, int editId, int loaded)
{
    CString text;
    GetDlgItemText(editId, text);
    text.Trim();
    const int typed = ReadNumber(GetDlgItem(editId));
    bool changed = false;
    if (typed != loaded)
        changed = loaded != -1 || !text.IsEmpty();
    MarkChanged(labelId, changed);
}

void CDlgSettingsBase::OnClericalChange()
{
    MarkNumber(IDC_ZUN_AS_CLERICAL_LABEL, IDC_ZUN_AS_CLERICAL, m_loaded.ClericalReminder);
}

void CDlgSettingsBase::OnRingTimeChange()
{
    MarkNumber(IDC_ZUN_AS_RING_TIME_LABEL, IDC_ZUN_AS_RING_TIME, ClampRingTime(m_loaded.RingTimeBeforeAutoAnswer));
}

void CDlgSettingsBase::OnRingFileChange()
{
    StopRingFilePlay();
    const int sel = m_comboRingFiles.GetCurSel();
    if (sel < 0)
        return;
    m_nCurrentRingFile = static_cast<int>(static_cast<INT_PTR>(m_comboRingFiles.GetItemData(sel)));
    MarkChanged(IDC_ZUN_AS_RING_LABEL, m_nCurrentRingFile != m_loaded.RingFileID);
}

void CDlgSettingsBase::UpdateRingFile()
{
    for (INT_PTR i = 0; i < m_ringIds.GetSize(); ++i)
        if (static_cast<int>(m_ringIds[i]) == m_nCurrentRingFile)
            m_currentRingType = m_ringTypes[i];
    if (m_nCurrentRingFile != -1)
        SelectRingFile(static_cast<DWORD>(m_nCurrentRingFile));
}

void CDlgSettingsBase::PlayTestRingFile()
{
    StopRingFilePlay();
    if (m_currentRingType != RING_FILE_TYPE_NONE && m_currentRingType != 0)
        PrepareBeeperPlay();
    StartRingFilePlay();
}

void CDlgSettingsBase::OnTest()
{
    m_bPlayTest = 1;
    UpdateRingFile();
}

void CDlgSettingsBase::OnStop()
{
    StopRingFilePlay();
}

void CDlgSettingsBase::OnReload()
{
    StopRingFilePlay();
    ReloadData();
    InitControls();
}

void CDlgSettingsBase::OnDestroy()
{
    LeaveSharedCoreCommandProfile(GetSafeHwnd());
    CExtNCW<CQorResizableDialog>::OnDestroy();
}

void CDlgSettingsBase::Finish(int result)
{
    (void)result;
    DestroyWindow();
}

void CDlgSettingsBase::OnOK()
{
    for (const CheckField& c : kChecks) {
        const int state = static_cast<CButton*>(GetDlgItem(c.id))->GetCheck();
        m_edited.*c.field = state == BST_INDETERMINATE ? 2 : state == BST_CHECKED ? 1 : 0;
    }
    m_edited.RingFileID = m_nCurrentRingFile;
    CString ring;
    m_comboRingFiles.GetWindowText(ring);
    const int blank = ring.ReverseFind(L' ');
    m_strChosenRingFile = blank > 0 ? ring.Left(blank) : ring;
    // An empty field is 0, except for a reminder that was never set: the
    // window showed it empty, so leaving it empty is no change.
    CString reminder;
    GetDlgItemText(IDC_ZUN_AS_CLERICAL, reminder);
    m_edited.ClericalReminder = reminder.Trim().IsEmpty() && m_loaded.ClericalReminder == -1
                                    ? -1
                                    : ReadNumber(GetDlgItem(IDC_ZUN_AS_CLERICAL));
    StopRingFilePlay();
    m_bPlayTest = 0;
    m_edited.RingTimeBeforeAutoAnswer = ClampRingTime(ReadNumber(GetDlgItem(IDC_ZUN_AS_RING_TIME)));
    ApplyRingTime(GetRingTimeTarget(), static_cast<UINT>(m_edited.RingTimeBeforeAutoAnswer));
    const int changes = m_edited.Compare(m_loaded);
    if (changes != AG_SETTINGS_SAME) {
        // Only what this window changed: other changes made to the record
        // meanwhile stay.
        if (m_pSettings)
            m_pSettings->CopyFrom(m_edited, m_loaded);
        StoreChangedSettings();
        if (changes & AG_SETTINGS_RINGFILE)
            UpdateRingFile();
    }
    OnSettingsClosing();
    Finish(IDOK);
}

void CDlgSettingsBase::OnCancel()
{
    StopRingFilePlay();
    if (m_bGroupMode) {
        Finish(IDCANCEL);
        return;
    }
    OnOK();
}
