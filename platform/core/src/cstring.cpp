#include "platform/cstring.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

namespace platform {
namespace {

std::atomic<StringResourceLoader> g_stringLoader{nullptr};

// Wide case folding uses the Unicode tables of C.UTF-8 regardless of the
// process locale, so results do not depend on how the program was started.
locale_t UnicodeLocale()
{
    static const locale_t loc = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
            if (l)
                return l;
        }
        return static_cast<locale_t>(nullptr);
    }();
    return loc;
}

wchar_t FoldUpper(wchar_t c)
{
    if (c < 0x80)
        return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
    locale_t loc = UnicodeLocale();
    return static_cast<wchar_t>(loc ? towupper_l(static_cast<wint_t>(c), loc) : std::towupper(static_cast<wint_t>(c)));
}

wchar_t FoldLower(wchar_t c)
{
    if (c < 0x80)
        return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
    locale_t loc = UnicodeLocale();
    return static_cast<wchar_t>(loc ? towlower_l(static_cast<wint_t>(c), loc) : std::towlower(static_cast<wint_t>(c)));
}

char FoldUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char FoldLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Order of UTF-16 code units: U+E000..U+FFFF sort after the characters
// outside the BMP, whose surrogates start at D800.
std::uint32_t OrderKey(wchar_t c)
{
    auto v = static_cast<std::uint32_t>(c);
    return (v >= 0xE000 && v <= 0xFFFF) ? v + 0x110000 : v;
}

std::uint32_t OrderKey(char c) { return static_cast<unsigned char>(c); }

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsWhite(wchar_t c)
{
    if (c == L' ' || (c >= L'\t' && c <= L'\r'))
        return true;
    if (c < 0x85)
        return false;
    switch (static_cast<std::uint32_t>(c)) {
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

template <class C>
std::size_t Length(const C* s)
{
    return s ? std::char_traits<C>::length(s) : 0;
}

template <class C>
bool InSet(C c, const C* set)
{
    for (; *set; ++set)
        if (*set == c)
            return true;
    return false;
}

template <class C, class Fold>
int CompareFolded(std::basic_string_view<C> a, std::basic_string_view<C> b, Fold fold)
{
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        std::uint32_t x = OrderKey(fold(a[i]));
        std::uint32_t y = OrderKey(fold(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Pointers below 64 KiB never address memory here; MFC reads them as ids.
template <class C>
bool IsResourceId(const C* p)
{
    return p && reinterpret_cast<std::uintptr_t>(p) < 0x10000;
}

UINT ResourceId(const void* p) { return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(p)); }

// Widens or narrows through the ANSI code page.
std::wstring Convert(std::string_view s) { return CodePageToWide(s, CP_ACP); }
std::string Convert(std::wstring_view s) { return WideToCodePage(s, CP_ACP); }

template <class C>
struct ScratchHolder
{
    std::basic_string<C> text;
    bool* gone;
    ~ScratchHolder() { *gone = true; }
};

// The thread's formatting buffer, or null once the thread's own objects are
// destroyed: exit handlers and static destructors still format (log lines of
// closing connections), after the main thread's buffer is gone.
template <class C>
std::basic_string<C>* Scratch()
{
    thread_local bool gone = false;  // trivially destructible: outlives the holder
    if (gone)
        return nullptr;
    thread_local ScratchHolder<C> holder{{}, &gone};
    return &holder.text;
}

// Keeps a rare huge result from pinning memory for the rest of the thread.
template <class C>
void TrimScratch(std::basic_string<C>& s)
{
    if (s.capacity() > 65536) {
        s.clear();
        s.shrink_to_fit();
    }
}

}  // namespace

void SetStringResourceLoader(StringResourceLoader loader) { g_stringLoader.store(loader); }

bool LoadStringResource(UINT id, std::wstring& out)
{
    StringResourceLoader loader = g_stringLoader.load();
    out.clear();
    return loader && loader(id, out);
}

std::string ToUtf8(const CString& text) { return WideToUtf8(text.GetView()); }
CStringA ToUtf8A(const CString& text) { return CStringA(WideToUtf8(text.GetView())); }
CString FromUtf8(std::string_view bytes) { return CString(Utf8ToWide(bytes)); }

}  // namespace platform

using namespace platform;

// --- construction and assignment

template <class XCHAR>
CStringT<XCHAR>::CStringT(PCXSTR text)
{
    if (IsResourceId(text))
        LoadString(ResourceId(text));
    else if (text)
        m_str.assign(text);
}

template <class XCHAR>
CStringT<XCHAR>::CStringT(PCYSTR text)
{
    if (IsResourceId(text))
        LoadString(ResourceId(text));
    else if (text)
        AssignOther(text, Length(text));
}

template <class XCHAR>
CStringT<XCHAR>::CStringT(PCXSTR text, int length)
{
    if (text && length > 0)
        m_str.assign(text, static_cast<std::size_t>(length));
}

template <class XCHAR>
CStringT<XCHAR>::CStringT(PCYSTR text, int length)
{
    if (text && length > 0)
        AssignOther(text, static_cast<std::size_t>(length));
}

template <class XCHAR>
CStringT<XCHAR>::CStringT(XCHAR ch, int repeat)
{
    if (repeat > 0)
        m_str.assign(static_cast<std::size_t>(repeat), ch);
}

template <class XCHAR>
CStringT<XCHAR>::CStringT(YCHAR ch, int repeat)
{
    if (repeat > 0) {
        StdString one = Convert(std::basic_string_view<YCHAR>(&ch, 1));
        m_str.reserve(one.size() * static_cast<std::size_t>(repeat));
        for (int i = 0; i < repeat; ++i)
            m_str += one;
    }
}

template <class XCHAR>
CStringT<XCHAR>::CStringT(const CStringT<YCHAR>& other)
{
    AssignOther(other.GetString(), static_cast<std::size_t>(other.GetLength()));
}

template <class XCHAR>
void CStringT<XCHAR>::AssignOther(PCYSTR text, std::size_t length)
{
    m_str = Convert(std::basic_string_view<YCHAR>(text, length));
}

template <class XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::operator=(PCXSTR text)
{
    if (IsResourceId(text))
        LoadString(ResourceId(text));
    else if (text)
        m_str.assign(text);  // safe when text points into this string
    else
        m_str.clear();
    return *this;
}

template <class XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::operator=(PCYSTR text)
{
    if (IsResourceId(text))
        LoadString(ResourceId(text));
    else if (text)
        AssignOther(text, Length(text));
    else
        m_str.clear();
    return *this;
}

template <class XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::operator=(XCHAR ch)
{
    m_str.assign(1, ch);
    return *this;
}

template <class XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::operator=(YCHAR ch)
{
    AssignOther(&ch, 1);
    return *this;
}

template <class XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::operator=(const CStringT<YCHAR>& other)
{
    AssignOther(other.GetString(), static_cast<std::size_t>(other.GetLength()));
    return *this;
}

// --- access

template <class XCHAR>
XCHAR CStringT<XCHAR>::GetAt(int index) const
{
    if (index < 0 || index >= GetLength())
        return XCHAR(0);
    return m_str[static_cast<std::size_t>(index)];
}

template <class XCHAR>
void CStringT<XCHAR>::SetAt(int index, XCHAR ch)
{
    if (index >= 0 && index < GetLength())
        m_str[static_cast<std::size_t>(index)] = ch;
}

template <class XCHAR>
void CStringT<XCHAR>::SetString(PCXSTR text)
{
    *this = text;
}

template <class XCHAR>
void CStringT<XCHAR>::SetString(PCXSTR text, int length)
{
    if (!text || length <= 0)
        m_str.clear();
    else
        m_str.assign(text, static_cast<std::size_t>(length));
}

// --- appending

template <class XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::operator+=(PCXSTR text)
{
    Append(text);
    return *this;
}

template <class XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::operator+=(PCYSTR text)
{
    if (text && !IsResourceId(text))
        m_str += Convert(std::basic_string_view<YCHAR>(text));
    return *this;
}

template <class XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::operator+=(YCHAR ch)
{
    m_str += Convert(std::basic_string_view<YCHAR>(&ch, 1));
    return *this;
}

template <class XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::operator+=(const CStringT<YCHAR>& other)
{
    m_str += Convert(other.GetView());
    return *this;
}

template <class XCHAR>
void CStringT<XCHAR>::Append(PCXSTR text)
{
    if (text)
        m_str.append(text);
}

template <class XCHAR>
void CStringT<XCHAR>::Append(PCXSTR text, int length)
{
    if (text && length > 0)
        m_str.append(text, static_cast<std::size_t>(length));
}

// --- comparison

template <class XCHAR>
int CStringT<XCHAR>::Compare(PCXSTR text) const
{
    return CompareFolded<XCHAR>(m_str, StdView(text ? text : &m_str[m_str.size()], Length(text)),
                                [](XCHAR c) { return c; });
}

template <class XCHAR>
int CStringT<XCHAR>::CompareNoCase(PCXSTR text) const
{
    return CompareFolded<XCHAR>(m_str, StdView(text ? text : &m_str[m_str.size()], Length(text)),
                                [](XCHAR c) { return FoldLower(c); });
}

// --- extraction

template <class XCHAR>
CStringT<XCHAR> CStringT<XCHAR>::Mid(int first) const
{
    return Mid(first, GetLength() - std::max(first, 0));
}

template <class XCHAR>
CStringT<XCHAR> CStringT<XCHAR>::Mid(int first, int count) const
{
    if (first < 0)
        first = 0;
    if (count < 0)
        count = 0;
    const int length = GetLength();
    if (first >= length)
        return CStringT();
    if (count > length - first)
        count = length - first;
    return CStringT(m_str.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

template <class XCHAR>
CStringT<XCHAR> CStringT<XCHAR>::Left(int count) const
{
    if (count <= 0)
        return CStringT();
    if (count >= GetLength())
        return *this;
    return CStringT(m_str.substr(0, static_cast<std::size_t>(count)));
}

template <class XCHAR>
CStringT<XCHAR> CStringT<XCHAR>::Right(int count) const
{
    if (count <= 0)
        return CStringT();
    if (count >= GetLength())
        return *this;
    return CStringT(m_str.substr(m_str.size() - static_cast<std::size_t>(count)));
}

template <class XCHAR>
CStringT<XCHAR> CStringT<XCHAR>::SpanIncluding(PCXSTR charSet) const
{
    if (!charSet)
        return CStringT();
    std::size_t n = 0;
    while (n < m_str.size() && m_str[n] && InSet(m_str[n], charSet))
        ++n;
    return CStringT(m_str.substr(0, n));
}

template <class XCHAR>
CStringT<XCHAR> CStringT<XCHAR>::SpanExcluding(PCXSTR charSet) const
{
    if (!charSet)
        return *this;
    std::size_t n = 0;
    while (n < m_str.size() && m_str[n] && !InSet(m_str[n], charSet))
        ++n;
    return CStringT(m_str.substr(0, n));
}

template <class XCHAR>
CStringT<XCHAR> CStringT<XCHAR>::Tokenize(PCXSTR delimiters, int& start) const
{
    const int length = GetLength();
    if (start < 0 || start >= length) {
        start = -1;
        return CStringT();
    }
    if (!delimiters || !*delimiters) {
        // No delimiters: the rest is one token. Ending here (MFC leaves the
        // position unchanged) keeps a tokenizing loop from running forever.
        CStringT rest(m_str.substr(static_cast<std::size_t>(start)));
        start = -1;
        return rest;
    }
    auto pos = static_cast<std::size_t>(start);
    while (pos < m_str.size() && InSet(m_str[pos], delimiters))
        ++pos;
    if (pos >= m_str.size()) {
        start = -1;
        return CStringT();
    }
    std::size_t end = pos;
    while (end < m_str.size() && !InSet(m_str[end], delimiters))
        ++end;
    start = static_cast<int>(end) + 1;
    return CStringT(m_str.substr(pos, end - pos));
}

// --- searching

template <class XCHAR>
int CStringT<XCHAR>::Find(XCHAR ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    auto pos = m_str.find(ch, static_cast<std::size_t>(start));
    return pos == StdString::npos ? -1 : static_cast<int>(pos);
}

template <class XCHAR>
int CStringT<XCHAR>::Find(PCXSTR sub, int start) const
{
    if (!sub || start < 0 || start > GetLength())
        return -1;
    auto pos = m_str.find(sub, static_cast<std::size_t>(start));
    return pos == StdString::npos ? -1 : static_cast<int>(pos);
}

template <class XCHAR>
int CStringT<XCHAR>::ReverseFind(XCHAR ch) const
{
    auto pos = m_str.rfind(ch);
    return pos == StdString::npos ? -1 : static_cast<int>(pos);
}

template <class XCHAR>
int CStringT<XCHAR>::FindOneOf(PCXSTR charSet) const
{
    if (!charSet || !*charSet)
        return -1;
    auto pos = m_str.find_first_of(charSet);
    return pos == StdString::npos ? -1 : static_cast<int>(pos);
}

// --- editing

template <class XCHAR>
int CStringT<XCHAR>::Replace(XCHAR oldCh, XCHAR newCh)
{
    int count = 0;
    if (oldCh == newCh)
        return 0;
    for (XCHAR& c : m_str) {
        if (c == oldCh) {
            c = newCh;
            ++count;
        }
    }
    return count;
}

template <class XCHAR>
int CStringT<XCHAR>::Replace(PCXSTR oldText, PCXSTR newText)
{
    const std::size_t oldLen = Length(oldText);
    if (oldLen == 0)
        return 0;
    // Copies of both texts: either may point into this string.
    const StdString from(oldText, oldLen);
    const StdString to = newText ? StdString(newText) : StdString();
    std::size_t pos = m_str.find(from);
    if (pos == StdString::npos)
        return 0;
    int count = 0;
    StdString result;
    result.reserve(m_str.size());
    std::size_t last = 0;
    while (pos != StdString::npos) {
        result.append(m_str, last, pos - last);
        result += to;
        last = pos + oldLen;
        ++count;
        pos = m_str.find(from, last);
    }
    result.append(m_str, last, StdString::npos);
    m_str.swap(result);
    return count;
}

template <class XCHAR>
int CStringT<XCHAR>::Remove(XCHAR ch)
{
    auto it = std::remove(m_str.begin(), m_str.end(), ch);
    int count = static_cast<int>(m_str.end() - it);
    m_str.erase(it, m_str.end());
    return count;
}

template <class XCHAR>
int CStringT<XCHAR>::Insert(int index, XCHAR ch)
{
    index = std::clamp(index, 0, GetLength());
    m_str.insert(static_cast<std::size_t>(index), 1, ch);
    return GetLength();
}

template <class XCHAR>
int CStringT<XCHAR>::Insert(int index, PCXSTR text)
{
    index = std::clamp(index, 0, GetLength());
    if (text && *text) {
        const StdString copy(text);  // text may point into this string
        m_str.insert(static_cast<std::size_t>(index), copy);
    }
    return GetLength();
}

template <class XCHAR>
int CStringT<XCHAR>::Delete(int index, int count)
{
    const int length = GetLength();
    if (index < 0)
        index = 0;
    if (count > 0 && index < length) {
        count = std::min(count, length - index);
        m_str.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
    }
    return GetLength();
}

template <class XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::MakeUpper()
{
    for (XCHAR& c : m_str)
        c = FoldUpper(c);
    return *this;
}

template <class XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::MakeLower()
{
    for (XCHAR& c : m_str)
        c = FoldLower(c);
    return *this;
}

template <class XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::MakeReverse()
{
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

template <class XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::Trim()
{
    return TrimRight().TrimLeft();
}

template <class XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::Trim(XCHAR ch)
{
    return TrimRight(ch).TrimLeft(ch);
}

template <class XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::Trim(PCXSTR charSet)
{
    return TrimRight(charSet).TrimLeft(charSet);
}

template <class XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::TrimLeft()
{
    std::size_t n = 0;
    while (n < m_str.size() && IsWhite(m_str[n]))
        ++n;
    m_str.erase(0, n);
    return *this;
}

template <class XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::TrimLeft(XCHAR ch)
{
    std::size_t n = 0;
    while (n < m_str.size() && m_str[n] == ch)
        ++n;
    m_str.erase(0, n);
    return *this;
}

template <class XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::TrimLeft(PCXSTR charSet)
{
    if (!charSet || !*charSet)
        return *this;
    std::size_t n = 0;
    while (n < m_str.size() && m_str[n] && InSet(m_str[n], charSet))
        ++n;
    m_str.erase(0, n);
    return *this;
}

template <class XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::TrimRight()
{
    std::size_t n = m_str.size();
    while (n > 0 && IsWhite(m_str[n - 1]))
        --n;
    m_str.resize(n);
    return *this;
}

template <class XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::TrimRight(XCHAR ch)
{
    std::size_t n = m_str.size();
    while (n > 0 && m_str[n - 1] == ch)
        --n;
    m_str.resize(n);
    return *this;
}

template <class XCHAR>
CStringT<XCHAR>& CStringT<XCHAR>::TrimRight(PCXSTR charSet)
{
    if (!charSet || !*charSet)
        return *this;
    std::size_t n = m_str.size();
    while (n > 0 && m_str[n - 1] && InSet(m_str[n - 1], charSet))
        --n;
    m_str.resize(n);
    return *this;
}

template <class XCHAR>
void CStringT<XCHAR>::Truncate(int length)
{
    if (length >= 0 && length < GetLength())
        m_str.resize(static_cast<std::size_t>(length));
}

// --- formatting

template <class XCHAR>
void CStringT<XCHAR>::FormatV(PCXSTR format, va_list args)
{
    // Formatted aside first: arguments (and the format) may point into this
    // string.
    StdString local;
    StdString* scratch = Scratch<XCHAR>();
    StdString& out = scratch ? *scratch : local;
    out.clear();
    if (format)
        platform::AppendFormatV(out, format, args);
    m_str.assign(out);
    TrimScratch(out);
}

template <class XCHAR>
void CStringT<XCHAR>::AppendFormatV(PCXSTR format, va_list args)
{
    StdString local;
    StdString* scratch = Scratch<XCHAR>();
    StdString& out = scratch ? *scratch : local;
    out.clear();
    if (format)
        platform::AppendFormatV(out, format, args);
    m_str.append(out);
    TrimScratch(out);
}

template <class XCHAR>
void CStringT<XCHAR>::FormatRaw(PCXSTR format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

template <class XCHAR>
void CStringT<XCHAR>::AppendFormatRaw(PCXSTR format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

template <class XCHAR>
BOOL CStringT<XCHAR>::LoadString(UINT id)
{
    std::wstring text;
    if (!LoadStringResource(id, text))
        return FALSE;
    if constexpr (std::is_same_v<XCHAR, wchar_t>)
        m_str.swap(text);
    else
        m_str = Convert(std::wstring_view(text));
    return TRUE;
}

// --- buffer access

template <class XCHAR>
typename CStringT<XCHAR>::PXSTR CStringT<XCHAR>::GetBuffer()
{
    return m_str.data();
}

template <class XCHAR>
typename CStringT<XCHAR>::PXSTR CStringT<XCHAR>::GetBuffer(int minLength)
{
    // The room beyond the text is NUL-filled, so ReleaseBuffer() after a
    // caller that wrote nothing (or wrote without a terminator) stays bounded.
    if (minLength > GetLength())
        m_str.resize(static_cast<std::size_t>(minLength));
    return m_str.data();
}

template <class XCHAR>
typename CStringT<XCHAR>::PXSTR CStringT<XCHAR>::GetBufferSetLength(int length)
{
    m_str.resize(static_cast<std::size_t>(std::max(length, 0)));
    return m_str.data();
}

template <class XCHAR>
void CStringT<XCHAR>::ReleaseBuffer(int newLength)
{
    std::size_t n = newLength < 0 ? std::char_traits<XCHAR>::length(m_str.c_str())
                                  : std::min(static_cast<std::size_t>(newLength), m_str.size());
    m_str.resize(n);
}

template <class XCHAR>
void CStringT<XCHAR>::Preallocate(int length)
{
    if (length > 0)
        m_str.reserve(static_cast<std::size_t>(length));
}

template class CStringT<wchar_t>;
template class CStringT<char>;

// --- conversion helpers

CW2A::CW2A(const wchar_t* text, UINT codePage)
{
    if (!text)
        m_null = true;
    else
        m_str = WideToCodePage(text, codePage);
}

CA2W::CA2W(const char* text, UINT codePage)
{
    if (!text)
        m_null = true;
    else
        m_str = CodePageToWide(text, codePage);
}

// --- hashing

namespace {
template <class C>
UINT HashChars(const C* p, std::size_t n)
{
    UINT h = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Narrow characters hash as signed bytes; wide ones as the UTF-16
        // code units Windows held, so buckets fall as they did there.
        if constexpr (std::is_same_v<C, char>) {
            h = (h << 5) + h + static_cast<UINT>(static_cast<int>(static_cast<signed char>(p[i])));
        } else {
            auto c = static_cast<std::uint32_t>(p[i]);
            if (c >= 0x10000 && c < 0x110000) {
                c -= 0x10000;
                h = (h << 5) + h + (0xD800 + (c >> 10));
                h = (h << 5) + h + (0xDC00 + (c & 0x3FF));
            } else {
                h = (h << 5) + h + c;
            }
        }
    }
    return h;
}
}  // namespace

UINT HashKey(const wchar_t* key) { return HashChars(key, Length(key)); }
UINT HashKey(const char* key) { return HashChars(key, Length(key)); }
UINT HashKey(const CString& key) { return HashChars(key.GetString(), static_cast<std::size_t>(key.GetLength())); }
UINT HashKey(const CStringA& key) { return HashChars(key.GetString(), static_cast<std::size_t>(key.GetLength())); }
