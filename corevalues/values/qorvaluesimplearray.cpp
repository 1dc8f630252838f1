#include "corevalues/values/qorvaluesimplearray.h"

#include <climits>
#include <new>
#include <type_traits>

#include "corevalues/values/qorvaluesimple.h"
#include "platform/archive.h"

namespace {

template <unsigned int TypeId>
constexpr bool IsTextArray()
{
    return TypeId == 0x8007 || TypeId == 0x800B;
}

template <unsigned int TypeId>
constexpr bool IsSecondsArray()
{
    return TypeId == 0x8008 || TypeId == 0x800C;
}

// The fewest bytes one stored element takes.
template <class T, unsigned int TypeId>
constexpr ULONGLONG MinElementBytes()
{
    if constexpr (IsTextArray<TypeId>())
        return 1;
    else if constexpr (IsSecondsArray<TypeId>())
        return 8;
    else
        return sizeof(T);
}

// Fixed-size elements go through the archive as blocks a UINT can count.
template <class T>
void WriteBlock(CArchive& ar, const T* data, INT_PTR count)
{
    constexpr INT_PTR kPiece = static_cast<INT_PTR>(0x40000000 / sizeof(T));
    for (INT_PTR done = 0; done < count;) {
        const INT_PTR n = count - done < kPiece ? count - done : kPiece;
        ar.Write(data + done, static_cast<UINT>(static_cast<std::size_t>(n) * sizeof(T)));
        done += n;
    }
}

template <class T>
void ReadBlock(CArchive& ar, T* data, INT_PTR count)
{
    constexpr INT_PTR kPiece = static_cast<INT_PTR>(0x40000000 / sizeof(T));
    for (INT_PTR done = 0; done < count;) {
        const INT_PTR n = count - done < kPiece ? count - done : kPiece;
        ar.EnsureRead(data + done, static_cast<UINT>(static_cast<std::size_t>(n) * sizeof(T)));
        done += n;
    }
}

}  // namespace

template <class T, unsigned int TypeId>
CQorValueSimpleArray<T, TypeId>::~CQorValueSimpleArray() = default;

template <class T, unsigned int TypeId>
boost::intrusive_ptr<CQorValue> CQorValueSimpleArray<T, TypeId>::Construct()
{
    return boost::intrusive_ptr<CQorValue>(new CQorValueSimpleArray());
}

template <class T, unsigned int TypeId>
T CQorValueSimpleArray<T, TypeId>::ElementFromValue(const CQorValue& value)
{
    if constexpr (TypeId == 0x8001)
        return value.GetBYTEValue();
    else if constexpr (TypeId == 0x8002)
        return value.GetCharValue();
    else if constexpr (TypeId == 0x8003)
        return value.GetWORDValue();
    else if constexpr (TypeId == 0x8004)
        return value.GetShortValue();
    else if constexpr (TypeId == 0x8005)
        return value.GetDWORDValue();
    else if constexpr (TypeId == 0x8006 || TypeId == 0x8009)
        return value.GetIntValue();
    else if constexpr (TypeId == 0x8007)
        return value.GetStringValueW();
    else if constexpr (TypeId == 0x8008)
        return value.GetTimeValue();
    else if constexpr (TypeId == 0x800A || TypeId == 0x800F)
        return value.GetDoubleValue();
    else if constexpr (TypeId == 0x800B)
        return value.GetStringValueA();
    else if constexpr (TypeId == 0x800C)
        return value.GetTimeSpanValue();
    else if constexpr (TypeId == 0x800D)
        return value.GetInt64Value();
    else
        return value.GetUInt64Value();
}

template <class T, unsigned int TypeId>
boost::intrusive_ptr<CQorValue> CQorValueSimpleArray<T, TypeId>::ValueFromElement(const T& element)
{
    // Each element type picks the simple value constructor of its sub-type;
    // the BOOL array's integers come back as int values and the percent
    // array's numbers as double values.
    return boost::intrusive_ptr<CQorValue>(new CQorValueSimple(element));
}

template <class T, unsigned int TypeId>
T CQorValueSimpleArray<T, TypeId>::InitialElement()
{
    // The element an int value holding the array's own type id converts to.
    const CQorValueSimple seed(static_cast<int>(TypeId));
    return ElementFromValue(seed);
}

template <class T, unsigned int TypeId>
CQorValue* CQorValueSimpleArray<T, TypeId>::Clone() const
{
    return QorCloneOrNull([this] { return new CQorValueSimpleArray(*this); });
}

template <class T, unsigned int TypeId>
void CQorValueSimpleArray<T, TypeId>::Clear()
{
    BaseArray::RemoveAll();
}

template <class T, unsigned int TypeId>
int CQorValueSimpleArray<T, TypeId>::GetNrElements() const
{
    return static_cast<int>(BaseArray::GetSize());
}

template <class T, unsigned int TypeId>
int CQorValueSimpleArray<T, TypeId>::SetNrElements(int n)
{
    if (n < 0)
        n = 0;
    const INT_PTR old = BaseArray::GetSize();
    if (n == old)
        return 1;
    try {
        BaseArray::SetSize(n);
        if (n > old) {
            const T initial = InitialElement();
            for (INT_PTR i = old; i < n; ++i)
                BaseArray::ElementAt(i) = initial;
        }
    } catch (CException* e) {
        e->Delete();
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

template <class T, unsigned int TypeId>
int CQorValueSimpleArray<T, TypeId>::SetElementAt(int index, const CQorValue& value)
{
    if (index < 0)
        return 0;
    // Converted first: value may be this array or hold one of its elements.
    T element = ElementFromValue(value);
    if (index >= GetNrElements()) {
        if (index == INT_MAX || !SetNrElements(index + 1))
            return 0;
    }
    BaseArray::ElementAt(index) = std::move(element);
    return 1;
}

template <class T, unsigned int TypeId>
boost::intrusive_ptr<CQorValue> CQorValueSimpleArray<T, TypeId>::GetElementAt(int index) const
{
    if (index < 0 || index >= BaseArray::GetSize())
        return {};
    return ValueFromElement(BaseArray::GetAt(index));
}

template <class T, unsigned int TypeId>
int CQorValueSimpleArray<T, TypeId>::AddValue(const CQorValue& other)
{
    if (&other == this)
        return 0;
    if (static_cast<unsigned int>(other.GetValueType()) == TypeId) {
        if (const auto* same = dynamic_cast<const CQorValueSimpleArray*>(&other)) {
            const INT_PTR n = BaseArray::GetSize();
            const INT_PTR m = same->GetSize();
            if (m == 0)
                return 1;
            if (n > INT_MAX - m)
                return 0;
            try {
                BaseArray::SetSize(n + m);
                for (INT_PTR i = 0; i < m; ++i)
                    BaseArray::ElementAt(n + i) = same->GetAt(i);
            } catch (CException* e) {
                e->Delete();
                BaseArray::SetSize(n);
                return 0;
            } catch (const std::bad_alloc&) {
                BaseArray::SetSize(n);
                return 0;
            }
            return 1;
        }
    }
    return CQorValue::AddValue(other);
}

template <class T, unsigned int TypeId>
CQorError CQorValueSimpleArray<T, TypeId>::SerializeQor(CArchive& ar)
{
    CQorError base = CQorValue::SerializeQor(ar);
    if (base.IsFailed())
        return base;
    return QorSerializeVersioned(ar, static_cast<BYTE>(0), [&](BYTE) -> CQorError {
        if (ar.IsStoring()) {
            const INT_PTR n = BaseArray::GetSize();
            ar.WriteCount(static_cast<DWORD_PTR>(n));
            if constexpr (IsTextArray<TypeId>()) {
                for (INT_PTR i = 0; i < n; ++i)
                    ar << BaseArray::GetAt(i);
            } else if constexpr (IsSecondsArray<TypeId>()) {
                for (INT_PTR i = 0; i < n; ++i) {
                    const T& element = BaseArray::GetAt(i);
                    if constexpr (TypeId == 0x8008)
                        ar << static_cast<long long>(element.GetTime());
                    else
                        ar << static_cast<long long>(element.GetTotalSeconds());
                }
            } else {
                WriteBlock(ar, BaseArray::GetData(), n);
            }
            return CQorErrorOKClass();
        }
        const DWORD_PTR count = QorReadCheckedCount(ar, MinElementBytes<T, TypeId>());
        if (count > static_cast<DWORD_PTR>(INT_MAX))
            AfxThrowArchiveException(CArchiveException::badIndex);
        const INT_PTR n = static_cast<INT_PTR>(count);
        BaseArray::SetSize(n);
        if constexpr (IsTextArray<TypeId>()) {
            for (INT_PTR i = 0; i < n; ++i)
                ar >> BaseArray::ElementAt(i);
        } else if constexpr (IsSecondsArray<TypeId>()) {
            for (INT_PTR i = 0; i < n; ++i) {
                long long seconds = 0;
                ar >> seconds;
                BaseArray::ElementAt(i) = T(static_cast<std::int64_t>(seconds));
            }
        } else {
            ReadBlock(ar, BaseArray::GetData(), n);
        }
        return CQorErrorOKClass();
    });
}

template class CQorValueSimpleArray<BYTE, 0x8001>;
template class CQorValueSimpleArray<char, 0x8002>;
template class CQorValueSimpleArray<WORD, 0x8003>;
template class CQorValueSimpleArray<short, 0x8004>;
template class CQorValueSimpleArray<DWORD, 0x8005>;
template class CQorValueSimpleArray<int, 0x8006>;
template class CQorValueSimpleArray<CString, 0x8007>;
template class CQorValueSimpleArray<CQorTime, 0x8008>;
template class CQorValueSimpleArray<int, 0x8009>;
template class CQorValueSimpleArray<double, 0x800A>;
template class CQorValueSimpleArray<CStringA, 0x800B>;
template class CQorValueSimpleArray<CTimeSpan, 0x800C>;
template class CQorValueSimpleArray<std::int64_t, 0x800D>;
template class CQorValueSimpleArray<std::uint64_t, 0x800E>;
template class CQorValueSimpleArray<double, 0x800F>;
