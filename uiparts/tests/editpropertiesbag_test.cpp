// The property-bag editor as a user drives it: edit a value and press OK,
// Cancel, Save to a file and Load it back, and OK after Load giving the
// caller the loaded settings.
#include <gtest/gtest.h>

#include <filesystem>

#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/ui/app.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/tests/testkeys.h"
#include "uiparts/propedit/editpropertiesbag.h"
#include "uiparts/tests/printers.h"

namespace {

namespace t = platform::ui::testing;
using BagPtr = boost::intrusive_ptr<CQorPropertyBag>;

class EditorApp : public CWinApp {
public:
    EditorApp() : CWinApp(L"uiparts editor") { SetRegistryKey(L"QorTests"); }
};

BagPtr Settings()
{
    BagPtr root(new CQorPropertyBag(0, L"Settings"));
    root->AddProperty(new CQorProperty(1, new CQorValueSimple(30), L"Timeout", L"Seconds"), 0x7FFFFFFF);
    root->AddProperty(new CQorProperty(2, new CQorValueSimple(L"Sales"), L"Name"), 0x7FFFFFFF);
    return root;
}

class EditPropertiesBagTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        platform::ui::SetProfileRoot(QorTestKey(L"Software\\QorTests\\uiparts-editor"));
        folder = std::filesystem::path(::testing::TempDir()) / "bag-editor";
        std::filesystem::create_directories(folder);
    }
    // The editor of the root's first property inside the running dialog.
    static CDlgEditValueBase* FirstEditor(CWnd* dialog)
    {
        auto* editor = dynamic_cast<CDlgEditPropertiesBag*>(dialog);
        CDlgBagValuesContainer* pane = editor->GetBagSplitter().GetValuesPane();
        return pane->GetNbControls() > 0 ? pane->GetControl(0)->m_pEditor : nullptr;
    }
    static void TypeIntoFirst(CWnd* dialog, const wchar_t* text)
    {
        CDlgEditValueBase* e = FirstEditor(dialog);
        ASSERT_NE(e, nullptr);
        CWnd* edit = e->GetDlgItem(1001);
        t::Click(edit->GetSafeHwnd());
        edit->SendMessage(EM_SETSEL, 0, -1);
        t::TypeText(text);
    }
    EditorApp app;
    std::filesystem::path folder;
};

TEST_F(EditPropertiesBagTest, EditAValueAndPressOk)
{
    BagPtr bag = Settings();
    t::OnNextModal([](CWnd* dialog) {
        TypeIntoFirst(dialog, L"45");
        t::SavePng(dialog->GetSafeHwnd(), ::testing::TempDir() + "bag-editor.png");
        t::Click(dialog->GetDlgItem(IDOK)->GetSafeHwnd());
    });
    EXPECT_EQ(EditPropertyBag(bag.get(), nullptr), 1);
    EXPECT_EQ(bag->GetIntValueDef(1, 0), 45);
}

TEST_F(EditPropertiesBagTest, TheTreeTipIsTheDescriptionOfThePropertyUnderTheMouse)
{
    BagPtr bag = Settings();
    std::wstring withDescription = L"?", without = L"?";
    t::OnNextModal([&](CWnd* dialog) {
        auto* editor = dynamic_cast<CDlgEditPropertiesBag*>(dialog);
        CPropertiesBagTreeCtrl& tree = editor->GetBagSplitter().GetTree();
        auto tipAt = [&](CQorProperty* p) {
            HTREEITEM item = tree.ItemFromData(reinterpret_cast<DWORD_PTR>(p));
            tree.EnsureVisible(item);
            CRect r;
            tree.GetItemRect(item, &r, TRUE);
            CPoint point(r.left + 3, (r.top + r.bottom) / 2);
            CPoint screen = point;
            tree.ClientToScreen(&screen);
            ::SetCursorPos(screen.x, screen.y);
            return t::ToolTipAt(tree.GetSafeHwnd(), point);
        };
        withDescription = tipAt(editor->GetEditedBag()->FindProperty(1));
        without = tipAt(editor->GetEditedBag()->FindProperty(2));
        t::Click(dialog->GetDlgItem(IDCANCEL)->GetSafeHwnd());
    });
    EXPECT_EQ(EditPropertyBag(bag.get(), nullptr), 0);
    EXPECT_EQ(withDescription, L"Seconds");
    EXPECT_EQ(without, L"");
}

// The editor works on the caller's bag: Cancel answers 0, and a value the
// field stored when the focus left it (here to the Cancel button) stays.
TEST_F(EditPropertiesBagTest, CancelAnswersZeroAndKeepsStoredValues)
{
    BagPtr bag = Settings();
    t::OnNextModal([](CWnd* dialog) {
        TypeIntoFirst(dialog, L"99");
        t::Click(dialog->GetDlgItem(IDCANCEL)->GetSafeHwnd());
    });
    EXPECT_EQ(EditPropertyBag(bag.get(), nullptr), 0);
    EXPECT_EQ(bag->GetIntValueDef(1, 0), 99);
}

TEST_F(EditPropertiesBagTest, SaveLoadRoundTripAndOkAfterLoadGivesTheCallerTheLoadedSettings)
{
    const std::wstring file = (folder / "settings.bag").wstring();
    BagPtr bag = Settings();
    // Save with Timeout 60.
    t::OnNextModal([&](CWnd* dialog) {
        TypeIntoFirst(dialog, L"60");
        t::SetFilePickerHandler([&](const t::FilePickRequest& r) -> std::optional<std::wstring> {
            EXPECT_TRUE(r.save);
            return file;
        });
        t::Click(dialog->GetDlgItem(CDlgEditPropertiesBag::kSaveId)->GetSafeHwnd());
        t::SetFilePickerHandler(nullptr);
        t::Click(dialog->GetDlgItem(IDCANCEL)->GetSafeHwnd());
    });
    EditPropertyBag(bag.get(), nullptr);
    ASSERT_TRUE(std::filesystem::exists(file));
    BagPtr saved = LoadQorPropertyBag(CString(file.c_str()), nullptr);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetIntValueDef(1, 0), 60);

    // A fresh bag, Load the file, edit, OK: the caller gets the loaded settings.
    BagPtr other = Settings();
    other->FindProperty(2)->SetPropValue(new CQorValueSimple(L"Support"));
    t::OnNextModal([&](CWnd* dialog) {
        t::SetFilePickerHandler([&](const t::FilePickRequest&) -> std::optional<std::wstring> { return file; });
        t::Click(dialog->GetDlgItem(CDlgEditPropertiesBag::kLoadId)->GetSafeHwnd());
        t::SetFilePickerHandler(nullptr);
        EXPECT_NE(dynamic_cast<CDlgEditPropertiesBag*>(dialog)->GetEditedBag(), other.get());
        TypeIntoFirst(dialog, L"75");
        t::Click(dialog->GetDlgItem(IDOK)->GetSafeHwnd());
    });
    EXPECT_EQ(EditPropertyBag(other.get(), nullptr), 1);
    EXPECT_EQ(other->GetIntValueDef(1, 0), 75);
    CString name;
    EXPECT_TRUE(other->GetStringValue(2, name));
    EXPECT_EQ(name, CString(L"Sales"));  // from the file, not the caller's old value
}

TEST_F(EditPropertiesBagTest, AnUnreadableFileIsReportedAndNothingChanges)
{
    const std::wstring file = (folder / "broken.bag").wstring();
    {
        FILE* f = std::fopen(std::filesystem::path(file).string().c_str(), "wb");
        std::fputs("not a bag", f);
        std::fclose(f);
    }
    BagPtr bag = Settings();
    t::OnNextModal([&](CWnd* dialog) {
        t::SetFilePickerHandler([&](const t::FilePickRequest&) -> std::optional<std::wstring> { return file; });
        t::Click(dialog->GetDlgItem(CDlgEditPropertiesBag::kLoadId)->GetSafeHwnd());
        t::SetFilePickerHandler(nullptr);
        EXPECT_EQ(dynamic_cast<CDlgEditPropertiesBag*>(dialog)->GetEditedBag(), bag.get());
        t::Click(dialog->GetDlgItem(IDOK)->GetSafeHwnd());
    });
    EXPECT_EQ(EditPropertyBag(bag.get(), nullptr), 1);
    EXPECT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(bag->GetIntValueDef(1, 0), 30);
}

}  // namespace

namespace {

TEST_F(EditPropertiesBagTest, ManyPropertiesScrollByWholeRows)
{
    BagPtr bag(new CQorPropertyBag(0, L"Many"));
    for (int i = 0; i < 40; ++i) {
        CString name;
        name.Format(L"Item %d", i);
        bag->AddProperty(new CQorProperty(i, new CQorValueSimple(i), name), 0x7FFFFFFF);
    }
    t::OnNextModal([](CWnd* dialog) {
        auto* editor = dynamic_cast<CDlgEditPropertiesBag*>(dialog);
        CWnd* scroll = dialog->GetDlgItem(CDlgEditPropertiesBag::kScrollId);
        ASSERT_TRUE(scroll->IsWindowEnabled());
        CDlgBagValuesContainer* pane = editor->GetBagSplitter().GetValuesPane();
        const int shown = pane->GetNbControls();
        EXPECT_LT(shown, 40);  // only the rows that fit
        CString label;
        pane->GetControl(0)->m_pLabel->GetWindowText(label);
        EXPECT_EQ(label, CString(L"          Item 0:"));
        dialog->SendMessage(WM_VSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(scroll->GetSafeHwnd()));
        pane->GetControl(0)->m_pLabel->GetWindowText(label);
        EXPECT_EQ(label, CString(L"          Item 5:"));
        dialog->SendMessage(WM_VSCROLL, SB_TOP, reinterpret_cast<LPARAM>(scroll->GetSafeHwnd()));
        pane->GetControl(0)->m_pLabel->GetWindowText(label);
        EXPECT_EQ(label, CString(L"          Item 0:"));
        t::Click(dialog->GetDlgItem(IDCANCEL)->GetSafeHwnd());
    });
    EXPECT_EQ(EditPropertyBag(bag.get(), nullptr), 0);
}

}  // namespace
