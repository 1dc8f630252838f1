#include "baselib/sysinfo/utilsvariant.h"

namespace {

// A script can hand over an array that holds itself; flattening stops this
// deep instead of recursing until the stack is gone.
constexpr int kMaxNesting = 64;

// Reads one property of a script object by name.
bool ReadProperty(IDispatch* object, const wchar_t* name, CComVariant& value)
{
    CString text(name);
    LPOLESTR names[1] = {const_cast<LPOLESTR>(text.GetString())};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)))
        return false;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    CComVariant result;
    if (FAILED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr)))
        return false;
    value = result;
    return true;
}

BOOL AppendTexts(const CComVariant& value, CStringArray& texts, int depth, bool& tooDeep)
{
    if (depth > kMaxNesting) {
        tooDeep = true;
        return FALSE;
    }
    if (value.vt == VT_NULL)
        return TRUE;
    if (value.vt == VT_BSTR) {
        texts.Add(CString(value.bstrVal == nullptr ? L"" : value.bstrVal));
        return TRUE;
    }
    if (value.vt == VT_DISPATCH) {
        CArray<CComVariant> items;
        if (!CUtilsVariant::ToArray(value, items))
            return FALSE;
        // An element that fails is left out; the array itself was read.
        for (INT_PTR i = 0; i < items.GetSize(); ++i)
            AppendTexts(items[i], texts, depth + 1, tooDeep);
        return TRUE;
    }
    if (value.vt == (VT_VARIANT | VT_BYREF)) {
        if (value.pvarVal == nullptr)
            return FALSE;
        return AppendTexts(CComVariant(*value.pvarVal), texts, depth + 1, tooDeep);
    }
    if ((value.vt & VT_ARRAY) != 0) {
        SAFEARRAY* array = value.parray;
        LONG lower = 0;
        LONG upper = -1;
        if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper)))
            return FALSE;
        VARTYPE type = VT_EMPTY;
        if (FAILED(SafeArrayGetVartype(array, &type)) || type != VT_VARIANT)
            return TRUE;
        VARIANT* data = nullptr;
        if (FAILED(SafeArrayAccessData(array, reinterpret_cast<void**>(&data))))
            return TRUE;
        for (LONGLONG i = lower; i <= upper; ++i)
            AppendTexts(CComVariant(data[i - lower]), texts, depth + 1, tooDeep);
        SafeArrayUnaccessData(array);
        return TRUE;
    }
    CString text;
    if (!CUtilsVariant::ToString(value, text))
        return FALSE;
    texts.Add(text);
    return TRUE;
}

}  // namespace

BOOL CUtilsVariant::ToInt(const CComVariant& value, int& result)
{
    switch (value.vt) {
    case VT_I1:
        result = value.cVal;
        return TRUE;
    case VT_I2:
        result = value.iVal;
        return TRUE;
    case VT_UI1:
        result = value.bVal;
        return TRUE;
    case VT_UI2:
        result = value.uiVal;
        return TRUE;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
        result = value.lVal;
        return TRUE;
    case VT_I8:
    case VT_UI8:
        result = static_cast<int>(static_cast<std::uint32_t>(value.ullVal));
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CUtilsVariant::ToString(const CComVariant& value, CString& result)
{
    if (value.vt == VT_BSTR) {
        result = CString(value.bstrVal == nullptr ? L"" : value.bstrVal);
        return TRUE;
    }
    CComVariant text;
    if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)))
        return FALSE;
    result = CString(text.bstrVal == nullptr ? L"" : text.bstrVal);
    return TRUE;
}

BOOL CUtilsVariant::ToArray(const CComVariant& value, CArray<CComVariant>& items)
{
    if (value.vt != VT_DISPATCH || value.pdispVal == nullptr)
        return FALSE;
    CComVariant lengthValue;
    int length = 0;
    if (!ReadProperty(value.pdispVal, L"length", lengthValue) || !ToInt(lengthValue, length))
        return FALSE;
    for (int i = 0; i < length; ++i) {
        CString name;
        name.Format(L"%d", i);
        CComVariant item;
        if (ReadProperty(value.pdispVal, name, item))
            items.Add(item);
    }
    return TRUE;
}

BOOL CUtilsVariant::ToStringArray(const CComVariant& value, CStringArray& texts)
{
    bool tooDeep = false;
    const BOOL result = AppendTexts(value, texts, 0, tooDeep);
    return result && !tooDeep ? TRUE : FALSE;
}

BOOL CUtilsVariant::FromStringArray(const CStringArray& texts, VARIANT* result)
{
    if (result == nullptr)
        return FALSE;
    VariantInit(result);
    if (texts.IsEmpty())
        return TRUE;
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(texts.GetSize()));
    if (array == nullptr)
        return FALSE;
    for (INT_PTR i = 0; i < texts.GetSize(); ++i) {
        CComVariant text(texts[i].GetString());
        LONG index = static_cast<LONG>(i);
        if (text.bstrVal == nullptr || FAILED(SafeArrayPutElement(array, &index, &text))) {
            SafeArrayDestroy(array);
            return FALSE;
        }
    }
    result->vt = VT_ARRAY | VT_VARIANT;
    result->parray = array;
    return TRUE;
}
