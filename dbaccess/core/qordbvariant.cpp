#include "dbaccess/core/qordbvariant.h"

#include <cerrno>
#include <cstdlib>
#include <cwchar>

#include "baselib/runtime/seexception.h"
#include "baselib/runtime/sharedstrings.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/values/qorvalue.h"
#include "platform/archive.h"

CQorDBVariant::CQorDBVariant() noexcept = default;
CQorDBVariant::CQorDBVariant(int value) { m_dwType = DBVT_BOOL; m_boolVal = value; }
CQorDBVariant::CQorDBVariant(unsigned char value) { m_dwType = DBVT_UCHAR; m_chVal = value; }
CQorDBVariant::CQorDBVariant(short value) { m_dwType = DBVT_SHORT; m_iVal = value; }
CQorDBVariant::CQorDBVariant(long value) { m_dwType = DBVT_LONG; m_lVal = static_cast<LONG>(value); }
CQorDBVariant::CQorDBVariant(float value) { m_dwType = DBVT_SINGLE; m_fltVal = value; }
CQorDBVariant::CQorDBVariant(double value) { m_dwType = DBVT_DOUBLE; m_dblVal = value; }
CQorDBVariant::CQorDBVariant(long long value) { m_dwType = QOR_DBVT_INT64; m_i64Val = value; }

CQorDBVariant::CQorDBVariant(const CQorTime& value)
{
    auto* ts = new TIMESTAMP_STRUCT{};
    time_t t = static_cast<time_t>(value.GetTime());
    struct tm parts{};
    if (localtime_r(&t, &parts) != nullptr) {
        ts->year = static_cast<SQLSMALLINT>(parts.tm_year + 1900);
        ts->month = static_cast<SQLUSMALLINT>(parts.tm_mon + 1);
        ts->day = static_cast<SQLUSMALLINT>(parts.tm_mday);
        ts->hour = static_cast<SQLUSMALLINT>(parts.tm_hour);
        ts->minute = static_cast<SQLUSMALLINT>(parts.tm_min);
        ts->second = static_cast<SQLUSMALLINT>(parts.tm_sec);
    }
    m_dwType = DBVT_DATE;
    m_pdate = ts;
}

CQorDBVariant::CQorDBVariant(boost::intrusive_ptr<CSmartBuffer> value) : m_buffer(std::move(value))
{
    m_dwType = DBVT_BINARY;
}

CQorDBVariant::CQorDBVariant(const CStringA& value) { m_pstringA = new CStringA(value); m_dwType = DBVT_ASTRING; }
CQorDBVariant::CQorDBVariant(const CString& value) { m_pstringW = new CString(value); m_dwType = DBVT_WSTRING; }
CQorDBVariant::CQorDBVariant(const std::string& value)
{
    m_pstringA = new CStringA(value.c_str(), static_cast<int>(value.size()));
    m_dwType = DBVT_ASTRING;
}
CQorDBVariant::CQorDBVariant(const std::wstring& value)
{
    m_pstringW = new CString(value.c_str(), static_cast<int>(value.size()));
    m_dwType = DBVT_WSTRING;
}

CQorDBVariant::CQorDBVariant(const CQorDBVariant& other) : CReferenceCount(), CDBVariant()
{
    *this = other;
}

CQorDBVariant::CQorDBVariant(CQorDBVariant&& other) noexcept : CReferenceCount(), CDBVariant()
{
    *this = std::move(other);
}

CQorDBVariant::~CQorDBVariant()
{
    Clear();
}

void CQorDBVariant::Clear()
{
    if (m_dwType == QOR_DBVT_INT64)
        m_dwType = DBVT_DOUBLE;
    if (m_dwType == DBVT_BINARY) {
        m_buffer.reset();
        // Only a CLongBinary left by platform code is owned by the slot.
        if (m_pbinary == nullptr)
            m_dwType = DBVT_NULL;
    }
    CDBVariant::Clear();
}

CQorDBVariant& CQorDBVariant::operator=(const CQorDBVariant& other)
{
    if (this == &other)
        return *this;
    Clear();
    switch (other.m_dwType) {
    case DBVT_DATE:
        m_pdate = other.m_pdate != nullptr ? new TIMESTAMP_STRUCT(*other.m_pdate) : nullptr;
        break;
    case DBVT_STRING:
    case DBVT_WSTRING:
        m_pstring = other.m_pstring != nullptr ? new CString(*other.m_pstring) : nullptr;
        break;
    case DBVT_ASTRING:
        m_pstringA = other.m_pstringA != nullptr ? new CStringA(*other.m_pstringA) : nullptr;
        break;
    case DBVT_BINARY:
        m_i64Val = 0;
        if (other.m_buffer)
            m_buffer = new CSmartBuffer(*other.m_buffer);
        break;
    default:
        m_i64Val = other.m_i64Val;
        break;
    }
    m_dwType = other.m_dwType;
    return *this;
}

CQorDBVariant& CQorDBVariant::operator=(CQorDBVariant&& other) noexcept
{
    if (this == &other)
        return *this;
    Clear();
    m_dwType = other.m_dwType;
    m_i64Val = other.m_i64Val;  // scalars, or the owned pointer taken over
    m_buffer = std::move(other.m_buffer);
    other.m_i64Val = 0;
    other.m_dwType = DBVT_NULL;
    return *this;
}

boost::intrusive_ptr<CSmartBuffer> CQorDBVariant::GetBinaryValue()
{
    if (m_dwType != DBVT_BINARY)
        return nullptr;
    if (!m_buffer) {
        m_buffer = new CSmartBuffer(4096);
        if (m_pbinary != nullptr) {
            if (!m_pbinary->m_data.empty())
                m_buffer->Write(m_pbinary->m_data.data(), static_cast<int>(m_pbinary->m_data.size()));
            delete m_pbinary;
            m_pbinary = nullptr;
        }
    }
    return m_buffer;
}

void CQorDBVariant::SetBinaryValue(boost::intrusive_ptr<CSmartBuffer> buffer)
{
    Clear();
    m_dwType = DBVT_BINARY;
    m_buffer = std::move(buffer);
    m_i64Val = 0;
}

CString CQorDBVariant::GetAsDBString() const
{
    CString text;
    switch (m_dwType) {
    case DBVT_BOOL:
    case DBVT_LONG:
        text.Format(L"%d", static_cast<int>(m_lVal));
        break;
    case DBVT_UCHAR:
        text.Format(L"%d", static_cast<int>(m_chVal));
        break;
    case DBVT_SHORT:
        text.Format(L"%d", static_cast<int>(m_iVal));
        break;
    case DBVT_SINGLE:
        text.Format(L"%f", static_cast<double>(m_fltVal));
        break;
    case DBVT_DOUBLE:
        text.Format(L"%f", m_dblVal);
        break;
    case DBVT_DATE:
        if (m_pdate != nullptr)
            text.Format(L"{ts '%04d-%02d-%02d %02d:%02d:%02d'}", m_pdate->year, m_pdate->month, m_pdate->day,
                        m_pdate->hour, m_pdate->minute, m_pdate->second);
        break;
    case DBVT_STRING:
    case DBVT_WSTRING:
        if (m_pstring != nullptr)
            text.Format(L"'%s'", m_pstring->GetString());
        break;
    case DBVT_ASTRING:
        if (m_pstringA != nullptr)
            text.Format(L"'%s'", CUtils::StringA2String(*m_pstringA, 0).GetString());
        break;
    case DBVT_BINARY:
        text = L"'BLOBDATA'";
        break;
    case QOR_DBVT_INT64:
        text.Format(L"%I64d", m_i64Val);
        break;
    default:
        break;
    }
    return text;
}

CQorError QorSerializeVersion0(CArchive& ar, const std::function<CQorError()>& body)
{
    return QorSerializeGuard([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << static_cast<BYTE>(0);
        } else {
            BYTE version = 0;
            ar >> version;
            if (version != 0)
                return QorUnknownSerializeVersion(version);
        }
        return body();
    });
}

CQorError CQorDBVariant::SerializeQor(CArchive& ar)
{
    return QorSerializeVersion0(ar, [&] { return Serialize0(ar); });
}

CQorError CQorDBVariant::Serialize0(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_dwType);
        switch (m_dwType) {
        case DBVT_BOOL:
        case DBVT_LONG: ar << static_cast<int32_t>(m_lVal); break;
        case DBVT_UCHAR: ar << m_chVal; break;
        case DBVT_SHORT: ar << m_iVal; break;
        case DBVT_SINGLE: ar << m_fltVal; break;
        case DBVT_DOUBLE: ar << m_dblVal; break;
        case DBVT_DATE: {
            TIMESTAMP_STRUCT ts = m_pdate != nullptr ? *m_pdate : TIMESTAMP_STRUCT{};
            ar << ts.year << ts.month << ts.day << ts.hour << ts.minute << ts.second
               << static_cast<uint32_t>(ts.fraction);
            break;
        }
        case DBVT_STRING:
        case DBVT_WSTRING: ar << (m_pstring != nullptr ? *m_pstring : CString()); break;
        case DBVT_ASTRING: ar << (m_pstringA != nullptr ? *m_pstringA : CStringA()); break;
        case DBVT_BINARY: {
            DWORD n = m_buffer ? static_cast<DWORD>(m_buffer->GetUsedSize()) : 0;
            ar << n;
            if (n > 0)
                ar.Write(m_buffer->GetReadBuffer(0), n);
            break;
        }
        case QOR_DBVT_INT64: ar << static_cast<long long>(m_i64Val); break;
        // SQL NULL is a value a queued statement must be able to carry: its
        // tag alone stands for it.
        case DBVT_NULL: break;
        default: return CQorError(static_cast<LONG>(0x80004001u));  // E_NOTIMPL
        }
        return CQorErrorOKClass();
    }
    Clear();
    DWORD type = 0;
    ar >> type;
    switch (type) {
    case DBVT_BOOL:
    case DBVT_LONG: { int32_t v = 0; ar >> v; m_lVal = v; break; }
    case DBVT_UCHAR: ar >> m_chVal; break;
    case DBVT_SHORT: ar >> m_iVal; break;
    case DBVT_SINGLE: ar >> m_fltVal; break;
    case DBVT_DOUBLE: ar >> m_dblVal; break;
    case DBVT_DATE: {
        TIMESTAMP_STRUCT ts{};
        uint32_t fraction = 0;
        ar >> ts.year >> ts.month >> ts.day >> ts.hour >> ts.minute >> ts.second >> fraction;
        ts.fraction = fraction;
        m_pdate = new TIMESTAMP_STRUCT(ts);
        break;
    }
    case DBVT_STRING:
    case DBVT_WSTRING: { CString s; ar >> s; m_pstring = new CString(s); break; }
    case DBVT_ASTRING: { CStringA s; ar >> s; m_pstringA = new CStringA(s); break; }
    case DBVT_BINARY: {
        DWORD n = 0;
        ar >> n;
        // The length comes from outside bytes: refuse what cannot be a
        // buffer before allocating anything.
        if (n > 0x7FFFFFF0u)
            return CQorError(static_cast<LONG>(0x8007000Eu));  // E_OUTOFMEMORY
        boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
        std::vector<BYTE> chunk(65536);
        DWORD left = n;
        while (left > 0) {
            UINT step = left < chunk.size() ? left : static_cast<UINT>(chunk.size());
            ar.EnsureRead(chunk.data(), step);
            if (buffer->Write(chunk.data(), static_cast<int>(step)) < 0)
                return CQorError(static_cast<LONG>(0x8007000Eu));
            left -= step;
        }
        m_buffer = buffer;
        break;
    }
    case QOR_DBVT_INT64: { long long v = 0; ar >> v; m_i64Val = v; break; }
    case DBVT_NULL: break;
    default: return CQorError(static_cast<LONG>(0x80004001u));
    }
    m_dwType = type;
    return CQorErrorOKClass();
}

CQorError CQorDBVariant::ConstructFromArchive(CArchive& ar, boost::intrusive_ptr<CQorDBVariant>& out)
{
    out = new CQorDBVariant();
    CQorError result = out->SerializeQor(ar);
    if (result.IsFailed())
        out.reset();
    return result;
}

// ---------------------------------------------------------------- conversions

namespace {
// The value as a 64-bit integer by the shared numeric rules.
bool ToInt64(const CQorDBVariant& v, long long& out)
{
    switch (v.m_dwType) {
    case DBVT_BOOL:
    case DBVT_LONG: out = v.m_lVal; return true;
    case DBVT_UCHAR: out = v.m_chVal; return true;
    case DBVT_SHORT: out = v.m_iVal; return true;
    case DBVT_SINGLE: out = static_cast<long long>(v.m_fltVal); return true;
    case DBVT_DOUBLE: out = static_cast<long long>(v.m_dblVal); return true;
    case QOR_DBVT_INT64: out = v.m_i64Val; return true;
    case DBVT_STRING:
    case DBVT_WSTRING: {
        if (v.m_pstring == nullptr)
            return false;
        const wchar_t* begin = v.m_pstring->GetString();
        wchar_t* end = nullptr;
        errno = 0;
        out = wcstoll(begin, &end, 10);
        return end != begin && errno != ERANGE;
    }
    case DBVT_ASTRING: {
        if (v.m_pstringA == nullptr)
            return false;
        const char* begin = v.m_pstringA->GetString();
        char* end = nullptr;
        errno = 0;
        out = strtoll(begin, &end, 10);
        return end != begin && errno != ERANGE;
    }
    default: return false;
    }
}

bool ToDouble(const CQorDBVariant& v, double& out)
{
    switch (v.m_dwType) {
    case DBVT_SINGLE: out = v.m_fltVal; return true;
    case DBVT_DOUBLE: out = v.m_dblVal; return true;
    case QOR_DBVT_INT64: out = static_cast<double>(v.m_i64Val); return true;
    case DBVT_STRING:
    case DBVT_WSTRING: {
        if (v.m_pstring == nullptr)
            return false;
        const wchar_t* begin = v.m_pstring->GetString();
        wchar_t* end = nullptr;
        errno = 0;
        out = static_cast<double>(wcstold(begin, &end));
        return end != begin && errno != ERANGE;
    }
    case DBVT_ASTRING: {
        if (v.m_pstringA == nullptr)
            return false;
        const char* begin = v.m_pstringA->GetString();
        char* end = nullptr;
        errno = 0;
        out = static_cast<double>(strtold(begin, &end));
        return end != begin && errno != ERANGE;
    }
    default: {
        long long i = 0;
        if (!ToInt64(v, i))
            return false;
        out = static_cast<double>(i);
        return true;
    }
    }
}
}  // namespace

int CDBVariant2String(const CQorDBVariant& v, CString& out)
{
    switch (v.m_dwType) {
    case DBVT_BOOL: out = v.m_boolVal != 0 ? QOR_STRING_VALUE_TRUE : QOR_STRING_VALUE_FALSE; return 1;
    case DBVT_UCHAR: out.Format(L"%d", static_cast<int>(v.m_chVal)); return 1;
    case DBVT_SHORT: out.Format(L"%d", static_cast<int>(v.m_iVal)); return 1;
    case DBVT_LONG: out.Format(L"%d", static_cast<int>(v.m_lVal)); return 1;
    case DBVT_SINGLE: out.Format(L"%f", static_cast<double>(v.m_fltVal)); return 1;
    case DBVT_DOUBLE: out.Format(L"%f", v.m_dblVal); return 1;
    case DBVT_DATE:
        if (v.m_pdate == nullptr)
            return 0;
        out.Format(L"%04d-%02d-%02d %02d:%02d:%02d", v.m_pdate->year, v.m_pdate->month, v.m_pdate->day,
                   v.m_pdate->hour, v.m_pdate->minute, v.m_pdate->second);
        return 1;
    case DBVT_STRING:
    case DBVT_WSTRING:
        if (v.m_pstring == nullptr)
            return 0;
        out = *v.m_pstring;
        return 1;
    case DBVT_ASTRING:
        if (v.m_pstringA == nullptr)
            return 0;
        out = CUtils::StringA2String(*v.m_pstringA, 0);
        return 1;
    case DBVT_BINARY: out = L"BINARY"; return 1;
    case QOR_DBVT_INT64: out.Format(L"%I64d", v.m_i64Val); return 1;
    default: return 0;
    }
}

int CDBVariant2int(const CQorDBVariant& v, int& out)
{
    long long value = 0;
    if (v.m_dwType == DBVT_NULL)
        return 0;
    bool ok = ToInt64(v, value);
    if (v.m_dwType == DBVT_STRING || v.m_dwType == DBVT_WSTRING || v.m_dwType == DBVT_ASTRING || ok)
        out = static_cast<int>(value);
    return ok ? 1 : 0;
}

int CDBVariant2long(const CQorDBVariant& v, LONG& out)
{
    int value = static_cast<int>(out);
    int result = CDBVariant2int(v, value);
    out = value;
    return result;
}

int CDBVariant2double(const CQorDBVariant& v, double& out)
{
    if (v.m_dwType == DBVT_NULL)
        return 0;
    double value = 0;
    bool ok = ToDouble(v, value);
    if (ok || v.m_dwType == DBVT_STRING || v.m_dwType == DBVT_WSTRING || v.m_dwType == DBVT_ASTRING)
        out = value;
    return ok ? 1 : 0;
}

CString CDBVariant2StringDef(const CQorDBVariant& v, const CString& def)
{
    CString out;
    return CDBVariant2String(v, out) ? out : def;
}

int CDBVariant2intDef(const CQorDBVariant& v, int def)
{
    int out = 0;
    return CDBVariant2int(v, out) ? out : def;
}

double CDBVariant2doubleDef(const CQorDBVariant& v, double def)
{
    double out = 0;
    return CDBVariant2double(v, out) ? out : def;
}

CString FormatDisplay(const CString& sql, const std::vector<CQorDBVariantPtr>& params)
{
    if (params.empty())
        return sql;
    CString result;
    int last = -1;
    for (const CQorDBVariantPtr& p : params) {
        int mark = sql.Find(L'?', last + 1);
        if (mark < 0)
            break;
        result += sql.Mid(last + 1, mark - last - 1);
        if (p)
            result += p->GetAsDBString();
        last = mark;
    }
    if (last < 0)
        return sql;
    result += sql.Mid(last + 1);
    return result;
}

// ---------------------------------------------------------------- narrower targets

namespace {
bool IsTextTag(DWORD type)
{
    return type == DBVT_STRING || type == DBVT_WSTRING || type == DBVT_ASTRING;
}

// The shared integer rule: text gives its parse result even when it fails;
// the target keeps the value's low-order bits.
template <typename T>
int IntegerConvert(const CQorDBVariant& v, T& out)
{
    if (v.m_dwType == DBVT_NULL)
        return 0;
    long long value = 0;
    bool ok = ToInt64(v, value);
    if (ok || IsTextTag(v.m_dwType))
        out = static_cast<T>(static_cast<unsigned long long>(value));
    return ok ? 1 : 0;
}

template <typename T>
T IntegerConvertDef(const CQorDBVariant& v, T def)
{
    T out{};
    return IntegerConvert(v, out) ? out : def;
}

// Local time from a timestamp, the year first brought into range and the
// other fields clamped; the system normalises days past the month's end.
bool TimestampToTime(const TIMESTAMP_STRUCT& ts, CQorTime& out)
{
    int year = ts.year;
    if (year < 0)
        year = 2000;
    else if (year <= 99)
        year += 2000;
    else if (year < 1970)
        year = 1970;
    else if (year > 3000)
        year = 3000;
    auto clamp = [](int value, int low, int high) { return value < low ? low : (value > high ? high : value); };
    struct tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = clamp(ts.month, 1, 12) - 1;
    parts.tm_mday = clamp(ts.day, 1, 31);
    parts.tm_hour = clamp(ts.hour, 0, 23);
    parts.tm_min = clamp(ts.minute, 0, 59);
    parts.tm_sec = clamp(ts.second, 0, 59);
    parts.tm_isdst = -1;
    time_t t = mktime(&parts);
    if (t == static_cast<time_t>(-1))
        return false;
    out = CQorTime(static_cast<std::int64_t>(t));
    return true;
}

bool ToTime(const CQorDBVariant& v, CQorTime& out)
{
    switch (v.m_dwType) {
    case DBVT_DATE:
        return v.m_pdate != nullptr && TimestampToTime(*v.m_pdate, out);
    case DBVT_ASTRING:
        return v.m_pstringA != nullptr && CUtils::GetTimeFromString(*v.m_pstringA, out) != 0;
    case DBVT_WSTRING:
        return v.m_pstring != nullptr && CUtils::GetTimeFromString(*v.m_pstring, out) != 0;
    case DBVT_BINARY: {
        boost::intrusive_ptr<CSmartBuffer> buffer = const_cast<CQorDBVariant&>(v).GetBinaryValue();
        if (!buffer || buffer->GetUsedSize() <= 0)
            return false;
        CStringA text(reinterpret_cast<const char*>(buffer->GetReadBuffer(0)), buffer->GetUsedSize());
        return CUtils::GetTimeFromString(text, out) != 0;
    }
    default:
        return false;
    }
}

template <typename T>
bool ConvertNumeric(const CQorDBVariant& v, T& out, int& null)
{
    null = 0;
    if (v.m_dwType == DBVT_NULL) {
        null = 1;
        return true;
    }
    if (!IntegerConvert(v, out)) {
        null = 1;
        return false;
    }
    return true;
}
}  // namespace

int CDBVariant2BYTE(const CQorDBVariant& v, BYTE& out) { return IntegerConvert(v, out); }
int CDBVariant2char(const CQorDBVariant& v, char& out) { return IntegerConvert(v, out); }
int CDBVariant2WORD(const CQorDBVariant& v, WORD& out) { return IntegerConvert(v, out); }
int CDBVariant2short(const CQorDBVariant& v, short& out) { return IntegerConvert(v, out); }
int CDBVariant2DWORD(const CQorDBVariant& v, DWORD& out) { return IntegerConvert(v, out); }
LONG CDBVariant2longDef(const CQorDBVariant& v, LONG def) { return IntegerConvertDef(v, def); }
BYTE CDBVariant2BYTEDef(const CQorDBVariant& v, BYTE def) { return IntegerConvertDef(v, def); }
char CDBVariant2charDef(const CQorDBVariant& v, char def) { return IntegerConvertDef(v, def); }
WORD CDBVariant2WORDDef(const CQorDBVariant& v, WORD def) { return IntegerConvertDef(v, def); }
short CDBVariant2shortDef(const CQorDBVariant& v, short def) { return IntegerConvertDef(v, def); }
DWORD CDBVariant2DWORDDef(const CQorDBVariant& v, DWORD def) { return IntegerConvertDef(v, def); }

int CDBVariant2Time(const CQorDBVariant& v, CQorTime& out)
{
    CQorTime value;
    if (!ToTime(v, value))
        return 0;
    out = value;
    return 1;
}

CQorTime CDBVariant2TimeDef(const CQorDBVariant& v, const CQorTime& def)
{
    CQorTime result;
    if (!CDBVariant2Time(v, result))
        result = def;
    return result;
}

bool ConvertDBVariant(const CQorDBVariant& v, CString& out, int& null)
{
    null = 0;
    if (v.m_dwType == DBVT_NULL) {
        null = 1;
        return true;
    }
    if (!CDBVariant2String(v, out)) {
        null = 1;
        return false;
    }
    return true;
}

bool ConvertDBVariant(const CQorDBVariant& v, CStringA& out, int& null)
{
    null = 0;
    switch (v.m_dwType) {
    case DBVT_NULL: null = 1; return true;
    case DBVT_BOOL: out = CStringA(v.m_boolVal != 0 ? QOR_STRING_VALUE_TRUE : QOR_STRING_VALUE_FALSE); return true;
    case DBVT_UCHAR: out.Format("%d", static_cast<int>(v.m_chVal)); return true;
    case DBVT_SHORT: out.Format("%d", static_cast<int>(v.m_iVal)); return true;
    case DBVT_LONG: out.Format("%d", static_cast<int>(v.m_lVal)); return true;
    case DBVT_SINGLE: out.Format("%f", static_cast<double>(v.m_fltVal)); return true;
    case DBVT_DOUBLE: out.Format("%f", v.m_dblVal); return true;
    case DBVT_DATE:
        if (v.m_pdate == nullptr)
            break;
        out.Format("%04d-%02d-%02d %02d:%02d:%02d", v.m_pdate->year, v.m_pdate->month, v.m_pdate->day,
                   v.m_pdate->hour, v.m_pdate->minute, v.m_pdate->second);
        return true;
    case DBVT_STRING:
    case DBVT_WSTRING:
        if (v.m_pstring == nullptr)
            break;
        out = CUtils::String2StringA(*v.m_pstring, 0);
        return true;
    case DBVT_ASTRING:
        if (v.m_pstringA == nullptr)
            break;
        out = *v.m_pstringA;
        return true;
    case DBVT_BINARY: out = "BINARY"; return true;
    case QOR_DBVT_INT64: out.Format("%lld", v.m_i64Val); return true;
    default: break;
    }
    null = 1;
    return false;
}

bool ConvertDBVariant(const CQorDBVariant& v, BYTE& out, int& null) { return ConvertNumeric(v, out, null); }
bool ConvertDBVariant(const CQorDBVariant& v, char& out, int& null) { return ConvertNumeric(v, out, null); }
bool ConvertDBVariant(const CQorDBVariant& v, WORD& out, int& null) { return ConvertNumeric(v, out, null); }
bool ConvertDBVariant(const CQorDBVariant& v, short& out, int& null) { return ConvertNumeric(v, out, null); }
bool ConvertDBVariant(const CQorDBVariant& v, DWORD& out, int& null) { return ConvertNumeric(v, out, null); }
bool ConvertDBVariant(const CQorDBVariant& v, LONG& out, int& null) { return ConvertNumeric(v, out, null); }

bool ConvertDBVariant(const CQorDBVariant& v, double& out, int& null)
{
    null = 0;
    if (v.m_dwType == DBVT_NULL) {
        null = 1;
        return true;
    }
    if (!CDBVariant2double(v, out)) {
        null = 1;
        return false;
    }
    return true;
}

bool ConvertDBVariant(const CQorDBVariant& v, CQorTime& out, int& null)
{
    null = 0;
    if (v.m_dwType == DBVT_NULL) {
        null = 1;
        return true;
    }
    if (!CDBVariant2Time(v, out)) {
        null = 1;
        return false;
    }
    return true;
}

bool ConvertDBVariant(const CQorDBVariant& v, boost::intrusive_ptr<CSmartBuffer>& out, int& null)
{
    null = 0;
    if (v.m_dwType == DBVT_BINARY) {
        out = const_cast<CQorDBVariant&>(v).GetBinaryValue();
        return true;
    }
    out.reset();
    null = 1;
    return v.m_dwType == DBVT_NULL;
}

QOR_SQLDATA_TYPE GetQorSQLDataType(short sqlType)
{
    switch (sqlType) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
        return QOR_SQLDATA_INTEGER;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
        return QOR_SQLDATA_REAL;
    default:
        return QOR_SQLDATA_OTHER;
    }
}
