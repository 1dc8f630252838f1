// The plain-value system-settings pages: unit conversions and silent clamps
// on loading and saving, range-checked values refused with the standard
// message and the focus on the bad control, the leave-the-page checks with
// their messages, and read-only pages.
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgsystemsettingspage.h"

namespace {

namespace t = platform::ui::testing;

class Host : public CWnd
{
public:
    Host() { CreateEx(0, AfxRegisterWndClass(0), L"sheet", WS_POPUP | WS_VISIBLE, CRect(0, 0, 700, 500), nullptr, 0); }
    ~Host() override { DestroyWindow(); }
};

class SettingsPageTest : public UiTest
{
protected:
    // The page belongs to its window: DestroyWindow frees it.
    CDlgSystemSettingsPage* Open(UINT id, bool readOnly = false)
    {
        auto* page = new CDlgSystemSettingsPage(&settings, id, &host, readOnly);
        EXPECT_TRUE(page->Create(id, &host));
        return page;
    }
    static CString Text(CWnd& page, int id)
    {
        CString text;
        page.GetDlgItemText(id, text);
        return text;
    }
    static void Select(CWnd& page, int id, int data)
    {
        auto* combo = static_cast<CComboBox*>(page.GetDlgItem(id));
        for (int i = 0; i < combo->GetCount(); ++i)
            if (static_cast<int>(combo->GetItemData(i)) == data)
                combo->SetCurSel(i);
    }
    Host host;
    CSystemSettings settings;
};

TEST_F(SettingsPageTest, LoadingShowsWholeUnitsAndClampsTheStoredValuesSilently)
{
    settings.m_ServerSettings.m_dwMaxCachedSize = 524288000;   // 500 MB
    settings.m_ServerSettings.m_nPredictiveVolumeMax = 1500;
    settings.m_ServerSettings.m_dwMinRecConvFreeSpace = 1000;  // below 1 GB
    settings.m_ServerSettings.m_dwIntervalToCheckFileModified = 61999;
    auto page = Open(IDD_ZUN_SS_SERVER);
    EXPECT_EQ(Text(*page, 1160), CString(L"512000"));
    EXPECT_EQ(settings.m_ServerSettings.m_dwMaxCachedSize, 419430400u);
    EXPECT_EQ(Text(*page, 1269), CString(L"1"));
    EXPECT_EQ(settings.m_ServerSettings.m_nPredictiveVolumeMax, 1000);
    EXPECT_EQ(settings.m_ServerSettings.m_dwMinRecConvFreeSpace, 1073741824u);
    EXPECT_EQ(Text(*page, 1163), CString(L"61"));
    EXPECT_EQ(settings.m_ServerSettings.m_dwIntervalToCheckFileModified, 61000u);
    EXPECT_TRUE(messageBoxes.empty());
    // Saving the unchanged page keeps the clamped value.
    ASSERT_TRUE(page->UpdateData(TRUE));
    EXPECT_EQ(settings.m_ServerSettings.m_dwMaxCachedSize, 419430400u);
    page->DestroyWindow();
}

TEST_F(SettingsPageTest, SavingConvertsBackAndRefusesValuesOutOfRange)
{
    struct Case {
        int id;
        const wchar_t* typed;
        bool accepted;
    };
    const Case cases[] = {
        {1269, L"999", true},  {1269, L"0", false},   {1269, L"1000", false}, {1270, L"10", true},
        {1270, L"9", false},   {1270, L"10001", false}, {1268, L"4095", true}, {1268, L"4096", false},
        {1160, L"abc", false}, {1161, L"2000000000", true},
    };
    for (const Case& c : cases) {
        settings = CSystemSettings();
        auto page = Open(IDD_ZUN_SS_SERVER);
        messageBoxes.clear();
        page->SetDlgItemText(c.id, c.typed);
        const BOOL saved = page->UpdateData(TRUE);
        EXPECT_EQ(saved != FALSE, c.accepted) << c.id << " " << CStringA(c.typed).GetString();
        if (!c.accepted) {
            EXPECT_EQ(messageBoxes.size(), 1u) << c.id;
            EXPECT_EQ(::GetFocus(), page->GetDlgItem(c.id)->m_hWnd) << c.id;
        }
        page->DestroyWindow();
    }
    // Accepted values land converted and clamped.
    settings = CSystemSettings();
    auto page = Open(IDD_ZUN_SS_SERVER);
    page->SetDlgItemText(1269, L"25");
    page->SetDlgItemText(1161, L"2000000000");
    page->SetDlgItemText(1164, L"3");
    ASSERT_TRUE(page->UpdateData(TRUE));
    EXPECT_EQ(settings.m_ServerSettings.m_nPredictiveVolumeMax, 25000);
    EXPECT_EQ(settings.m_ServerSettings.m_dwMaxFileSizeToCache, 14745600u) << "clamped, never wrapped";
    EXPECT_EQ(settings.m_ServerSettings.m_dwForceGarbageCheckInterval, 180000u);
    page->DestroyWindow();
}

TEST_F(SettingsPageTest, LeavingThePageChecksItsValues)
{
    struct Case {
        UINT page;
        int id;
        const wchar_t* typed;
        const wchar_t* message;
    };
    const Case cases[] = {
        {IDD_ZUN_SS_SERVER_LOG, 1148, L"-1", L"Keep logs value has to be greater than 0!"},
        {IDD_ZUN_SS_SERVER_LOG, 1148, L"0", nullptr},
        {IDD_ZUN_SS_SERVER, 1162, L"241", L"The max size to keep in cache has to be between 0 and 240!"},
        {IDD_ZUN_SS_SERVER, 1161, L"14401", L"The max file size to cache has to be between 0 and 14400!"},
        {IDD_ZUN_SS_SERVER, 1163, L"301", L"The interval to check modified file has to be between 0 and 300 secs!"},
        {IDD_ZUN_SS_SERVER, 1164, L"16", L"The interval to force run garbage collector has to be between 0 and 15 min!"},
        {IDD_ZUN_SS_SERVER, 1268, L"500", L"Minimum free space for recordings cannot be less than 1024 MB!"},
        {IDD_ZUN_SS_CALL_DISTRIBUTION, 1149, L"60001", L"Min agent available time has to be between 0 and 60000 milliseconds!"},
        {IDD_ZUN_SS_CALL_DISTRIBUTION, 1149, L"60000", nullptr},
    };
    for (const Case& c : cases) {
        settings = CSystemSettings();
        auto page = Open(c.page);
        page->SetDlgItemText(c.id, c.typed);
        CString message;
        EXPECT_EQ(page->CheckValidData(message), c.message == nullptr) << c.id << " " << CStringA(c.typed).GetString();
        if (c.message) {
            EXPECT_EQ(message, CString(c.message));
        }
        page->DestroyWindow();
    }
}

TEST_F(SettingsPageTest, StereoVoxIsRefusedAndListsWriteTheirItemData)
{
    auto page = Open(IDD_ZUN_SS_GENERAL);
    Select(*page, 1403, 1);
    Select(*page, 1406, 0);
    CString message;
    EXPECT_FALSE(page->CheckValidData(message));
    EXPECT_EQ(message, CString(L"Stereo VOX record NOT supported!"));
    Select(*page, 1406, 1);
    EXPECT_TRUE(page->CheckValidData(message));
    Select(*page, 1402, 3);
    ASSERT_TRUE(page->UpdateData(TRUE));
    EXPECT_EQ(settings.m_GeneralSettings.m_nDefaultRecType, 1);
    EXPECT_EQ(settings.m_GeneralSettings.m_nDefaultRecFormat, 1);
    EXPECT_EQ(settings.m_GeneralSettings.m_AllowUDPDetection, 3);
    page->DestroyWindow();

    auto distribution = Open(IDD_ZUN_SS_CALL_DISTRIBUTION);
    auto* action = static_cast<CComboBox*>(distribution->GetDlgItem(1150));
    CString first;
    action->GetLBText(0, first);
    EXPECT_EQ(first, CString(L"Force Log Off"));
    EXPECT_EQ(static_cast<int>(action->GetItemData(0)), 1);
    distribution->DestroyWindow();
}

TEST_F(SettingsPageTest, AReadOnlyPageDisablesItsControls)
{
    auto page = Open(IDD_ZUN_SS_TELEPHONY, true);
    for (int id : {1158, 1159, 1472})
        EXPECT_FALSE(page->GetDlgItem(id)->IsWindowEnabled()) << id;
    page->DestroyWindow();
}

}  // namespace
