#pragma once
// CUtilsVariant: automation values that script code in an embedded page
// passes to the program, turned into plain integers, texts and lists, and a
// text list turned into a value for the page. A script array arrives as an
// object with a "length" property and one property per index.
#include "platform/collections.h"
#include "platform/com.h"
#include "platform/cstring.h"

class CUtilsVariant
{
public:
    CUtilsVariant() = delete;

    // Integer types only (no booleans, no reals); the wide ones give their
    // low 32 bits. result is untouched on failure.
    static BOOL ToInt(const CComVariant& value, int& result);
    static BOOL ToString(const CComVariant& value, CString& result);
    // Only an object is an array; indexes whose name or value cannot be had
    // are skipped.
    static BOOL ToArray(const CComVariant& value, CArray<CComVariant>& items);
    // Appends to texts; nested arrays are flattened.
    static BOOL ToStringArray(const CComVariant& value, CStringArray& texts);
    static BOOL FromStringArray(const CStringArray& texts, VARIANT* result);
};
