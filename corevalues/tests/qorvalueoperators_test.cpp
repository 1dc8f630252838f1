// The free operators: result types chosen by the operator rules, results
// built through the registry, and the operands left alone or changed exactly
// as each operator says.
#include <gtest/gtest.h>

#include "corevalues/values/qorvalueoperators.h"
#include "corevalues/values/qorvaluesimple.h"

namespace {

using Ptr = boost::intrusive_ptr<CQorValue>;

Ptr Simple(CQorValueSimple* v)
{
    return Ptr(v);
}

// A null-typed kind that claims equality with everything, to show which side
// the equality operators ask.
class AgreeableNull : public CQorValue
{
public:
    int IsEqualValue(const CQorValue&) const override { return 1; }
};

TEST(QorValueOperatorsTest, NullValueIsTheResultOfUnsupportedOperations)
{
    Ptr five = Simple(new CQorValueSimple(5));
    EXPECT_EQ(*QOR_VALUE_NULL + *five, QOR_VALUE_NULL);
    EXPECT_EQ(*five + *QOR_VALUE_NULL, QOR_VALUE_NULL);
    Ptr text = Simple(new CQorValueSimple(L"a"));
    EXPECT_EQ(*text - *five, QOR_VALUE_NULL);  // texts cannot be subtracted
    EXPECT_EQ(QOR_VALUE_NULL->GetValueType(), 0);
}

TEST(QorValueOperatorsTest, TwoOperandResultsLeaveTheOperandsAlone)
{
    Ptr a = Simple(new CQorValueSimple(static_cast<unsigned char>(250)));
    Ptr b = Simple(new CQorValueSimple(10));
    Ptr sum = *a + *b;
    EXPECT_EQ(sum->GetFullType(), QOR_TYPE_BYTE);
    EXPECT_EQ(sum->GetIntValue(), 4);
    EXPECT_EQ(a->GetIntValue(), 250);
    EXPECT_NE(sum, a);

    Ptr d = Simple(new CQorValueSimple(1.5, 0));
    EXPECT_EQ((*d * *b)->GetDoubleValue(), 15.0);
    // The left type decides: the divisor is read as an int, 1.
    EXPECT_EQ((*b / *d)->GetIntValue(), 10);
    EXPECT_EQ((*b % *Simple(new CQorValueSimple(3)))->GetIntValue(), 1);
    EXPECT_EQ((*b | *Simple(new CQorValueSimple(5)))->GetIntValue(), 15);
    EXPECT_EQ((*b & *Simple(new CQorValueSimple(6)))->GetIntValue(), 2);
    EXPECT_EQ((*b ^ *Simple(new CQorValueSimple(3)))->GetIntValue(), 9);
    EXPECT_EQ((*b << *Simple(new CQorValueSimple(2)))->GetIntValue(), 40);
    EXPECT_EQ((*b >> *Simple(new CQorValueSimple(1)))->GetIntValue(), 5);
    Ptr w = Simple(new CQorValueSimple(L"n="));
    EXPECT_STREQ((*w + *b)->GetStringValueW().GetString(), L"n=10");
}

TEST(QorValueOperatorsTest, ResultOfAnotherTypeIsBuiltThroughTheRegistry)
{
    const CQorTime noon(2024, 3, 5, 12, 0, 0);
    Ptr a = Simple(new CQorValueSimple(noon));
    Ptr b = Simple(new CQorValueSimple(CQorTime(noon.GetTime() + 60)));
    Ptr difference = *a - *b;
    EXPECT_EQ(difference->GetFullType(), QOR_TYPE_DOUBLE);
    EXPECT_EQ(difference->GetDoubleValue(), -60.0);
    EXPECT_EQ(a->GetFullType(), QOR_TYPE_TIME);

    Ptr later = *a + *Simple(new CQorValueSimple(3600));
    EXPECT_EQ(later->GetFullType(), QOR_TYPE_TIME);
    EXPECT_EQ(later->GetTimeValue(), CQorTime(2024, 3, 5, 13, 0, 0));
}

TEST(QorValueOperatorsTest, CompoundOperatorsChangeAndReturnTheLeftOperand)
{
    Ptr a = Simple(new CQorValueSimple(7));
    Ptr b = Simple(new CQorValueSimple(3));
    Ptr r = (*a += *b);
    EXPECT_EQ(r, a);
    EXPECT_EQ(a->GetIntValue(), 10);
    EXPECT_EQ(a->GetRefCount(), 2);
    *a -= *b;
    *a *= *b;
    EXPECT_EQ(a->GetIntValue(), 21);
    *a /= *b;
    *a %= *Simple(new CQorValueSimple(4));
    EXPECT_EQ(a->GetIntValue(), 3);
    *a <<= *b;
    *a >>= *Simple(new CQorValueSimple(1));
    *a |= *Simple(new CQorValueSimple(1));
    *a &= *Simple(new CQorValueSimple(0xD));
    *a ^= *Simple(new CQorValueSimple(0x8));
    EXPECT_EQ(a->GetIntValue(), 5);
    // Failure is not reported: the value just stays.
    *a /= *Simple(new CQorValueSimple(0));
    EXPECT_EQ(a->GetIntValue(), 5);
}

TEST(QorValueOperatorsTest, IncrementDecrementAndUnaryOperators)
{
    Ptr a = Simple(new CQorValueSimple(1));
    Ptr pre = ++*a;
    EXPECT_EQ(pre->GetIntValue(), 2);
    EXPECT_NE(pre, a);
    Ptr post = (*a)++;
    EXPECT_EQ(post->GetIntValue(), 2);
    EXPECT_EQ(a->GetIntValue(), 3);
    EXPECT_EQ((--*a)->GetIntValue(), 2);
    EXPECT_EQ(((*a)--)->GetIntValue(), 2);
    EXPECT_EQ(a->GetIntValue(), 1);

    Ptr negated = -*a;
    EXPECT_EQ(negated->GetIntValue(), -1);
    EXPECT_EQ(a->GetIntValue(), 1);
    EXPECT_EQ((+*a)->GetIntValue(), 1);
    EXPECT_EQ((~*a)->GetIntValue(), -2);
    EXPECT_EQ(a->GetIntValue(), 1);
}

TEST(QorValueOperatorsTest, ComparisonsAndTheSideThatIsAsked)
{
    Ptr five = Simple(new CQorValueSimple(5));
    Ptr six = Simple(new CQorValueSimple(6));
    EXPECT_EQ(*five < *six, 1);
    EXPECT_EQ(*five <= *five, 1);
    EXPECT_EQ(*six > *five, 1);
    EXPECT_EQ(*five >= *six, 0);
    EXPECT_EQ(*five == *Simple(new CQorValueSimple(L"5")), 1);
    EXPECT_EQ(*five != *six, 1);

    AgreeableNull null;
    // b is a null value: b is asked, and it agrees.
    EXPECT_EQ(*five == null, 1);
    // != always asks a: 5 differs from a null value's 0.
    EXPECT_EQ(*five != null, 1);

    Ptr t = Simple(new CQorValueSimple(true));
    Ptr f = Simple(new CQorValueSimple(false));
    EXPECT_EQ(*t || *f, 1);
    EXPECT_EQ(*t && *f, 0);
    EXPECT_EQ(!*f, 1);
}

}  // namespace
