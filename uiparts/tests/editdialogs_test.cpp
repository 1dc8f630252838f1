// The value edit dialogs through real input: typing into text and number
// editors, a refused number keeping the value and the focus, check boxes,
// the owner's notifications, read-only and hidden properties, and the
// registry's choice of editor by value kind.
#include <gtest/gtest.h>

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvaluefile.h"
#include "corevalues/values/qorvalueidname.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/msgqueue.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/tests/printers.h"
#include "corevalues/values/qorvalueoptionarray.h"
#include "uiparts/propedit/dlgeditvalcolors.h"
#include "uiparts/propedit/dlgeditvalpaths.h"
#include "uiparts/propedit/dlgeditvalsimple.h"
#include "uiparts/propedit/idnameconvertor.h"
#include "uiparts/propedit/valueeditcontrolcreator.h"

namespace {

namespace t = platform::ui::testing;
using BagPtr = boost::intrusive_ptr<CQorPropertyBag>;

// The window the editors report to; it keeps what they tell it.
class Owner : public CWnd
{
public:
    std::vector<UINT> messages;
    CString lastInfo;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if ((message >= WMU_SPLITTERMOVED && message <= WMU_GETVALUESSCROLLINFO) || message == 2256 ||
            message == 2258) {
            messages.push_back(message);
            if (message == WMU_SETINFO)
                lastInfo = reinterpret_cast<LPCWSTR>(wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A section that wants to be told of changed values (so editors announce
// them to their owner).
class ReactingBag : public CQorPropertyBag
{
public:
    ReactingBag() : CQorPropertyBag(0, L"Queue") {}
    int OnPropertyValueChanged(CQorProperty*) override { return 1; }
};

class EditDialogsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"Owner", WS_POPUP | WS_VISIBLE,
                                   CRect(0, 0, 400, 300), nullptr, 0));
        bag = new ReactingBag();
    }
    void TearDown() override
    {
        for (CDlgEditValueBase*& e : editors)
            CValueEditControlCreator::GetInstance().DestroySpecificControl(e);
        owner.DestroyWindow();
        UiTest::TearDown();
    }

    // An editor for the property, placed in a row of the owner.
    CDlgEditValueBase* Edit(CQorProperty* property, CEditValueBaseOptions* options = nullptr)
    {
        boost::intrusive_ptr<CSelectionProperty> selection(new CSelectionProperty(property));
        CDlgEditValueBase* editor =
            CValueEditControlCreator::GetInstance().CreateSpecificControl(&owner, selection.get(), options, nullptr);
        if (editor) {
            CRect r;
            editor->GetWindowRect(&r);
            editor->SetWindowPos(nullptr, 10, 10 + 30 * static_cast<int>(editors.size()), 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER);
            editor->ShowWindow(SW_SHOW);
            editors.push_back(editor);
        }
        return editor;
    }
    CQorProperty* Add(int id, CQorValue* value, const wchar_t* name, const wchar_t* description = L"",
                      DWORD flags = 0)
    {
        auto* p = new CQorProperty(id, value, name, description, flags);
        bag->AddProperty(p, 0x7FFFFFFF);
        return p;
    }
    static void TypeInto(CWnd* edit, const wchar_t* text)
    {
        t::Click(edit->GetSafeHwnd());
        edit->SendMessage(EM_SETSEL, 0, -1);
        t::TypeText(text);
    }
    size_t Count(UINT message) const
    {
        return static_cast<size_t>(std::count(owner.messages.begin(), owner.messages.end(), message));
    }

    Owner owner;
    BagPtr bag;
    std::vector<CDlgEditValueBase*> editors;
};

TEST_F(EditDialogsTest, TypingANumberStoresItWhenTheFocusLeaves)
{
    CQorProperty* timeout = Add(1, new CQorValueSimple(30), L"Timeout", L"Seconds before the call is dropped");
    CQorProperty* name = Add(2, new CQorValueSimple(L"Sales"), L"Name");
    CDlgEditValueBase* number = Edit(timeout);
    CDlgEditValueBase* text = Edit(name);
    ASSERT_NE(number, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(dynamic_cast<CDlgEditValNumber*>(number), nullptr);
    EXPECT_NE(dynamic_cast<CDlgEditValString*>(text), nullptr);
    CWnd* numberEdit = number->GetDlgItem(1001);
    CWnd* textEdit = text->GetDlgItem(1001);
    CString shown;
    numberEdit->GetWindowText(shown);
    EXPECT_EQ(shown, CString(L"30"));

    TypeInto(numberEdit, L"45");
    EXPECT_TRUE(number->IsModified());
    EXPECT_EQ(timeout->GetPropValue()->GetIntValue(), 30);  // not before the focus leaves
    // The description, then the number edit's own hint on the next line.
    EXPECT_EQ(owner.lastInfo.Find(L"Seconds before the call is dropped\r\n"), 0);
    t::Click(textEdit->GetSafeHwnd());
    EXPECT_EQ(timeout->GetPropValue()->GetIntValue(), 45);
    EXPECT_FALSE(number->IsModified());
    t::ProcessEvents();
    EXPECT_EQ(Count(WMU_POSTVALUECHANGED), 1u);
    EXPECT_GE(Count(WMU_MAKECHILDVISIBLE), 2u);

    // Text goes in as typed.
    TypeInto(textEdit, L"Support team");
    t::Click(numberEdit->GetSafeHwnd());
    EXPECT_EQ(name->GetPropValue()->GetStringValue(), CString(L"Support team"));

    // The dialog's window text is the value as text.
    CString windowText;
    number->GetWindowText(windowText);
    EXPECT_EQ(windowText, CString(L"45"));
    t::SavePng(owner.GetSafeHwnd(), ::testing::TempDir() + "edit-dialogs.png");
}

TEST_F(EditDialogsTest, ABadNumberIsRefusedAndTheFocusStays)
{
    CQorProperty* timeout = Add(1, new CQorValueSimple(30), L"Timeout");
    CQorProperty* level = Add(2, new CQorValueSimple(static_cast<unsigned char>(7)), L"Level");
    CQorProperty* other = Add(3, new CQorValueSimple(L"x"), L"Other");
    CDlgEditValueBase* number = Edit(timeout);
    CDlgEditValueBase* byteEditor = Edit(level);
    CDlgEditValueBase* text = Edit(other);
    ASSERT_TRUE(number && byteEditor && text);
    CWnd* numberEdit = number->GetDlgItem(1001);

    // Whatever the number edit lets through that is not a number of the
    // kind is refused when the focus leaves.
    numberEdit->SetFocus();
    numberEdit->SetWindowText(L"12x");
    numberEdit->SendMessage(EM_SETSEL, 0, -1);
    number->SendMessage(WMU_NOTIFYMODIFIED, reinterpret_cast<WPARAM>(numberEdit->GetSafeHwnd()), 0);
    t::Click(text->GetDlgItem(1001)->GetSafeHwnd());
    t::ProcessEvents();
    EXPECT_EQ(timeout->GetPropValue()->GetIntValue(), 30);
    CString shown;
    numberEdit->GetWindowText(shown);
    EXPECT_EQ(shown, CString(L"30"));
    EXPECT_EQ(::GetFocus(), numberEdit->GetSafeHwnd());
    t::ProcessEvents();
    EXPECT_EQ(Count(WMU_POSTVALUECHANGED), 0u);

    // A byte typed past its range is held to it by the number edit.
    CWnd* byteEdit = byteEditor->GetDlgItem(1001);
    TypeInto(byteEdit, L"300");
    t::Click(text->GetDlgItem(1001)->GetSafeHwnd());
    t::ProcessEvents();
    EXPECT_LE(level->GetPropValue()->GetIntValue(), 255);
}

TEST_F(EditDialogsTest, CheckBoxAndUndeterminedSelections)
{
    CQorProperty* enabled = Add(1, new CQorValueSimple(false), L"Enabled");
    CDlgEditValueBase* check = Edit(enabled);
    ASSERT_NE(dynamic_cast<CDlgEditValBool*>(check), nullptr);
    CWnd* box = check->GetDlgItem(CDlgEditValBool::kCheckId);
    CString caption;
    box->GetWindowText(caption);
    EXPECT_EQ(caption, check->GetProperty()->GetPropName());
    t::Click(box->GetSafeHwnd());
    EXPECT_EQ(static_cast<CButton*>(box)->GetCheck(), BST_CHECKED);
    check->UpdateData(TRUE);  // the owner collects, as the editor dialog does on OK
    EXPECT_TRUE(check->GetProperty()->GetPropValue()->GetBoolValue());
    check->GetProperty()->UpdatePropValues();  // as the selection does when it is cleared
    EXPECT_TRUE(enabled->GetPropValue()->GetBoolValue());

    // Two sections that disagree: the box shows the third state and saves
    // nothing until the user sets it.
    auto* a = new CQorProperty(5, new CQorValueSimple(true), L"Flag");
    auto* b = new CQorProperty(5, new CQorValueSimple(false), L"Flag");
    bag->AddProperty(a, 0x7FFFFFFF);
    bag->AddProperty(b, 0x7FFFFFFF);
    boost::intrusive_ptr<CSelectionProperty> both(new CSelectionProperty(a));
    both->AddSimilarProperty(b);
    CDlgEditValueBase* mixed =
        CValueEditControlCreator::GetInstance().CreateSpecificControl(&owner, both.get(), nullptr, nullptr);
    ASSERT_NE(mixed, nullptr);
    editors.push_back(mixed);
    auto* mixedBox = static_cast<CButton*>(mixed->GetDlgItem(CDlgEditValBool::kCheckId));
    EXPECT_EQ(mixedBox->GetCheck(), BST_INDETERMINATE);
    mixed->UpdateData(TRUE);
    EXPECT_TRUE(a->GetPropValue()->GetBoolValue());
    EXPECT_FALSE(b->GetPropValue()->GetBoolValue());
}

TEST_F(EditDialogsTest, ReadOnlyHiddenAndUnknownKinds)
{
    CQorProperty* fixed = Add(1, new CQorValueSimple(3), L"Fixed", L"", QOR_PROPERTY_FLAG_READONLY);
    CDlgEditValueBase* ro = Edit(fixed);
    ASSERT_NE(ro, nullptr);
    CWnd* edit = ro->GetDlgItem(1001);
    EXPECT_TRUE(edit->IsWindowEnabled());
    EXPECT_NE(edit->GetStyle() & ES_READONLY, 0u);

    CQorProperty* hidden = Add(2, new CQorValueSimple(3), L"Hidden", L"", QOR_PROPERTY_FLAG_HIDDEN);
    EXPECT_EQ(Edit(hidden), nullptr);

    // A kind nothing edits: an empty, read-only text box.
    CQorProperty* odd = Add(3, new CQorValueIDName(4, L"Sales"), L"Queue");
    CDlgEditValueBase* oddEditor = Edit(odd);
    ASSERT_NE(dynamic_cast<CDlgEditValString*>(oddEditor), nullptr);
    EXPECT_TRUE(oddEditor->GetProperty()->IsFlagSet(QOR_PROPERTY_FLAG_READONLY));
    CString oddText;
    oddEditor->GetDlgItem(1001)->GetWindowText(oddText);
    EXPECT_TRUE(oddText.IsEmpty());

    EXPECT_EQ(CValueEditControlCreator::GetInstance().CreateSpecificControl(&owner, 0x7654321, nullptr, nullptr),
              nullptr);
    EXPECT_FALSE(CValueEditControlCreator::GetInstance().CreateStringDataConvertor(new CQorValueFolder(L"/x")));
    CDlgEditValueBase* none = nullptr;
    EXPECT_EQ(CValueEditControlCreator::GetInstance().DestroySpecificControl(none), 0);
}

TEST_F(EditDialogsTest, RegisteredFactoriesComeFirst)
{
    struct FolderAsText : CValueControlCreator {
        CDlgEditValueBase* CreateSpecificControl(CQorValue* value) override
        {
            // Only its own folders (the registry outlives the test).
            if (value->GetValueType() != static_cast<int>(QOR_TYPEID_FOLDER) ||
                value->GetStringValue() != CString(L"/var/spool"))
                return nullptr;
            ++made;
            auto* editor = new CDlgEditValString();
            editor->SetData(new CStringIDNameValueConvertor(value));
            return editor;
        }
        int made = 0;
    };
    boost::intrusive_ptr<FolderAsText> factory(new FolderAsText());
    CValueEditControlCreator::GetInstance().RegisterControlCreator(factory);
    CQorProperty* folder = Add(1, new CQorValueFolder(L"/var/spool"), L"Spool");
    CDlgEditValueBase* editor = Edit(folder);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(factory->made, 1);
    CString shown;
    editor->GetDlgItem(1001)->GetWindowText(shown);
    EXPECT_EQ(shown, CString(L"/var/spool"));
}

TEST(IdNameConvertor, TextIsShownNeverTyped)
{
    boost::intrusive_ptr<CQorValue> folder(new CQorValueFolder(L"/a"));
    CStringIDNameValueConvertor c(folder.get());
    EXPECT_EQ(c.GetStringValue(), CString(L"/a"));
    EXPECT_TRUE(c.SetStringValue(CString(L"/b")));
    EXPECT_FALSE(c.SetStringValue(CStringA("/b")));
    EXPECT_EQ(folder->GetStringValue(), CString(L"/a"));
    EXPECT_EQ(c.GetValue(), nullptr);
    EXPECT_FALSE(c.SetValue(nullptr));
}

TEST(NumericValueToString, FormatsAndSharesSettings)
{
    CNumericValueToString f;
    EXPECT_EQ(f.GetString(1234.5), CString(L"1,234.50"));
    EXPECT_EQ(f.GetString(-1234.5), CString(L"-1,234.50"));
    EXPECT_EQ(f.GetString(0.0), CString(L"0.00"));
    CNumericValueToString shared(f);
    shared.SetPrecision(0);
    EXPECT_EQ(f.GetString(2), CString(L"2.000000"));
    f.SetPrecision(1);
    f.SetConvertType(QOR_TYPE_TIME_SPAN);
    EXPECT_EQ(shared.GetString(3723), CString(L"1:02:03"));
    EXPECT_EQ(shared.GetString(-3723), CString(L"-1:02:03"));
}

}  // namespace

namespace {

TEST_F(EditDialogsTest, FilesFoldersAndOptionsThroughTheirButtons)
{
    CQorProperty* file = Add(1, new CQorValueFile(L"/tmp/old.wav", L"Sounds (*.wav)|*.wav||", TRUE), L"Greeting");
    CQorProperty* folder = Add(2, new CQorValueFolder(L"/var/rec"), L"Recordings");
    auto* options = new CQorValueOptionArray();
    options->GetOptionArray().Add(COptionPair(L"Low", 1));
    options->GetOptionArray().Add(COptionPair(L"Normal", 2));
    options->GetOptionArray().Add(COptionPair(L"High", 3));
    options->GetSelectedOption() = 1;
    CQorProperty* priority = Add(3, options, L"Priority");

    CDlgEditValueBase* fileEditor = Edit(file);
    CDlgEditValueBase* folderEditor = Edit(folder);
    CDlgEditValueBase* optionEditor = Edit(priority);
    ASSERT_NE(dynamic_cast<CDlgEditValFile*>(fileEditor), nullptr);
    ASSERT_NE(dynamic_cast<CDlgEditValFolder*>(folderEditor), nullptr);
    ASSERT_NE(dynamic_cast<CDlgEditValOptionsArray*>(optionEditor), nullptr);

    t::SetFilePickerHandler([](const t::FilePickRequest& r) -> std::optional<std::wstring> {
        EXPECT_FALSE(r.save);
        return std::wstring(L"/tmp/new.wav");
    });
    t::Click(fileEditor->GetDlgItem(IDC_EDITVAL_BROWSE)->GetSafeHwnd());
    t::SetFilePickerHandler(nullptr);
    auto* fileShown = dynamic_cast<CQorValueFile*>(fileEditor->GetProperty()->GetPropValue());
    EXPECT_EQ(fileShown->GetFilePath(), CString(L"/tmp/new.wav"));
    fileEditor->GetProperty()->UpdatePropValues();
    // The stored value is the property's own now (the first one may be gone).
    auto* fileStored = dynamic_cast<CQorValueFile*>(file->GetPropValue());
    ASSERT_NE(fileStored, nullptr);
    EXPECT_EQ(fileStored->GetFilePath(), CString(L"/tmp/new.wav"));

    t::SetFolderPickerHandler([](const std::wstring&, const std::wstring&) -> std::optional<std::wstring> {
        return std::wstring(L"/srv/recordings");
    });
    t::Click(folderEditor->GetDlgItem(IDC_EDITVAL_BROWSE)->GetSafeHwnd());
    t::SetFolderPickerHandler(nullptr);
    CString folderShown;
    folderEditor->GetDlgItem(IDC_EDITVAL_PATH)->GetWindowText(folderShown);
    EXPECT_EQ(folderShown, CString(L"/srv/recordings"));

    // Typing a folder goes into the value at every change.
    TypeInto(folderEditor->GetDlgItem(IDC_EDITVAL_PATH), L"/data");
    auto* folderValue = dynamic_cast<CQorValueFolder*>(folderEditor->GetProperty()->GetPropValue());
    EXPECT_EQ(folderValue->GetFolder(), CString(L"/data"));

    auto* combo = static_cast<CComboBox*>(optionEditor->GetDlgItem(IDC_EDITVAL_OPTIONS));
    EXPECT_EQ(combo->GetCurSel(), 1);
    t::Click(combo->GetSafeHwnd());
    t::Key(VK_ESCAPE);
    combo->SetFocus();
    t::Key(VK_DOWN);
    optionEditor->UpdateData(TRUE);
    auto* optionShown = dynamic_cast<CQorValueOptionArray*>(optionEditor->GetProperty()->GetPropValue());
    EXPECT_EQ(optionShown->GetSelectedOption(), 2);
}

TEST_F(EditDialogsTest, ColoursChartParametersAndRearranging)
{
    CQorProperty* line = Add(1, new CQorValueColor(0x00030201), L"Line");
    CQorProperty* cell = Add(2, new CQorValueTextDispProp(0xFFFFFF, 0), L"Cell");
    CQorProperty* chart = Add(3, new CQorValueChartParameter(), L"Chart");
    CDlgEditValueBase* colorEditor = Edit(line);
    CDlgEditValueBase* cellEditor = Edit(cell);
    CDlgEditValueBase* chartEditor = Edit(chart);
    auto* colorDialog = dynamic_cast<CDlgEditValColor*>(colorEditor);
    auto* cellDialog = dynamic_cast<CDlgEditValueTextDispProp*>(cellEditor);
    auto* chartDialog = dynamic_cast<CDlgEditValChartParameter*>(chartEditor);
    ASSERT_TRUE(colorDialog && cellDialog && chartDialog);

    // A colour chosen in the button's pop-up reaches the value.
    colorDialog->GetButton().m_clrSelected = 0x0000FF;
    colorDialog->SendMessage(CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally, 0x0000FF, 0);
    EXPECT_EQ(dynamic_cast<CQorValueColor*>(colorDialog->GetProperty()->GetPropValue())->GetColorValue(), 0x0000FFu);

    // The default entry of the text button gives white.
    cellDialog->GetTextButton().m_clrSelected = EXT_COLOR_NOT_SELECTED;
    cellDialog->SendMessage(CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally, 0xFFFFFF,
                            CDlgEditValueTextDispProp::kTextId);
    auto* disp = dynamic_cast<CQorValueTextDispProp*>(cellDialog->GetProperty()->GetPropValue());
    EXPECT_EQ(disp->GetDispProp().m_crText, 0xFFFFFFu);

    CString name;
    chartEditor->GetDlgItem(CDlgEditValChartParameter::kNameId)->GetWindowText(name);
    EXPECT_EQ(name, CString(L"No Parameter"));
    TypeInto(chartEditor->GetDlgItem(CDlgEditValChartParameter::kScaleId), L"2.5");
    auto* chartValue = dynamic_cast<CQorValueChartParameter*>(chartDialog->GetProperty()->GetPropValue());
    EXPECT_DOUBLE_EQ(chartValue->GetChartParamInfo().m_dScale, 2.5);
    t::ProcessEvents();
    EXPECT_GE(Count(WMU_CHARTPARAMCHANGED), 1u);

    // Moving a section up: 2092 before, 2094 after.
    BagPtr root(new CQorPropertyBag(0, L"Root"));
    auto* first = new CQorPropertyBag(1, L"First");
    auto* second = new CQorPropertyBag(2, L"Second");
    root->AddSubSection(first, 0x7FFFFFFF);
    root->AddSubSection(second, 0x7FFFFFFF);
    CQorProperty* handle = Add(9, new CQorValueRearrangeProp(boost::intrusive_ptr<CQorProperty>(second)), L"Move");
    CDlgEditValueBase* mover = Edit(handle);
    ASSERT_NE(mover, nullptr);
    owner.messages.clear();
    t::Click(mover->GetDlgItem(CDlgEditValRearrange::kUpId)->GetSafeHwnd());
    t::ProcessEvents();
    EXPECT_EQ(root->GetSubsectionIdx(second), 0);
    ASSERT_GE(owner.messages.size(), 2u);
    const auto before = std::find(owner.messages.begin(), owner.messages.end(), WMU_UPDATESELECTIONDATA);
    const auto after = std::find(owner.messages.begin(), owner.messages.end(), WMU_POSTREORDER);
    EXPECT_LT(before, after);
    t::SavePng(owner.GetSafeHwnd(), ::testing::TempDir() + "edit-dialogs-kinds.png");
}

}  // namespace
