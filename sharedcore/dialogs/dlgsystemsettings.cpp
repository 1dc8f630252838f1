#include "sharedcore/dialogs/dlgsystemsettings.h"

#include "platform/ui/extcmdicon.h"
#include "platform/ui/profuis.h"
#include "platform/ui/resources.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/dialogs/dlgagentstate.h"
#include "sharedcore/dialogs/dlgdncpage.h"
#include "sharedcore/dialogs/dlgfailoverpage.h"
#include "sharedcore/dialogs/dlgldapprofiles.h"
#include "sharedcore/dialogs/dlgrtcpage.h"
#include "sharedcore/dialogs/dlgsystemsettingspage.h"
#include "sharedcore/dialogs/dlgvideopage.h"
#include "sharedcore/dialogs/dlgworkforcepage.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

void DisableChildren(CWnd* page)
{
    for (CWnd* child = page->GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT))
        child->EnableWindow(FALSE);
}

}  // namespace

CDlgSystemSettings::CDlgSystemSettings(int readOnly, const CSystemSettings& settings, CWnd* parent, int)
    : CDlgQorSettingsBase(CDlgQorSettingsBase::GetID(), readOnly, parent), m_settings(settings),
      m_pages{
          {DSS_PAGE_GENERAL, L"General", 0, IDD_ZUN_SS_GENERAL},
          {DSS_PAGE_SERVER, L"Server Settings", 0, IDD_ZUN_SS_SERVER},
          {DSS_PAGE_FAILOVER, L"Failover", 0, IDD_ZUN_SS_FAILOVER},
          {DSS_PAGE_CALL_DISTRIBUTION, L"Call Distribution", 0, IDD_ZUN_SS_CALL_DISTRIBUTION},
          {DSS_PAGE_DNC, L"Do Not Call", 0, IDD_ZUN_SS_DNC},
          {DSS_PAGE_TELEPHONY, L"Telephony Settings", 0, IDD_ZUN_SS_TELEPHONY},
          {DSS_PAGE_SERVER_LOG, L"Server Log Settings", 0, IDD_ZUN_SS_SERVER_LOG},
          {DSS_PAGE_VIDEO, L"Video Settings", 0, IDD_ZUN_SS_VIDEO},
          {DSS_PAGE_RTC, L"Embeded SoftPhone", 0, IDD_ZUN_SS_RTC},
          {DSS_PAGE_WORKFORCE, L"Workforce Settings", 0, IDD_ZUN_SS_WORKFORCE},
          {DSS_PAGE_AGENT_STATE, L"Agent State", 0, IDD_ZUN_SS_AGENT_STATE},
          {DSS_PAGE_LDAP_PROFILES, L"LDAP Profiles", IDS_ZUN_LDAP_PROFILES, IDD_ZUN_SS_LDAP_PROFILES},
      }
{
    m_nIconID = IDI_ZUN_SYSTEM_SETTINGS;
}

CDlgSystemSettings::PageEntry* CDlgSystemSettings::Entry(DlgSystemSettingsPageID id)
{
    return id >= 0 && id < DSS_PAGE_COUNT ? &m_pages[id] : nullptr;
}

const CDlgSystemSettings::PageEntry* CDlgSystemSettings::Entry(DlgSystemSettingsPageID id) const
{
    return id >= 0 && id < DSS_PAGE_COUNT ? &m_pages[id] : nullptr;
}

bool CDlgSystemSettings::IsPageVisible(DlgSystemSettingsPageID id) const
{
    const PageEntry* entry = Entry(id);
    return entry != nullptr && entry->m_bVisible;
}

void CDlgSystemSettings::SetPageVisible(DlgSystemSettingsPageID id, bool visible)
{
    if (PageEntry* entry = Entry(id))
        entry->m_bVisible = visible;
}

bool CDlgSystemSettings::IsPageReadOnly(DlgSystemSettingsPageID id) const
{
    const PageEntry* entry = Entry(id);
    return entry != nullptr && entry->m_bReadOnly;
}

void CDlgSystemSettings::SetPageReadOnly(DlgSystemSettingsPageID id, bool readOnly)
{
    if (PageEntry* entry = Entry(id))
        entry->m_bReadOnly = readOnly;
}

void CDlgSystemSettings::GetFOActions(CArray<WORD, WORD>& remove, WORD& activate) const
{
    remove.Copy(m_arrRemoveServers);
    activate = m_wActivateServer;
}

CString CDlgSystemSettings::GetPageCaption(DlgSystemSettingsPageID id) const
{
    const PageEntry* entry = Entry(id);
    if (entry == nullptr)
        return CString();
    return entry->m_nCaptionID != 0 ? LoadSharedCoreString(entry->m_nCaptionID, entry->m_strName) : entry->m_strName;
}

CDlgQorSettingsPageBase* CDlgSystemSettings::AllocPage(DlgSystemSettingsPageID id)
{
    const PageEntry* entry = Entry(id);
    if (entry == nullptr)
        return nullptr;
    const UINT templateId = entry->m_nTemplateID;
    const bool readOnly = entry->m_bReadOnly;
    switch (id) {
    case DSS_PAGE_GENERAL:
    case DSS_PAGE_SERVER:
    case DSS_PAGE_CALL_DISTRIBUTION:
    case DSS_PAGE_TELEPHONY:
    case DSS_PAGE_SERVER_LOG:
        return new CDlgSystemSettingsPage(&m_settings, templateId, this, readOnly);
    case DSS_PAGE_FAILOVER:
        return new CDlgFailOverPage(&m_settings.m_FailoverSettings, &m_arrRemoveServers, &m_wActivateServer, templateId,
                                    this, readOnly);
    case DSS_PAGE_DNC:
        return new CDlgDNCPage(&m_settings, templateId, this, readOnly);
    case DSS_PAGE_VIDEO:
        return new CDlgVideoPage(&m_settings.m_VideoSettings, templateId, this, readOnly);
    case DSS_PAGE_RTC:
        return new CDlgRTCPage(&m_settings.m_RTCSettings, templateId, this, readOnly);
    case DSS_PAGE_WORKFORCE:
        return new CDlgWorkforcePage(&m_settings.m_WFMSettings, templateId, this, readOnly);
    case DSS_PAGE_AGENT_STATE:
        return new CDlgAgentState(&m_settings, templateId, this, readOnly);
    case DSS_PAGE_LDAP_PROFILES:
        return new CDlgLDAPProfiles(m_settings.m_ADSettings.m_arrLDAPProfiles, templateId, this, readOnly);
    default:
        return nullptr;
    }
}

void CDlgSystemSettings::CreatePages()
{
    CExtCmdIcon icon;
    if (HICON handle = platform::ui::LoadIconResource(IDI_ZUN_SYSTEM_SETTINGS, 16, 16))
        icon.AssignFromHICON(handle, true);
    for (const PageEntry& entry : m_pages) {
        // Without its template a page could never become the window that owns it.
        if (!entry.m_bVisible || platform::ui::FindDialogTemplate(entry.m_nTemplateID) == nullptr)
            continue;
        CDlgQorSettingsPageBase* page = AllocPage(entry.m_id);
        // A page whose window was made and then failed freed itself with it.
        if (page == nullptr || !page->Create(entry.m_nTemplateID, this))
            continue;
        m_pageList.AddIcon(icon, GetPageCaption(entry.m_id), page->GetSafeHwnd());
        if (entry.m_bReadOnly)
            DisableChildren(page);
    }
}

BOOL CDlgSystemSettings::OnInitDialog()
{
    CDlgQorSettingsBase::OnInitDialog();
    SetWindowText(LoadSharedCoreString(IDS_ZUN_SYSTEM_SETTINGS, L"System Settings"));
    SetIcon(platform::ui::LoadIconResource(IDI_ZUN_SYSTEM_SETTINGS, 32, 32), TRUE);
    SetIcon(platform::ui::LoadIconResource(IDI_ZUN_SYSTEM_SETTINGS, 16, 16), FALSE);
    return TRUE;
}
