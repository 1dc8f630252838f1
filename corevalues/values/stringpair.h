#pragma once
// CStringPair / CStringPairArray: an ordered list of key-value texts used as
// a small dictionary that keeps insertion order (connection-string parts and
// similar name-to-text lists). Keys need not be unique; Lookup and SetAt act
// on the first pair with a key (case-sensitive). Not stored in archives.
#include "platform/collections.h"
#include "platform/cstring.h"

class CStringPair
{
public:
    CStringPair() = default;
    CStringPair(const CString& key, const CString& value) : m_strKey(key), m_strValue(value) {}
    CStringPair(const CStringPair&) = default;
    CStringPair& operator=(const CStringPair&) = default;

    CString m_strKey;
    CString m_strValue;
};

class CStringPairArray : public CArray<CStringPair, const CStringPair&>
{
public:
    CStringPairArray() = default;
    CStringPairArray(const CStringPairArray&) = default;
    CStringPairArray& operator=(const CStringPairArray&) = default;
    ~CStringPairArray() override;

    // The index of the first pair with key, its value copied into value;
    // -1 (value untouched) when there is none.
    int Lookup(const CString& key, CString& value) const;
    // Replaces the first pair's value or appends (key, value); returns the
    // pair's index.
    int SetAt(const CString& key, const CString& value);
    using CArray<CStringPair, const CStringPair&>::SetAt;
};
