#pragma once
// The language's operators on values of any kind. Two-operand forms pick the
// result type with the operator rules of CQorValueType and build it through
// the type registry; where no result can be built the result is
// QOR_VALUE_NULL. They never raise and never report failure.
//
// The compound forms (a += b, ...) return a new reference to a itself, so a
// must be a counted value held by an intrusive_ptr.
#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorvalue.h"

using QorValuePtr = boost::intrusive_ptr<CQorValue>;

QorValuePtr operator+(const CQorValue& a, const CQorValue& b);
QorValuePtr operator-(const CQorValue& a, const CQorValue& b);
QorValuePtr operator*(const CQorValue& a, const CQorValue& b);
QorValuePtr operator/(const CQorValue& a, const CQorValue& b);
QorValuePtr operator%(const CQorValue& a, const CQorValue& b);
QorValuePtr operator|(const CQorValue& a, const CQorValue& b);
QorValuePtr operator&(const CQorValue& a, const CQorValue& b);
QorValuePtr operator^(const CQorValue& a, const CQorValue& b);
QorValuePtr operator<<(const CQorValue& a, const CQorValue& b);
QorValuePtr operator>>(const CQorValue& a, const CQorValue& b);

QorValuePtr operator+=(CQorValue& a, const CQorValue& b);
QorValuePtr operator-=(CQorValue& a, const CQorValue& b);
QorValuePtr operator*=(CQorValue& a, const CQorValue& b);
QorValuePtr operator/=(CQorValue& a, const CQorValue& b);
QorValuePtr operator%=(CQorValue& a, const CQorValue& b);
QorValuePtr operator|=(CQorValue& a, const CQorValue& b);
QorValuePtr operator&=(CQorValue& a, const CQorValue& b);
QorValuePtr operator^=(CQorValue& a, const CQorValue& b);
QorValuePtr operator<<=(CQorValue& a, const CQorValue& b);
QorValuePtr operator>>=(CQorValue& a, const CQorValue& b);

// Prefix: applies the operation to a, returns a clone of the new a.
QorValuePtr operator++(CQorValue& a);
QorValuePtr operator--(CQorValue& a);
// Postfix: returns a clone of the old a.
QorValuePtr operator++(CQorValue& a, int);
QorValuePtr operator--(CQorValue& a, int);

// Applied to a clone of a; a is unchanged.
QorValuePtr operator-(const CQorValue& a);
QorValuePtr operator+(const CQorValue& a);
QorValuePtr operator~(const CQorValue& a);

// When b is a null value, b is asked (b's IsEqualValue with a).
int operator==(const CQorValue& a, const CQorValue& b);
// Always asks a.
int operator!=(const CQorValue& a, const CQorValue& b);
int operator<(const CQorValue& a, const CQorValue& b);
int operator<=(const CQorValue& a, const CQorValue& b);
int operator>(const CQorValue& a, const CQorValue& b);
int operator>=(const CQorValue& a, const CQorValue& b);
int operator||(const CQorValue& a, const CQorValue& b);
int operator&&(const CQorValue& a, const CQorValue& b);
int operator!(const CQorValue& a);
