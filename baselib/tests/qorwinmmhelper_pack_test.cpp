#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/audio/qorwinmmhelper.h"
#include "platform/com.h"

namespace {

std::vector<std::wstring> List(const CStringArray& names)
{
    std::vector<std::wstring> list;
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        list.emplace_back(names[i].GetString(), static_cast<size_t>(names[i].GetLength()));
    return list;
}

CStringArray Array(const std::vector<std::wstring>& texts)
{
    CStringArray names;
    for (const std::wstring& text : texts)
        names.Add(CString(text.c_str(), static_cast<int>(text.size())));
    return names;
}

// An array of VARIANTs with the given lower bound, holding copies of `values`.
CComVariant ArrayOf(const std::vector<CComVariant>& values, LONG lowerBound)
{
    CComVariant variant;
    SAFEARRAY* array = ::SafeArrayCreateVector(VT_VARIANT, lowerBound, static_cast<ULONG>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        LONG index = lowerBound + static_cast<LONG>(i);
        ::SafeArrayPutElement(array, &index, const_cast<CComVariant*>(&values[i]));
    }
    variant.vt = VT_ARRAY | VT_VARIANT;
    variant.parray = array;
    return variant;
}

TEST(PackNamesTest, PackedNamesComeBackAfterWhatWasThere)
{
    const std::wstring withNul(L"A\0B", 3);
    const std::vector<std::wstring> names = {L"USB Headset", L"", L"Lautsprecher (Hinten) \u00fc \U0001D11E", withNul};
    CComVariant variant(L"something held before");
    ASSERT_EQ(Pack(Array(names), variant), S_OK);
    ASSERT_EQ(variant.vt, VT_ARRAY | VT_VARIANT);
    LONG lower = -1, upper = -1;
    ASSERT_EQ(::SafeArrayGetLBound(variant.parray, 1, &lower), S_OK);
    ASSERT_EQ(::SafeArrayGetUBound(variant.parray, 1, &upper), S_OK);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 3);
    LONG index = 3;
    CComVariant last;
    ASSERT_EQ(::SafeArrayGetElement(variant.parray, &index, &last), S_OK);
    ASSERT_EQ(last.vt, VT_BSTR);
    EXPECT_EQ(::SysStringLen(last.bstrVal), 3u) << "the embedded NUL is kept";

    CStringArray unpacked;
    unpacked.Add(CString(L"kept"));
    EXPECT_EQ(Unpack(variant, unpacked), S_OK);
    std::vector<std::wstring> expected = {L"kept"};
    expected.insert(expected.end(), names.begin(), names.end());
    EXPECT_EQ(List(unpacked), expected);

    // A copy of the variant holds its own array.
    const CComVariant copy(variant);
    variant.Clear();
    CStringArray fromCopy;
    EXPECT_EQ(Unpack(copy, fromCopy), S_OK);
    EXPECT_EQ(List(fromCopy), names);
}

TEST(PackNamesTest, AnEmptyListIsAnEmptyArray)
{
    CComVariant variant;
    ASSERT_EQ(Pack(CStringArray(), variant), S_OK);
    ASSERT_EQ(variant.vt, VT_ARRAY | VT_VARIANT);
    ASSERT_NE(variant.parray, nullptr);
    CStringArray names;
    EXPECT_EQ(Unpack(variant, names), S_OK);
    EXPECT_EQ(names.GetSize(), 0);
}

TEST(PackNamesTest, UnpackTakesOnlyTextElements)
{
    const CComVariant variant =
        ArrayOf({CComVariant(L"first"), CComVariant(42), CComVariant(), CComVariant(L"second")}, 5);
    CStringArray names;
    EXPECT_EQ(Unpack(variant, names), S_OK);
    EXPECT_EQ(List(names), (std::vector<std::wstring>{L"first", L"second"}));
}

TEST(PackNamesTest, UnpackOfSomethingElse)
{
    CStringArray names;
    names.Add(CString(L"kept"));
    const struct {
        const char* what;
        CComVariant variant;
        HRESULT result;
    } rows[] = {
        {"a single text", CComVariant(L"USB Headset"), S_OK},
        {"a number", CComVariant(7), S_OK},
        {"nothing", CComVariant(), S_OK},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Unpack(row.variant, names), row.result) << row.what;

    CComVariant noArray;
    noArray.vt = VT_ARRAY | VT_VARIANT;
    noArray.parray = nullptr;
    EXPECT_EQ(Unpack(noArray, names), S_FALSE);

    // An array of texts that claims to hold VARIANTs is not read as such.
    CComVariant mislabelled;
    mislabelled.vt = VT_ARRAY | VT_VARIANT;
    mislabelled.parray = ::SafeArrayCreateVector(VT_BSTR, 0, 2);
    EXPECT_EQ(Unpack(mislabelled, names), S_FALSE);
    mislabelled.vt = VT_ARRAY | VT_BSTR;  // cleared as what it really is

    EXPECT_EQ(List(names), (std::vector<std::wstring>{L"kept"}));
}

}  // namespace
