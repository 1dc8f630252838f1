// Day types, legal holidays, time-off types and week days.
#include <gtest/gtest.h>

#include "wfmmodel/core/wfmcalendar.h"
#include "wfmmodel/planning/wfmtimeinterval.h"
#include "wfmmodel/planning/wfmweekdays.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

intrusive_ptr<CDayType> DT(int id, const wchar_t* name)
{
    intrusive_ptr<CDayType> t(new CDayType(id));
    t->SetDayTypeName(name);
    return t;
}

TEST(WfmDayTypesTest, DefaultsLookupsAndEquality)
{
    CDayType t(1);
    EXPECT_EQ(t.GetTxtColour(), 9182750u);
    EXPECT_EQ(t.GetBkgColour(), 14483440u);

    CDayTypeArray list;
    list.Add(DT(1, L"Weekend"));
    list.Add(DT(2, L"Peak"));
    list.Add(DT(1, L"Weekend2"));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(1)->GetID(), 1);
    EXPECT_EQ(list.GetDayTypeByName(L"weekend2"), -1);
    EXPECT_EQ(list.GetDayTypeByName(L"Weekend2"), 1);
    EXPECT_FALSE(list.RemoveAt(-1));
    EXPECT_FALSE(list.RemoveAt(2));
    EXPECT_FALSE(list.GetAt(5));
    DWORD txt = 0, bkg = 0;
    EXPECT_FALSE(list.GetDayTypeColors(9, txt, bkg));

    CDayTypeArray reversed;
    reversed.Add(DT(1, L"Weekend2"));
    reversed.Add(DT(2, L"Peak"));
    EXPECT_TRUE(list == reversed);
    EXPECT_TRUE(*list.Clone() == list);
}

TEST(WfmDayTypesTest, GoldenFormAndPartialRead)
{
    CDayTypeArray list;
    list.Add(DT(3, L"Sale"));
    const Bytes one = B().u8(0).i32(3).str(u"Sale").i32(9182750).i32(14483440);
    ExpectGolden(list, B().u8(0).i32(1).bytes(one), [] { return CDayTypeArray(); });

    const Bytes cut = B().u8(0).i32(2).bytes(one).u8(0).i32(4).str(u"Cu");
    CDayTypeArray read;
    CQorError err;
    Load(cut, [&](CArchive& ar) { err = read.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_EQ(read.GetCount(), 1);
}

class WfmHolidayTest : public ::testing::Test
{
protected:
    PinnedZone m_zone{"Europe/Berlin"};

    static CLegalHolidayPeriod Period(const CQorTime& a, const CQorTime& b)
    {
        CLegalHolidayPeriod p;
        p.SetStartDate(a);
        p.SetEndDate(b);
        return p;
    }
    static intrusive_ptr<CLegalHoliday> Holiday(int id, int type, const CLegalHolidayPeriod& p, int enabled = TRUE)
    {
        intrusive_ptr<CLegalHoliday> h(new CLegalHoliday(id));
        h->SetLHType(type);
        h->SetIsEnabled(enabled);
        h->AddPeriod(p);
        return h;
    }
};

TEST_F(WfmHolidayTest, FixedAndYearlyRanges)
{
    auto mayDay = Holiday(1, KWFM_HOLIDAY_FIXED, Period(T(2026, 5, 1, 9), T(2026, 5, 1, 9)));
    EXPECT_TRUE(mayDay->IsHolidayTime(T(2026, 5, 1, 0)));
    EXPECT_TRUE(mayDay->IsHolidayTime(T(2026, 5, 1, 23, 59, 59)));
    EXPECT_FALSE(mayDay->IsHolidayTime(T(2026, 5, 2, 0)));
    EXPECT_FALSE(mayDay->IsHolidayTime(T(2027, 5, 1, 12)));

    auto newYear = Holiday(2, KWFM_HOLIDAY_YEARLY, Period(T(2020, 12, 24), T(2021, 1, 2)));
    for (int year : {2025, 2026, 2027}) {
        EXPECT_TRUE(newYear->IsHolidayTime(T(year, 12, 30, 12)));
        EXPECT_TRUE(newYear->IsHolidayTime(T(year, 1, 1, 12)));
        EXPECT_FALSE(newYear->IsHolidayTime(T(year, 1, 3, 12)));
        EXPECT_FALSE(newYear->IsHolidayTime(T(year, 12, 23, 12)));
    }
    auto leap = Holiday(3, KWFM_HOLIDAY_YEARLY, Period(T(2024, 2, 29), T(2024, 2, 29)));
    EXPECT_TRUE(leap->IsHolidayTime(T(2026, 3, 1, 12)));
    EXPECT_TRUE(leap->IsHolidayTime(T(2028, 2, 29, 12)));
    EXPECT_FALSE(leap->IsHolidayTime(T(2028, 3, 1, 12)));

    CLegalHolidayPeriod zero;
    zero.SetStartDate(CQorTime(0));
    EXPECT_FALSE(zero.GetLHStartDate().IsValid());
}

TEST_F(WfmHolidayTest, ListLookupsHonourTheEnabledFlagAndOrder)
{
    CLegalHolidaysArray list;
    list.Add(Holiday(5, KWFM_HOLIDAY_FIXED, Period(T(2026, 5, 1), T(2026, 5, 1)), FALSE));
    list.Add(Holiday(6, KWFM_HOLIDAY_FIXED, Period(T(2026, 5, 1), T(2026, 5, 3))));
    list.Add(Holiday(7, KWFM_HOLIDAY_FIXED, Period(T(2026, 5, 1), T(2026, 5, 1))));
    EXPECT_TRUE(list.GetLegalHoliday(5)->IsHolidayTime(T(2026, 5, 1, 8)));
    EXPECT_FALSE(list.IsHolidayTime(5, T(2026, 5, 1, 8)));
    EXPECT_EQ(list.GetLHIdByTime(T(2026, 5, 1, 8)), 6);
    EXPECT_TRUE(list.IsHolidayTime(-1, T(2026, 5, 2, 8)));
    EXPECT_FALSE(list.IsHolidayTime(-1, T(2026, 5, 4, 8)));
    CLegalHoliday stranger(42);
    list.SetHolidayData(stranger);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_TRUE(*list.Clone() == list);
}

TEST_F(WfmHolidayTest, GoldenFormAndTheTwoReadingVersions)
{
    const CQorTime a = T(2026, 12, 24), b = T(2026, 12, 26, 23, 59, 59);
    CLegalHoliday h(9);
    h.SetLegalHolidayName(L"Xmas");
    h.SetIsEnabled(TRUE);
    h.AddPeriod(Period(a, b));
    const Bytes hb = B().u8(0).i32(1).i32(9).str(u"Xmas").i32(1).i32(1).u8(0).time(a).time(b);
    ExpectGolden(h, hb, [] { return CLegalHoliday(); });

    const Bytes h2 = B().u8(0).i32(1).i32(10).str(u"B").i32(0).i32(0);
    const Bytes threeCut = B().i32(3).bytes(hb).bytes(h2).u8(0).i32(1).i32(11).str(u"C");
    CLegalHolidaysArray list;
    list.Add(Holiday(1, 0, Period(a, a)));
    CQorError err;
    Load(B().u8(0).bytes(threeCut), [&](CArchive& ar) { err = list.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list[0]->GetID(), 1);
    Load(B().u8(1).bytes(threeCut), [&](CArchive& ar) { err = list.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list[1]->GetID(), 10);

    CLegalHolidaysArray two;
    two.Add(intrusive_ptr<CLegalHoliday>(new CLegalHoliday(h)));
    ExpectGolden(two, B().u8(1).i32(1).bytes(hb), [] { return CLegalHolidaysArray(); });
}

TEST(WfmTimeOffTypesTest, NamesIdsAndFilters)
{
    CTimeOffTypeArray types;
    types.Add(CTimeOffType(0, L"Vacation"));
    types.Add(CTimeOffType(3, L"Sick"));
    types.Add(CTimeOffType(7, L"Training"));
    types[1].SetIsAccessible(0);
    EXPECT_EQ(types.GetNextValidID(), 8);
    EXPECT_EQ(CTimeOffTypeArray().GetNextValidID(), 0);
    EXPECT_EQ(types.GetTimeOffDisplayName(0), CString(L"Vacation"));
    types.SetDisplayName(L"Holidays", 0);
    EXPECT_EQ(types.GetTimeOffDisplayName(0), CString(L"Holidays"));
    EXPECT_EQ(types.IsValidName(L"", 0), 1);
    EXPECT_EQ(types.IsValidName(L"", 1), 1);
    EXPECT_EQ(types.IsValidName(L"sick", 1), 1);
    EXPECT_EQ(types.IsValidName(L"Sick", 1), 0);
    EXPECT_EQ(types.GetIsSubtractPTO(99), 0);
    auto clone = types.Clone();
    types.FilterAccessibleTimeOffTypes();
    ASSERT_EQ(types.GetSize(), 2);
    EXPECT_EQ(types[1].GetID(), 7);
    EXPECT_TRUE(*clone != types);
}

TEST(WfmTimeOffTypesTest, EveryVersionFromHandMadeBytes)
{
    CTimeOffType t(4, L"Leave");
    t.SetDisplayName(L"L");
    t.SetIsContractSuspension(1);
    t.SetIsIsPartialTimeOff(1);
    ExpectGolden(t, B().u8(2).i32(4).str(u"Leave").str(u"L").i32(1).i32(1).i32(0).i32(1),
                 [] { return CTimeOffType(); });
    CTimeOffType v0;
    Load(B().u8(0).i32(4).str(u"Leave").str(u"").i32(0), [&](CArchive& ar) { v0.SerializeQor(ar); });
    EXPECT_EQ(v0.GetID(), 4);
    EXPECT_EQ(v0.IsAccessible(), 0);
    EXPECT_EQ(v0.IsContractSuspension(), 0);
    EXPECT_EQ(v0.IsPartialTimeOff(), 0);
    CTimeOffType v1;
    Load(B().u8(1).i32(4).str(u"Leave").str(u"").i32(1).i32(1).i32(1), [&](CArchive& ar) { v1.SerializeQor(ar); });
    EXPECT_EQ(v1.IsSubtractPTO(), 1);
    EXPECT_EQ(v1.IsPartialTimeOff(), 0);
}

TEST(WfmWeekDaysTest, DayTypesByWeekDay)
{
    PinnedZone zone("Europe/Berlin");
    CWeekDayArray days;
    days.Add(CWeekDay(1, L"Sunday"));
    days.Add(CWeekDay(2, L"Monday"));
    days.Add(CWeekDay(1, L"Sunday again"));
    days.SetWeekDayTypeId(1, 5);
    EXPECT_EQ(days[2].GetWeekDayTypeId(), 5);
    days[2].SetWeekDayTypeId(6);
    EXPECT_EQ(days.GetDateTypeId(1), 5);
    EXPECT_EQ(days.GetDateTypeId(T(2026, 3, 29, 12)), 5);  // a Sunday
    EXPECT_EQ(days.GetDateTypeId(T(2026, 3, 31, 12)), -1);
    CWeekDayArray other;
    other.Add(days[1]);
    other.Add(days[2]);
    other.Add(days[0]);
    EXPECT_TRUE(other == days);
    CWeekDayArray one;
    one.Add(days[0]);
    ExpectGolden(one, B().u8(0).i32(1).u8(0).i32(1).str(u"Sunday").i32(5), [] { return CWeekDayArray(); });
}

}  // namespace
