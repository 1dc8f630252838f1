#pragma once
// The small calculations every workforce component repeats: packed day keys,
// snapping to an interval grid, time texts, reading a typed date, which day
// identifier a date has, whether times fall in day intervals, intersecting
// intervals and spreading interval values.
#include "baselib/runtime/qortime.h"
#include "platform/collections.h"
#include "platform/oledatetime.h"
#include "wfmmodel/planning/wfmdayid.h"
#include "wfmmodel/planning/wfmtimeinterval.h"

class CWorkforceDataContainer;

// A value over a forecast interval (workload or a staffing requirement).
struct CWfmTimeIntervalValue {
    CWfmTimeInterval m_interval;
    double m_value = 0;
};

// Bits 22-31 top, 17-21 day, 13-16 month, 0-12 low; fields are cut to their widths.
int KwfmEncodeDayKey(int top, int low, int month, int day);
int KwfmDecodeDayKey(int key, int& low, int& month, int& day);

// The nearest multiple of step, halves going up.
int KwfmAdjustIntervalValue(int value, int step);
// The minutes of the day snapped to the grid; the midnight after when they reach 1440.
void KwfmAdjustIntervalValue(CQorTime& time, int stepMinutes);

CString KwfmGetDayHourText(int value);  // "%02d:%02d" of value / 60, value % 60
CString KwfmGetMinutesSecondsText(int value);
CString KwfmGetDayHourText(const CQorTime& time);
CString KwfmGetDaySecondsText(int seconds);
// "<Unknown>" for a time that is not valid.
CString KwfmGetTimeText(const CQorTime& time, const CString& format);
int KwfmGetDayStartMinutes(const COleDateTime& date);
// Only "%d-%m-%Y" is understood.
int KwfmGetTimeFromString(CString text, CString format, CQorTime& out);
CQorTime KwfmGetShiftTime(const CQorTime& time, int minutes);

int KwfmGetDayIdentifier(const CWorkforceDataContainer& data, const CQorTime& time, CWfmDayIdentifier& out);
int KwfmCheckDayIdentifier(const CWorkforceDataContainer& data, const CQorTime& time, const CWfmDayIdentifier& id);
int KwfmCheckDayIdentifier(const CWorkforceDataContainer& data, const CQorTime& time,
                           const CArray<CWfmDayIdentifier>& ids);
int KwfmIsDaytimeInInterval(int start, int end, int minute);
int KwfmIsTimeInInterval(const CWorkforceDataContainer& data, const CQorTime& time, const CWfmDayInterval& interval,
                         int endInclusive);
int KwfmDayIntervalInclude(const CWorkforceDataContainer& data, const CWfmTimeInterval& span,
                           const CWfmDayInterval& interval);
int KwfmIntersectTimeInterval(CWfmTimeInterval& a, const CWfmTimeInterval& b);
int KwfmIntersectTimeInterval(const CWfmTimeInterval& a, const CWfmTimeInterval& b, CWfmTimeInterval& out);
int KwfmDayIntervalIntersect(const CWorkforceDataContainer& data, const CWfmTimeInterval& span,
                             const CWfmDayInterval& interval, CWfmTimeInterval& window,
                             CWfmTimeInterval& intersection, int flag);
int KwfmDayIntervalIntersect(const CWorkforceDataContainer& data, const CWfmTimeInterval& span,
                             const CWfmDayInterval& interval, int flag);
double KwfmComputeIntervalValue(const CArray<CWfmTimeIntervalValue>& values, CWfmTimeInterval& target, int perTarget,
                                int& position);
double KwfmComputeIntervalValueStaffReq(const CArray<CWfmTimeIntervalValue>& values, CWfmTimeInterval& target,
                                        int& position);
double KwfmComputeIntervalValueWorkload(const CArray<CWfmTimeIntervalValue>& values, CWfmTimeInterval& target,
                                        int& position);
double KwfmGetAdherenceFactor(unsigned long a, unsigned long b);
