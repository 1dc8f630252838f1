// Agent runtime parameters: default deviation objects and their flags,
// thresholds kept in range (not on reading), numbered parameters, equality of
// distinct but equal maps, and the archive forms built by hand.
#include <gtest/gtest.h>

#include "wfmmodel/core/wfmtexts.h"
#include "wfmmodel/settings/wfmagentruntime.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

TEST(WfmAgentRuntimeTest, DeviationDefaultsAndThresholds)
{
    const std::pair<int, DWORD> flags[] = {{0, 0x10000}, {1, 0x10003}, {2, 4},         {100, 0x10001},
                                           {101, 0x10001}, {200, 0x10003}, {201, 0x10003}, {-1, 3}};
    for (const auto& [type, f] : flags)
        EXPECT_EQ(CWfmAgentDeviationParams::CreateDefaultDeviationParams(type)->GetDeviationFlags(), f) << type;

    CWfmAgentRuntimeParameters p;
    auto overtime = p.GetDeviationParams(2);
    EXPECT_EQ(overtime->GetDeviationName(), CString(L"Overtime"));
    EXPECT_EQ(overtime->GetDisplayColor(), KwfmGetDefSchedDeviationColor(2));
    EXPECT_EQ(p.GetAllDeviationParams().size(), 1u);
    p.SetDeviationParams(nullptr);
    EXPECT_EQ(p.GetAllDeviationParams().size(), 1u);
    boost::intrusive_ptr<CWfmAgentDeviationParams> mine(new CWfmAgentDeviationParams(100));
    mine->SetOvertime(1);
    EXPECT_EQ(mine->GetDeviationFlags(), 0x10004u);
    mine->SetOvertime(0);
    p.SetDeviationParams(mine);
    EXPECT_EQ(p.GetDeviationParams(100), mine);

    p.SetActivityThreshold(5000);
    EXPECT_EQ(p.GetActivityThreshold(), 3600);
    p.SetAdherenceThreshold(-3);
    EXPECT_EQ(p.GetAdherenceThreshold(), 0);
    CWfmParamValueArray values;
    values.Add(CWfmParamValue{});
    p.GetParamValues(8, values);
    ASSERT_EQ(values.GetSize(), 5);
    EXPECT_EQ(values[4].m_id, 202);
    p.SetParamValue(8, CWfmParamValue{201, 59.9});
    EXPECT_EQ(p.GetUpdateParams().m_interval, 59);
    p.GetParamValues(7, values);
    EXPECT_EQ(values.GetSize(), 0);

    CWfmAgentRuntimeParameters copy(p);
    EXPECT_TRUE(copy == p);
    EXPECT_NE(copy.GetDeviationParams(2).get(), overtime.get());
    copy.GetDeviationParams(0);
    EXPECT_TRUE(copy != p);
}

TEST(WfmAgentRuntimeTest, ArchiveForms)
{
    CWfmAgentRuntimeParameters p;
    boost::intrusive_ptr<CWfmAgentDeviationParams> d(new CWfmAgentDeviationParams(100));
    d->SetDisplayName(L"B");
    p.SetDeviationParams(d);
    const Bytes dev = B().u8(1).i32(100).str(u"B").i32(3289840).i32(0x10000);
    const Bytes golden = B().u8(1).i32(1).i32(100).bytes(dev).i32(30).i32(30).u8(1).i32(1).i32(-1).i32(0);
    ExpectGolden(p, golden, [] { return CWfmAgentRuntimeParameters(); });
    ExpectTruncationsFail(golden, [] { return CWfmAgentRuntimeParameters(); });

    // Version 0 body, thresholds stored as read (5000 is not brought into range).
    CWfmAgentRuntimeParameters v0;
    CQorError err;
    Load(B().u8(0).i32(0).i32(5000).i32(1), [&](CArchive& ar) { err = v0.SerializeQor(ar); });
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(v0.GetActivityThreshold(), 5000);
    CWfmAgentDeviationParams old;
    Load(B().u8(0).i32(2).str(u"X").i32(7), [&](CArchive& ar) { err = old.SerializeQor(ar); });
    EXPECT_FALSE(err.IsFailed());
    EXPECT_EQ(old.GetDeviationFlags(), 0x10000u);
    EXPECT_EQ(old.GetDeviationType(), 2);
    CWfmAgentRuntimeParameters huge;
    Load(B().u8(1).i32(0x7ffffff0), [&](CArchive& ar) { err = huge.SerializeQor(ar); });
    EXPECT_TRUE(err.IsFailed());
}

}  // namespace
