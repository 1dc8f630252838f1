// The agent settings window: changed values marked in the changed colour and
// back, the clerical reminder and ring time fields, the ring-file list and
// its test play, and what OK, Close and group-mode Cancel store in the
// caller's record (only what the window changed).
#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/ui/tests/uitest.h"
#include "sharedcore/tests/windows/commandprofilecheck.h"
#include "sharedcore/dialogs/dlgagentsettings.h"

namespace {

namespace t = platform::ui::testing;

class CTestSettings : public CDlgSettingsBase
{
public:
    using CDlgSettingsBase::CDlgSettingsBase;
    std::vector<std::string> calls;
    std::vector<DWORD> selected;
    UINT appliedRingTime = 0;

protected:
    void StartRingFilePlay() override { calls.push_back("start"); }
    void StopRingFilePlay() override { calls.push_back("stop"); }
    void PrepareBeeperPlay() override { calls.push_back("beeper"); }
    void LoadRingFiles() override
    {
        CStringArray names;
        CArray<RING_FILE_TYPE> types;
        CDWordArray ids;
        names.Add(L"Chime");
        types.Add(static_cast<RING_FILE_TYPE>(0));
        ids.Add(5);
        names.Add(L"Buzz");
        types.Add(static_cast<RING_FILE_TYPE>(1));
        ids.Add(9);
        SetRingFilesDatas(names, types, ids);
    }
    int GetRingTimeTarget() override { return 3; }
    void ApplyRingTime(int target, UINT ms) override
    {
        EXPECT_EQ(target, 3);
        appliedRingTime = ms;
    }
    void StoreChangedSettings() override { calls.push_back("store"); }
    void OnSettingsClosing() override { calls.push_back("closing"); }
    void SelectRingFile(DWORD id) override { selected.push_back(id); }
};

class AgentSettingsTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        record.ClericalReminder = 30;
        record.RingTimeBeforeAutoAnswer = 70000;
        record.TimeWarning = 1;
        record.RingFileID = -1;
    }
    void TearDown() override
    {
        if (dialog && dialog->GetSafeHwnd())
            dialog->DestroyWindow();
        dialog.reset();
        UiTest::TearDown();
    }
    CTestSettings& Open(int group)
    {
        dialog = std::make_unique<CTestSettings>(&record, group, nullptr);
        EXPECT_TRUE(dialog->Create(CTestSettings::SGetID(), nullptr));
        dialog->ShowWindow(SW_SHOW);
        t::ProcessEvents();
        return *dialog;
    }
    CString Text(int id)
    {
        CString s;
        dialog->GetDlgItemText(id, s);
        return s;
    }
    void Type(int id, const wchar_t* text)
    {
        CWnd* edit = dialog->GetDlgItem(id);
        edit->SetFocus();
        edit->SendMessage(EM_SETSEL, 0, -1);
        if (*text)
            t::TypeText(text);
        else
            t::Key(VK_DELETE);
        t::ProcessEvents();
    }
    bool Marked(int id) { return dialog->GetCaptionColor(id) == dialog->GetChangedColor(); }

    AGENT_APP_SETTINGS record;
    std::unique_ptr<CTestSettings> dialog;
};

TEST_F(AgentSettingsTest, ChangesAreMarkedAndOnlyTheChangedFieldsReachTheRecord)
{
    CTestSettings& d = Open(0);
    const HWND window = d.GetSafeHwnd();
    EXPECT_TRUE(InSharedCoreCommandProfile(window));
    EXPECT_EQ(Text(IDC_ZUN_AS_CLERICAL), CString(L"30"));
    EXPECT_EQ(Text(IDC_ZUN_AS_RING_TIME), CString(L"60000")) << "clamped to the maximum";
    EXPECT_EQ(Text(IDC_ZUN_AS_RING_FILE), CString(L"No File"));
    EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowVisible());
    for (int id : {IDC_ZUN_AS_TIME_WARNING, IDC_ZUN_AS_CLERICAL_LABEL, IDC_ZUN_AS_RING_LABEL, IDC_ZUN_AS_RING_TIME_LABEL})
        EXPECT_FALSE(Marked(id)) << id;

    t::Click(d.GetDlgItem(IDC_ZUN_AS_TIME_WARNING)->m_hWnd);
    EXPECT_TRUE(Marked(IDC_ZUN_AS_TIME_WARNING));
    t::Click(d.GetDlgItem(IDC_ZUN_AS_TIME_WARNING)->m_hWnd);
    EXPECT_FALSE(Marked(IDC_ZUN_AS_TIME_WARNING)) << "back to the loaded value";
    t::Click(d.GetDlgItem(IDC_ZUN_AS_AA_MANUAL)->m_hWnd);
    EXPECT_TRUE(Marked(IDC_ZUN_AS_AA_MANUAL));

    Type(IDC_ZUN_AS_CLERICAL, L"");
    EXPECT_TRUE(Marked(IDC_ZUN_AS_CLERICAL_LABEL)) << "clearing a set reminder is a change";
    Type(IDC_ZUN_AS_RING_TIME, L"50");
    EXPECT_TRUE(Marked(IDC_ZUN_AS_RING_TIME_LABEL));

    // Meanwhile the program changes another field of the record.
    record.ShowTreeCC = 1;
    t::Click(d.GetDlgItem(IDCANCEL)->m_hWnd);  // Close keeps the changes
    t::ProcessEvents();
    EXPECT_FALSE(d.GetSafeHwnd());
    EXPECT_FALSE(InSharedCoreCommandProfile(window)) << "a closed window leaves the profile";
    EXPECT_EQ(record.ClericalReminder, 0);
    EXPECT_EQ(record.RingTimeBeforeAutoAnswer, 0) << "50 ms is no ring time";
    EXPECT_EQ(d.appliedRingTime, 0u);
    EXPECT_EQ(record.AAManual, 1);
    EXPECT_EQ(record.TimeWarning, 1);
    EXPECT_EQ(record.ShowTreeCC, 1) << "a field the window did not change keeps the record's value";
    EXPECT_NE(std::find(d.calls.begin(), d.calls.end(), "store"), d.calls.end());
    EXPECT_EQ(d.calls.back(), "closing");
}

TEST_F(AgentSettingsTest, AnEmptyReminderNeverSetIsNoChangeAndTheRingFileIsStoredAlone)
{
    record.ClericalReminder = -1;
    record.RingTimeBeforeAutoAnswer = 2500;
    CTestSettings& d = Open(0);
    EXPECT_EQ(Text(IDC_ZUN_AS_CLERICAL), CString(L""));
    Type(IDC_ZUN_AS_CLERICAL, L"4");
    EXPECT_TRUE(Marked(IDC_ZUN_AS_CLERICAL_LABEL));
    Type(IDC_ZUN_AS_CLERICAL, L"");
    EXPECT_FALSE(Marked(IDC_ZUN_AS_CLERICAL_LABEL));

    auto* files = static_cast<CComboBox*>(d.GetDlgItem(IDC_ZUN_AS_RING_FILE));
    ASSERT_EQ(files->GetCount(), 3);
    EXPECT_GE(files->FindStringExact(-1, L"Chime (soundcard)"), 0);
    EXPECT_GE(files->FindStringExact(-1, L"Buzz (beeper)"), 0);
    files->SetFocus();
    files->SetCurSel(files->FindStringExact(-1, L"Chime (soundcard)"));
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ZUN_AS_RING_FILE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(files->m_hWnd));
    EXPECT_TRUE(Marked(IDC_ZUN_AS_RING_LABEL));

    t::Click(d.GetDlgItem(IDC_ZUN_AS_TEST)->m_hWnd);
    EXPECT_TRUE(d.IsPlayTest());
    EXPECT_EQ(d.selected, (std::vector<DWORD>{5}));

    const AGENT_APP_SETTINGS before = record;
    record.ShowPopupPause = 1;  // changed elsewhere meanwhile
    t::Click(d.GetDlgItem(IDCANCEL)->m_hWnd);
    t::ProcessEvents();
    EXPECT_EQ(record.RingFileID, 5);
    EXPECT_EQ(d.GetChosenRingFileName(), CString(L"Chime")) << "the name without its type";
    EXPECT_EQ(record.ClericalReminder, -1) << "untouched: the empty edit was the loaded state";
    EXPECT_EQ(record.RingTimeBeforeAutoAnswer, before.RingTimeBeforeAutoAnswer);
    EXPECT_EQ(record.ShowPopupPause, 1);
    EXPECT_FALSE(d.IsPlayTest());
}

TEST_F(AgentSettingsTest, GroupModeShowsUndeterminedValuesAndCancelStoresNothing)
{
    record.ShowValidCB = 2;
    record.AAInbound = 2;
    CTestSettings& d = Open(1);
    EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowVisible());
    EXPECT_EQ(Text(IDCANCEL), CString(L"Cancel"));
    EXPECT_EQ(static_cast<CButton*>(d.GetDlgItem(IDC_ZUN_AS_VALID_CB))->GetCheck(), BST_INDETERMINATE);
    EXPECT_EQ(static_cast<CButton*>(d.GetDlgItem(IDC_ZUN_AS_AA_INBOUND))->GetCheck(), BST_INDETERMINATE);
    const std::filesystem::path dir(SHAREDCORE_UI_TEST_OUTPUT_DIR);
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(t::SavePng(d.m_hWnd, (dir / "agent-settings.png").string()));

    t::Click(d.GetDlgItem(IDC_ZUN_AS_VALID_CB)->m_hWnd);
    EXPECT_TRUE(Marked(IDC_ZUN_AS_VALID_CB));
    t::Click(d.GetDlgItem(IDCANCEL)->m_hWnd);
    t::ProcessEvents();
    EXPECT_FALSE(d.GetSafeHwnd());
    EXPECT_EQ(record.ShowValidCB, 2) << "Cancel stores nothing";
    EXPECT_EQ(std::find(d.calls.begin(), d.calls.end(), "store"), d.calls.end());

    // OK in group mode keeps an undetermined box undetermined.
    CTestSettings& again = Open(1);
    t::Click(again.GetDlgItem(IDC_ZUN_AS_CLIPBOARD)->m_hWnd);
    t::Click(again.GetDlgItem(IDOK)->m_hWnd);
    t::ProcessEvents();
    EXPECT_EQ(record.AddNrToClipboard, 1);
    EXPECT_EQ(record.ShowValidCB, 2);
    EXPECT_EQ(record.AAInbound, 2);
}

}  // namespace
