// Script values from an embedded page: integers, texts and arrays, which
// arrive as objects with "length" and one property per index.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "baselib/sysinfo/utilsvariant.h"

namespace {

constexpr DISPID kLength = 1000;

// A script array as the page's engine hands it over.
class ScriptArray final : public IDispatch
{
public:
    static ScriptArray* Make() { return new ScriptArray; }
    std::vector<CComVariant> items;
    std::set<int> hidden;  // indexes whose name cannot be looked up
    ULONG refs = 1;

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override
    {
        const ULONG left = --refs;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        if (count != 1)
            return E_INVALIDARG;
        const std::wstring name(names[0]);
        if (name == L"length") {
            *ids = kLength;
            return S_OK;
        }
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            if (name == std::to_wstring(i) && hidden.count(i) == 0) {
                *ids = i;
                return S_OK;
            }
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        if (flags != DISPATCH_PROPERTYGET || result == nullptr)
            return DISP_E_MEMBERNOTFOUND;
        if (id == kLength) {
            CComVariant length(static_cast<int>(items.size()));
            return VariantCopy(result, &length);
        }
        if (id < 0 || id >= static_cast<DISPID>(items.size()))
            return DISP_E_MEMBERNOTFOUND;
        return VariantCopy(result, &items[static_cast<size_t>(id)]);
    }

private:
    ScriptArray() = default;
    ~ScriptArray() = default;
};

// Wraps an array in a variant that holds the only reference.
CComVariant Hold(ScriptArray* array)
{
    CComVariant value(static_cast<IDispatch*>(array));
    array->Release();
    return value;
}

std::vector<std::wstring> Texts(const CStringArray& texts)
{
    std::vector<std::wstring> out;
    for (INT_PTR i = 0; i < texts.GetSize(); ++i)
        out.emplace_back(texts[i].GetString());
    return out;
}

}  // namespace

TEST(UtilsVariant, ToIntTakesIntegersOnly)
{
    struct Case {
        CComVariant value;
        BOOL ok;
        int result;
    };
    const Case cases[] = {
        {CComVariant(static_cast<char>(-1)), TRUE, -1},
        {CComVariant(static_cast<SHORT>(-300)), TRUE, -300},
        {CComVariant(static_cast<BYTE>(200)), TRUE, 200},
        {CComVariant(7), TRUE, 7},
        {CComVariant(0x100000005LL), TRUE, 5},
        {CComVariant(3.0), FALSE, 99},
        {CComVariant(true), FALSE, 99},
        {CComVariant(L"3"), FALSE, 99},
    };
    for (const Case& c : cases) {
        int result = 99;
        EXPECT_EQ(CUtilsVariant::ToInt(c.value, result), c.ok) << c.value.vt;
        EXPECT_EQ(result, c.result) << c.value.vt;
    }
}

TEST(UtilsVariant, ScriptArraysFlattenIntoTexts)
{
    ScriptArray* inner = ScriptArray::Make();
    inner->items = {CComVariant(2), CComVariant(3)};
    ScriptArray* outer = ScriptArray::Make();
    outer->items = {CComVariant(1), Hold(inner)};
    CStringArray texts;
    texts.Add(L"kept");
    EXPECT_TRUE(CUtilsVariant::ToStringArray(Hold(outer), texts));
    EXPECT_EQ(Texts(texts), (std::vector<std::wstring>{L"kept", L"1", L"2", L"3"}));

    // An index that cannot be looked up is skipped.
    ScriptArray* gaps = ScriptArray::Make();
    gaps->items = {CComVariant(L"a"), CComVariant(L"b"), CComVariant(L"c")};
    gaps->hidden = {1};
    CArray<CComVariant> items;
    ASSERT_TRUE(CUtilsVariant::ToArray(Hold(gaps), items));
    EXPECT_EQ(items.GetSize(), 2);

    CComVariant null;
    null.vt = VT_NULL;
    CStringArray none;
    EXPECT_TRUE(CUtilsVariant::ToStringArray(null, none));
    EXPECT_EQ(none.GetSize(), 0);
    EXPECT_FALSE(CUtilsVariant::ToArray(CComVariant(5), items));
}

TEST(UtilsVariant, AnArrayHoldingItselfEndsWithFailure)
{
    ScriptArray* array = ScriptArray::Make();
    array->items = {CComVariant(L"x")};
    array->items.push_back(CComVariant(static_cast<IDispatch*>(array)));
    CStringArray texts;
    EXPECT_FALSE(CUtilsVariant::ToStringArray(CComVariant(static_cast<IDispatch*>(array)), texts));
    EXPECT_GT(texts.GetSize(), 1);
    // Break the cycle so the object goes.
    array->items.pop_back();
    array->Release();
}

TEST(UtilsVariant, StringListsBecomeVariantArraysAndBack)
{
    CComVariant empty;
    CStringArray none;
    ASSERT_TRUE(CUtilsVariant::FromStringArray(none, &empty));
    EXPECT_EQ(empty.vt, VT_EMPTY);
    EXPECT_FALSE(CUtilsVariant::FromStringArray(none, nullptr));

    CStringArray texts;
    texts.Add(L"a");
    texts.Add(L"b c");
    CComVariant list;
    ASSERT_TRUE(CUtilsVariant::FromStringArray(texts, &list));
    ASSERT_EQ(list.vt, VT_ARRAY | VT_VARIANT);
    LONG lower = -1;
    ASSERT_EQ(SafeArrayGetLBound(list.parray, 1, &lower), S_OK);
    EXPECT_EQ(lower, 0);
    CStringArray back;
    ASSERT_TRUE(CUtilsVariant::ToStringArray(list, back));
    EXPECT_EQ(Texts(back), (std::vector<std::wstring>{L"a", L"b c"}));

    CString text;
    EXPECT_TRUE(CUtilsVariant::ToString(CComVariant(42), text));
    EXPECT_EQ(text, L"42");
    CComVariant null;
    null.vt = VT_NULL;
    EXPECT_FALSE(CUtilsVariant::ToString(null, text));
}
