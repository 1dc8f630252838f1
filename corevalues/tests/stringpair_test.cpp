// String pairs: lookups and replacement act on the first pair of a key,
// case-sensitively, and keep insertion order.
#include <gtest/gtest.h>

#include "corevalues/values/stringpair.h"

namespace {

TEST(StringPairArrayTest, LookupAndSetActOnTheFirstPairOfAKey)
{
    CStringPairArray pairs;
    EXPECT_EQ(pairs.SetAt(L"Server", L"db1"), 0);
    EXPECT_EQ(pairs.SetAt(L"Port", L"3306"), 1);
    EXPECT_EQ(pairs.SetAt(L"User", L"sa"), 2);
    EXPECT_EQ(pairs.SetAt(L"Database", L"cc"), 3);
    EXPECT_EQ(pairs.SetAt(L"Port", L"3307"), 1);
    EXPECT_EQ(pairs.GetSize(), 4);

    CString value = L"untouched";
    EXPECT_EQ(pairs.Lookup(L"port", value), -1);
    EXPECT_EQ(value, CString(L"untouched"));
    EXPECT_EQ(pairs.Lookup(L"Port", value), 1);
    EXPECT_EQ(value, CString(L"3307"));

    // Duplicates made through the base operations: the first one answers.
    pairs.Add(CStringPair(L"Port", L"9999"));
    pairs.InsertAt(0, CStringPair(L"Port", L"1"));
    EXPECT_EQ(pairs.Lookup(L"Port", value), 0);
    EXPECT_EQ(value, CString(L"1"));
    EXPECT_EQ(pairs.SetAt(L"Port", L"2"), 0);
    EXPECT_EQ(pairs[2].m_strValue, CString(L"3307"));
    EXPECT_EQ(pairs[5].m_strValue, CString(L"9999"));
    pairs.SetAt(5, CStringPair(L"k", L"v"));
    EXPECT_EQ(pairs.Lookup(L"k", value), 5);

    CStringPairArray copy(pairs);
    EXPECT_EQ(copy.Lookup(L"k", value), 5);
}

}  // namespace
