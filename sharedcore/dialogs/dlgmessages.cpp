#include "sharedcore/dialogs/dlgmessages.h"

#include <cwchar>
#include <vector>

#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "platform/ini.h"
#include "platform/timeutil.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/tabs.h"
#include "platform/ui/msgmap.h"
#include "sharedcore/dialogs/commandprofile.h"
#include "sharedcore/dialogs/chatdisplay.h"
#include "sharedcore/dialogs/dlgmessagehistory.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunappinterface.h"
#include "sharedcore/framework/zunutils.h"
#include "sharedcore/settings/agentrights.h"

namespace {

constexpr int kNetMsgChatTargetsRequest = 173;
constexpr int kNetMsgSendMessage = 64;
constexpr DWORD kRefreshMs = 300000;
constexpr int kInputLimit = 200;
constexpr wchar_t kSettingsSection[] = L"CHAT_SETTINGS";
constexpr DWORD kStoredTextMax = 2048;

// Each list and the key its chosen entry is kept under.
struct ListKey {
    int id;
    const wchar_t* key;
};
constexpr ListKey kListKeys[] = {{IDC_ZUN_CHAT_AGENTS, L"LAST_AGENT_SELECTED"},
                                 {IDC_ZUN_CHAT_SUPERVISORS, L"LAST_SUPERVISOR_SELECTED"},
                                 {IDC_ZUN_CHAT_DOMAINS, L"LAST_DOMAIN_SELECTED"},
                                 {IDC_ZUN_CHAT_QUEUES, L"LAST_QUEUE_SELECTED"}};

CString IniPath()
{
    return CCurrentAppVersion::GetInstance().GetIniFullPath();
}

void WriteSetting(const wchar_t* key, const CString& value)
{
    ::WritePrivateProfileStringW(kSettingsSection, key, value, IniPath());
}

void WriteSetting(const wchar_t* key, int value)
{
    CString text;
    text.Format(L"%d", value);
    WriteSetting(key, text);
}

int ReadSetting(const wchar_t* key, int fallback)
{
    return static_cast<int>(::GetPrivateProfileIntW(kSettingsSection, key, fallback, IniPath()));
}

CString Sep1() { return CString(static_cast<wchar_t>(0x00A6)); }
CString Sep2() { return CString(static_cast<wchar_t>(0x00BA)); }
CString Sep3() { return CString(static_cast<wchar_t>(0x00AB)); }

std::vector<CString> Split(const CString& text, const CString& separator)
{
    std::vector<CString> parts;
    int start = 0;
    for (;;) {
        const int at = text.Find(separator, start);
        if (at < 0) {
            parts.push_back(text.Mid(start));
            return parts;
        }
        parts.push_back(text.Mid(start, at - start));
        start = at + separator.GetLength();
    }
}

int Number(const CString& text)
{
    return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
}

COLORREF DefaultColor(int target)
{
    switch (target) {
    case CHAT_TARGET_PERSON: return RGB(255, 0, 0);
    case CHAT_TARGET_QUEUE: return RGB(255, 100, 30);
    case CHAT_TARGET_DOMAIN: return RGB(255, 100, 80);
    case CHAT_TARGET_EVERYBODY: return RGB(200, 30, 30);
    default: return RGB(20, 50, 150);
    }
}

bool Contains(const CArray<int>& ids, int id)
{
    for (INT_PTR i = 0; i < ids.GetSize(); ++i)
        if (ids[i] == id)
            return true;
    return false;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgMessages, CQorResizableDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_SHOWWINDOW()
    ON_BN_CLICKED(IDC_ZUN_CHAT_SEND, &CDlgMessages::OnButtonSend)
    ON_BN_CLICKED(IDC_ZUN_CHAT_RECENT, &CDlgMessages::CacheRecentMessages)
    ON_BN_CLICKED(IDC_ZUN_CHAT_HISTORY, &CDlgMessages::OnHistory)
    ON_BN_CLICKED(IDC_ZUN_CHAT_CLEAR_MESSAGES, &CDlgMessages::OnClearMessages)
    ON_BN_CLICKED(IDC_ZUN_CHAT_CLEAR_INPUT, &CDlgMessages::OnClearInput)
    ON_BN_CLICKED(IDC_ZUN_CHAT_COPY, &CDlgMessages::OnCopyBox)
    ON_BN_CLICKED(IDC_ZUN_CHAT_TO_AGENTS, &CDlgMessages::OnAudienceAgents)
    ON_BN_CLICKED(IDC_ZUN_CHAT_TO_SUPERVISORS, &CDlgMessages::OnAudienceSupervisors)
    ON_NOTIFY(TCN_SELCHANGE, IDC_ZUN_CHAT_TABS, &CDlgMessages::OnTabChange)
    ON_COMMAND_RANGE(IDC_ZUN_CHAT_RADIO_AGENT, IDC_ZUN_CHAT_RADIO_EVERYBODY, &CDlgMessages::OnRadio)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_ZUN_CHAT_AGENTS, IDC_ZUN_CHAT_QUEUES, &CDlgMessages::OnListChange)
END_MESSAGE_MAP()

CDlgMessages::CDlgMessages(CWnd* parent, UINT id) : CQorResizableDialog(id, parent), m_dwLastRequest(::GetTickCount())
{
}

CDlgMessages::~CDlgMessages() = default;

// ------------------------------------------------------------ the host's answers

namespace {

int SendServerString(int message, const CString& text)
{
    CZunAppInterface* app = CZunUtils::GetAppInterface();
    return app ? app->SendServerString(message, text) : 0;
}

}  // namespace

void CDlgMessages::SendRequestChatTargets()
{
    SendServerString(kNetMsgChatTargetsRequest, CString());
}

CString CDlgMessages::FormatSendBody(CHAT_MESSAGE_TARGET target, int flags, int targetID, const CString& targetName,
                                     const CString& text)
{
    CString body;
    body.Format(L"%d%s%d%s%d%s%s%s%s", static_cast<int>(target), Sep1().GetString(), flags, Sep1().GetString(),
                targetID, Sep1().GetString(),
                targetName.IsEmpty() ? L" " : CUtils::ShellEncodeNETMSG(targetName).GetString(), Sep1().GetString(),
                CUtils::ShellEncodeNETMSG(text).GetString());
    return body;
}

void CDlgMessages::SendMessageTo(CHAT_MESSAGE_TARGET target, int flags, int targetID, const CString& targetName,
                                 const CString& text)
{
    SendServerString(kNetMsgSendMessage, FormatSendBody(target, flags, targetID, targetName, text));
}

int CDlgMessages::GetAgentID() { return CZunUtils::GetAgentID(); }
int CDlgMessages::IsSupervisor() { return CZunUtils::IsSupervisor(); }
BOOL CDlgMessages::IsLoggedIn() { return CZunUtils::IsLoggedIn(); }
CString CDlgMessages::GetDomain() { return CZunUtils::GetDomain(); }
CString CDlgMessages::GetAgentName() { return CZunUtils::GetAgentName(); }
CString CDlgMessages::GetConnectionString() { return CZunUtils::GetFullServerConnectionString(); }

bool CDlgMessages::CanChat(int target)
{
    boost::intrusive_ptr<CZunRights> rights(&CZunAgentRightsEx::GetInstance());
    return ::CanChatWithTarget(target, rights) != FALSE;
}

// ------------------------------------------------------------ window

void CDlgMessages::DoDataExchange(CDataExchange* pDX)
{
    CQorResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ZUN_CHAT_DISPLAY, m_display);
}

BOOL CDlgMessages::OnInitDialog()
{
    CQorResizableDialog::OnInitDialog();
    JoinSharedCoreCommandProfile(GetSafeHwnd());
    QorLoadChatMessageIcons(m_messageImages);
    if (CWnd* input = GetDlgItem(IDC_ZUN_CHAT_INPUT))
        input->SendMessage(EM_LIMITTEXT, kInputLimit);
    CHARFORMAT format{};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_COLOR;
    format.crTextColor = RGB(90, 90, 90);
    m_display.SetDefaultCharFormat(format);
    m_display.SetReadOnly(TRUE);
    auto* tabs = static_cast<CTabCtrl*>(GetDlgItem(IDC_ZUN_CHAT_TABS));
    tabs->InsertItem(0, L"Individual Chat");
    tabs->InsertItem(1, L"Broadcast Chat");
    AddAnchor(IDC_ZUN_CHAT_TABS, __RDA_LT, __RDA_RT);
    AddAnchor(IDC_ZUN_CHAT_INPUT, __RDA_LT, __RDA_RT);
    AddAnchor(IDC_ZUN_CHAT_DISPLAY, __RDA_LT, __RDA_RB);
    ShowPage(CHAT_MODE_INDIVIDUAL);
    UpdateControls();
    return TRUE;
}

void CDlgMessages::ShowPage(int mode)
{
    m_nMode = mode;
    const int individual[] = {IDC_ZUN_CHAT_RADIO_AGENT, IDC_ZUN_CHAT_AGENTS, IDC_ZUN_CHAT_RADIO_SUPERVISOR,
                              IDC_ZUN_CHAT_SUPERVISORS, IDC_ZUN_CHAT_RADIO_OWN_SUPERVISOR};
    const int broadcast[] = {IDC_ZUN_CHAT_RADIO_QUEUE, IDC_ZUN_CHAT_QUEUES, IDC_ZUN_CHAT_RADIO_DOMAIN,
                             IDC_ZUN_CHAT_DOMAINS, IDC_ZUN_CHAT_RADIO_EVERYBODY, IDC_ZUN_CHAT_TO_AGENTS,
                             IDC_ZUN_CHAT_TO_SUPERVISORS};
    for (int id : individual)
        GetDlgItem(id)->ShowWindow(mode == CHAT_MODE_INDIVIDUAL ? SW_SHOW : SW_HIDE);
    for (int id : broadcast)
        GetDlgItem(id)->ShowWindow(mode == CHAT_MODE_BROADCAST ? SW_SHOW : SW_HIDE);
    static_cast<CTabCtrl*>(GetDlgItem(IDC_ZUN_CHAT_TABS))->SetCurSel(mode);
}

void CDlgMessages::OnTabChange(NMHDR* pNMHDR, LRESULT* pResult)
{
    (void)pNMHDR;
    *pResult = 0;
    ActivateDisplay(static_cast<CTabCtrl*>(GetDlgItem(IDC_ZUN_CHAT_TABS))->GetCurSel());
}

void CDlgMessages::ActivateDisplay(int mode)
{
    if (!m_hWnd || (mode != CHAT_MODE_INDIVIDUAL && mode != CHAT_MODE_BROADCAST))
        return;
    ShowPage(mode);
    ActivateMessageTarget(mode == CHAT_MODE_INDIVIDUAL ? m_nIndividualTarget : m_nBroadcastTarget);
}

void CDlgMessages::OnRadio(UINT id)
{
    switch (id) {
    case IDC_ZUN_CHAT_RADIO_AGENT: ActivateMessageTarget(CHAT_TARGET_AGENT); break;
    case IDC_ZUN_CHAT_RADIO_SUPERVISOR: ActivateMessageTarget(CHAT_TARGET_SUPERVISOR); break;
    case IDC_ZUN_CHAT_RADIO_OWN_SUPERVISOR: ActivateMessageTarget(CHAT_TARGET_OWN_SUPERVISOR); break;
    case IDC_ZUN_CHAT_RADIO_QUEUE: ActivateMessageTarget(CHAT_TARGET_QUEUE); break;
    case IDC_ZUN_CHAT_RADIO_DOMAIN: ActivateMessageTarget(CHAT_TARGET_DOMAIN); break;
    case IDC_ZUN_CHAT_RADIO_EVERYBODY: ActivateMessageTarget(CHAT_TARGET_EVERYBODY); break;
    default: break;
    }
}

bool CDlgMessages::IsValidTarget(int target)
{
    if (!CanChat(target))
        return false;
    switch (target) {
    case CHAT_TARGET_AGENT: return Combo(IDC_ZUN_CHAT_AGENTS)->GetCount() > 0;
    case CHAT_TARGET_SUPERVISOR: return Combo(IDC_ZUN_CHAT_SUPERVISORS)->GetCount() > 0;
    case CHAT_TARGET_OWN_SUPERVISOR: return m_nOwnSupervisorID > 0;
    case CHAT_TARGET_QUEUE: return Combo(IDC_ZUN_CHAT_QUEUES)->GetCount() > 0;
    case CHAT_TARGET_DOMAIN: return Combo(IDC_ZUN_CHAT_DOMAINS)->GetCount() > 0;
    default: return true;
    }
}

void CDlgMessages::ActivateMessageTarget(CHAT_MESSAGE_TARGET target)
{
    if (!m_hWnd)
        return;
    if (m_nMode == CHAT_MODE_INDIVIDUAL) {
        const CHAT_MESSAGE_TARGET candidates[] = {target, m_nIndividualTarget, CHAT_TARGET_AGENT,
                                                  CHAT_TARGET_SUPERVISOR, CHAT_TARGET_OWN_SUPERVISOR};
        m_nIndividualTarget = CHAT_TARGET_QUEUE;
        for (CHAT_MESSAGE_TARGET c : candidates)
            if (IsValidTarget(c)) {
                m_nIndividualTarget = c;
                break;
            }
    } else {
        const CHAT_MESSAGE_TARGET candidates[] = {target, m_nBroadcastTarget, CHAT_TARGET_QUEUE, CHAT_TARGET_DOMAIN,
                                                  CHAT_TARGET_EVERYBODY};
        m_nBroadcastTarget = CHAT_TARGET_AGENT;
        for (CHAT_MESSAGE_TARGET c : candidates)
            if (IsValidTarget(c)) {
                m_nBroadcastTarget = c;
                break;
            }
    }
    UpdateControls();
}

void CDlgMessages::UpdateControls()
{
    if (!m_hWnd)
        return;
    auto enable = [this](int id, bool on) { GetDlgItem(id)->EnableWindow(on ? TRUE : FALSE); };
    auto check = [this](int id, bool on) { CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); };
    const bool r15 = CanChat(CHAT_TARGET_SUPERVISOR);
    const bool r14or15 = CanChat(CHAT_TARGET_OWN_SUPERVISOR);
    if (m_nMode == CHAT_MODE_INDIVIDUAL) {
        const bool agents = CanChat(CHAT_TARGET_AGENT) && Combo(IDC_ZUN_CHAT_AGENTS)->GetCount() > 0;
        enable(IDC_ZUN_CHAT_RADIO_AGENT, agents);
        enable(IDC_ZUN_CHAT_AGENTS, agents && m_nIndividualTarget == CHAT_TARGET_AGENT);
        const bool supervisors = r15 && Combo(IDC_ZUN_CHAT_SUPERVISORS)->GetCount() > 0;
        enable(IDC_ZUN_CHAT_RADIO_SUPERVISOR, supervisors);
        enable(IDC_ZUN_CHAT_SUPERVISORS, supervisors && m_nIndividualTarget == CHAT_TARGET_SUPERVISOR);
        enable(IDC_ZUN_CHAT_RADIO_OWN_SUPERVISOR, r14or15 && m_nOwnSupervisorID >= 0);
        check(IDC_ZUN_CHAT_RADIO_AGENT, m_nIndividualTarget == CHAT_TARGET_AGENT);
        check(IDC_ZUN_CHAT_RADIO_SUPERVISOR, m_nIndividualTarget == CHAT_TARGET_SUPERVISOR);
        check(IDC_ZUN_CHAT_RADIO_OWN_SUPERVISOR, m_nIndividualTarget == CHAT_TARGET_OWN_SUPERVISOR);
    } else {
        const bool domains = CanChat(CHAT_TARGET_DOMAIN) && Combo(IDC_ZUN_CHAT_DOMAINS)->GetCount() > 0;
        enable(IDC_ZUN_CHAT_RADIO_DOMAIN, domains);
        enable(IDC_ZUN_CHAT_DOMAINS, domains && m_nBroadcastTarget == CHAT_TARGET_DOMAIN);
        const bool queues = CanChat(CHAT_TARGET_QUEUE) && Combo(IDC_ZUN_CHAT_QUEUES)->GetCount() > 0;
        enable(IDC_ZUN_CHAT_RADIO_QUEUE, queues);
        enable(IDC_ZUN_CHAT_QUEUES, queues && m_nBroadcastTarget == CHAT_TARGET_QUEUE);
        enable(IDC_ZUN_CHAT_RADIO_EVERYBODY, CanChat(CHAT_TARGET_EVERYBODY));
        check(IDC_ZUN_CHAT_RADIO_QUEUE, m_nBroadcastTarget == CHAT_TARGET_QUEUE);
        check(IDC_ZUN_CHAT_RADIO_DOMAIN, m_nBroadcastTarget == CHAT_TARGET_DOMAIN);
        check(IDC_ZUN_CHAT_RADIO_EVERYBODY, m_nBroadcastTarget == CHAT_TARGET_EVERYBODY);
    }
    bool copy = r14or15 && m_nOwnSupervisorID >= 0;
    if (m_nMode == CHAT_MODE_INDIVIDUAL) {
        copy = copy && m_nIndividualTarget != CHAT_TARGET_OWN_SUPERVISOR;
        CComboBox* supervisors = Combo(IDC_ZUN_CHAT_SUPERVISORS);
        if (copy && m_nIndividualTarget == CHAT_TARGET_SUPERVISOR && supervisors->GetCurSel() >= 0)
            copy = static_cast<int>(supervisors->GetItemData(supervisors->GetCurSel())) != m_nOwnSupervisorID;
    } else {
        copy = copy && !(m_nBroadcastTarget == CHAT_TARGET_EVERYBODY && (m_nSendFlags & 4));
    }
    enable(IDC_ZUN_CHAT_COPY, copy);
    if (!copy)
        m_nSendFlags &= ~1;
    check(IDC_ZUN_CHAT_COPY, copy && (m_nSendFlags & 1));
    check(IDC_ZUN_CHAT_TO_AGENTS, m_nMode == CHAT_MODE_BROADCAST && (m_nSendFlags & 2));
    check(IDC_ZUN_CHAT_TO_SUPERVISORS, m_nMode == CHAT_MODE_BROADCAST && (m_nSendFlags & 4));
}

void CDlgMessages::SaveSendFlags()
{
    if (!m_hWnd)
        return;
    int flags = 0;
    if (GetDlgItem(IDC_ZUN_CHAT_COPY)->IsWindowEnabled() && IsDlgButtonChecked(IDC_ZUN_CHAT_COPY))
        flags |= 1;
    if (IsDlgButtonChecked(IDC_ZUN_CHAT_TO_AGENTS))
        flags |= 2;
    if (IsDlgButtonChecked(IDC_ZUN_CHAT_TO_SUPERVISORS))
        flags |= 4;
    if (!(flags & 6))
        flags |= 2;
    m_nSendFlags = flags;
}

void CDlgMessages::OnCopyBox()
{
    SaveSendFlags();
    UpdateControls();
}

void CDlgMessages::OnAudienceAgents()
{
    if (!IsDlgButtonChecked(IDC_ZUN_CHAT_TO_AGENTS))
        CheckDlgButton(IDC_ZUN_CHAT_TO_SUPERVISORS, BST_CHECKED);
    SaveSendFlags();
    UpdateControls();
}

void CDlgMessages::OnAudienceSupervisors()
{
    if (!IsDlgButtonChecked(IDC_ZUN_CHAT_TO_SUPERVISORS))
        CheckDlgButton(IDC_ZUN_CHAT_TO_AGENTS, BST_CHECKED);
    SaveSendFlags();
    UpdateControls();
}

// ------------------------------------------------------------ targets

void CDlgMessages::SendDataUpdateRequest()
{
    if (m_nRefreshTimer != 0)
        KillTimer(m_nRefreshTimer);
    m_nRefreshTimer = 0;
    const DWORD passed = ::GetTickCount() - m_dwLastRequest;
    if (passed > kRefreshMs - 1) {
        SendRequestChatTargets();
        m_dwLastRequest = ::GetTickCount();
    } else if (m_hWnd) {
        m_nRefreshTimer = SetTimer(kRefreshTimer, kRefreshMs - passed, nullptr);
    }
}

void CDlgMessages::PrepareDisplay()
{
    if (m_bFirstShow) {
        SendRequestChatTargets();
        m_dwLastRequest = ::GetTickCount();
        m_bFirstShow = false;
    }
    SendDataUpdateRequest();
    if (m_hWnd)
        GetDlgItem(IDC_ZUN_CHAT_SEND)->EnableWindow(TRUE);
}

void CDlgMessages::PopulateControls(const CString& users, const CString& domains, const CString& queues)
{
    for (int id : {IDC_ZUN_CHAT_AGENTS, IDC_ZUN_CHAT_SUPERVISORS, IDC_ZUN_CHAT_DOMAINS, IDC_ZUN_CHAT_QUEUES})
        Combo(id)->ResetContent();
    for (const CString& entry : Split(users, Sep2())) {
        const std::vector<CString> f = Split(entry, Sep3());
        if (f.size() < 3 || f[0].IsEmpty() || f[1].IsEmpty() || f[2].IsEmpty())
            continue;
        CString name = CUtils::ShellDecodeNETMSG(f[1]);
        if (f.size() == 4) {
            const CString extra = CUtils::ShellDecodeNETMSG(f[3]);
            if (!extra.IsEmpty())
                name.Format(L"%s [%s]", CString(name).GetString(), extra.GetString());
        }
        CComboBox* list = Combo(Number(f[2]) != 0 ? IDC_ZUN_CHAT_SUPERVISORS : IDC_ZUN_CHAT_AGENTS);
        list->SetItemData(list->AddString(name), static_cast<DWORD_PTR>(Number(f[0])));
    }
    for (const CString& part : Split(domains, Sep2()))
        if (!part.IsEmpty())
            Combo(IDC_ZUN_CHAT_DOMAINS)->AddString(CUtils::ShellDecodeNETMSG(part));
    for (const CString& part : Split(queues, Sep2())) {
        const std::vector<CString> f = Split(part, Sep3());
        if (f.size() < 2 || f[0].IsEmpty() || f[1].IsEmpty())
            continue;
        CComboBox* list = Combo(IDC_ZUN_CHAT_QUEUES);
        list->SetItemData(list->AddString(CUtils::ShellDecodeNETMSG(f[1])), static_cast<DWORD_PTR>(Number(f[0])));
    }
    for (int id : {IDC_ZUN_CHAT_AGENTS, IDC_ZUN_CHAT_SUPERVISORS, IDC_ZUN_CHAT_DOMAINS, IDC_ZUN_CHAT_QUEUES})
        if (Combo(id)->GetCount() > 0)
            Combo(id)->SetCurSel(0);
    UpdateControls();
    SaveSendFlags();
}

void CDlgMessages::OnReceivedChatTargets(const CString& body)
{
    if (!m_hWnd)
        return;
    const std::vector<CString> parts = Split(body, Sep1());
    const CString own = parts[0];
    const int sep = own.Find(Sep2());
    m_nOwnSupervisorID = Number(sep >= 0 ? own.Left(sep) : own);
    m_strOwnSupervisor = sep >= 0 ? CUtils::ShellDecodeNETMSG(own.Mid(sep + 1)) : CString();
    SetDlgItemText(IDC_ZUN_CHAT_OWN_SUPERVISOR, m_strOwnSupervisor.IsEmpty() ? CString() : L"- " + m_strOwnSupervisor);
    SaveSelection();
    PopulateControls(parts.size() > 1 ? parts[1] : CString(), parts.size() > 2 ? parts[2] : CString(),
                     parts.size() > 3 ? parts[3] : CString());
    m_dwLastRequest = ::GetTickCount();
    if (IsWindowVisible()) {
        if (m_nRefreshTimer != 0)
            KillTimer(m_nRefreshTimer);
        m_nRefreshTimer = SetTimer(kRefreshTimer, kRefreshMs, nullptr);
    }
    ActivateDisplay(m_nMode);
    LoadSelection();
}

void CDlgMessages::SaveSelection()
{
    if (!m_bSelectionLoaded || !m_hWnd)
        return;
    WriteSetting(L"LAST_FLAGS", m_nSendFlags);
    WriteSetting(L"LAST_DISP_MODE", m_nMode);
    WriteSetting(L"LAST_TARGET_INDIVIDUAL", static_cast<int>(m_nIndividualTarget));
    WriteSetting(L"LAST_TARGET_BROADCAST", static_cast<int>(m_nBroadcastTarget));
    for (const ListKey& list : kListKeys) {
        CString text;
        if (Combo(list.id)->GetCurSel() >= 0)
            Combo(list.id)->GetLBText(Combo(list.id)->GetCurSel(), text);
        WriteSetting(list.key, text);
    }
}

void CDlgMessages::LoadSelection()
{
    m_bSelectionLoaded = true;
    if (!m_hWnd)
        return;
    int flags = ReadSetting(L"LAST_FLAGS", 0);
    if (!(flags & 6))
        flags |= 2;
    m_nSendFlags = flags & 7;
    const int mode = ReadSetting(L"LAST_DISP_MODE", CHAT_MODE_INDIVIDUAL);
    // A stored target is only a first choice: one the rights or the lists
    // do not allow gives way to the next valid one.
    m_nIndividualTarget =
        static_cast<CHAT_MESSAGE_TARGET>(ReadSetting(L"LAST_TARGET_INDIVIDUAL", static_cast<int>(m_nIndividualTarget)));
    m_nBroadcastTarget =
        static_cast<CHAT_MESSAGE_TARGET>(ReadSetting(L"LAST_TARGET_BROADCAST", static_cast<int>(m_nBroadcastTarget)));
    for (const ListKey& list : kListKeys) {
        std::vector<wchar_t> buffer(kStoredTextMax, L'\0');
        ::GetPrivateProfileStringW(kSettingsSection, list.key, L"", buffer.data(), kStoredTextMax, IniPath());
        if (buffer[0] != L'\0')
            Combo(list.id)->SelectString(-1, buffer.data());
    }
    ActivateDisplay(mode == CHAT_MODE_BROADCAST ? CHAT_MODE_BROADCAST : CHAT_MODE_INDIVIDUAL);
}

void CDlgMessages::OnListChange(UINT id)
{
    for (const ListKey& list : kListKeys)
        if (list.id == static_cast<int>(id)) {
            CString text;
            if (Combo(list.id)->GetCurSel() >= 0)
                Combo(list.id)->GetLBText(Combo(list.id)->GetCurSel(), text);
            WriteSetting(list.key, text);
        }
    // The own supervisor chosen in the list takes no copy of its own message.
    if (static_cast<int>(id) == IDC_ZUN_CHAT_SUPERVISORS)
        UpdateControls();
}

void CDlgMessages::OpenChatTo(CHAT_MESSAGE_TARGET target, int listID, int entityID)
{
    if (!m_hWnd)
        return;
    if (!IsWindowVisible() && IsRunningUIMode())
        ShowWindow(SW_SHOW);
    const int mode = target >= CHAT_TARGET_QUEUE ? CHAT_MODE_BROADCAST : CHAT_MODE_INDIVIDUAL;
    if (mode == CHAT_MODE_BROADCAST)
        m_nBroadcastTarget = target;
    else
        m_nIndividualTarget = target;
    ActivateDisplay(mode);
    if (listID != 0) {
        CComboBox* list = Combo(listID);
        int found = -1;
        for (int i = 0; i < list->GetCount() && found < 0; ++i)
            if (static_cast<int>(list->GetItemData(i)) == entityID)
                found = i;
        list->SetCurSel(found);
        UpdateControls();
    }
    GetDlgItem(IDC_ZUN_CHAT_INPUT)->SetFocus();
}

void CDlgMessages::SendMessageToAgent(int agentID)
{
    if (CanChat(CHAT_TARGET_AGENT))
        OpenChatTo(CHAT_TARGET_AGENT, IDC_ZUN_CHAT_AGENTS, agentID);
}

void CDlgMessages::SendMessageToSupervisor(int supervisorID)
{
    if (CanChat(CHAT_TARGET_SUPERVISOR))
        OpenChatTo(CHAT_TARGET_SUPERVISOR, IDC_ZUN_CHAT_SUPERVISORS, supervisorID);
}

void CDlgMessages::SendMessageToQueue(int queueID)
{
    if (CanChat(CHAT_TARGET_QUEUE))
        OpenChatTo(CHAT_TARGET_QUEUE, IDC_ZUN_CHAT_QUEUES, queueID);
}

void CDlgMessages::SendMessageToEverybody()
{
    if (!CanChat(CHAT_TARGET_EVERYBODY) || !m_hWnd)
        return;
    OpenChatTo(CHAT_TARGET_EVERYBODY, 0, -1);
    // Everybody at once: both audiences ticked, the stored flags untouched.
    for (int id : {IDC_ZUN_CHAT_RADIO_AGENT, IDC_ZUN_CHAT_RADIO_SUPERVISOR, IDC_ZUN_CHAT_RADIO_OWN_SUPERVISOR,
                   IDC_ZUN_CHAT_RADIO_QUEUE, IDC_ZUN_CHAT_RADIO_DOMAIN, IDC_ZUN_CHAT_RADIO_EVERYBODY})
        CheckDlgButton(id, BST_UNCHECKED);
    CheckDlgButton(IDC_ZUN_CHAT_RADIO_EVERYBODY, BST_CHECKED);
    CheckDlgButton(IDC_ZUN_CHAT_TO_AGENTS, BST_CHECKED);
    CheckDlgButton(IDC_ZUN_CHAT_TO_SUPERVISORS, BST_CHECKED);
}

void CDlgMessages::OnChatRightsChanged()
{
    if (m_hWnd)
        UpdateControls();
}

BOOL CDlgMessages::PreTranslateMessage(MSG* pMsg)
{
    // The input keeps Enter for new lines; Ctrl+Enter sends.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && (::GetKeyState(VK_CONTROL) & 0x8000)) {
        CWnd* input = GetDlgItem(IDC_ZUN_CHAT_INPUT);
        if (input && pMsg->hwnd == input->GetSafeHwnd()) {
            PostMessage(WM_COMMAND, IDOK, 0);
            return TRUE;
        }
    }
    return CQorResizableDialog::PreTranslateMessage(pMsg);
}

// ------------------------------------------------------------ sending

void CDlgMessages::OnButtonSend()
{
    CString text;
    GetDlgItemText(IDC_ZUN_CHAT_INPUT, text);
    text.Trim();
    if (text.IsEmpty()) {
        AfxMessageBox(LoadSharedCoreString(IDS_ZUN_CHAT_EMPTY, L"Cannot send an empty message"), MB_OK | MB_ICONERROR);
        GetDlgItem(IDC_ZUN_CHAT_INPUT)->SetFocus();
        return;
    }
    SetDlgItemText(IDC_ZUN_CHAT_INPUT, L"");
    CAgentMessagePtr message(new CAgentMessage(0));
    message->SetMessage(text);
    CHAT_MESSAGE_TARGET target;
    int targetID = -1;
    CString targetName;
    auto selected = [this](int id, int& itemData, CString& itemText) {
        CComboBox* list = Combo(id);
        const int index = list->GetCurSel();
        if (index < 0)
            return;
        itemData = static_cast<int>(list->GetItemData(index));
        list->GetLBText(index, itemText);
    };
    if (m_nMode == CHAT_MODE_INDIVIDUAL) {
        target = m_nIndividualTarget;
        if (target > 119) {
            ::MessageBeep(MB_ICONWARNING);
            return;
        }
        if (target == CHAT_TARGET_AGENT)
            selected(IDC_ZUN_CHAT_AGENTS, targetID, targetName);
        else if (target == CHAT_TARGET_SUPERVISOR)
            selected(IDC_ZUN_CHAT_SUPERVISORS, targetID, targetName);
        else {
            targetID = m_nOwnSupervisorID;
            targetName = m_strOwnSupervisor;
        }
    } else {
        target = m_nBroadcastTarget;
        if (target < 120) {
            ::MessageBeep(MB_ICONWARNING);
            return;
        }
        if (target == CHAT_TARGET_QUEUE) {
            selected(IDC_ZUN_CHAT_QUEUES, targetID, targetName);
        } else if (target == CHAT_TARGET_DOMAIN) {
            int unused = -1;
            selected(IDC_ZUN_CHAT_DOMAINS, unused, targetName);
        } else {
            targetName = LoadSharedCoreString(IDS_ZUN_CHAT_EVERYBODY, L"Everybody");
        }
    }
    message->SetChatTarget(target);
    message->SetTargetID(targetID);
    message->SetTargetName(targetName);
    message->SetFlags(m_nSendFlags);
    SendMessageTo(target, m_nSendFlags, targetID, targetName, text);
    if (m_nSendFlags & 1) {
        message->SetCCID(m_nOwnSupervisorID);
        message->SetCCName(m_strOwnSupervisor);
    }
    message->SetColor(L"RGB=30 150 30");
    message->SetSourceName(LoadSharedCoreString(IDS_ZUN_CHAT_YOU, L"You"));
    message->GetTargetIDs().RemoveAll();
    message->GetTargetIDs().Add(targetID);
    message->SetSendDate(CQorTime::GetCurrentTime());
    DisplayMessage(message, 1);
    GetDlgItem(IDC_ZUN_CHAT_SEND)->EnableWindow(FALSE);
    if (m_nSendPauseTimer != 0)
        KillTimer(m_nSendPauseTimer);
    m_nSendPauseTimer = SetTimer(kSendPauseTimer, 500, nullptr);
}

// ------------------------------------------------------------ receiving and display

void CDlgMessages::OnReceivedIndividualMessage(const CString& body)
{
    CAgentMessagePtr message = CAgentMessages::GetInstance().ReceiveIndividualMessage(body);
    if (!message)
        return;
    const int me = GetAgentID();
    message->GetTargetIDs().RemoveAll();
    message->GetTargetIDs().Add(message->GetCCID() == me ? -1 : me);
    DisplayMessage(message, 1);
}

void CDlgMessages::SendRequestOfflineMessages(int keep)
{
    CString waiting;
    if (!CacheOfflineMessages(GetAgentID(), GetConnectionString(), keep, waiting))
        return;
    CStringArray parts;
    CUtils::SplitString(waiting, GetSeparator1W(), parts, FALSE);
    for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
        CAgentMessagePtr message = CAgentMessages::GetInstance().ReceiveOfflineMessage(parts[i]);
        if (!message)
            continue;
        message->SetCCName(L" ");
        message->GetTargetIDs().Add(GetAgentID());
        DisplayMessage(message, 1);
    }
}

void CDlgMessages::CacheRecentMessages()
{
    if (CAgentMessages::GetInstance().ReceiveRecentMessages(GetAgentID(), GetConnectionString(), nullptr))
        DisplayMessages();
}

void CDlgMessages::OnReceivedRecentMessages(const CString& body)
{
    CStringArray parts;
    CUtils::SplitString(body, GetSeparator1W(), parts, FALSE);
    for (INT_PTR i = 0; i < parts.GetSize(); ++i)
        CAgentMessages::GetInstance().ReceiveRecentMessage(parts[i]);
    DisplayMessages();
}

CDlgMessageHistory* CDlgMessages::GetHistoryWindow() const
{
    // The window frees itself when it goes (with this one, as its owner).
    return m_hHistory != nullptr && ::IsWindow(m_hHistory) ? m_pHistory : nullptr;
}

void CDlgMessages::OnHistory()
{
    if (CDlgMessageHistory* history = GetHistoryWindow()) {
        history->ShowWindow(history->IsWindowVisible() ? SW_HIDE : SW_SHOW);
        return;
    }
    auto* history = new CDlgMessageHistory(GetAgentID(), GetConnectionString(), CDlgMessageHistory::SGetID(), this);
    if (!history->Create(CDlgMessageHistory::SGetID(), this))
        return;
    m_pHistory = history;
    m_hHistory = history->GetSafeHwnd();
    if (IsRunningUIMode())
        history->ShowWindow(SW_SHOW);
}

void CDlgMessages::OnReceivedHistoryMessages(const CString& body)
{
    if (CDlgMessageHistory* history = GetHistoryWindow())
        history->OnReceiveHistory(body);
}

void CDlgMessages::DisplayMessage(const CString& sender, const CString& text)
{
    CAgentMessagePtr message(new CAgentMessage(0));
    message->SetSourceName(sender);
    message->SetTargetName(GetAgentName());
    message->GetTargetIDs().Add(GetAgentID());
    message->SetMessage(text);
    message->SetChatTarget(CHAT_TARGET_AGENT);
    message->SetSendDate(CQorTime::GetCurrentTime());
    DisplayMessage(message, 1);
}

bool CDlgMessages::MustReceiveBroadcastMessage(const CAgentMessage& m)
{
    const int me = GetAgentID();
    const int audience = IsSupervisor() ? 4 : 2;
    if (m.GetFlags() & audience) {
        switch (m.GetChatTarget()) {
        case CHAT_TARGET_QUEUE:
            return Contains(m.GetTargetIDs(), me);
        case CHAT_TARGET_DOMAIN:
            if (m.GetTargetName().CompareNoCase(GetDomain()) == 0)
                return true;
            break;
        case CHAT_TARGET_EVERYBODY:
            return true;
        default:
            break;
        }
    }
    if ((m.GetChatTarget() == CHAT_TARGET_AGENT || m.GetChatTarget() == CHAT_TARGET_SUPERVISOR) && me >= 0 &&
        Contains(m.GetTargetIDs(), me))
        return true;
    return m.GetCCID() >= 0 && m.GetCCID() == me;
}

void CDlgMessages::OnReceivedBroadcastMessage(const CAgentMessagePtr& message)
{
    if (message && MustReceiveBroadcastMessage(*message))
        DisplayMessage(message, 1);
}

CString CDlgMessages::FormatHeader(const CAgentMessage& m)
{
    const int me = GetAgentID();
    const CString you = LoadSharedCoreString(IDS_ZUN_CHAT_YOU, L"You");
    int ccID = m.GetCCID();
    CString targetText;
    const int target = m.GetChatTarget();
    if (target >= CHAT_TARGET_AGENT && target <= CHAT_TARGET_PERSON) {
        const CArray<int>& ids = m.GetTargetIDs();
        bool isMe = ids.GetSize() == 0 ? m.GetTargetID() == me : Contains(ids, me);
        if (ids.GetSize() > 0 && Contains(ids, ccID))
            ccID = -1;
        targetText = isMe ? you : m.GetTargetName();
    } else if (target == CHAT_TARGET_QUEUE || target == CHAT_TARGET_DOMAIN) {
        targetText = target == CHAT_TARGET_QUEUE ? LoadSharedCoreString(IDS_ZUN_CHAT_QUEUE, L"Queue")
                                                 : LoadSharedCoreString(IDS_ZUN_CHAT_DOMAIN, L"Domain");
        CString name;
        name.Format(L" '%s'", m.GetTargetName().GetString());
        targetText += name;
    } else {
        targetText = LoadSharedCoreString(IDS_ZUN_CHAT_EVERYBODY, L"Everybody");
    }
    if (target >= CHAT_TARGET_QUEUE) {
        if (!(m.GetFlags() & 4))
            targetText += L" - " + LoadSharedCoreString(IDS_ZUN_CHAT_ONLY_AGENTS, L"Only Agents");
        else if (!(m.GetFlags() & 2))
            targetText += L" - " + LoadSharedCoreString(IDS_ZUN_CHAT_ONLY_SUPERVISORS, L"Only Supervisors");
    }
    const CString sender = m.GetSourceID() == me && me >= 0 ? you : m.GetSourceName();
    CString header;
    header.Format(LoadSharedCoreString(IDS_ZUN_CHAT_WROTE_TO, L"%s wrote to %s"), sender.GetString(),
                  targetText.GetString());
    if (ccID >= 0) {
        const CString copy = ccID == me ? you : m.GetCCName();
        if (!copy.IsEmpty()) {
            CString copyText;
            copyText.Format(LoadSharedCoreString(IDS_ZUN_CHAT_COPY_TO, L"Copy to %s"), copy.GetString());
            header += L", " + copyText;
        }
    }
    return header;
}

BOOL CDlgMessages::IsAutoPopup()
{
    // The application interface offers no auto-popup choice: a new message
    // shows and flashes the window rather than raising it over others.
    return FALSE;
}

void CDlgMessages::DisplayMessage(const CAgentMessagePtr& message, int isNew)
{
    if (!message || !IsLoggedIn() || !m_display.GetSafeHwnd())
        return;
    const int target = message->GetChatTarget();
    if (target < CHAT_TARGET_AGENT || (target > CHAT_TARGET_PERSON && target < CHAT_TARGET_QUEUE) ||
        target > CHAT_TARGET_EVERYBODY)
        return;
    if (IsRunningUIMode()) {
        // A broadcast never raises the window over the user's work.
        const bool raise = isNew && target < CHAT_TARGET_QUEUE && IsAutoPopup();
        if (raise && !IsWindowVisible())
            ShowWindow(SW_SHOW);
        CUtils::BringWindowToTop(m_hWnd, raise ? FALSE : TRUE);
    }
    QorAppendChatMessage(m_display, *message, FormatHeader(*message), DefaultColor(target), &m_messageImages,
                         message->IsOffline() ? 1 : 0);
}

void CDlgMessages::DisplayMessages()
{
    if (!m_display.GetSafeHwnd())
        return;
    m_display.SetWindowText(L"");
    CAgentMessages& store = CAgentMessages::GetInstance();
    for (INT_PTR i = 0; i < store.GetSize(); ++i)
        DisplayMessage(store[i], 0);
}

void CDlgMessages::OnClearMessages()
{
    CAgentMessages::GetInstance().RemoveAll();
    m_display.SetWindowText(L"");
    GetDlgItem(IDC_ZUN_CHAT_INPUT)->SetFocus();
}

void CDlgMessages::OnClearInput()
{
    SetDlgItemText(IDC_ZUN_CHAT_INPUT, L"");
    GetDlgItem(IDC_ZUN_CHAT_INPUT)->SetFocus();
}

void CDlgMessages::Reset()
{
    if (m_hWnd) {
        ShowWindow(SW_HIDE);
        OnClearMessages();
        SetDlgItemText(IDC_ZUN_CHAT_INPUT, L"");
        SetDlgItemText(IDC_ZUN_CHAT_OWN_SUPERVISOR, L"");
    }
    StopTimers();
    m_dwLastRequest = ::GetTickCount();
}

void CDlgMessages::StopTimers()
{
    if (m_hWnd) {
        if (m_nRefreshTimer != 0)
            KillTimer(m_nRefreshTimer);
        if (m_nSendPauseTimer != 0)
            KillTimer(m_nSendPauseTimer);
    }
    m_nRefreshTimer = m_nSendPauseTimer = 0;
}

void CDlgMessages::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kRefreshTimer) {
        SendDataUpdateRequest();
    } else if (nIDEvent == kSendPauseTimer) {
        KillTimer(kSendPauseTimer);
        m_nSendPauseTimer = 0;
        GetDlgItem(IDC_ZUN_CHAT_SEND)->EnableWindow(TRUE);
    } else {
        CQorResizableDialog::OnTimer(nIDEvent);
    }
}

void CDlgMessages::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CQorResizableDialog::OnShowWindow(bShow, nStatus);
    if (bShow)
        PrepareDisplay();
    else
        StopTimers();
}

void CDlgMessages::OnDestroy()
{
    StopTimers();
    SaveSelection();
    LeaveSharedCoreCommandProfile(GetSafeHwnd());
    CQorResizableDialog::OnDestroy();
}
