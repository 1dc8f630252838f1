#include "wfmmodel/core/wfmconstants.h"

const CString KWFM_TIME_FORMAT_DAY(L"%d-%B-%Y");
const CString KWFM_TIME_FORMAT_DAY_NUM(L"%d-%m-%Y");
const CString KWFM_TIME_FORMAT_DAY_SHORT(L"%d-%b-%Y");
const CString KWFM_TIME_FORMAT_ALL_HM_SHORT(L"%d-%b-%Y %H:%M");
const CString KWFM_TIME_FORMAT_DAY_NAME_SHORT(L"%d-%b-%Y (%a)");
const CString KWFM_TIME_FORMAT_YM(L"%B-%Y");
const CString KWFM_TIME_FORMAT_ALL_NUM(L"%d-%m-%Y %H:%M:%S");
const CString KWFM_SYSTEM_NAME(L"<WFM System>");
const CString KWFM_NAME_DEFAULT(L"<Default>");

CQorTime GetKWFM_INVALID_TIME()
{
    // Taken once, when first asked, from the base library's value.
    static const CQorTime invalid = GetINVALID_TIME();
    return invalid;
}

const CString& GetKWFM_NAME_UNKNOWN()
{
    static const CString unknown(L"<Unknown>");
    return unknown;
}

int KwfmGetDaysCount(const CQorTime& from, const CQorTime& to)
{
    CQorTime a = from, b = to;
    try {
        a.AddSeconds(60);
        b.AddSeconds(60);
        a = a.GetDate();
        b = b.GetDate();
    } catch (const CHResultException&) {
        // Outside the convertible window: count on the plain values.
        a = from;
        b = to;
    }
    const long long minutes = (b.GetTime() - a.GetTime()) / 60;
    const long long days = minutes >= 0 ? (minutes + 720) / 1440 : (minutes - 720) / 1440;
    return static_cast<int>(days);
}

int KwfmGetDateNumber(const CQorTime& t)
{
    std::tm parts;
    if (!t.GetLocalTm(parts))
        return 0;
    return (parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
}
