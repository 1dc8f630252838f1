#include "corevalues/values/qorcustomrequest.h"

#include "corevalues/values/qorvalue.h"
#include "platform/archive.h"

namespace {

// Walks the template left to right. For every reference (start separator,
// name, end separator) whose name replace() knows, the reference is replaced
// by what replace() returns; scanning goes on behind the reference, never
// inside inserted text. replace returns 1 (replaced), 0 (leave the reference)
// or -1 (stop: the template cannot be formatted).
template <class Replace>
int ScanTemplate(const CString& text, const CString& start, const CString& end, CString& out, Replace&& replace)
{
    if (text.IsEmpty() || start.IsEmpty() || end.IsEmpty()) {
        out = text;
        return 1;
    }
    const int startLength = start.GetLength();
    const int endLength = end.GetLength();
    CString result;
    int copied = 0;
    int p = text.Find(start.GetString(), 0);
    while (p >= 0) {
        const int q = text.Find(end.GetString(), p + 1);
        if (q <= 0)
            break;
        const int nameLength = q - p - startLength;
        const CString name = nameLength > 0 ? text.Mid(p + startLength, nameLength) : CString();
        CString replacement;
        const int decision = replace(name, replacement);
        if (decision < 0)
            return 0;
        int next = p + 1;
        if (decision > 0) {
            result += text.Mid(copied, p - copied);
            result += replacement;
            copied = q + endLength;
            next = copied;
        }
        p = next < text.GetLength() ? text.Find(start.GetString(), next) : -1;
    }
    result += text.Mid(copied);
    out = result;
    return 1;
}

bool AllDigits(const CString& text, int from, int count)
{
    if (from < 0 || count <= 0 || from + count > text.GetLength())
        return false;
    for (int i = from; i < from + count; ++i)
        if (text[i] < L'0' || text[i] > L'9')
            return false;
    return true;
}

int Number(const CString& text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i)
        value = value * 10 + (text[i] - L'0');
    return value;
}

int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return days[month - 1];
}

}  // namespace

bool QorIsPlainNumberText(const CString& text)
{
    const int n = text.GetLength();
    if (n == 0 || n > 64)
        return false;
    int i = 0;
    if (text[0] == L'-' || text[0] == L'+')
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        const wchar_t c = text[i];
        if (c >= L'0' && c <= L'9') {
            ++digits;
        } else if (c == L'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits > 0;
}

bool QorIsDateText(const CString& text)
{
    const int n = text.GetLength();
    // YYYY-MM-DD
    if (n < 10 || !AllDigits(text, 0, 4) || text[4] != L'-' || !AllDigits(text, 5, 2) || text[7] != L'-' ||
        !AllDigits(text, 8, 2))
        return false;
    const int year = Number(text, 0, 4);
    const int month = Number(text, 5, 2);
    const int day = Number(text, 8, 2);
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    if (n == 10)
        return true;
    // [ T]HH:MM[:SS[.f{1,6}]]
    if ((text[10] != L' ' && text[10] != L'T') || n < 16 || !AllDigits(text, 11, 2) || text[13] != L':' ||
        !AllDigits(text, 14, 2))
        return false;
    if (Number(text, 11, 2) > 23 || Number(text, 14, 2) > 59)
        return false;
    if (n == 16)
        return true;
    if (n < 19 || text[16] != L':' || !AllDigits(text, 17, 2) || Number(text, 17, 2) > 59)
        return false;
    if (n == 19)
        return true;
    return text[19] == L'.' && n - 20 >= 1 && n - 20 <= 6 && AllDigits(text, 20, n - 20);
}

// ---------------------------------------------------------------- params

CQorCustomRequestParams::CQorCustomRequestParams() : m_arguments(10) {}

CQorCustomRequestParams::CQorCustomRequestParams(const CQorCustomRequestParams& other)
    : m_strSeparatorStart(other.m_strSeparatorStart), m_strSeparatorEnd(other.m_strSeparatorEnd),
      m_arguments(other.m_arguments)
{
}

CQorCustomRequestParams& CQorCustomRequestParams::operator=(const CQorCustomRequestParams& other)
{
    if (this != &other) {
        m_strSeparatorStart = other.m_strSeparatorStart;
        m_strSeparatorEnd = other.m_strSeparatorEnd;
        m_arguments = other.m_arguments;
    }
    return *this;
}

CQorCustomRequestParams::~CQorCustomRequestParams() = default;

int CQorCustomRequestParams::operator==(const CQorCustomRequestParams& other) const
{
    if (this == &other)
        return 1;
    if (m_strSeparatorStart != other.m_strSeparatorStart || m_strSeparatorEnd != other.m_strSeparatorEnd ||
        m_arguments.GetCount() != other.m_arguments.GetCount())
        return 0;
    POSITION pos = m_arguments.GetStartPosition();
    while (pos != nullptr) {
        CString name;
        CString value;
        m_arguments.GetNextAssoc(pos, name, value);
        CString theirs;
        if (!other.m_arguments.Lookup(name, theirs) || theirs != value)
            return 0;
    }
    return 1;
}

int CQorCustomRequestParams::GetArgumentValue(const CString& name, CString& value) const
{
    CString found;
    if (!m_arguments.Lookup(name, found))
        return 0;
    value = found;
    return 1;
}

void CQorCustomRequestParams::SetArgumentValue(const CString& name, const CString& value)
{
    m_arguments.SetAt(name, value);
}

void CQorCustomRequestParams::SetArgumentValue(const CString& name, int value)
{
    CString text;
    text.Format(L"%d", value);
    SetArgumentValue(name, text);
}

void CQorCustomRequestParams::AddArguments(const CQorRequestArguments& arguments)
{
    POSITION pos = arguments.GetStartPosition();
    while (pos != nullptr) {
        CString name;
        CString value;
        arguments.GetNextAssoc(pos, name, value);
        SetArgumentValue(name, value);
    }
}

void CQorCustomRequestParams::SetArguments(const CQorRequestArguments& arguments)
{
    if (&arguments == &m_arguments)
        return;
    m_arguments.RemoveAll();
    POSITION pos = arguments.GetStartPosition();
    while (pos != nullptr) {
        CString name;
        CString value;
        arguments.GetNextAssoc(pos, name, value);
        m_arguments.SetAt(name, value);
    }
}

CQorError CQorCustomRequestParams::SerializeQor(CArchive& ar)
{
    return QorSerializeVersioned(ar, GetCurrentQorSerializeVersion(), [&](BYTE) -> CQorError {
        if (ar.IsStoring()) {
            ar << m_strSeparatorStart;
            ar << m_strSeparatorEnd;
            ar << static_cast<int>(m_arguments.GetCount());
            POSITION pos = m_arguments.GetStartPosition();
            while (pos != nullptr) {
                CString name;
                CString value;
                m_arguments.GetNextAssoc(pos, name, value);
                ar << name;
                ar << value;
            }
            return CQorErrorOKClass();
        }
        // Read aside and taken over at the end, so a failed read changes
        // nothing.
        CString start;
        CString end;
        int count = 0;
        ar >> start;
        ar >> end;
        ar >> count;
        CQorRequestArguments arguments(10);
        if (count > 0) {
            ar.CheckAvailable(static_cast<ULONGLONG>(count), 2);
            for (int i = 0; i < count; ++i) {
                CString name;
                CString value;
                ar >> name;
                ar >> value;
                arguments.SetAt(name, value);
            }
        }
        m_strSeparatorStart = start;
        m_strSeparatorEnd = end;
        m_arguments.RemoveAll();
        POSITION pos = arguments.GetStartPosition();
        while (pos != nullptr) {
            CString name;
            CString value;
            arguments.GetNextAssoc(pos, name, value);
            m_arguments.SetAt(name, value);
        }
        return CQorErrorOKClass();
    });
}

// ---------------------------------------------------------------- request

CQorCustomRequest::CQorCustomRequest() = default;

CQorCustomRequest::CQorCustomRequest(const CQorCustomRequest& other) : CReferenceCount(), m_params(other.m_params) {}

CQorCustomRequest& CQorCustomRequest::operator=(const CQorCustomRequest& other)
{
    if (this != &other)
        m_params = other.m_params;
    return *this;
}

CQorCustomRequest::~CQorCustomRequest() = default;

int CQorCustomRequest::operator==(const CQorCustomRequest& other) const
{
    if (this == &other)
        return 1;
    return m_params == other.m_params;
}

void CQorCustomRequest::SetParams(const CQorCustomRequestParams& params)
{
    if (&params != &m_params)
        m_params = params;
}

void CQorCustomRequest::SetParamValue(const CString& name, const CString& value)
{
    m_params.SetArgumentValue(name, value);
}

void CQorCustomRequest::SetParamValue(const CString& name, int value)
{
    CString text;
    text.Format(L"%d", value);
    m_params.SetArgumentValue(name, text);
}

void CQorCustomRequest::AddParamValues(const CQorRequestArguments& arguments)
{
    m_params.AddArguments(arguments);
}

CString CQorCustomRequest::FormatRequest(const CString& requestTemplate) const
{
    CString out;
    ScanTemplate(requestTemplate, m_params.GetArgSeparatorStart(), m_params.GetArgSeparatorEnd(), out,
                 [&](const CString& name, CString& replacement) {
                     return m_params.GetArgumentValue(name, replacement) ? 1 : 0;
                 });
    return out;
}

CString CQorCustomRequest::FormatRequestParameterized(const CString& requestTemplate, CStringArray& parameters) const
{
    CString out;
    ScanTemplate(requestTemplate, m_params.GetArgSeparatorStart(), m_params.GetArgSeparatorEnd(), out,
                 [&](const CString& name, CString& replacement) {
                     CString value;
                     if (!m_params.GetArgumentValue(name, value))
                         return 0;
                     parameters.Add(value);
                     replacement = L"?";
                     return 1;
                 });
    return out;
}

int CQorCustomRequest::FormatRequestTyped(const CString& requestTemplate, CString& result) const
{
    CString out;
    const int ok = ScanTemplate(requestTemplate, m_params.GetArgSeparatorStart(), m_params.GetArgSeparatorEnd(), out,
                                [&](const CString& name, CString& replacement) {
                                    if (!m_params.GetArgumentValue(name, replacement))
                                        return 0;
                                    return (QorIsPlainNumberText(replacement) || QorIsDateText(replacement)) ? 1 : -1;
                                });
    if (!ok)
        return 0;
    result = out;
    return 1;
}

CQorError CQorCustomRequest::SerializeQor(CArchive& ar)
{
    return QorSerializeVersioned(ar, GetCurrentQorSerializeVersion(),
                                 [&](BYTE) { return m_params.SerializeQor(ar); });
}
