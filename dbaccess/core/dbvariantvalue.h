#pragma once
// Variants and column types as values of the value system: a fetched value
// as a new simple value, and the value kind of an ODBC SQL type.
#include "corevalues/values/qorvaluetype.h"
#include "dbaccess/core/qordbvariant.h"

class CQorValue;

// A new value owned by the caller, or null (NULL, binary, unknown tags).
// Text becomes a number when `kind` says the column is numeric.
CQorValue* GetQorValueFromVariant(const CQorDBVariant& value, QOR_SQLDATA_TYPE kind);
CQorValueType GetQorValueTypeRecordset(short sqlType);
// A new empty value of the SQL type's kind, or null.
CQorValue* GetDefQorValueRecordset(short sqlType);
