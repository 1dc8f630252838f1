// Enumeration texts, module constants and day counting.
#include <gtest/gtest.h>

#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/core/wfmtexts.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

TEST(WfmTextsTest, TablesAndTheirFallbacks)
{
    struct Row {
        CString got;
        const wchar_t* want;
    } rows[] = {
        {KwfmGetDataClassName(0), L"<Unknown>"},
        {KwfmGetDataClassName(60), L"<Unknown>"},
        {KwfmGetDataClassName(11), L"Workforce activities"},
        {KwfmGetDataClassName(59), L"Agents Self Schedule Data"},
        {KwfmGetDataClassName(504), L"Active Runtime schedule"},
        {KwfmGetDataClassName(1000), L"Deprecated - Staffing project"},
        {KwfmGetEngineSettingsParamDesc(0, 100), L""},
        {KwfmGetEngineSettingsParamDesc(4, 100),
         L"Real Time: Days interval in which to notify agents about schedule changes (30 days by default)"},
        {KwfmGetEngineSettingsParamDesc(0, 1026), L"Auto Schedule: Auto schedule algorithm seqvential running mode"},
        {KwfmGetEngineSettingsParamDesc(0, 1007), L""},
        {KwfmGetEngineSettingsParamDesc(1, 301), L""},
        {KwfmGetAgentShiftDispDesc(18), L"Start time (duration) - Shift type name - Comments"},
        {KwfmGetServiceTypeDesc(3), L"Call Blended Service"},
        {KwfmGetScheduleChangeTypeDesc(205), L"Shift Trade Offer Deleted"},
        {KwfmGetWorkforceOperationDesc(10), L"Int - Data Recache"},
        {KwfmGetReqStatusName(-1), L"Not Available"},
        {KwfmGetRepetitionName(-1), L"None"},
        {KwfmGetRepetitionCountName(-1), L""},
        {KwfmGetRepetitionCountName(1), L"Week(s)"},
        {KwfmGetCoverIntervalModeName(0), L"Not Cover"},
        {KwfmGetCoverIntervalModeName(3), L"Covered"},
        {KwfmGetDaycastHistoryPeriodText(3, 1), L"<Unknown>"},
        {KwfmGetDaycastHistoryPeriodText(1, 1), L"Month Ago"},
        {KwfmGetDaycastHistoryPeriodText(1, 0), L"Months Ago"},
        {KwfmGetHRConstrValueParamString(100, 1), L"Total Number of Days"},
        {KwfmGetHRConstrValueParamString(100, 0), L"Time from Total Days (uses Norm)"},
        {KwfmGetHRConstrParameterString(5), L"<Unknown>"},
        {KwfmGetAlarmPeriodString(0, 0), L"Minutes"},
        {KwfmGetAlarmPeriodString(0, 1), L"Minute"},
        {KwfmGetAlarmPeriodString(4, 1), L""},
        {KwfmGetDefSchedDeviationName(5), L""},
        {KwfmGetDefSchedDeviationName(-1), L"None"},
        {KwfmGetAgSchedExceptionTypeName(0), L"<Unknown>"},
        {KwfmGetActivityTypeName(4), L"Break (Unpaid Break)"},
        {KwfmGetStafReqOutParamName(13), L"Campaign Base staff req (# of agents)"},
        {KwfmGetTimeOffRequestPeriod(3, 0), L"3 Days"},
        {KwfmGetTimeOffRequestPeriod(90, 2), L"90 Minutes"},
        {KwfmGetTimeOffRequestPeriod(4, 7), L"4 "},
        {KwfmGetWorkingPreferenceName(2), L"Working"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.got, CString(row.want));
}

TEST(WfmTextsTest, PerformanceTexts)
{
    EXPECT_EQ(KwfmGetSLText(20, 80.0), CString(L"80% / 20s"));
    EXPECT_EQ(KwfmGetSLText(20, 80.5), CString(L"80.50% / 20s"));
    EXPECT_EQ(KwfmGetOccupancyText(79.999), CString(L"80.00%"));
    EXPECT_EQ(KwfmGetAnswerRateText(95.0), CString(L"95%"));
    EXPECT_EQ(KwfmGetASAText(12), CString(L"12 sec"));
    EXPECT_EQ(KwfmGetMaxNumberAgentsText(0), CString(L"-"));
    EXPECT_EQ(KwfmGetMaxNumberAgentsText(-3), CString(L"-"));
    EXPECT_EQ(KwfmGetMaxNumberAgentsText(7), CString(L"7"));
}

TEST(WfmTextsTest, ColoursAndHttpCodes)
{
    EXPECT_EQ(KwfmGetDefSchedDeviationColor(0), RGB(240, 50, 50));
    EXPECT_EQ(KwfmGetDefSchedDeviationColor(5), RGB(128, 128, 128));
    EXPECT_EQ(KwfmGetDefSchedDeviationColor(-1), RGB(165, 240, 200));
    const int codes[][2] = {{0, 200}, {1, 404}, {2, 202}, {101, 500}, {102, 403}, {103, 400}, {7, 404}};
    for (const auto& c : codes)
        EXPECT_EQ(KWfmGetHTMLErrorCode(c[0]), c[1]);
}

TEST(WfmConstantsTest, InvalidTimeAndValidityBoundary)
{
    // The boundary is fixed by the zone rules at its first use in the
    // process; every test of this program that asks pins the same zone.
    PinnedZone zone("Europe/Berlin");
    EXPECT_FALSE(GetKWFM_INVALID_TIME().IsValid());
    EXPECT_EQ(GetKWFM_NAME_UNKNOWN(), CString(L"<Unknown>"));
    EXPECT_FALSE(T(1999, 1, 2, 1, 1, 0).IsValid());
    EXPECT_TRUE(T(1999, 1, 2, 1, 1, 1).IsValid());
    EXPECT_EQ(KWFM_TIME_FORMAT_DAY_NUM, CString(L"%d-%m-%Y"));
}

TEST(WfmConstantsTest, DaysCountAcrossDaylightSaving)
{
    PinnedZone zone("Europe/Berlin");
    // 2026-03-30 is a Monday; the clocks went forward on Sunday the 29th.
    EXPECT_EQ(KwfmGetDaysCount(T(2026, 3, 30, 10), T(2026, 3, 31, 9)), 1);
    EXPECT_EQ(KwfmGetDaysCount(T(2026, 3, 30, 23, 59, 30), T(2026, 3, 31, 0, 30)), 0);
    EXPECT_EQ(KwfmGetDaysCount(T(2026, 3, 31), T(2026, 3, 30)), -1);
    EXPECT_EQ(KwfmGetDaysCount(T(2026, 3, 28, 12), T(2026, 3, 30, 12)), 2);  // over the short day
    EXPECT_EQ(KwfmGetDaysCount(T(2026, 10, 24, 12), T(2026, 10, 26, 12)), 2);  // over the long day
    EXPECT_EQ(KwfmGetDateNumber(T(2026, 3, 29, 23, 59)), 20260329);
}

}  // namespace
