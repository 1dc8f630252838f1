// Monitoring layouts: parameter defaults and lists, validation by the
// parameter's class, index operations, default parameters, archive forms.
#include <gtest/gtest.h>

#include "wfmmodel/container/wfmservicegroups.h"
#include "wfmmodel/planning/wfmglobals.h"
#include "wfmmodel/settings/wfmmonitoring.h"
#include "wfmmodel/tests/testresources.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

TEST(WfmMonitoringTest, ParameterListsAndValidation)
{
    CWfmMonitoringParam p;
    EXPECT_EQ(p.GetParamType(), 507);
    EXPECT_FALSE(p.GetIsDaysChart());
    EXPECT_TRUE(p.GetIsIntervalsChart());
    const CWfmHumanResIdentifier q(3, 204);
    p.AddHumanRes(q, 1);
    EXPECT_EQ(p.GetHumanResList(2).GetCount(), 0);
    p.AddHumanRes(q, 2);
    p.AddHumanRes(q, 2);
    EXPECT_EQ(p.GetHumanResList(1).GetCount(), 1);
    p.AddHumanRes(CWfmHumanResIdentifier(8, 100), 0);

    struct Row {
        int type;
        int resources;
        int queues;
    } rows[] = {{2, 0, 0}, {4, 1, 1}, {500, 1, 0}, {99999, 1, 0}};
    for (const Row& r : rows) {
        CWfmMonitoringParam copy(p);
        copy.SetParamType(r.type);
        copy.Validate();
        EXPECT_EQ(copy.GetHumanResList(0).GetCount(), r.resources) << r.type;
        EXPECT_EQ(copy.GetHumanResList(2).GetCount(), r.queues) << r.type;
    }
}

TEST(WfmMonitoringTest, LayoutIndexOperationsAndDefaults)
{
    CWfmMonitoringParamsList list;
    list.AddParam(new CWfmMonitoringParam());
    EXPECT_TRUE(list.UpdateParamType(0, 2));
    EXPECT_EQ(list.GetParam(0)->GetParamType(), 2);
    EXPECT_FALSE(list.UpdateParamType(1, 2));
    EXPECT_FALSE(list.GetParam(1));
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetParam(-1); }));
    const int count = list.GetParamsArray().GetSize();
    EXPECT_FALSE(list.MoveParamPositionUp(0));
    EXPECT_FALSE(list.MoveParamPositionUp(count));
    EXPECT_FALSE(list.MoveParamPositionDown(count - 1));
    EXPECT_FALSE(list.RemoveParam(-1));
    EXPECT_FALSE(list.RemoveParam(count));

    // The group list shows the services the host lets the user see.
    boost::intrusive_ptr<TestResources> resources(new TestResources());
    for (int id : {-3, 0, 7, 12})
        resources->services[id];
    GetCWfmExternalRes() = resources;
    struct Row {
        std::vector<int> groups;
        int expected;  // 0: nothing added
    } rows[] = {{{-105, -3, 7}, -3}, {{7, 12}, 7}, {{0}, -2}, {{}, 0}};
    for (const Row& r : rows) {
        intrusive_ptr<CWfmServiceGroupParamsList> groups(new CWfmServiceGroupParamsList());
        for (int id : r.groups)
            groups->CreateServiceParameters(1, id);
        CWfmMonitoringParamArray params;
        CWfmMonitoringParamsList::InitializeDefaultParams(params, groups);
        if (r.expected == 0) {
            EXPECT_EQ(params.GetSize(), 0);
            continue;
        }
        ASSERT_EQ(params.GetSize(), 2);
        EXPECT_EQ(params[0]->GetParamType(), 500);
        EXPECT_EQ(params[1]->GetParamType(), 507);
        EXPECT_EQ(params[0]->GetHumanResList(0)[0].m_id, r.expected);
    }
    GetCWfmExternalRes().reset();
}

TEST(WfmMonitoringTest, ArchiveFormsKeepTheLayout)
{
    intrusive_ptr<CWfmMonitoringParamsList> layout(new CWfmMonitoringParamsList());
    layout->SetMonitoringTimeInterval(CWfmTimeInterval(CQorTime(static_cast<std::int64_t>(1767225600)),
                                                       CQorTime(static_cast<std::int64_t>(1767312000))));
    layout->SetMonitoringSelectedPeriodMode(512);
    layout->SetMonitoringParamID(77);
    intrusive_ptr<CWfmMonitoringParam> p(new CWfmMonitoringParam());
    p->SetParamCustomName(L"Calls");
    p->AddHumanRes(CWfmHumanResIdentifier(5, 204), 0);
    layout->AddParam(p);

    const Bytes param = B().u8(0).str(u"Calls").i32(0).i32(1).i32(507).i32(0).i32(1).u8(0).i32(204).i32(5);
    ExpectGolden(*p, param, [] { return CWfmMonitoringParam(); });

    CWfmMonitoringParamsMap map;
    map.SetMonitoringParamsList(9, layout);
    map.SetMonitoringParamsList(4, nullptr);
    const Bytes written = Store([&](CArchive& ar) { map.SerializeQor(ar); });
    CWfmMonitoringParamsMap back;
    CQorError err;
    Load(written, [&](CArchive& ar) { err = back.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed()) << CStringA(err.GetDisplayName()).GetString();
    auto read = back.GetMonitoringParamsList(9);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetMonitoringParamID(), -1);
    read->SetMonitoringParamID(77);
    EXPECT_TRUE(*read == *layout);
    EXPECT_TRUE(back.GetMonitoringParamsList(4));
    EXPECT_TRUE(*layout->Clone() == *layout);
    ExpectTruncationsFail(written, [] { return CWfmMonitoringParamsMap(); });

    CWfmMonitoringParamValuesList values;
    values.SetAt(5, new CWfmMonitoringParamValues());
    EXPECT_EQ(values.GetCount(), 6);
    EXPECT_FALSE(values.GetParamValues(4));
    EXPECT_FALSE(values.GetParamValues(6));
}

}  // namespace
