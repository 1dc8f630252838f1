// The shell's auto-complete over an edit box: typing completes in place with
// the added part selected, or offers the matching strings in a list.
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/ui/autocomplete.h"
#include "platform/ui/controls.h"
#include "uitest.h"

namespace {

namespace t = platform::ui::testing;

class Strings final : public IEnumString {
public:
    explicit Strings(std::vector<std::wstring> items) : m_items(std::move(items)) {}
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IEnumString) {
            *object = static_cast<IEnumString*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (!left)
            delete this;
        return left;
    }
    HRESULT Next(ULONG, LPOLESTR* out, ULONG* fetched) override
    {
        if (m_pos >= m_items.size()) {
            if (fetched)
                *fetched = 0;
            return S_FALSE;
        }
        const std::wstring& s = m_items[m_pos++];
        auto* copy = static_cast<wchar_t*>(std::malloc((s.size() + 1) * sizeof(wchar_t)));
        std::wmemcpy(copy, s.c_str(), s.size() + 1);
        *out = copy;
        if (fetched)
            *fetched = 1;
        return S_OK;
    }
    HRESULT Skip(ULONG n) override
    {
        m_pos += n;
        return S_OK;
    }
    HRESULT Reset() override
    {
        m_pos = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumString** out) override
    {
        *out = new Strings(m_items);
        return S_OK;
    }

private:
    ~Strings() override = default;
    std::vector<std::wstring> m_items;
    std::size_t m_pos = 0;
    ULONG m_refs = 1;
};

class AutoCompleteTest : public UiTest {};

TEST_F(AutoCompleteTest, TypingCompletesInPlaceOrOffersAList)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100),
                              nullptr, 0));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 200, 30), &host, 7));
    IAutoComplete2* complete = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_AutoComplete, nullptr, CLSCTX_ALL, IID_IAutoComplete2,
                               reinterpret_cast<void**>(&complete)),
              S_OK);
    IUnknown* other = nullptr;
    EXPECT_EQ(CoCreateInstance(IID_IEnumString, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&other)),
              REGDB_E_CLASSNOTREG);
    auto* strings = new Strings({L"Supervisor", L"support line", L"Queue"});
    ASSERT_EQ(complete->Init(edit.GetSafeHwnd(), strings, nullptr, nullptr), S_OK);
    strings->Release();

    edit.SetFocus();
    t::TypeText(L"Qu");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(L"Queue")) << "completed in place";
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 5) << "the added part selected";

    complete->SetOptions(ACO_AUTOSUGGEST);
    edit.SetWindowText(L"");
    t::TypeText(L"su");
    EXPECT_EQ(t::AutoCompleteSuggestions(edit.GetSafeHwnd()), (std::vector<std::wstring>{L"Supervisor", L"support line"}));
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(L"su")) << "suggesting only: the text stays";
    complete->Enable(FALSE);
    t::TypeText(L"p");
    EXPECT_EQ(t::AutoCompleteSuggestions(edit.GetSafeHwnd()).size(), 2u) << "disabled: nothing new offered";
    complete->Release();
    host.DestroyWindow();
    EXPECT_TRUE(t::AutoCompleteSuggestions(edit.GetSafeHwnd()).empty());
}

}  // namespace
