#pragma once
// CString (wide, wchar_t) and CStringA (narrow, char) in the shape the code
// was written against. Text between the two widths goes through the ANSI code
// page (textconv.h); Format follows the Windows printf rules on every platform.
//
// Case folding: wide text folds with the full Unicode simple case mapping of
// the C.UTF-8 locale (towupper_l/towlower_l), whatever the process locale is;
// narrow text folds ASCII letters only, as the "C" locale does on Windows.
#include <cstdarg>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/textconv.h"

namespace platform {

// Loads string resource `id` into `out`; false when there is none. Whoever
// owns the string tables installs it; without one, LoadString finds nothing.
using StringResourceLoader = bool (*)(UINT id, std::wstring& out);
void SetStringResourceLoader(StringResourceLoader loader);
bool LoadStringResource(UINT id, std::wstring& out);

// Appends printf-style output with the Windows rules to `out` (see format.cpp).
void AppendFormatV(std::wstring& out, const wchar_t* format, va_list args);
void AppendFormatV(std::string& out, const char* format, va_list args);

// What a variadic template hands on to a C variadic call: strings and objects
// that convert to a character pointer pass that pointer (so a CString may be
// given for %s as MFC allows), other class types are refused at compile time.
template <class T>
inline auto VarArg(const T& value)
{
    if constexpr (std::is_array_v<T>) {
        return static_cast<const std::remove_extent_t<T>*>(value);
    } else if constexpr (std::is_class_v<T> || std::is_union_v<T>) {
        if constexpr (std::is_convertible_v<const T&, const wchar_t*>) {
            return static_cast<const wchar_t*>(value);
        } else if constexpr (std::is_convertible_v<const T&, const char*>) {
            return static_cast<const char*>(value);
        } else {
            static_assert(std::is_convertible_v<const T&, const char*>,
                          "a printf-style argument must be a scalar or a character pointer");
            return 0;
        }
    } else {
        return value;
    }
}

}  // namespace platform

template <class XCHAR>
class CStringT {
public:
    using XCHAR_T = XCHAR;
    using YCHAR = std::conditional_t<std::is_same_v<XCHAR, wchar_t>, char, wchar_t>;
    using PXSTR = XCHAR*;
    using PCXSTR = const XCHAR*;
    using PYSTR = YCHAR*;
    using PCYSTR = const YCHAR*;
    using StdString = std::basic_string<XCHAR>;
    using StdView = std::basic_string_view<XCHAR>;

    CStringT() = default;
    CStringT(const CStringT&) = default;
    CStringT(CStringT&&) noexcept = default;
    // A null pointer gives an empty string; a pointer value below 0x10000 is a
    // string resource id (MAKEINTRESOURCE), as MFC accepts.
    CStringT(PCXSTR text);
    CStringT(PCYSTR text);
    CStringT(const unsigned char* text)
        : CStringT(reinterpret_cast<const char*>(text)) {}
    CStringT(PCXSTR text, int length);
    CStringT(PCYSTR text, int length);
    explicit CStringT(XCHAR ch, int repeat = 1);
    explicit CStringT(YCHAR ch, int repeat = 1);
    CStringT(const CStringT<YCHAR>& other);
    CStringT(const StdString& text) : m_str(text) {}
    CStringT(StdString&& text) noexcept : m_str(std::move(text)) {}
    explicit CStringT(StdView text) : m_str(text) {}
    ~CStringT() = default;

    CStringT& operator=(const CStringT&) = default;
    CStringT& operator=(CStringT&&) noexcept = default;
    CStringT& operator=(PCXSTR text);
    CStringT& operator=(PCYSTR text);
    CStringT& operator=(const unsigned char* text) { return *this = reinterpret_cast<const char*>(text); }
    CStringT& operator=(XCHAR ch);
    CStringT& operator=(YCHAR ch);
    CStringT& operator=(const CStringT<YCHAR>& other);
    CStringT& operator=(const StdString& text) { m_str = text; return *this; }
    CStringT& operator=(StdString&& text) noexcept { m_str = std::move(text); return *this; }

    // --- size and access
    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    // Out-of-range indexes give NUL (GetAt) or do nothing (SetAt) instead of
    // faulting.
    XCHAR GetAt(int index) const;
    void SetAt(int index, XCHAR ch);
    XCHAR operator[](int index) const { return GetAt(index); }
    operator PCXSTR() const { return m_str.c_str(); }
    PCXSTR GetString() const { return m_str.c_str(); }
    void SetString(PCXSTR text);
    void SetString(PCXSTR text, int length);
    // The std::basic_string behind it, for code that talks to the STL.
    const StdString& GetStdString() const { return m_str; }
    StdView GetView() const { return m_str; }

    // --- appending
    CStringT& operator+=(const CStringT& other) { m_str += other.m_str; return *this; }
    CStringT& operator+=(PCXSTR text);
    CStringT& operator+=(PCYSTR text);
    CStringT& operator+=(XCHAR ch) { m_str += ch; return *this; }
    CStringT& operator+=(YCHAR ch);
    CStringT& operator+=(const CStringT<YCHAR>& other);
    void Append(const CStringT& other) { m_str += other.m_str; }
    void Append(PCXSTR text);
    void Append(PCXSTR text, int length);
    void AppendChar(XCHAR ch) { m_str += ch; }

    friend CStringT operator+(const CStringT& a, const CStringT& b) { CStringT r(a); r.m_str += b.m_str; return r; }
    friend CStringT operator+(CStringT&& a, const CStringT& b) { a.m_str += b.m_str; return std::move(a); }
    friend CStringT operator+(const CStringT& a, PCXSTR b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(CStringT&& a, PCXSTR b) { a += b; return std::move(a); }
    friend CStringT operator+(PCXSTR a, const CStringT& b) { CStringT r(a); r.m_str += b.m_str; return r; }
    friend CStringT operator+(const CStringT& a, XCHAR b) { CStringT r(a); r.m_str += b; return r; }
    friend CStringT operator+(CStringT&& a, XCHAR b) { a.m_str += b; return std::move(a); }
    friend CStringT operator+(XCHAR a, const CStringT& b) { CStringT r(a); r.m_str += b.m_str; return r; }

    // --- comparison: Compare is ordinal in UTF-16 code-unit order (as wcscmp
    // on Windows) for wide text, unsigned bytes for narrow text.
    int Compare(PCXSTR text) const;
    int CompareNoCase(PCXSTR text) const;
    int Collate(PCXSTR text) const { return Compare(text); }
    int CollateNoCase(PCXSTR text) const { return CompareNoCase(text); }

    friend bool operator==(const CStringT& a, const CStringT& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CStringT& a, PCXSTR b) { return a.Compare(b) == 0; }
    friend bool operator==(PCXSTR a, const CStringT& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CStringT& a, const CStringT& b) { return !(a == b); }
    friend bool operator!=(const CStringT& a, PCXSTR b) { return !(a == b); }
    friend bool operator!=(PCXSTR a, const CStringT& b) { return !(a == b); }
    friend bool operator<(const CStringT& a, const CStringT& b) { return a.Compare(b) < 0; }
    friend bool operator<(const CStringT& a, PCXSTR b) { return a.Compare(b) < 0; }
    friend bool operator<(PCXSTR a, const CStringT& b) { return b.Compare(a) > 0; }
    friend bool operator>(const CStringT& a, const CStringT& b) { return a.Compare(b) > 0; }
    friend bool operator>(const CStringT& a, PCXSTR b) { return a.Compare(b) > 0; }
    friend bool operator>(PCXSTR a, const CStringT& b) { return b.Compare(a) < 0; }
    friend bool operator<=(const CStringT& a, const CStringT& b) { return a.Compare(b) <= 0; }
    friend bool operator<=(const CStringT& a, PCXSTR b) { return a.Compare(b) <= 0; }
    friend bool operator<=(PCXSTR a, const CStringT& b) { return b.Compare(a) >= 0; }
    friend bool operator>=(const CStringT& a, const CStringT& b) { return a.Compare(b) >= 0; }
    friend bool operator>=(const CStringT& a, PCXSTR b) { return a.Compare(b) >= 0; }
    friend bool operator>=(PCXSTR a, const CStringT& b) { return b.Compare(a) <= 0; }

    // --- extraction; indexes and counts out of range are clamped as MFC does
    CStringT Mid(int first) const;
    CStringT Mid(int first, int count) const;
    CStringT Left(int count) const;
    CStringT Right(int count) const;
    CStringT SpanIncluding(PCXSTR charSet) const;
    CStringT SpanExcluding(PCXSTR charSet) const;
    // Skips leading delimiters and returns the next token; at the end returns
    // an empty string and sets `start` to -1.
    CStringT Tokenize(PCXSTR delimiters, int& start) const;

    // --- searching; -1 when not found
    int Find(XCHAR ch, int start = 0) const;
    int Find(PCXSTR sub, int start = 0) const;
    int ReverseFind(XCHAR ch) const;
    int FindOneOf(PCXSTR charSet) const;

    // --- editing
    int Replace(XCHAR oldCh, XCHAR newCh);
    int Replace(PCXSTR oldText, PCXSTR newText);
    int Remove(XCHAR ch);
    int Insert(int index, XCHAR ch);
    int Insert(int index, PCXSTR text);
    int Delete(int index, int count = 1);
    CStringT& MakeUpper();
    CStringT& MakeLower();
    CStringT& MakeReverse();
    // White space: the ASCII spaces for narrow text; for wide text also the
    // other Unicode White_Space characters (no-break space, ideographic space...).
    CStringT& Trim();
    CStringT& Trim(XCHAR ch);
    CStringT& Trim(PCXSTR charSet);
    CStringT& TrimLeft();
    CStringT& TrimLeft(XCHAR ch);
    CStringT& TrimLeft(PCXSTR charSet);
    CStringT& TrimRight();
    CStringT& TrimRight(XCHAR ch);
    CStringT& TrimRight(PCXSTR charSet);
    void Truncate(int length);

    // --- formatting with the Windows printf rules
    template <class... Args>
    void Format(PCXSTR format, const Args&... args)
    {
        FormatRaw(format, platform::VarArg(args)...);
    }
    // The format is string resource `formatId`.
    template <class... Args>
    void Format(UINT formatId, const Args&... args)
    {
        CStringT format;
        format.LoadString(formatId);
        FormatRaw(format.GetString(), platform::VarArg(args)...);
    }
    template <class... Args>
    void AppendFormat(PCXSTR format, const Args&... args)
    {
        AppendFormatRaw(format, platform::VarArg(args)...);
    }
    void FormatV(PCXSTR format, va_list args);
    void AppendFormatV(PCXSTR format, va_list args);
    // C variadic forms, for callers that forward their own arguments. The
    // arguments may point into this string itself.
    void FormatRaw(PCXSTR format, ...);
    void AppendFormatRaw(PCXSTR format, ...);

    // Loads string resource `id` (see platform::SetStringResourceLoader).
    BOOL LoadString(UINT id);

    // --- direct buffer access. GetBuffer(n) gives room for n characters and a
    // NUL; ReleaseBuffer(-1) takes the length up to the first NUL, or the
    // given length (never more than the buffer).
    PXSTR GetBuffer();
    PXSTR GetBuffer(int minLength);
    PXSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void ReleaseBufferSetLength(int newLength) { ReleaseBuffer(newLength); }
    PXSTR LockBuffer() { return m_str.data(); }
    void UnlockBuffer() {}
    void FreeExtra() { m_str.shrink_to_fit(); }
    void Preallocate(int length);
    int GetAllocLength() const { return static_cast<int>(m_str.capacity()); }

private:
    void AssignOther(PCYSTR text, std::size_t length);
    StdString m_str;
};

extern template class CStringT<wchar_t>;
extern template class CStringT<char>;

using CStringW = CStringT<wchar_t>;
using CString = CStringW;
using CStringA = CStringT<char>;

// --- ATL-style conversion helpers; each holds the converted text for its own
// lifetime and converts to a pointer. The code page defaults to CP_ACP.
class CW2A {
public:
    explicit CW2A(const wchar_t* text, UINT codePage = CP_ACP);
    operator char*() const { return m_null ? nullptr : const_cast<char*>(m_str.c_str()); }
    int GetLength() const { return static_cast<int>(m_str.size()); }

private:
    std::string m_str;
    bool m_null = false;
};

class CA2W {
public:
    explicit CA2W(const char* text, UINT codePage = CP_ACP);
    operator wchar_t*() const { return m_null ? nullptr : const_cast<wchar_t*>(m_str.c_str()); }
    int GetLength() const { return static_cast<int>(m_str.size()); }

private:
    std::wstring m_str;
    bool m_null = false;
};

// Same-width "conversions" just hand the pointer on.
class CW2W {
public:
    explicit CW2W(const wchar_t* text, UINT = CP_ACP) : m_psz(const_cast<wchar_t*>(text)) {}
    operator wchar_t*() const { return m_psz; }

private:
    wchar_t* m_psz;
};

class CA2A {
public:
    explicit CA2A(const char* text, UINT = CP_ACP) : m_psz(const_cast<char*>(text)) {}
    operator char*() const { return m_psz; }

private:
    char* m_psz;
};

using CT2A = CW2A;
using CT2CA = CW2A;
using CW2CA = CW2A;
using CA2T = CA2W;
using CA2CT = CA2W;
using CA2CW = CA2W;
using CW2T = CW2W;
using CT2W = CW2W;
using CW2CT = CW2W;
using CT2CW = CW2W;
using CT2T = CW2W;
using CT2CT = CW2W;

namespace platform {

std::string ToUtf8(const CString& text);
CStringA ToUtf8A(const CString& text);
CString FromUtf8(std::string_view bytes);

}  // namespace platform

// --- hashing for the collections. MFC's string hash: h = h * 33 + ch over the
// characters (wide characters by value). These are plain overloads so a map
// calls HashKey(key) unqualified and gets them ahead of any generic template.
UINT HashKey(const wchar_t* key);
UINT HashKey(const char* key);
UINT HashKey(const CString& key);
UINT HashKey(const CStringA& key);

namespace std {
template <>
struct hash<CStringW> {
    size_t operator()(const CStringW& s) const noexcept { return hash<std::wstring>()(s.GetStdString()); }
};
template <>
struct hash<CStringA> {
    size_t operator()(const CStringA& s) const noexcept { return hash<std::string>()(s.GetStdString()); }
};
}  // namespace std
