#pragma once
// CQorValueType: the 32-bit type id of a typed value and the rules built on
// it (classification, which operators a pair of types supports, the type of
// an operator's result). The type constants are constant-initialised, so any
// code may use them during static initialisation.
#include "platform/cstring.h"
#include "platform/wintypes.h"

// The operators of the value system (the codes are stored and exchanged).
enum QOR_OPERATOR_TYPE : int {
    QOR_OP_EQUAL = 1,
    QOR_OP_NOT_EQUAL = 2,
    QOR_OP_ADD = 3,
    QOR_OP_SUB = 4,
    QOR_OP_MUL = 5,
    QOR_OP_DIV = 6,
    QOR_OP_MOD = 7,
    QOR_OP_LOGICAL_AND = 8,
    QOR_OP_LOGICAL_OR = 9,
    QOR_OP_LOGICAL_NOT = 10,
    QOR_OP_LESS = 11,
    QOR_OP_LESS_EQUAL = 12,
    QOR_OP_GREATER = 13,
    QOR_OP_GREATER_EQUAL = 14,
    QOR_OP_BITWISE_XOR = 15,
    QOR_OP_BITWISE_NOT = 16,
    QOR_OP_BITWISE_AND = 17,
    QOR_OP_BITWISE_OR = 18,
    QOR_OP_SHIFT_LEFT = 19,
    QOR_OP_SHIFT_RIGHT = 20,
    QOR_OP_ASSIGN = 21,
    QOR_OP_INCREMENT = 22,
    QOR_OP_DECREMENT = 23,
    QOR_OP_ADD_ASSIGN = 24,
    QOR_OP_SUB_ASSIGN = 25,
    QOR_OP_MUL_ASSIGN = 26,
    QOR_OP_DIV_ASSIGN = 27,
    QOR_OP_MOD_ASSIGN = 28,
    QOR_OP_SHIFT_LEFT_ASSIGN = 29,
    QOR_OP_SHIFT_RIGHT_ASSIGN = 30,
    QOR_OP_AND_ASSIGN = 31,
    QOR_OP_OR_ASSIGN = 32,
    QOR_OP_XOR_ASSIGN = 33,
    QOR_OP_LOGICAL_AND_ASSIGN = 34,
    QOR_OP_LOGICAL_OR_ASSIGN = 35,
    QOR_OP_INDEX = 36,
};

// The operator's text ("<undefined>" for codes without one).
CString QorOperator2String(QOR_OPERATOR_TYPE op);
// 1 for the assigning operators (codes 21 to 35), else 0.
int QorIsAssigningOperation(QOR_OPERATOR_TYPE op);

// Kind ids below the simple and array ranges.
inline constexpr unsigned int QOR_TYPEID_NULL = 0;
inline constexpr unsigned int QOR_TYPEID_GENERIC_DATA = 2;
inline constexpr unsigned int QOR_TYPEID_OPTION_PAIR = 3;
inline constexpr unsigned int QOR_TYPEID_SMART_BUFFER = 4;
inline constexpr unsigned int QOR_TYPEID_FOLDER = 5;
inline constexpr unsigned int QOR_TYPEID_FILE = 6;
inline constexpr unsigned int QOR_TYPEID_COMPOSITE = 7;
inline constexpr unsigned int QOR_TYPEID_LOG_SETTINGS = 9;
inline constexpr unsigned int QOR_TYPEID_ANYTHING = 10;
inline constexpr unsigned int QOR_TYPEID_ID_NAME = 0xB;
inline constexpr unsigned int QOR_TYPEID_FILE_LOCATION = 0xC;
// Arrays: 0x8000 | element sub-type for the simple arrays.
inline constexpr unsigned int QOR_TYPEID_ARRAY_BYTE = 0x8001;
inline constexpr unsigned int QOR_TYPEID_ARRAY_CHAR = 0x8002;
inline constexpr unsigned int QOR_TYPEID_ARRAY_WORD = 0x8003;
inline constexpr unsigned int QOR_TYPEID_ARRAY_SHORT = 0x8004;
inline constexpr unsigned int QOR_TYPEID_ARRAY_DWORD = 0x8005;
inline constexpr unsigned int QOR_TYPEID_ARRAY_INT = 0x8006;
inline constexpr unsigned int QOR_TYPEID_ARRAY_STRINGW = 0x8007;
inline constexpr unsigned int QOR_TYPEID_ARRAY_TIME = 0x8008;
inline constexpr unsigned int QOR_TYPEID_ARRAY_BOOL = 0x8009;
inline constexpr unsigned int QOR_TYPEID_ARRAY_DOUBLE = 0x800A;
inline constexpr unsigned int QOR_TYPEID_ARRAY_STRINGA = 0x800B;
inline constexpr unsigned int QOR_TYPEID_ARRAY_TIME_SPAN = 0x800C;
inline constexpr unsigned int QOR_TYPEID_ARRAY_INT64 = 0x800D;
inline constexpr unsigned int QOR_TYPEID_ARRAY_UINT64 = 0x800E;
inline constexpr unsigned int QOR_TYPEID_ARRAY_PERCENT = 0x800F;
inline constexpr unsigned int QOR_TYPEID_OPTION_ARRAY = 0x8033;
inline constexpr unsigned int QOR_TYPEID_VALUES_ARRAY = 0x8034;
inline constexpr unsigned int QOR_TYPEID_ANYTHING_ARRAY = 0x8035;
// The simple scalars: QOR_TYPEID_SIMPLE | sub-type 1..15.
inline constexpr unsigned int QOR_TYPEID_SIMPLE = 0x10000;
// Ids from here on belong to the applications.
inline constexpr unsigned int QOR_TYPEID_USER_DEFINED = 0x1000000;

class CQorValueType
{
public:
    // id = type OR subType, the sub-type widened as a signed 16-bit number.
    constexpr CQorValueType(int type = 0, short subType = 0) noexcept
        : m_id(static_cast<unsigned int>(type) | static_cast<unsigned int>(static_cast<int>(subType)))
    {
    }
    constexpr CQorValueType(unsigned int id) noexcept : m_id(id) {}
    constexpr CQorValueType(const CQorValueType& other) noexcept = default;
    constexpr CQorValueType& operator=(const CQorValueType& other) noexcept = default;
    constexpr CQorValueType& operator=(unsigned int id) noexcept
    {
        m_id = id;
        return *this;
    }
    constexpr virtual ~CQorValueType() {}

    constexpr bool operator==(const CQorValueType& other) const noexcept { return m_id == other.m_id; }
    constexpr bool operator!=(const CQorValueType& other) const noexcept { return m_id != other.m_id; }
    constexpr bool operator==(const int& id) const noexcept { return m_id == static_cast<unsigned int>(id); }
    constexpr bool operator!=(const int& id) const noexcept { return m_id != static_cast<unsigned int>(id); }
    constexpr operator unsigned int() const noexcept { return m_id; }
    constexpr unsigned int GetId() const noexcept { return m_id; }

    // The widening order of the simple types: a > b when a ranks above b
    // (0 unless both are simple); a < b is b > a.
    bool operator>(const CQorValueType& other) const noexcept;
    bool operator<(const CQorValueType& other) const noexcept { return other > *this; }

    // 0x10000 for every simple id, else the id itself.
    constexpr int GetType() const noexcept
    {
        return IsSimpleClassId(m_id) ? static_cast<int>(m_id & 0xFFFF0000u) : static_cast<int>(m_id);
    }
    // The low 16 bits (signed) of a simple id, else 0.
    constexpr short GetSubType() const noexcept
    {
        return IsSimpleClassId(m_id) ? static_cast<short>(m_id & 0xFFFFu) : short(0);
    }

    int IsSimpleType() const noexcept;
    int IsNumeric() const noexcept;
    int IsNumeric64() const noexcept;
    int IsString() const noexcept;
    int IsArray() const noexcept;
    int IsSimpleArray() const noexcept;
    CQorValueType GetTypeForElementAt() const noexcept;
    const CString& GetTypeName() const;

    // The result type of `this op right`; the null type when not supported.
    CQorValueType GetReturnType(QOR_OPERATOR_TYPE op, const CQorValueType& right) const;

    // "this" is the left operand, other the right one.
    int SupportAssignValue(const CQorValueType& other) const noexcept;
    int SupportConvertValue(const CQorValueType& other) const noexcept;
    int SupportCastOperator(const CQorValueType& other) const noexcept;
    int SupportAddOperators(const CQorValueType& other) const noexcept;
    int SupportSubOperators(const CQorValueType& other) const noexcept;
    int SupportMulDivOperators(const CQorValueType& other) const noexcept;
    int SupportEqualityOpertors(const CQorValueType& other) const noexcept;
    int SupportRelationalOperators(const CQorValueType& other) const noexcept;
    int SupportLogicalOperators(const CQorValueType& other) const noexcept;
    int SupportBitwiseOperators(const CQorValueType& other) const noexcept;
    int SupportShiftOperators(const CQorValueType& other) const noexcept;
    int SupportIncDecOperators() const noexcept;
    int SupportSignOperators() const noexcept;
    int SupportLogicalNOTOperator() const noexcept;
    int SupportBitwiseNOTOperator() const noexcept;

    // Below 0x1000000 with a bit of 0xF0000 set.
    static constexpr bool IsSimpleClassId(unsigned int id) noexcept
    {
        return id < QOR_TYPEID_USER_DEFINED && (id & 0xF0000u) != 0;
    }

private:
    unsigned int m_id;
};

// The type constants (constant-initialised, exported).
inline constexpr CQorValueType QOR_TYPE_NULL{0u};
inline constexpr CQorValueType QOR_TYPE_BYTE{0x10001u};
inline constexpr CQorValueType QOR_TYPE_CHAR{0x10002u};
inline constexpr CQorValueType QOR_TYPE_WORD{0x10003u};
inline constexpr CQorValueType QOR_TYPE_SHORT{0x10004u};
inline constexpr CQorValueType QOR_TYPE_DWORD{0x10005u};
inline constexpr CQorValueType QOR_TYPE_INT{0x10006u};
inline constexpr CQorValueType QOR_TYPE_STRINGW{0x10007u};
inline constexpr CQorValueType QOR_TYPE_STRING{0x10007u};
inline constexpr CQorValueType QOR_TYPE_TIME{0x10008u};
inline constexpr CQorValueType QOR_TYPE_BOOL{0x10009u};
inline constexpr CQorValueType QOR_TYPE_DOUBLE{0x1000Au};
inline constexpr CQorValueType QOR_TYPE_STRINGA{0x1000Bu};
inline constexpr CQorValueType QOR_TYPE_TIME_SPAN{0x1000Cu};
inline constexpr CQorValueType QOR_TYPE_INT64{0x1000Du};
inline constexpr CQorValueType QOR_TYPE_UINT64{0x1000Eu};
inline constexpr CQorValueType QOR_TYPE_PERCENT{0x1000Fu};

// Display names (GetTypeName returns these texts) and short names.
extern const CString TYPE_NAME_NULL;
extern const CString TYPE_NAME_BYTE;
extern const CString TYPE_NAME_char;
extern const CString TYPE_NAME_WORD;
extern const CString TYPE_NAME_SHORT;
extern const CString TYPE_NAME_DWORD;
extern const CString TYPE_NAME_INT;
extern const CString TYPE_NAME_StringW;
extern const CString TYPE_NAME_Time;
extern const CString TYPE_NAME_BOOL;
extern const CString TYPE_NAME_DOUBLE;
extern const CString TYPE_NAME_StringA;
extern const CString TYPE_NAME_TimeSpan;
extern const CString TYPE_NAME_int64;
extern const CString TYPE_NAME_uint64;
extern const CString TYPE_NAME_PERCENT;
extern const CString TYPE_NAME_SHORT_BYTE;
extern const CString TYPE_NAME_SHORT_char;
extern const CString TYPE_NAME_SHORT_WORD;
extern const CString TYPE_NAME_SHORT_SHORT;
extern const CString TYPE_NAME_SHORT_DWORD;
extern const CString TYPE_NAME_SHORT_INT;
extern const CString TYPE_NAME_SHORT_StringW;
extern const CString TYPE_NAME_SHORT_Time;
extern const CString TYPE_NAME_SHORT_BOOL;
extern const CString TYPE_NAME_SHORT_DOUBLE;
extern const CString TYPE_NAME_SHORT_StringA;
extern const CString TYPE_NAME_SHORT_TimeSpan;
extern const CString TYPE_NAME_SHORT_int64;
extern const CString TYPE_NAME_SHORT_uint64;
extern const CString TYPE_NAME_SHORT_PERCENT;
extern const CString TYPE_NAME_ARRAY_BYTE;
extern const CString TYPE_NAME_ARRAY_char;
extern const CString TYPE_NAME_ARRAY_WORD;
extern const CString TYPE_NAME_ARRAY_SHORT;
extern const CString TYPE_NAME_ARRAY_DWORD;
extern const CString TYPE_NAME_ARRAY_INT;
extern const CString TYPE_NAME_ARRAY_StringW;
extern const CString TYPE_NAME_ARRAY_Time;
extern const CString TYPE_NAME_ARRAY_BOOL;
extern const CString TYPE_NAME_ARRAY_DOUBLE;
extern const CString TYPE_NAME_ARRAY_StringA;
extern const CString TYPE_NAME_ARRAY_TimeSpan;
extern const CString TYPE_NAME_ARRAY_int64;
extern const CString TYPE_NAME_ARRAY_uint64;
extern const CString TYPE_NAME_ARRAY_PERCENT;
extern const CString TYPE_NAME_USER_DEFINED;
extern const CString TYPE_NAME_ANYTHING;
extern const CString TYPE_NAME_ANYTHING_ARRAY;
