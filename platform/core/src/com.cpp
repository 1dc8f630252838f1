#include "platform/com.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <new>
#include <string>

// ------------------------------------------------------------------ GUIDs

int StringFromGUID2(REFGUID guid, wchar_t* text, int capacity)
{
    if (text == nullptr || capacity < 39)
        return 0;
    std::swprintf(text, static_cast<size_t>(capacity), L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return 39;
}

namespace {

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

}  // namespace

HRESULT CLSIDFromString(const wchar_t* text, GUID* guid)
{
    if (text == nullptr || guid == nullptr)
        return E_INVALIDARG;
    std::wstring s(text);
    if (s.size() == 38 && s.front() == L'{' && s.back() == L'}')
        s = s.substr(1, 36);
    if (s.size() != 36 || s[8] != L'-' || s[13] != L'-' || s[18] != L'-' || s[23] != L'-')
        return E_INVALIDARG;
    BYTE bytes[16];
    int n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            continue;
        const int hi = HexDigit(s[i]);
        const int lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0)
            return E_INVALIDARG;
        bytes[n++] = static_cast<BYTE>(hi << 4 | lo);
        ++i;
    }
    guid->Data1 = static_cast<DWORD>(bytes[0]) << 24 | static_cast<DWORD>(bytes[1]) << 16 |
                  static_cast<DWORD>(bytes[2]) << 8 | bytes[3];
    guid->Data2 = static_cast<WORD>(bytes[4] << 8 | bytes[5]);
    guid->Data3 = static_cast<WORD>(bytes[6] << 8 | bytes[7]);
    std::memcpy(guid->Data4, bytes + 8, 8);
    return S_OK;
}

// ------------------------------------------------------------------ BSTR

namespace {

// The byte length sits in the 4 bytes before the characters, as Windows
// keeps it; the header is padded so the characters stay aligned.
constexpr size_t kBstrHeader = alignof(wchar_t) > 4 ? alignof(wchar_t) : 4;

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    const size_t maxChars = (std::numeric_limits<std::uint32_t>::max() - kBstrHeader) / sizeof(OLECHAR) - 1;
    if (length > maxChars)
        return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(kBstrHeader + (length + 1) * sizeof(OLECHAR)));
    if (block == nullptr)
        return nullptr;
    const std::uint32_t bytes = static_cast<std::uint32_t>(length * sizeof(OLECHAR));
    std::memcpy(block + kBstrHeader - 4, &bytes, 4);
    auto* chars = reinterpret_cast<OLECHAR*>(block + kBstrHeader);
    if (text != nullptr && length != 0)
        std::memcpy(chars, text, length * sizeof(OLECHAR));
    else if (length != 0)
        std::memset(chars, 0, length * sizeof(OLECHAR));
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(const OLECHAR* text)
{
    if (text == nullptr)
        return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(std::wcslen(text)));
}

void SysFreeString(BSTR text)
{
    if (text != nullptr)
        std::free(reinterpret_cast<unsigned char*>(text) - kBstrHeader);
}

UINT SysStringLen(BSTR text)
{
    if (text == nullptr)
        return 0;
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<unsigned char*>(text) - 4, 4);
    return bytes / sizeof(OLECHAR);
}

// ------------------------------------------------------------------ SAFEARRAY

namespace {

// The element type is kept in front of the array, where callers never look.
struct ArrayBlock {
    VARTYPE vt;
    SAFEARRAY array;
};

ArrayBlock* BlockOf(SAFEARRAY* array)
{
    return reinterpret_cast<ArrayBlock*>(reinterpret_cast<unsigned char*>(array) - offsetof(ArrayBlock, array));
}

ULONG ElementSize(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
        return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_DATE:
    case VT_CY:
        return 8;
    case VT_BSTR:
        return sizeof(BSTR);
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return sizeof(void*);
    case VT_VARIANT:
        return sizeof(VARIANT);
    default:
        return 0;
    }
}

USHORT FeaturesOf(VARTYPE vt)
{
    switch (vt) {
    case VT_BSTR:
        return FADF_BSTR;
    case VT_DISPATCH:
        return FADF_DISPATCH;
    case VT_UNKNOWN:
        return FADF_UNKNOWN;
    case VT_VARIANT:
        return FADF_VARIANT;
    default:
        return 0;
    }
}

// Releases what one element owns and leaves it empty.
void ClearElement(VARTYPE vt, void* element)
{
    switch (vt) {
    case VT_BSTR: {
        BSTR& text = *static_cast<BSTR*>(element);
        SysFreeString(text);
        text = nullptr;
        break;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
        IUnknown*& object = *static_cast<IUnknown**>(element);
        if (object != nullptr)
            object->Release();
        object = nullptr;
        break;
    }
    case VT_VARIANT:
        VariantClear(static_cast<VARIANT*>(element));
        break;
    default:
        break;
    }
}

HRESULT CopyElement(VARTYPE vt, void* destination, const void* source, ULONG size)
{
    switch (vt) {
    case VT_BSTR: {
        const BSTR text = *static_cast<const BSTR*>(source);
        BSTR copy = nullptr;
        if (text != nullptr && (copy = SysAllocStringLen(text, SysStringLen(text))) == nullptr)
            return E_OUTOFMEMORY;
        *static_cast<BSTR*>(destination) = copy;
        return S_OK;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
        IUnknown* object = *static_cast<IUnknown* const*>(source);
        if (object != nullptr)
            object->AddRef();
        *static_cast<IUnknown**>(destination) = object;
        return S_OK;
    }
    case VT_VARIANT:
        VariantInit(static_cast<VARIANT*>(destination));
        return VariantCopy(static_cast<VARIANT*>(destination), static_cast<const VARIANT*>(source));
    default:
        std::memcpy(destination, source, size);
        return S_OK;
    }
}

HRESULT ElementAt(SAFEARRAY* array, LONG* indices, void** element)
{
    if (array == nullptr || indices == nullptr)
        return E_INVALIDARG;
    const LONG offset = indices[0] - array->rgsabound[0].lLbound;
    if (indices[0] < array->rgsabound[0].lLbound || offset < 0 ||
        static_cast<ULONG>(offset) >= array->rgsabound[0].cElements)
        return DISP_E_BADINDEX;
    *element = static_cast<unsigned char*>(array->pvData) + static_cast<size_t>(offset) * array->cbElements;
    return S_OK;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, SAFEARRAYBOUND* bounds)
{
    if (dims != 1 || bounds == nullptr)
        return nullptr;
    const ULONG size = ElementSize(vt);
    if (size == 0)
        return nullptr;
    const ULONG count = bounds[0].cElements;
    if (count > std::numeric_limits<ULONG>::max() / size)
        return nullptr;
    auto* block = new (std::nothrow) ArrayBlock{};
    if (block == nullptr)
        return nullptr;
    block->vt = vt;
    SAFEARRAY& array = block->array;
    array.cDims = 1;
    array.fFeatures = FeaturesOf(vt);
    array.cbElements = size;
    array.rgsabound[0] = bounds[0];
    if (count != 0) {
        array.pvData = std::calloc(count, size);
        if (array.pvData == nullptr) {
            delete block;
            return nullptr;
        }
        if (vt == VT_VARIANT)
            for (ULONG i = 0; i < count; ++i)
                VariantInit(static_cast<VARIANT*>(array.pvData) + i);
    }
    return &array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count)
{
    SAFEARRAYBOUND bound{count, lowerBound};
    return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    if (array == nullptr)
        return S_OK;
    if (array->cLocks != 0)
        return DISP_E_ARRAYISLOCKED;
    ArrayBlock* block = BlockOf(array);
    for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i)
        ClearElement(block->vt, static_cast<unsigned char*>(array->pvData) + static_cast<size_t>(i) * array->cbElements);
    std::free(array->pvData);
    delete block;
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array)
{
    return array == nullptr ? 0 : array->cDims;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    if (array == nullptr || bound == nullptr)
        return E_INVALIDARG;
    if (dim != 1)
        return DISP_E_BADINDEX;
    *bound = array->rgsabound[0].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    if (array == nullptr || bound == nullptr)
        return E_INVALIDARG;
    if (dim != 1)
        return DISP_E_BADINDEX;
    *bound = static_cast<LONG>(static_cast<LONGLONG>(array->rgsabound[0].lLbound) + array->rgsabound[0].cElements - 1);
    return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt)
{
    if (array == nullptr || vt == nullptr)
        return E_INVALIDARG;
    *vt = BlockOf(array)->vt;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data)
{
    if (array == nullptr || data == nullptr)
        return E_INVALIDARG;
    ++array->cLocks;
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array)
{
    if (array == nullptr)
        return E_INVALIDARG;
    if (array->cLocks == 0)
        return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value)
{
    void* element = nullptr;
    HRESULT hr = ElementAt(array, indices, &element);
    if (FAILED(hr))
        return hr;
    const VARTYPE vt = BlockOf(array)->vt;
    // A BSTR element is given as the string itself, every other as a pointer
    // to the value.
    const void* source = vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN ? &value : value;
    if (vt != VT_BSTR && vt != VT_DISPATCH && vt != VT_UNKNOWN && value == nullptr)
        return E_INVALIDARG;
    alignas(VARIANT) unsigned char scratch[sizeof(VARIANT)];
    hr = CopyElement(vt, scratch, source, array->cbElements);
    if (FAILED(hr))
        return hr;
    ClearElement(vt, element);
    std::memcpy(element, scratch, array->cbElements);
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value)
{
    if (value == nullptr)
        return E_INVALIDARG;
    void* element = nullptr;
    const HRESULT hr = ElementAt(array, indices, &element);
    if (FAILED(hr))
        return hr;
    return CopyElement(BlockOf(array)->vt, value, element, array->cbElements);
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy)
{
    if (copy == nullptr)
        return E_INVALIDARG;
    *copy = nullptr;
    if (array == nullptr)
        return S_OK;
    const VARTYPE vt = BlockOf(array)->vt;
    SAFEARRAY* result = SafeArrayCreate(vt, 1, array->rgsabound);
    if (result == nullptr)
        return E_OUTOFMEMORY;
    for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i) {
        const size_t at = static_cast<size_t>(i) * array->cbElements;
        void* destination = static_cast<unsigned char*>(result->pvData) + at;
        if (vt == VT_VARIANT)
            VariantClear(static_cast<VARIANT*>(destination));
        const HRESULT hr = CopyElement(vt, destination, static_cast<unsigned char*>(array->pvData) + at, array->cbElements);
        if (FAILED(hr)) {
            SafeArrayDestroy(result);
            return hr;
        }
    }
    *copy = result;
    return S_OK;
}

// ------------------------------------------------------------------ VARIANT

void VariantInit(VARIANT* value)
{
    if (value == nullptr)
        return;
    value->vt = VT_EMPTY;
    value->wReserved1 = value->wReserved2 = value->wReserved3 = 0;
    value->llVal = 0;
}

HRESULT VariantClear(VARIANT* value)
{
    if (value == nullptr)
        return E_INVALIDARG;
    if ((value->vt & VT_BYREF) == 0) {
        if ((value->vt & VT_ARRAY) != 0) {
            const HRESULT hr = SafeArrayDestroy(value->parray);
            if (FAILED(hr))
                return hr;
        } else {
            switch (value->vt) {
            case VT_BSTR:
                SysFreeString(value->bstrVal);
                break;
            case VT_DISPATCH:
            case VT_UNKNOWN:
                if (value->punkVal != nullptr)
                    value->punkVal->Release();
                break;
            default:
                break;
            }
        }
    }
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* destination, const VARIANT* source)
{
    if (destination == nullptr || source == nullptr)
        return E_INVALIDARG;
    if (destination == source)
        return S_OK;
    VARIANT copy = *source;
    if ((source->vt & VT_BYREF) == 0) {
        if ((source->vt & VT_ARRAY) != 0) {
            const HRESULT hr = SafeArrayCopy(source->parray, &copy.parray);
            if (FAILED(hr))
                return hr;
        } else {
            switch (source->vt) {
            case VT_BSTR:
                if (source->bstrVal != nullptr &&
                    (copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal))) == nullptr)
                    return E_OUTOFMEMORY;
                break;
            case VT_DISPATCH:
            case VT_UNKNOWN:
                if (source->punkVal != nullptr)
                    source->punkVal->AddRef();
                break;
            default:
                break;
            }
        }
    }
    const HRESULT hr = VariantClear(destination);
    if (FAILED(hr)) {
        VariantClear(&copy);
        return hr;
    }
    *destination = copy;
    return S_OK;
}

namespace {

enum class Kind { Signed, Unsigned, Real, Other };

Kind KindOf(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_INT:
    case VT_BOOL:
        return Kind::Signed;
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_UINT:
        return Kind::Unsigned;
    case VT_R4:
    case VT_R8:
    case VT_DATE:
        return Kind::Real;
    default:
        return Kind::Other;
    }
}

LONGLONG SignedOf(const VARIANT& v)
{
    switch (v.vt) {
    case VT_I1:
        return v.cVal;
    case VT_I2:
        return v.iVal;
    case VT_BOOL:
        return v.boolVal;
    case VT_I4:
        return v.lVal;
    case VT_INT:
        return v.intVal;
    default:
        return v.llVal;
    }
}

ULONGLONG UnsignedOf(const VARIANT& v)
{
    switch (v.vt) {
    case VT_UI1:
        return v.bVal;
    case VT_UI2:
        return v.uiVal;
    case VT_UI4:
        return v.ulVal;
    case VT_UINT:
        return v.uintVal;
    default:
        return v.ullVal;
    }
}

// The automation form of a number: up to 15 significant digits for doubles
// and 7 for floats, an exponent without leading zeros.
std::wstring RealText(double value, int digits)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"%.*G", digits, value);
    std::wstring s(text);
    const size_t e = s.find(L'E');
    if (e != std::wstring::npos) {
        size_t digitsAt = e + 2;
        while (digitsAt + 1 < s.size() && s[digitsAt] == L'0')
            s.erase(digitsAt, 1);
    }
    return s;
}

// A date as the US English short form: "M/D/YYYY", "h:mm:ss AM", or both;
// day 0 (12/30/1899) alone shows only the time.
std::wstring DateText(DATE date)
{
    if (!std::isfinite(date) || date < -657434.0 || date > 2958466.0)
        return std::wstring();
    double days = std::floor(date);
    double fraction = date - days;
    if (date < 0) {
        // Negative dates count whole days back but the time forward.
        days = std::ceil(date);
        fraction = days - date;
    }
    long long seconds = std::llround(fraction * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        days += date < 0 ? -1 : 1;
    }
    // Days since 1899-12-30 to a civil date (proleptic Gregorian).
    long long z = static_cast<long long>(days) - 25569 + 719468;  // 1970-01-01 is day 25569
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2)
        ++y;
    wchar_t text[64];
    std::wstring result;
    if (days != 0) {
        std::swprintf(text, 64, L"%lld/%lld/%lld", m, d, y);
        result = text;
    }
    if (seconds != 0 || days == 0) {
        const long long h = seconds / 3600;
        const long long h12 = h % 12 == 0 ? 12 : h % 12;
        std::swprintf(text, 64, L"%lld:%02lld:%02lld %ls", h12, (seconds / 60) % 60, seconds % 60,
                      h < 12 ? L"AM" : L"PM");
        if (!result.empty())
            result += L' ';
        result += text;
    }
    return result;
}

HRESULT ToText(const VARIANT& source, USHORT flags, std::wstring& text)
{
    switch (KindOf(source.vt)) {
    case Kind::Signed:
        if (source.vt == VT_BOOL && (flags & VARIANT_ALPHABOOL) != 0)
            text = source.boolVal != 0 ? L"True" : L"False";
        else
            text = std::to_wstring(SignedOf(source));
        return S_OK;
    case Kind::Unsigned:
        text = std::to_wstring(UnsignedOf(source));
        return S_OK;
    case Kind::Real:
        if (source.vt == VT_DATE) {
            text = DateText(source.date);
            return text.empty() ? DISP_E_OVERFLOW : S_OK;
        }
        text = source.vt == VT_R4 ? RealText(source.fltVal, 7) : RealText(source.dblVal, 15);
        return S_OK;
    default:
        break;
    }
    if (source.vt == VT_EMPTY) {
        text.clear();
        return S_OK;
    }
    if (source.vt == VT_BSTR) {
        text.assign(source.bstrVal == nullptr ? L"" : source.bstrVal, SysStringLen(source.bstrVal));
        return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

// A text as a number: optional blanks around, a sign, digits, and for reals
// a fraction and an exponent. Nothing else may follow.
HRESULT ParseNumber(const std::wstring& text, bool real, long double& number)
{
    const wchar_t* begin = text.c_str();
    while (*begin == L' ' || *begin == L'\t')
        ++begin;
    if (*begin == 0)
        return DISP_E_TYPEMISMATCH;
    wchar_t* end = nullptr;
    errno = 0;
    number = std::wcstold(begin, &end);
    if (end == begin)
        return DISP_E_TYPEMISMATCH;
    // Refuse the C library's extras (hex floats, inf, nan).
    for (const wchar_t* p = begin; p != end; ++p)
        if (!((*p >= L'0' && *p <= L'9') || *p == L'.' || *p == L'-' || *p == L'+' || *p == L'e' || *p == L'E'))
            return DISP_E_TYPEMISMATCH;
    while (*end == L' ' || *end == L'\t')
        ++end;
    if (*end != 0)
        return DISP_E_TYPEMISMATCH;
    if (errno == ERANGE)
        return DISP_E_OVERFLOW;
    if (!real)
        number = std::nearbyintl(number);  // banker's rounding, as automation rounds
    return S_OK;
}

HRESULT ToNumber(const VARIANT& source, bool real, long double& number)
{
    switch (KindOf(source.vt)) {
    case Kind::Signed:
        number = static_cast<long double>(SignedOf(source));
        return S_OK;
    case Kind::Unsigned:
        number = static_cast<long double>(UnsignedOf(source));
        return S_OK;
    case Kind::Real:
        number = source.vt == VT_R4 ? source.fltVal : source.dblVal;
        if (!std::isfinite(static_cast<double>(number)))
            return DISP_E_OVERFLOW;
        if (!real)
            number = std::nearbyintl(number);
        return S_OK;
    default:
        break;
    }
    if (source.vt == VT_EMPTY) {
        number = 0;
        return S_OK;
    }
    if (source.vt == VT_BSTR) {
        std::wstring text;
        ToText(source, 0, text);
        return ParseNumber(text, real, number);
    }
    return DISP_E_TYPEMISMATCH;
}

template <class T>
HRESULT Fit(long double number, T& out)
{
    if (number < static_cast<long double>(std::numeric_limits<T>::lowest()) ||
        number > static_cast<long double>(std::numeric_limits<T>::max()))
        return DISP_E_OVERFLOW;
    out = static_cast<T>(number);
    return S_OK;
}

HRESULT Convert(const VARIANT& source, USHORT flags, VARTYPE vt, VARIANT& result)
{
    VariantInit(&result);
    if (source.vt == vt)
        return VariantCopy(&result, &source);
    if ((source.vt & (VT_ARRAY | VT_BYREF)) != 0 || (vt & (VT_ARRAY | VT_BYREF)) != 0)
        return DISP_E_TYPEMISMATCH;
    if (source.vt == VT_DISPATCH) {
        // An object converts through its value property.
        if (source.pdispVal == nullptr)
            return DISP_E_TYPEMISMATCH;
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        CComVariant value;
        const HRESULT hr = source.pdispVal->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET,
                                                   &none, &value, nullptr, nullptr);
        if (FAILED(hr))
            return hr;
        if (value.vt == VT_DISPATCH)
            return DISP_E_TYPEMISMATCH;
        return Convert(value, flags, vt, result);
    }
    if (source.vt == VT_NULL && vt != VT_EMPTY)
        return DISP_E_TYPEMISMATCH;
    HRESULT hr = S_OK;
    long double number = 0;
    switch (vt) {
    case VT_EMPTY:
        return S_OK;
    case VT_BSTR: {
        std::wstring text;
        hr = ToText(source, flags, text);
        if (FAILED(hr))
            return hr;
        result.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (result.bstrVal == nullptr)
            return E_OUTOFMEMORY;
        break;
    }
    case VT_BOOL:
        if (source.vt == VT_BSTR) {
            std::wstring text;
            ToText(source, 0, text);
            if (text == L"True" || text == L"true" || text == L"TRUE") {
                result.boolVal = VARIANT_TRUE;
                break;
            }
            if (text == L"False" || text == L"false" || text == L"FALSE") {
                result.boolVal = VARIANT_FALSE;
                break;
            }
        }
        hr = ToNumber(source, true, number);
        if (FAILED(hr))
            return hr;
        result.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VT_R4:
    case VT_R8:
    case VT_DATE:
        hr = ToNumber(source, true, number);
        if (FAILED(hr))
            return hr;
        if (vt == VT_R4)
            hr = Fit(number, result.fltVal);
        else
            hr = Fit(number, result.dblVal);
        break;
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_INT:
    case VT_I8:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UINT:
    case VT_UI8:
        hr = ToNumber(source, false, number);
        if (FAILED(hr))
            return hr;
        switch (vt) {
        case VT_I1:
            hr = Fit(number, result.cVal);
            break;
        case VT_I2:
            hr = Fit(number, result.iVal);
            break;
        case VT_I4:
            hr = Fit(number, result.lVal);
            break;
        case VT_INT:
            hr = Fit(number, result.intVal);
            break;
        case VT_I8:
            hr = Fit(number, result.llVal);
            break;
        case VT_UI1:
            hr = Fit(number, result.bVal);
            break;
        case VT_UI2:
            hr = Fit(number, result.uiVal);
            break;
        case VT_UI4:
            hr = Fit(number, result.ulVal);
            break;
        case VT_UINT:
            hr = Fit(number, result.uintVal);
            break;
        default:
            hr = Fit(number, result.ullVal);
            break;
        }
        break;
    default:
        return DISP_E_TYPEMISMATCH;
    }
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    result.vt = vt;
    return S_OK;
}

}  // namespace

HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT flags, VARTYPE vt)
{
    if (destination == nullptr || source == nullptr)
        return E_INVALIDARG;
    // Converted aside first: destination and source may be the same variant,
    // and a failure must leave destination as it was.
    VARIANT result;
    const HRESULT hr = Convert(*source, flags, vt, result);
    if (FAILED(hr))
        return hr;
    VariantClear(destination);
    *destination = result;
    return S_OK;
}

// ------------------------------------------------------------------ CComVariant

CComVariant& CComVariant::operator=(const CComVariant& other)
{
    VariantCopy(this, &other);
    return *this;
}

CComVariant& CComVariant::operator=(const VARIANT& other)
{
    VariantCopy(this, &other);
    return *this;
}

CComVariant::CComVariant(const wchar_t* text) : CComVariant()
{
    vt = VT_BSTR;
    bstrVal = SysAllocString(text == nullptr ? L"" : text);
}

CComVariant::CComVariant(bool value) noexcept : CComVariant()
{
    vt = VT_BOOL;
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

CComVariant::CComVariant(int value) noexcept : CComVariant()
{
    vt = VT_I4;
    lVal = value;
}

CComVariant::CComVariant(unsigned int value) noexcept : CComVariant()
{
    vt = VT_UI4;
    ulVal = value;
}

CComVariant::CComVariant(SHORT value) noexcept : CComVariant()
{
    vt = VT_I2;
    iVal = value;
}

CComVariant::CComVariant(BYTE value) noexcept : CComVariant()
{
    vt = VT_UI1;
    bVal = value;
}

CComVariant::CComVariant(char value) noexcept : CComVariant()
{
    vt = VT_I1;
    cVal = value;
}

CComVariant::CComVariant(LONGLONG value) noexcept : CComVariant()
{
    vt = VT_I8;
    llVal = value;
}

CComVariant::CComVariant(ULONGLONG value) noexcept : CComVariant()
{
    vt = VT_UI8;
    ullVal = value;
}

CComVariant::CComVariant(float value) noexcept : CComVariant()
{
    vt = VT_R4;
    fltVal = value;
}

CComVariant::CComVariant(double value) noexcept : CComVariant()
{
    vt = VT_R8;
    dblVal = value;
}

CComVariant::CComVariant(IDispatch* object) noexcept : CComVariant()
{
    vt = VT_DISPATCH;
    pdispVal = object;
    if (object != nullptr)
        object->AddRef();
}

CComVariant::CComVariant(IUnknown* object) noexcept : CComVariant()
{
    vt = VT_UNKNOWN;
    punkVal = object;
    if (object != nullptr)
        object->AddRef();
}

HRESULT CComVariant::ChangeType(VARTYPE type, const VARIANT* source)
{
    return VariantChangeType(this, source == nullptr ? this : source, 0, type);
}

HRESULT CComVariant::Attach(VARIANT* source)
{
    if (source == nullptr)
        return E_INVALIDARG;
    const HRESULT hr = Clear();
    if (FAILED(hr))
        return hr;
    *static_cast<VARIANT*>(this) = *source;
    source->vt = VT_EMPTY;
    return S_OK;
}

HRESULT CComVariant::Detach(VARIANT* destination)
{
    if (destination == nullptr)
        return E_INVALIDARG;
    const HRESULT hr = VariantClear(destination);
    if (FAILED(hr))
        return hr;
    *destination = *this;
    vt = VT_EMPTY;
    return S_OK;
}
