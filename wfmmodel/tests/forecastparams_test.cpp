// The daily and intraday forecast parameter sets: default lists, choices
// with a user layer, validation against the sets, and archive forms.
#include <gtest/gtest.h>

#include "wfmmodel/planning/wfmforecastparams.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

// History of two periods of one kind, in its own form.
Bytes TwoPeriodBytes(int kind)
{
    return B().u8(0).i32(2).u8(0).i32(kind).i32(2).u8(0).i32(kind).i32(1);
}

TEST(WfmForecastParamsTest, DefaultListsAndNextIds)
{
    CWfmDailyForecastParamsList daily;
    EXPECT_EQ(daily.GetNextParamID(), 101);
    daily.Add(new CWfmDailyForecastParams(0));
    daily.Add(new CWfmDailyForecastParams(5));
    EXPECT_EQ(daily.GetNextParamID(), 101);
    daily.Add(new CWfmDailyForecastParams(150));
    EXPECT_EQ(daily.GetNextParamID(), 151);
    daily.InitDefault();
    ASSERT_EQ(daily.GetCount(), 2);
    EXPECT_EQ(daily[0]->GetID(), 101);
    EXPECT_EQ(daily[0]->m_name, L"<Default>");
    EXPECT_EQ(daily[0]->m_algorithm, 0);
    EXPECT_EQ(daily[1]->GetID(), 102);
    EXPECT_EQ(daily[1]->m_name, L"Last 2 Months Statistics");

    CWfmDaytimeForecastParamsList daytime;
    daytime.InitDefault();
    ASSERT_EQ(daytime.GetCount(), 2);
    EXPECT_EQ(daytime[1]->m_name, L"Monthly Statistics - 2 Months");
    EXPECT_EQ(CWfmDaytimeForecastParamsAssoc::GetKey(11, 6), 116);
    EXPECT_EQ(CWfmDaytimeForecastParamsAssoc::GetKey(0, 0), 0);

    // Order does not matter; a clone is deep.
    CWfmDaytimeForecastParamsList reversed;
    reversed.Add(new CWfmDaytimeForecastParams(*daytime[1]));
    reversed.Add(new CWfmDaytimeForecastParams(*daytime[0]));
    EXPECT_TRUE(reversed == daytime);
    auto clone = daytime.Clone();
    EXPECT_NE(clone->GetAt(0).get(), daytime.GetAt(0).get());
    clone->GetAt(0)->m_enabled = 0;
    EXPECT_TRUE(*clone != daytime);
}

TEST(WfmForecastParamsTest, ChoicesUserLayerAndValidation)
{
    CWfmDailyForecastParamsAssoc assoc;
    assoc.SetForecastParamsIDComputed(3, 5);
    assoc.SetForecastParamsIDUser(3, 5);
    EXPECT_EQ(assoc.GetDailyForecastParamsID(3).m_user, -1);
    assoc.SetForecastParamsIDComputed(3, 7);
    EXPECT_EQ(assoc.GetDailyForecastParamsID(3).GetParamID(), 7);
    assoc.SetForecastParamsIDUser(4, 9);
    EXPECT_EQ(assoc.GetDailyForecastParamsID(4).m_computed, 0);
    EXPECT_EQ(assoc.GetDailyForecastParamsID(4).m_user, 9);
    assoc.SetForecastParamsIDComputed(4, 9);
    EXPECT_EQ(assoc.GetDailyForecastParamsID(4).m_user, -1);
    EXPECT_EQ(assoc.GetDailyForecastParamsID(99).m_computed, 0);

    CWfmDaytimeForecastParameters params;
    params.SetForecastParamsIDUser(10, 2, 3, 7);
    EXPECT_EQ(params.GetDaytimeForecastParamsID(10, 2, 3).m_user, 7);
    params.SetForecastParamsIDComputed(10, 2, 3, 7);
    EXPECT_EQ(params.GetDaytimeForecastParamsID(10, 2, 3).m_computed, 7);
    EXPECT_EQ(params.GetDaytimeForecastParamsID(10, 2, 3).m_user, -1);

    params.GetForecastParameters()->InitDefault();
    intrusive_ptr<CWfmDaytimeForecastParams> off(new CWfmDaytimeForecastParams(120));
    off->m_enabled = 0;
    params.AddDaytimeForecastParams(off);
    params.SetForecastParamsIDUser(10, 1, 1, 120);  // disabled: cleared, key dropped
    params.SetForecastParamsIDComputed(10, 1, 2, 101);
    params.SetForecastParamsIDUser(10, 1, 2, 120);  // disabled user, computed kept
    params.ValidateParams();
    ASSERT_TRUE(params.GetDaytimeForecastParams(0));
    EXPECT_EQ(params.GetDaytimeForecastParams(0)->m_name, L"<Default>");
    intrusive_ptr<CWfmDaytimeForecastParamsAssoc> assoc10;
    ASSERT_TRUE(params.GetParamsAssoc().Lookup(10, assoc10));
    EXPECT_EQ(assoc10->GetAllParamIDs().PLookup(CWfmDaytimeForecastParamsAssoc::GetKey(1, 1)), nullptr);
    EXPECT_EQ(params.GetDaytimeForecastParamsID(10, 1, 2).GetParamID(), 101);
    // Set 7 was never in the list: the key of month 2 is gone too.
    EXPECT_EQ(assoc10->GetAllParamIDs().GetCount(), 1);

    // No choice: set 0; a choice naming a deleted set: the defaults, id kept.
    CWfmDaytimeForecastParams out(55);
    params.GetServiceForecastParams(99, 0, 0, out);
    EXPECT_EQ(out.GetID(), 0);
    params.GetForecastParameters()->RemoveKey(101);
    out.SetID(55);
    params.GetServiceForecastParams(10, 1, 2, out);
    EXPECT_EQ(out.GetID(), 55);
    EXPECT_EQ(out.m_name, L"<Default>");
    ASSERT_EQ(out.m_history.m_periods.GetSize(), 2);
    EXPECT_EQ(out.m_history.m_periods[0].m_count, 2);

    auto clone = params.Clone();
    EXPECT_TRUE(*clone == params);
    clone->SetForecastParamsIDUser(11, 0, 0, 3);
    EXPECT_TRUE(*clone != params);
}

TEST(WfmForecastParamsTest, GoldenFormsRepeatedIdsAndEmptyAssociations)
{
    CWfmDailyForecastParams set(101);
    set.InitDefault();
    const Bytes setBytes = B().u8(0).bytes(TwoPeriodBytes(0)).i32(101).str(u"<Default>").i32(1).i32(0);
    ExpectGolden(set, setBytes, [] { return CWfmDailyForecastParams(); });
    ExpectTruncationsFail(setBytes, [] { return CWfmDailyForecastParams(); });

    CWfmDaytimeForecastParams dset(4);
    dset.InitMonthlyDefault();
    ExpectGolden(dset, B().u8(0).bytes(TwoPeriodBytes(1)).i32(4).str(u"Monthly Statistics - 2 Months").i32(1),
                 [] { return CWfmDaytimeForecastParams(); });

    // Two sets with id 101: the second is kept, placed last.
    const Bytes other = B().u8(0).bytes(TwoPeriodBytes(1)).i32(101).str(u"Later").i32(0).i32(2);
    const Bytes zero = B().u8(0).bytes(TwoPeriodBytes(0)).i32(0).str(u"Zero").i32(1).i32(0);
    CWfmDailyForecastParamsList list;
    CQorError err;
    Load(B().u8(0).i32(3).bytes(setBytes).bytes(zero).bytes(other).get(),
         [&](CArchive& ar) { err = list.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list[1]->m_name, L"Later");

    // An empty association is written with a count of 0.
    CWfmDailyForecastParameters single;
    single.AddDailyForecastParams(new CWfmDailyForecastParams(set));
    const_cast<CWfmDailyForecastParameters::AssocMap&>(single.GetParamsAssoc()).SetAt(7, nullptr);
    const Bytes singleBytes = B().u8(0).u8(0).i32(1).bytes(setBytes).i32(1).i32(7).u8(0).i32(0);
    EXPECT_EQ(Store([&](CArchive& ar) { single.SerializeQor(ar); }), singleBytes);
    CWfmDailyForecastParameters back;
    Load(singleBytes, [&](CArchive& ar) { err = back.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    intrusive_ptr<CWfmDailyForecastParamsAssoc> seven;
    ASSERT_TRUE(back.GetParamsAssoc().Lookup(7, seven));
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->GetAllParamIDs().GetCount(), 0);

    // A choice of an unknown version stops the read with its error.
    const Bytes choice = B().u8(0).i32(1).i32(3).u8(0).i32(101).i32(0);
    CWfmDailyForecastParamsAssoc assoc;
    assoc.SetForecastParamsIDUser(3, 101);
    ExpectGolden(assoc, choice, [] { return CWfmDailyForecastParamsAssoc(); });
    Load(B().u8(0).i32(2).i32(3).u8(1).i32(101).i32(0).i32(4).u8(0).i32(-1).i32(5).get(),
         [&](CArchive& ar) { err = assoc.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_EQ(assoc.GetAllParamIDs().GetCount(), 0);
    ExpectTruncationsFail(singleBytes, [] { return CWfmDailyForecastParameters(); });
}

}  // namespace
