#include "uiparts/propedit/stringdataconvertor.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string>

#include "baselib/runtime/qortime.h"
#include "baselib/runtime/sharedstrings.h"
#include "baselib/sysinfo/resourcehelper.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/ctime.h"
#include "platform/exceptions.h"
#include "platform/oledatetime.h"

namespace {

CString NumberFormatFor(int precision)
{
    if (precision < 1)
        return CString(L"%f");
    CString format;
    format.Format(L"%%.%df", precision);
    return format;
}

// The user's decimal separator, asked once per process (the values pane
// builds a converter per editor).
const CString& LocaleDecimalSeparator()
{
    static const CString separator = [] {
        CString result(L".");
        try {
            CQorResourceHelper helper;
            CString text;
            const int length = helper.QueryLocaleInfo(QOR_LOCALE_SDECIMAL, text);
            if (length > 1 && text.GetLength() > 0 && text.GetLength() <= 260)
                result = text;
        } catch (...) {
            // Keep "." when the locale cannot be asked.
        }
        return result;
    }();
    return separator;
}

// The text trimmed of spaces, as narrow ASCII; false when a character is
// not ASCII (no number contains one).
bool ToAsciiTrimmed(const CString& text, std::string& out)
{
    CString trimmed(text);
    trimmed.Trim();
    out.clear();
    out.reserve(static_cast<std::size_t>(trimmed.GetLength()));
    for (int i = 0; i < trimmed.GetLength(); ++i) {
        const wchar_t ch = trimmed[i];
        if (ch <= 0 || ch > 0x7F)
            return false;
        out.push_back(static_cast<char>(ch));
    }
    return !out.empty();
}

bool InRange(long long v, long long lo, long long hi) { return v >= lo && v <= hi; }

std::vector<CString> SplitAt(const CString& text, wchar_t sep)
{
    std::vector<CString> parts;
    int start = 0;
    for (;;) {
        const int pos = text.Find(sep, start);
        if (pos < 0) {
            parts.push_back(text.Mid(start));
            break;
        }
        parts.push_back(text.Mid(start, pos - start));
        start = pos + 1;
    }
    return parts;
}

}  // namespace

// --- strict readers

BOOL QorParseInt64Text(const CString& text, long long& out)
{
    std::string s;
    if (!ToAsciiTrimmed(text, s))
        return FALSE;
    const char* first = s.data();
    if (*first == '+')
        ++first;
    long long v = 0;
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || first == end)
        return FALSE;
    out = v;
    return TRUE;
}

BOOL QorParseUInt64Text(const CString& text, unsigned long long& out)
{
    std::string s;
    if (!ToAsciiTrimmed(text, s))
        return FALSE;
    const char* first = s.data();
    if (*first == '+')
        ++first;
    if (*first == '-')
        return FALSE;
    unsigned long long v = 0;
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || first == end)
        return FALSE;
    out = v;
    return TRUE;
}

BOOL QorParseDoubleText(const CString& text, double& out)
{
    std::string s;
    if (!ToAsciiTrimmed(text, s))
        return FALSE;
    // Plain decimal notation only: no hex floats, "inf" or "nan".
    for (char ch : s)
        if (!((ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == '+' || ch == 'e' || ch == 'E'))
            return FALSE;
    const char* first = s.data();
    if (*first == '+')
        ++first;
    double v = 0;
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v, std::chars_format::general);
    if (ec != std::errc() || end != s.data() + s.size() || first == end || !std::isfinite(v))
        return FALSE;
    out = v;
    return TRUE;
}

BOOL QorParseDateTimeText(const CString& text, int& year, int& month, int& day, int& hour, int& minute,
                          int& second)
{
    platform::ole::DateTimeText t;
    if (!platform::ole::ParseDateTimeText(text.GetString(), t) || !t.hasDate)
        return FALSE;
    year = t.year, month = t.month, day = t.day, hour = t.hour, minute = t.minute, second = t.second;
    return TRUE;
}

// --- CStringDataConvertor

CStringDataConvertor::CStringDataConvertor()
    : m_strNumberFormat(L"%.4f"),
      m_nPrecision(4),
      m_strDateTimeFormat(L"%#c"),
      m_strTimeSpanFormat(L"%W:%M:%S"),
      m_eNumbersDisplayFormat(NUMVAL_DISPLAY_PLAIN),
      m_dataConvertType(QOR_TYPE_NULL)
{
}

CStringDataConvertor::CStringDataConvertor(const CStringDataConvertor& other)
    : CReferenceCount(),
      m_strNumberFormat(other.m_strNumberFormat),
      m_nPrecision(other.m_nPrecision),
      m_strDateTimeFormat(other.m_strDateTimeFormat),
      m_strTimeSpanFormat(other.m_strTimeSpanFormat),
      m_eNumbersDisplayFormat(other.m_eNumbersDisplayFormat),
      m_dataConvertType(other.m_dataConvertType)
{
}

CStringDataConvertor& CStringDataConvertor::operator=(const CStringDataConvertor& other)
{
    m_strNumberFormat = other.m_strNumberFormat;
    m_nPrecision = other.m_nPrecision;
    m_strDateTimeFormat = other.m_strDateTimeFormat;
    m_strTimeSpanFormat = other.m_strTimeSpanFormat;
    m_eNumbersDisplayFormat = other.m_eNumbersDisplayFormat;
    m_dataConvertType = other.m_dataConvertType;
    return *this;
}

CStringDataConvertor::~CStringDataConvertor() = default;

int CStringDataConvertor::GetValueType() { return 0; }

BOOL CStringDataConvertor::SetValue(const boost::intrusive_ptr<CQorValue>&) { return FALSE; }

boost::intrusive_ptr<CQorValue> CStringDataConvertor::GetValue() const { return nullptr; }

BOOL CStringDataConvertor::Validate() { return TRUE; }

void CStringDataConvertor::SetPrecision(int precision)
{
    m_nPrecision = precision > 0 ? precision : 0;
    m_strNumberFormat = NumberFormatFor(m_nPrecision);
}

void CStringDataConvertor::SetDisplayProp(const CStringDataConvertorProp& prop)
{
    SetPrecision(prop.m_nPrecision);
    m_strDateTimeFormat = prop.m_strDateTimeFormat;
    m_strTimeSpanFormat = prop.m_strTimeSpanFormat;
    m_eNumbersDisplayFormat = prop.m_eNumbersDisplayFormat;
}

void CStringDataConvertor::GetDisplayProp(CStringDataConvertorProp& prop) const
{
    prop.m_nPrecision = m_nPrecision;
    prop.m_strDateTimeFormat = m_strDateTimeFormat;
    prop.m_strTimeSpanFormat = m_strTimeSpanFormat;
    prop.m_eNumbersDisplayFormat = m_eNumbersDisplayFormat;
}

CString CStringDataConvertor::GetStringValue(const boost::intrusive_ptr<CQorValue>& value)
{
    const boost::intrusive_ptr<CQorValue> previous = GetValue();
    if (!SetValue(value))
        return CString();
    CString text = GetStringValue();
    if (previous)
        SetValue(previous);
    return text;
}

BOOL CStringDataConvertor::SetStringValue(const boost::intrusive_ptr<CQorValue>& value, const CString& text)
{
    const boost::intrusive_ptr<CQorValue> previous = GetValue();
    if (!SetValue(value))
        return FALSE;
    const BOOL result = SetStringValue(text);
    if (previous)
        SetValue(previous);
    return result;
}

CString CStringDataConvertor::GetStringValue(CStringDataConvertor* c)
{
    return c ? c->GetStringValue() : CString();
}

BOOL CStringDataConvertor::SetStringValue(CStringDataConvertor* c, const CString& text)
{
    return c ? c->SetStringValue(text) : FALSE;
}

// --- CStringSimpleValueConvertor

CStringSimpleValueConvertor::CStringSimpleValueConvertor(CQorValue* value)
    : m_strLocaleDecimal(LocaleDecimalSeparator()), m_value(value)
{
}

CStringSimpleValueConvertor::CStringSimpleValueConvertor(const CStringSimpleValueConvertor& other)
    : CStringDataConvertor(other),
      m_strText(other.m_strText),
      m_strLocaleDecimal(other.m_strLocaleDecimal),
      m_value(other.m_value)
{
}

CStringSimpleValueConvertor& CStringSimpleValueConvertor::operator=(const CStringSimpleValueConvertor& other)
{
    CStringDataConvertor::operator=(other);
    m_strText = other.m_strText;
    m_strLocaleDecimal = other.m_strLocaleDecimal;
    m_value = other.m_value;
    return *this;
}

CStringSimpleValueConvertor::~CStringSimpleValueConvertor() = default;

int CStringSimpleValueConvertor::GetValueType() { return m_value ? m_value->GetValueType() : 0; }

BOOL CStringSimpleValueConvertor::SetValue(const boost::intrusive_ptr<CQorValue>& value)
{
    if (!value)
        return FALSE;
    m_value = value;
    return TRUE;
}

boost::intrusive_ptr<CQorValue> CStringSimpleValueConvertor::GetValue() const { return m_value; }

BOOL CStringSimpleValueConvertor::Validate() { return m_value ? m_value->Validate() : TRUE; }

void CStringSimpleValueConvertor::GroupDigits(CString& text, int end, wchar_t sep)
{
    if (end < 0 || end > text.GetLength())
        end = text.GetLength();
    const int start = (text.GetLength() > 0 && text[0] == L'-') ? 1 : 0;
    for (int pos = end - 3; pos > start; pos -= 3)
        text.Insert(pos, sep);
}

void CStringSimpleValueConvertor::ApplyRealFormat(CString& text, NUMVAL_DISPLAY_FORMAT format,
                                                  const CString& localeDecimal)
{
    auto integerEnd = [&](wchar_t point) {
        const int pos = text.ReverseFind(point);
        return pos <= 0 ? text.GetLength() : pos;
    };
    switch (format) {
    case NUMVAL_DISPLAY_DECIMAL_COMMA:
        text.Replace(L'.', L',');
        break;
    case NUMVAL_DISPLAY_LOCALE:
        if (localeDecimal != L".")
            text.Replace(L".", localeDecimal);
        break;
    case NUMVAL_DISPLAY_GROUP_COMMA:
        GroupDigits(text, integerEnd(L'.'), L',');
        break;
    case NUMVAL_DISPLAY_GROUP_DOT:
        text.Replace(L'.', L',');
        GroupDigits(text, integerEnd(L','), L'.');
        break;
    default:
        break;
    }
}

CString CStringSimpleValueConvertor::NormaliseNumberText(const CString& text, NUMVAL_DISPLAY_FORMAT format,
                                                         const CString& localeDecimal)
{
    CString result(text);
    switch (format) {
    case NUMVAL_DISPLAY_DECIMAL_COMMA:
        result.Replace(L',', L'.');
        break;
    case NUMVAL_DISPLAY_GROUP_COMMA:
        result.Remove(L',');
        break;
    case NUMVAL_DISPLAY_GROUP_DOT:
        result.Remove(L'.');
        result.Replace(L',', L'.');
        break;
    case NUMVAL_DISPLAY_LOCALE:
        if (!localeDecimal.IsEmpty() && localeDecimal != L".")
            result.Replace(localeDecimal, L".");
        break;
    default:
        break;
    }
    return result;
}

CString CStringSimpleValueConvertor::FormatTimeSpan(long long seconds, const CString& format)
{
    const bool negative = seconds < 0;
    // The most negative span has no positive counterpart: hold it one short.
    unsigned long long s = negative ? 0ull - static_cast<unsigned long long>(seconds)
                                    : static_cast<unsigned long long>(seconds);
    const unsigned long long days = s / 86400;
    const unsigned long long hoursOfDay = (s / 3600) % 24;
    const unsigned long long minutes = (s / 60) % 60;
    const unsigned long long secs = s % 60;

    CString pattern(format);
    if (pattern.Find(L"%W") >= 0) {
        CString hours;
        hours.Format(L"%I64u", s / 3600);
        pattern.Replace(L"%W", hours);
    }
    CString out;
    for (int i = 0; i < pattern.GetLength(); ++i) {
        const wchar_t ch = pattern[i];
        if (ch != L'%' || i + 1 >= pattern.GetLength()) {
            out += ch;
            continue;
        }
        int j = i + 1;
        const bool noPad = pattern[j] == L'#';
        if (noPad && j + 1 < pattern.GetLength())
            ++j;
        const wchar_t code = pattern[j];
        unsigned long long field = 0;
        switch (code) {
        case L'D': out.AppendFormat(L"%I64u", days); i = j; continue;
        case L'H': field = hoursOfDay; break;
        case L'M': field = minutes; break;
        case L'S': field = secs; break;
        case L'%': out += L'%'; i = j; continue;
        default:
            // Unknown codes stay as they were written.
            out += pattern.Mid(i, j - i + 1);
            i = j;
            continue;
        }
        out.AppendFormat(noPad ? L"%I64u" : L"%02I64u", field);
        i = j;
    }
    if (negative)
        out.Insert(0, L'-');
    return out;
}

CString CStringSimpleValueConvertor::GetStringValue()
{
    if (!m_value)
        return m_strText;
    if (m_value->GetValueType() != static_cast<int>(QOR_TYPEID_SIMPLE)) {
        m_strText = m_value->GetStringValue();
        return m_strText;
    }
    int subType = m_value->GetFullType().GetSubType();
    if (m_dataConvertType.GetType() == static_cast<int>(QOR_TYPEID_SIMPLE) && m_dataConvertType.GetSubType() != 0 &&
        m_value->SupportCastOperator(m_dataConvertType))
        subType = m_dataConvertType.GetSubType();
    if (subType >= QORVALUE_SIMPLE_BYTE && subType <= QORVALUE_SIMPLE_PERCENT)
        m_strText = FormatSimple(*m_value, subType);
    return m_strText;
}

CString CStringSimpleValueConvertor::FormatSimple(const CQorValue& value, int subType)
{
    const NUMVAL_DISPLAY_FORMAT format = m_eNumbersDisplayFormat;
    const wchar_t groupSep = format == NUMVAL_DISPLAY_GROUP_COMMA ? L',' : L'.';
    const bool group = format == NUMVAL_DISPLAY_GROUP_COMMA || format == NUMVAL_DISPLAY_GROUP_DOT;
    CString text;
    auto grouped = [&](CString t) {
        if (group)
            GroupDigits(t, t.GetLength(), groupSep);
        return t;
    };
    switch (subType) {
    case QORVALUE_SIMPLE_BYTE: text.Format(L"%u", static_cast<unsigned>(value.GetBYTEValue())); break;
    case QORVALUE_SIMPLE_CHAR: text.Format(L"%d", static_cast<int>(value.GetCharValue())); break;
    case QORVALUE_SIMPLE_WORD: text.Format(L"%u", static_cast<unsigned>(value.GetWORDValue())); text = grouped(text); break;
    case QORVALUE_SIMPLE_DWORD: text.Format(L"%u", static_cast<unsigned>(value.GetDWORDValue())); text = grouped(text); break;
    case QORVALUE_SIMPLE_SHORT: text.Format(L"%d", static_cast<int>(value.GetShortValue())); text = grouped(text); break;
    case QORVALUE_SIMPLE_INT: text.Format(L"%d", value.GetIntValue()); text = grouped(text); break;
    case QORVALUE_SIMPLE_INT64: text.Format(L"%I64d", static_cast<long long>(value.GetInt64Value())); text = grouped(text); break;
    case QORVALUE_SIMPLE_UINT64:
        text.Format(L"%I64u", static_cast<unsigned long long>(value.GetUInt64Value()));
        text = grouped(text);
        break;
    case QORVALUE_SIMPLE_STRINGW:
    case QORVALUE_SIMPLE_STRINGA: text = value.GetStringValue(); break;
    case QORVALUE_SIMPLE_TIME: {
        // A time outside what the calendar conversion accepts has no text.
        try {
            text = CTime(value.GetTimeValue().GetTime()).Format(m_strDateTimeFormat);
        } catch (CException* e) {
            e->Delete();
            text.Empty();
        } catch (const std::exception&) {
            text.Empty();
        }
        if (text.GetLength() > 127)
            text.Empty();
        break;
    }
    case QORVALUE_SIMPLE_BOOL: text = value.GetBoolValue() ? QOR_STRING_VALUE_TRUE : QOR_STRING_VALUE_FALSE; break;
    case QORVALUE_SIMPLE_DOUBLE:
        text.Format(m_strNumberFormat, value.GetDoubleValue());
        ApplyRealFormat(text, format, m_strLocaleDecimal);
        break;
    case QORVALUE_SIMPLE_TIME_SPAN:
        text = FormatTimeSpan(value.GetTimeSpanValue().GetTimeSpan(), m_strTimeSpanFormat);
        break;
    case QORVALUE_SIMPLE_PERCENT:
        text.Format(L"%.2f", value.GetDoubleValue());
        ApplyRealFormat(text, format, m_strLocaleDecimal);
        text += L'%';
        break;
    default: break;
    }
    return text;
}

BOOL CStringSimpleValueConvertor::SetStringValue(const CString& text)
{
    if (!m_value)
        return FALSE;
    if (m_value->GetValueType() != static_cast<int>(QOR_TYPEID_SIMPLE)) {
        const CQorValueSimple textValue(text);
        return m_value->SetValue(textValue) ? TRUE : FALSE;
    }
    const int subType = m_value->GetFullType().GetSubType();
    if (subType == QORVALUE_SIMPLE_STRINGW || subType == QORVALUE_SIMPLE_STRINGA) {
        const CQorValueSimple textValue(text);
        return m_value->SetValue(textValue) ? TRUE : FALSE;
    }
    return ParseSimple(*m_value, subType, text);
}

BOOL CStringSimpleValueConvertor::SetStringValue(const CStringA& text) { return SetStringValue(CString(text)); }

BOOL CStringSimpleValueConvertor::ParseSimple(CQorValue& value, int subType, const CString& text)
{
    auto* simple = dynamic_cast<CQorValueSimple*>(&value);
    if (simple == nullptr || subType < QORVALUE_SIMPLE_BYTE || subType > QORVALUE_SIMPLE_PERCENT)
        return FALSE;
    const CString number = NormaliseNumberText(text, m_eNumbersDisplayFormat, m_strLocaleDecimal);
    long long i = 0;
    unsigned long long u = 0;
    double d = 0;
    switch (subType) {
    case QORVALUE_SIMPLE_BYTE:
    case QORVALUE_SIMPLE_CHAR:
    case QORVALUE_SIMPLE_WORD:
    case QORVALUE_SIMPLE_SHORT:
    case QORVALUE_SIMPLE_INT:
    case QORVALUE_SIMPLE_DWORD: {
        // Numbers outside the kind's range are refused rather than cut to
        // their low-order bits.
        struct Range {
            long long lo, hi;
        };
        static const Range kRanges[] = {{0, 0},           {0, 0xFF},   {-128, 127},
                                        {0, 0xFFFF},      {-32768, 32767}, {0, 0xFFFFFFFFLL},
                                        {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}};
        if (!QorParseInt64Text(number, i) || !InRange(i, kRanges[subType].lo, kRanges[subType].hi))
            return FALSE;
        switch (subType) {
        case QORVALUE_SIMPLE_BYTE: simple->SetBYTEValue(static_cast<BYTE>(i)); break;
        case QORVALUE_SIMPLE_CHAR: simple->SetCharValue(static_cast<char>(i)); break;
        case QORVALUE_SIMPLE_WORD: simple->SetWORDValue(static_cast<WORD>(i)); break;
        case QORVALUE_SIMPLE_SHORT: simple->SetShortValue(static_cast<short>(i)); break;
        case QORVALUE_SIMPLE_DWORD: simple->SetDWORDValue(static_cast<DWORD>(i)); break;
        default: simple->SetIntValue(static_cast<int>(i)); break;
        }
        return TRUE;
    }
    case QORVALUE_SIMPLE_INT64:
        if (!QorParseInt64Text(number, i))
            return FALSE;
        simple->SetInt64Value(i);
        return TRUE;
    case QORVALUE_SIMPLE_UINT64:
        if (!QorParseUInt64Text(number, u))
            return FALSE;
        simple->SetUInt64Value(u);
        return TRUE;
    case QORVALUE_SIMPLE_DOUBLE:
        if (!QorParseDoubleText(number, d))
            return FALSE;
        simple->SetDoubleValue(d);
        return TRUE;
    case QORVALUE_SIMPLE_PERCENT: {
        // The written form ends in "%"; it reads back.
        CString bare(number);
        bare.Trim();
        if (!bare.IsEmpty() && bare[bare.GetLength() - 1] == L'%')
            bare.Truncate(bare.GetLength() - 1);
        if (!QorParseDoubleText(bare, d))
            return FALSE;
        simple->SetPercentValue(d);
        return TRUE;
    }
    case QORVALUE_SIMPLE_BOOL: {
        CString word(text);
        word.Trim();
        if (word.CompareNoCase(QOR_STRING_VALUE_TRUE) == 0) {
            simple->SetBoolValue(true);
            return TRUE;
        }
        if (word.CompareNoCase(QOR_STRING_VALUE_FALSE) == 0) {
            simple->SetBoolValue(false);
            return TRUE;
        }
        if (!QorParseInt64Text(word, i))
            return FALSE;
        simple->SetBoolValue(i != 0);
        return TRUE;
    }
    case QORVALUE_SIMPLE_TIME: {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        if (!QorParseDateTimeText(text, year, month, day, hour, minute, second))
            return FALSE;
        try {
            CQorTime time;
            time.SetDateTime(CQorTime::NormalizeYear(year), month, day, hour, minute, second);
            simple->SetTimeValue(time);
        } catch (CException* e) {
            e->Delete();
            return FALSE;
        } catch (const std::exception&) {
            return FALSE;
        }
        return TRUE;
    }
    case QORVALUE_SIMPLE_TIME_SPAN: {
        CString spanText(text);
        spanText.Trim();
        // A leading minus sign belongs to the whole span, as it is written.
        const bool negative = !spanText.IsEmpty() && spanText[0] == L'-';
        if (negative)
            spanText.Delete(0);
        long long total = 0;
        if (!spanText.IsEmpty()) {
            const std::vector<CString> parts = SplitAt(spanText, L':');
            std::vector<long long> p(parts.size(), 0);
            for (std::size_t k = 0; k < parts.size(); ++k)
                if (k != 0 || parts.size() < 3)
                    if (!QorParseInt64Text(parts[k], p[k]) || p[k] < 0 || p[k] > 0x7FFFFFFF)
                        return FALSE;
            if (parts.size() == 1) {
                total = p[0];
            } else if (parts.size() == 2) {
                total = m_strTimeSpanFormat.Find(L"%S") >= 0 ? p[0] * 60 + p[1] : (p[0] * 60 + p[1]) * 60;
            } else {
                CString head(parts[0]);
                head.Trim();
                const int space = head.Find(L' ');
                long long days = 0, hours = 0;
                if (space > 0) {
                    if (!QorParseInt64Text(head.Left(space), days) || !QorParseInt64Text(head.Mid(space + 1), hours) ||
                        days < 0 || hours < 0 || days > 0x7FFFFFFF || hours > 0x7FFFFFFF)
                        return FALSE;
                    total = days * 86400 + hours * 3600;
                } else {
                    if (!QorParseInt64Text(head, hours) || hours < 0 || hours > 0x7FFFFFFF)
                        return FALSE;
                    total = hours * 3600;
                }
                total += p[1] * 60 + p[2];
            }
        }
        simple->SetTimeSpanValue(CTimeSpan(negative ? -total : total));
        return TRUE;
    }
    default:
        return FALSE;
    }
}
