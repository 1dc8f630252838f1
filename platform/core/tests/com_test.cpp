// Automation values: strings, arrays, copies, conversions and GUID texts.
#include <gtest/gtest.h>

#include <string>

#include "platform/com.h"

namespace {

// An object that only counts its references.
struct Counted final : IUnknown {
    ULONG refs = 1;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
};

std::wstring Text(const VARIANT& v)
{
    return v.vt == VT_BSTR ? std::wstring(v.bstrVal, SysStringLen(v.bstrVal)) : L"<not text>";
}

}  // namespace

TEST(Com, StringsKeepTheirLengthAndEmbeddedZeros)
{
    const wchar_t raw[] = {L'a', 0, L'b'};
    BSTR text = SysAllocStringLen(raw, 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(text[3], 0);
    EXPECT_EQ(std::wstring(text, 3), std::wstring(raw, 3));
    SysFreeString(text);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
}

TEST(Com, CopiesOwnTheirContentAndClearReleases)
{
    Counted object;
    {
        CComVariant a(static_cast<IUnknown*>(&object));
        EXPECT_EQ(object.refs, 2u);
        CComVariant b(a);
        EXPECT_EQ(object.refs, 3u);
        CComVariant text(L"hello");
        CComVariant copy(text);
        ASSERT_NE(copy.bstrVal, text.bstrVal);
        EXPECT_EQ(Text(copy), L"hello");
        // Assigning over a value releases what it held.
        b = text;
        EXPECT_EQ(object.refs, 2u);
    }
    EXPECT_EQ(object.refs, 1u);
}

TEST(Com, ArraysHoldCopiesAndCheckBounds)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 1, 2);
    ASSERT_NE(array, nullptr);
    LONG lower = 0, upper = 0;
    ASSERT_EQ(SafeArrayGetLBound(array, 1, &lower), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 2);
    EXPECT_EQ(SafeArrayGetLBound(array, 2, &lower), DISP_E_BADINDEX);

    CComVariant text(L"x");
    LONG index = 2;
    ASSERT_EQ(SafeArrayPutElement(array, &index, &text), S_OK);
    index = 3;
    EXPECT_EQ(SafeArrayPutElement(array, &index, &text), DISP_E_BADINDEX);
    index = 0;
    EXPECT_EQ(SafeArrayPutElement(array, &index, &text), DISP_E_BADINDEX);

    CComVariant holder;
    holder.vt = VT_ARRAY | VT_VARIANT;
    holder.parray = array;
    CComVariant copy(holder);
    ASSERT_NE(copy.parray, array);
    CComVariant element;
    index = 2;
    ASSERT_EQ(SafeArrayGetElement(copy.parray, &index, &element), S_OK);
    EXPECT_EQ(Text(element), L"x");

    // A locked array is not destroyed under its user.
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
    EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    ASSERT_EQ(SafeArrayUnaccessData(array), S_OK);
}

TEST(Com, ChangeTypeFollowsTheAutomationRules)
{
    struct Case {
        CComVariant source;
        VARTYPE target;
        USHORT flags;
        HRESULT result;
        std::wstring text;  // the result as text, when it is one
        LONGLONG number;    // the result as a number otherwise
    };
    CComVariant null;
    null.vt = VT_NULL;
    CComVariant date;
    date.vt = VT_DATE;
    date.date = 45000.5;
    const Case cases[] = {
        {CComVariant(42), VT_BSTR, 0, S_OK, L"42", 0},
        {CComVariant(-7LL), VT_BSTR, 0, S_OK, L"-7", 0},
        {CComVariant(2.5), VT_BSTR, 0, S_OK, L"2.5", 0},
        {CComVariant(1e20), VT_BSTR, 0, S_OK, L"1E+20", 0},
        {CComVariant(true), VT_BSTR, 0, S_OK, L"-1", 0},
        {CComVariant(true), VT_BSTR, VARIANT_ALPHABOOL, S_OK, L"True", 0},
        {CComVariant(), VT_BSTR, 0, S_OK, L"", 0},
        {date, VT_BSTR, 0, S_OK, L"3/15/2023 12:00:00 PM", 0},
        {CComVariant(L" 12 "), VT_I4, 0, S_OK, L"", 12},
        {CComVariant(L"12x"), VT_I4, 0, DISP_E_TYPEMISMATCH, L"", 0},
        {CComVariant(L"0x10"), VT_I4, 0, DISP_E_TYPEMISMATCH, L"", 0},
        {CComVariant(L"99999999999"), VT_I4, 0, DISP_E_OVERFLOW, L"", 0},
        {CComVariant(2.5), VT_I4, 0, S_OK, L"", 2},
        {CComVariant(3.5), VT_I4, 0, S_OK, L"", 4},
        {CComVariant(300), VT_UI1, 0, DISP_E_OVERFLOW, L"", 0},
        {CComVariant(-1), VT_UI4, 0, DISP_E_OVERFLOW, L"", 0},
        {null, VT_I4, 0, DISP_E_TYPEMISMATCH, L"", 0},
        {CComVariant(L"true"), VT_BOOL, 0, S_OK, L"", -1},
    };
    for (const Case& c : cases) {
        CComVariant out(L"untouched");
        const HRESULT hr = VariantChangeType(&out, &c.source, c.flags, c.target);
        EXPECT_EQ(hr, c.result) << Text(c.source) << " -> " << c.target;
        if (FAILED(hr)) {
            EXPECT_EQ(Text(out), L"untouched");
            continue;
        }
        ASSERT_EQ(out.vt, c.target);
        if (c.target == VT_BSTR) {
            EXPECT_EQ(Text(out), c.text);
        } else {
            CComVariant wide;
            ASSERT_EQ(VariantChangeType(&wide, &out, 0, VT_I8), S_OK);
            EXPECT_EQ(wide.llVal, c.number);
        }
    }
    // In place, the way CComVariant::ChangeType is mostly used.
    CComVariant value(L"5");
    ASSERT_EQ(value.ChangeType(VT_I4), S_OK);
    EXPECT_EQ(value.lVal, 5);
}

TEST(Com, GuidTextsRoundTrip)
{
    const GUID guid = {0x457F95CE, 0x003B, 0x35B3, {0xB9, 0xA3, 0xA5, 0x4C, 0xF6, 0xA2, 0xDF, 0x80}};
    wchar_t text[39];
    ASSERT_EQ(StringFromGUID2(guid, text, 39), 39);
    EXPECT_STREQ(text, L"{457F95CE-003B-35B3-B9A3-A54CF6A2DF80}");
    GUID back{};
    ASSERT_EQ(CLSIDFromString(L"{457f95ce-003b-35b3-b9a3-a54cf6a2df80}", &back), S_OK);
    EXPECT_TRUE(back == guid);
    for (const wchar_t* bad : {L"", L"{457F95CE-003B-35B3-B9A3-A54CF6A2DF8}", L"457F95CE+003B-35B3-B9A3-A54CF6A2DF80",
                               L"{457F95CE-003B-35B3-B9A3-A54CF6A2DFXX}"})
        EXPECT_EQ(CLSIDFromString(bad, &back), E_INVALIDARG) << bad;
    EXPECT_EQ(StringFromGUID2(guid, text, 38), 0);
}
