// The value edit dialogs through real input: typing into text and number
// editors, a refused number keeping the value and the focus, check boxes,
// the owner's notifications, read-only and hidden properties, and the
// registry's choice of editor by value kind.
#include <gtest/gtest.h>

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvaluefile.h"
#include "corevalues/values/qorvaluelogsettings.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/msgqueue.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/tests/printers.h"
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
        if (message >= WMU_SPLITTERMOVED && message <= WMU_GETVALUESSCROLLINFO) {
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
    CQorProperty* odd = Add(3, new CQorValueLogSettings(), L"Log");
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
            if (value->GetValueType() != static_cast<int>(QOR_TYPEID_FOLDER))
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
