#pragma once
// The system-settings sheet: one page per group of the centre's settings
// record, all editing a copy of it. The caller reads the edited copy and the
// fail-over actions after the sheet closes, and stores them itself.
#include "platform/collections.h"
#include "sharedcore/settings/systemsettings.h"
#include "uilists/widgets/dlgsettings.h"

enum DlgSystemSettingsPageID : int {
    DSS_PAGE_GENERAL = 0,
    DSS_PAGE_SERVER = 1,
    DSS_PAGE_FAILOVER = 2,
    DSS_PAGE_CALL_DISTRIBUTION = 3,
    DSS_PAGE_DNC = 4,
    DSS_PAGE_TELEPHONY = 5,
    DSS_PAGE_SERVER_LOG = 6,
    DSS_PAGE_VIDEO = 7,
    DSS_PAGE_RTC = 8,
    DSS_PAGE_WORKFORCE = 9,
    DSS_PAGE_AGENT_STATE = 10,
    DSS_PAGE_LDAP_PROFILES = 11,
    DSS_PAGE_COUNT = 12,
};

class CDlgSystemSettings : public CDlgQorSettingsBase
{
public:
    struct PageEntry {
        DlgSystemSettingsPageID m_id;
        CString m_strName;
        UINT m_nCaptionID;  // 0: the name is the caption
        UINT m_nTemplateID;
        bool m_bReadOnly = false;
        bool m_bVisible = true;
    };

    // The fourth argument is accepted for the callers' sake and not used.
    CDlgSystemSettings(int readOnly, const CSystemSettings& settings, CWnd* parent, int unused = 0);

    const CSystemSettings& GetEditedSystemSettings() const { return m_settings; }
    // The servers to remove from the cluster and the server to activate (0: none).
    void GetFOActions(CArray<WORD, WORD>& remove, WORD& activate) const;

    // Take effect only before the sheet is shown.
    bool IsPageVisible(DlgSystemSettingsPageID id) const;
    void SetPageVisible(DlgSystemSettingsPageID id, bool visible);
    bool IsPageReadOnly(DlgSystemSettingsPageID id) const;
    void SetPageReadOnly(DlgSystemSettingsPageID id, bool readOnly);

    // The page object for an entry, not yet created; null for an unknown id.
    virtual CDlgQorSettingsPageBase* AllocPage(DlgSystemSettingsPageID id);
    // The navigation caption of an entry.
    CString GetPageCaption(DlgSystemSettingsPageID id) const;

protected:
    void CreatePages() override;
    BOOL OnInitDialog() override;
    PageEntry* Entry(DlgSystemSettingsPageID id);
    const PageEntry* Entry(DlgSystemSettingsPageID id) const;

    CSystemSettings m_settings;
    CArray<WORD, WORD> m_arrRemoveServers;
    WORD m_wActivateServer = 0;
    PageEntry m_pages[DSS_PAGE_COUNT];
};
