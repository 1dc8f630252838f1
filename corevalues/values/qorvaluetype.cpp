#include "corevalues/values/qorvaluetype.h"

#include <initializer_list>

// The names exist before any other static object of the library is built, so
// a registrar may already ask for them.
#define QOR_EARLY_INIT __attribute__((init_priority(200)))

const CString TYPE_NAME_NULL QOR_EARLY_INIT(L"NULL");
const CString TYPE_NAME_BYTE QOR_EARLY_INIT(L"BYTE (unsigned 1 byte)");
const CString TYPE_NAME_char QOR_EARLY_INIT(L"char (signed 1 byte)");
const CString TYPE_NAME_WORD QOR_EARLY_INIT(L"WORD (unsigned 2 bytes)");
const CString TYPE_NAME_SHORT QOR_EARLY_INIT(L"short (signed 2 bytes)");
const CString TYPE_NAME_DWORD QOR_EARLY_INIT(L"DWORD (unsigned 4 bytes)");
const CString TYPE_NAME_INT QOR_EARLY_INIT(L"int (signed 4 bytes)");
const CString TYPE_NAME_StringW QOR_EARLY_INIT(L"String Unicode");
const CString TYPE_NAME_Time QOR_EARLY_INIT(L"Time");
const CString TYPE_NAME_BOOL QOR_EARLY_INIT(L"Boolean");
const CString TYPE_NAME_DOUBLE QOR_EARLY_INIT(L"Floating Point");
const CString TYPE_NAME_StringA QOR_EARLY_INIT(L"String ASCII");
const CString TYPE_NAME_TimeSpan QOR_EARLY_INIT(L"Time Interval");
const CString TYPE_NAME_int64 QOR_EARLY_INIT(L"int64 (signed 8 bytes)");
const CString TYPE_NAME_uint64 QOR_EARLY_INIT(L"uint64 (unsigned 8 bytes)");
const CString TYPE_NAME_PERCENT QOR_EARLY_INIT(L"Percent Value");
const CString TYPE_NAME_SHORT_BYTE QOR_EARLY_INIT(L"BYTE");
const CString TYPE_NAME_SHORT_char QOR_EARLY_INIT(L"char");
const CString TYPE_NAME_SHORT_WORD QOR_EARLY_INIT(L"WORD");
const CString TYPE_NAME_SHORT_SHORT QOR_EARLY_INIT(L"short");
const CString TYPE_NAME_SHORT_DWORD QOR_EARLY_INIT(L"DWORD");
const CString TYPE_NAME_SHORT_INT QOR_EARLY_INIT(L"int");
const CString TYPE_NAME_SHORT_StringW QOR_EARLY_INIT(L"StringW");
const CString TYPE_NAME_SHORT_Time QOR_EARLY_INIT(L"Time");
const CString TYPE_NAME_SHORT_BOOL QOR_EARLY_INIT(L"bool");
const CString TYPE_NAME_SHORT_DOUBLE QOR_EARLY_INIT(L"double");
const CString TYPE_NAME_SHORT_StringA QOR_EARLY_INIT(L"StringA");
const CString TYPE_NAME_SHORT_TimeSpan QOR_EARLY_INIT(L"TimeSpan");
const CString TYPE_NAME_SHORT_int64 QOR_EARLY_INIT(L"int64");
const CString TYPE_NAME_SHORT_uint64 QOR_EARLY_INIT(L"uint64");
const CString TYPE_NAME_SHORT_PERCENT QOR_EARLY_INIT(L"Percent");
const CString TYPE_NAME_ARRAY_BYTE QOR_EARLY_INIT(L"Array of BYTE");
const CString TYPE_NAME_ARRAY_char QOR_EARLY_INIT(L"Array of char");
const CString TYPE_NAME_ARRAY_WORD QOR_EARLY_INIT(L"Array of WORD");
const CString TYPE_NAME_ARRAY_SHORT QOR_EARLY_INIT(L"Array of short");
const CString TYPE_NAME_ARRAY_DWORD QOR_EARLY_INIT(L"Array of DWORD");
const CString TYPE_NAME_ARRAY_INT QOR_EARLY_INIT(L"Array of int");
const CString TYPE_NAME_ARRAY_StringW QOR_EARLY_INIT(L"Array of StringW");
const CString TYPE_NAME_ARRAY_Time QOR_EARLY_INIT(L"Array of Time");
const CString TYPE_NAME_ARRAY_BOOL QOR_EARLY_INIT(L"Array of BOOL");
const CString TYPE_NAME_ARRAY_DOUBLE QOR_EARLY_INIT(L"Array of DOUBLE");
const CString TYPE_NAME_ARRAY_StringA QOR_EARLY_INIT(L"Array of StringA");
const CString TYPE_NAME_ARRAY_TimeSpan QOR_EARLY_INIT(L"Array of Time Intervals");
const CString TYPE_NAME_ARRAY_int64 QOR_EARLY_INIT(L"Array of int64");
const CString TYPE_NAME_ARRAY_uint64 QOR_EARLY_INIT(L"Array of uint64");
const CString TYPE_NAME_ARRAY_PERCENT QOR_EARLY_INIT(L"Array of Percents");
const CString TYPE_NAME_USER_DEFINED QOR_EARLY_INIT(L"UserType");
const CString TYPE_NAME_ANYTHING QOR_EARLY_INIT(L"<Anything>");
const CString TYPE_NAME_ANYTHING_ARRAY QOR_EARLY_INIT(L"Array of <Anything>");

namespace {

constexpr unsigned int kArrayBit = 0x8000;

// Sub-type of a simple id, or -1 for any other id.
int SimpleSub(const CQorValueType& t) noexcept
{
    return t.GetType() == static_cast<int>(QOR_TYPEID_SIMPLE) ? t.GetSubType() : -1;
}

bool IsTime(const CQorValueType& t) noexcept
{
    return t == QOR_TYPE_TIME;
}

bool IsNull(const CQorValueType& t) noexcept
{
    return t == QOR_TYPE_NULL;
}

// For the numeric queries that exclude some sub-types.
bool SubIn(int sub, std::initializer_list<int> set) noexcept
{
    for (int s : set)
        if (s == sub)
            return true;
    return false;
}

// Numeric and usable as integer bits (not bool, double, percent, span).
bool IsBitwiseType(const CQorValueType& t) noexcept
{
    return t.IsNumeric() && !SubIn(SimpleSub(t), {9, 10, 12, 15});
}

}  // namespace

bool CQorValueType::operator>(const CQorValueType& other) const noexcept
{
    const int e = SimpleSub(*this);
    const int d = SimpleSub(other);
    if (e < 0 || d < 0)
        return false;
    switch (e) {
    case 1:
    case 2:
        return d == 9;
    case 3:
    case 4:
        return SubIn(d, {1, 2, 9});
    case 5:
    case 6:
    case 12:
        return !SubIn(d, {5, 6, 10, 13, 14, 15});
    case 10:
    case 13:
    case 14:
    case 15:
        return !SubIn(d, {10, 13, 14, 15});
    default:
        return false;
    }
}

int CQorValueType::IsSimpleType() const noexcept
{
    return GetType() == static_cast<int>(QOR_TYPEID_SIMPLE) ? 1 : 0;
}

int CQorValueType::IsNumeric() const noexcept
{
    return SubIn(SimpleSub(*this), {1, 2, 3, 4, 5, 6, 9, 10, 12, 13, 14, 15}) ? 1 : 0;
}

int CQorValueType::IsNumeric64() const noexcept
{
    return SubIn(SimpleSub(*this), {10, 12, 13, 14}) ? 1 : 0;
}

int CQorValueType::IsString() const noexcept
{
    return SubIn(SimpleSub(*this), {7, 11}) ? 1 : 0;
}

int CQorValueType::IsArray() const noexcept
{
    return (m_id < QOR_TYPEID_USER_DEFINED && (m_id & kArrayBit) != 0) ? 1 : 0;
}

int CQorValueType::IsSimpleArray() const noexcept
{
    return (m_id >= QOR_TYPEID_ARRAY_BYTE && m_id <= QOR_TYPEID_ARRAY_UINT64) ? 1 : 0;
}

CQorValueType CQorValueType::GetTypeForElementAt() const noexcept
{
    if (IsSimpleArray())
        // The array id carries no simple sub-type, so the element type is the
        // generic simple type, not the matching scalar.
        return CQorValueType(static_cast<int>(QOR_TYPEID_SIMPLE), GetSubType());
    if (m_id == QOR_TYPEID_OPTION_ARRAY)
        return CQorValueType(QOR_TYPEID_OPTION_PAIR);
    return QOR_TYPE_NULL;
}

const CString& CQorValueType::GetTypeName() const
{
    if (m_id >= QOR_TYPEID_USER_DEFINED)
        return TYPE_NAME_USER_DEFINED;
    switch (m_id) {
    case QOR_TYPEID_ARRAY_BYTE: return TYPE_NAME_ARRAY_BYTE;
    case QOR_TYPEID_ARRAY_CHAR: return TYPE_NAME_ARRAY_char;
    case QOR_TYPEID_ARRAY_WORD: return TYPE_NAME_ARRAY_WORD;
    case QOR_TYPEID_ARRAY_SHORT: return TYPE_NAME_ARRAY_SHORT;
    case QOR_TYPEID_ARRAY_DWORD: return TYPE_NAME_ARRAY_DWORD;
    case QOR_TYPEID_ARRAY_INT: return TYPE_NAME_ARRAY_INT;
    case QOR_TYPEID_ARRAY_STRINGW: return TYPE_NAME_ARRAY_StringW;
    case QOR_TYPEID_ARRAY_TIME: return TYPE_NAME_ARRAY_Time;
    case QOR_TYPEID_ARRAY_BOOL: return TYPE_NAME_ARRAY_BOOL;
    case QOR_TYPEID_ARRAY_DOUBLE: return TYPE_NAME_ARRAY_DOUBLE;
    case QOR_TYPEID_ARRAY_STRINGA: return TYPE_NAME_ARRAY_StringA;
    case QOR_TYPEID_ARRAY_TIME_SPAN: return TYPE_NAME_ARRAY_TimeSpan;
    case QOR_TYPEID_ARRAY_INT64: return TYPE_NAME_ARRAY_int64;
    case QOR_TYPEID_ARRAY_UINT64: return TYPE_NAME_ARRAY_uint64;
    case QOR_TYPEID_ARRAY_PERCENT: return TYPE_NAME_ARRAY_PERCENT;
    case QOR_TYPEID_ANYTHING: return TYPE_NAME_ANYTHING;
    case QOR_TYPEID_ANYTHING_ARRAY: return TYPE_NAME_ANYTHING_ARRAY;
    default: break;
    }
    switch (SimpleSub(*this)) {
    case 1: return TYPE_NAME_BYTE;
    case 2: return TYPE_NAME_char;
    case 3: return TYPE_NAME_WORD;
    case 4: return TYPE_NAME_SHORT;
    case 5: return TYPE_NAME_DWORD;
    case 6: return TYPE_NAME_INT;
    case 7: return TYPE_NAME_StringW;
    case 8: return TYPE_NAME_Time;
    case 9: return TYPE_NAME_BOOL;
    case 10: return TYPE_NAME_DOUBLE;
    case 11: return TYPE_NAME_StringA;
    case 12: return TYPE_NAME_TimeSpan;
    case 13: return TYPE_NAME_int64;
    case 14: return TYPE_NAME_uint64;
    case 15: return TYPE_NAME_PERCENT;
    default: return TYPE_NAME_NULL;
    }
}

int CQorValueType::SupportCastOperator(const CQorValueType& y) const noexcept
{
    const CQorValueType& x = *this;
    if (x == y)
        return 1;
    if (x.IsArray()) {
        if (!y.IsArray())
            return 0;
        // Elements travel the other way: y's element must cast to x's.
        return y.GetTypeForElementAt().SupportCastOperator(x.GetTypeForElementAt());
    }
    const int e = SimpleSub(x);
    if (e >= 0 && SimpleSub(y) >= 0) {
        switch (e) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 9:
            return (y.IsNumeric() || y.IsString()) ? 1 : 0;
        case 7:
        case 11:
            return 1;
        case 8:
            return (IsTime(y) || y.IsNumeric64() || y.IsString()) ? 1 : 0;
        case 10:
        case 12:
        case 13:
        case 14:
        case 15:
            return (y.IsNumeric() || y.IsString() || IsTime(y)) ? 1 : 0;
        default:
            return 0;
        }
    }
    if (x.GetType() == static_cast<int>(QOR_TYPEID_ID_NAME) && (y.IsNumeric() || y.IsString()))
        return 1;
    return 0;
}

int CQorValueType::SupportAssignValue(const CQorValueType& other) const noexcept
{
    return other.SupportCastOperator(*this);
}

int CQorValueType::SupportConvertValue(const CQorValueType& other) const noexcept
{
    return (*this == other || (IsSimpleType() && other.IsSimpleType())) ? 1 : 0;
}

int CQorValueType::SupportEqualityOpertors(const CQorValueType& other) const noexcept
{
    if (*this == other)
        return 1;
    if (IsArray()) {
        if (!other.IsArray())
            return 0;
        return GetTypeForElementAt().SupportEqualityOpertors(other.GetTypeForElementAt());
    }
    if (IsNull(*this) || IsNull(other))
        return 1;
    return other.SupportCastOperator(*this);
}

int CQorValueType::SupportRelationalOperators(const CQorValueType& other) const noexcept
{
    return (IsSimpleType() && other.SupportCastOperator(*this)) ? 1 : 0;
}

int CQorValueType::SupportAddOperators(const CQorValueType& other) const noexcept
{
    if (IsArray()) {
        const CQorValueType e = GetTypeForElementAt();
        if (other.IsArray()) {
            const CQorValueType f = other.GetTypeForElementAt();
            if (IsNull(e))
                return 1;
            if (IsNull(f))
                return 0;
            return f.SupportCastOperator(e);
        }
        // Adding one element.
        if (IsNull(e))
            return 1;
        return other.SupportCastOperator(e);
    }
    if (IsSimpleType() && (IsNumeric() || IsString()))
        return other.SupportCastOperator(*this);
    if (IsTime(*this))
        return other.SupportCastOperator(QOR_TYPE_TIME_SPAN);
    return 0;
}

int CQorValueType::SupportSubOperators(const CQorValueType& other) const noexcept
{
    if (IsNumeric())
        return other.SupportCastOperator(*this);
    if (IsTime(*this))
        return (IsTime(other) || other.SupportCastOperator(QOR_TYPE_TIME_SPAN)) ? 1 : 0;
    return 0;
}

int CQorValueType::SupportMulDivOperators(const CQorValueType& other) const noexcept
{
    return (IsNumeric() && !SubIn(SimpleSub(*this), {9, 12}) && other.SupportCastOperator(*this)) ? 1 : 0;
}

int CQorValueType::SupportIncDecOperators() const noexcept
{
    return ((IsNumeric() && SimpleSub(*this) != 9) || IsTime(*this)) ? 1 : 0;
}

int CQorValueType::SupportSignOperators() const noexcept
{
    return (IsNumeric() && !SubIn(SimpleSub(*this), {1, 3, 5, 9})) ? 1 : 0;
}

int CQorValueType::SupportLogicalOperators(const CQorValueType& other) const noexcept
{
    return (SupportCastOperator(QOR_TYPE_BOOL) && other.SupportCastOperator(QOR_TYPE_BOOL)) ? 1 : 0;
}

int CQorValueType::SupportLogicalNOTOperator() const noexcept
{
    return SupportCastOperator(QOR_TYPE_BOOL);
}

int CQorValueType::SupportBitwiseOperators(const CQorValueType& other) const noexcept
{
    return (IsBitwiseType(*this) && other.SupportCastOperator(*this)) ? 1 : 0;
}

int CQorValueType::SupportBitwiseNOTOperator() const noexcept
{
    return IsBitwiseType(*this) ? 1 : 0;
}

int CQorValueType::SupportShiftOperators(const CQorValueType& other) const noexcept
{
    return (IsBitwiseType(*this) && other.SupportCastOperator(QOR_TYPE_INT)) ? 1 : 0;
}

CQorValueType CQorValueType::GetReturnType(QOR_OPERATOR_TYPE op, const CQorValueType& right) const
{
    const CQorValueType& x = *this;
    auto pick = [](int supported, const CQorValueType& result) {
        return supported ? result : QOR_TYPE_NULL;
    };
    switch (op) {
    case QOR_OP_EQUAL:
    case QOR_OP_NOT_EQUAL:
        return pick(SupportEqualityOpertors(right), QOR_TYPE_BOOL);
    case QOR_OP_ADD:
    case QOR_OP_ADD_ASSIGN:
        return pick(SupportAddOperators(right), x);
    case QOR_OP_SUB:
    case QOR_OP_SUB_ASSIGN:
        return pick(SupportSubOperators(right), (IsTime(x) && IsTime(right)) ? QOR_TYPE_DOUBLE : x);
    case QOR_OP_MUL:
    case QOR_OP_DIV:
    case QOR_OP_MOD:
    case QOR_OP_MUL_ASSIGN:
    case QOR_OP_DIV_ASSIGN:
    case QOR_OP_MOD_ASSIGN:
        return pick(SupportMulDivOperators(right), x);
    case QOR_OP_LOGICAL_AND:
    case QOR_OP_LOGICAL_OR:
    case QOR_OP_LOGICAL_AND_ASSIGN:
    case QOR_OP_LOGICAL_OR_ASSIGN:
        return pick(SupportLogicalOperators(right), QOR_TYPE_BOOL);
    case QOR_OP_LOGICAL_NOT:
        return pick(SupportCastOperator(QOR_TYPE_BOOL), QOR_TYPE_BOOL);
    case QOR_OP_LESS:
    case QOR_OP_LESS_EQUAL:
    case QOR_OP_GREATER:
    case QOR_OP_GREATER_EQUAL:
        return pick(SupportRelationalOperators(right), QOR_TYPE_BOOL);
    case QOR_OP_BITWISE_XOR:
    case QOR_OP_BITWISE_AND:
    case QOR_OP_BITWISE_OR:
    case QOR_OP_AND_ASSIGN:
    case QOR_OP_OR_ASSIGN:
    case QOR_OP_XOR_ASSIGN:
        return pick(SupportBitwiseOperators(right), x);
    case QOR_OP_BITWISE_NOT:
        return pick(SupportBitwiseNOTOperator(), x);
    case QOR_OP_SHIFT_LEFT:
    case QOR_OP_SHIFT_RIGHT:
    case QOR_OP_SHIFT_LEFT_ASSIGN:
    case QOR_OP_SHIFT_RIGHT_ASSIGN:
        return pick(SupportShiftOperators(right), x);
    case QOR_OP_ASSIGN:
        return pick(SupportAssignValue(right), x);
    case QOR_OP_INCREMENT:
    case QOR_OP_DECREMENT:
        return pick(SupportIncDecOperators(), x);
    case QOR_OP_INDEX:
        return pick(x.IsArray() && right.IsNumeric(), x.GetTypeForElementAt());
    default:
        return QOR_TYPE_NULL;
    }
}

CString QorOperator2String(QOR_OPERATOR_TYPE op)
{
    switch (op) {
    case QOR_OP_EQUAL: return L"==";
    case QOR_OP_NOT_EQUAL: return L"!=";
    case QOR_OP_ADD: return L"+";
    case QOR_OP_SUB: return L"-";
    case QOR_OP_MUL: return L"*";
    case QOR_OP_DIV: return L"/";
    // Stored doubled: the texts are substituted into format strings.
    case QOR_OP_MOD: return L"%%";
    case QOR_OP_LOGICAL_AND: return L"&&";
    case QOR_OP_LOGICAL_OR: return L"||";
    case QOR_OP_LOGICAL_NOT: return L"!";
    case QOR_OP_LESS: return L"<";
    case QOR_OP_LESS_EQUAL: return L"<=";
    case QOR_OP_GREATER: return L">";
    case QOR_OP_GREATER_EQUAL: return L">=";
    case QOR_OP_BITWISE_XOR: return L"^";
    case QOR_OP_BITWISE_NOT: return L"!";
    case QOR_OP_BITWISE_AND: return L"&";
    case QOR_OP_BITWISE_OR: return L"|";
    case QOR_OP_SHIFT_LEFT: return L"<<";
    case QOR_OP_SHIFT_RIGHT: return L">>";
    case QOR_OP_ASSIGN: return L"=";
    case QOR_OP_INCREMENT: return L"++";
    case QOR_OP_DECREMENT: return L"--";
    case QOR_OP_ADD_ASSIGN: return L"+=";
    case QOR_OP_SUB_ASSIGN: return L"-=";
    case QOR_OP_MUL_ASSIGN: return L"*=";
    case QOR_OP_DIV_ASSIGN: return L"/=";
    case QOR_OP_MOD_ASSIGN: return L"%%=";
    case QOR_OP_SHIFT_LEFT_ASSIGN: return L"<<=";
    case QOR_OP_SHIFT_RIGHT_ASSIGN: return L">>=";
    case QOR_OP_AND_ASSIGN: return L"&=";
    case QOR_OP_OR_ASSIGN: return L"|=";
    case QOR_OP_XOR_ASSIGN: return L"^=";
    case QOR_OP_LOGICAL_AND_ASSIGN: return L"&&=";
    case QOR_OP_LOGICAL_OR_ASSIGN: return L"||=";
    default: return L"<undefined>";
    }
}

int QorIsAssigningOperation(QOR_OPERATOR_TYPE op)
{
    return (op >= QOR_OP_ASSIGN && op <= QOR_OP_LOGICAL_OR_ASSIGN) ? 1 : 0;
}
