// The video settings page: the percent and interval fields with their
// ranges, the one storage format and the codec button, and the storage
// text going through the video storage window (socket storage only).
#include <cstring>

#include "baselib/paths/localpath.h"
#include "netlink/storage/qorstoragepath.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/dialogs/dlgvideopage.h"

namespace {

namespace t = platform::ui::testing;

class VideoPageTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"sheet", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 420), nullptr, 0));
    }
    void TearDown() override
    {
        if (page && page->GetSafeHwnd())
            page->DestroyWindow();  // the page frees itself
        host.DestroyWindow();
        UiTest::TearDown();
    }
    CDlgVideoPage& Open()
    {
        page = new CDlgVideoPage(&video, IDD_ZUN_SS_VIDEO, &host, false);
        EXPECT_TRUE(page->Create(IDD_ZUN_SS_VIDEO, &host));
        page->ShowWindow(SW_SHOW);
        return *page;
    }
    CString Text(int id)
    {
        CString s;
        page->GetDlgItemText(id, s);
        return s;
    }

    CWnd host;
    CSystemSettingsVideo video;
    CDlgVideoPage* page = nullptr;
};

TEST_F(VideoPageTest, PercentAndIntervalKeepTheirRangesAndTheRatioDoesNotDrift)
{
    video.m_CaptureSettings.m_dSizeRatio = 0.555;
    video.m_CaptureSettings.m_nCaptureInterval = 700;
    video.m_CaptureSettings.m_nImageFormat = VIDEO_FORMAT_AVI;
    CDlgVideoPage& p = Open();
    EXPECT_EQ(Text(IDC_ZUN_VIDEO_SIZE), CString(L"55"));
    EXPECT_EQ(Text(IDC_ZUN_VIDEO_INTERVAL), CString(L"700"));
    EXPECT_EQ(Text(IDC_ZUN_VIDEO_FORMAT), CString(L"AVI-Audio Video Interleave"));
    EXPECT_TRUE(p.GetDlgItem(IDC_ZUN_VIDEO_CODEC)->IsWindowEnabled());
    EXPECT_TRUE(t::SavePng(p.m_hWnd, SHAREDCORE_UI_TEST_OUTPUT_DIR "/video-page.png"));
    ASSERT_TRUE(p.UpdateData(TRUE));
    EXPECT_DOUBLE_EQ(video.m_CaptureSettings.m_dSizeRatio, 0.55);

    // 0.29 is stored a hair below: it still shows and saves as 29.
    video.m_CaptureSettings.m_dSizeRatio = 0.29;
    p.UpdateData(FALSE);
    EXPECT_EQ(Text(IDC_ZUN_VIDEO_SIZE), CString(L"29"));
    ASSERT_TRUE(p.UpdateData(TRUE));
    EXPECT_DOUBLE_EQ(video.m_CaptureSettings.m_dSizeRatio, 0.29);

    struct Case {
        int id;
        const wchar_t* text;
        bool ok;
    } cases[] = {{IDC_ZUN_VIDEO_SIZE, L"19", false},     {IDC_ZUN_VIDEO_SIZE, L"100", true},
                 {IDC_ZUN_VIDEO_SIZE, L"101", false},    {IDC_ZUN_VIDEO_INTERVAL, L"199", false},
                 {IDC_ZUN_VIDEO_INTERVAL, L"5000", true}, {IDC_ZUN_VIDEO_INTERVAL, L"5001", false}};
    for (const Case& c : cases) {
        p.UpdateData(FALSE);
        messageBoxes.clear();
        p.SetDlgItemText(c.id, c.text);
        const double ratio = video.m_CaptureSettings.m_dSizeRatio;
        EXPECT_EQ(p.UpdateData(TRUE) != FALSE, c.ok) << c.id << " " << CStringA(c.text).GetString();
        EXPECT_EQ(messageBoxes.empty(), c.ok) << "a refused value is explained";
        if (!c.ok) {
            EXPECT_EQ(CWnd::GetFocus(), p.GetDlgItem(c.id)) << "the bad field takes the focus";
            EXPECT_DOUBLE_EQ(video.m_CaptureSettings.m_dSizeRatio, ratio) << "nothing stored";
        }
    }
}

TEST_F(VideoPageTest, AnotherFormatShowsNoChoiceAndIsKeptAndTheCodecAnswersItIsUnavailable)
{
    video.m_CaptureSettings.m_nImageFormat = 2;
    CDlgVideoPage& p = Open();
    EXPECT_EQ(Text(IDC_ZUN_VIDEO_FORMAT), CString(L""));
    EXPECT_FALSE(p.GetDlgItem(IDC_ZUN_VIDEO_CODEC)->IsWindowEnabled());
    ASSERT_TRUE(p.UpdateData(TRUE));
    EXPECT_EQ(video.m_CaptureSettings.m_nImageFormat, 2);

    auto* format = static_cast<CComboBox*>(p.GetDlgItem(IDC_ZUN_VIDEO_FORMAT));
    format->SetFocus();
    t::Key(VK_DOWN);
    t::ProcessEvents();
    EXPECT_EQ(video.m_CaptureSettings.m_nImageFormat, VIDEO_FORMAT_AVI);
    EXPECT_TRUE(p.GetDlgItem(IDC_ZUN_VIDEO_CODEC)->IsWindowEnabled());
    const AVICOMPRESSOPTIONS before = video.m_CaptureSettings.m_compressOptions;
    t::Click(p.GetDlgItem(IDC_ZUN_VIDEO_CODEC)->m_hWnd);
    ASSERT_EQ(messageBoxes.size(), 1u) << "no codecs here: the user is told";
    EXPECT_EQ(std::memcmp(&before, &video.m_CaptureSettings.m_compressOptions, sizeof(before)), 0);
}

TEST_F(VideoPageTest, TheStorageDialogKeepsOnlySocketStorage)
{
    CRecPathDataList chosen;
    chosen.Add(CRecPathData(std::make_shared<CLocalPath>(CString(L"/var/rec"))));
    chosen.Add(CRecPathData(CQorStoragePath::FromString(L"qor://127.0.0.1:1/calls")));
    EXPECT_EQ(QorVideoStorageText(chosen), CString(L"qor://127.0.0.1:1/calls"));
    const CRecPathDataArray parsed = QorVideoStoragePaths(L"/var/rec; qor://10.0.0.5:3000/screens ;qor://10.0.0.6:3000");
    ASSERT_EQ(parsed.GetSize(), 2) << "a part that is not socket storage is dropped";
    EXPECT_EQ(parsed[0].GetDisplay(), CString(L"qor://10.0.0.5:3000/screens"));

    video.m_strStorage = L"/var/rec;qor://127.0.0.1:1/calls";
    CDlgVideoPage& p = Open();
    t::OnNextModal([&](CWnd* d) {
        CString caption;
        d->GetWindowText(caption);
        EXPECT_EQ(caption, CString(L"Edit Video Storage"));
        ASSERT_TRUE(t::WaitFor([&] { return d->GetDlgItem(IDOK)->IsWindowEnabled() != FALSE; }, 20000))
            << "the path is checked as the window opens";
        messageBoxAnswer = IDYES;  // keep it although the storage does not answer
        t::Click(d->GetDlgItem(IDOK)->m_hWnd);
    });
    t::Click(p.GetDlgItem(IDC_ZUN_VIDEO_BROWSE)->m_hWnd);
    EXPECT_EQ(video.m_strStorage, CString(L"qor://127.0.0.1:1/calls"));
    EXPECT_EQ(Text(IDC_ZUN_VIDEO_STORAGE), CString(L"qor://127.0.0.1:1/calls"));

    // Cancel changes nothing.
    video.m_strStorage = L"qor://127.0.0.1:1/calls;qor://127.0.0.1:2/more";
    p.UpdateData(FALSE);
    t::OnNextModal([&](CWnd* d) { t::Click(d->GetDlgItem(IDCANCEL)->m_hWnd); });
    t::Click(p.GetDlgItem(IDC_ZUN_VIDEO_BROWSE)->m_hWnd);
    EXPECT_EQ(video.m_strStorage, CString(L"qor://127.0.0.1:1/calls;qor://127.0.0.1:2/more"));
}

}  // namespace
