// The base value: the null value's neutral answers, the base array
// operations every array kind inherits, and the archive convention.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "corevalues/values/qorvalue.h"
#include "corevalues/values/qorvaluesimple.h"
#include "value_test_util.h"

using valuetest::Bytes;
using valuetest::FromHex;
using valuetest::Hex;
using valuetest::LoadBytes;
using valuetest::StoreBytes;

namespace {

// A minimal array kind that relies on the base array operations.
class TestArray : public CQorValue
{
public:
    explicit TestArray(unsigned int type = 0x8034) : CQorValue(CQorValueType(type)) {}
    CQorValue* Clone() const override { return new TestArray(*this); }
    int GetNrElements() const override { return static_cast<int>(m_items.size()); }
    int SetNrElements(int n) override
    {
        if (n < 0 || n > m_limit)
            return 0;
        m_items.resize(static_cast<std::size_t>(n));
        return 1;
    }
    int SetElementAt(int index, const CQorValue& value) override
    {
        if (index < 0 || index > static_cast<int>(m_items.size()) || index >= m_limit)
            return 0;
        boost::intrusive_ptr<CQorValue> copy(value.Clone());
        if (index == static_cast<int>(m_items.size()))
            m_items.push_back(copy);
        else
            m_items[static_cast<std::size_t>(index)] = copy;
        return 1;
    }
    boost::intrusive_ptr<CQorValue> GetElementAt(int index) const override
    {
        if (index < 0 || index >= static_cast<int>(m_items.size()))
            return {};
        return m_items[static_cast<std::size_t>(index)];
    }

    std::vector<boost::intrusive_ptr<CQorValue>> m_items;
    int m_limit = 1000;
};

TEST(QorValueTest, NullValueAnswersNeutrally)
{
    CQorValue v;
    EXPECT_EQ(v.GetValueType(), 0);
    EXPECT_EQ(static_cast<unsigned int>(v.GetFullType()), 0u);
    EXPECT_EQ(v.IsArray(), 0);
    EXPECT_EQ(v.GetNrElements(), -1);
    EXPECT_TRUE(v.GetStringValueW().IsEmpty());
    EXPECT_TRUE(v.GetStringValueA().IsEmpty());
    EXPECT_EQ(v.GetIntValue(), 0);
    EXPECT_EQ(v.GetInt64Value(), 0);
    EXPECT_EQ(v.GetDoubleValue(), 0.0);
    EXPECT_FALSE(v.GetBoolValue());
    EXPECT_EQ(v.GetTimeSpanValue().GetTotalSeconds(), 0);
    EXPECT_EQ(v.SetValue(CString(L"1")), 0);
    EXPECT_EQ(v.AddValue(CQorValueSimple(1)), 0);
    EXPECT_EQ(v.GetVersion4Sock(), 1);
    EXPECT_EQ(v.Validate(), 1);
    EXPECT_EQ(v.LogicalNOTValue(), 1);
    EXPECT_EQ(v.GetRefCount(), 0);
}

TEST(QorValueTest, EqualityComparesFullTypesFirst)
{
    CQorValue a;
    CQorValue b;
    CQorValueSimple s;
    EXPECT_EQ(a.IsEqualValue(b), 1);
    EXPECT_EQ(a.IsEqualValue(s), 0);
    // A kind without an ordering answers "greater" to everything.
    EXPECT_EQ(a.IsGreaterThanValue(s), 1);
    EXPECT_EQ(a.IsGreaterThanOrEqualValue(s), 1);
    EXPECT_EQ(a.IsLessThanValue(s), 0);
}

TEST(QorValueTest, LogicalOperatorsUseTheBoolGetters)
{
    CQorValueSimple t(true);
    CQorValueSimple f(false);
    EXPECT_EQ(f.LogicalORValue(t), 1);
    EXPECT_EQ(f.LogicalORValue(f), 0);
    EXPECT_EQ(t.LogicalANDValue(t), 1);
    EXPECT_EQ(t.LogicalANDValue(f), 0);
    EXPECT_EQ(f.LogicalNOTValue(), 1);
}

TEST(QorValueTest, ArrayTextListsElementsAndEmptySlots)
{
    TestArray a;
    EXPECT_STREQ(a.GetStringValueW().GetString(), L"{}");
    a.m_items = {new CQorValueSimple(1), new CQorValueSimple(2), nullptr};
    EXPECT_STREQ(a.GetStringValueW().GetString(), L"{1;2;null}");
    EXPECT_STREQ(a.GetStringValueA().GetString(), "{1;2;null}");
}

TEST(QorValueTest, ArraySetValueCopiesElementsAndStopsAtTheFirstFailure)
{
    TestArray source;
    source.m_items = {new CQorValueSimple(1), new CQorValueSimple(2), new CQorValueSimple(3)};
    TestArray target;
    EXPECT_EQ(target.SetValue(source), 1);
    ASSERT_EQ(target.GetNrElements(), 3);
    EXPECT_EQ(target.GetElementAt(2)->GetIntValue(), 3);

    // An empty slot in the source fails the copy after the elements before it.
    source.m_items[1] = nullptr;
    TestArray partial;
    EXPECT_EQ(partial.SetValue(source), 0);
    EXPECT_EQ(partial.GetElementAt(0)->GetIntValue(), 1);

    TestArray small;
    small.m_limit = 2;
    EXPECT_EQ(small.SetValue(target), 0);
    EXPECT_EQ(CQorValueSimple(1).SetValue(source), 1);  // a scalar is not an array copy
    CQorValue null;
    EXPECT_EQ(null.SetValue(source), 0);
}

TEST(QorValueTest, ArrayAddValueAppends)
{
    TestArray a;
    a.m_items = {new CQorValueSimple(1)};
    TestArray empty;
    EXPECT_EQ(a.AddValue(empty), 1);
    EXPECT_EQ(a.GetNrElements(), 1);
    EXPECT_EQ(a.AddValue(CQorValueSimple(7)), 1);
    ASSERT_EQ(a.GetNrElements(), 2);
    EXPECT_EQ(a.GetElementAt(1)->GetIntValue(), 7);

    TestArray more;
    more.m_items = {new CQorValueSimple(8), nullptr, new CQorValueSimple(9)};
    EXPECT_EQ(a.AddValue(more), 1);
    ASSERT_EQ(a.GetNrElements(), 5);
    EXPECT_EQ(a.GetElementAt(2)->GetIntValue(), 8);
    EXPECT_FALSE(a.GetElementAt(3));  // the empty slot is skipped
    EXPECT_EQ(a.GetElementAt(4)->GetIntValue(), 9);
}

TEST(QorValueTest, ArrayEqualityComparesElements)
{
    TestArray a;
    TestArray b;
    a.m_items = {new CQorValueSimple(1), new CQorValueSimple(2)};
    b.m_items = {new CQorValueSimple(1), new CQorValueSimple(2)};
    EXPECT_EQ(a.IsEqualValue(b), 1);
    b.m_items[1] = new CQorValueSimple(3);
    EXPECT_EQ(a.IsEqualValue(b), 0);
    b.m_items.pop_back();
    EXPECT_EQ(a.IsEqualValue(b), 0);
    // Empty slots: equal to each other, never to a value.
    a.m_items = {nullptr};
    b.m_items = {nullptr};
    EXPECT_EQ(a.IsEqualValue(b), 1);
    b.m_items = {new CQorValueSimple(1)};
    EXPECT_EQ(a.IsEqualValue(b), 0);
    EXPECT_EQ(b.IsEqualValue(a), 0);
    TestArray other(0x8006);
    EXPECT_EQ(a.IsEqualValue(other), 0);
}

TEST(QorValueTest, NullValueSerializesAsOneZeroByte)
{
    CQorValue v;
    const Bytes bytes = StoreBytes([&](CArchive& ar) { EXPECT_TRUE(v.SerializeQor(ar).IsSuccess()); });
    EXPECT_EQ(Hex(bytes), "00");

    CQorValue loaded;
    CQorError result;
    LoadBytes(bytes, [&](CArchive& ar) { result = loaded.SerializeQor(ar); });
    EXPECT_TRUE(result.IsSuccess());
}

TEST(QorValueTest, UnknownVersionAndShortReadsAreErrorsNotExceptions)
{
    CQorValue v;
    CQorError result;
    LoadBytes(FromHex("01"), [&](CArchive& ar) { result = v.SerializeQor(ar); });
    EXPECT_TRUE(result.IsFailed());
    EXPECT_STREQ(result.GetDisplayName().GetString(), L"Unknown serialize version 1");

    LoadBytes(Bytes{}, [&](CArchive& ar) { result = v.SerializeQor(ar); });
    EXPECT_TRUE(result.IsFailed());
    EXPECT_FALSE(result.GetDisplayName().IsEmpty());
}

TEST(QorValueTest, CheckedCountRefusesCountsTheBytesCannotBack)
{
    // 1000 items of 4 bytes each, but only 8 bytes follow.
    CQorError result = CQorErrorOKClass();
    LoadBytes(FromHex("E8 03 00 00 00 00 00 00 00 00"), [&](CArchive& ar) {
        result = QorSerializeGuard([&]() -> CQorError {
            QorReadCheckedCount(ar, 4);
            return CQorErrorOKClass();
        });
    });
    EXPECT_TRUE(result.IsFailed());

    DWORD_PTR count = 0;
    LoadBytes(FromHex("02 00 AA BB CC DD"), [&](CArchive& ar) { count = QorReadCheckedCount(ar, 2); });
    EXPECT_EQ(count, 2u);
}

TEST(QorValueTest, DepthGuardCountsNestedLevelsPerThread)
{
    std::vector<std::unique_ptr<CQorArchiveDepthGuard>> levels;
    for (int i = 0; i < QOR_MAX_ARCHIVE_DEPTH; ++i) {
        levels.push_back(std::make_unique<CQorArchiveDepthGuard>());
        ASSERT_FALSE(levels.back()->Exceeded());
    }
    {
        CQorArchiveDepthGuard tooDeep;
        EXPECT_TRUE(tooDeep.Exceeded());
        EXPECT_TRUE(CQorArchiveDepthGuard::DepthError().IsFailed());
    }
    levels.clear();
    CQorArchiveDepthGuard fresh;
    EXPECT_FALSE(fresh.Exceeded());
}

TEST(QorValueTest, SharedNullValueAndClones)
{
    ASSERT_TRUE(QOR_VALUE_NULL);
    EXPECT_EQ(QOR_VALUE_NULL->GetValueType(), 0);
    boost::intrusive_ptr<CQorValue> clone = QorCloneValue(CQorValueSimple(5));
    EXPECT_EQ(clone->GetIntValue(), 5);
    EXPECT_EQ(clone->GetRefCount(), 1);
    boost::intrusive_ptr<CQorValue> made = CQorValue::ConstructCQorValue();
    EXPECT_EQ(made->GetValueType(), 0);
    EXPECT_EQ(static_cast<double>(CQorValueSimple(2.5, 0)), 2.5);
    EXPECT_EQ(static_cast<LONG>(CQorValueSimple(-3)), -3);
    EXPECT_STREQ(static_cast<CString>(CQorValueSimple(7)).GetString(), L"7");
}

TEST(QorValueTest, CloneOrNullTurnsCopyFailuresIntoNull)
{
    std::unique_ptr<CQorValue> made(QorCloneOrNull([] { return new CQorValueSimple(9); }));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetIntValue(), 9);
    EXPECT_EQ(QorCloneOrNull([]() -> CQorValue* { AfxThrowArchiveException(CArchiveException::endOfFile); }),
              nullptr);
    EXPECT_EQ(QorCloneOrNull([]() -> CQorValue* { throw std::bad_alloc(); }), nullptr);
    // Anything else is not a copy failure and reaches the caller.
    EXPECT_THROW(QorCloneOrNull([]() -> CQorValue* { throw std::runtime_error("other"); }), std::runtime_error);
}

}  // namespace
