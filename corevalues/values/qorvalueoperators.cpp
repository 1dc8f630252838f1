#include "corevalues/values/qorvalueoperators.h"

#include "corevalues/values/qorvalueconstructor.h"

namespace {

using Operation = int (CQorValue::*)(const CQorValue&);

// The result of a op b: a value of the operator's result type, set from a,
// then combined with b. The operation's own success is not reported.
QorValuePtr TwoOperand(const CQorValue& a, const CQorValue& b, QOR_OPERATOR_TYPE op, Operation operation)
{
    const CQorValueType resultType = a.GetFullType().GetReturnType(op, b.GetFullType());
    if (resultType == QOR_TYPE_NULL)
        return QOR_VALUE_NULL;
    QorValuePtr result;
    if (resultType == a.GetFullType())
        result = QorValuePtr(a.Clone());
    if (!result) {
        result = CQorValueConstructor::GetInstance().ConstructValue(resultType);
        if (!result)
            return QOR_VALUE_NULL;
        result->SetValue(a);
    }
    // The shared null value is never changed.
    if (result != QOR_VALUE_NULL)
        ((*result).*operation)(b);
    return result;
}

QorValuePtr InPlace(CQorValue& a, const CQorValue& b, Operation operation)
{
    (a.*operation)(b);
    return QorValuePtr(&a);
}

}  // namespace

QorValuePtr operator+(const CQorValue& a, const CQorValue& b) { return TwoOperand(a, b, QOR_OP_ADD, &CQorValue::AddValue); }
QorValuePtr operator-(const CQorValue& a, const CQorValue& b) { return TwoOperand(a, b, QOR_OP_SUB, &CQorValue::SubstractValue); }
QorValuePtr operator*(const CQorValue& a, const CQorValue& b) { return TwoOperand(a, b, QOR_OP_MUL, &CQorValue::MultiplyValue); }
QorValuePtr operator/(const CQorValue& a, const CQorValue& b) { return TwoOperand(a, b, QOR_OP_DIV, &CQorValue::DivideValue); }
QorValuePtr operator%(const CQorValue& a, const CQorValue& b) { return TwoOperand(a, b, QOR_OP_MOD, &CQorValue::ModuloValue); }
QorValuePtr operator|(const CQorValue& a, const CQorValue& b) { return TwoOperand(a, b, QOR_OP_BITWISE_OR, &CQorValue::BitwiseORValue); }
QorValuePtr operator&(const CQorValue& a, const CQorValue& b) { return TwoOperand(a, b, QOR_OP_BITWISE_AND, &CQorValue::BitwiseANDValue); }
QorValuePtr operator^(const CQorValue& a, const CQorValue& b) { return TwoOperand(a, b, QOR_OP_BITWISE_XOR, &CQorValue::BitwiseXORValue); }
QorValuePtr operator<<(const CQorValue& a, const CQorValue& b) { return TwoOperand(a, b, QOR_OP_SHIFT_LEFT, &CQorValue::LeftShiftValue); }
QorValuePtr operator>>(const CQorValue& a, const CQorValue& b) { return TwoOperand(a, b, QOR_OP_SHIFT_RIGHT, &CQorValue::RightShiftValue); }

QorValuePtr operator+=(CQorValue& a, const CQorValue& b) { return InPlace(a, b, &CQorValue::AddValue); }
QorValuePtr operator-=(CQorValue& a, const CQorValue& b) { return InPlace(a, b, &CQorValue::SubstractValue); }
QorValuePtr operator*=(CQorValue& a, const CQorValue& b) { return InPlace(a, b, &CQorValue::MultiplyValue); }
QorValuePtr operator/=(CQorValue& a, const CQorValue& b) { return InPlace(a, b, &CQorValue::DivideValue); }
QorValuePtr operator%=(CQorValue& a, const CQorValue& b) { return InPlace(a, b, &CQorValue::ModuloValue); }
QorValuePtr operator|=(CQorValue& a, const CQorValue& b) { return InPlace(a, b, &CQorValue::BitwiseORValue); }
QorValuePtr operator&=(CQorValue& a, const CQorValue& b) { return InPlace(a, b, &CQorValue::BitwiseANDValue); }
QorValuePtr operator^=(CQorValue& a, const CQorValue& b) { return InPlace(a, b, &CQorValue::BitwiseXORValue); }
QorValuePtr operator<<=(CQorValue& a, const CQorValue& b) { return InPlace(a, b, &CQorValue::LeftShiftValue); }
QorValuePtr operator>>=(CQorValue& a, const CQorValue& b) { return InPlace(a, b, &CQorValue::RightShiftValue); }

QorValuePtr operator++(CQorValue& a)
{
    a.IncrementValue();
    return QorCloneValue(a);
}

QorValuePtr operator--(CQorValue& a)
{
    a.DecrementValue();
    return QorCloneValue(a);
}

QorValuePtr operator++(CQorValue& a, int)
{
    QorValuePtr old = QorCloneValue(a);
    a.IncrementValue();
    return old;
}

QorValuePtr operator--(CQorValue& a, int)
{
    QorValuePtr old = QorCloneValue(a);
    a.DecrementValue();
    return old;
}

QorValuePtr operator-(const CQorValue& a)
{
    QorValuePtr result = QorCloneValue(a);
    if (result != QOR_VALUE_NULL)
        result->MinusValue();
    return result;
}

QorValuePtr operator+(const CQorValue& a)
{
    QorValuePtr result = QorCloneValue(a);
    if (result != QOR_VALUE_NULL)
        result->PlusValue();
    return result;
}

QorValuePtr operator~(const CQorValue& a)
{
    QorValuePtr result = QorCloneValue(a);
    if (result != QOR_VALUE_NULL)
        result->BitwiseNOTValue();
    return result;
}

int operator==(const CQorValue& a, const CQorValue& b)
{
    if (b.GetValueType() == static_cast<int>(QOR_TYPEID_NULL))
        return b.IsEqualValue(a);
    return a.IsEqualValue(b);
}

int operator!=(const CQorValue& a, const CQorValue& b)
{
    return a.IsEqualValue(b) ? 0 : 1;
}

int operator<(const CQorValue& a, const CQorValue& b) { return a.IsLessThanValue(b); }
int operator<=(const CQorValue& a, const CQorValue& b) { return a.IsLessThanOrEqualValue(b); }
int operator>(const CQorValue& a, const CQorValue& b) { return a.IsGreaterThanValue(b); }
int operator>=(const CQorValue& a, const CQorValue& b) { return a.IsGreaterThanOrEqualValue(b); }
int operator||(const CQorValue& a, const CQorValue& b) { return a.LogicalORValue(b); }
int operator&&(const CQorValue& a, const CQorValue& b) { return a.LogicalANDValue(b); }
int operator!(const CQorValue& a) { return a.LogicalNOTValue(); }
