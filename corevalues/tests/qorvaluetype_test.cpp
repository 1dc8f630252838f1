// Type ids: how an id is read, the cast rule every other rule rests on, the
// result types of the operators and the widening order.
#include <gtest/gtest.h>

#include "corevalues/values/qorvaluetype.h"

namespace {

struct IdCase {
    unsigned int id;
    int type;
    short subType;
    int simple;
    int array;
    int simpleArray;
    unsigned int element;
    const wchar_t* name;
};

TEST(QorValueTypeTest, ReadsEveryKindOfId)
{
    const IdCase cases[] = {
        {0x10005, 0x10000, 5, 1, 0, 0, 0, L"DWORD (unsigned 4 bytes)"},
        {0x10000, 0x10000, 0, 1, 0, 0, 0, L"NULL"},
        {0x10010, 0x10000, 16, 1, 0, 0, 0, L"NULL"},
        {0x1000F, 0x10000, 15, 1, 0, 0, 0, L"Percent Value"},
        {7, 7, 0, 0, 0, 0, 0, L"NULL"},
        {0, 0, 0, 0, 0, 0, 0, L"NULL"},
        {10, 10, 0, 0, 0, 0, 0, L"<Anything>"},
        // User-defined: bit 0x8000 does not make it an array.
        {0x1008001, 0x1008001, 0, 0, 0, 0, 0, L"UserType"},
        // The element type of a simple array is the generic simple type.
        {0x8005, 0x8005, 0, 0, 1, 1, 0x10000, L"Array of DWORD"},
        {0x800E, 0x800E, 0, 0, 1, 1, 0x10000, L"Array of uint64"},
        {0x800F, 0x800F, 0, 0, 1, 0, 0, L"Array of Percents"},
        {0x8033, 0x8033, 0, 0, 1, 0, 3, L"NULL"},
        {0x8034, 0x8034, 0, 0, 1, 0, 0, L"NULL"},
        {0x8035, 0x8035, 0, 0, 1, 0, 0, L"Array of <Anything>"},
    };
    for (const IdCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id);
        const CQorValueType t(c.id);
        EXPECT_EQ(t.GetType(), c.type);
        EXPECT_EQ(t.GetSubType(), c.subType);
        EXPECT_EQ(t.IsSimpleType(), c.simple);
        EXPECT_EQ(t.IsArray(), c.array);
        EXPECT_EQ(t.IsSimpleArray(), c.simpleArray);
        EXPECT_EQ(static_cast<unsigned int>(t.GetTypeForElementAt()), c.element);
        EXPECT_STREQ(t.GetTypeName().GetString(), c.name);
    }
}

TEST(QorValueTypeTest, ConstructionWidensTheSubTypeAsSigned16Bits)
{
    EXPECT_EQ(CQorValueType(0x10000, 5), QOR_TYPE_DWORD);
    EXPECT_EQ(static_cast<unsigned int>(CQorValueType(0x10000, -1)), 0xFFFFFFFFu);
    EXPECT_TRUE(CQorValueType(0x10007) == QOR_TYPE_STRING);
    EXPECT_TRUE(QOR_TYPE_STRINGW == 0x10007);
    EXPECT_TRUE(QOR_TYPE_INT != QOR_TYPE_DWORD);
}

TEST(QorValueTypeTest, ClassifiesSimpleSubTypes)
{
    // sub-type: numeric, numeric64, string
    const int expected[16][3] = {
        {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1},
        {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 0, 0},
    };
    for (short sub = 0; sub < 16; ++sub) {
        SCOPED_TRACE(sub);
        const CQorValueType t(0x10000, sub);
        EXPECT_EQ(t.IsNumeric(), expected[sub][0]);
        EXPECT_EQ(t.IsNumeric64(), expected[sub][1]);
        EXPECT_EQ(t.IsString(), expected[sub][2]);
    }
    // Only simple ids are numeric.
    EXPECT_EQ(CQorValueType(0x8006).IsNumeric(), 0);
}

struct CastCase {
    unsigned int from;
    unsigned int to;
    int result;
};

TEST(QorValueTypeTest, CastRule)
{
    const CastCase cases[] = {
        {0x10006, 0x1000A, 1},  // int -> double
        {0x10006, 0x10007, 1},  // int -> text
        {0x10006, 0x10008, 0},  // int -> time
        {0x1000D, 0x10008, 1},  // int64 -> time
        {0x10008, 0x1000D, 1},  // time -> int64
        {0x10008, 0x10006, 0},  // time -> int
        {0x1000B, 0x10008, 1},  // narrow text -> everything simple
        {0x1000B, 0x10000, 1},
        {0x1000A, 0x10008, 1},  // double -> time
        {0x10000, 0x10006, 0},  // generic simple casts to nothing but itself
        {0x10000, 0x10000, 1},
        {0x10006, 7, 0},        // int -> composite
        {0xB, 0x10006, 1},      // id-and-name -> number or text
        {0xB, 0x10008, 0},
        {0x8005, 0x800B, 1},    // arrays: the (generic) element types
        {0x8005, 0x10005, 0},
        {0x8033, 0x8005, 0},    // option pair elements do not meet simple ones
        {0x8034, 0x800F, 1},    // both element types null
    };
    for (const CastCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.from << " -> " << c.to);
        EXPECT_EQ(CQorValueType(c.from).SupportCastOperator(CQorValueType(c.to)), c.result);
    }
}

struct ReturnCase {
    unsigned int left;
    QOR_OPERATOR_TYPE op;
    unsigned int right;
    unsigned int result;
};

TEST(QorValueTypeTest, ResultTypesOfOperators)
{
    const ReturnCase cases[] = {
        {0x10008, QOR_OP_SUB, 0x10008, 0x1000A},         // time - time is a double
        {0x10008, QOR_OP_SUB_ASSIGN, 0x10008, 0x1000A},
        {0x10008, QOR_OP_ADD, 0x1000C, 0x10008},         // time + span
        {0x10008, QOR_OP_ADD, 0x10006, 0x10008},         // an int casts to a span
        {0x10008, QOR_OP_ADD, 0x10007, 0x10008},         // so does a text
        {0x10008, QOR_OP_ADD, 7, 0},                     // not a composite
        {0x10006, QOR_OP_ADD, 0x1000A, 0x10006},         // the left type wins
        {0x10007, QOR_OP_ADD, 0x10006, 0x10007},
        {0x10007, QOR_OP_SUB, 0x10007, 0},               // texts cannot be subtracted
        {0x10009, QOR_OP_MUL, 0x10009, 0},               // nor booleans multiplied
        {0x1000A, QOR_OP_BITWISE_AND, 0x10006, 0},
        {0x10006, QOR_OP_SHIFT_LEFT, 0x10007, 0x10006},
        {0x10006, QOR_OP_EQUAL, 0x10007, 0x10009},
        {7, QOR_OP_EQUAL, 0, 0x10009},                   // anything == null
        {7, QOR_OP_EQUAL, 0x10006, 0},                   // int does not cast to a composite
        {0x10006, QOR_OP_LESS, 0x1000A, 0x10009},
        {7, QOR_OP_LESS, 7, 0},                          // relations need simple types
        {0x10006, QOR_OP_LOGICAL_AND, 0x10007, 0x10009},
        {0x10008, QOR_OP_LOGICAL_NOT, 0, 0},             // a time does not cast to bool
        {0x10006, QOR_OP_ASSIGN, 0x10007, 0x10006},
        {0x10006, QOR_OP_ASSIGN, 7, 0},                  // incompatible: null, not bool
        {0x10009, QOR_OP_INCREMENT, 0, 0},
        {0x10008, QOR_OP_INCREMENT, 0, 0x10008},
        {0x10005, QOR_OP_BITWISE_NOT, 0, 0x10005},
        {0x8006, QOR_OP_INDEX, 0x10006, 0x10000},
        {0x8006, QOR_OP_INDEX, 0x10007, 0},
        {0x8006, QOR_OP_ADD, 0x8005, 0x8006},            // generic element types meet
        // An element of a simple array is the generic simple type, which no
        // scalar casts to: appending a scalar through the operator is refused.
        {0x8006, QOR_OP_ADD, 0x10006, 0},
        {0x8034, QOR_OP_ADD, 7, 0x8034},                 // any element type
        {0x10006, static_cast<QOR_OPERATOR_TYPE>(99), 0x10006, 0},
    };
    for (const ReturnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.left << " op " << std::dec << c.op << " " << std::hex
                                        << c.right);
        EXPECT_EQ(static_cast<unsigned int>(CQorValueType(c.left).GetReturnType(c.op, CQorValueType(c.right))),
                  c.result);
    }
}

TEST(QorValueTypeTest, UnaryAndSignSupport)
{
    EXPECT_EQ(QOR_TYPE_UINT64.SupportSignOperators(), 1);
    EXPECT_EQ(QOR_TYPE_DWORD.SupportSignOperators(), 0);
    EXPECT_EQ(QOR_TYPE_BOOL.SupportSignOperators(), 0);
    EXPECT_EQ(QOR_TYPE_TIME.SupportIncDecOperators(), 1);
    EXPECT_EQ(QOR_TYPE_STRINGW.SupportLogicalNOTOperator(), 1);
    EXPECT_EQ(QOR_TYPE_PERCENT.SupportBitwiseNOTOperator(), 0);
    EXPECT_EQ(QOR_TYPE_INT.SupportConvertValue(QOR_TYPE_STRINGW), 1);
    EXPECT_EQ(QOR_TYPE_INT.SupportConvertValue(CQorValueType(7u)), 0);
    EXPECT_EQ(QOR_TYPE_INT.SupportAssignValue(QOR_TYPE_TIME), 0);  // a time does not cast to int
    EXPECT_EQ(QOR_TYPE_TIME.SupportAssignValue(QOR_TYPE_INT), 0);  // nor an int to a time
    EXPECT_EQ(QOR_TYPE_TIME.SupportAssignValue(QOR_TYPE_INT64), 1);
}

TEST(QorValueTypeTest, WideningOrder)
{
    EXPECT_TRUE(QOR_TYPE_BYTE > QOR_TYPE_BOOL);
    EXPECT_FALSE(QOR_TYPE_BYTE > QOR_TYPE_CHAR);
    EXPECT_TRUE(QOR_TYPE_SHORT > QOR_TYPE_BYTE);
    EXPECT_TRUE(QOR_TYPE_INT > QOR_TYPE_SHORT);
    EXPECT_FALSE(QOR_TYPE_INT > QOR_TYPE_DWORD);
    EXPECT_TRUE(QOR_TYPE_DOUBLE > QOR_TYPE_INT);
    EXPECT_FALSE(QOR_TYPE_DOUBLE > QOR_TYPE_INT64);
    EXPECT_TRUE(QOR_TYPE_INT < QOR_TYPE_DOUBLE);
    EXPECT_FALSE(QOR_TYPE_STRINGW > QOR_TYPE_BYTE);
    EXPECT_FALSE(CQorValueType(7u) > QOR_TYPE_BOOL);
}

TEST(QorValueTypeTest, OperatorTexts)
{
    EXPECT_STREQ(QorOperator2String(QOR_OP_BITWISE_NOT).GetString(), L"!");
    EXPECT_STREQ(QorOperator2String(QOR_OP_LOGICAL_NOT).GetString(), L"!");
    EXPECT_STREQ(QorOperator2String(QOR_OP_MOD).GetString(), L"%%");
    EXPECT_STREQ(QorOperator2String(QOR_OP_MOD_ASSIGN).GetString(), L"%%=");
    EXPECT_STREQ(QorOperator2String(QOR_OP_LOGICAL_OR).GetString(), L"||");
    EXPECT_STREQ(QorOperator2String(QOR_OP_BITWISE_OR).GetString(), L"|");
    EXPECT_STREQ(QorOperator2String(QOR_OP_OR_ASSIGN).GetString(), L"|=");
    EXPECT_STREQ(QorOperator2String(QOR_OP_LOGICAL_OR_ASSIGN).GetString(), L"||=");
    EXPECT_STREQ(QorOperator2String(static_cast<QOR_OPERATOR_TYPE>(0)).GetString(), L"<undefined>");
    EXPECT_STREQ(QorOperator2String(QOR_OP_INDEX).GetString(), L"<undefined>");
    EXPECT_EQ(QorIsAssigningOperation(QOR_OP_SHIFT_RIGHT), 0);
    EXPECT_EQ(QorIsAssigningOperation(QOR_OP_ASSIGN), 1);
    EXPECT_EQ(QorIsAssigningOperation(QOR_OP_LOGICAL_OR_ASSIGN), 1);
    EXPECT_EQ(QorIsAssigningOperation(QOR_OP_INDEX), 0);
}

}  // namespace
