// The recorded-conversation path dialog over real folders: the checks on
// opening, OK held back while a check runs, refusing or questioning a list
// without a writable path, the temporary-folders variant with its defaults,
// and the video variant's caption and path type.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "baselib/paths/localpath.h"
#include "testsupport/mariadbserver.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgrecordedconvpath.h"
#include "sharedcore/recording/localstoragemng.h"

namespace {

namespace t = platform::ui::testing;
namespace fs = std::filesystem;

CRecPathData Local(const fs::path& folder)
{
    return CRecPathData(std::make_shared<CLocalPath>(CString(folder.string().c_str())));
}

// Holds the checks until the test answers them.
class CHeldChecks : public CQorPathsEditListHelper
{
public:
    void StartRefresh(const CRecPathData& record) override { started.push_back(record); }
    std::vector<CRecPathData> started;
};

class CHeldChecksDialog : public CDlgRecordedConvPathBase
{
public:
    using CDlgRecordedConvPathBase::CDlgRecordedConvPathBase;
    CHeldChecks checks;

protected:
    CQorPathsEditListHelper* GetPathsEditListHelper() override { return &checks; }
};

class RecordedPathsTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        root = fs::path(qortest::MakePrivateTempFolder("qor-recpaths-"));
        writable = root / "calls";
        fs::create_directories(writable);
        std::ofstream(root / "plain") << "x";
        unwritable = root / "plain" / "calls";  // below a plain file: neither read nor made
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(root, ec);
        UiTest::TearDown();
    }
    static void Press(CWnd* d, int id) { t::Click(d->GetDlgItem(id)->m_hWnd); }
    static bool Enabled(CWnd* d, int id) { return d->GetDlgItem(id)->IsWindowEnabled() != FALSE; }

    fs::path root, writable, unwritable;
};

TEST_F(RecordedPathsTest, ChecksRunOnOpeningAndOkWaitsForThem)
{
    CHeldChecksDialog dialog(RECPATH_MODE_TEMP_FOLDERS, CDlgRecordedConvPathBase::SGetID(), nullptr);
    CRecPathDataArray paths;
    paths.Add(Local(writable));
    paths.Add(Local(unwritable));
    dialog.SetDataArray(&paths, nullptr, 1);
    t::OnNextModal([&](CWnd* d) {
        CString caption;
        d->GetWindowText(caption);
        EXPECT_EQ(caption, CString(L"Edit Local Temporary Folders"));
        EXPECT_TRUE(d->GetDlgItem(IDC_ZUN_RECPATH_DEFAULT)->IsWindowVisible());
        EXPECT_FALSE(d->GetDlgItem(IDC_ZUN_RECPATH_TEMP)->IsWindowVisible());
        ASSERT_TRUE(t::WaitFor([&] { return dialog.checks.started.size() == 2; })) << "checked as soon as it opens";
        EXPECT_FALSE(Enabled(d, IDOK)) << "OK waits for the checks";
        d->SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(d->IsWindowVisible()) << "OK during a check does nothing";

        // The answers arrive: the folder that exists is writable.
        for (CRecPathData record : dialog.checks.started) {
            record.RefreshPathData();
            auto* copy = new CRecPathData(record);
            dialog.GetList().PostMessage(CQorPathsEditList::m_wmItemRefreshed, 0, reinterpret_cast<LPARAM>(copy));
        }
        ASSERT_TRUE(t::WaitFor([&] { return Enabled(d, IDOK); }));
        Press(d, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(messageBoxes.empty());
    CRecPathDataList out;
    dialog.GetDataArray(&out, nullptr);
    ASSERT_EQ(out.GetSize(), 2);
    EXPECT_TRUE(out[0].IsWritable());
    EXPECT_FALSE(out[1].IsWritable());
    EXPECT_TRUE(dialog.HasWritablePath());
}

TEST_F(RecordedPathsTest, WithoutAWritablePathOkRefusesOrAsks)
{
    CRecPathDataArray paths;
    paths.Add(Local(unwritable));
    {
        CDlgRecordedConvPathBase dialog(RECPATH_MODE_REFUSE_NONE, CDlgRecordedConvPathBase::SGetID(), nullptr);
        dialog.SetDataArray(&paths, nullptr, 1);
        t::OnNextModal([&](CWnd* d) {
            ASSERT_TRUE(t::WaitFor([&] { return Enabled(d, IDOK); }, 20000));
            Press(d, IDOK);
            ASSERT_EQ(messageBoxes.size(), 1u);
            EXPECT_EQ(messageBoxes[0].text, L"There is no accesible path!");
            EXPECT_TRUE(d->IsWindowVisible()) << "always refused";
            Press(d, IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    messageBoxes.clear();
    CDlgRecordedConvPathBase dialog(0, CDlgRecordedConvPathBase::SGetID(), nullptr);
    dialog.SetDataArray(&paths, nullptr, 0);
    EXPECT_EQ(dialog.GetMode(), 0u);
    t::OnNextModal([&](CWnd* d) {
        EXPECT_TRUE(Enabled(d, IDOK)) << "mode 0 checks nothing on opening";
        messageBoxAnswer = IDNO;
        Press(d, IDOK);
        ASSERT_EQ(messageBoxes.size(), 1u);
        EXPECT_EQ(messageBoxes[0].text, L"There is no accesible path! Do you want to save these settings?");
        EXPECT_TRUE(d->IsWindowVisible());
        messageBoxAnswer = IDYES;
        Press(d, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK) << "the user may keep the list";
}

TEST_F(RecordedPathsTest, AnEmptyTemporaryFolderListBecomesTheDefaultFolders)
{
    CRecPathDataArray paths, temp;
    paths.Add(Local(writable));
    temp.Add(Local(writable));
    CDlgRecordedConvPathBase dialog(RECPATH_MODE_SHOW_TEMP, CDlgRecordedConvPathBase::SGetID(), nullptr);
    dialog.SetDataArray(&paths, &temp, 1);
    t::OnNextModal([&](CWnd* d) {
        EXPECT_TRUE(d->GetDlgItem(IDC_ZUN_RECPATH_TEMP)->IsWindowVisible());
        ASSERT_TRUE(t::WaitFor([&] { return Enabled(d, IDOK); }, 20000));
        t::OnNextModal([&](CWnd* inner) {
            auto* list = static_cast<CQorPathsEditList*>(inner->GetDlgItem(IDC_ZUN_RECPATH_LIST));
            ASSERT_EQ(list->GetRows().GetSize(), 1);
            list->SetFocus();
            list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
            t::Key(VK_DELETE);
            t::ProcessEvents();
            ASSERT_EQ(list->GetRows().GetSize(), 0);
            messageBoxAnswer = IDYES;  // keep the empty list
            ASSERT_TRUE(t::WaitFor([&] { return Enabled(inner, IDOK); }, 20000));
            Press(inner, IDOK);
        });
        Press(d, IDC_ZUN_RECPATH_TEMP);
        Press(d, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    CRecPathDataList folders;
    dialog.GetDataArray(nullptr, &folders);
    CQorPathList defaults;
    CLocalStorageMng::GetDefaultTempPaths(defaults, sAudioLocalStorage, FALSE);
    ASSERT_EQ(folders.GetSize(), defaults.GetSize());
    ASSERT_GT(folders.GetSize(), 0);
    EXPECT_TRUE(folders[0].SamePath(CRecPathData(defaults[0])));
}

TEST_F(RecordedPathsTest, TheVideoVariantEditsOnlySocketStorage)
{
    CDlgRecordedVideoPath dialog(CDlgRecordedConvPathBase::SGetID(), nullptr);
    dialog.SetDataArray(nullptr, nullptr, 1);
    t::OnNextModal([&](CWnd* d) {
        CString caption;
        d->GetWindowText(caption);
        EXPECT_EQ(caption, CString(L"Edit Video Storage"));
        EXPECT_TRUE(dialog.GetList().IsAccepted(CQorPath::PT_BRANTIS_STORAGE));
        EXPECT_FALSE(dialog.GetList().IsAccepted(CQorPath::PT_LOCAL));
        EXPECT_FALSE(dialog.GetList().IsAccepted(CQorPath::PT_NETWORK));
        const fs::path dir(SHAREDCORE_UI_TEST_OUTPUT_DIR);
        fs::create_directories(dir);
        EXPECT_TRUE(t::SavePng(d->m_hWnd, (dir / "video-storage.png").string()));
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
