// The per-service staffing collections: loading a stream with its change
// notices, saving all or only the changed records, aligning with the
// configured services, refusing the wrong archive direction.
#include <gtest/gtest.h>

#include "staffcalc/staffing/staffingcollections.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

TEST(StaffingCollectionsTest, StreamsNoticesAndChangedRecords)
{
    CStaffingDataForecastFactors factors;
    EXPECT_TRUE(factors.SetServiceIDs({3, 1}));
    EXPECT_FALSE(factors.SetServiceIDs({1, 3}));
    factors.GetData(3)->GetMonthlyFactors()->SetPredictedTrendRate(0.1);

    // Only service 3 changed.
    const Bytes changed = Store([&](CArchive& ar) { factors.SaveChangedData(ar); });
    const Bytes record = Store([&](CArchive& ar) { factors.GetData(3)->SerializeQor(ar); });
    EXPECT_EQ(changed, B().i32(1).i32(3).bytes(record).get());
    factors.GetData(3)->ResetModified();
    EXPECT_TRUE(Store([&](CArchive& ar) { factors.SaveChangedData(ar); }).empty());
    const Bytes all = Store([&](CArchive& ar) { factors.SaveAllData(ar); });
    EXPECT_EQ(all.size(), 4 + 2 * 4 + 2 * record.size());

    CStaffingDataForecastFactors read;
    CArray<tag_WfmDataChanged> notices;
    tag_WfmDataChanged templ(tag_WfmDataParams(35));
    CQorError err;
    Load(all, [&](CArchive& ar) { err = read.LoadData(ar, templ, notices); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(read.GetItemCount(), 2);
    ASSERT_EQ(notices.GetSize(), 2);
    EXPECT_EQ(notices[0].m_params.m_dataClass, 35);
    EXPECT_DOUBLE_EQ(read.GetData(3)->GetMonthlyFactors()->GetTrendRate().m_predicted, 0.1);

    // A stream that fails leaves the collection as it was.
    Bytes cut = all;
    cut.resize(cut.size() - 3);
    Load(cut, [&](CArchive& ar) { err = read.LoadData(ar, templ, notices); });
    EXPECT_TRUE(err.IsFailed());
    EXPECT_EQ(read.GetItemCount(), 2);
    EXPECT_EQ(notices.GetSize(), 2);

    // The wrong direction is refused.
    Store([&](CArchive& ar) { err = read.LoadData(ar, templ, notices); });
    EXPECT_EQ(err.GetCode(), static_cast<LONG>(E_INVALIDARG));
    Load(all, [&](CArchive& ar) { err = read.SaveAllData(ar); });
    EXPECT_EQ(err.GetCode(), static_cast<LONG>(E_INVALIDARG));

    EXPECT_TRUE(read.SetServiceIDs({1}));
    EXPECT_EQ(read.GetItemCount(), 1);
    EXPECT_FALSE(read.GetData(3));
}

}  // namespace
