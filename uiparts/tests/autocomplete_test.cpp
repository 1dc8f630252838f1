// Auto-completion of edit boxes over the program's strings and the registry
// store that keeps them between sessions.
#include <cstdlib>

#include "platform/ui/tests/uitest.h"
#include "uiparts/tests/testkeys.h"
#include "uiparts/controls/qorautocomplete.h"

namespace {

namespace t = platform::ui::testing;

TEST(QorIAutoComplete, EnumeratesAndSkipsLikeTheShellExpects)
{
    CStringArray items;
    items.Add(L"alpha");
    items.Add(L"beta");
    auto* list = new CQorIAutoComplete(items);
    list->AddRef();
    LPOLESTR out[3] = {};
    ULONG fetched = 9;
    EXPECT_EQ(list->Next(0, out, &fetched), S_OK) << "0 counts as 1";
    EXPECT_EQ(fetched, 1u);
    EXPECT_STREQ(out[0], L"alpha");
    std::free(out[0]);
    EXPECT_EQ(list->Next(3, out, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    std::free(out[0]);
    list->Skip(5);
    EXPECT_EQ(list->Next(1, out, &fetched), S_OK) << "skipping past the end goes back to the first";
    EXPECT_STREQ(out[0], L"alpha");
    std::free(out[0]);

    CString abc(L"abc"), upper(L"ABC"), empty;
    EXPECT_TRUE(list->AddItem(abc));
    EXPECT_FALSE(list->AddItem(abc));
    EXPECT_TRUE(list->AddItem(upper));
    EXPECT_FALSE(list->AddItem(empty));
    EXPECT_EQ(list->GetItemCount(), 4);
    CString recent(L"kept");
    EXPECT_FALSE(list->GetRecentItem(recent)) << "not bound";
    EXPECT_EQ(recent, CString(L"kept"));
    list->Release();
}

TEST(QorIAutoComplete, TheStoreKeepsItemsButNotTheRecentText)
{
    const CString subkey = QorTestKey(L"Software\\QorTests\\AutoComplete");
    ::RegDeleteTree(HKEY_CURRENT_USER, subkey);
    {
        auto* list = new CQorIAutoComplete(HKEY_CURRENT_USER, subkey);
        list->AddRef();
        CString a(L"queue 1"), b(L"queue 2");
        EXPECT_TRUE(list->AddItem(a));
        EXPECT_TRUE(list->AddItem(b));
        EXPECT_TRUE(list->RemoveItem(a));
        list->Release();
    }
    // A "_Recent" value sits beside the items.
    HKEY key = nullptr;
    ASSERT_EQ(::RegOpenKeyEx(HKEY_CURRENT_USER, subkey, 0, KEY_WRITE, &key), 0);
    const wchar_t recent[] = L"queue 2";
    ::RegSetValueEx(key, L"_Recent", 0, REG_SZ, reinterpret_cast<const BYTE*>(recent), sizeof(recent));
    ::RegCloseKey(key);

    auto* again = new CQorIAutoComplete(HKEY_CURRENT_USER, subkey);
    again->AddRef();
    ASSERT_EQ(again->GetItemCount(), 1);
    EXPECT_EQ(again->GetItems()[0], CString(L"queue 2"));
    EXPECT_TRUE(again->Clear());
    EXPECT_FALSE(again->Clear()) << "nothing left";
    again->Release();
}

class AutoCompleteEditTest : public UiTest {};

TEST_F(AutoCompleteEditTest, TheEditCompletesWhatTheUserTypes)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100),
                              nullptr, 0));
    CQorAutoCompleteEdit edit;
    CStringArray items;
    items.Add(L"Supervisor");
    items.Add(L"Queue");
    EXPECT_FALSE(edit.Bind(items)) << "no window yet";
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 200, 30), &host, 4));
    ASSERT_TRUE(edit.Bind(items, ACO_AUTOAPPEND));
    ASSERT_TRUE(edit.GetEnumerator());
    EXPECT_TRUE(edit.GetEnumerator()->IsEnabled());
    edit.SetFocus();
    t::TypeText(L"su");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(L"supervisor")) << "the typed part kept, the rest appended";

    // A second bind replaces the list.
    CStringArray other;
    other.Add(L"Agent");
    EXPECT_TRUE(edit.Bind(other));
    EXPECT_EQ(edit.GetEnumerator()->GetItemCount(), 1);
    edit.Unbind();
    EXPECT_EQ(edit.GetEnumerator(), nullptr);
    host.DestroyWindow();
}

}  // namespace
