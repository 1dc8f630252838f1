#include "corevalues/values/qorvaluesimple.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <limits>
#include <locale.h>
#include <string>

#include "baselib/runtime/sharedstrings.h"
#include "platform/archive.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace {

using std::int64_t;
using std::uint64_t;

constexpr int kSubNull = QORVALUE_SIMPLE_NULL;

bool IsIntegerSub(int sub) noexcept
{
    return (sub >= QORVALUE_SIMPLE_BYTE && sub <= QORVALUE_SIMPLE_INT) || sub == QORVALUE_SIMPLE_INT64 ||
           sub == QORVALUE_SIMPLE_UINT64;
}

bool IsDoubleSub(int sub) noexcept
{
    return sub == QORVALUE_SIMPLE_DOUBLE || sub == QORVALUE_SIMPLE_PERCENT;
}

bool IsSignedSub(int sub) noexcept
{
    return sub == QORVALUE_SIMPLE_CHAR || sub == QORVALUE_SIMPLE_SHORT || sub == QORVALUE_SIMPLE_INT ||
           sub == QORVALUE_SIMPLE_INT64;
}

// Bytes of an inline sub-type (0 for the others).
int WidthOf(int sub) noexcept
{
    switch (sub) {
    case QORVALUE_SIMPLE_BYTE:
    case QORVALUE_SIMPLE_CHAR:
    case QORVALUE_SIMPLE_BOOL:
        return 1;
    case QORVALUE_SIMPLE_WORD:
    case QORVALUE_SIMPLE_SHORT:
        return 2;
    case QORVALUE_SIMPLE_DWORD:
    case QORVALUE_SIMPLE_INT:
        return 4;
    case QORVALUE_SIMPLE_DOUBLE:
    case QORVALUE_SIMPLE_INT64:
    case QORVALUE_SIMPLE_UINT64:
    case QORVALUE_SIMPLE_PERCENT:
        return 8;
    default:
        return 0;
    }
}

uint64_t MaskOf(int width) noexcept
{
    return width >= 8 ? ~uint64_t(0) : ((uint64_t(1) << (width * 8)) - 1);
}

// An integer of the given width and signedness, extended to 64 bits.
int64_t Extend(uint64_t bits, int width, bool isSigned) noexcept
{
    if (width >= 8)
        return static_cast<int64_t>(bits);
    bits &= MaskOf(width);
    if (isSigned) {
        const uint64_t signBit = uint64_t(1) << (width * 8 - 1);
        if ((bits & signBit) != 0)
            bits |= ~MaskOf(width);
    }
    return static_cast<int64_t>(bits);
}

double BitsToDouble(uint64_t bits) noexcept
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

uint64_t DoubleToBits(double d) noexcept
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

// Double to integer toward zero; outside the target's range the result is
// the nearest limit and a NaN gives 0, so every input has a defined result.
int32_t Trunc32(double d) noexcept
{
    if (std::isnan(d))
        return 0;
    if (d >= 2147483648.0)
        return std::numeric_limits<int32_t>::max();
    if (d <= -2147483649.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}

int64_t Trunc64(double d) noexcept
{
    if (std::isnan(d))
        return 0;
    if (d >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    if (d < -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

// From 2^63 up the conversion is exact; below 0 the signed result is taken
// modulo 2^64.
uint64_t TruncU64(double d) noexcept
{
    if (std::isnan(d))
        return 0;
    if (d >= 18446744073709551616.0)
        return std::numeric_limits<uint64_t>::max();
    if (d >= 9223372036854775808.0)
        return static_cast<uint64_t>(d);
    return static_cast<uint64_t>(Trunc64(d));
}

// --- text parsing with the runtime's rules (atoi, _atoi64, strtoul, atof):
// leading blanks, an optional sign, decimal digits up to the first other
// character; overflow saturates.

template <class C>
const C* SkipBlanks(const C* p) noexcept
{
    while (*p == C(' ') || *p == C('\t') || *p == C('\n') || *p == C('\v') || *p == C('\f') || *p == C('\r'))
        ++p;
    return p;
}

// Magnitude of the digits (saturated at limit) and the sign.
template <class C>
uint64_t ParseMagnitude(const C* p, uint64_t limit, bool& negative, bool& overflow) noexcept
{
    p = SkipBlanks(p);
    negative = false;
    overflow = false;
    if (*p == C('-')) {
        negative = true;
        ++p;
    } else if (*p == C('+')) {
        ++p;
    }
    uint64_t value = 0;
    for (; *p >= C('0') && *p <= C('9'); ++p) {
        const uint64_t digit = static_cast<uint64_t>(*p - C('0'));
        if (overflow)
            continue;
        if (value > (limit - digit) / 10) {
            overflow = true;
            value = limit;
        } else {
            value = value * 10 + digit;
        }
    }
    return value;
}

template <class C>
int64_t ParseSigned(const C* p, int64_t minValue, int64_t maxValue) noexcept
{
    bool negative = false;
    bool overflow = false;
    const uint64_t limit = static_cast<uint64_t>(maxValue) + 1;  // |min|
    const uint64_t magnitude = ParseMagnitude(p, limit, negative, overflow);
    if (negative)
        return magnitude >= limit ? minValue : -static_cast<int64_t>(magnitude);
    return magnitude >= limit ? maxValue : static_cast<int64_t>(magnitude);
}

template <class C>
int32_t Atoi(const C* p) noexcept
{
    return static_cast<int32_t>(ParseSigned(p, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

template <class C>
int64_t Atoi64(const C* p) noexcept
{
    return ParseSigned(p, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

template <class C>
uint32_t Strtoul(const C* p) noexcept
{
    bool negative = false;
    bool overflow = false;
    const uint64_t magnitude = ParseMagnitude(p, 0xFFFFFFFFull, negative, overflow);
    if (overflow)
        return 0xFFFFFFFFu;
    const uint32_t value = static_cast<uint32_t>(magnitude);
    return negative ? static_cast<uint32_t>(0u - value) : value;
}

locale_t CLocale() noexcept
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// atof in the "C" locale. Characters beyond ASCII end the number anyway.
template <class C>
double Atof(const C* p) noexcept
{
    std::string ascii;
    for (; *p != 0; ++p) {
        const auto ch = static_cast<std::make_unsigned_t<C>>(*p);
        if (ch >= 0x80)
            break;
        ascii.push_back(static_cast<char>(ch));
    }
    if (CLocale() == static_cast<locale_t>(nullptr))
        return std::strtod(ascii.c_str(), nullptr);
    return strtod_l(ascii.c_str(), nullptr, CLocale());
}

bool TextToBool(const CString& text)
{
    if (text.CompareNoCase(QOR_STRING_VALUE_TRUE) == 0)
        return true;
    if (text.CompareNoCase(QOR_STRING_VALUE_FALSE) == 0)
        return false;
    return Atoi(text.GetString()) != 0;
}

// "%d-%d-%d %d:%d:%d", else "%d/%d/%d %d:%d:%d": year, month and day must be
// there; missing time parts count as 0; the fields are clamped and the time
// built as local time. False (time unchanged) when that is impossible.
bool TimeFromString(const CString& text, CQorTime& time)
{
    int v[6] = {0, 0, 0, 0, 0, 0};
    int n = std::swscanf(text.GetString(), L"%d-%d-%d %d:%d:%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    if (n < 3) {
        for (int& x : v)
            x = 0;
        n = std::swscanf(text.GetString(), L"%d/%d/%d %d:%d:%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    }
    if (n < 3)
        return false;
    try {
        CQorTime result;
        result.SetDateTime(CQorTime::NormalizeYear(v[0]), v[1], v[2], v[3], v[4], v[5], -1);
        time = result;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

CQorTime TextToTime(const CString& text)
{
    CQorTime time;
    if (TimeFromString(text, time))
        return time;
    return CQorTime(Atoi64(text.GetString()));
}

// Ordinal order of two wide texts as UTF-16 code units (a character beyond
// the BMP sorts by its lead surrogate, i.e. below U+E000..U+FFFF).
int CompareUtf16(const CString& a, const CString& b) noexcept
{
    auto key = [](wchar_t ch) -> uint32_t {
        const uint32_t cp = static_cast<uint32_t>(ch);
        if (cp < 0x10000)
            return cp << 10;
        // Lead surrogate first, then the rest of the character.
        const uint32_t v = cp - 0x10000;
        return ((0xD800u + (v >> 10)) << 10) | (v & 0x3FF);
    };
    const std::wstring& x = a.GetStdString();
    const std::wstring& y = b.GetStdString();
    const std::size_t n = x.size() < y.size() ? x.size() : y.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (x[i] == y[i])
            continue;
        const uint32_t kx = key(x[i]);
        const uint32_t ky = key(y[i]);
        if ((kx >> 10) != (ky >> 10))
            return (kx >> 10) < (ky >> 10) ? -1 : 1;
        // Same first unit: a lone surrogate against a pair; the pair is longer.
        return kx < ky ? -1 : 1;
    }
    if (x.size() == y.size())
        return 0;
    return x.size() < y.size() ? -1 : 1;
}

int CompareBytes(const CStringA& a, const CStringA& b) noexcept
{
    const int r = a.GetStdString().compare(b.GetStdString());  // char_traits<char> compares unsigned
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

CString WidenThread(const CStringA& text)
{
    return CString(platform::CodePageToWide(text.GetStdString(), CP_THREAD_ACP));
}

CStringA NarrowThread(const CString& text)
{
    return CStringA(platform::WideToCodePage(text.GetView(), CP_THREAD_ACP));
}

// Other's value read through the getter of sub-type `sub`, extended to 64 bits.
uint64_t OtherInteger(int sub, const CQorValue& other)
{
    switch (sub) {
    case QORVALUE_SIMPLE_BYTE: return other.GetBYTEValue();
    case QORVALUE_SIMPLE_CHAR: return static_cast<uint64_t>(static_cast<int64_t>(other.GetCharValue()));
    case QORVALUE_SIMPLE_WORD: return other.GetWORDValue();
    case QORVALUE_SIMPLE_SHORT: return static_cast<uint64_t>(static_cast<int64_t>(other.GetShortValue()));
    case QORVALUE_SIMPLE_DWORD: return other.GetDWORDValue();
    case QORVALUE_SIMPLE_INT: return static_cast<uint64_t>(static_cast<int64_t>(other.GetIntValue()));
    case QORVALUE_SIMPLE_BOOL: return other.GetBoolValue() ? 1 : 0;
    case QORVALUE_SIMPLE_INT64: return static_cast<uint64_t>(other.GetInt64Value());
    case QORVALUE_SIMPLE_UINT64: return other.GetUInt64Value();
    default: return 0;
    }
}

}  // namespace

// --- construction

CQorValueSimple::CQorValueSimple() : CQorValue(static_cast<int>(QOR_TYPEID_SIMPLE), 0)
{
    m_payload.u64 = 0;
}

CQorValueSimple::CQorValueSimple(QORVALUE_SIMPLE_TYPE t)
    : CQorValue(static_cast<int>(QOR_TYPEID_SIMPLE), static_cast<short>(t))
{
    m_payload.u64 = 0;
    CreateObject();
}

CQorValueSimple::CQorValueSimple(unsigned char value) : CQorValue(QOR_TYPE_BYTE)
{
    m_payload.u64 = value;
}

CQorValueSimple::CQorValueSimple(char value) : CQorValue(QOR_TYPE_CHAR)
{
    m_payload.u64 = static_cast<unsigned char>(value);
}

CQorValueSimple::CQorValueSimple(unsigned short value) : CQorValue(QOR_TYPE_WORD)
{
    m_payload.u64 = value;
}

CQorValueSimple::CQorValueSimple(short value) : CQorValue(QOR_TYPE_SHORT)
{
    m_payload.u64 = static_cast<unsigned short>(value);
}

CQorValueSimple::CQorValueSimple(unsigned int value) : CQorValue(QOR_TYPE_DWORD)
{
    m_payload.u64 = value;
}

CQorValueSimple::CQorValueSimple(int value) : CQorValue(QOR_TYPE_INT)
{
    m_payload.u64 = static_cast<uint32_t>(value);
}

CQorValueSimple::CQorValueSimple(std::int64_t value) : CQorValue(QOR_TYPE_INT64)
{
    m_payload.u64 = static_cast<uint64_t>(value);
}

CQorValueSimple::CQorValueSimple(std::uint64_t value) : CQorValue(QOR_TYPE_UINT64)
{
    m_payload.u64 = value;
}

CQorValueSimple::CQorValueSimple(bool value) : CQorValue(QOR_TYPE_BOOL)
{
    m_payload.u64 = value ? 1 : 0;
}

CQorValueSimple::CQorValueSimple(double value, int percent) : CQorValue(percent ? QOR_TYPE_PERCENT : QOR_TYPE_DOUBLE)
{
    m_payload.u64 = DoubleToBits(value);
}

CQorValueSimple::CQorValueSimple(const CString& text) : CQorValue(QOR_TYPE_STRINGW)
{
    m_payload.pStrW = new CString(text);
}

CQorValueSimple::CQorValueSimple(const wchar_t* text) : CQorValue(QOR_TYPE_STRINGW)
{
    m_payload.pStrW = text != nullptr ? new CString(text) : new CString();
}

CQorValueSimple::CQorValueSimple(const CStringA& text) : CQorValue(QOR_TYPE_STRINGA)
{
    m_payload.pStrA = new CStringA(text);
}

CQorValueSimple::CQorValueSimple(const char* text) : CQorValue(QOR_TYPE_STRINGA)
{
    m_payload.pStrA = text != nullptr ? new CStringA(text) : new CStringA();
}

CQorValueSimple::CQorValueSimple(const CQorTime& time) : CQorValue(QOR_TYPE_TIME)
{
    m_payload.pTime = new CQorTime(time);
}

CQorValueSimple::CQorValueSimple(const CTimeSpan& span) : CQorValue(QOR_TYPE_TIME_SPAN)
{
    m_payload.pSpan = new CTimeSpan(span);
}

CQorValueSimple::CQorValueSimple(const CQorValueSimple& other) : CQorValue(other)
{
    m_payload.u64 = 0;
    AssignNewValue(other);
}

CQorValueSimple::~CQorValueSimple()
{
    ReleaseObject();
}

boost::intrusive_ptr<CQorValue> CQorValueSimple::ConstructCQorValueSimple()
{
    return boost::intrusive_ptr<CQorValue>(new CQorValueSimple());
}

boost::intrusive_ptr<CQorValue> CQorValueSimple::ConstructBYTE() { return new CQorValueSimple(static_cast<unsigned char>(0)); }
boost::intrusive_ptr<CQorValue> CQorValueSimple::ConstructChar() { return new CQorValueSimple(static_cast<char>(0)); }
boost::intrusive_ptr<CQorValue> CQorValueSimple::ConstructWORD() { return new CQorValueSimple(static_cast<unsigned short>(0)); }
boost::intrusive_ptr<CQorValue> CQorValueSimple::ConstructShort() { return new CQorValueSimple(static_cast<short>(0)); }
boost::intrusive_ptr<CQorValue> CQorValueSimple::ConstructDWORD() { return new CQorValueSimple(static_cast<unsigned int>(0)); }
boost::intrusive_ptr<CQorValue> CQorValueSimple::ConstructInt() { return new CQorValueSimple(0); }
boost::intrusive_ptr<CQorValue> CQorValueSimple::ConstructStringW() { return new CQorValueSimple(CString()); }
boost::intrusive_ptr<CQorValue> CQorValueSimple::ConstructTime() { return new CQorValueSimple(CQorTime(0)); }
boost::intrusive_ptr<CQorValue> CQorValueSimple::ConstructBool() { return new CQorValueSimple(false); }
boost::intrusive_ptr<CQorValue> CQorValueSimple::ConstructDouble() { return new CQorValueSimple(0.0, 0); }
boost::intrusive_ptr<CQorValue> CQorValueSimple::ConstructStringA() { return new CQorValueSimple(CStringA()); }
boost::intrusive_ptr<CQorValue> CQorValueSimple::ConstructTimeSpan() { return new CQorValueSimple(CTimeSpan(0)); }
boost::intrusive_ptr<CQorValue> CQorValueSimple::ConstructInt64() { return new CQorValueSimple(std::int64_t(0)); }
boost::intrusive_ptr<CQorValue> CQorValueSimple::ConstructUInt64() { return new CQorValueSimple(std::uint64_t(0)); }

// --- payload

int CQorValueSimple::GetValueSimpleType() const
{
    return m_type.IsSimpleType() ? m_type.GetSubType() : 0;
}

bool CQorValueSimple::IsStringType() const
{
    const int sub = GetValueSimpleType();
    return sub == QORVALUE_SIMPLE_STRINGW || sub == QORVALUE_SIMPLE_STRINGA;
}

void CQorValueSimple::ReleaseObject() noexcept
{
    switch (GetValueSimpleType()) {
    case QORVALUE_SIMPLE_STRINGW: delete m_payload.pStrW; break;
    case QORVALUE_SIMPLE_STRINGA: delete m_payload.pStrA; break;
    case QORVALUE_SIMPLE_TIME: delete m_payload.pTime; break;
    case QORVALUE_SIMPLE_TIME_SPAN: delete m_payload.pSpan; break;
    default: break;
    }
    m_payload.u64 = 0;
}

void CQorValueSimple::CreateObject()
{
    switch (GetValueSimpleType()) {
    case QORVALUE_SIMPLE_STRINGW:
        if (m_payload.pStrW == nullptr)
            m_payload.pStrW = new CString();
        break;
    case QORVALUE_SIMPLE_STRINGA:
        if (m_payload.pStrA == nullptr)
            m_payload.pStrA = new CStringA();
        break;
    case QORVALUE_SIMPLE_TIME:
        if (m_payload.pTime == nullptr)
            m_payload.pTime = new CQorTime(0);
        break;
    case QORVALUE_SIMPLE_TIME_SPAN:
        if (m_payload.pSpan == nullptr)
            m_payload.pSpan = new CTimeSpan(0);
        break;
    default:
        break;
    }
}

void CQorValueSimple::SetSubtype(int subtype)
{
    ReleaseObject();
    m_type = CQorValueType(static_cast<int>(QOR_TYPEID_SIMPLE), static_cast<short>(subtype));
}

CString& CQorValueSimple::StrW()
{
    CreateObject();
    return *m_payload.pStrW;
}

CStringA& CQorValueSimple::StrA()
{
    CreateObject();
    return *m_payload.pStrA;
}

CQorTime& CQorValueSimple::Time()
{
    CreateObject();
    return *m_payload.pTime;
}

CTimeSpan& CQorValueSimple::Span()
{
    CreateObject();
    return *m_payload.pSpan;
}

std::int64_t CQorValueSimple::ObjectSeconds() const noexcept
{
    switch (GetValueSimpleType()) {
    case QORVALUE_SIMPLE_TIME: return m_payload.pTime ? m_payload.pTime->GetTime() : 0;
    case QORVALUE_SIMPLE_TIME_SPAN: return m_payload.pSpan ? m_payload.pSpan->GetTotalSeconds() : 0;
    default: return 0;
    }
}

void CQorValueSimple::SetBits(std::uint64_t bits, int width) noexcept
{
    const uint64_t mask = MaskOf(width);
    m_payload.u64 = (m_payload.u64 & ~mask) | (bits & mask);
}

std::int64_t CQorValueSimple::IntegerAsInt64() const noexcept
{
    const int sub = GetValueSimpleType();
    return Extend(m_payload.u64, WidthOf(sub), IsSignedSub(sub));
}

// --- setters

void CQorValueSimple::SetBYTEValue(BYTE value) { SetBits(value, 1); }
void CQorValueSimple::SetBoolValue(bool value) { SetBits(value ? 1 : 0, 1); }
void CQorValueSimple::SetCharValue(char value) { SetBits(static_cast<unsigned char>(value), 1); }
void CQorValueSimple::SetWORDValue(WORD value) { SetBits(value, 2); }
void CQorValueSimple::SetShortValue(short value) { SetBits(static_cast<unsigned short>(value), 2); }
void CQorValueSimple::SetDWORDValue(DWORD value) { SetBits(value, 4); }
void CQorValueSimple::SetIntValue(int value) { SetBits(static_cast<uint32_t>(value), 4); }
void CQorValueSimple::SetInt64Value(std::int64_t value) { SetBits(static_cast<uint64_t>(value), 8); }
void CQorValueSimple::SetUInt64Value(std::uint64_t value) { SetBits(value, 8); }
void CQorValueSimple::SetDoubleValue(double value) { SetBits(DoubleToBits(value), 8); }
void CQorValueSimple::SetPercentValue(double value) { SetBits(DoubleToBits(value), 8); }

void CQorValueSimple::SetTimeValue(const CQorTime& time)
{
    if (GetValueSimpleType() == QORVALUE_SIMPLE_TIME)
        Time() = time;
}

void CQorValueSimple::SetTimeValue(std::int64_t seconds)
{
    if (GetValueSimpleType() == QORVALUE_SIMPLE_TIME)
        Time() = CQorTime(seconds);
}

void CQorValueSimple::SetTimeSpanValue(const CTimeSpan& span)
{
    if (GetValueSimpleType() == QORVALUE_SIMPLE_TIME_SPAN)
        Span() = span;
}

void CQorValueSimple::SetStringValue(const CStringA& text)
{
    switch (GetValueSimpleType()) {
    case QORVALUE_SIMPLE_STRINGA: StrA() = text; break;
    case QORVALUE_SIMPLE_STRINGW: StrW() = WidenThread(text); break;
    default: break;
    }
}

void CQorValueSimple::SetStringValue(const CString& text)
{
    switch (GetValueSimpleType()) {
    case QORVALUE_SIMPLE_STRINGW: StrW() = text; break;
    case QORVALUE_SIMPLE_STRINGA: StrA() = NarrowThread(text); break;
    default: break;
    }
}

// --- copying

CQorValue* CQorValueSimple::Clone() const
{
    return new CQorValueSimple(*this);
}

void CQorValueSimple::Clear()
{
    ReleaseObject();
}

void CQorValueSimple::AssignType(const CQorValueSimple& other)
{
    if (&other == this)
        return;
    if (m_type == other.m_type) {
        AssignSameValue(other);
        return;
    }
    Clear();
    m_type = other.m_type;
    AssignNewValue(other);
}

void CQorValueSimple::AssignNewValue(const CQorValueSimple& other)
{
    const int sub = GetValueSimpleType();
    switch (sub) {
    case QORVALUE_SIMPLE_STRINGW:
        StrW() = other.m_payload.pStrW ? *other.m_payload.pStrW : CString();
        break;
    case QORVALUE_SIMPLE_STRINGA:
        StrA() = other.m_payload.pStrA ? *other.m_payload.pStrA : CStringA();
        break;
    case QORVALUE_SIMPLE_TIME:
        Time() = other.m_payload.pTime ? *other.m_payload.pTime : CQorTime(0);
        break;
    case QORVALUE_SIMPLE_TIME_SPAN:
        Span() = other.m_payload.pSpan ? *other.m_payload.pSpan : CTimeSpan(0);
        break;
    default:
        if (WidthOf(sub) > 0)
            SetBits(other.m_payload.u64, WidthOf(sub));
        break;
    }
}

void CQorValueSimple::AssignSameValue(const CQorValueSimple& other)
{
    AssignNewValue(other);
}

bool CQorValueSimple::operator==(const CQorValueSimple& other) const
{
    if (m_type != other.m_type)
        return false;
    const int sub = GetValueSimpleType();
    if (sub <= kSubNull || sub > QORVALUE_SIMPLE_PERCENT)
        return true;
    switch (sub) {
    case QORVALUE_SIMPLE_STRINGW:
        return m_payload.pStrW && other.m_payload.pStrW && *m_payload.pStrW == *other.m_payload.pStrW;
    case QORVALUE_SIMPLE_STRINGA:
        return m_payload.pStrA && other.m_payload.pStrA && *m_payload.pStrA == *other.m_payload.pStrA;
    case QORVALUE_SIMPLE_TIME:
        return m_payload.pTime && other.m_payload.pTime && *m_payload.pTime == *other.m_payload.pTime;
    case QORVALUE_SIMPLE_TIME_SPAN:
        return m_payload.pSpan && other.m_payload.pSpan && *m_payload.pSpan == *other.m_payload.pSpan;
    case QORVALUE_SIMPLE_DOUBLE:
    case QORVALUE_SIMPLE_PERCENT:
        return BitsToDouble(m_payload.u64) == BitsToDouble(other.m_payload.u64);
    default: {
        const uint64_t mask = MaskOf(WidthOf(sub));
        return (m_payload.u64 & mask) == (other.m_payload.u64 & mask);
    }
    }
}

// --- getters

BYTE CQorValueSimple::GetBYTEValue() const
{
    if (GetValueSimpleType() == QORVALUE_SIMPLE_TIME)
        return 0;
    return static_cast<BYTE>(GetIntValue() & 0xFF);
}

char CQorValueSimple::GetCharValue() const
{
    return static_cast<char>(GetBYTEValue());
}

WORD CQorValueSimple::GetWORDValue() const
{
    const int sub = GetValueSimpleType();
    if (sub == QORVALUE_SIMPLE_TIME)
        return 0;
    return static_cast<WORD>(GetIntValue() & 0xFFFF);
}

short CQorValueSimple::GetShortValue() const
{
    return static_cast<short>(GetWORDValue());
}

DWORD CQorValueSimple::GetDWORDValue() const
{
    const int sub = GetValueSimpleType();
    if (IsIntegerSub(sub) || sub == QORVALUE_SIMPLE_BOOL)
        return static_cast<DWORD>(IntegerAsInt64());
    if (IsDoubleSub(sub))
        return static_cast<DWORD>(Trunc64(BitsToDouble(m_payload.u64)));
    switch (sub) {
    case QORVALUE_SIMPLE_STRINGW: return m_payload.pStrW ? Strtoul(m_payload.pStrW->GetString()) : 0;
    case QORVALUE_SIMPLE_STRINGA: return m_payload.pStrA ? Strtoul(m_payload.pStrA->GetString()) : 0;
    case QORVALUE_SIMPLE_TIME_SPAN: return static_cast<DWORD>(ObjectSeconds());
    default: return 0;
    }
}

int CQorValueSimple::GetIntValue() const
{
    const int sub = GetValueSimpleType();
    if (IsIntegerSub(sub) || sub == QORVALUE_SIMPLE_BOOL)
        return static_cast<int>(static_cast<uint32_t>(IntegerAsInt64()));
    if (IsDoubleSub(sub))
        return Trunc32(BitsToDouble(m_payload.u64));
    switch (sub) {
    case QORVALUE_SIMPLE_STRINGW: return m_payload.pStrW ? Atoi(m_payload.pStrW->GetString()) : 0;
    case QORVALUE_SIMPLE_STRINGA: return m_payload.pStrA ? Atoi(m_payload.pStrA->GetString()) : 0;
    case QORVALUE_SIMPLE_TIME:
    case QORVALUE_SIMPLE_TIME_SPAN:
        return static_cast<int>(static_cast<uint32_t>(ObjectSeconds()));
    default: return 0;
    }
}

std::int64_t CQorValueSimple::GetInt64Value() const
{
    const int sub = GetValueSimpleType();
    if (IsIntegerSub(sub) || sub == QORVALUE_SIMPLE_BOOL)
        return IntegerAsInt64();
    if (IsDoubleSub(sub))
        return Trunc64(BitsToDouble(m_payload.u64));
    switch (sub) {
    case QORVALUE_SIMPLE_STRINGW: return m_payload.pStrW ? Atoi64(m_payload.pStrW->GetString()) : 0;
    case QORVALUE_SIMPLE_STRINGA: return m_payload.pStrA ? Atoi64(m_payload.pStrA->GetString()) : 0;
    case QORVALUE_SIMPLE_TIME:
    case QORVALUE_SIMPLE_TIME_SPAN:
        return ObjectSeconds();
    default: return 0;
    }
}

std::uint64_t CQorValueSimple::GetUInt64Value() const
{
    if (IsDoubleSub(GetValueSimpleType()))
        return TruncU64(BitsToDouble(m_payload.u64));
    return static_cast<uint64_t>(GetInt64Value());
}

double CQorValueSimple::GetDoubleValue() const
{
    const int sub = GetValueSimpleType();
    if (sub == QORVALUE_SIMPLE_UINT64)
        return static_cast<double>(m_payload.u64);
    if (IsIntegerSub(sub) || sub == QORVALUE_SIMPLE_BOOL)
        return static_cast<double>(IntegerAsInt64());
    if (IsDoubleSub(sub))
        return BitsToDouble(m_payload.u64);
    switch (sub) {
    case QORVALUE_SIMPLE_STRINGW: return m_payload.pStrW ? Atof(m_payload.pStrW->GetString()) : 0.0;
    case QORVALUE_SIMPLE_STRINGA: return m_payload.pStrA ? Atof(m_payload.pStrA->GetString()) : 0.0;
    case QORVALUE_SIMPLE_TIME:
    case QORVALUE_SIMPLE_TIME_SPAN:
        return static_cast<double>(ObjectSeconds());
    default: return 0.0;
    }
}

bool CQorValueSimple::GetBoolValue() const
{
    const int sub = GetValueSimpleType();
    if (IsIntegerSub(sub) || sub == QORVALUE_SIMPLE_BOOL)
        return IntegerAsInt64() != 0;
    if (IsDoubleSub(sub))
        return BitsToDouble(m_payload.u64) != 0.0;  // a NaN is true
    switch (sub) {
    case QORVALUE_SIMPLE_STRINGW: return m_payload.pStrW ? TextToBool(*m_payload.pStrW) : false;
    case QORVALUE_SIMPLE_STRINGA: return m_payload.pStrA ? TextToBool(WidenThread(*m_payload.pStrA)) : false;
    case QORVALUE_SIMPLE_TIME:
    case QORVALUE_SIMPLE_TIME_SPAN:
        return ObjectSeconds() != 0;
    default: return false;
    }
}

CQorTime CQorValueSimple::GetTimeValue() const
{
    const int sub = GetValueSimpleType();
    if (IsIntegerSub(sub) || sub == QORVALUE_SIMPLE_BOOL || IsDoubleSub(sub))
        return CQorTime(Trunc64(GetDoubleValue()));
    switch (sub) {
    case QORVALUE_SIMPLE_STRINGW: return TextToTime(m_payload.pStrW ? *m_payload.pStrW : CString());
    case QORVALUE_SIMPLE_STRINGA: return TextToTime(m_payload.pStrA ? WidenThread(*m_payload.pStrA) : CString());
    case QORVALUE_SIMPLE_TIME:
    case QORVALUE_SIMPLE_TIME_SPAN:
        return CQorTime(ObjectSeconds());
    default: return CQorTime(0);
    }
}

CTimeSpan CQorValueSimple::GetTimeSpanValue() const
{
    const int sub = GetValueSimpleType();
    if (IsIntegerSub(sub) || sub == QORVALUE_SIMPLE_BOOL || IsDoubleSub(sub))
        return CTimeSpan(Trunc64(GetDoubleValue()));
    switch (sub) {
    case QORVALUE_SIMPLE_STRINGW: return CTimeSpan(Trunc64(m_payload.pStrW ? Atof(m_payload.pStrW->GetString()) : 0.0));
    case QORVALUE_SIMPLE_STRINGA: return CTimeSpan(Trunc64(m_payload.pStrA ? Atof(m_payload.pStrA->GetString()) : 0.0));
    case QORVALUE_SIMPLE_TIME:
    case QORVALUE_SIMPLE_TIME_SPAN:
        return CTimeSpan(ObjectSeconds());
    default: return CTimeSpan(0);
    }
}

CString CQorValueSimple::GetStringValueW() const
{
    const int sub = GetValueSimpleType();
    CString text;
    switch (sub) {
    case QORVALUE_SIMPLE_BYTE:
    case QORVALUE_SIMPLE_WORD:
    case QORVALUE_SIMPLE_DWORD:
        text.Format(L"%u", static_cast<unsigned int>(IntegerAsInt64()));
        break;
    case QORVALUE_SIMPLE_CHAR:
    case QORVALUE_SIMPLE_SHORT:
    case QORVALUE_SIMPLE_INT:
        text.Format(L"%d", static_cast<int>(IntegerAsInt64()));
        break;
    case QORVALUE_SIMPLE_INT64:
        text.Format(L"%I64d", static_cast<long long>(IntegerAsInt64()));
        break;
    case QORVALUE_SIMPLE_UINT64:
        text.Format(L"%I64u", static_cast<unsigned long long>(m_payload.u64));
        break;
    case QORVALUE_SIMPLE_BOOL:
        text = (m_payload.u64 & 0xFF) != 0 ? QOR_STRING_VALUE_TRUE : QOR_STRING_VALUE_FALSE;
        break;
    case QORVALUE_SIMPLE_DOUBLE:
        text.Format(L"%lf", BitsToDouble(m_payload.u64));
        break;
    case QORVALUE_SIMPLE_PERCENT:
        text.Format(L"%.02f%%", BitsToDouble(m_payload.u64));
        break;
    case QORVALUE_SIMPLE_STRINGW:
        if (m_payload.pStrW)
            text = *m_payload.pStrW;
        break;
    case QORVALUE_SIMPLE_STRINGA:
        if (m_payload.pStrA)
            text = WidenThread(*m_payload.pStrA);
        break;
    case QORVALUE_SIMPLE_TIME:
        // A time the runtime cannot break down shows as no text rather than
        // raising out of a getter.
        try {
            text = CQorTime(ObjectSeconds()).Format(L"%c");
        } catch (const std::exception&) {
            text.Empty();
        }
        break;
    case QORVALUE_SIMPLE_TIME_SPAN:
        text = CTimeSpan(ObjectSeconds()).Format(L"%D %H:%M:%S");
        break;
    default:
        break;
    }
    return text;
}

CStringA CQorValueSimple::GetStringValueA() const
{
    if (GetValueSimpleType() == QORVALUE_SIMPLE_STRINGA)
        return m_payload.pStrA ? *m_payload.pStrA : CStringA();
    return NarrowThread(GetStringValueW());
}

// --- setters through the value interface

int CQorValueSimple::SetValue(const CString& text)
{
    const int sub = GetValueSimpleType();
    switch (sub) {
    case QORVALUE_SIMPLE_BYTE:
    case QORVALUE_SIMPLE_CHAR:
        SetBits(static_cast<uint32_t>(Atoi(text.GetString())), 1);
        return 1;
    case QORVALUE_SIMPLE_WORD:
    case QORVALUE_SIMPLE_SHORT:
        SetBits(static_cast<uint32_t>(Atoi(text.GetString())), 2);
        return 1;
    case QORVALUE_SIMPLE_DWORD:
        SetBits(Strtoul(text.GetString()), 4);
        return 1;
    case QORVALUE_SIMPLE_INT:
        SetBits(static_cast<uint32_t>(Atoi(text.GetString())), 4);
        return 1;
    case QORVALUE_SIMPLE_INT64:
    case QORVALUE_SIMPLE_UINT64:
        SetBits(static_cast<uint64_t>(Atoi64(text.GetString())), 8);
        return 1;
    case QORVALUE_SIMPLE_STRINGW:
        StrW() = text;
        return 1;
    case QORVALUE_SIMPLE_STRINGA:
        StrA() = NarrowThread(text);
        return 1;
    case QORVALUE_SIMPLE_TIME:
        Time() = TextToTime(text);
        return 1;
    case QORVALUE_SIMPLE_BOOL:
        SetBoolValue(TextToBool(text));
        return 1;
    case QORVALUE_SIMPLE_DOUBLE:
    case QORVALUE_SIMPLE_PERCENT:
        SetDoubleValue(Atof(text.GetString()));
        return 1;
    case QORVALUE_SIMPLE_TIME_SPAN:
        Span() = CTimeSpan(Atoi64(text.GetString()));
        return 1;
    default:
        return 0;
    }
}

int CQorValueSimple::SetValue(const CQorValue& other)
{
    const int sub = GetValueSimpleType();
    if (IsIntegerSub(sub) || sub == QORVALUE_SIMPLE_BOOL) {
        SetBits(OtherInteger(sub, other), WidthOf(sub));
        return 1;
    }
    switch (sub) {
    case QORVALUE_SIMPLE_DOUBLE:
    case QORVALUE_SIMPLE_PERCENT:
        SetDoubleValue(other.GetDoubleValue());
        return 1;
    case QORVALUE_SIMPLE_STRINGW:
        SetStringValue(other.GetStringValueW());
        return 1;
    case QORVALUE_SIMPLE_STRINGA:
        SetStringValue(other.GetStringValueA());
        return 1;
    case QORVALUE_SIMPLE_TIME:
        Time() = other.GetTimeValue();
        return 1;
    case QORVALUE_SIMPLE_TIME_SPAN:
        Span() = other.GetTimeSpanValue();
        return 1;
    default:
        return 0;
    }
}

int CQorValueSimple::SetValueConvert(const CQorValue& other)
{
    if (other.GetValueType() != static_cast<int>(QOR_TYPEID_SIMPLE))
        return 0;
    const auto* simple = dynamic_cast<const CQorValueSimple*>(&other);
    if (simple == nullptr)
        return 0;
    AssignType(*simple);
    return 1;
}

// --- arithmetic

template <class Op>
int CQorValueSimple::CombineIntegers(const CQorValue& other, Op op)
{
    const int sub = GetValueSimpleType();
    if (!IsIntegerSub(sub))
        return 0;
    SetBits(op(m_payload.u64, OtherInteger(sub, other)), WidthOf(sub));
    return 1;
}

int CQorValueSimple::AddValue(const CQorValue& other)
{
    const int sub = GetValueSimpleType();
    if (IsIntegerSub(sub))
        return CombineIntegers(other, std::plus<std::uint64_t>());
    switch (sub) {
    case QORVALUE_SIMPLE_BOOL:
        SetBoolValue((m_payload.u64 & 0xFF) != 0 || other.GetBoolValue());
        return 1;
    case QORVALUE_SIMPLE_DOUBLE:
    case QORVALUE_SIMPLE_PERCENT:
        SetDoubleValue(BitsToDouble(m_payload.u64) + other.GetDoubleValue());
        return 1;
    case QORVALUE_SIMPLE_STRINGW:
        StrW() += other.GetStringValueW();
        return 1;
    case QORVALUE_SIMPLE_STRINGA:
        StrA() += other.GetStringValueA();
        return 1;
    case QORVALUE_SIMPLE_TIME: {
        // Moved on a copy: a time the runtime cannot convert stays as it was.
        const CTimeSpan span = other.GetTimeSpanValue();
        try {
            CQorTime moved(ObjectSeconds());
            moved.AddTimeSpan(span);
            Time() = moved;
        } catch (const std::exception&) {
            return 0;
        }
        return 1;
    }
    case QORVALUE_SIMPLE_TIME_SPAN:
        Span() += other.GetTimeSpanValue();
        return 1;
    default:
        return 0;
    }
}

int CQorValueSimple::SubstractValue(const CQorValue& other)
{
    const int sub = GetValueSimpleType();
    if (IsIntegerSub(sub))
        return CombineIntegers(other, std::minus<std::uint64_t>());
    switch (sub) {
    case QORVALUE_SIMPLE_BOOL:
        SetBoolValue(((m_payload.u64 & 0xFF) != 0) != other.GetBoolValue());
        return 1;
    case QORVALUE_SIMPLE_DOUBLE:
    case QORVALUE_SIMPLE_PERCENT:
        SetDoubleValue(BitsToDouble(m_payload.u64) - other.GetDoubleValue());
        return 1;
    case QORVALUE_SIMPLE_TIME: {
        if (other.GetFullType() == QOR_TYPE_TIME) {
            // Two times: the difference in seconds, as a double.
            const uint64_t d = static_cast<uint64_t>(ObjectSeconds()) -
                               static_cast<uint64_t>(other.GetTimeValue().GetTime());
            const CQorValueSimple difference(static_cast<double>(static_cast<int64_t>(d)), 0);
            return SetValueConvert(difference);
        }
        const int64_t S = other.GetTimeSpanValue().GetTotalSeconds();
        const int64_t days = S / 86400;
        const int64_t h = S / 3600 - 24 * days;
        const int64_t m = S / 60 - 60 * (S / 3600);
        const int64_t s = S - 60 * (S / 60);
        if (days > 2147483647LL || days < -2147483647LL)
            return 0;
        try {
            CQorTime moved(ObjectSeconds());
            moved.AddDays(static_cast<int>(-days));
            moved = moved.GetTime() - (h * 3600 + m * 60 + s);
            Time() = moved;
        } catch (const std::exception&) {
            return 0;
        }
        return 1;
    }
    case QORVALUE_SIMPLE_TIME_SPAN:
        Span() -= other.GetTimeSpanValue();
        return 1;
    default:
        return 0;
    }
}

int CQorValueSimple::MultiplyValue(const CQorValue& other)
{
    const int sub = GetValueSimpleType();
    if (IsIntegerSub(sub))
        return CombineIntegers(other, std::multiplies<std::uint64_t>());
    if (IsDoubleSub(sub)) {
        SetDoubleValue(BitsToDouble(m_payload.u64) * other.GetDoubleValue());
        return 1;
    }
    // Texts, times, spans and booleans cannot be multiplied: reported as not
    // done, like every other operation a sub-type does not support.
    return 0;
}

namespace {

// Integer quotient or remainder of two values of one width. Division by zero
// is refused; the smallest signed value divided by -1 wraps to itself and
// leaves no remainder, where the processor would trap.
bool DivideIntegerBits(uint64_t dividend, uint64_t divisor, int width, bool isSigned, bool remainder,
                       uint64_t& result) noexcept
{
    if (isSigned) {
        const int64_t a = Extend(dividend, width, true);
        const int64_t b = Extend(divisor, width, true);
        if (b == 0)
            return false;
        if (b == -1)
            result = remainder ? 0 : 0 - static_cast<uint64_t>(a);
        else
            result = static_cast<uint64_t>(remainder ? a % b : a / b);
        return true;
    }
    const uint64_t a = dividend & MaskOf(width);
    const uint64_t b = divisor & MaskOf(width);
    if (b == 0)
        return false;
    result = remainder ? a % b : a / b;
    return true;
}

}  // namespace

int CQorValueSimple::DivideIntegers(const CQorValue& other, bool remainder)
{
    const int sub = GetValueSimpleType();
    uint64_t result = 0;
    if (!DivideIntegerBits(m_payload.u64, OtherInteger(sub, other), WidthOf(sub), IsSignedSub(sub), remainder, result))
        return 0;
    SetBits(result, WidthOf(sub));
    return 1;
}

int CQorValueSimple::DivideValue(const CQorValue& other)
{
    const int sub = GetValueSimpleType();
    if (IsIntegerSub(sub))
        return DivideIntegers(other, false);
    if (IsDoubleSub(sub)) {
        const double divisor = other.GetDoubleValue();
        if (!(std::fabs(divisor) > 1e-6))
            return 0;
        SetDoubleValue(BitsToDouble(m_payload.u64) / divisor);
        return 1;
    }
    return 0;
}

int CQorValueSimple::ModuloValue(const CQorValue& other)
{
    const int sub = GetValueSimpleType();
    if (IsIntegerSub(sub))
        return DivideIntegers(other, true);
    if (IsDoubleSub(sub)) {
        const int32_t a = Trunc32(BitsToDouble(m_payload.u64));
        const int32_t b = Trunc32(other.GetDoubleValue());
        if (b == 0)
            return 0;
        SetDoubleValue(static_cast<double>(b == -1 ? 0 : a % b));
        return 1;
    }
    return 0;
}

int CQorValueSimple::IncrementValue()
{
    return StepValue(1);
}

int CQorValueSimple::DecrementValue()
{
    return StepValue(-1);
}

// One step up or down: integers wrap at their width, times move by a second.
int CQorValueSimple::StepValue(int step)
{
    const int sub = GetValueSimpleType();
    if (IsIntegerSub(sub)) {
        SetBits(m_payload.u64 + static_cast<uint64_t>(static_cast<int64_t>(step)), WidthOf(sub));
        return 1;
    }
    switch (sub) {
    case QORVALUE_SIMPLE_DOUBLE:
    case QORVALUE_SIMPLE_PERCENT:
        SetDoubleValue(BitsToDouble(m_payload.u64) + step);
        return 1;
    case QORVALUE_SIMPLE_TIME:
        if (m_payload.pTime == nullptr)
            return 0;
        *m_payload.pTime = CQorTime(static_cast<int64_t>(static_cast<uint64_t>(m_payload.pTime->GetTime()) +
                                                         static_cast<uint64_t>(static_cast<int64_t>(step))));
        return 1;
    case QORVALUE_SIMPLE_TIME_SPAN:
        if (m_payload.pSpan == nullptr)
            return 0;
        *m_payload.pSpan += CTimeSpan(step);
        return 1;
    default:
        return 0;
    }
}

int CQorValueSimple::MinusValue()
{
    const int sub = GetValueSimpleType();
    switch (sub) {
    case QORVALUE_SIMPLE_BYTE:
    case QORVALUE_SIMPLE_CHAR:
    case QORVALUE_SIMPLE_WORD:
    case QORVALUE_SIMPLE_SHORT:
    case QORVALUE_SIMPLE_INT:
    case QORVALUE_SIMPLE_INT64:
        SetBits(0 - m_payload.u64, WidthOf(sub));
        return 1;
    case QORVALUE_SIMPLE_DOUBLE:
    case QORVALUE_SIMPLE_PERCENT:
        SetDoubleValue(-BitsToDouble(m_payload.u64));
        return 1;
    case QORVALUE_SIMPLE_TIME_SPAN:
        Span() = -Span();
        return 1;
    default:
        return 0;
    }
}

int CQorValueSimple::PlusValue()
{
    return m_type.IsNumeric();
}

// --- comparison

namespace {

// -1, 0, 1 or 2 (unordered: a NaN is involved).
int CompareDoubles(double a, double b, bool tolerant) noexcept
{
    if (std::isnan(a) || std::isnan(b))
        return 2;
    if (tolerant && std::fabs(a - b) <= 1e-6)
        return 0;
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

int CQorValueSimple::IsEqualValue(const CQorValue& other) const
{
    const int sub = GetValueSimpleType();
    if (IsIntegerSub(sub) || sub == QORVALUE_SIMPLE_BOOL) {
        const int width = WidthOf(sub);
        return (m_payload.u64 & MaskOf(width)) == (OtherInteger(sub, other) & MaskOf(width)) ? 1 : 0;
    }
    switch (sub) {
    case QORVALUE_SIMPLE_DOUBLE:
    case QORVALUE_SIMPLE_PERCENT:
        return CompareDoubles(BitsToDouble(m_payload.u64), other.GetDoubleValue(), true) == 0 ? 1 : 0;
    case QORVALUE_SIMPLE_STRINGW:
        return CompareUtf16(m_payload.pStrW ? *m_payload.pStrW : CString(), other.GetStringValueW()) == 0 ? 1 : 0;
    case QORVALUE_SIMPLE_STRINGA:
        return CompareBytes(m_payload.pStrA ? *m_payload.pStrA : CStringA(), other.GetStringValueA()) == 0 ? 1 : 0;
    case QORVALUE_SIMPLE_TIME:
        return ObjectSeconds() == other.GetTimeValue().GetTime() ? 1 : 0;
    case QORVALUE_SIMPLE_TIME_SPAN:
        return ObjectSeconds() == other.GetTimeSpanValue().GetTotalSeconds() ? 1 : 0;
    default:
        return 0;
    }
}

namespace {
enum class Order { Less, LessOrEqual };
}

static int CompareSimple(int sub, std::uint64_t bits, std::int64_t seconds,
                         const CQorValue& other, Order order);

int CQorValueSimple::OrdersBefore(const CQorValue& other, bool orEqual) const
{
    const int sub = GetValueSimpleType();
    int c;
    if (sub == QORVALUE_SIMPLE_STRINGW)
        c = CompareUtf16(m_payload.pStrW ? *m_payload.pStrW : CString(), other.GetStringValueW());
    else if (sub == QORVALUE_SIMPLE_STRINGA)
        c = CompareBytes(m_payload.pStrA ? *m_payload.pStrA : CStringA(), other.GetStringValueA());
    else
        return CompareSimple(sub, m_payload.u64, ObjectSeconds(), other, orEqual ? Order::LessOrEqual : Order::Less);
    return (orEqual ? c <= 0 : c < 0) ? 1 : 0;
}

int CQorValueSimple::IsLessThanValue(const CQorValue& other) const
{
    return OrdersBefore(other, false);
}

int CQorValueSimple::IsLessThanOrEqualValue(const CQorValue& other) const
{
    return OrdersBefore(other, true);
}

// Numbers, times and spans: -1/0/1 by the width and signedness of this
// value's sub-type, then the asked order.
static int CompareSimple(int sub, std::uint64_t bits, std::int64_t seconds,
                         const CQorValue& other, Order order)
{
    int c;
    if (IsIntegerSub(sub) || sub == QORVALUE_SIMPLE_BOOL) {
        const int width = WidthOf(sub);
        if (IsSignedSub(sub)) {
            const int64_t a = Extend(bits, width, true);
            const int64_t b = Extend(OtherInteger(sub, other), width, true);
            c = a < b ? -1 : (a > b ? 1 : 0);
        } else {
            const uint64_t a = bits & MaskOf(width);
            const uint64_t b = OtherInteger(sub, other) & MaskOf(width);
            c = a < b ? -1 : (a > b ? 1 : 0);
        }
    } else if (IsDoubleSub(sub)) {
        c = CompareDoubles(BitsToDouble(bits), other.GetDoubleValue(), false);
        if (c == 2)
            return 0;
    } else if (sub == QORVALUE_SIMPLE_TIME) {
        const int64_t b = other.GetTimeValue().GetTime();
        c = seconds < b ? -1 : (seconds > b ? 1 : 0);
    } else if (sub == QORVALUE_SIMPLE_TIME_SPAN) {
        const int64_t b = other.GetTimeSpanValue().GetTotalSeconds();
        c = seconds < b ? -1 : (seconds > b ? 1 : 0);
    } else {
        return 0;
    }
    return order == Order::Less ? (c < 0 ? 1 : 0) : (c <= 0 ? 1 : 0);
}

// --- bitwise and shifts

int CQorValueSimple::BitwiseORValue(const CQorValue& other)
{
    return CombineIntegers(other, std::bit_or<std::uint64_t>());
}

int CQorValueSimple::BitwiseANDValue(const CQorValue& other)
{
    return CombineIntegers(other, std::bit_and<std::uint64_t>());
}

int CQorValueSimple::BitwiseXORValue(const CQorValue& other)
{
    return CombineIntegers(other, std::bit_xor<std::uint64_t>());
}

int CQorValueSimple::BitwiseNOTValue()
{
    const int sub = GetValueSimpleType();
    if (!IsIntegerSub(sub))
        return 0;
    SetBits(~m_payload.u64, WidthOf(sub));
    return 1;
}

int CQorValueSimple::LeftShiftValue(const CQorValue& other)
{
    const int n = other.GetIntValue();
    if (n == 0)
        return 1;
    const int sub = GetValueSimpleType();
    if (!IsIntegerSub(sub))
        return 0;
    const int width = WidthOf(sub);
    if (width < 8) {
        // Computed in 32 bits, as the narrow types are promoted.
        const uint32_t v = static_cast<uint32_t>(m_payload.u64 & MaskOf(width));
        SetBits(v << (static_cast<unsigned>(n) & 31u), width);
    } else {
        const unsigned count = static_cast<unsigned>(n) & 0xFFu;
        SetBits(count >= 64 ? 0 : (m_payload.u64 << count), width);
    }
    return 1;
}

int CQorValueSimple::RightShiftValue(const CQorValue& other)
{
    const int n = other.GetIntValue();
    if (n == 0)
        return 1;
    const int sub = GetValueSimpleType();
    if (!IsIntegerSub(sub))
        return 0;
    const int width = WidthOf(sub);
    const bool isSigned = IsSignedSub(sub);
    if (width < 8) {
        const unsigned count = static_cast<unsigned>(n) & 31u;
        if (isSigned) {
            const int32_t v = static_cast<int32_t>(Extend(m_payload.u64, width, true));
            SetBits(static_cast<uint32_t>(v >> count), width);
        } else {
            const uint32_t v = static_cast<uint32_t>(m_payload.u64 & MaskOf(width));
            SetBits(v >> count, width);
        }
    } else {
        const unsigned count = static_cast<unsigned>(n) & 0xFFu;
        if (isSigned) {
            const int64_t v = static_cast<int64_t>(m_payload.u64);
            SetBits(static_cast<uint64_t>(count >= 64 ? (v < 0 ? -1 : 0) : (v >> count)), width);
        } else {
            SetBits(count >= 64 ? 0 : (m_payload.u64 >> count), width);
        }
    }
    return 1;
}

// --- serialization

CQorError CQorValueSimple::SerializeQor(CArchive& ar)
{
    CQorError base = CQorValue::SerializeQor(ar);
    if (base.IsFailed())
        return base;
    return QorSerializeVersioned(ar, static_cast<BYTE>(GetCurrentSerializeVersion()), [&](BYTE version) {
        return version == 0 ? Serialize0(ar) : Serialize1(ar);
    });
}

CQorError CQorValueSimple::Serialize0(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(GetValueSimpleType());
    } else {
        int32_t subtype = 0;
        ar >> subtype;
        SetSubtype(static_cast<short>(subtype & 0xFFFF));
    }
    return SerializeValue(ar);
}

CQorError CQorValueSimple::Serialize1(CArchive& ar)
{
    return SerializeValue(ar);
}

CQorError CQorValueSimple::SerializeValue(CArchive& ar)
{
    if (!m_type.IsSimpleType())
        return CQorError(static_cast<LONG>(E_NOTIMPL));
    const int sub = GetValueSimpleType();
    if (sub < 0 || sub > QORVALUE_SIMPLE_PERCENT)
        return CQorError(static_cast<LONG>(E_NOTIMPL));
    const bool storing = ar.IsStoring();
    switch (sub) {
    case QORVALUE_SIMPLE_NULL:
        break;
    case QORVALUE_SIMPLE_STRINGW:
        if (storing) {
            ar << StrW();
        } else {
            CString text;
            ar >> text;
            StrW() = std::move(text);
        }
        break;
    case QORVALUE_SIMPLE_STRINGA:
        if (storing) {
            ar << StrA();
        } else {
            CStringA text;
            ar >> text;
            StrA() = std::move(text);
        }
        break;
    case QORVALUE_SIMPLE_TIME:
        if (storing) {
            ar << static_cast<long long>(Time().GetTime());
        } else {
            long long seconds = 0;
            ar >> seconds;
            Time() = CQorTime(static_cast<int64_t>(seconds));
        }
        break;
    case QORVALUE_SIMPLE_TIME_SPAN:
        if (storing) {
            ar << static_cast<long long>(Span().GetTotalSeconds());
        } else {
            long long seconds = 0;
            ar >> seconds;
            Span() = CTimeSpan(static_cast<int64_t>(seconds));
        }
        break;
    case QORVALUE_SIMPLE_BOOL:
        if (storing) {
            ar << static_cast<BYTE>((m_payload.u64 & 0xFF) != 0 ? 1 : 0);
        } else {
            BYTE b = 0;
            ar >> b;
            SetBoolValue(b != 0);
        }
        break;
    default: {
        const int width = WidthOf(sub);
        unsigned char bytes[8] = {};
        if (storing) {
            const uint64_t bits = m_payload.u64;
            std::memcpy(bytes, &bits, sizeof bits);  // little-endian host
            ar.Write(bytes, static_cast<UINT>(width));
        } else {
            ar.EnsureRead(bytes, static_cast<UINT>(width));
            uint64_t bits = 0;
            std::memcpy(&bits, bytes, sizeof bits);
            SetBits(bits, width);
        }
        break;
    }
    }
    return CQorErrorOKClass();
}
