// printf-style formatting with the rules of the Windows C runtime, for wide and
// narrow output alike. The format is walked here and every argument is pulled
// with the type Windows would pull; numbers are then printed by snprintf from
// a single narrow conversion, strings are copied directly.
//
// Windows rules that differ from glibc and matter to the code:
//   %s/%c take the output's own width, %S/%C the other one; %hs/%hc are always
//   narrow, %ls/%lc/%ws/%wc always wide.
//   %ld/%lu/%lx are 32-bit (long is 32-bit there); %I64, %ll, %I, %z, %j, %t
//   take 64 bits here; %I32 takes 32.
//   %Lf is a double (long double is double there).
//   %p prints the bare address in upper-case hex, zero-padded.
//   %a without a precision prints 13 hex digits.
//   The 0 flag pads strings and characters with zeros.
//   %n is refused: its argument is consumed and nothing is written through it.
// A null string prints "(null)".
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/cstring.h"

namespace platform {
namespace {

enum class Size { None, Char, Short, Long32, Long64, Wide, LongDouble };

struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    int width = 0;
    int precision = -1;  // -1: none
    Size size = Size::None;
};

template <class C>
bool IsDigit(C c)
{
    return c >= C('0') && c <= C('9');
}

template <class C>
int ParseNumber(const C*& p)
{
    long long v = 0;
    while (IsDigit(*p)) {
        if (v < INT_MAX)
            v = v * 10 + (*p - C('0'));
        ++p;
    }
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

template <class C>
void AppendNarrow(std::basic_string<C>& out, const char* s, std::size_t n)
{
    if constexpr (std::is_same_v<C, char>) {
        out.append(s, n);
    } else {
        std::size_t at = out.size();
        out.resize(at + n);
        for (std::size_t i = 0; i < n; ++i)
            out[at + i] = static_cast<unsigned char>(s[i]);
    }
}

// Runs snprintf for one conversion built from the spec, into a stack buffer
// or, for a rare long result, a heap one.
template <class C, class... V>
void AppendPrintf(std::basic_string<C>& out, const Spec& spec, const char* lengthModifier, char conversion,
                  V... values)
{
    char fmt[16];
    char* f = fmt;
    *f++ = '%';
    if (spec.left) *f++ = '-';
    if (spec.plus) *f++ = '+';
    if (spec.space) *f++ = ' ';
    if (spec.alt) *f++ = '#';
    if (spec.zero) *f++ = '0';
    *f++ = '*';
    *f++ = '.';
    *f++ = '*';
    for (const char* m = lengthModifier; *m;)
        *f++ = *m++;
    *f++ = conversion;
    *f = '\0';

    char buf[512];
    int n = std::snprintf(buf, sizeof buf, fmt, spec.width, spec.precision, values...);
    if (n < 0)
        return;
    if (static_cast<std::size_t>(n) < sizeof buf) {
        AppendNarrow(out, buf, static_cast<std::size_t>(n));
        return;
    }
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), fmt, spec.width, spec.precision, values...);
    AppendNarrow(out, big.data(), static_cast<std::size_t>(n));
}

template <class C>
void Pad(std::basic_string<C>& out, int count, C fill)
{
    if (count > 0)
        out.append(static_cast<std::size_t>(count), fill);
}

// Appends text of the output's own width with width, precision and flags.
template <class C>
void AppendText(std::basic_string<C>& out, const Spec& spec, const C* text, std::size_t length)
{
    const int padding = spec.width > static_cast<int>(length) ? spec.width - static_cast<int>(length) : 0;
    const C fill = spec.zero && !spec.left ? C('0') : C(' ');
    if (!spec.left)
        Pad(out, padding, fill);
    out.append(text, length);
    if (spec.left)
        Pad(out, padding, C(' '));
}

// Length of a string argument, never reading beyond the precision: a counted
// buffer need not be terminated.
template <class T>
std::size_t BoundedLength(const T* s, int precision)
{
    if (precision < 0)
        return std::char_traits<T>::length(s);
    std::size_t n = 0;
    while (n < static_cast<std::size_t>(precision) && s[n])
        ++n;
    return n;
}

template <class C, class T>
void AppendString(std::basic_string<C>& out, const Spec& spec, const T* s)
{
    if (!s) {
        static constexpr char kNull[] = "(null)";
        std::size_t n = sizeof kNull - 1;
        if (spec.precision >= 0 && static_cast<std::size_t>(spec.precision) < n)
            n = static_cast<std::size_t>(spec.precision);
        C text[sizeof kNull];
        for (std::size_t i = 0; i < n; ++i)
            text[i] = static_cast<C>(kNull[i]);
        AppendText(out, spec, text, n);
        return;
    }
    const std::size_t n = BoundedLength(s, spec.precision);
    if constexpr (std::is_same_v<C, T>) {
        AppendText(out, spec, s, n);
    } else {
        std::basic_string<C> converted;
        if constexpr (std::is_same_v<C, wchar_t>)
            converted = CodePageToWide(std::string_view(s, n), CP_ACP);
        else
            converted = WideToCodePage(std::wstring_view(s, n), CP_ACP);
        std::size_t m = converted.size();
        if (spec.precision >= 0 && static_cast<std::size_t>(spec.precision) < m)
            m = static_cast<std::size_t>(spec.precision);
        AppendText(out, spec, converted.data(), m);
    }
}

template <class C, class T>
void AppendChar(std::basic_string<C>& out, const Spec& spec, T ch)
{
    Spec one = spec;
    one.precision = -1;
    if constexpr (std::is_same_v<C, T>) {
        AppendText(out, one, &ch, 1);
    } else {
        std::basic_string<C> converted;
        if constexpr (std::is_same_v<C, wchar_t>)
            converted = CodePageToWide(std::string_view(&ch, 1), CP_ACP);
        else
            converted = WideToCodePage(std::wstring_view(&ch, 1), CP_ACP);
        AppendText(out, one, converted.data(), converted.size());
    }
}

template <class C>
void AppendPointer(std::basic_string<C>& out, const Spec& spec, const void* p)
{
    char buf[2 * sizeof(void*) + 1];
    int n = std::snprintf(buf, sizeof buf, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                          static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
    if (n < 0)
        return;
    C text[sizeof buf];
    for (int i = 0; i < n; ++i)
        text[i] = static_cast<C>(buf[i]);
    Spec s = spec;
    s.zero = false;
    AppendText(out, s, text, static_cast<std::size_t>(n));
}

// Reads the size prefix, if any, leaving `size` as it is when there is none.
template <class C>
void ParseSize(const C*& p, Size& size)
{
    switch (*p) {
    case C('h'):
        ++p;
        if (*p == C('h')) {
            ++p;
            size = Size::Char;
        } else {
            size = Size::Short;
        }
        return;
    case C('l'):
        ++p;
        if (*p == C('l')) {
            ++p;
            size = Size::Long64;
        } else {
            size = Size::Long32;  // also "wide" for s and c
        }
        return;
    case C('w'):
        ++p;
        size = Size::Wide;
        return;
    case C('L'):
        ++p;
        size = Size::LongDouble;
        return;
    case C('q'):
    case C('j'):
    case C('z'):
    case C('t'):
        ++p;
        size = Size::Long64;
        return;
    case C('I'):
        if (p[1] == C('6') && p[2] == C('4')) {
            p += 3;
            size = Size::Long64;
        } else if (p[1] == C('3') && p[2] == C('2')) {
            p += 3;
            size = Size::Long32;
        } else {
            ++p;
            size = Size::Long64;  // pointer-sized
        }
        return;
    default:
        return;
    }
}

template <class C>
void Format(std::basic_string<C>& out, const C* p, va_list args)
{
    using Other = std::conditional_t<std::is_same_v<C, wchar_t>, char, wchar_t>;
    while (*p) {
        if (*p != C('%')) {
            const C* run = p;
            while (*p && *p != C('%'))
                ++p;
            out.append(run, static_cast<std::size_t>(p - run));
            continue;
        }
        const C* start = p++;
        if (*p == C('%')) {
            out += C('%');
            ++p;
            continue;
        }
        Spec spec;
        for (;; ++p) {
            if (*p == C('-')) spec.left = true;
            else if (*p == C('+')) spec.plus = true;
            else if (*p == C(' ')) spec.space = true;
            else if (*p == C('#')) spec.alt = true;
            else if (*p == C('0')) spec.zero = true;
            else break;
        }
        if (*p == C('*')) {
            ++p;
            int w = va_arg(args, int);
            if (w < 0) {
                spec.left = true;
                w = w == INT_MIN ? INT_MAX : -w;
            }
            spec.width = w;
        } else {
            spec.width = ParseNumber(p);
        }
        if (*p == C('.')) {
            ++p;
            if (*p == C('*')) {
                ++p;
                int prec = va_arg(args, int);
                spec.precision = prec < 0 ? -1 : prec;
            } else {
                spec.precision = ParseNumber(p);
            }
        }
        ParseSize(p, spec.size);
        const C conv = *p;
        if (conv == C('\0'))
            break;  // a format cut short prints nothing more
        ++p;
        switch (conv) {
        case C('d'):
        case C('i'): {
            long long v;
            if (spec.size == Size::Long64)
                v = va_arg(args, long long);
            else
                v = va_arg(args, int);
            if (spec.size == Size::Short)
                v = static_cast<short>(v);
            else if (spec.size == Size::Char)
                v = static_cast<signed char>(v);
            AppendPrintf(out, spec, "ll", 'd', v);
            break;
        }
        case C('u'):
        case C('o'):
        case C('x'):
        case C('X'): {
            unsigned long long v;
            if (spec.size == Size::Long64)
                v = va_arg(args, unsigned long long);
            else
                v = va_arg(args, unsigned int);
            if (spec.size == Size::Short)
                v = static_cast<unsigned short>(v);
            else if (spec.size == Size::Char)
                v = static_cast<unsigned char>(v);
            AppendPrintf(out, spec, "ll", static_cast<char>(conv), v);
            break;
        }
        case C('e'):
        case C('E'):
        case C('f'):
        case C('F'):
        case C('g'):
        case C('G'):
        case C('a'):
        case C('A'): {
            double v = va_arg(args, double);
            Spec s = spec;
            if ((conv == C('a') || conv == C('A')) && s.precision < 0)
                s.precision = 13;
            AppendPrintf(out, s, "", static_cast<char>(conv), v);
            break;
        }
        case C('s'):
        case C('S'): {
            bool ownWidth = conv == C('s');
            if (spec.size == Size::Short)
                ownWidth = std::is_same_v<C, char>;
            else if (spec.size == Size::Long32 || spec.size == Size::Wide)
                ownWidth = std::is_same_v<C, wchar_t>;
            if (ownWidth)
                AppendString(out, spec, va_arg(args, const C*));
            else
                AppendString(out, spec, va_arg(args, const Other*));
            break;
        }
        case C('c'):
        case C('C'): {
            bool ownWidth = conv == C('c');
            if (spec.size == Size::Short)
                ownWidth = std::is_same_v<C, char>;
            else if (spec.size == Size::Long32 || spec.size == Size::Wide)
                ownWidth = std::is_same_v<C, wchar_t>;
            int v = va_arg(args, int);
            if (ownWidth)
                AppendChar(out, spec, static_cast<C>(v));
            else
                AppendChar(out, spec, static_cast<Other>(v));
            break;
        }
        case C('p'):
            AppendPointer(out, spec, va_arg(args, const void*));
            break;
        case C('n'):
            (void)va_arg(args, void*);
            break;
        default:
            // Not a conversion: the text stands as written.
            out.append(start, static_cast<std::size_t>(p - start));
            break;
        }
    }
}

}  // namespace

void AppendFormatV(std::wstring& out, const wchar_t* format, va_list args)
{
    if (format)
        Format(out, format, args);
}

void AppendFormatV(std::string& out, const char* format, va_list args)
{
    if (format)
        Format(out, format, args);
}

}  // namespace platform
