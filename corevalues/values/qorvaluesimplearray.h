#pragma once
// CQorValueSimpleArray<T, TypeId>: a value holding an ordered list of
// elements of one simple type. Elements go in and out one at a time as simple
// values (converted by the simple value's getters); the whole list is stored
// with its count.
//
// Archive body (after CQorValue's part): BYTE 0, the count in the archive
// count form (WORD, or 0xFFFF and a DWORD), then the elements: numbers
// little-endian in their natural width, times and spans as signed 64-bit
// seconds, texts in the archive string form. A count is checked against the
// bytes left before anything is allocated.
//
// The 64-bit integer arrays (0x800D, 0x800E) keep 8-byte elements in memory
// and in archives; they are never narrowed to 32-bit integers.
#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "corevalues/values/qorvalue.h"
#include "corevalues/values/timespan.h"
#include "platform/collections.h"
#include "platform/cstring.h"

template <class T, unsigned int TypeId>
class CQorValueSimpleArray : public CQorValue, public CArray<T, const T&>
{
public:
    using ElementType = T;
    using BaseArray = CArray<T, const T&>;
    static constexpr unsigned int kTypeId = TypeId;

    CQorValueSimpleArray() : CQorValue(CQorValueType(TypeId)) {}
    CQorValueSimpleArray(const CQorValueSimpleArray& other) : CQorValue(other), BaseArray(other) {}
    CQorValueSimpleArray& operator=(const CQorValueSimpleArray& other)
    {
        if (this != &other) {
            CQorValue::operator=(other);
            BaseArray::operator=(other);
        }
        return *this;
    }
    ~CQorValueSimpleArray() override;

    // The registry's factory: a new, empty array.
    static boost::intrusive_ptr<CQorValue> Construct();

    // --- the value interface
    // A copy of every element; null when memory runs out.
    CQorValue* Clone() const override;
    void Clear() override;
    CQorError SerializeQor(CArchive& ar) override;
    int GetNrElements() const override;
    int SetNrElements(int n) override;
    int SetElementAt(int index, const CQorValue& value) override;
    boost::intrusive_ptr<CQorValue> GetElementAt(int index) const override;
    int AddValue(const CQorValue& other) override;

    // The element a value converts to (the getter of this array's kind).
    static T ElementFromValue(const CQorValue& value);
    // The value GetElementAt hands out for an element.
    static boost::intrusive_ptr<CQorValue> ValueFromElement(const T& element);
    // What SetNrElements puts into the places it adds.
    static T InitialElement();
};

using CQorValueByteArray = CQorValueSimpleArray<BYTE, 0x8001>;
using CQorValueCharArray = CQorValueSimpleArray<char, 0x8002>;
using CQorValueWordArray = CQorValueSimpleArray<WORD, 0x8003>;
using CQorValueShortArray = CQorValueSimpleArray<short, 0x8004>;
using CQorValueDWordArray = CQorValueSimpleArray<DWORD, 0x8005>;
using CQorValueIntArray = CQorValueSimpleArray<int, 0x8006>;
using CQorValueStringWArray = CQorValueSimpleArray<CString, 0x8007>;
using CQorValueTimeArray = CQorValueSimpleArray<CQorTime, 0x8008>;
// 32-bit integers (0 or not 0), handed out as int values.
using CQorValueBoolArray = CQorValueSimpleArray<int, 0x8009>;
using CQorValueDoubleArray = CQorValueSimpleArray<double, 0x800A>;
using CQorValueStringAArray = CQorValueSimpleArray<CStringA, 0x800B>;
using CQorValueTimeSpanArray = CQorValueSimpleArray<CTimeSpan, 0x800C>;
using CQorValueInt64Array = CQorValueSimpleArray<std::int64_t, 0x800D>;
using CQorValueUInt64Array = CQorValueSimpleArray<std::uint64_t, 0x800E>;
// Doubles, handed out as double values.
using CQorValuePercentArray = CQorValueSimpleArray<double, 0x800F>;

extern template class CQorValueSimpleArray<BYTE, 0x8001>;
extern template class CQorValueSimpleArray<char, 0x8002>;
extern template class CQorValueSimpleArray<WORD, 0x8003>;
extern template class CQorValueSimpleArray<short, 0x8004>;
extern template class CQorValueSimpleArray<DWORD, 0x8005>;
extern template class CQorValueSimpleArray<int, 0x8006>;
extern template class CQorValueSimpleArray<CString, 0x8007>;
extern template class CQorValueSimpleArray<CQorTime, 0x8008>;
extern template class CQorValueSimpleArray<int, 0x8009>;
extern template class CQorValueSimpleArray<double, 0x800A>;
extern template class CQorValueSimpleArray<CStringA, 0x800B>;
extern template class CQorValueSimpleArray<CTimeSpan, 0x800C>;
extern template class CQorValueSimpleArray<std::int64_t, 0x800D>;
extern template class CQorValueSimpleArray<std::uint64_t, 0x800E>;
extern template class CQorValueSimpleArray<double, 0x800F>;
