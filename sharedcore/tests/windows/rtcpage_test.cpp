// The soft-phone page: preferred names first, checked and in their stored
// order, with the stations' device counts (exact names once, otherwise the
// devices whose names hold the text in any case), the stations' other
// devices unchecked after them, and OK keeping only the checked names.
#include <filesystem>

#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/dialogs/dlgrtcpage.h"

namespace {

namespace t = platform::ui::testing;

CSystemInfo Station(std::initializer_list<const wchar_t*> speakers, std::initializer_list<const wchar_t*> microphones)
{
    CSystemInfo station;
    for (const wchar_t* name : speakers) {
        CSystemInfo::AudioDevice device;
        device.m_strName = name;
        station.m_Speakers.push_back(device);
    }
    for (const wchar_t* name : microphones) {
        CSystemInfo::AudioDevice device;
        device.m_strName = name;
        station.m_Microphones.push_back(device);
    }
    return station;
}

class ScriptedRTCPage : public CDlgRTCPage
{
public:
    using CDlgRTCPage::CDlgRTCPage;
    bool LoadStations(CArray<CSystemInfo, const CSystemInfo&>& stations) override
    {
        if (!m_available)
            return false;
        stations.Add(Station({L"USB Headset Left", L"Speakers"}, {L"USB Headset Mic"}));
        stations.Add(Station({L"USB Headset Left", L"usb headset right"}, {L"Array Mic"}));
        stations.Add(Station({L"usb headset right", L"USB Headset Left"}, {}));
        return true;
    }
    bool m_available = true;
};

class RTCPageTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"sheet", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480),
                                  nullptr, 0));
        group.m_arrPreferredSpeakers.Add(L"Speakers");
        group.m_arrPreferredSpeakers.Add(L"HEADSET");
        group.m_arrPreferredMicrophones.Add(L"Desk Mic");
    }
    void TearDown() override
    {
        if (page != nullptr && page->GetSafeHwnd())
            page->DestroyWindow();
        host.DestroyWindow();
        UiTest::TearDown();
    }
    void Open(bool stations = true)
    {
        // The page belongs to its window: DestroyWindow frees it.
        page = new ScriptedRTCPage(&group, IDD_ZUN_SS_RTC, &host, false);
        page->m_available = stations;
        ASSERT_TRUE(page->Create(IDD_ZUN_SS_RTC, &host));
        page->ShowWindow(SW_SHOW);
    }
    static std::vector<std::wstring> Rows(CPreferedDevicesListCtrl& list)
    {
        std::vector<std::wstring> rows;
        for (int i = 0; i < list.GetItemCount(); ++i)
            rows.push_back(std::wstring(list.GetCheck(i) ? L"[x] " : L"[ ] ") + list.GetItemText(i, 0).GetString() +
                           L" = " + list.GetItemText(i, 1).GetString());
        return rows;
    }

    CWnd host;
    CSystemSettingsRTC group;
    ScriptedRTCPage* page = nullptr;
};

TEST_F(RTCPageTest, PreferredNamesComeFirstWithTheStationsCounts)
{
    Open();
    EXPECT_EQ(Rows(page->GetSpeakers()), (std::vector<std::wstring>{
                                             L"[x] Speakers = 1",
                                             L"[x] HEADSET = 5",
                                             L"[ ] USB Headset Left = 3",
                                             L"[ ] usb headset right = 2",
                                         }));
    EXPECT_EQ(Rows(page->GetMicrophones()), (std::vector<std::wstring>{
                                                L"[x] Desk Mic = 0",
                                                L"[ ] Array Mic = 1",
                                                L"[ ] USB Headset Mic = 1",
                                            }));
    // Only names the stations report are coloured.
    COLORREF text = 0, back = 0;
    ASSERT_TRUE(page->GetSpeakers().OnGetSubItemColors(0, 0, text, back));
    EXPECT_EQ(back, RGB(210, 255, 200));
    back = 0;
    page->GetSpeakers().OnGetSubItemColors(1, 0, text, back);
    EXPECT_NE(back, RGB(210, 255, 200));
    std::filesystem::create_directories(SHAREDCORE_UI_TEST_OUTPUT_DIR);
    EXPECT_TRUE(t::SavePng(host.GetSafeHwnd(), SHAREDCORE_UI_TEST_OUTPUT_DIR "/softphone-page.png"));
}

TEST_F(RTCPageTest, OkKeepsTheCheckedNamesInRowOrderAndEditsRecount)
{
    Open();
    auto& speakers = page->GetSpeakers();
    speakers.SetCheck(0, FALSE);
    speakers.SetCheck(3, TRUE);
    CString typed = L"left";
    EXPECT_TRUE(speakers.OnCellEditComplete(2, 0, typed));
    EXPECT_EQ(speakers.GetItemText(2, 1), CString(L"3"));
    ASSERT_TRUE(page->UpdateData(TRUE));
    ASSERT_EQ(group.m_arrPreferredSpeakers.GetSize(), 2);
    EXPECT_EQ(group.m_arrPreferredSpeakers[0], CString(L"HEADSET"));
    EXPECT_EQ(group.m_arrPreferredSpeakers[1], CString(L"usb headset right"));
    EXPECT_EQ(speakers.GetItemCount(), 4) << "an unchecked row stays until the sheet closes";
}

TEST_F(RTCPageTest, WithoutStationsOnlyThePreferredNamesShow)
{
    Open(false);
    EXPECT_EQ(Rows(page->GetSpeakers()), (std::vector<std::wstring>{L"[x] Speakers = 0", L"[x] HEADSET = 0"}));
    // The count column sorts as numbers.
    CExtListCtrlDataSortOrder order;
    order.m_arrItems.Add(CExtListCtrlDataSortOrder::COLUMN_INFO(1, true));
    page->GetSpeakers().CListCtrl::SetItemText(0, 1, L"10");
    page->GetSpeakers().CListCtrl::SetItemText(1, 1, L"9");
    EXPECT_GT(page->GetSpeakers().CompareItems(order, 0, 1), 0);
}

}  // namespace
