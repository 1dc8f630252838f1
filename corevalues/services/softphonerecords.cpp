#include "corevalues/services/softphonerecords.h"

#include <climits>
#include <cwctype>

#include "baselib/sysinfo/utils.h"
#include "corevalues/services/corevaluesconstants.h"

namespace {

// Decimal value of the text as the C run time's _wtoi reads it: leading white
// space, an optional sign, then digits up to the first other character; 0
// when there are none. Saturates instead of overflowing.
long long ParseLeadingInteger(const CString& text)
{
    const wchar_t* p = text.GetString();
    while (*p && std::iswspace(static_cast<wint_t>(*p)))
        ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-') {
        negative = *p == L'-';
        ++p;
    }
    long long value = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        if (value < INT_MAX)
            value = value * 10 + (*p - L'0');
    }
    return negative ? -value : value;
}

DWORD ClampRingTime(long long value)
{
    if (value < 0)
        return 0;
    if (value > SOFTPHONE_MAX_RING_TIME_BEFORE_AUTOANSWER)
        return SOFTPHONE_MAX_RING_TIME_BEFORE_AUTOANSWER;
    return static_cast<DWORD>(value);
}

}  // namespace

const CString& GetCallCategoryForSoftphoneString(CALL_CATEGORY_FOR_SOFTPHONE category)
{
    // The library's exported table; category 0 and anything outside 1..4
    // share its empty first entry.
    return GetSoftPhoneCallCategoryText(static_cast<int>(category));
}

CAutoAnswerData::CAutoAnswerData(int autoAnswer, int canDisableAutoAnswer, DWORD ringTimeBeforeAutoAnswer)
    : m_bCanDisableAutoAnswer(canDisableAutoAnswer),
      m_bAutoAnswer(autoAnswer),
      m_dwRingTimeBeforeAutoAnswer(ClampRingTime(ringTimeBeforeAutoAnswer))
{
}

CAutoAnswerData::CAutoAnswerData(const CString& requestString)
{
    const CString& prefix = QOR_SOFTPHONE_AUTO_ANSWER;
    if (requestString.Left(prefix.GetLength()) != prefix)
        return;
    m_bAutoAnswer = 1;
    CStringArray pieces;
    if (CUtils::SplitString(requestString, CString(L"__"), pieces, TRUE) >= 2)
        m_dwRingTimeBeforeAutoAnswer = ClampRingTime(ParseLeadingInteger(pieces.GetAt(1)));
}

void CAutoAnswerData::SetRingTimeoutBeforeAutoAnswer(DWORD ringTime)
{
    m_dwRingTimeBeforeAutoAnswer = ClampRingTime(ringTime);
}

CString CAutoAnswerData::GetAutoAnswerRequestString() const
{
    CString text;
    if (!m_bAutoAnswer)
        return text;
    text.Format(L"%s__%d__", QOR_SOFTPHONE_AUTO_ANSWER.GetString(), static_cast<int>(m_dwRingTimeBeforeAutoAnswer));
    return text;
}
