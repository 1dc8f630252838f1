#include "corevalues/values/stringpair.h"

CStringPairArray::~CStringPairArray() = default;

int CStringPairArray::Lookup(const CString& key, CString& value) const
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        const CStringPair& pair = GetAt(i);
        if (pair.m_strKey == key) {
            value = pair.m_strValue;
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CStringPairArray::SetAt(const CString& key, const CString& value)
{
    CString old;
    const int index = Lookup(key, old);
    if (index >= 0) {
        ElementAt(index).m_strValue = value;
        return index;
    }
    return static_cast<int>(Add(CStringPair(key, value)));
}
